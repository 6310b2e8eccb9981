/*
 * Builds the settings pages for reminders: adhkar and their frequency, other notifications,
 * rawatib prayers and Islamic occasions. Each page is a column of cards, and a card that depends
 * on settings is wrapped in an observer whose builder reads the stored values afresh. A switch or
 * picker only writes to the reminder store through a detached task; the watched value then changes
 * and the card is rebuilt, so no handler touches a widget's state. For this to work, an observer
 * has to watch the settings its builder reads. Values are captured by copy and widgets through
 * guarded pointers where a callback may run after a rebuild.
 */
#include "features/settings/notifications/reminder_screens.h"

#include "core/calendar/islamic_occasion.h"
#include "core/l10n/app_language.h"
#include "core/l10n/numerals.h"
#include "core/notifications/reminders/dhikr_reminder_options.h"
#include "core/services/appearance_settings.h"
#include "core/services/registry.h"
#include "core/services/reminder_settings.h"
#include "ui/widgets/adaptive_dialogs.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/settings/settings_group.h"
#include "ui/widgets/settings/settings_observer.h"
#include "ui/widgets/settings/settings_row.h"
#include "features/settings/notifications/notification_panel.h"
#include "features/settings/notifications/notification_statuses.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTime>
#include <QVBoxLayout>

using namespace notification_kit;

namespace {

// The value is a snapshot taken when the row is built. The callback is expected to store the new
// value, and the observer around the row then builds a new one that shows it.
QWidget* switchRow(const QString& title, std::optional<QString> subtitle, bool value, std::function<void(bool)> set) {
    return new SettingsSwitchRow(SettingsSwitchRowOptions{
        .title = title, .subtitle = std::move(subtitle), .value = value, .onChanged = std::move(set)});
}

// Without a title or footer the card shows just its rows; callers pass nullopt for the title when
// the page heading already says enough.
QWidget* group(std::optional<QString> title, QList<QWidget*> rows, std::optional<QString> footer = std::nullopt) {
    return new SettingsGroup(
        SettingsGroupOptions{.title = std::move(title), .footer = std::move(footer), .rows = rows});
}

// Opens the time picker at `initial` and hands a chosen time on as "HH:mm".
void pickTimeThen(QWidget* context, QTime initial, std::function<void(const QString&)> then) {
    // The lambda captures nothing and takes everything as parameters on purpose. Parameters are
    // copied into the coroutine's frame, while captures would live in this temporary lambda and be
    // gone once the statement ends, with the picker still open.
    startDetached(
        [](QPointer<QWidget> context, QTime initial, std::function<void(const QString&)> then) -> QCoro::Task<void> {
            const std::optional<QTime> chosen = co_await AdaptivePickers::pickTime(context, initial);
            // A dismissed picker gives no time, so nothing is handed on and the stored time stays.
            // An empty callback is tolerated too.
            if (chosen && then) then(NotificationStatus::hourMinuteText(chosen->hour(), chosen->minute()));
        }(context, initial, std::move(then)));
}

}  // namespace

// Returns plain digits; callers pass the result through formatNumerals for the user's numeral
// style. If the appearance settings are not registered, the 12-hour form is used instead of
// failing.
QString timeOfDayText(int hour, int minute) {
    if (Registry::instance().isRegistered<AppearanceSettings>() &&
        Registry::instance().find<AppearanceSettings>().use24HourFormat.value())
        return NotificationStatus::hourMinuteText(hour, minute);
    const bool evening = hour >= 12;
    // Hours 0 and 12 both leave a remainder of 0 and must read as 12. So 0:30 becomes 12:30 with
    // the morning mark, 12:30 keeps its 12 with the evening mark, and 13 becomes 1.
    const int h12 = hour % 12 == 0 ? 12 : hour % 12;
    // Only the minute is padded: 13:05 gives "1:05", not "01:05" or "1:5".
    const QString clock = QStringLiteral("%1:%2").arg(h12).arg(minute, 2, 10, QLatin1Char('0'));
    return clock + (evening ? QCoreApplication::translate("ReminderScreens", " م")
                            : QCoreApplication::translate("ReminderScreens", " ص"));
}

// ----- adhkar row

QList<QWidget*> adhkarReminderRows(const AdhkarReminderRowOptions& options) {
    // The same parsed time is used for the text in the row and for the picker's starting point, so
    // the two agree.
    const auto hm = NotificationStatus::parseHourMinute(options.time, 7, true);
    // A fixed label means that the time follows something else: the row shows the label in place
    // of the clock time and cannot be tapped.
    const bool fixed = options.fixedLabel.has_value();
    auto* toggle = switchRow(options.title, std::nullopt, options.enabled, options.onToggle);
    // The switch row serves as the picker's context. It is held weakly because a rebuild of the
    // card can delete it while a callback is still around.
    QPointer<QWidget> anchor(toggle);
    // The tap needs both an enabled reminder and a time that is not fixed. The enabled flag looks
    // at the reminder alone, so a fixed time is shown as active though it opens nothing.
    auto* time = new SettingsRow(SettingsRowOptions{
        .title = QCoreApplication::translate("ReminderScreens", "الوقت"),
        .value = formatNumerals(fixed ? *options.fixedLabel : timeOfDayText(hm.hour, hm.minute)),
        .onTap = options.enabled && !fixed ? std::function<void()>([anchor, hm, onTime = options.onTime] {
            if (anchor) pickTimeThen(anchor, QTime(hm.hour, hm.minute), onTime);
        })
                                           : std::function<void()>(),
        .enabled = options.enabled,
    });
    // Each call gives its time row this same name, so a page with morning and evening adhkar has
    // two of them; a search by name has to tell them apart by position.
    time->setObjectName(QStringLiteral("adhkarTimeRow"));
    // The switch comes first and the time second. The rows have no parent yet, so the caller must
    // place them in a card.
    return {toggle, time};
}

// ----- adhkar reminders

SettingsAdhkarNotificationsScreen::SettingsAdhkarNotificationsScreen(NotificationPushNamed push, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("settingsAdhkarNotificationsScreen"));
    // The callbacks below hold this store by reference, so it must outlive the screen.
    ReminderSettings& s = settingsStore();
    auto* cards = new SettingsObserver([this, &s, push]() -> QWidget* {
        QList<QWidget*> items;
        for (const DhikrReminderOption& option : dhikrReminderOptions()) {
            const bool on = s.dhikrReminderEnabled(option.id);
            // An option with no stored frequency counts as hourly. The frequency screen uses the
            // same default, so the card and the checked row agree before the user has chosen.
            const DhikrReminderFrequency frequency =
                s.dhikrReminderFrequencyById.value().value(option.id, DhikrReminderFrequency::hourly);
            // The id is copied into the callback, since the loop's reference to the option is not
            // valid when the switch is used later.
            QList<QWidget*> rows{switchRow(option.label, std::nullopt, on, [&s, id = option.id](bool v) {
                startDetached(s.setDhikrReminderEnabled(id, v));
            })};
            // The sound and frequency rows exist only while the reminder is on; switching it
            // changes a watched map, and the rebuild adds or removes them.
            if (on) {
                // This row only informs: it is disabled and has no tap.
                rows << new SettingsRow(SettingsRowOptions{
                    .title = QCoreApplication::translate("ReminderScreens", "الصوت"),
                    .subtitle =
                        QCoreApplication::translate("ReminderScreens", "صوت تنبيه الجهاز الافتراضي (مخصص لاحقاً)"),
                    .value = QCoreApplication::translate("ReminderScreens", "صوت النظام"),
                    .enabled = false,
                });
                // The option's id travels as the route argument, and optionIdFromArgument checks
                // it on the other side.
                rows << new SettingsRow(SettingsRowOptions{
                    .title = QCoreApplication::translate("ReminderScreens", "التكرار"),
                    .value = dhikrReminderFrequencyLabel(frequency),
                    .onTap =
                        [this, push, id = option.id] {
                            push(this, QStringLiteral("/settings/notifications/adhkar/frequency"), id);
                        },
                });
            }
            // The gap goes before each card but the first, so none is left at the top or the
            // bottom of the list.
            if (!items.isEmpty()) items << gap(24);
            auto* card = group(std::nullopt, rows);
            card->setObjectName(QStringLiteral("dhikrCard-") + option.id);
            items << card;
        }
        return column(items);
    });
    // Watching the frequency map lets a choice made on the pushed screen show here on return. The
    // appearance settings are looked up without a check, so they must be registered before this
    // screen is built.
    cards->watch(s.dhikrReminderEnabledById)
        ->watch(s.dhikrReminderFrequencyById)
        ->watch(Registry::instance().find<AppearanceSettings>().useEasternNumerals);
    fillScreen(this, QCoreApplication::translate("ReminderScreens", "تنبيهات الأذكار"),
               {cards, new SettingsFooterText(QCoreApplication::translate(
                           "ReminderScreens", "تنبيهات الأذكار تستخدم صوت النظام الافتراضي. يمكنك تغيير "
                                              "التكرار لكل ذكر على حدة من بطاقة الذكر."))});
}

// ----- frequency

QString SettingsDhikrReminderFrequencyScreen::optionIdFromArgument(const QVariant& argument) {
    // Reads the first option without a test, so the list of options must not be empty.
    const QString first = dhikrReminderOptions().first().id;
    // The type is tested because QVariant would also turn a number into a string. A missing
    // argument or one of another type opens the first option.
    if (argument.metaType().id() != QMetaType::QString) return first;
    const QString id = argument.toString();
    // An id that is not in the list also falls back to the first option, so the result is an id
    // that can be looked up.
    return dhikrReminderOptionIndex(id) >= 0 ? id : first;
}

SettingsDhikrReminderFrequencyScreen::SettingsDhikrReminderFrequencyScreen(const QVariant& argument, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("settingsDhikrReminderFrequencyScreen"));
    ReminderSettings& s = settingsStore();
    const QString id = optionIdFromArgument(argument);
    // The index cannot be -1 here, as the id has just been checked against the same list. Passing
    // the raw argument to this lookup would break that.
    const DhikrReminderOption option = dhikrReminderOptions().at(dhikrReminderOptionIndex(id));
    // The label and id are copied into the builder, which runs again after this constructor has
    // returned.
    auto* list = new SettingsObserver([&s, id, label = option.label]() -> QWidget* {
        const DhikrReminderFrequency current =
            s.dhikrReminderFrequencyById.value().value(id, DhikrReminderFrequency::hourly);
        QList<QWidget*> rows;
        for (DhikrReminderFrequency f : kDhikrReminderFrequencies)
            rows << new SettingsCheckRow<DhikrReminderFrequency>(SettingsCheckRow<DhikrReminderFrequency>::Options{
                .title = dhikrReminderFrequencyLabel(f),
                .option = f,
                .current = current,
                .onSelect =
                    [&s, id](const DhikrReminderFrequency& v) { startDetached(s.setDhikrReminderFrequency(id, v)); },
            });
        // The label is passed as the footer, not the title: it tells below the choices which dhikr
        // they belong to.
        return group(std::nullopt, rows, label);
    });
    // Choosing a row writes to this map, and the rebuild then moves the check mark.
    list->watch(s.dhikrReminderFrequencyById);
    fillScreen(this, QCoreApplication::translate("ReminderScreens", "التكرار"), {list});
}

// ----- other notifications

QString SettingsOtherNotificationsScreen::formatTime(const QString& text) {
    // The fasting row's tap parses the stored text with these same arguments. Keep them alike, or
    // the picker could open at another time than the one shown.
    const auto hm = NotificationStatus::parseHourMinute(text, 20, false);
    // The numeral style is applied last, after the hour and minute have been put together as plain
    // digits.
    return formatNumerals(timeOfDayText(hm.hour, hm.minute));
}

namespace {

QCoro::Task<void> pickFridayMinutes(QPointer<QWidget> context, ReminderSettings& s) {
    QList<int> values;
    // Offers each whole minute from 1 to 120, both included; zero is not on offer.
    for (int i = 1; i <= 120; ++i) values << i;
    QString title = QCoreApplication::translate("ReminderScreens", "قبل المغرب بـ");
    std::function<QString(int)> label = [](int m) {
        return formatNumerals(QCoreApplication::translate("ReminderScreens", "%1 دقيقة").arg(m));
    };
    // The stored minutes go in as the current value. The store is held by reference across this
    // wait, so it must still exist when the sheet closes.
    const auto chosen = co_await pickMinutesSheet(context, 0.5, std::move(title), values,
                                                  s.fridayPreMaghribMinutes.value(), std::move(label));
    // Closing the sheet without a choice leaves the stored minutes as they were.
    if (chosen) startDetached(s.setFridayPreMaghribMinutes(*chosen));
}

}  // namespace

SettingsOtherNotificationsScreen::SettingsOtherNotificationsScreen(NotificationPushNamed push, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("settingsOtherNotificationsScreen"));
    ReminderSettings& s = settingsStore();
    // Tap callbacks that open a picker use this guarded pointer as their context, so it turns null
    // if the page is destroyed.
    QPointer<QWidget> self(this);
    // The setters return coroutines that no one here waits for; this short form hands each one to
    // startDetached.
    const auto task = [](QCoro::Task<void> t) { startDetached(std::move(t)); };

    auto* adhkar = new SettingsObserver([&s, task]() -> QWidget* {
        // One switch governs both the morning and the evening rows, so it is read once and used
        // for both labels.
        const bool follow = s.adhkarRemindersFollowPrayers.value();
        QList<QWidget*> rows{switchRow(
            QCoreApplication::translate("ReminderScreens", "ربطها بأوقات الصلاة"),
            QCoreApplication::translate("ReminderScreens", "الصباح بعد الفجر بنصف ساعة، والمساء بعد العصر بنصف ساعة."),
            follow, [&s, task](bool v) { task(s.setAdhkarRemindersFollowPrayers(v)); })};
        // While the reminders follow the prayers, the label replaces the clock time and blocks the
        // picker. The stored time is not written here, so it can show again when the switch is
        // turned off.
        rows << adhkarReminderRows(AdhkarReminderRowOptions{
            .title = QCoreApplication::translate("ReminderScreens", "أذكار الصباح"),
            .enabled = s.morningAdhkarEnabled.value(),
            .time = s.morningAdhkarTime.value(),
            .fixedLabel =
                follow ? std::optional<QString>(QCoreApplication::translate("ReminderScreens", "بعد الفجر بـ30 د"))
                       : std::nullopt,
            .onToggle = [&s, task](bool v) { task(s.setMorningAdhkarEnabled(v)); },
            .onTime = [&s, task](const QString& t) { task(s.setMorningAdhkarTime(t)); },
        });
        // Works like the morning pair but with its own switch, time and label, so either reminder
        // can be on without the other.
        rows << adhkarReminderRows(AdhkarReminderRowOptions{
            .title = QCoreApplication::translate("ReminderScreens", "أذكار المساء"),
            .enabled = s.eveningAdhkarEnabled.value(),
            .time = s.eveningAdhkarTime.value(),
            .fixedLabel =
                follow ? std::optional<QString>(QCoreApplication::translate("ReminderScreens", "بعد العصر بـ30 د"))
                       : std::nullopt,
            .onToggle = [&s, task](bool v) { task(s.setEveningAdhkarEnabled(v)); },
            .onTime = [&s, task](const QString& t) { task(s.setEveningAdhkarTime(t)); },
        });
        return group(QCoreApplication::translate("ReminderScreens", "أذكار الصباح والمساء"), rows);
    });
    // The 24-hour setting is in this chain because timeOfDayText reads it on behalf of the time
    // rows; without it they would keep the old format until another value changed.
    adhkar->watch(s.adhkarRemindersFollowPrayers)
        ->watch(s.morningAdhkarEnabled)
        ->watch(s.morningAdhkarTime)
        ->watch(s.eveningAdhkarEnabled)
        ->watch(s.eveningAdhkarTime)
        ->watch(Registry::instance().find<AppearanceSettings>().use24HourFormat)
        ->watch(Registry::instance().find<AppearanceSettings>().useEasternNumerals);

    // These switches are independent of each other. Except for the Friday one, each is a single
    // row whose timing is described in its subtitle and cannot be set here.
    auto* anchored = new SettingsObserver([&s, task, self]() -> QWidget* {
        QList<QWidget*> rows{
            switchRow(QCoreApplication::translate("ReminderScreens", "تذكير الختمة"),
                      QCoreApplication::translate("ReminderScreens",
                                                  "تذكير يومي بقراءة اليوم من ختماتك، في الوقت الذي تختاره لكل ختمة."),
                      s.khatmaReminderEnabled.value(), [&s, task](bool v) { task(s.setKhatmaReminderEnabled(v)); }),
            switchRow(
                QCoreApplication::translate("ReminderScreens", "الثلث الأخير من الليل"),
                QCoreApplication::translate(
                    "ReminderScreens", "تنبيه عند دخول الثلث الأخير (حوالي منتصف الليل، ويختلف حسب مواقيت الصلاة)."),
                s.lastThirdOfNightReminderEnabled.value(),
                [&s, task](bool v) { task(s.setLastThirdOfNightReminderEnabled(v)); }),
            switchRow(QCoreApplication::translate("ReminderScreens", "صلاة الضحى"),
                      QCoreApplication::translate("ReminderScreens", "تنبيه قبل الظهر بنصف ساعة."),
                      s.duhaReminderEnabled.value(), [&s, task](bool v) { task(s.setDuhaReminderEnabled(v)); }),
            switchRow(QCoreApplication::translate("ReminderScreens", "أذكار النوم"),
                      QCoreApplication::translate("ReminderScreens", "تنبيه بعد العشاء بساعة."),
                      s.sleepAdhkarReminderEnabled.value(),
                      [&s, task](bool v) { task(s.setSleepAdhkarReminderEnabled(v)); }),
            switchRow(QCoreApplication::translate("ReminderScreens", "أذكار السفر"),
                      QCoreApplication::translate("ReminderScreens",
                                                  "بطاقة في الرئيسية حين تكون على بعد ٨٠ كم أو أكثر من مدينتك."),
                      s.travelAdhkarPromptEnabled.value(),
                      [&s, task](bool v) { task(s.setTravelAdhkarPromptEnabled(v)); }),
            switchRow(
                QCoreApplication::translate("ReminderScreens", "منتصف الليل"),
                QCoreApplication::translate("ReminderScreens", "تنبيه قبل منتصف الليل بربع ساعة، بين المغرب والفجر."),
                s.midnightReminderEnabled.value(), [&s, task](bool v) { task(s.setMidnightReminderEnabled(v)); }),
            switchRow(QCoreApplication::translate("ReminderScreens", "ساعة الاستجابة يوم الجمعة"),
                      QCoreApplication::translate("ReminderScreens",
                                                  "تنبيه قبل المغرب بساعة يوم الجمعة، وقت يُستجاب فيه الدعاء."),
                      s.fridayPreMaghribReminderEnabled.value(),
                      [&s, task](bool v) { task(s.setFridayPreMaghribReminderEnabled(v)); }),
        };
        // The minutes can be changed only while the Friday reminder is on. The row is left out
        // otherwise, and the stored minutes are not touched.
        if (s.fridayPreMaghribReminderEnabled.value()) {
            auto* row = new SettingsRow(SettingsRowOptions{
                .title = QCoreApplication::translate("ReminderScreens", "قبل المغرب بـ"),
                .value = NotificationStatus::timingMinuteLabel(s.fridayPreMaghribMinutes.value()),
                .onTap = [self, &s] { startDetached(pickFridayMinutes(self, s)); },
            });
            row->setObjectName(QStringLiteral("fridayMinutesRow"));
            rows << row;
        }
        return group(QCoreApplication::translate("ReminderScreens", "تذكيرات مرتبطة بأوقات الصلاة"), rows);
    });
    // The minutes are watched along with the switches, so a value picked in the sheet appears in
    // its row. The language notifier rebuilds the card when the language changes.
    anchored->watch(s.khatmaReminderEnabled)
        ->watch(s.lastThirdOfNightReminderEnabled)
        ->watch(s.duhaReminderEnabled)
        ->watch(s.sleepAdhkarReminderEnabled)
        ->watch(s.travelAdhkarPromptEnabled)
        ->watch(s.midnightReminderEnabled)
        ->watch(s.fridayPreMaghribReminderEnabled)
        ->watch(s.fridayPreMaghribMinutes)
        ->watch(Registry::instance().find<AppearanceSettings>().useEasternNumerals)
        ->watch(AppLanguage::notifier());

    auto* fasting = new SettingsObserver([&s, task, self]() -> QWidget* {
        QList<QWidget*> rows{
            switchRow(QCoreApplication::translate("ReminderScreens", "صيام الإثنين والخميس"), std::nullopt,
                      s.fastingMondayThursdayEnabled.value(),
                      [&s, task](bool v) { task(s.setFastingMondayThursdayEnabled(v)); }),
            switchRow(QCoreApplication::translate("ReminderScreens", "صيام الأيام البيض"), std::nullopt,
                      s.fastingWhiteDaysEnabled.value(), [&s, task](bool v) { task(s.setFastingWhiteDaysEnabled(v)); }),
        };
        // The two fasting reminders share one time, so its row appears as soon as either is on and
        // goes only when both are off.
        if (s.fastingMondayThursdayEnabled.value() || s.fastingWhiteDaysEnabled.value()) {
            // The tap callback keeps this copy. It does not go stale, since the time is watched
            // and a change builds a new row with a new copy.
            const QString stored = s.fastingReminderTime.value();
            auto* row = new SettingsRow(SettingsRowOptions{
                .title = QCoreApplication::translate("ReminderScreens", "وقت التذكير (في اليوم السابق)"),
                .value = SettingsOtherNotificationsScreen::formatTime(stored),
                .onTap =
                    [self, &s, task, stored] {
                        const auto hm = NotificationStatus::parseHourMinute(stored, 20, false);
                        // The page may be gone when the callback runs; without this test the
                        // picker would be opened on a null context.
                        if (self)
                            pickTimeThen(self, QTime(hm.hour, hm.minute),
                                         [&s, task](const QString& t) { task(s.setFastingReminderTime(t)); });
                    },
            });
            row->setObjectName(QStringLiteral("fastingTimeRow"));
            rows << row;
        }
        return group(QCoreApplication::translate("ReminderScreens", "تذكير الصيام"), rows);
    });
    // Both switches decide whether the time row exists, and the time and the two appearance
    // settings decide its text, so each of the five has to be watched.
    fasting->watch(s.fastingMondayThursdayEnabled)
        ->watch(s.fastingWhiteDaysEnabled)
        ->watch(s.fastingReminderTime)
        ->watch(Registry::instance().find<AppearanceSettings>().use24HourFormat)
        ->watch(Registry::instance().find<AppearanceSettings>().useEasternNumerals);

    // A single switch with fixed text and no time of its own, so its setting is the one value to
    // watch.
    auto* hijama = new SettingsObserver([&s, task]() -> QWidget* {
        return group(
            QCoreApplication::translate("ReminderScreens", "الحجامة"),
            {switchRow(QCoreApplication::translate("ReminderScreens", "تذكير الحجامة"),
                       QCoreApplication::translate(
                           "ReminderScreens", "تذكير مسائي قبل أيام 17 و19 و21 من كل شهر هجري، من الأيام المستحب فيها "
                                              "الحجامة."),
                       s.hijamaRemindersEnabled.value(),
                       [&s, task](bool v) { task(s.setHijamaRemindersEnabled(v)); })});
    });
    hijama->watch(s.hijamaRemindersEnabled);

    // Built once and not through an observer, because it reads no setting. The empty last argument
    // means that the route gets nothing to work with.
    auto* custom =
        group(QCoreApplication::translate("ReminderScreens", "إشعارات مخصصة"),
              {new SettingsRow(SettingsRowOptions{
                  .title = QCoreApplication::translate("ReminderScreens", "إدارة الإشعارات المخصصة"),
                  .onTap = [this, push] { push(this, QStringLiteral("/settings/notifications/custom"), {}); },
              })});

    // The list gives the order from top to bottom. The gaps stand between cards here, since none
    // of these cards brings its own spacing.
    fillScreen(this, QCoreApplication::translate("ReminderScreens", "إشعارات أخرى"),
               {adhkar, gap(24), anchored, gap(24), fasting, gap(24), hijama, gap(24), custom,
                new SettingsFooterText(QCoreApplication::translate(
                    "ReminderScreens", "تستخدم هذه التذكيرات إعداد الاهتزاز العام نفسه."))});
}

// ----- rawatib

SettingsRawatibScreen::SettingsRawatibScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("settingsRawatibScreen"));
    ReminderSettings& s = settingsStore();
    const auto task = [](QCoro::Task<void> t) { startDetached(std::move(t)); };
    // The main switch has its own observer, apart from the choices, so changing one prayer does
    // not rebuild it.
    auto* master = new SettingsObserver([&s, task]() -> QWidget* {
        return group(
            std::nullopt,
            {switchRow(
                QCoreApplication::translate("ReminderScreens", "تنبيهات الرواتب"),
                QCoreApplication::translate("ReminderScreens",
                                            "تذكير بالسنن الرواتب المؤكدة: ركعتا الفجر، وأربع قبل الظهر وركعتان بعدها، "
                                            "وركعتان بعد المغرب، وركعتان بعد العشاء."),
                s.rawatibRemindersEnabled.value(), [&s, task](bool v) { task(s.setRawatibRemindersEnabled(v)); })});
    });
    master->watch(s.rawatibRemindersEnabled);
    auto* choices = new SettingsObserver([&s, task]() -> QWidget* {
        // The builder has to return a widget, so an empty one stands in while the reminders are
        // off. The choices are only hidden: nothing here clears them, and they return as they were
        // stored.
        if (!s.rawatibRemindersEnabled.value()) return new QWidget;
        // The gap is part of this column and not of the page, so it disappears with the choices
        // and leaves no blank space under the main switch.
        return column({gap(24), group(QCoreApplication::translate("ReminderScreens", "اختر الرواتب"),
                                      {switchRow(QCoreApplication::translate("ReminderScreens", "سنة الفجر (قبل)"),
                                                 std::nullopt, s.rawatibFajrBeforeEnabled.value(),
                                                 [&s, task](bool v) { task(s.setRawatibFajrBeforeEnabled(v)); }),
                                       switchRow(QCoreApplication::translate("ReminderScreens", "سنة الظهر (قبل)"),
                                                 std::nullopt, s.rawatibDhuhrBeforeEnabled.value(),
                                                 [&s, task](bool v) { task(s.setRawatibDhuhrBeforeEnabled(v)); }),
                                       switchRow(QCoreApplication::translate("ReminderScreens", "سنة الظهر (بعد)"),
                                                 std::nullopt, s.rawatibDhuhrAfterEnabled.value(),
                                                 [&s, task](bool v) { task(s.setRawatibDhuhrAfterEnabled(v)); }),
                                       switchRow(QCoreApplication::translate("ReminderScreens", "سنة المغرب (بعد)"),
                                                 std::nullopt, s.rawatibMaghribAfterEnabled.value(),
                                                 [&s, task](bool v) { task(s.setRawatibMaghribAfterEnabled(v)); }),
                                       switchRow(QCoreApplication::translate("ReminderScreens", "سنة العشاء (بعد)"),
                                                 std::nullopt, s.rawatibIshaAfterEnabled.value(),
                                                 [&s, task](bool v) { task(s.setRawatibIshaAfterEnabled(v)); })})});
    });
    // The main switch is watched here as well as above, as it decides whether this card is shown
    // at all.
    choices->watch(s.rawatibRemindersEnabled)
        ->watch(s.rawatibFajrBeforeEnabled)
        ->watch(s.rawatibDhuhrBeforeEnabled)
        ->watch(s.rawatibDhuhrAfterEnabled)
        ->watch(s.rawatibMaghribAfterEnabled)
        ->watch(s.rawatibIshaAfterEnabled);
    // No gap is placed between the two observers, because the choices bring their own when they
    // are visible.
    fillScreen(this, QCoreApplication::translate("ReminderScreens", "السنن الرواتب"),
               {master, choices,
                new SettingsFooterText(QCoreApplication::translate(
                    "ReminderScreens", "تُجدول التنبيهات «قبل» الإقامة عند دخول وقت الأذان، و«بعد» الصلاة "
                                       "بعد وقت الإقامة المحدد بقليل، وتستخدم صوت النظام."))});
}

// ----- occasions

SettingsIslamicOccasionsScreen::SettingsIslamicOccasionsScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("settingsIslamicOccasionsScreen"));
    ReminderSettings& s = settingsStore();
    const auto task = [](QCoro::Task<void> t) { startDetached(std::move(t)); };
    // The same split as on the rawatib page: this card holds the main switch and the next one
    // depends on it.
    auto* master = new SettingsObserver([&s, task]() -> QWidget* {
        return group(
            std::nullopt,
            {switchRow(
                QCoreApplication::translate("ReminderScreens", "تنبيهات المناسبات"),
                QCoreApplication::translate("ReminderScreens",
                                            "تذكير بالمناسبات الثابتة في القرآن والسنة (الصيام، العيدان، عشر ذي الحجة، "
                                            "عرفة، عاشوراء…)."),
                s.occasionRemindersEnabled.value(), [&s, task](bool v) { task(s.setOccasionRemindersEnabled(v)); })});
    });
    master->watch(s.occasionRemindersEnabled);
    auto* choices = new SettingsObserver([&s, task]() -> QWidget* {
        // While the main switch is off, an empty widget takes the place of the list and the set of
        // disabled occasions is left as it is.
        if (!s.occasionRemindersEnabled.value()) return new QWidget;
        QList<QWidget*> rows;
        // The store keeps the occasions that are turned off, so the switch shows the opposite of
        // being in the set. With an empty set each occasion is on, and one added to the list later
        // starts on too. The callback passes the new switch value unchanged, as the setter takes
        // "enabled".
        for (const IslamicOccasion& occasion : IslamicOccasion::all())
            rows << switchRow(occasion.title, std::nullopt, !s.disabledOccasionIds.value().contains(occasion.id),
                              [&s, task, id = occasion.id](bool v) { task(s.setOccasionEnabled(id, v)); });
        return column({gap(24), group(QCoreApplication::translate("ReminderScreens", "اختر المناسبات"), rows)});
    });
    // Turning an occasion on or off changes the set of disabled ids, and that change is what
    // redraws its switch.
    choices->watch(s.occasionRemindersEnabled)->watch(s.disabledOccasionIds);
    // As on the rawatib page, the spacing above the choices comes from their own column, so none
    // is added here.
    fillScreen(this, QCoreApplication::translate("ReminderScreens", "المناسبات الإسلامية"),
               {master, choices,
                new SettingsFooterText(QCoreApplication::translate(
                    "ReminderScreens", "تُجدول التنبيهات حسب التقويم الهجري وتظهر يوم المناسبة أو ليلتها، "
                                       "وتستخدم صوت النظام."))});
}
