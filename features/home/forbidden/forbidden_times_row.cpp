/*
 * Turns a day's periods into label and value cells and shows them side by side under a heading, as
 * a row that opens a sheet when clicked. The cells are computed by a free function from the
 * periods and a given moment, and the row keeps the last result. Each refresh compares the new
 * cells with the kept ones and touches the labels only on a difference, so running it at every
 * countdown tick stays cheap.
 */
#include "features/home/forbidden/forbidden_times_row.h"

#include "core/services/registry.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "platform/base/clock.h"
#include "ui/widgets/fa_icon.h"
#include "features/home/forbidden/forbidden_times_sheet.h"
#include "core/startup/detached_task.h"
#include "features/home/screen/home_text.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "ui/widgets/text_colour.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The label is created without a parent; it gets one when the layout holding it is attached to the
// row's column.
QLabel* styledLabel(const QString& text, int size, QFont::Weight weight) {
    auto* label = new QLabel(text);
    QFont f = label->font();
    f.setPixelSize(size);
    f.setWeight(weight);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

}  // namespace

// Returns one cell per period in the same order, which lets the row match cells to labels by
// index. The format must hold a callable, since the first two kinds call it.
QList<ForbiddenTimesCell> forbiddenTimesCells(const QList<ForbiddenPeriod>& periods, const QDateTime& now, bool live,
                                              const ClockFormat& format) {
    QList<ForbiddenTimesCell> cells;
    for (const ForbiddenPeriod& period : periods) {
        // The end is exclusive: for a period from 05:00 to 06:00 the cell is current at 05:00 and
        // no longer at 06:00.
        ForbiddenTimesCell cell{period.kind, {}, {}, live && now >= period.start && now < period.end};
        switch (period.kind) {
        case ForbiddenPeriodKind::fromFajr:
            cell.label = HomeText::tr("من الفجر");
            cell.value = HomeText::tr("حتى ") + format(period.end);
            break;
        case ForbiddenPeriodKind::zenith:
            cell.label = HomeText::tr("قبيل الظهر");
            cell.value = HomeText::tr("من ") + format(period.start);
            break;
        case ForbiddenPeriodKind::fromAsr:
            // This value is fixed wording without a clock time; the period's start and end still
            // decide whether the cell is current.
            cell.label = HomeText::tr("من العصر");
            cell.value = HomeText::tr("حتى المغرب");
            break;
        }
        cells.append(cell);
    }
    return cells;
}

ForbiddenTimesRow::ForbiddenTimesRow(const PrayerTimeModel& times, QColor dividerColor, const QDate& date, bool live,
                                     ClockFormat format, QWidget* parent)
    : QWidget(parent), m_periods(ForbiddenPrayerTimes::of(times, date)), m_divider(std::move(dividerColor)),
      m_live(live), m_format(std::move(format)) {
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(HomeText::tr("أوقات النهي عن صلاة التطوّع"));
    setAccessibleDescription(HomeText::tr("شرح أوقات النهي وأدلّتها"));

    const QColor muted = AppColors::mutedText(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(4);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(4);
    heading->addStretch();
    auto* title = styledLabel(HomeText::tr("أوقات النهي عن صلاة التطوّع"), 13, QFont::DemiBold);
    setTextColour(title, muted);
    heading->addWidget(title);
    heading->addWidget(new FaIcon(faSolid(0xF05A), 11, muted));
    heading->addStretch();
    column->addLayout(heading);

    auto* line = new QHBoxLayout;
    line->setSpacing(0);
    // Creates a label pair per period with equal stretch, so the columns share the width evenly.
    // The texts stay empty here and are filled by applyCells().
    for (int i = 0; i < m_periods.size(); ++i) {
        auto* cell = new QVBoxLayout;
        cell->setSpacing(2);
        auto* label = styledLabel({}, 13, QFont::DemiBold);
        auto* value = styledLabel({}, 14, QFont::Bold);
        cell->addWidget(label);
        cell->addWidget(value);
        line->addLayout(cell, 1);
        m_labels.append(label);
        m_values.append(value);
    }
    column->addLayout(line);

    // Must come after the loop above. If the cells were stored before the labels existed, nothing
    // would be written, and later refreshes with equal cells would return early and leave the
    // labels blank.
    refreshCells();
    // Only a live row follows the ticks, as no cell of another day can become current. Without a
    // registered controller the row keeps the cells it has until refreshCells() is called.
    if (m_live) {
        if (auto* controller = Registry::instance().tryFind<PrayerTimesController>()) {
            // The handler ignores the countdown text and uses the tick only as a signal. It
            // captures this, so it must not run once the row is gone.
            m_tick = controller->countdown.subscribe([this](const QString&) { refreshCells(); });
        }
    }
}

void ForbiddenTimesRow::refreshCells() {
    auto next = forbiddenTimesCells(m_periods, Clock::get().now(), m_live, m_format);
    // The comparison covers texts and the current flag, so between period boundaries a tick
    // normally ends here. On the first call m_cells is empty, so any period leads to applyCells().
    if (next == m_cells) return;
    m_cells = std::move(next);
    applyCells();
}

void ForbiddenTimesRow::applyCells() {
    const QColor gold = QColor::fromRgba(AppColors::kAccentGold);
    const QColor muted = AppColors::mutedText(this);
    const QColor text = AppTheme::of(this).onSurface;
    // Cells and both label lists run in parallel; the second bound keeps the index inside the
    // labels.
    for (int i = 0; i < m_cells.size() && i < m_labels.size(); ++i) {
        const auto& cell = m_cells[i];
        m_labels[i]->setText(cell.label);
        m_values[i]->setText(cell.value);
        setTextColour(m_labels[i], cell.current ? gold : muted);
        setTextColour(m_values[i], cell.current ? gold : text);
    }
}

void ForbiddenTimesRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_divider, 0.5));
    // A 0.5 wide pen centred at 0.25 covers exactly 0 to 0.5, so the hairline isn't cut by the top
    // edge. It spans the full width, ignoring the content margins.
    p.drawLine(QPointF(0, 0.25), QPointF(width(), 0.25));
}

void ForbiddenTimesRow::mousePressEvent(QMouseEvent* e) {
    // The row lies inside the prayer grid's card: its taps are its own.
    if (e->button() == Qt::LeftButton)
        e->accept();
    else
        QWidget::mousePressEvent(e);
}

void ForbiddenTimesRow::mouseReleaseEvent(QMouseEvent* e) {
    // A press that is dragged off the row and released outside opens nothing.
    if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint()))
        return QWidget::mouseReleaseEvent(e);
    e->accept();
    startDetached(showForbiddenTimesSheet(this));
}
