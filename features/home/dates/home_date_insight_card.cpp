/*
 * Builds the card's widgets once and from then on only rewrites their texts and visibility.
 * Changes of the viewed day, the Hijri correction, the city or the clock settings lead to
 * refresh(), which reads the controller and m_now anew. After construction m_now moves only in
 * tickNow(), run by the single-shot minute timer or by the countdown subscription when that sees a
 * new minute first. Day steps come from drags caught by the event filter or from the date column's
 * accessible actions; they go to the controller, and the new texts come back through the
 * selectedDate subscription.
 */
#include "features/home/dates/home_date_insight_card.h"

#include "core/calendar/hijri_days.h"
#include "core/l10n/numerals.h"
#include "core/prayer/city_display_formatter.h"
#include "core/services/registry.h"
#include "core/services/appearance_settings.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "platform/base/clock.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/cards/home_card.h"
#include "features/home/daily_content/daily_content_pool.h"
#include "features/home/dates/home_date_column.h"
#include "features/home/dates/home_date_names.h"
#include "features/home/dates/home_date_widgets.h"
#include "features/home/screen/home_clock_format.h"
#include "features/home/screen/home_text.h"
#include "features/prayer_times/prayer_times_controller.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <cmath>

qint64 untilNextMinuteMs(const QDateTime& t) {
    const QDateTime minute(t.date(), QTime(t.time().hour(), t.time().minute()), t.timeSpec());
    return t.msecsTo(minute.addSecs(60));
}

// The line is assembled first and its digits converted in one pass, so day and year share the
// chosen numerals. The era suffix brings its own leading space.
QString HomeDateInsightCard::hijriLine(const HijriDate& h) {
    return formatNumerals(QString::number(h.day) + QLatin1Char(' ') + HomeDateNames::dateCardHijriMonth(h.month) +
                          QLatin1Char(' ') + QString::number(h.year) + HomeDateNames::hijriEraSuffix());
}

QString HomeDateInsightCard::gregorianShort(const QDate& d) {
    return formatNumerals(QString::number(d.day()) + QLatin1Char(' ') + HomeDateNames::gregorianMonth(d.month()) +
                          QLatin1Char(' ') + QString::number(d.year()) + HomeDateNames::gregorianEraSuffix());
}

// The weekday comes from the Gregorian date and never from `hijri`, so a Hijri correction moves
// the day number but leaves the weekday alone.
QString HomeDateInsightCard::weekdayAndHijri(const QDate& date, const HijriDate& hijri) {
    return HomeDateNames::weekday(date.dayOfWeek()) + QLatin1Char(' ') + hijriLine(hijri);
}

// The controller is kept by reference and must outlive the card. build() runs before the
// subscriptions and the first refresh(), because refresh() dereferences the widgets that build()
// creates.
HomeDateInsightCard::HomeDateInsightCard(PrayerTimesController& controller, std::function<void()> onTap, Hooks hooks,
                                         QWidget* parent)
    : QWidget(parent), m_controller(controller), m_onTap(std::move(onTap)), m_hooks(std::move(hooks)) {
    if (!m_hooks.reminder) m_hooks.reminder = [] { return dailyItem(kHomeReminderItems()); };
    m_now = Clock::get().now();
    // Single-shot, because each wait is worked out anew from the current time; lateness in one
    // tick does not add up over the next ones.
    m_minuteTimer.setSingleShot(true);
    // Qt's default coarse timer may be off by 5 %, which is 3 s on a one-minute wait.
    m_minuteTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_minuteTimer, &QTimer::timeout, this, &HomeDateInsightCard::tickNow);
    build();

    // The generic parameter lets one lambda serve observables of different types. The value passed
    // is ignored, since refresh() reads the current state itself.
    auto rebuild = [this](const auto&) { refresh(); };
    m_subscriptions.push_back(m_controller.selectedDate.subscribe(rebuild));
    m_subscriptions.push_back(m_controller.hijriCorrection.subscribe(rebuild));
    m_subscriptions.push_back(m_controller.selectedCity.subscribe(rebuild));
    // The minute timer counts elapsed time, not the wall clock: after the
    // clock jumps (set by hand, a sleep, a zone change) the countdown's
    // every-second tick puts the shown time right at once.
    // While the countdown ticks it also turns the minute, and the minute
    // timer is put off past each next tick, so that it never wakes the
    // thread on a phase of its own; it fires once the countdown stops.
    m_subscriptions.push_back(m_controller.countdown.subscribe([this](const QString&) {
        // Starting a running timer replaces its wait. At 10:00:30 it is set to 30000 + 1500 ms, a
        // second later to 29000 + 1500, and so on, until a tick after 10:01:00 finds the minute
        // changed and calls tickNow().
        const QDateTime now = Clock::get().now();
        // The date is compared too, so a clock set to the same hour and minute of another day also
        // counts as a turn.
        if (now.date() != m_now.date() || now.time().hour() != m_now.time().hour() ||
            now.time().minute() != m_now.time().minute())
            tickNow();
        else
            m_minuteTimer.start(static_cast<int>(untilNextMinuteMs(now)) + kBehindTheCountdownMs);
    }));
    if (auto* settings = Registry::instance().tryFind<AppearanceSettings>()) {
        m_subscriptions.push_back(settings->use24HourFormat.subscribe(rebuild));
        m_subscriptions.push_back(settings->useEasternNumerals.subscribe(rebuild));
    }
    refresh();
    scheduleMinuteTick();
}

HomeDateInsightCard::~HomeDateInsightCard() = default;

// Labels start empty and are filled by refresh(). Colours and styles are read from the theme here,
// once.
void HomeDateInsightCard::build() {
    const QColor muted = AppColors::mutedText(this);
    const QColor text = AppTheme::of(this).onSurface;

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_reminderBlock = new TapArea([this] {
        if (m_onTap) m_onTap();
    });
    m_reminderBlock->setObjectName(QStringLiteral("reminderBlock"));
    auto* reminder = new QVBoxLayout(m_reminderBlock);
    reminder->setContentsMargins(0, 0, 0, 0);
    reminder->setSpacing(0);
    // Wrapping together with a height of 1.55 makes StyledLabel use rich text at 155 % line
    // height; the source label below has no height and stays plain text.
    m_reminderText = new StyledLabel({}, homeDateStyle(this, 14, 500, muted, 1.55), Qt::AlignHCenter, true);
    m_reminderText->setObjectName(QStringLiteral("reminderText"));
    reminder->addWidget(m_reminderText);
    m_reminderSource = new StyledLabel({}, homeDateStyle(this, 12, 500, muted), Qt::AlignHCenter, true);
    m_reminderSource->setObjectName(QStringLiteral("reminderSource"));
    m_reminderSource->setContentsMargins(0, 4, 0, 0);
    reminder->addWidget(m_reminderSource);
    // This gap and the rule belong to the reminder block, so they vanish with it when there is no
    // reminder.
    reminder->addSpacing(16);
    reminder->addWidget(new HomeRule(Qt::Horizontal));
    column->addWidget(m_reminderBlock);
    column->addSpacing(16);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* start = new QVBoxLayout;
    start->setSpacing(0);
    AppTextStyle clockStyle = homeDateStyle(this, 34, 700, AppColors::gold(), 1.05);
    clockStyle.letterSpacing = -0.5;
    m_clock = new StyledLabel({}, clockStyle, Qt::AlignLeft);
    m_clock->setObjectName(QStringLiteral("clock"));
    start->addWidget(m_clock);
    start->addSpacing(12);
    auto* cityRow = new TapArea([this] {
        if (m_hooks.openCityPicker) m_hooks.openCityPicker();
    });
    cityRow->setObjectName(QStringLiteral("cityRow"));
    auto* city = new QHBoxLayout(cityRow);
    city->setContentsMargins(0, 0, 0, 0);
    city->setSpacing(6);
    auto* pin = new FaIcon(faSolid(0xF3C5), 13, muted);
    // Lets a press on the icon fall through to the city row, as the labels already do for
    // themselves.
    pin->setAttribute(Qt::WA_TransparentForMouseEvents);
    city->addWidget(pin);
    m_country = new StyledLabel({}, homeDateStyle(this, 17, 600, muted), Qt::AlignLeft);
    m_country->setObjectName(QStringLiteral("country"));
    city->addWidget(m_country);
    city->addStretch();
    start->addWidget(cityRow);
    start->addStretch();
    row->addLayout(start);
    row->addSpacing(16);
    row->addWidget(new HomeRule(Qt::Vertical));
    row->addSpacing(16);

    // Accessible steps go through stepDay() rather than straight to the controller, so that they
    // are announced.
    m_dateColumn = new HomeDateColumn(
        [this] {
            if (m_onTap) m_onTap();
        },
        [this](bool forward) { stepDay(forward); }, nullptr);
    m_dateColumn->setObjectName(QStringLiteral("dateColumn"));
    auto* date = new QVBoxLayout(m_dateColumn);
    date->setContentsMargins(0, 0, 0, 0);
    date->setSpacing(0);
    m_weekday = new FittedTextLine({}, homeDateStyle(this, 24, 800, text, 1.1), Qt::AlignRight);
    m_weekday->setObjectName(QStringLiteral("weekday"));
    date->addWidget(m_weekday);
    date->addSpacing(6);
    m_hijri = new FittedTextLine({}, homeDateStyle(this, 17, 700, text), Qt::AlignRight);
    m_hijri->setObjectName(QStringLiteral("hijri"));
    date->addWidget(m_hijri);
    date->addSpacing(4);
    m_gregorian = new StyledLabel({}, homeDateStyle(this, 12, 500, muted), Qt::AlignRight);
    m_gregorian->setObjectName(QStringLiteral("gregorian"));
    date->addWidget(m_gregorian);
    // The stretch hands the row's spare width to the date side, whose fitted lines shrink if it is
    // still too narrow.
    row->addWidget(m_dateColumn, 1);
    column->addLayout(row);

    m_backRow = new QWidget;
    auto* back = new QHBoxLayout(m_backRow);
    back->setContentsMargins(0, 8, 0, 0);
    back->addStretch();
    auto* link = new TapArea([this] { m_controller.goToToday(); });
    link->setObjectName(QStringLiteral("backToToday"));
    auto* linkLayout = new QHBoxLayout(link);
    linkLayout->setContentsMargins(0, 0, 0, 0);
    linkLayout->addWidget(
        new StyledLabel(HomeText::tr("العودة لليوم"), homeDateStyle(this, 13, 600, AppColors::gold()), Qt::AlignRight));
    back->addWidget(link);
    column->addWidget(m_backRow);

    placeInHomeCard(this, content, true);
    // Has to follow placeInHomeCard(): until then `content` has no parent, and the search for
    // children of the card would not find its widgets.
    watchDrags(this);
}

void HomeDateInsightCard::refresh() {
    if (auto item = m_hooks.reminder ? m_hooks.reminder() : std::nullopt) {
        m_reminderBlock->show();
        m_reminderText->setStyledText(QStringLiteral("«") + item->text + QStringLiteral("»"));
        // A source of blanks counts as none, so its label and the 4 px above it disappear.
        const QString source = item->source.trimmed();
        m_reminderSource->setStyledText(source);
        m_reminderSource->setVisible(!source.isEmpty());
    } else {
        m_reminderBlock->hide();
    }

    m_clock->setStyledText(fmtHHMM(m_now));
    const auto& city = m_controller.selectedCity.value();
    m_country->setStyledText(city ? CityDisplayFormatter::countryLabel(*city) : HomeText::tr("اختر المدينة", "short"));

    // The day is the controller's, not that of m_now: past midnight the clock shows 00:00 while
    // these lines stay until the controller's day changes.
    const QDate viewed = m_controller.selectedDate.value().date();
    const HijriDate hijri = hijriOf(viewed, m_controller.hijriCorrection.value());
    m_weekday->setText(HomeDateNames::weekday(viewed.dayOfWeek()));
    m_hijri->setText(hijriLine(hijri));
    m_gregorian->setStyledText(gregorianShort(viewed));
    // Holds the full name with the Gregorian date. stepDay() puts a shorter one in its place,
    // which lasts until the next refresh().
    m_dateColumn->setAccessibleName(weekdayAndHijri(viewed, hijri) + QLatin1Char(' ') + gregorianShort(viewed));
    m_backRow->setVisible(!m_controller.isToday());
}

void HomeDateInsightCard::scheduleMinuteTick() {
    m_minuteTimer.start(static_cast<int>(untilNextMinuteMs(Clock::get().now())));
}

// m_now is set before refresh(), which draws it. The timer is then armed without the countdown's
// extra delay; at 10:01:00.003 that is 59997 ms.
void HomeDateInsightCard::tickNow() {
    m_now = Clock::get().now();
    refresh();
    scheduleMinuteTick();
}

// The speed decides only whether to step, not how far: 199 does nothing, while 200 and 1500 both
// move one day.
void HomeDateInsightCard::onHorizontalDragEnd(qreal velocity) {
    if (velocity == 0 || std::abs(velocity) < kMinSwipeVelocity) return;
    if (velocity > 0)
        m_controller.goToPreviousDay();
    else
        m_controller.goToNextDay();
}

// Reads the day back from the controller after the step. The shorter name must be set last, since
// the refresh() caused by the step writes the full one.
void HomeDateInsightCard::stepDay(bool forward) {
    if (forward)
        m_controller.goToNextDay();
    else
        m_controller.goToPreviousDay();
    const QDate viewed = m_controller.selectedDate.value().date();
    const HijriDate hijri = hijriOf(viewed, m_controller.hijriCorrection.value());
    m_lastAnnouncement = weekdayAndHijri(viewed, hijri);
    // Qt has no announcement event here: the column's name carries the new
    // day and an alert asks assistive technology to read it.
    m_dateColumn->setAccessibleName(m_lastAnnouncement);
    if (QAccessible::isActive()) {
        QAccessibleEvent alert(m_dateColumn, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

// findChildren() returns descendants at any depth but not the root, which therefore gets its own
// filter. A widget added later would not be watched.
void HomeDateInsightCard::watchDrags(QWidget* root) {
    root->installEventFilter(this);
    for (QWidget* child : root->findChildren<QWidget*>()) child->installEventFilter(this);
}

// Filters the children as well, because a TapArea accepts the press and the card itself would not
// get it. Returning false lets the TapArea still handle its tap. An event that a child ignores
// passes the filter again at its parent; the first release clears m_pressed, so a drag ends only
// once.
bool HomeDateInsightCard::eventFilter(QObject* watched, QEvent* event) {
    Q_UNUSED(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton) break;
        m_pressed = true;
        m_dragging = false;
        // Global coordinates, because the filter sees events from different widgets, each with its
        // own local origin.
        m_pressAt = e->globalPosition();
        m_samples = {{static_cast<qint64>(e->timestamp()), e->globalPosition().x()}};
        break;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (!m_pressed) break;
        const QPointF moved = e->globalPosition() - m_pressAt;
        // Needs more than 10 px sideways and more sideways than vertical travel: 12 across and 5
        // down starts a drag, 12 across and 15 down does not. Once set, the flag holds until the
        // release.
        if (!m_dragging && std::abs(moved.x()) > TapArea::kSlop && std::abs(moved.x()) > std::abs(moved.y()))
            m_dragging = true;
        m_samples.push_back({static_cast<qint64>(e->timestamp()), e->globalPosition().x()});
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (!m_pressed || e->button() != Qt::LeftButton) break;
        m_pressed = false;
        if (!m_dragging) break;
        m_dragging = false;
        const qint64 endMs = static_cast<qint64>(e->timestamp());
        // With the release itself in the list, the search below always finds a sample.
        m_samples.push_back({endMs, e->globalPosition().x()});
        // The speed over the last 100 ms of the gesture.
        const DragSample* first = &m_samples.back();
        // Samples run from oldest to newest, so the first match is the oldest within the window.
        // For samples at 0, 50, 120 and 180 ms and a release at 200, it is the one at 120; 24 px
        // since then is 24 * 1000 / 80 = 300 px/s, enough for a step.
        for (const auto& s : m_samples) {
            if (endMs - s.ms <= 100) {
                first = &s;
                break;
            }
        }
        const qint64 dt = endMs - first->ms;
        // A finger that rests for more than 100 ms before lifting leaves only the release in the
        // window; dt is then 0, and so is the speed.
        const qreal velocity = dt > 0 ? (e->globalPosition().x() - first->x) * 1000.0 / dt : 0;
        onHorizontalDragEnd(velocity);
        break;
    }
    default:
        break;
    }
    return false;
}
