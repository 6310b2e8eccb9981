/*
 * Builds the sheet of today's prayer times in two steps. todaySheetContent() turns a set of inputs
 * into finished texts without touching a widget or a service, and TodaySheetBody gathers those
 * inputs, subscribes to their sources and lays the texts out. A change in a watched value runs
 * rebuild(), which reads all inputs afresh and replaces every row, so no row widget may be kept
 * across a change. Both services are optional: without them the defaults apply and the sheet shows
 * its message in place of the times.
 */
#include "features/quran/hub/today_sheet.h"

#include "core/calendar/hijri_days.h"
#include "core/l10n/numerals.h"
#include "core/l10n/calendar_names.h"
#include "core/services/registry.h"
#include "core/services/appearance_settings.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/home/dates/home_date_insight_card.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "features/study_tools/study_widgets.h"
#include "platform/base/clock.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A row with a tinted face when it is the next prayer.
class TodayRowFace : public QWidget {
public:
    explicit TodayRowFace(bool marked) : m_marked(marked) {}

protected:
    void paintEvent(QPaintEvent*) override {
        // An unmarked row paints nothing, so the sheet shows through and the two kinds of row keep
        // the same layout.
        if (!m_marked) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor tint = AppColors::gold();
        tint.setAlphaF(0.12);
        // Without this the painter's default pen would draw a dark outline around the tint.
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        p.drawRoundedRect(rect(), 12, 12);
    }

private:
    bool m_marked;
};

// The times are set in tabular figures, so the columns of digits line up
// from row to row (where the Qt at hand applies font features).
QFont timeFont(int weight) {
    // The light theme serves here for the font alone; the caller passes the colour, so this holds
    // in the dark theme too.
    AppTextStyle style = lightTheme().text.bodyMedium.withSize(15).withWeight(weight);
    style.features << QStringLiteral("tnum");
    return style.font();
}

}  // namespace

TodaySheetContent todaySheetContent(const TodaySheetInputs& in) {
    TodaySheetContent out;
    const QDate date = in.now.date();
    out.title = HomeDateInsightCard::weekdayAndHijri(date, hijriOf(date, in.hijriCorrection));
    // The numerals are converted over the finished date, so day and year come out in the same
    // digits. The city is added afterwards and its name stays as it is.
    out.subtitle = formatNumerals(QStringLiteral("%1 %2 %3")
                                      .arg(date.day())
                                      .arg(CalendarNames::gregorianMonthArabic(date.month()))
                                      .arg(date.year()));
    if (!in.cityName.isEmpty()) out.subtitle += QStringLiteral(" · ") + in.cityName;
    // Without today's times the result ends here with title, subtitle and message: no rows and no
    // line for tomorrow, even if a next prayer is known.
    if (!in.today) {
        out.message = QCoreApplication::translate("TodaySheet", "لم تُحسب مواقيت اليوم بعد. اختر مدينتك من الإعدادات.");
        return out;
    }
    // The placeholder "--:--:--" starts with a dash and so counts as no countdown, just like an
    // empty text.
    const bool hasCountdown = !in.countdown.isEmpty() && !in.countdown.startsWith(QLatin1Char('-'));
    // Decides between the two ways to show the next prayer. At 20:00 on the 14th, a next prayer at
    // 21:00 marks its row, while one at 05:00 on the 15th marks none and leads to the line for
    // tomorrow. With no time known, neither happens.
    const bool nextIsToday = in.nextAt && in.nextAt->date() == date;
    for (PrayerName prayer : kAllPrayerNames) {
        TodaySheetRow row{prayer, notificationLabel(prayer, date),
                          formatNumerals(in.today->displayTime(prayer, in.use24HourFormat))};
        row.marked = nextIsToday && in.next == prayer;
        // A marked row without a countdown keeps its tint and simply leaves this text empty.
        if (row.marked && hasCountdown)
            row.countdown = QCoreApplication::translate("TodaySheet", "بعد %1").arg(in.countdown);
        row.accessibleLabel = row.name + QLatin1Char(' ') + row.time;
        // On screen the mark is colour and weight alone, so it is said in words for screen
        // readers.
        if (row.marked) row.accessibleLabel += QCoreApplication::translate("TodaySheet", "، الصلاة التالية");
        out.rows.append(row);
    }
    // This line is mostly the countdown, so it is left out altogether when there is none. The
    // label is asked for with tomorrow's date, not today's, and both values go into one arg() call
    // so that the text of the first is not searched for placeholders.
    if (in.nextAt && !nextIsToday && in.next && hasCountdown)
        out.tomorrowLine = QCoreApplication::translate("TodaySheet", "التالية %1 غداً · بعد %2")
                               .arg(notificationLabel(*in.next, in.now.addDays(1).date()), in.countdown);
    return out;
}

TodaySheetBody::TodaySheetBody(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("todaySheetBody"));
    // Child widgets inherit the direction, so the rows run from the right without setting it
    // themselves.
    setLayoutDirection(Qt::RightToLeft);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(20, 8, 20, 20);
    m_column->setSpacing(6);
    // Generic because the observables hold different types. The new value is ignored, since
    // rebuild() reads them all again. The callback captures this, so the subscriptions are held as
    // a member and not beyond the body's life.
    auto watch = [this](auto& observable) {
        m_subscriptions.push_back(observable.subscribe([this](const auto&) { rebuild(); }));
    };
    if (auto* prayer = Registry::instance().tryFind<PrayerTimesController>()) {
        watch(prayer->selectedCity);
        watch(prayer->todayPrayers);
        watch(prayer->nextPrayer);
        watch(prayer->nextPrayerTime);
        watch(prayer->countdown);
    }
    if (auto* settings = Registry::instance().tryFind<AppearanceSettings>()) {
        watch(settings->hijriCorrection);
        watch(settings->use24HourFormat);
    }
    // Fills the sheet for the first time, also when neither service is registered; m_column must
    // exist by now.
    rebuild();
}

TodaySheetInputs TodaySheetBody::inputs() const {
    TodaySheetInputs in;
    in.now = Clock::get().now();
    if (auto* settings = Registry::instance().tryFind<AppearanceSettings>()) {
        in.hijriCorrection = settings->hijriCorrection.value();
        in.use24HourFormat = settings->use24HourFormat.value();
    }
    if (auto* prayer = Registry::instance().tryFind<PrayerTimesController>()) {
        if (const auto& city = prayer->selectedCity.value()) in.cityName = city->nameAr;
        in.today = prayer->todayPrayers.value();
        in.next = prayer->nextPrayer.value();
        in.nextAt = prayer->nextPrayerTime.value();
        in.countdown = prayer->countdown.value();
    } else {
        // The same placeholder form that todaySheetContent() takes as no countdown.
        in.countdown = QStringLiteral("--:--:--");
    }
    return in;
}

void TodaySheetBody::rebuild() {
    // The new content is worked out before the old widgets go, and m_content stays the single
    // source for the layout below and for content().
    m_content = todaySheetContent(inputs());
    clearLayout(m_column);
    const AppTheme& theme = AppTheme::of(this);
    // The true-black choice counts only while the theme is dark; the setting is looked up after
    // the check that it is registered.
    const bool oled = theme.dark && Registry::instance().isRegistered<AppearanceSettings>() &&
                      Registry::instance().find<AppearanceSettings>().darkOled.value();
    const QColor text = theme.onSurface;
    const QColor muted = !theme.dark ? QColor(0x6B, 0x64, 0x58)
                         : oled      ? QColor(0x9A, 0x9A, 0x9A)
                                     : QColor(0xA8, 0x9F, 0x92);
    auto* title = new StudyText(m_content.title, studyFont(20, 600), text, 1);
    title->setObjectName(QStringLiteral("todaySheetTitle"));
    m_column->addWidget(title);
    m_column->addWidget(new StudyText(m_content.subtitle, studyFont(12, 700), muted, 1));
    m_column->addSpacing(10);
    if (m_content.message) {
        m_column->addWidget(new StudyText(*m_content.message, studyFont(14), muted, 3));
    }
    for (const TodaySheetRow& row : m_content.rows) {
        auto* face = new TodayRowFace(row.marked);
        face->setObjectName(row.marked ? QStringLiteral("todayRowNext") : QStringLiteral("todayRow"));
        face->setAccessibleName(row.accessibleLabel);
        auto* line = new QHBoxLayout(face);
        line->setContentsMargins(12, 9, 12, 9);
        line->setSpacing(8);
        const QColor nameColour = row.marked ? AppColors::gold() : text;
        // The name alone has a stretch factor, so it takes the spare width and pushes the
        // countdown and the time to the far edge.
        line->addWidget(new StudyText(row.name, studyFont(15, row.marked ? 900 : 600), nameColour, 1), 1);
        if (!row.countdown.isEmpty())
            line->addWidget(new StudyText(row.countdown, studyFont(12, 700), AppColors::gold(), 1), 0,
                            Qt::AlignVCenter);
        line->addWidget(
            new StudyText(row.time, timeFont(row.marked ? 900 : 700), row.marked ? AppColors::gold() : muted, 1), 0,
            Qt::AlignVCenter);
        m_column->addWidget(face);
    }
    if (m_content.tomorrowLine) {
        m_column->addSpacing(6);
        auto* tomorrow = new StudyText(*m_content.tomorrowLine, studyFont(12, 800), AppColors::gold(), 1);
        tomorrow->setObjectName(QStringLiteral("todayTomorrowLine"));
        m_column->addWidget(tomorrow);
    }
    // Takes up the height left over, so the rows stay together at the top. clearLayout() runs
    // before each new fill, which keeps these stretches from piling up.
    m_column->addStretch(1);
}

QCoro::Task<void> showTodaySheet(QWidget* context) {
    AdaptiveSheetOptions options;
    // The builder captures nothing, so it does not depend on this call's locals. Each call makes a
    // new body, which reads the current values in its constructor.
    options.builder = [](QWidget*) -> QWidget* { return new TodaySheetBody; };
    co_await showAdaptiveSheet(context, 0.62, std::move(options));
}
