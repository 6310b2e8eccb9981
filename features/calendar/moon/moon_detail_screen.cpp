/*
 * Builds a full page on the moon at the current moment: a large disk, its figures and a list of
 * the coming main phases. The constructor lays down the app bar once, then buildBody makes
 * everything below it and runs again whenever the chosen digits change, swapping the new body in
 * for the old. Each run takes a fresh time from the clock and derives the moon, the Hijri day and,
 * through upcomingMoonPhases, the list from that single value, so the figures agree with each
 * other.
 */
#include "features/calendar/moon/moon_detail_screen.h"

#include "core/l10n/app_language.h"
#include "core/l10n/numerals.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/route_navigator.h"
#include "core/calendar/moon/moon_phase.h"
#include "ui/moon/moon_phase_photo_disk.h"
#include "features/home/daily_content/daily_content_detail.h"
#include "features/home/dates/home_date_widgets.h"
#include "ui/theme/color_contrast.h"
#include "features/home/screen/home_text.h"
#include "platform/base/clock.h"
#include "platform/hijri/hijri_calendar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The names are plain UTF-8 literals so that the table can be constexpr; they become QStrings when
// a result is built.
struct PhaseRow {
    double age;
    const char* ar;
    const char* en;
};

// Ages are days since new moon, a quarter of the roughly 29.53-day cycle apart.
constexpr PhaseRow kMainPhases[] = {
    {0.0, "محاق", "New moon"},
    {7.38, "تربيع أول", "First quarter"},
    {14.77, "بدر", "Full moon"},
    {22.15, "تربيع أخير", "Last quarter"},
};

// `context` only supplies the theme and text style. The row is returned without a parent, so the
// caller must add it to a layout. The stretch pushes the value to the far edge.
QWidget* infoRow(QWidget* context, const QString& label, const QString& value, const char* name) {
    const QColor onSurface = AppTheme::of(context).onSurface;
    auto* row = new QWidget;
    row->setObjectName(QString::fromLatin1(name));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new StyledLabel(label, homeDateStyle(context, 14, 500, withOpacity(onSurface, 0.5))));
    h->addStretch(1);
    auto* v = new StyledLabel(value, homeDateStyle(context, 14, 400, onSurface));
    v->setObjectName(QStringLiteral("value"));
    h->addWidget(v);
    return row;
}

}  // namespace

QList<UpcomingMoonPhase> upcomingMoonPhases(double ageDays, const QDateTime& now) {
    QList<UpcomingMoonPhase> out;
    for (const PhaseRow& row : kMainPhases) {
        double d = row.age - ageDays;
        // A phase at or behind the current age belongs to the next cycle. At age 3.0 the new moon
        // gives -3.0, which becomes about 26.53 and rounds to 27 days.
        if (d <= 0) d += MoonPhase::kSynodicMonth;
        const int n = static_cast<int>(std::lround(d));
        out.append({row.age, QString::fromUtf8(row.ar), QString::fromUtf8(row.en), n, now.addSecs(qint64(n) * 86400)});
    }
    // Wrapped phases stand too early in table order: at age 3.0 the new moon comes first but is
    // due last. Dates differ by whole days, and a tie would keep the table's order.
    std::stable_sort(out.begin(), out.end(),
                     [](const UpcomingMoonPhase& a, const UpcomingMoonPhase& b) { return a.date < b.date; });
    return out;
}

// Holds the subscriptions out of the header, which only declares this type.
struct MoonDetailScreen::NumberStyle {
    std::vector<Subscription> subscriptions;
};

// Defaulted here because unique_ptr needs the complete NumberStyle to delete it.
MoonDetailScreen::~MoonDetailScreen() = default;

MoonDetailScreen::MoonDetailScreen(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::TabFocus);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addWidget(homeDetailAppBar(this, HomeText::tr("حالة القمر")));
    buildBody();
    // Every figure here is written in the chosen digits once: a new choice
    // while the screen is open writes them again.
    m_numberStyle = std::make_unique<NumberStyle>(NumberStyle{followNumberStyle([this] { buildBody(); })});
}

void MoonDetailScreen::buildBody() {
    const QDateTime now = Clock::get().now();
    const MoonPhase moon = MoonPhase::forDate(now);
    const bool arabic = AppLanguage::isArabic();
    const AppTheme& theme = AppTheme::of(this);
    const QColor gold = QColor::fromRgba(AppColors::kAccentGold);

    auto* holder = new QWidget;
    auto* body = new QVBoxLayout(holder);
    body->setContentsMargins(24, 24, 24, 24);
    body->setSpacing(0);
    body->addSpacing(16);
    auto* disk = new MoonPhasePhotoDisk(192, moon.illumination, moon.ageDays, theme.dark);
    disk->setObjectName(QStringLiteral("moonDisk"));
    body->addWidget(disk, 0, Qt::AlignHCenter);
    body->addSpacing(24);
    auto* name =
        new StyledLabel(arabic ? moon.nameAr : moon.nameEn(), homeDateStyle(this, 24, 700, gold), Qt::AlignHCenter);
    name->setObjectName(QStringLiteral("moonName"));
    body->addWidget(name);
    body->addSpacing(6);
    auto* trend = new StyledLabel(arabic ? moon.trendLabelAr() : moon.trendLabelEn(),
                                  homeDateStyle(this, 14, 500, withOpacity(theme.onSurface, 0.55)), Qt::AlignHCenter);
    trend->setObjectName(QStringLiteral("moonTrend"));
    body->addWidget(trend);
    body->addSpacing(28);
    body->addWidget(infoRow(this, HomeText::tr("الإضاءة"),
                            formatNumerals(QString::number(moon.illuminationPercent()) + QLatin1Char('%')), "moonLit"));
    body->addSpacing(12);
    // Rounded to a whole number because %n takes an int and picks the plural form from it. The
    // digits are converted afterwards, on the finished text.
    const int age = static_cast<int>(std::lround(moon.ageDays));
    body->addWidget(infoRow(this, HomeText::tr("عمر القمر"),
                            formatNumerals(QCoreApplication::translate("MoonDetail", "%n يوم", nullptr, age)),
                            "moonAge"));
    body->addSpacing(12);
    // The Hijri day as the calendar reckons it, without the user's correction.
    body->addWidget(infoRow(this, HomeText::tr("اليوم الهجري"),
                            formatNumerals(QString::number(HijriCalendar::fromGregorian(now.toLocalTime().date()).day)),
                            "moonHijriDay"));
    body->addSpacing(28);
    body->addWidget(new StyledLabel(HomeText::tr("الأطوار القادمة"), homeDateStyle(this, 16, 600, theme.onSurface)));
    body->addSpacing(16);
    for (const UpcomingMoonPhase& phase : upcomingMoonPhases(moon.ageDays, now)) {
        // The small disk shows the moon computed for the rounded date, not the table's nominal
        // age, so it may differ slightly from the exact phase.
        const MoonPhase then = MoonPhase::forDate(phase.date);
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("upcomingPhase"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        h->addWidget(new MoonPhasePhotoDisk(40, then.illumination, then.ageDays, theme.dark));
        h->addSpacing(10);
        h->addWidget(
            new StyledLabel(arabic ? phase.nameAr : phase.nameEn, homeDateStyle(this, 14, 500, theme.onSurface)));
        h->addStretch(1);
        auto* when = new StyledLabel(
            formatNumerals(QCoreApplication::translate("MoonDetail", "بعد %n يوم", nullptr, phase.inDays)),
            homeDateStyle(this, 13, 400, withOpacity(theme.onSurface, 0.5)));
        when->setObjectName(QStringLiteral("inDays"));
        h->addWidget(when);
        body->addWidget(row);
        body->addSpacing(10);
    }
    body->addStretch(1);
    QWidget* scroll = plainScroll(holder);
    // On a rebuild the new body takes the old one's place in the column. deleteLater keeps the old
    // widget alive as a child until control returns to the event loop, so it is hidden to keep it
    // from showing meanwhile.
    if (m_body) {
        m_column->replaceWidget(m_body, scroll);
        m_body->deleteLater();
        m_body->hide();
    } else {
        m_column->addWidget(scroll, 1);
    }
    m_body = scroll;
}

// A back key stops here whether or not a page was popped; other keys get QWidget's default
// handling.
void MoonDetailScreen::keyPressEvent(QKeyEvent* e) {
    if (isBackKey(e)) {
        RouteNavigator::maybePop(this);
        return;
    }
    QWidget::keyPressEvent(e);
}
