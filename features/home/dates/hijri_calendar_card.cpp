/*
 * Draws today's leaf of the Hijri calendar and keeps it current. The card builds its labels once,
 * empty, and refresh() fills them from a single reading of the clock: the correction shifts the
 * Hijri date, while the weekday, the Gregorian date and the moon come from the clock as it stands.
 * The corrected date also drives nextEvent(), which searches a fixed table for the closest great
 * day. A change of the correction or of the digit style runs refresh() again, so build() has to
 * come before either subscription.
 */
#include "features/home/dates/hijri_calendar_card.h"

#include "core/calendar/hijri_days.h"
#include "core/l10n/app_language.h"
#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/services/appearance_settings.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_text_styles.h"
#include "ui/theme/app_theme.h"
#include "platform/base/clock.h"
#include "core/calendar/moon/moon_phase.h"
#include "ui/moon/moon_phase_photo_disk.h"
#include "ui/widgets/cards/home_card.h"
#include "features/home/dates/home_date_names.h"
#include "features/home/dates/home_date_widgets.h"
#include "features/home/screen/home_text.h"
#include "ui/theme/color_contrast.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <array>

namespace {

// One row of the table below: a day of the month, then a month from 1 to 12, both Hijri. `ar` is
// the Arabic source text, which is also the key to its translation.
struct GreatDay {
    int day;
    int month;
    const char* ar;
};

// QT_TRANSLATE_NOOP only marks the names for extraction. nextEvent() translates them when it is
// called, so the table itself can be constexpr.
constexpr std::array<GreatDay, 7> kGreatDays{{
    {1, 1, QT_TRANSLATE_NOOP("HomeText", "بداية العام الهجري")},
    {10, 1, QT_TRANSLATE_NOOP("HomeText", "عاشوراء")},
    {1, 9, QT_TRANSLATE_NOOP("HomeText", "رمضان")},
    {21, 9, QT_TRANSLATE_NOOP("HomeText", "العشر الأواخر")},
    {1, 10, QT_TRANSLATE_NOOP("HomeText", "عيد الفطر")},
    {9, 12, QT_TRANSLATE_NOOP("HomeText", "يوم عرفة")},
    {10, 12, QT_TRANSLATE_NOOP("HomeText", "عيد الأضحى")},
}};

}  // namespace

HijriWeekDots::HijriWeekDots(int today, QWidget* parent) : QWidget(parent), m_today(today) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // m_today is already set by now; the call is needed for the accessible name.
    setToday(today);
}

void HijriWeekDots::setToday(int today) {
    m_today = today;
    // The columns are painted, not widgets, so a screen reader finds no text in them; this name
    // carries the weekday instead.
    setAccessibleName(HomeText::tr("عرض أسبوعي غير تفاعلي. اليوم ") + HomeDateNames::calendarCardWeekday(today));
    update();
}

namespace {
constexpr qreal kMinWeekNamePx = 9;
}  // namespace

QSize HijriWeekDots::sizeHint() const {
    const qreal line = QFontMetricsF(AppTextStyles::metaMuted(this).font()).height();
    // One line of text, a gap of 4 and a dot 9 across. paintEvent() places its parts by the same
    // figures, so change them together.
    return {280, int(std::ceil(line + 4 + 9))};
}

void HijriWeekDots::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppTextStyle meta = AppTextStyles::metaMuted(this);
    const qreal line = QFontMetricsF(meta.font()).height();
    const qreal cell = width() / 7.0;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QColor muted = AppColors::mutedText(this);
    for (int i = 0; i < 7; ++i) {
        const int weekday = weekdayOfColumn(i);
        const bool isToday = weekday == m_today;
        // Column 0 is Sunday. At a width of 280 each cell is 40 wide, so Sunday starts at x = 240
        // when reading right to left and at 0 otherwise.
        const qreal x = rtl ? width() - (i + 1) * cell : i * cell;
        QFont font = meta.font();
        font.setWeight(isToday ? QFont::Bold : QFont::DemiBold);
        // A narrow column takes the whole name in a smaller size before it
        // would cut it; the ellipsis stays only as the last resort.
        const QString full = HomeDateNames::weekStripDay(weekday);
        // pixelSize() is -1 for a font set in points, hence the QFontInfo fallback. Each round
        // measures the name at the current size and takes off one pixel only if it is too wide:
        // from 12 it can go to 11, 10 and 9, where it stops.
        for (qreal px = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
             px > kMinWeekNamePx && QFontMetricsF(font).horizontalAdvance(full) > cell - 2; --px) {
            font.setPixelSize(int(px - 1));
        }
        p.setFont(font);
        p.setPen(isToday ? AppColors::gold() : muted);
        const QRectF nameBox(x, 0, cell, line);
        // Uses the same limit as the loop above, so a name that fits comes back unchanged.
        const QString name = QFontMetricsF(font).elidedText(full, Qt::ElideRight, cell - 2);
        p.drawText(nameBox, Qt::AlignCenter, name);
        p.setPen(Qt::NoPen);
        p.setBrush(isToday ? AppColors::gold() : withOpacity(muted, 0.28));
        // The centre lies one radius below the gap, so the dot ends exactly at the height
        // sizeHint() asks for.
        p.drawEllipse(QPointF(x + cell / 2, line + 4 + 4.5), 4.5, 4.5);
    }
}

// Hijri months have 29 or 30 days, so the distance is counted between Gregorian dates. Both ends
// go through the same conversion, and the correction already contained in `h` is not applied
// again. From day 5 of month 1, the row {1, 1} moves to next year and {10, 1} wins with 5 days.
std::optional<HijriCalendarCard::NextEvent> HijriCalendarCard::nextEvent(const HijriDate& h) {
    const QDate today = HijriCalendar::toGregorian(h);
    if (!today.isValid()) return std::nullopt;
    // Longer than any real wait, as a Hijri year has at most 355 days; the first valid event
    // therefore always replaces it.
    int best = 999;
    std::optional<NextEvent> chosen;
    for (const GreatDay& event : kGreatDays) {
        // An event on today's own day and month fails both tests and moves to next year, so it is
        // not reported as 0 days away.
        const bool thisYear = h.month < event.month || (h.month == event.month && h.day < event.day);
        const QDate on = HijriCalendar::toGregorian({thisYear ? h.year : h.year + 1, event.month, event.day});
        // A date that cannot be converted drops only its own row; the others still compete.
        if (!on.isValid()) continue;
        const int days = static_cast<int>(today.daysTo(on));
        if (days > 0 && days < best) {
            best = days;
            chosen = NextEvent{HomeText::tr(event.ar), days};
        }
    }
    return chosen;
}

// The observable is kept by reference and must outlive the card.
HijriCalendarCard::HijriCalendarCard(Observable<int>& hijriCorrection, std::function<void()> openCalendar,
                                     QWidget* parent)
    : QWidget(parent), m_correction(hijriCorrection), m_openCalendar(std::move(openCalendar)) {
    setObjectName(QStringLiteral("home.hijriCalendar"));
    build();
    m_subscription = m_correction.subscribe([this](const int&) { refresh(); });
    // The digits follow the user's choice as soon as it is made.
    if (auto* settings = Registry::instance().tryFind<AppearanceSettings>())
        m_numerals = settings->useEasternNumerals.subscribe([this](const bool&) { refresh(); });
    refresh();
}

void HijriCalendarCard::build() {
    const QColor muted = AppColors::mutedText(this);
    const QColor text = AppTheme::of(this).onSurface;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    // The title keeps its one line; the next event takes what is left.
    auto* title = new StyledLabel(HomeText::tr("التقويم الهجري"), homeDateStyle(this, 15, 700, AppColors::gold()),
                                  Qt::AlignLeft | Qt::AlignTop, false);
    title->setObjectName(QStringLiteral("hijriTitle"));
    title->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    top->addWidget(title, 0, Qt::AlignTop);
    m_event = new StyledLabel({}, homeDateStyle(this, 13, 400, muted, 1.35), Qt::AlignHCenter | Qt::AlignTop, true);
    m_event->setObjectName(QStringLiteral("nextEvent"));
    // Room for two lines at a line height of 1.35, plus 6 pixels: a line spacing of 18 gives 48.6
    // + 6, rounded up to 55.
    m_event->setMaximumHeight(int(std::ceil(2 * 1.35 * QFontMetricsF(m_event->font()).lineSpacing() + 6)));
    // The event and the moon box share the width left by the title 3 to 2; the title's own stretch
    // is 0.
    top->addWidget(m_event, 3, Qt::AlignTop);
    auto* moonBox = new QWidget;
    auto* moon = new QVBoxLayout(moonBox);
    moon->setContentsMargins(0, 0, 0, 0);
    moon->setSpacing(2);
    m_moon = new MoonPhasePhotoDisk(40, 0, 0, AppTheme::of(this).dark);
    moon->addWidget(m_moon, 0, Qt::AlignRight);
    m_percent = new StyledLabel({}, AppTextStyles::captionMuted(this), Qt::AlignRight);
    m_percent->setObjectName(QStringLiteral("moonPercent"));
    moon->addWidget(m_percent, 0, Qt::AlignRight);
    top->addWidget(moonBox, 2, Qt::AlignTop);
    column->addLayout(top);
    column->addSpacing(16);

    // The weekday 1 is a placeholder until the constructor's refresh() sets the real one.
    m_week = new HijriWeekDots(1);
    m_week->setObjectName(QStringLiteral("weekDots"));
    column->addWidget(m_week);
    column->addSpacing(16);

    m_block = new QWidget;
    m_block->setObjectName(QStringLiteral("dateBlock"));
    m_block->setFixedHeight(68);
    auto* grid = new QGridLayout(m_block);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* hijriSide = new QVBoxLayout;
    hijriSide->setSpacing(0);
    m_hijriMonth = new StyledLabel({}, homeDateStyle(this, 14, 600, text), Qt::AlignLeft);
    m_hijriYear = new StyledLabel({}, homeDateStyle(this, 14, 400, muted), Qt::AlignLeft);
    hijriSide->addStretch();
    hijriSide->addWidget(m_hijriMonth);
    hijriSide->addWidget(m_hijriYear);
    hijriSide->addStretch();
    auto* gregorianSide = new QVBoxLayout;
    gregorianSide->setSpacing(0);
    m_gregorianDay = new StyledLabel({}, homeDateStyle(this, 14, 500, muted), Qt::AlignRight);
    m_gregorianYear = new StyledLabel({}, homeDateStyle(this, 13, 400, withOpacity(muted, 0.85)), Qt::AlignRight);
    gregorianSide->addStretch();
    gregorianSide->addWidget(m_gregorianDay);
    gregorianSide->addWidget(m_gregorianYear);
    gregorianSide->addStretch();
    m_hijriDay = new StyledLabel({}, homeDateStyle(this, 48, 700, text, 1.0), Qt::AlignCenter);
    m_hijriDay->setObjectName(QStringLiteral("hijriDay"));
    // All three parts share cell 0,0, so the large day number is centred on the whole block. In
    // columns of their own, a long month name on one side would push it off centre.
    grid->addLayout(hijriSide, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addLayout(gregorianSide, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(m_hijriDay, 0, 0, Qt::AlignCenter);
    column->addWidget(m_block);
    column->addSpacing(8);

    m_weekday = new StyledLabel({}, homeDateStyle(this, 28, 700, AppColors::gold()), Qt::AlignHCenter);
    m_weekday->setObjectName(QStringLiteral("weekday"));
    column->addWidget(m_weekday);

    // Calling an empty std::function throws, so the check lets a card without a handler ignore the
    // tap.
    placeInHomeCard(this, content, true, [this] {
        if (m_openCalendar) m_openCalendar();
    });
}

// Digits are converted last, on the finished phrase, after the count has picked its plural form.
QString HijriCalendarCard::daysLeftText(int days) {
    // Each language counts in its own grammar: the Arabic catalogue holds the
    // phrase's forms for zero, one, two, few, many and other.
    return formatNumerals(HomeText::tr("%n يوم", nullptr, days));
}

void HijriCalendarCard::refresh() {
    // One reading serves both the date and the moon, so they cannot fall on different sides of
    // midnight.
    const QDateTime now = Clock::get().now();
    const QDate today = now.date();
    const HijriDate h = hijriOf(today, m_correction.value());
    const MoonPhase moon = MoonPhase::forDate(now);

    const auto event = nextEvent(h);
    // The two-argument arg() fills both places in one pass, so a percent sign in the first text is
    // not taken for a placeholder, and a translation may swap their order.
    m_event->setStyledText(!event ? QString()
                                  : HomeText::tr("متبقي %1 على %2").arg(daysLeftText(event->days), event->name));
    m_event->setVisible(event.has_value());

    // Set again each time so that the disk matches the theme in force at this refresh.
    m_moon->setDark(AppTheme::of(this).dark);
    m_moon->setPhase(moon.illumination, moon.ageDays);
    m_moon->setAccessibleName(AppLanguage::isArabic() ? moon.nameAr : moon.nameEn());
    m_percent->setStyledText(formatNumerals(QString::number(moon.illuminationPercent()) + QLatin1Char('%')));

    // dayOfWeek() runs from 1 (Monday) to 7 (Sunday), the numbering the strip expects; the Hijri
    // correction does not move it.
    m_week->setToday(today.dayOfWeek());

    const QString hijriMonth = HomeDateNames::calendarCardHijriMonth(h.month);
    const QString gregorianMonth = HomeDateNames::gregorianMonth(today.month());
    m_hijriMonth->setStyledText(hijriMonth);
    m_hijriYear->setStyledText(formatNumerals(QString::number(h.year) + HomeDateNames::hijriEraSuffix()));
    m_gregorianDay->setStyledText(formatNumerals(QString::number(today.day()) + QLatin1Char(' ') + gregorianMonth));
    m_gregorianYear->setStyledText(formatNumerals(QString::number(today.year()) + HomeDateNames::gregorianEraSuffix()));
    m_hijriDay->setStyledText(formatNumerals(QString::number(h.day)));
    // One label for the whole block, in Western digits.
    m_block->setAccessibleName(QString::number(h.day) + QLatin1Char(' ') + hijriMonth + QLatin1Char(' ') +
                               QString::number(h.year) + HomeText::tr(" هجري، ") + QString::number(today.day()) +
                               QLatin1Char(' ') + gregorianMonth + QLatin1Char(' ') + QString::number(today.year()) +
                               HomeText::tr(" ميلادي"));
    m_weekday->setStyledText(HomeDateNames::calendarCardWeekday(today.dayOfWeek()));
}
