#pragma once

#include "ui/widgets/fa_glyph.h"
#include "ui/widgets/ink_ripple.h"

#include <QColor>
#include <QList>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

class QVBoxLayout;

// The place of a row in a section's list; it shapes the row's tap highlight.
enum class TilePosition { only, first, middle, last };

// The rounded surface every home section sits on: corners of 20, a 1-pixel
// border, the fill of the theme (a pure-black variant with the OLED choice).
// With a tap action the card shows ink on press and calls the action on
// release inside it.
class HomeCard : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal kRadius = 20;
    static constexpr int kDefaultInset = 18;

    HomeCard(QWidget* content, bool featured = false, int inset = kDefaultInset, std::function<void()> onTap = {},
             QWidget* parent = nullptr);

    static QColor fill(const QWidget* context, bool featured = false);
    static QColor borderColor(const QWidget* context, bool featured = false);
    static QColor fillFor(bool dark, bool oled, bool featured);
    static QColor borderColorFor(bool dark, bool oled, bool featured);
    static QColor splashColor(bool dark);
    static QColor highlightColor(bool dark);

    bool isTappable() const { return static_cast<bool>(m_onTap); }
    bool isPressed() const { return m_pressed; }
    void setOnTap(std::function<void()> onTap);
    // Ends a press without a tap (a long press inside took it over).
    void cancelPress();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    bool m_featured;
    std::function<void()> m_onTap;
    InkRipple m_ink;
    bool m_pressed = false;
};

// A transparent tap target with the home card's ink, shaped by its corner
// radii (top-left, top-right, bottom-right, bottom-left).
class ShapedInkWell : public QWidget {
    Q_OBJECT

public:
    ShapedInkWell(QWidget* content, std::function<void()> onTap, QList<qreal> radii, QWidget* parent = nullptr);
    void setRadii(QList<qreal> radii);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    std::function<void()> m_onTap;
    QList<qreal> m_radii;
    InkRipple m_ink;
    bool m_pressed = false;
};

// A divider 1 tall with a line 0.5 thick in the home card's border colour.
class HomeDivider : public QWidget {
    Q_OBJECT

public:
    explicit HomeDivider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

// A home card whose header folds its rows open and closed: an icon chip,
// title and subtitle, and a chevron that turns while the body grows or
// shrinks (300 ms, ease-out cubic). Rows are separated by thin dividers.
class ExpandableHomeSection : public QWidget {
    Q_OBJECT

public:
    ExpandableHomeSection(FaGlyph icon, QColor accent, QString title, QString subtitle, QList<QWidget*> rows,
                          bool initiallyExpanded = false, qreal radius = 20, QWidget* parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    void toggle();
    // How far the body is open now (0 closed .. 1 open).
    qreal openness() const { return m_openness; }
    int dividerCount() const;

    static constexpr int kAnimationMs = 300;

private:
    void applyOpenness(qreal value);

    bool m_expanded;
    qreal m_openness;
    qreal m_radius;
    ShapedInkWell* m_header = nullptr;
    QWidget* m_chevron = nullptr;
    QWidget* m_body = nullptr;
    QVariantAnimation m_motion;
};
