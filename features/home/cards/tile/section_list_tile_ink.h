#pragma once

#include "ui/widgets/ink_ripple.h"
#include "ui/widgets/cards/home_card.h"

#include <QWidget>

#include <functional>

// One row of a folding home section: the child in the cards' ink well,
// clipped by its place in the list (all corners for a lone row, the bottom
// two for the last row, none otherwise). With a tap action the row is a
// button: it takes focus and answers the mouse, Enter, Return and Space;
// without one it is plain content.
class SectionListTileInk : public QWidget {
    Q_OBJECT

public:
    SectionListTileInk(std::function<void()> onTap, QWidget* child, TilePosition position, qreal radius = 20,
                       QWidget* parent = nullptr);

    TilePosition position() const { return m_position; }
    bool isTappable() const { return static_cast<bool>(m_onTap); }
    // Corner radii (top-left, top-right, bottom-right, bottom-left).
    static QList<qreal> radiiFor(TilePosition position, qreal radius);
    void tap();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;

private:
    // Focus reached by the keyboard is shown; focus a click left is not.
    bool m_keyboardFocus = false;
    std::function<void()> m_onTap;
    TilePosition m_position;
    qreal m_radius;
    InkRipple m_ink;
    bool m_pressed = false;
};

class QLabel;

// The quoted paragraph of a row: the lead-in in the accent colour and
// semi-bold, then the text (14.5, line height 1.7, the text colour at 82 %).
QLabel* tileQuoteParagraph(const QWidget* context, const QString& intro, const QColor& accent, const QString& text);

// The position of row `index` of `count` rows.
TilePosition tilePositionFor(int index, int count);
