/*
 * Draws a reading plan's two day views, a list of wards with their dates and a month grid with a
 * dot under each day, on top of a few plain date rules that need no widget. Both widgets keep a
 * copy of the plan they were given and build their children anew whenever it or their open state
 * changes, so no row or cell is updated in place. The list shows its rows at once and draws them
 * again when a coroutine has fetched the ward labels. The grid does not change month by itself: it
 * reports the month asked for and redraws when setMonth is called.
 */
#include "features/khatma/khatma_calendar.h"

#include "core/l10n/numerals.h"
#include "core/l10n/calendar_names.h"
#include "core/startup/detached_task.h"
#include "platform/base/clock.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "features/khatma/khatma_labels.h"
#include "features/khatma/khatma_plan_service.h"
#include "features/khatma/khatma_widgets.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <array>

namespace {

// A bare QWidget paints no background of its own, so the line gets its colour by filling itself
// with its palette's Window role. `context` is only asked for the theme's border colour; it does
// not become the parent, and the line belongs to the layout's widget once it is added there.
QWidget* divider(const QWidget* context) {
    auto* line = new QWidget;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, khatma_colors::border(context));
    line->setPalette(p);
    return line;
}

// One day of the grid: its number and, under it, its dot; today framed.
class DayCell : public QWidget {
public:
    DayCell(int day, QColor text, bool bold, std::optional<QColor> dot, bool today)
        : m_day(formatNumber(day)), m_text(text), m_bold(bold), m_dot(dot), m_today(today) {
        setMinimumSize(30, 36);
        setObjectName(QStringLiteral("khatmaCalendarDay"));
        // The cell paints its number itself and has no label child, so this name is what a screen
        // reader can read out.
        setAccessibleName(m_day);
    }
    std::optional<QColor> dot() const { return m_dot; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        // The frame is inset twice because a 1.5 wide pen straddles its path and would be cut off
        // at the widget's edge. It is drawn before any brush is set, which leaves it an outline.
        if (m_today) {
            p.setPen(QPen(withOpacity(khatma_colors::green, 0.6), 1.5));
            p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 6, 6);
        }
        p.setFont(khatmaFont(13, m_bold ? 800 : 400));
        p.setPen(m_text);
        // The number is centred in the box less its lowest 9 pixels. The dot has its centre 6
        // above the bottom and a radius of 2.5, so it covers 3.5 to 8.5 above the bottom and stays
        // within that strip. Changing one of these numbers means checking the others.
        const QRectF textBox(box.left(), box.top(), box.width(), box.height() - 9);
        p.drawText(textBox, Qt::AlignCenter, m_day);
        if (m_dot) {
            p.setPen(Qt::NoPen);
            p.setBrush(*m_dot);
            p.drawEllipse(QPointF(box.center().x(), box.bottom() - 6), 2.5, 2.5);
        }
    }

private:
    QString m_day;
    QColor m_text;
    bool m_bold;
    std::optional<QColor> m_dot;
    bool m_today;
};

QWidget* legendDot(const QColor& color, const QString& label, const QColor& labelColor) {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* dot = new FaIcon(faSolid(0xF111), 8, color);
    dot->setFixedSize(8, 8);
    row->addWidget(dot, 0, Qt::AlignVCenter);
    row->addWidget(khatmaText(label, 12, 400, labelColor, 1));
    return box;
}

}  // namespace

KhatmaWardWindow khatmaScheduleWindow(int wardCount, std::optional<int> currentWard, bool showAll) {
    if (showAll) return {0, wardCount};
    // With no open ward the last one stands in: 30 wards give 29, so the window starts at 27 and
    // is cut off at 30, which leaves three rows.
    const int c = currentWard.value_or(wardCount - 1);
    // Both ends are clamped to the ward count, so the window can be shorter than ten but does not
    // leave the plan: 8 wards with ward 3 current give 1 to 8. The inner max keeps the upper bound
    // from falling below the lower one, which std::clamp does not allow.
    const int start = std::clamp(c - 2, 0, std::max(wardCount, 0));
    return {start, std::clamp(start + 10, 0, std::max(wardCount, 0))};
}

// The order of the tests is the rule. A record of reading wins over the calendar, so a day outside
// the plan, or one still to come, shows its dot if something was read on it. A record with 0 pages
// that is not completed counts as no reading and falls through to the test for a missed day.
KhatmaDayDot khatmaDayDot(const KhatmaModel& plan, QDate day, QDate today, const std::optional<KhatmaDayEntry>& entry) {
    if (entry && entry->isCompleted) return KhatmaDayDot::completed;
    if (entry && entry->pagesRead >= 1) return KhatmaDayDot::partial;
    if (day < today && plan.isActive) {
        // Day 1 is the start date. A plan of 5 wards from 5 March covers the 5th to the 9th, so
        // the 4th is number 0 and the 10th is number 6, and neither can be missed.
        const int n = khatmaDayNumber(plan.startDate, day);
        if (n >= 1 && n <= plan.wardCount()) return KhatmaDayDot::missed;
    }
    return KhatmaDayDot::none;
}

// Qt numbers the days Monday 1 to Sunday 7. The remainder turns Sunday into 0 and leaves Saturday
// at 6, which is the column of each in a week that starts on Sunday.
int khatmaLeadingBlanks(int year, int month) { return QDate(year, month, 1).dayOfWeek() % 7; }

std::optional<std::pair<int, int>> khatmaNextMonth(int year, int month, QDate today) {
    // The year is compared before the month, so December 2025 still has a next month when today is
    // in March 2026, although 12 is greater than 3. The current month and those after it have
    // none.
    if (year > today.year() || (year == today.year() && month >= today.month())) return std::nullopt;
    return month == 12 ? std::pair{year + 1, 1} : std::pair{year, month + 1};
}

std::pair<int, int> khatmaPreviousMonth(int year, int month) {
    return month == 1 ? std::pair{year - 1, 12} : std::pair{year, month - 1};
}

QString khatmaMonthName(int month) { return CalendarNames::gregorianMonthArabic(month); }

// ----- the day schedule

KhatmaDaySchedule::KhatmaDaySchedule(std::shared_ptr<KhatmaPlanService> service, std::function<void(int)> onWardTap,
                                     QWidget* parent)
    : QWidget(parent), m_service(std::move(service)), m_onWardTap(std::move(onWardTap)) {
    setObjectName(QStringLiteral("khatmaDaySchedule"));
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
}

void KhatmaDaySchedule::setPlan(const KhatmaModel& plan, const std::optional<KhatmaFacts>& facts) {
    // Labels are kept by ward number, and after a new division the same number can stand for other
    // ayahs. A change that leaves the starts alone, such as a ward marked as read, keeps the
    // labels, so the rows do not go blank.
    if (m_plan && m_plan->wardStarts != plan.wardStarts) m_labels.clear();
    m_plan = plan;
    m_facts = facts;
    // The rows are drawn before the labels are asked for. A ward without a loaded label gets an
    // empty text until loadLabels draws again.
    rebuild();
    startDetached(loadLabels());
}

KhatmaWardWindow KhatmaDaySchedule::window() const {
    if (!m_plan) return {};
    return khatmaScheduleWindow(m_plan->wardCount(), m_plan->currentWard(), m_showAll);
}

void KhatmaDaySchedule::toggleShowAll() {
    m_showAll = !m_showAll;
    rebuild();
    // The longer window can contain wards without a label. If a load is already under way this
    // call returns at once, and the running one finds the new rows because it asks for the window
    // again on each pass.
    startDetached(loadLabels());
}

QCoro::Task<void> KhatmaDaySchedule::loadLabels() {
    // One load at a time: m_loading stays set across the waits below, so calls from setPlan or
    // toggleShowAll do not fetch the same labels twice.
    if (!m_plan || m_loading) co_return;
    // The widget can be destroyed while the coroutine waits. `self` then turns null and has to be
    // tested after each wait before a member is touched; the local `service` keeps the service
    // alive until the fetch returns.
    QPointer<KhatmaDaySchedule> self(this);
    auto service = m_service;
    m_loading = true;
    // Rows that came into view while labels were loading are loaded too.
    bool added = true;
    while (added && self) {
        added = false;
        // A copy, because setPlan may replace m_plan during a wait. It is also what the starts are
        // compared with afterwards.
        const KhatmaModel plan = *m_plan;
        const KhatmaWardWindow w = window();
        for (int i = w.start; i < w.end; ++i) {
            if (!self) co_return;
            if (m_labels.contains(i)) continue;
            const QString label = co_await service->wardLabel(plan, i);
            if (!self) co_return;
            // The wards were divided anew during the wait, so this label belongs to the old
            // division and must not be stored under a number of the new one.
            if (m_plan->wardStarts != plan.wardStarts) break;
            m_labels.insert(i, label);
            added = true;
        }
    }
    if (!self) co_return;
    // The flag is cleared only here, after a pass that added no label. The rows are then drawn
    // once for the whole load, not once for each label.
    m_loading = false;
    rebuild();
}

void KhatmaDaySchedule::rebuild() {
    khatmaClear(m_rows);
    if (!m_plan) return;
    const KhatmaModel& plan = *m_plan;
    auto* card = new KhatmaCard(khatmaSurface(this), khatma_colors::border(this), 14);
    card->setObjectName(QStringLiteral("khatmaScheduleCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    m_rows->addWidget(card);

    const KhatmaDoneSet done = plan.done();
    std::optional<QList<KhatmaWardPages>> pages;
    if (m_facts) pages = m_facts->wardPages;
    // The plan's day number for today, counted from 1, while `i` below counts wards from 0.
    const int todayNumber = plan.dayNumberFor(Clock::get().localToday());
    const std::optional<int> current = plan.currentWard();
    const bool dark = khatmaIsDark(this);
    QDate start;
    // The start date is stored as text and reading it can throw. The list is then dated from
    // today, so the rows still get dates.
    try {
        start = plan.startDateTime();
    } catch (const std::exception&) {
        start = Clock::get().localToday();
    }
    const KhatmaWardWindow w = window();
    for (int i = w.start; i < w.end; ++i) {
        if (i > w.start) column->addWidget(divider(this));
        const bool isDone = done[i];
        const bool next = current == i;
        // Ward i belongs to day i + 1. On day 4 the unread wards 0, 1 and 2 are missed, while ward
        // 3 is due today and is not. Wards of an inactive plan are not missed.
        const bool missed = !isDone && plan.isActive && i + 1 < todayNumber;
        const QColor fill = next ? withOpacity(khatma_colors::green, dark ? 0.10 : 0.04) : Qt::transparent;
        QPointer<KhatmaDaySchedule> self(this);
        auto* row = new KhatmaCard(fill, Qt::transparent, 0, [self, i] {
            if (self && self->m_onWardTap) self->m_onWardTap(i);
        });
        row->setObjectName(QStringLiteral("khatmaDayRow"));
        // The state is also set as properties, so it can be read from outside without looking at
        // texts or colours.
        row->setProperty("ward", i);
        row->setProperty("done", isDone);
        row->setProperty("next", next);
        row->setProperty("missed", missed);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(14, 10, 14, 10);
        line->setSpacing(10);
        auto* dateColumn = new QWidget;
        dateColumn->setFixedWidth(96);
        auto* dateLines = new QVBoxLayout(dateColumn);
        dateLines->setContentsMargins(0, 0, 0, 0);
        dateLines->setSpacing(4);
        dateLines->addWidget(khatmaText(khatmaArabicDate(start.addDays(i)), 12, 400, khatmaSubtle(this), 2));
        // The current ward can be overdue as well. It is then labelled as next, not as missed,
        // although its `missed` property is true.
        if (next)
            dateLines->addWidget(
                khatmaText(QCoreApplication::translate("KhatmaCalendar", "التالي"), 12, 700, khatma_colors::green, 1));
        else if (missed)
            dateLines->addWidget(
                khatmaText(QCoreApplication::translate("KhatmaCalendar", "فائت"), 12, 700, khatma_colors::missed, 1));
        line->addWidget(dateColumn, 0, Qt::AlignTop);
        auto* icon = isDone ? new FaIcon(faRegular(0xF058), 15, khatma_colors::green)
                            : new FaIcon(faSolid(0xE0BB), 15, khatma_colors::gold);
        icon->setFixedSize(18, 20);
        line->addWidget(icon, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* label = khatmaText(m_labels.value(i), 14, 600, isDone ? khatmaSubtle(this) : khatmaFg(this));
        label->setObjectName(QStringLiteral("khatmaDayRowLabel"));
        texts->addWidget(label);
        // The facts are optional and arrive apart from the plan, so a row whose number lies beyond
        // their list goes without a page line.
        if (pages && i < pages->size())
            texts->addWidget(khatmaText(KhatmaPlanService::pagesLabel(pages->at(i)), 12, 400, khatmaSubtle(this), 1));
        line->addLayout(texts, 1);
        auto* number =
            new KhatmaCard(next ? withOpacity(khatma_colors::green, 0.12) : Qt::transparent, Qt::transparent, 10);
        number->setFixedSize(32, 32);
        auto* numberLine = new QVBoxLayout(number);
        numberLine->setContentsMargins(0, 0, 0, 0);
        numberLine->addWidget(khatmaText(formatNumber(i + 1), 13, 800,
                                         next     ? khatma_colors::green
                                         : isDone ? khatmaSubtle(this)
                                                  : khatmaFg(this),
                                         1, Qt::AlignCenter));
        line->addWidget(number, 0, Qt::AlignTop);
        column->addWidget(row);
    }
    if (plan.wardCount() > 10) {
        column->addWidget(divider(this));
        QPointer<KhatmaDaySchedule> self(this);
        auto* more = new KhatmaCard(Qt::transparent, Qt::transparent, 0, [self] {
            if (self) self->toggleShowAll();
        });
        more->setObjectName(QStringLiteral("khatmaShowAllWards"));
        // Collapsed, the caption tells how many wards the plan has in all, not how many are
        // hidden.
        const QString text = m_showAll ? QCoreApplication::translate("KhatmaCalendar", "عرض أقل")
                                       : QCoreApplication::translate("KhatmaCalendar", "عرض كل الأوراد (%1)")
                                             .arg(formatNumber(plan.wardCount()));
        more->setAccessibleName(text);
        auto* line = new QHBoxLayout(more);
        line->setContentsMargins(12, 12, 12, 12);
        line->setSpacing(4);
        line->addStretch(1);
        line->addWidget(khatmaText(text, 13.5, 700, khatma_colors::gold, 1));
        line->addWidget(new FaIcon(faSolid(m_showAll ? 0xF077 : 0xF078), 11, khatma_colors::gold));
        line->addStretch(1);
        column->addWidget(more);
    }
}

// ----- the calendar

KhatmaCalendarSection::KhatmaCalendarSection(std::function<void(int, int)> onMonthChanged, QWidget* parent)
    : QWidget(parent), m_onMonthChanged(std::move(onMonthChanged)) {
    setObjectName(QStringLiteral("khatmaCalendar"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
}

// Plan, month and records are replaced together and drawn once, so the dots are not worked out
// from one month's records on another month's grid. A month outside 1 to 12 makes an invalid QDate
// with 0 days, and the grid then has no cells.
void KhatmaCalendarSection::setMonth(const KhatmaModel& plan, int year, int month,
                                     const QMap<QString, KhatmaDayEntry>& entries) {
    m_plan = plan;
    m_year = year;
    m_month = month;
    m_entries = entries;
    rebuild();
}

void KhatmaCalendarSection::toggle() {
    m_expanded = !m_expanded;
    rebuild();
}

void KhatmaCalendarSection::previousMonth() {
    // m_year and m_month are left alone here. The callback is told the month wanted, and the grid
    // changes when setMonth brings that month with its records. There is no earliest month.
    const auto [y, m] = khatmaPreviousMonth(m_year, m_month);
    if (m_onMonthChanged) m_onMonthChanged(y, m);
}

void KhatmaCalendarSection::nextMonth() {
    const auto next = khatmaNextMonth(m_year, m_month, Clock::get().localToday());
    // On the current month `next` is empty, so the button does nothing and the owner is not
    // called.
    if (next && m_onMonthChanged) m_onMonthChanged(next->first, next->second);
}

void KhatmaCalendarSection::rebuild() {
    khatmaClear(m_column);
    if (!m_plan) return;
    QPointer<KhatmaCalendarSection> self(this);
    auto* header = new KhatmaCard(khatmaSurface(this), khatma_colors::border(this), 14, [self] {
        if (self) self->toggle();
    });
    header->setObjectName(QStringLiteral("khatmaCalendarHeader"));
    header->setAccessibleName(QCoreApplication::translate("KhatmaCalendar", "التقويم"));
    // Closed, the header is rounded all round. Open, it gives up its lower corners, and the body
    // drops its upper corners and its top border, so the two read as one card.
    header->setRounding(true, !m_expanded);
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(16, 12, 16, 12);
    line->setSpacing(8);
    line->addWidget(new FaIcon(faRegular(0xF073), 15, khatmaSubtle(this)));
    line->addWidget(khatmaText(QCoreApplication::translate("KhatmaCalendar", "التقويم"), 15, 700, khatmaFg(this), 1),
                    1);
    line->addWidget(new FaIcon(faSolid(m_expanded ? 0xF077 : 0xF078), 12, khatmaSubtle(this)));
    m_column->addWidget(header);
    // The month and its records stay in the members while collapsed, so toggle can open the grid
    // without asking the owner for them.
    if (!m_expanded) return;

    auto* body = new KhatmaCard(khatmaSurface(this), khatma_colors::border(this), 14);
    body->setObjectName(QStringLiteral("khatmaCalendarBody"));
    body->setRounding(false, true);
    body->setTopBorder(false);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(8);
    auto* months = new QHBoxLayout;
    auto* previous = new KhatmaCard(Qt::transparent, Qt::transparent, 8, [self] {
        if (self) self->previousMonth();
    });
    previous->setObjectName(QStringLiteral("khatmaPreviousMonth"));
    previous->setAccessibleName(QCoreApplication::translate("KhatmaCalendar", "الشهر السابق"));
    previous->setFixedSize(34, 30);
    (new QVBoxLayout(previous))->addWidget(new FaIcon(faSolid(0xF054), 13, khatmaFg(this)), 0, Qt::AlignCenter);
    auto* next = new KhatmaCard(Qt::transparent, Qt::transparent, 8, [self] {
        if (self) self->nextMonth();
    });
    next->setObjectName(QStringLiteral("khatmaNextMonth"));
    next->setAccessibleName(QCoreApplication::translate("KhatmaCalendar", "الشهر التالي"));
    next->setFixedSize(34, 30);
    (new QVBoxLayout(next))->addWidget(new FaIcon(faSolid(0xF053), 13, khatmaFg(this)), 0, Qt::AlignCenter);
    months->addWidget(previous);
    auto* title =
        khatmaText(khatmaMonthName(m_month) + u' ' + formatNumber(m_year), 15, 700, khatmaFg(this), 1, Qt::AlignCenter);
    title->setObjectName(QStringLiteral("khatmaMonthTitle"));
    months->addWidget(title, 1);
    months->addWidget(next);
    column->addLayout(months);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(4);
    // Sunday comes first to match khatmaLeadingBlanks; the two must change together or the dates
    // stand under the wrong weekday.
    static const std::array<const char16_t*, 7> weekdays{u"أحد",  u"اثنين", u"ثلاثاء", u"أربعاء",
                                                         u"خميس", u"جمعة",  u"سبت"};
    for (int c = 0; c < 7; ++c)
        grid->addWidget(khatmaText(QString::fromUtf16(weekdays[c]), 11.5, 700, khatmaSubtle(this), 1, Qt::AlignCenter),
                        0, c);
    // Row 1 is an empty gap between the weekday names in row 0 and the days, which begin in row 2.
    grid->setRowMinimumHeight(1, 4);
    const QDate now = Clock::get().localToday();
    const int blanks = khatmaLeadingBlanks(m_year, m_month);
    const int days = QDate(m_year, m_month, 1).daysInMonth();
    for (int d = 1; d <= days; ++d) {
        const QDate date(m_year, m_month, d);
        const QString key = khatmaDateKey(date);
        const auto it = m_entries.constFind(key);
        // A day without a record has to become an empty optional before the iterator is read,
        // since the end iterator must not be dereferenced.
        const std::optional<KhatmaDayEntry> entry = it == m_entries.constEnd() ? std::nullopt : std::optional(*it);
        std::optional<QColor> dot;
        switch (khatmaDayDot(*m_plan, date, now, entry)) {
        case KhatmaDayDot::completed:
            dot = khatma_colors::green;
            break;
        case KhatmaDayDot::partial:
            dot = khatma_colors::amber;
            break;
        case KhatmaDayDot::missed:
            dot = khatma_colors::missed;
            break;
        case KhatmaDayDot::none:
            break;
        }
        const bool isToday = date == now;
        const bool future = date > now;
        auto* cell =
            new DayCell(d, future ? withOpacity(khatmaSubtle(this), 0.35) : khatmaFg(this), isToday, dot, isToday);
        cell->setProperty("date", key);
        cell->setProperty("dot", static_cast<int>(khatmaDayDot(*m_plan, date, now, entry)));
        // Slots count from 0 through the blanks and the days. November 2025 has 6 blanks, so day 1
        // is slot 6, in row 2 under Saturday, and day 2 is slot 7, in row 3 under Sunday.
        const int slot = blanks + d - 1;
        grid->addWidget(cell, 2 + slot / 7, slot % 7);
    }
    // Equal stretch gives the seven columns the same share of the width, including those whose
    // cells are blank in a row.
    for (int c = 0; c < 7; ++c) grid->setColumnStretch(c, 1);
    column->addLayout(grid);

    auto* legend = new QHBoxLayout;
    legend->setSpacing(14);
    legend->addStretch(1);
    legend->addWidget(
        legendDot(khatma_colors::green, QCoreApplication::translate("KhatmaCalendar", "مكتمل"), khatmaSubtle(this)));
    legend->addWidget(
        legendDot(khatma_colors::amber, QCoreApplication::translate("KhatmaCalendar", "جزئي"), khatmaSubtle(this)));
    legend->addWidget(
        legendDot(khatma_colors::missed, QCoreApplication::translate("KhatmaCalendar", "فائت"), khatmaSubtle(this)));
    legend->addStretch(1);
    column->addSpacing(-2);
    column->addLayout(legend);
    m_column->addWidget(body);
}
