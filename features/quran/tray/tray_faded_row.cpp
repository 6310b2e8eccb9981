/*
 * Shows a strip in a sideways scroll area and fades the edges that hide more of it. follow()
 * compares the strip's place with the viewport after a scroll, a range change, a move or a resize,
 * and passes the result to the EdgeFade effect on the scroll area. The effect repaints only when
 * an edge has changed.
 */
#include "features/quran/tray/tray_faded_row.h"

#include "features/quran/tray/tray_widgets.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGraphicsEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Draws the strip through a sideways mask: opaque inside, and clear at an
// end that has more of the strip beyond it.
class EdgeFade : public QGraphicsEffect {
public:
    explicit EdgeFade(QObject* parent) : QGraphicsEffect(parent) {}

    void setEdges(bool left, bool right) {
        if (left == m_left && right == m_right) return;
        m_left = left;
        m_right = right;
        update();
    }

protected:
    void draw(QPainter* painter) override {
        if (!m_left && !m_right) {
            drawSource(painter);
            return;
        }
        QPoint offset;
        QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        if (pixmap.isNull()) return;
        // The size in logical units keeps the gradient right on a screen with a higher pixel
        // ratio.
        const QSizeF size = pixmap.deviceIndependentSize();
        {
            QPainter mask(&pixmap);
            // DestinationIn multiplies the pixmap by the alpha of the gradient, so only the
            // gradient's opacity matters, not its black.
            mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            // The fade is 36 wide: 0.12 of a strip view of 300. The cap of 0.45 keeps the two
            // inner stops in order when the view is narrow, at 0.45 and 0.55 for a width of 60.
            const double s = size.width() > 0 ? std::clamp(36.0 / size.width(), 0.0, 0.45) : 0.0;
            QLinearGradient g(0, 0, size.width(), 0);
            g.setColorAt(0, m_left ? Qt::transparent : QColor(Qt::black));
            g.setColorAt(s, Qt::black);
            g.setColorAt(1 - s, Qt::black);
            g.setColorAt(1, m_right ? Qt::transparent : QColor(Qt::black));
            mask.fillRect(QRectF(QPointF(0, 0), size), g);
        }
        painter->drawPixmap(offset, pixmap);
    }

private:
    bool m_left = false;
    bool m_right = false;
};

}  // namespace

TrayFadedRow::TrayFadedRow(QWidget* child, QWidget* parent) : QWidget(parent), m_scroll(trayCardScroll(child, this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height is taken once, from the child's size hint at this moment, so the child must have
    // its contents already.
    m_scroll->setFixedHeight(child->sizeHint().height());
    m_scroll->setGraphicsEffect(new EdgeFade(m_scroll));
    m_scroll->viewport()->installEventFilter(this);
    // The child is watched too, since scrolling moves it and new contents resize it without a
    // resize of this row.
    child->installEventFilter(this);
    QScrollBar* bar = m_scroll->horizontalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] { follow(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this] { follow(); });
    layout->addWidget(m_scroll);
}

void TrayFadedRow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    follow();
}

bool TrayFadedRow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move) follow();
    // A mouse wheel turns the strip sideways; a wheel over a strip that has
    // nowhere to go is left to the card.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
        QScrollBar* bar = m_scroll->horizontalScrollBar();
        if (bar->maximum() <= 0) return false;
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const int delta = wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->angleDelta().x();
        // One common wheel notch of 120 moves the strip by 60.
        bar->setValue(bar->value() - delta / 2);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TrayFadedRow::follow() {
    const QWidget* child = m_scroll->widget();
    if (!child) return;
    // Where the strip stands in its view, whichever way the text runs.
    const int x = child->x();
    m_left = x < 0;
    m_right = x + child->width() > m_scroll->viewport()->width();
    if (auto* fade = dynamic_cast<EdgeFade*>(m_scroll->graphicsEffect())) fade->setEdges(m_left, m_right);
}
