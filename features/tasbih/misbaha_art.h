#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

// Our drawing of prayer beads, in one colour, scaled to any square box: a
// loop of beads closed by a long leading bead and a tassel below it.
void paintMisbaha(QPainter& painter, const QRectF& box, const QColor& color);

// The drawing as a fixed-size icon.
class MisbahaGlyph : public QWidget {
    Q_OBJECT

public:
    explicit MisbahaGlyph(int size, QColor color, QWidget* parent = nullptr);
    void setColor(const QColor& color);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_color;
};
