#pragma once

#include <QColor>
#include <QRect>
#include <QSize>
#include <QWidget>

// The play or pause glyph that a double tap flashes in the middle.
class AutoScrollGlyph : public QWidget {
public:
    explicit AutoScrollGlyph(QWidget* parent);
    void setState(bool play, bool dark);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool m_play = true;
    bool m_dark = false;
};

// The thin bar on the reader's end edge that shows the steady scroll is on:
// brighter and wider for a moment when a double tap starts or stops it.
class AutoScrollEdgePulse : public QWidget {
public:
    explicit AutoScrollEdgePulse(QWidget* parent);
    enum class State { off, running, flashing };
    void setState(State state, bool dark);
    State state() const { return m_state; }
    // Where the bar stands on an edge of a reader of this size.
    QRect barIn(const QSize& reader, bool rightToLeft) const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    State m_state = State::off;
    QColor m_colour;
};
