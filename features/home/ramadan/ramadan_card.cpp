/*
 * Works out today's fast from the prayer times and shows it in a feed card and in a detail screen.
 * RamadanDay::of does the calculation for both, so their figures agree. The card builds its labels
 * once, and refresh then rewrites them on each countdown tick and on a change of number style. The
 * detail screen reads the times and the clock once, in its constructor, and subscribes to nothing.
 */
#include "features/home/ramadan/ramadan_card.h"

#include "ui/layout/simple_boxes.h"
#include "core/calendar/hijri_days.h"
#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/services/appearance_settings.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/route_navigator.h"
#include "features/home/card/feed_visibility.h"
#include "ui/widgets/cards/home_card.h"
#include "features/home/daily_content/daily_content_detail.h"
#include "features/home/dates/home_date_widgets.h"
#include "features/home/screen/home_text.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "platform/base/clock.h"
#include "ui/theme/color_contrast.h"

#include <QHBoxLayout>

#include <algorithm>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QColor fastingGreen(bool dark) { return QColor::fromRgba(dark ? 0xFF3D9970 : 0xFF2D7A4F); }

// Splits whole minutes into hours and the rest: 880 gives 14 and 40. The numerals are converted on
// the finished string, so both numbers get the same style.
QString fastHoursText(qint64 minutes) {
    return formatNumerals(HomeText::tr("ساعات الصيام ") + QString::number(minutes / 60) + HomeText::tr("س ") +
                          QString::number(minutes % 60) + HomeText::tr("د"));
}

// A time of the day in the Ramadan screen, iftar gold.
class TimeTile : public QWidget {
public:
    TimeTile(const QString& label, const QString& time, FaGlyph glyph, bool highlighted, QWidget* parent = nullptr)
        : QWidget(parent), m_highlighted(highlighted) {
        const QColor onSurface = AppTheme::of(this).onSurface;
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 14, 16, 14);
        row->setSpacing(0);
        row->addWidget(new FaIcon(glyph, 18, highlighted ? AppColors::gold() : withOpacity(onSurface, 0.3)));
        row->addSpacing(8);
        row->addWidget(new StyledLabel(
            label, homeDateStyle(this, 14, 400, highlighted ? AppColors::gold() : withOpacity(onSurface, 0.6))));
        row->addStretch(1);
        auto* value = new StyledLabel(time, homeDateStyle(this, 15, 600, highlighted ? AppColors::gold() : onSurface));
        value->setObjectName(QStringLiteral("ramadanTileTime"));
        row->addWidget(value);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The theme is asked at paint time, so the background follows the current theme whenever
        // the tile is repainted.
        const bool dark = AppColors::isDark(this);
        if (m_highlighted) {
            p.setBrush(withOpacity(AppColors::gold(), 0.08));
            p.setPen(QPen(withOpacity(AppColors::gold(), 0.25), 1));
        } else {
            p.setBrush(dark ? QColor::fromRgba(AppColors::trueBlack() ? 0xFF121212 : 0xFF25221E)
                            : QColor::fromRgba(0xFFF8F6F2));
            p.setPen(Qt::NoPen);
        }
        // A one pixel pen is centred on its path, so the half pixel inset keeps the border inside
        // the widget instead of clipping its outer half.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }

private:
    bool m_highlighted;
};

// The gold box with the fast's length.
class FastBox : public QWidget {
public:
    explicit FastBox(qint64 minutes, QWidget* parent = nullptr) : QWidget(parent) {
        auto* row = new QHBoxLayout(this);
        // The stretches at both ends of this row keep the icon and the text together in the
        // middle.
        row->setContentsMargins(16, 16, 16, 16);
        row->addStretch(1);
        row->addWidget(new FaIcon(faSolid(0xF2F2), 18, AppColors::gold()));
        row->addSpacing(8);
        auto* text = new StyledLabel(formatNumerals(HomeText::tr("مدة الصيام: ") + QString::number(minutes / 60) +
                                                    HomeText::tr(" ساعة و ") + QString::number(minutes % 60) +
                                                    HomeText::tr(" دقيقة")),
                                     homeDateStyle(this, 14, 600, AppColors::gold()));
        text->setObjectName(QStringLiteral("ramadanFastLength"));
        row->addWidget(text);
        row->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(AppColors::gold(), 0.08));
        p.drawRoundedRect(rect(), 12, 12);
    }
};

}  // namespace

// Puts the model's fajr and maghrib on the local date of now and measures from there. With 04:30
// and 19:10, at 18:09:05 the fast is on, 3655 seconds are left and its length is 880 minutes.
RamadanDay RamadanDay::of(const PrayerTimeModel& day, const QDateTime& now) {
    RamadanDay out;
    // The day must be the local one: near midnight the UTC date can differ, and the times would
    // land on the wrong day.
    const QDate today = now.toLocalTime().date();
    out.fajr = day.timeForPrayer(PrayerName::fajr, today);
    out.maghrib = day.timeForPrayer(PrayerName::maghrib, today);
    out.fasting = now > out.fajr && now < out.maghrib;
    // After maghrib the difference is negative and becomes 0. Before fajr it still counts all the
    // way to maghrib, so callers look at fasting first.
    out.secondsLeft = std::max<qint64>(0, now.secsTo(out.maghrib));
    // The division drops any part of a minute, and a maghrib earlier than fajr gives 0 instead of
    // a negative length.
    out.fastMinutes = std::max<qint64>(0, out.fajr.secsTo(out.maghrib) / 60);
    return out;
}

QString ramadanDurationText(qint64 seconds) {
    // Negative lengths show as zero. Hours are not wrapped at 24, only minutes and seconds are
    // taken modulo 60: 3655 gives 01:00:55 and 360005 gives 100:00:05.
    seconds = std::max<qint64>(0, seconds);
    return formatNumerals(twoDigits(seconds / 3600) + QLatin1Char(':') + twoDigits(seconds / 60 % 60) +
                          QLatin1Char(':') + twoDigits(seconds % 60));
}

RamadanCard::RamadanCard(PrayerTimesController& controller, std::function<void()> openDetail, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    auto* outer = plainColumn(this);
    const QDateTime now = Clock::get().now();
    const auto today = controller.todayPrayers.value();
    // Month 9 is tested on the corrected Hijri date. Returning here leaves every label pointer
    // null and subscribes to nothing, and hasContent reports false through the null m_content. The
    // test is made only here, not in refresh.
    if (hijriOf(now.toLocalTime().date(), controller.hijriCorrection.value()).month != 9 || !today) {
        setShownInFeed(this, false);
        return;
    }
    const bool dark = AppColors::isDark(this);
    const QColor green = fastingGreen(dark);
    const QColor muted = AppColors::mutedText(this);
    m_content = new QWidget;
    auto* column = plainColumn(m_content);
    auto* title = new QHBoxLayout;
    title->setSpacing(8);
    title->addWidget(new FaIcon(faRegular(0xF186), 15, green));
    title->addWidget(new StyledLabel(HomeText::tr("رمضان"), homeDateStyle(this, 17, 900, green)));
    title->addStretch(1);
    column->addLayout(title);
    column->addSpacing(4);
    // The labels for changing values start empty; refresh at the end of the constructor gives them
    // their first text.
    m_fajr = new StyledLabel(QString(), homeDateStyle(this, 13, 400, muted));
    m_fajr->setObjectName(QStringLiteral("ramadanFajr"));
    column->addWidget(m_fajr);
    column->addSpacing(12);
    AppTextStyle big = homeDateStyle(this, 42, 300, AppTheme::of(this).onSurface);
    big.letterSpacing = 2;
    m_countdown = new StyledLabel(QString(), big);
    m_countdown->setObjectName(QStringLiteral("ramadanCountdown"));
    // The digits read left to right, but the line starts where the card's do.
    m_countdown->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter |
                              (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    column->addWidget(m_countdown);
    m_caption = new StyledLabel(HomeText::tr("متبقي على الإفطار"), homeDateStyle(this, 13, 400, muted));
    column->addWidget(m_caption);
    // Shares the column with the countdown and its caption. All three always exist, and refresh
    // decides which of them show.
    m_broken = new StyledLabel(HomeText::tr("أفطرت"), homeDateStyle(this, 24, 600, green));
    m_broken->setObjectName(QStringLiteral("ramadanBroken"));
    column->addWidget(m_broken);
    column->addSpacing(12);
    m_length = new StyledLabel(QString(), homeDateStyle(this, 12, 400, muted));
    m_length->setObjectName(QStringLiteral("ramadanFastHours"));
    column->addWidget(m_length);
    // The callback is moved into the card, so openDetail must not be used after this line.
    auto* card = new HomeCard(m_content, true, 18, std::move(openDetail));
    card->setObjectName(QStringLiteral("home.ramadan"));
    // Tab focus also lets HomeArrowKeys pick the card as a target, since it collects only widgets
    // with that policy.
    card->setFocusPolicy(Qt::TabFocus);
    card->setAccessibleName(HomeText::tr("رمضان"));
    outer->addWidget(card);
    // Fills the labels at once, so the card does not stand empty until the first tick.
    refresh();
    // The time left moves on by itself, and the card turns to "broken" at
    // maghrib: on the countdown's tick, which wakes the program once a second
    // for every card that counts.
    m_tick = m_controller.countdown.subscribe([this](const QString&) { refresh(); });
    // The labels hold finished text, so a new number style shows only once they are written again.
    // The callbacks capture this, which is why both subscriptions are kept in members of the card.
    m_numberStyle = followNumberStyle([this] { refresh(); });
}

void RamadanCard::refresh() {
    const auto today = m_controller.todayPrayers.value();
    // A null m_countdown means the constructor stopped early. The other labels are created in the
    // same run, so this one check covers them all. If the times go missing later, the labels keep
    // their last text.
    if (!today || !m_countdown) return;
    // Everything is worked out anew from the clock, not counted down from the last value, so a
    // late or skipped tick causes no drift.
    const RamadanDay day = RamadanDay::of(*today, Clock::get().now());
    m_fajr->setStyledText(HomeText::tr("الفجر ") + formatClock(day.fajr.toLocalTime().time()));
    m_length->setStyledText(fastHoursText(day.fastMinutes));
    m_countdown->setStyledText(ramadanDurationText(day.secondsLeft));
    // One flag drives all three labels, so the countdown and m_broken never show together. Outside
    // the fast, before fajr as well as after maghrib, it is m_broken that shows.
    m_countdown->setVisible(day.fasting);
    m_caption->setVisible(day.fasting);
    m_broken->setVisible(!day.fasting);
}

QString RamadanCard::countdownText() const {
    // isHidden reports only an explicit hide. The text can thus be read before the card's window
    // is on screen, where isVisible would still be false.
    if (!m_countdown || m_countdown->isHidden()) return {};
    return m_countdown->plainText();
}

RamadanDetailScreen::RamadanDetailScreen(PrayerTimesController& controller, QWidget* parent) : QWidget(parent) {
    // Lets the screen itself take the focus, and so receive the back key in keyPressEvent.
    setFocusPolicy(Qt::TabFocus);
    auto* column = plainColumn(this);
    column->addWidget(homeDetailAppBar(this, HomeText::tr("رمضان")));
    const auto today = controller.todayPrayers.value();
    // Without times the screen ends with the app bar and a centred message; nothing below runs.
    if (!today) {
        auto* none = new StyledLabel(HomeText::tr("لا توجد بيانات"),
                                     homeDateStyle(this, 15, 400, AppColors::mutedText(this)), Qt::AlignCenter);
        none->setObjectName(QStringLiteral("ramadanNoData"));
        column->addWidget(none, 1);
        return;
    }
    const QDateTime now = Clock::get().now();
    auto* holder = new QWidget;
    auto* body = new QVBoxLayout(holder);
    body->setContentsMargins(24, 24, 24, 24);
    body->setSpacing(0);
    // Uses the same correction as the card, so the day number agrees with the month the card was
    // shown for.
    const int hijriDay = hijriOf(now.toLocalTime().date(), controller.hijriCorrection.value()).day;
    auto* dayLine =
        new StyledLabel(formatNumerals(HomeText::tr("اليوم ") + QString::number(hijriDay) + HomeText::tr(" من رمضان")),
                        homeDateStyle(this, 22, 700, AppColors::gold()));
    dayLine->setObjectName(QStringLiteral("ramadanDay"));
    body->addWidget(dayLine);
    body->addSpacing(28);
    // The text stays a plain literal here: QT_TRANSLATE_NOOP only marks it for the translation
    // tools, and HomeText::tr looks it up in the loop below.
    struct Row {
        const char* ar;
        PrayerName prayer;
        FaGlyph glyph;
        bool highlighted;
    };
    const Row rows[] = {
        {QT_TRANSLATE_NOOP("HomeText", "الإمساك (الفجر)"), PrayerName::fajr, faSolid(0xF6C4), false},
        {QT_TRANSLATE_NOOP("HomeText", "الشروق"), PrayerName::shurouq, faRegular(0xF185), false},
        {QT_TRANSLATE_NOOP("HomeText", "الظهر"), PrayerName::dhuhr, faRegular(0xF185), false},
        {QT_TRANSLATE_NOOP("HomeText", "العصر"), PrayerName::asr, faRegular(0xF185), false},
        {QT_TRANSLATE_NOOP("HomeText", "الإفطار (المغرب)"), PrayerName::maghrib, faRegular(0xF186), true},
        {QT_TRANSLATE_NOOP("HomeText", "العشاء"), PrayerName::isha, faRegular(0xF186), false},
    };
    // Read once before the loop, so all six rows use the same clock format.
    const bool use24 = clockUses24Hour();
    for (const Row& row : rows) {
        body->addWidget(new TimeTile(HomeText::tr(row.ar), formatNumerals(today->displayTime(row.prayer, use24)),
                                     row.glyph, row.highlighted));
        body->addSpacing(8);
    }
    body->addSpacing(24);
    body->addWidget(new FastBox(RamadanDay::of(*today, now).fastMinutes));
    body->addStretch(1);
    // Only the body scrolls; the app bar was added to the outer column and stays in place.
    column->addWidget(plainScroll(holder), 1);
}

void RamadanDetailScreen::keyPressEvent(QKeyEvent* e) {
    if (isBackKey(e)) {
        RouteNavigator::maybePop(this);
        return;
    }
    // Other keys go to the base class, which ignores them so that they can reach the parent.
    QWidget::keyPressEvent(e);
}
