/*
 * Turns widths into layout decisions. ContentLane announces the width of its area, and CentredLane
 * looks up its nearest lane, listens to that signal and caps its child when the lane grows too
 * wide. Code without a lane above it falls back to the width of its window. The padding and column
 * functions are plain arithmetic, with thin overloads that read the width from a widget.
 */
#include "ui/layout/adaptive_lane.h"

#include "core/startup/platform_flags.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QtMath>

bool AppBreakpoints::isTablet(const QSizeF& screen) { return qMin(screen.width(), screen.height()) >= 600; }
bool AppBreakpoints::isLandscape(const QSizeF& screen) { return screen.width() > screen.height(); }
bool AppBreakpoints::isTablet(const QWidget* context) { return context && isTablet(QSizeF(context->window()->size())); }
bool AppBreakpoints::isLandscape(const QWidget* context) {
    return context && isLandscape(QSizeF(context->window()->size()));
}

ContentLane::ContentLane(QWidget* child, QWidget* parent) : QWidget(parent), m_layout(new QHBoxLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    if (child) setChild(child);
}

// Deleting a layout item leaves its widget alive, so a replaced child stays parented to this lane
// until its owner removes it.
void ContentLane::setChild(QWidget* child) {
    while (QLayoutItem* item = m_layout->takeAt(0)) delete item;
    if (child) m_layout->addWidget(child);
}

qreal ContentLane::laneWidth() const { return m_fixed ? *m_fixed : width(); }

void ContentLane::setLaneWidth(std::optional<qreal> width) {
    m_fixed = width;
    publish();
}

void ContentLane::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // While the width is fixed, the widget's own size does not affect the lane.
    if (!m_fixed) publish();
}

void ContentLane::publish() {
    const qreal w = laneWidth();
    // Adding 1 keeps the relative comparison usable near zero. The initial -1 becomes 0 here,
    // which no real width plus 1 matches, so the first width goes out.
    if (qFuzzyCompare(w + 1, m_published + 1)) return;
    m_published = w;
    emit laneWidthChanged(w);
}

ContentLane* ContentLane::of(const QWidget* context) {
    // The search starts at the parent, so a lane asking for its own lane gets the next one out.
    for (const QWidget* w = context ? context->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* lane = qobject_cast<ContentLane*>(const_cast<QWidget*>(w))) return lane;
    return nullptr;
}

qreal ContentLane::widthOf(const QWidget* context) {
    if (ContentLane* lane = of(context)) return lane->laneWidth();
    return context ? context->window()->width() : 0;
}

std::optional<qreal> centredLaneWidth(qreal laneWidth, qreal maxWidth) {
    if (laneWidth <= maxWidth + 1) return std::nullopt;
    return maxWidth;
}

CentredLane::CentredLane(QWidget* child, qreal maxWidth, QWidget* parent)
    : QWidget(parent), m_child(child), m_maxWidth(maxWidth) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    refresh();
}

bool CentredLane::event(QEvent* e) {
    const bool handled = QWidget::event(e);
    if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show || e->type() == QEvent::Resize) {
        if (e->type() != QEvent::Resize) {
            // A move can put the widget under another lane, so the old connection is dropped first
            // and two lanes never drive it at once.
            disconnect(m_laneConnection);
            if (ContentLane* lane = ContentLane::of(this))
                m_laneConnection = connect(lane, &ContentLane::laneWidthChanged, this, &CentredLane::refresh);
        }
        refresh();
    }
    return handled;
}

void CentredLane::refresh() {
    const auto width = centredLaneWidth(ContentLane::widthOf(this), m_maxWidth);
    // The cap is the constant m_maxWidth, so the flag alone tells whether anything changed.
    if (width.has_value() == m_constrained) return;
    m_constrained = width.has_value();
    m_child->setMaximumWidth(m_constrained ? qFloor(*width) : QWIDGETSIZE_MAX);
    layout()->setAlignment(m_child, m_constrained ? Qt::AlignHCenter | Qt::AlignTop : Qt::Alignment());
}

QWidget* centredLane(QWidget* child, qreal maxWidth) { return new CentredLane(child, maxWidth); }

qreal desktopLanePad(qreal laneWidth, qreal contentMaxWidth, qreal base, bool desktop) {
    if (!desktop) return base;
    if (contentMaxWidth < laneWidth - 2 * base) return (laneWidth - contentMaxWidth) / 2;
    return base;
}

qreal desktopLanePad(const QWidget* context, qreal contentMaxWidth, qreal base) {
    return desktopLanePad(ContentLane::widthOf(context), contentMaxWidth, base, kIsDesktop());
}

int laneCount(qreal width, qreal laneWidth, int max) {
    // This also avoids a division by zero.
    if (laneWidth <= 0) return 1;
    return qBound(1, int(qFloor(width / laneWidth)), qMax(1, max));
}

qreal centredContentHPad(qreal width, qreal base, bool desktop) {
    const qreal lane = desktop ? 1080 : 720;
    return width > lane ? (width - lane) / 2 + base : base;
}
