/*
 * Shows the prayer times of one month as a scrolling list of day cards in a bottom sheet, with
 * buttons to step between months. The constructor builds the widgets once; after that load()
 * fetches a month through the loader function and showState() redraws title, spinner and cards
 * from the member state. Stepping changes month and year and starts a new load without cancelling
 * the old one, so a finished load first checks that its month is still wanted. The opening
 * function at the end ties the loader to the prayer times controller.
 */
#include "features/home/monthly/monthly_prayer_sheet.h"

#include "features/home/screen/home_clock_format.h"
#include "core/l10n/app_language.h"
#include "core/l10n/numerals.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "platform/base/clock.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/kit_handle.h"
#include "ui/widgets/gold_spinner.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "ui/widgets/cards/home_card.h"
#include "features/home/dates/home_date_names.h"
#include "features/home/dates/home_date_widgets.h"
#include "core/startup/detached_task.h"
#include "features/home/screen/home_text.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "ui/widgets/thin_scroll_bars.h"
#include "ui/theme/color_contrast.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <array>

namespace {

const QColor kDeepTeal = QColor::fromRgba(0xFF0F4C4F);
const QColor kDarkSheet = QColor::fromRgba(0xFF1C1A17);

// Blends top onto base by top's alpha and returns an opaque colour. With alpha 0.2, each channel
// is 0.2 of top plus 0.8 of base.
QColor over(const QColor& top, const QColor& base) {
    const qreal a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + base.redF() * (1 - a), top.greenF() * a + base.greenF() * (1 - a),
                            top.blueF() * a + base.blueF() * (1 - a), 1.0);
}

// Pads the month to two digits but not the day: 5, 3, 2025 gives "5-03-2025".
QString dashed(int day, int month, int year) {
    return QString::number(day) + QLatin1Char('-') + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')) +
           QLatin1Char('-') + QString::number(year);
}

// One day: the date line above six columns of times.
class DayCard : public QWidget {
public:
    // Today's card is painted in a strong colour, so its texts are white in varying strength
    // instead of the theme's ink.
    DayCard(const QDate& date, const PrayerTimeModel& times, bool today) : m_today(today) {
        const AppTheme& theme = AppTheme::of(this);
        const QColor ink = theme.onSurface;
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(8);
        auto* line =
            new StyledLabel(MonthlyPrayerSheet::dayLine(date),
                            homeDateStyle(this, 13, 500, today ? withOpacity(Qt::white, 0.7) : withOpacity(ink, 0.6)),
                            Qt::AlignLeft, true);
        line->setObjectName(QStringLiteral("dayLine"));
        column->addWidget(line);
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        const QStringList labels = MonthlyPrayerSheet::columnLabels(date);
        // Label i and prayer i share a column, so columnLabels() has to keep the order of
        // kAllPrayerNames and supply six entries.
        for (int i = 0; i < 6; ++i) {
            auto* cell = new QVBoxLayout;
            cell->setSpacing(3);
            cell->addWidget(new StyledLabel(
                labels.at(i), homeDateStyle(this, 12, 500, today ? withOpacity(Qt::white, 0.6) : withOpacity(ink, 0.5)),
                Qt::AlignHCenter));
            auto* time =
                new StyledLabel(formatNumerals(times.displayTime(kAllPrayerNames[i], homeUses24HourDial())),
                                homeDateStyle(this, 15, 700, today ? QColor(Qt::white) : ink), Qt::AlignHCenter);
            time->setObjectName(QStringLiteral("time"));
            cell->addWidget(time);
            // Equal stretch gives the six columns the same share of the width, which lines the
            // times up from card to card.
            row->addLayout(cell, 1);
        }
        column->addLayout(row);
    }
    bool isToday() const { return m_today; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppTheme& theme = AppTheme::of(this);
        QPainterPath path;
        // The half-pixel inset centres the 1-pixel border on whole pixels, keeping it sharp and
        // inside the widget.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        if (m_today) {
            // The translucent gold is mixed with the normal card fill beforehand, so the card
            // stays opaque whatever lies behind it.
            p.fillPath(path, theme.dark ? over(withOpacity(AppColors::gold(), 0.2), HomeCard::fill(this)) : kDeepTeal);
            return;
        }
        p.fillPath(path, HomeCard::fill(this));
        p.strokePath(path, QPen(HomeCard::borderColor(this), 1));
    }

private:
    bool m_today;
};

// The sheet's own background: white, or the dark sheet colour.
class SheetBackground : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const QRectF r = rect();
        // The shape reaches 20 below the widget, so its lower rounded corners are clipped away and
        // just the upper two show.
        path.addRoundedRect(r.adjusted(0, 0, 0, 20), 20, 20);
        p.fillPath(path, AppTheme::of(this).dark ? kDarkSheet : QColor(Qt::white));
    }
};

}  // namespace

// Puts the same day in both calendars on one line: weekday, Gregorian date, then the Hijri date
// converted from it.
QString MonthlyPrayerSheet::dayLine(const QDate& date) {
    const HijriDate h = HijriCalendar::fromGregorian(date);
    return HomeDateNames::weekday(date.dayOfWeek()) + QStringLiteral("  ") +
           formatNumerals(dashed(date.day(), date.month(), date.year())) + HomeDateNames::gregorianEraSuffix() +
           QStringLiteral(" • ") + formatNumerals(dashed(h.day, h.month, h.year)) + HomeDateNames::hijriEraSuffix();
}

QStringList MonthlyPrayerSheet::columnLabels(const QDate& date) {
    // On Fridays the third column is headed with the Friday prayer instead of the noon prayer; the
    // column still shows the same prayer entry.
    const bool friday = date.dayOfWeek() == Qt::Friday;
    return {HomeText::tr("فجر"), HomeText::tr("شروق"), friday ? HomeText::tr("جمعة") : HomeText::tr("ظهر"),
            HomeText::tr("عصر"), HomeText::tr("مغرب"), HomeText::tr("عشاء")};
}

// The month is given without a year and is taken to lie in the current one; stepping adjusts the
// year from there.
MonthlyPrayerSheet::MonthlyPrayerSheet(int month, MonthPrayersLoader loader, QWidget* parent)
    : QWidget(parent), m_loader(std::move(loader)), m_month(month), m_year(Clock::get().now().date().year()) {
    auto* background = new SheetBackground;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(background);
    auto* column = new QVBoxLayout(background);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(0);
    column->addWidget(new KitHandle(QStringLiteral("home")), 0, Qt::AlignHCenter);
    column->addSpacing(12);

    const QColor ink = AppTheme::of(this).onSurface;
    const bool rtl = AppLanguage::isArabic();
    // Builds either arrow. Which way it points depends on the reading direction: "next" points
    // right in a left-to-right language and left in Arabic.
    auto stepButton = [&](bool next) {
        auto* button = new TapArea([this, next] { next ? nextMonth() : prevMonth(); });
        button->setObjectName(next ? QStringLiteral("nextMonth") : QStringLiteral("prevMonth"));
        button->setFixedSize(40, 40);
        auto* l = new QHBoxLayout(button);
        l->setContentsMargins(0, 0, 0, 0);
        // The previous month points back along the reading direction.
        const bool pointsRight = next != rtl;
        auto* icon = new FaIcon(faSolid(pointsRight ? 0xF054 : 0xF053), 16, ink);
        // Lets a press on the icon fall through to the button beneath it, which holds the tap
        // action.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->addWidget(icon, 0, Qt::AlignCenter);
        return button;
    };
    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 0, 12, 0);
    header->addWidget(stepButton(false));
    auto* title = new StyledLabel({}, homeDateStyle(this, 17, 700, ink), Qt::AlignCenter);
    title->setObjectName(QStringLiteral("title"));
    m_title = title;
    header->addWidget(title, 1);
    header->addWidget(stepButton(true));
    column->addLayout(header);
    column->addSpacing(8);

    // Spinner and list both get stretch 1 and are shown in turn, so whichever is visible fills the
    // space below the header.
    m_spinner = new QWidget;
    auto* spin = new QVBoxLayout(m_spinner);
    spin->addWidget(new GoldSpinner, 0, Qt::AlignCenter);
    column->addWidget(m_spinner, 1);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("days"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    useThinScrollBars(scroll);
    scroll->viewport()->setAutoFillBackground(false);
    auto* cards = new QWidget;
    cards->setAutoFillBackground(false);
    m_cards = new QVBoxLayout(cards);
    m_cards->setContentsMargins(12, 0, 12, 0);
    m_cards->setSpacing(8);
    scroll->setWidget(cards);
    cards->setAutoFillBackground(false);  // setWidget turns it on
    m_list = scroll;
    column->addWidget(scroll, 1);

    // Needs title, spinner, list and card layout to exist, so it comes after all of them are
    // built.
    showState();
    startDetached(load());
}

MonthlyPrayerSheet::~MonthlyPrayerSheet() = default;

QString MonthlyPrayerSheet::title() const {
    return HomeText::tr("مواقيت الصلاة ") + HomeDateNames::gregorianMonth(m_month);
}

// The year comes from the sheet, since the day is compared by month and day alone; without it, the
// same date in another year would be highlighted.
bool MonthlyPrayerSheet::isToday(const PrayerTimeModel& day) const {
    const QDate today = Clock::get().now().date();
    return m_year == today.year() && day.month == today.month() && day.day == today.day();
}

// Gives the position of today in the loaded days, or -1 when the month shown does not contain it
// or nothing is loaded.
int MonthlyPrayerSheet::highlightedIndex() const {
    for (int i = 0; i < m_days.size(); ++i) {
        if (isToday(m_days.at(i))) return i;
    }
    return -1;
}

// December rolls over into January of the next year: 12 of 2025 becomes 1 of 2026. prevMonth()
// mirrors this.
void MonthlyPrayerSheet::nextMonth() {
    if (m_month == 12) {
        m_month = 1;
        ++m_year;
    } else {
        ++m_month;
    }
    startDetached(load());
}

void MonthlyPrayerSheet::prevMonth() {
    if (m_month == 1) {
        m_month = 12;
        --m_year;
    } else {
        --m_month;
    }
    startDetached(load());
}

QCoro::Task<void> MonthlyPrayerSheet::load() {
    // The sheet may be closed while the loader is still working. The guarded pointer turns null
    // then, and no member may be touched before it is checked.
    QPointer<MonthlyPrayerSheet> self(this);
    m_loading = true;
    showState();
    // Copies of what was asked for, because the members can change during the wait. If the user
    // steps from March to April, the March result no longer matches and is dropped; the loading
    // state stays on for April.
    const int month = m_month;
    const int year = m_year;
    QList<PrayerTimeModel> days = co_await m_loader(month, year);
    // A later step has asked for another month: its own load shows it.
    if (!self || self->m_month != month || self->m_year != year) co_return;
    // State is complete before showState() reads it, and loaded() goes out last, when the cards
    // already exist.
    m_days = days;
    m_loading = false;
    showState();
    emit loaded();
}

// Rebuilds the view from the members and can be called repeatedly. While loading it leaves the
// card list empty.
void MonthlyPrayerSheet::showState() {
    // The cast holds because the constructor stores a StyledLabel in m_title.
    static_cast<StyledLabel*>(m_title)->setStyledText(title());
    m_spinner->setVisible(m_loading);
    m_list->setVisible(!m_loading);
    // takeAt() hands over the item without deleting it, so widget and item are both freed here.
    // The stretch at the end has no widget, and deleting null does nothing.
    while (QLayoutItem* item = m_cards->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (m_loading) return;
    for (const PrayerTimeModel& day : m_days) {
        const QDate date(m_year, day.month, day.day);
        m_cards->addWidget(new DayCard(date, day, isToday(day)));
    }
    // Takes up spare height below the cards, which would otherwise be spread out. It was removed
    // with the old cards, so it is added anew.
    m_cards->addStretch();
}

SheetRoute* openMonthlyPrayerSheet(QWidget* host, int month, PrayerTimesController& controller) {
    // The controller is captured by reference and called again for each month step, so it must
    // outlive the sheet.
    MonthPrayersLoader loader = [&controller](int m, int y) { return controller.getMonthPrayers(m, y); };
    return AppModalBottomSheet::open(
        [month, loader](QWidget* parent) -> QWidget* { return new MonthlyPrayerSheet(month, loader, parent); }, host,
        [](const QWidget*) { return 0.85; });
}
