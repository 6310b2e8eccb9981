#pragma once

#include "ui/widgets/animation_controller.h"
#include "ui/widgets/ink_ripple.h"
#include "ui/widgets/overlay_host.h"

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>

// The in-window adhan banner: a dark card at the bottom of the window with
// a bell, "الأذان", the prayer's line and a stop pill. It slides up and
// fades in once (280 ms, ease-out) and has no timer of its own. A tap
// anywhere on the card runs its stop action. Always right to left, whatever
// the interface language.
class AdhanBanner : public QWidget {
    Q_OBJECT

public:
    static constexpr int kEntranceMs = 280;

    AdhanBanner(QString label, std::function<void()> stopAction, QWidget* parent = nullptr);
    ~AdhanBanner() override;

    const QString& label() const { return m_label; }
    static QString title();
    QString line() const;
    static QString stopText();

    // Where the banner goes in a window of this size.
    QRect geometryFor(const QSize& windowSize);

    // In this widget's coordinates, at the banner's resting place.
    QRectF cardRect() const;
    QRectF bellRect() const;
    QRectF textRect() const;
    QRectF pillRect() const;

    // The entrance progress, 0 to 1 before the curve.
    qreal entrance() const { return m_controller.value(); }
    // What a tap on the card does.
    void tap();

protected:
    void showEvent(QShowEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    qreal slideOffset() const;
    void measure(qreal cardWidth);

    QString m_label;
    std::function<void()> m_stopAction;
    AnimationController m_controller{kEntranceMs};
    InkRipple m_ripple{this};
    bool m_started = false;
    bool m_pressed = false;
    QSizeF m_card;
    qreal m_pillWidth = 0;
    qreal m_pillHeight = 0;
    qreal m_stopTextWidth = 0;
};

// The one banner of the application, shown in the root window's overlay
// above every page. UI thread only.
class AdhanForegroundBanner {
public:
    // The root application's window; its overlay hosts the banner.
    static void setRootWindow(QWidget* window);
    static QWidget* rootWindow();

    // Replaces any banner shown by one with `label`, whose tap runs
    // `stopAction` and then removes the banner. Without a root overlay
    // nothing is shown.
    static void show(std::function<void()> stopAction, const QString& label);
    // Removes the banner; nothing happens when none is shown.
    static void dismiss();
    // The banner now shown, or nullptr.
    static AdhanBanner* current();
};
