/*
 * Paints the two marks laid over the reader: a round glyph and a bar that fades towards both ends.
 * Each stores the state it is given and schedules a repaint, while position and visibility are
 * left to the caller. Mouse events pass through both to what lies below.
 */
#include "features/quran/reader/reader_auto_scroll_marks.h"

#include "ui/widgets/fa_icon.h"

#include <QLinearGradient>
#include <QPainter>

AutoScrollGlyph::AutoScrollGlyph(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("readerAutoScrollGlyph"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(76, 76);
    // Without an explicit hide the glyph would appear together with its parent.
    hide();
}

void AutoScrollGlyph::setState(bool play, bool dark) {
    m_play = play;
    m_dark = dark;
    update();
}

void AutoScrollGlyph::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, m_dark ? 133 : 112));
    p.drawEllipse(rect());
    FaIcon::paint(p, rect(), faSolid(m_play ? 0xF04B : 0xF04C), 28, QColor(255, 255, 255, 242));
}

AutoScrollEdgePulse::AutoScrollEdgePulse(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("readerAutoScrollPulse"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void AutoScrollEdgePulse::setState(State state, bool dark) {
    m_state = state;
    m_colour = dark ? QColor(0xC9, 0xA3, 0x4A) : QColor(0xB8, 0x91, 0x2F);
    update();
}

// The size follows m_state, so set the state first. In a reader of 800 by 1000 the running bar is
// 2 by 260 at (798, 370) and the flashing one 6 by 420 at (794, 290); right to left puts x at 0.
QRect AutoScrollEdgePulse::barIn(const QSize& reader, bool rightToLeft) const {
    const bool flash = m_state == State::flashing;
    const int w = flash ? 6 : 2;
    const int h = int(reader.height() * (flash ? 0.42 : 0.26));
    const int x = rightToLeft ? 0 : reader.width() - w;
    return QRect(x, (reader.height() - h) / 2, w, h);
}

void AutoScrollEdgePulse::paintEvent(QPaintEvent*) {
    if (m_state == State::off) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor mid = m_colour;
    mid.setAlphaF(m_state == State::flashing ? 0.95 : 0.45);
    // The ends keep the bar's hue at zero alpha, so it fades out in its own colour.
    QColor clear = m_colour;
    clear.setAlpha(0);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, clear);
    g.setColorAt(0.5, mid);
    g.setColorAt(1, clear);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(rect()), 3, 3);
}
