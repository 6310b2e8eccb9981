/*
 * Lays out a long column of rows while keeping widgets just for those near the view. Row heights,
 * measured or estimated, are summed to give row positions and the scroll range. Scrolling,
 * resizing and new content lead to relayout(), which builds missing rows, measures them, corrects
 * the scroll position, deletes distant rows and places the rest. A negative height marks a row
 * still to be measured: -1 was never measured, and -2 or lower holds an old height. The scroll
 * animation works through the scroll bar's value, the flash through the viewport's paint event.
 */
#include "ui/widgets/indexed_row_list.h"

#include "ui/theme/app_colors.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVariantAnimation>

namespace {
// Rows are built this far beyond the view's edges.
constexpr int kCacheExtent = 400;
}  // namespace

IndexedRowList::IndexedRowList(qreal estimatedRowHeight, QWidget* parent)
    : QAbstractScrollArea(parent), m_estimate(estimatedRowHeight) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is always there keeps the viewport's width steady as the content grows; a change
    // of width would make the measured heights stale.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setSingleStep(40);
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
}

void IndexedRowList::reset(int count) {
    // The row numbers are noted before the widgets go, so the same rows can be built again with
    // `continuing` set. They are in m_built before relayout() runs, which then does not build them
    // a second time.
    const QSet<int> live(m_built.keyBegin(), m_built.keyEnd());
    for (const QPointer<QWidget>& w : std::as_const(m_built)) delete w.data();
    m_built.clear();
    QVector<int> heights(count, -1);
    // Heights already measured stay as estimates of the rebuilt rows.
    for (int i = 0; i < qMin(count, int(m_heights.size())); ++i) heights[i] = m_heights.at(i);
    m_heights = heights;
    if (m_builder)
        for (int row : live)
            if (row < count)
                if (QWidget* w = m_builder(row, true)) {
                    w->setParent(viewport());
                    m_built.insert(row, w);
                    w->show();
                }
    updateRange();
    relayout();
}

void IndexedRowList::setInsets(int top, int bottom) {
    m_top = top;
    m_bottom = bottom;
    updateRange();
    relayout();
}

void IndexedRowList::setSideMargins(int left, int right) {
    if (left == m_left && right == m_right) return;
    m_left = left;
    m_right = right;
    // A measured 48 becomes -50, and -(-50) - 2 gives 48 back. The shift by 2 keeps a stale height
    // of 0 (-2) apart from the -1 of a row never measured. Negative values are left alone, since
    // encoding one twice would turn it back into a measured height.
    for (int& h : m_heights) h = h < 0 ? h : -h - 2;  // stale: remeasure when built, estimate meanwhile
    relayout();
}

// Sums the heights from the first row on each call, in content coordinates that include the top
// inset. A row past the end gives the bottom of the last row, which totalHeight() relies on.
int IndexedRowList::offsetOf(int row) const {
    int y = m_top;
    for (int i = 0; i < row && i < m_heights.size(); ++i) {
        const int h = m_heights.at(i);
        y += h >= 0 ? h : (h == -1 ? int(m_estimate) : -h - 2);
    }
    return y;
}

int IndexedRowList::totalHeight() const { return offsetOf(int(m_heights.size())) + m_bottom; }

QRect IndexedRowList::rowRect(int row) const {
    if (row < 0 || row >= m_heights.size()) return {};
    const int h = m_heights.at(row);
    const int height = h >= 0 ? h : (h == -1 ? int(m_estimate) : -h - 2);
    return QRect(m_left, offsetOf(row) - verticalScrollBar()->value(), viewport()->width() - m_left - m_right, height);
}

int IndexedRowList::measure(int row, QWidget* widget) {
    const int width = qMax(1, viewport()->width() - m_left - m_right);
    int h = widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
    // heightForWidth() may answer -1 for no preference. The result is also kept at 0 or more,
    // because a negative entry would read as not measured.
    if (h < 0) h = widget->sizeHint().height();
    m_heights[row] = qMax(0, h);
    return m_heights[row];
}

void IndexedRowList::updateRange() {
    QScrollBar* bar = verticalScrollBar();
    // Setting the range can clamp the value. With signals blocked that does not reach
    // scrollContentsBy() and start another layout.
    const QSignalBlocker block(bar);
    bar->setPageStep(viewport()->height());
    bar->setRange(0, qMax(0, totalHeight() - viewport()->height()));
}

void IndexedRowList::relayout() {
    if (m_inLayout) return;
    // Not laid out yet: rows measured now would wrap at no width.
    if (viewport()->width() < 40) {
        updateRange();
        return;
    }
    m_inLayout = true;
    QScrollBar* bar = verticalScrollBar();
    const int viewHeight = viewport()->height();
    const int width = qMax(1, viewport()->width() - m_left - m_right);
    int pos = bar->value();
    // The first row in view keeps its place while rows are measured.
    int anchor = 0;
    {
        int y = m_top;
        for (; anchor < m_heights.size(); ++anchor) {
            const int h = m_heights.at(anchor);
            const int height = h >= 0 ? h : (h == -1 ? int(m_estimate) : -h - 2);
            // The anchor is the first row whose bottom lies below the top of the view. With rows
            // of 50, no top inset and pos 120, it is row 2 at 100, and anchorDelta is -20. If the
            // two rows above then measure 60 each, row 2 starts at 120 and pos becomes 140, so the
            // row stays 20 pixels above the edge.
            if (y + height > pos) break;
            y += height;
        }
    }
    const int anchorDelta = anchor < m_heights.size() ? offsetOf(anchor) - pos : 0;
    // Measured heights shift the rows after them and may move pos, which brings other rows into
    // the margin. The passes repeat until one measures nothing, three at most.
    for (int pass = 0; pass < 3; ++pass) {
        bool changed = false;
        int y = m_top;
        for (int row = 0; row < m_heights.size(); ++row) {
            const int h = m_heights.at(row);
            int height = h >= 0 ? h : (h == -1 ? int(m_estimate) : -h - 2);
            const bool inWindow = y + height >= pos - kCacheExtent && y <= pos + viewHeight + kCacheExtent;
            if (inWindow) {
                // The entry can be null if the widget was destroyed elsewhere; the row is then
                // built again.
                QPointer<QWidget> w = m_built.value(row);
                if (!w && m_builder) {
                    w = m_builder(row, false);
                    if (w) {
                        w->setParent(viewport());
                        m_built.insert(row, w);
                        w->show();
                    }
                }
                if (w && (h < 0)) {
                    height = measure(row, w);
                    changed = true;
                }
            }
            y += height;
            if (y > pos + viewHeight + kCacheExtent && !changed && pass > 0) break;
        }
        if (anchor < m_heights.size()) pos = qMax(0, offsetOf(anchor) - anchorDelta);
        if (!changed) break;
    }
    // The range must be updated first, because setValue() clamps to it. pos is then read back so
    // that the rows are placed by the value the bar really holds.
    updateRange();
    if (pos != bar->value()) {
        const QSignalBlocker block(bar);
        bar->setValue(pos);
        pos = bar->value();
    }
    for (auto it = m_built.begin(); it != m_built.end();) {
        QWidget* w = it.value();
        const int row = it.key();
        const int top = offsetOf(row);
        const int h = m_heights.at(row) >= 0 ? m_heights.at(row) : int(m_estimate);
        // Uses the same margin as the building loop. Deleting a null pointer does nothing, so
        // entries whose widget is already gone are simply erased.
        if (!w || top + h < pos - kCacheExtent || top > pos + viewHeight + kCacheExtent) {
            delete w;
            it = m_built.erase(it);
            continue;
        }
        w->setGeometry(m_left, top - pos, width, h);
        ++it;
    }
    // Cleared before laidOut() is emitted, so a slot that changes the list can start a new layout.
    m_inLayout = false;
    viewport()->update();
    emit laidOut();
}

void IndexedRowList::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    // The old heights serve as estimates at the new width until the rows are measured again.
    for (int& h : m_heights) h = h < 0 ? h : -h - 2;
    updateRange();
    relayout();
}

void IndexedRowList::scrollContentsBy(int, int) { relayout(); }

bool IndexedRowList::viewportEvent(QEvent* e) {
    // Rows painted by the viewport's paint event: the flash behind them.
    return QAbstractScrollArea::viewportEvent(e);
}

void IndexedRowList::paintEvent(QPaintEvent*) {
    if (m_flashRow < 0 || m_flash <= 0) return;
    // The scroll area passes the viewport's paint events here, so the painter must open on the
    // viewport. The row widgets are its children and are drawn over the tint.
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    QColor tint = QColor::fromRgba(AppColors::kAccentGold);
    tint.setAlphaF(0.08 * m_flash);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawRoundedRect(QRectF(rowRect(m_flashRow)).adjusted(-8, 0, 8, 0), 12, 12);
}

void IndexedRowList::scrollToIndex(int row, qreal alignment, int durationMs, std::function<void()> done) {
    if (row < 0 || row >= m_heights.size()) return;
    // An animation stopped before its end does not emit finished(), so the `done` of an
    // interrupted scroll is not called. A row out of range returns above without calling it
    // either.
    if (m_scroll) m_scroll->stop();
    // Worked out anew for each step, since rows measured on the way move the target. With a view
    // of 600, a top inset of 50 and a row of 100 at offset 2050, alignment 0.5 gives 2050 - 50 -
    // 225 = 1775. The row then stands at 275, centred in the space below the inset.
    auto targetFor = [this, row, alignment] {
        const QRect r = rowRect(row);
        const int visible = viewport()->height() - m_top;
        const int target = offsetOf(row) - m_top - int(alignment * (visible - r.height()));
        return qBound(0, target, verticalScrollBar()->maximum());
    };
    auto* animation = new QVariantAnimation(this);
    m_scroll = animation;
    animation->setDuration(qMax(1, durationMs));
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    const int start = verticalScrollBar()->value();
    connect(animation, &QVariantAnimation::valueChanged, this, [this, start, targetFor](const QVariant& v) {
        const qreal t = v.toReal();
        verticalScrollBar()->setValue(int(start + (targetFor() - start) * t));
    });
    // Each setValue() lays the list out again and may measure more rows, so the target is compared
    // afresh, up to three times.
    connect(animation, &QVariantAnimation::finished, this, [this, targetFor, done = std::move(done)] {
        // The rows measured on the way moved the target: land on it.
        for (int i = 0; i < 3 && verticalScrollBar()->value() != targetFor(); ++i)
            verticalScrollBar()->setValue(targetFor());
        if (done) done();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void IndexedRowList::flash(int row) {
    if (m_flashAnimation) m_flashAnimation->stop();
    m_flashRow = row;
    auto* animation = new QVariantAnimation(this);
    m_flashAnimation = animation;
    // Of the 1600 ms, the tint rises for 240, holds until 1200 and fades over the last 400.
    animation->setDuration(1600);
    animation->setKeyValueAt(0, 0.0);
    animation->setKeyValueAt(0.15, 1.0);
    animation->setKeyValueAt(0.75, 1.0);
    animation->setKeyValueAt(1, 0.0);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_flash = v.toReal();
        viewport()->update();
    });
    connect(animation, &QVariantAnimation::finished, this, [this] { m_flashRow = -1; });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
