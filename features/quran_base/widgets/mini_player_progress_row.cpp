/*
 * Shows playback times beside a bar that fills from the right, and turns dragging on that bar into
 * a seek. Times, colours and the seek callback come in through the setters, and each setter ends
 * in refresh(), which updates the labels and schedules a repaint. Mouse events go the other way:
 * the bar converts x to a value, dragTo() stores it in m_drag, and release() hands it to the
 * callback. While m_drag is set, value() and elapsedText() use it instead of the playback
 * position. The bar keeps no playback state and asks the row for everything.
 */
#include "features/quran_base/widgets/mini_player_progress_row.h"

#include "core/l10n/numerals.h"
#include "ui/theme/app_fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

// The bar itself: a 5-high track, the heard part and a thumb in the accent,
// filling from the right as the row reads.
class MiniPlayerScrubBar : public QWidget {
public:
    // The row is also the Qt parent and so owns the bar, which keeps the plain back pointer valid
    // for as long as the bar handles events.
    explicit MiniPlayerScrubBar(MiniPlayerProgressRow* row) : QWidget(row), m_row(row) {
        setObjectName(QStringLiteral("miniPlayerScrubBar"));
        setFixedHeight(28);
        setMinimumWidth(40);
    }

protected:
    // Right to left: the start of the recitation is at the right end.
    double valueAt(double x) const {
        // On a bar 216 wide, inner is 200: x = 208 gives 0, x = 108 half and x = 8 the full
        // length. The lower bound of 1 avoids dividing by zero when the bar is no wider than its
        // two margins.
        const double inner = std::max(1.0, width() - 2.0 * kHalo);
        const double t = std::clamp((width() - kHalo - x) / inner, 0.0, 1.0);
        return t * m_row->maximum();
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (!m_row->scrubbable() || e->button() != Qt::LeftButton) return;
        m_row->dragTo(valueAt(e->position().x()));
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        // Move and release look at m_drag rather than scrubbable(), so once a drag has been
        // cancelled the rest of that gesture does nothing until a new press.
        if (m_row->m_drag) m_row->dragTo(valueAt(e->position().x()));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (m_row->m_drag && e->button() == Qt::LeftButton) m_row->release();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool enabled = m_row->scrubbable();
        const double max = std::max(1e-9, m_row->maximum());
        const double t = std::clamp(m_row->value() / max, 0.0, 1.0);
        const double y = height() / 2.0;
        const QRectF track(kHalo, y - 2.5, std::max(0.0, width() - 2.0 * kHalo), 5);
        p.setPen(Qt::NoPen);
        p.setBrush(m_row->m_track);
        p.drawRoundedRect(track, 2.5, 2.5);
        QColor active = m_row->m_accent;
        if (!enabled) active.setAlphaF(0.45);
        // Measured back from the right end: on a track from 8 to 208, t = 0.25 puts the thumb at
        // 158, and the heard part is painted from there to 208.
        const double thumbX = track.right() - t * track.width();
        p.setBrush(active);
        p.drawRoundedRect(QRectF(thumbX, track.top(), track.right() - thumbX, track.height()), 2.5, 2.5);
        p.setBrush(enabled ? m_row->m_accent : active);
        const double r = enabled ? 6 : 5;
        p.drawEllipse(QPointF(thumbX, y), r, r);
    }

private:
    // Margin at both ends, so the thumb with its radius of 6 is not cut off at 0 or at the full
    // length. valueAt() and paintEvent() must use the same margin, or the thumb would not sit
    // under the pointer.
    static constexpr double kHalo = 8;
    MiniPlayerProgressRow* m_row;
};

namespace {

QFont labelFont() {
    QFont f(AppFonts::interface);
    f.setPixelSize(10);
    f.setWeight(QFont::ExtraBold);
    return f;
}

}  // namespace

MiniPlayerProgressRow::MiniPlayerProgressRow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("miniPlayerProgressRow"));
    // Makes the layout place the first widget added, m_total, at the right edge. It does not
    // mirror the bar's painting, which computes from the right by itself.
    setLayoutDirection(Qt::RightToLeft);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_total = new QLabel(this);
    m_elapsed = new QLabel(this);
    for (QLabel* l : {m_total, m_elapsed}) {
        l->setFont(labelFont());
        l->setMinimumWidth(30);
        l->setAlignment(Qt::AlignCenter);
    }
    m_bar = new MiniPlayerScrubBar(this);
    row->addWidget(m_total);
    row->addWidget(m_bar, 1);
    row->addWidget(m_elapsed);
    // Must come last, as refresh() uses both labels and the bar.
    refresh();
}

QString MiniPlayerProgressRow::formatTime(std::optional<Ms> value) {
    if (!value) return QStringLiteral("--:--");
    // Part seconds are dropped, not rounded: 61700 ms is 61 s and shows as 1:01. A negative time
    // shows as 0:00.
    const qint64 seconds = std::clamp<qint64>(value->count() / 1000, 0, 86400);
    return formatNumerals(QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0')));
}

void MiniPlayerProgressRow::setTimes(std::optional<Ms> position, std::optional<Ms> duration, double fallbackProgress) {
    // Compared before m_duration is overwritten. An update that changes only the position leaves a
    // drag alone.
    const bool newLength = duration != m_duration;
    m_position = position;
    m_duration = duration;
    m_fallback = fallbackProgress;
    // A scrub under way is over when the length changes beneath it.
    if (newLength || !scrubbable()) m_drag.reset();
    refresh();
}

void MiniPlayerProgressRow::setColours(const QColor& track, const QColor& label, const QColor& accent) {
    m_track = track;
    m_labelColour = label;
    m_accent = accent;
    refresh();
}

void MiniPlayerProgressRow::setOnSeek(std::function<void(qint64)> onSeek) {
    m_onSeek = std::move(onSeek);
    // Taking the callback away in the middle of a drag ends the drag without a seek.
    if (!scrubbable()) m_drag.reset();
    refresh();
}

bool MiniPlayerProgressRow::scrubbable() const { return m_duration && m_duration->count() >= 1 && m_onSeek; }

double MiniPlayerProgressRow::maximum() const {
    return m_duration && m_duration->count() >= 1 ? double(m_duration->count()) : 1.0;
}

double MiniPlayerProgressRow::value() const {
    if (!m_duration || m_duration->count() < 1) return std::clamp(m_fallback, 0.0, 1.0);
    // The drag wins over the playback position, so position updates arriving meanwhile do not move
    // the thumb.
    if (m_drag) return *m_drag;
    return std::clamp(double(m_position ? m_position->count() : 0), 0.0, double(m_duration->count()));
}

QString MiniPlayerProgressRow::totalText() const {
    // A length under a millisecond is no length.
    return formatTime(m_duration && m_duration->count() >= 1 ? m_duration : std::nullopt);
}

QString MiniPlayerProgressRow::elapsedText() const {
    // Rounded the same way as in release(), so the label shows the time that the seek will go to.
    if (m_drag) return formatTime(Ms(std::llround(*m_drag)));
    return formatTime(m_position);
}

void MiniPlayerProgressRow::dragTo(double value) {
    if (!scrubbable()) return;
    m_drag = std::clamp(value, 0.0, maximum());
    refresh();
}

void MiniPlayerProgressRow::release() {
    if (!m_drag) return;
    // The value is copied and the drag cleared before the callback runs, so a callback that calls
    // setTimes() finds the row already out of its drag. Until new times arrive, the bar shows the
    // last known position again.
    const qint64 at = std::llround(*m_drag);
    m_drag.reset();
    refresh();
    if (m_onSeek) m_onSeek(at);
}

void MiniPlayerProgressRow::refresh() {
    m_total->setText(totalText());
    m_elapsed->setText(elapsedText());
    // HexArgb keeps the alpha of the label colour, which the default name format would drop.
    const QString style = QStringLiteral("color: %1;").arg(m_labelColour.name(QColor::HexArgb));
    m_total->setStyleSheet(style);
    m_elapsed->setStyleSheet(style);
    m_bar->setCursor(scrubbable() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_bar->update();
}
