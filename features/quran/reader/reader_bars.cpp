/*
 * Draws one reader bar and holds its two layouts, a row of controls inside a column that can carry
 * more below it. The setters store colours and progress and ask for a repaint, in which
 * paintEvent() combines them. Fading goes through an opacity effect on the whole widget, and
 * placing the bar is left to its owner.
 */
#include "features/quran/reader/reader_bars.h"

#include "features/quran_base/view/geometry/reader_chrome_metrics.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QPainter>

namespace {
// Mixes linearly, alpha included. t is not clamped, so it must lie within 0 to 1.
QColor blend(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}
}  // namespace

ReaderBarBand::ReaderBarBand(Edge edge, QWidget* parent) : QWidget(parent), m_edge(edge) {
    setObjectName(edge == Edge::top ? QStringLiteral("readerTopBar") : QStringLiteral("readerBottomBar"));
    m_column = new QVBoxLayout(this);
    m_column->setSpacing(0);
    m_row = new QHBoxLayout;
    m_row->setSpacing(4);
    m_column->addLayout(m_row);
    setAttribute(Qt::WA_NoSystemBackground);
    // setOpacity() casts the widget's effect back to this type, so no other kind may replace it.
    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(1);
    setGraphicsEffect(effect);
}

void ReaderBarBand::setColours(const QColor& background, const QColor& hairline) {
    m_background = background;
    m_hairline = hairline;
    update();
}

void ReaderBarBand::setOverview(double t, const QColor& ground) {
    m_overview = t;
    m_ground = ground;
    update();
}

// Only the bottom bar scales. At a scale of 1.25 in portrait its sides are 20 and its top 8.75,
// rounded to 9; the lower margin adds an unscaled 12, giving 21.
void ReaderBarBand::applyMetrics(const QSizeF& window) {
    const double s = ReaderChromeMetrics::tabletScale(window);
    if (m_edge == Edge::top) {
        m_column->setContentsMargins(14, 6, 14, 8);
        return;
    }
    const bool landscape = window.width() > window.height();
    const int side = qRound(16 * s);
    const int vertical = qRound((landscape ? 4 : 7) * s);
    m_column->setContentsMargins(side, vertical, side, vertical + 12);
}

void ReaderBarBand::setOpacity(double opacity) {
    m_opacity = opacity;
    static_cast<QGraphicsOpacityEffect*>(graphicsEffect())->setOpacity(opacity);
    // A bar on its way out no longer takes clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents, opacity <= 0.0);
    setVisible(opacity > 0.0);
}

QColor ReaderBarBand::band() const {
    return m_overview > 0 && m_ground.isValid() ? blend(m_background, m_ground, m_overview) : m_background;
}

void ReaderBarBand::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), band());
    if (m_edge != Edge::bottom) return;
    // At half progress a line of alpha 0.08 is drawn at 0.04.
    QColor line = m_hairline;
    line.setAlphaF(line.alphaF() * (1 - m_overview));
    p.setPen(QPen(line, 1));
    p.drawLine(0, 0, width(), 0);
}
