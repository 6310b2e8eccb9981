#pragma once

#include "ui/widgets/animation_controller.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/text_lines.h"

#include <QTimer>
#include <QWidget>

#include <memory>

// The view of one toast: enters (260 ms), stays for its duration, leaves
// (190 ms), then calls its done callback. An action or an early close cuts
// the stay short. Laid out right to left.
class AppToastOverlay : public QWidget {
    Q_OBJECT

public:
    AppToastOverlay(QString message, FaGlyph icon, AppToastOptions options, std::function<void()> done);
    ~AppToastOverlay() override;

    void setEntry(std::weak_ptr<OverlayEntry> entry) { m_entry = std::move(entry); }
    // Where the toast goes in a window of this size.
    QRect geometryFor(const QSize& windowSize);

    bool hasAction() const { return m_options.onAction && m_options.actionLabel; }
    // The pill and the action label, in this widget's coordinates.
    QRectF pillRect() const;
    QRectF actionRect() const;
    const TextLines& lines() const { return m_lines; }

    // What a tap on the action label does.
    void takeAction();
    void closeEarly();

protected:
    void showEvent(QShowEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool mounted() const;
    void run();
    void leaveThenDone();
    QFont messageFont() const;
    QFont actionFont() const;

    QString m_message;
    FaGlyph m_icon;
    AppToastOptions m_options;
    std::function<void()> m_done;
    std::weak_ptr<OverlayEntry> m_entry;
    AnimationController m_controller{260, 190};
    QTimer m_hold;
    bool m_started = false;
    bool m_closing = false;
    bool m_acted = false;
    TextLines m_lines;
    QSizeF m_pill;
    qreal m_actionWidth = 0;
    Qt::LayoutDirection m_direction = Qt::RightToLeft;  // the message's own
};
