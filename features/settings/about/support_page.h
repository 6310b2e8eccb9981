#pragma once

#include "ui/widgets/fa_glyph.h"
#include "ui/widgets/ink_ripple.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class GradientSliverAppBar;
class QVBoxLayout;
class SliverScrollPage;

// The page of the about and help screens: always right to left, a scrolling
// column under the gradient header with its title and, when the navigator
// can go back, the glass back button. In a window wider than 720 the column
// is 672 wide and centred; otherwise it is inset 24 at each side. Esc goes
// back one route.
class SupportPage : public QWidget {
    Q_OBJECT

public:
    SupportPage(const QString& title, QList<QWidget*> children, QWidget* parent = nullptr);

    // The side margin of the column for a window width.
    static int sideMargin(int windowWidth);

    GradientSliverAppBar* header() const { return m_header; }
    SliverScrollPage* scrollPage() const { return m_scroll; }
    QWidget* column() const { return m_column; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void applyMargins();

    SliverScrollPage* m_scroll;
    GradientSliverAppBar* m_header;
    QWidget* m_column;
    QVBoxLayout* m_columnLayout;
};

// A rounded card of these pages. With an action it is pressable (ink,
// keyboard focus, Space/Enter); without one it ignores taps.
class SupportCard : public QWidget {
    Q_OBJECT

public:
    enum class Fill { plain, gold };

    explicit SupportCard(Fill fill = Fill::plain, std::function<void()> onTap = {}, QWidget* parent = nullptr);

    QVBoxLayout* contentLayout() const { return m_layout; }
    bool isPressable() const { return static_cast<bool>(m_onTap); }
    void activate();

    // Translucent white: faint under the dark theme, nearly opaque under the
    // light one; the gold fill is a light tint of the accent gold.
    static QColor fillFor(Fill fill, bool dark);
    static constexpr qreal kRadius = 18;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    Fill m_fill;
    std::function<void()> m_onTap;
    QVBoxLayout* m_layout;
    InkRipple m_ink;
    bool m_pressed = false;
};

// A gold-tinted rounded square holding a glyph in the accent gold.
class SupportIconTile : public QWidget {
    Q_OBJECT

public:
    explicit SupportIconTile(FaGlyph glyph, bool enabled = true, QWidget* parent = nullptr);
    static constexpr int kSize = 40;
    FaGlyph glyph() const { return m_glyph; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    FaGlyph m_glyph;
    bool m_enabled;
};

// A section: its heading (small, bold, muted) above a card holding `content`.
QWidget* supportSection(const QString& heading, QWidget* content);

// The colours these pages use for titles and quieter text.
QColor supportTitleColor(const QWidget* context);
QColor supportMutedColor(const QWidget* context);
QColor supportGold(const QWidget* context);
