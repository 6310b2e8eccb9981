/*
 * Builds the settings pages for appearance, for language with digits and time, and for dates. Each
 * page is a column of groups, and each group comes from a builder lambda that a SettingsObserver
 * holds along with the values to watch. Data runs in a circle: the builder reads the current
 * settings, a tap calls a setter on the shared AppearanceSettings, and the watched value brings a
 * new build. A builder therefore needs the values it depends on in its watch() chain. The picked
 * date is the exception: it is a plain member, so pick() asks for the rebuild itself.
 */
#include "features/settings/screens/settings_appearance_screen.h"

#include "core/l10n/app_language.h"
#include "ui/widgets/settings/settings_text.h"
#include "core/services/registry.h"
#include "core/services/appearance_settings.h"
#include "features/home/dates/date_settings_sheet.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/settings/settings_group.h"
#include "ui/widgets/settings/settings_observer.h"
#include "ui/widgets/settings/settings_page.h"
#include "ui/widgets/settings/settings_row.h"
#include "ui/widgets/settings/settings_time_chips.h"
#include "features/settings/settings_summaries.h"
#include "platform/base/clock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Puts one SettingsPage into a layout without margins, so the page fills the whole screen widget.
// Call it once per screen, because a QWidget accepts a single layout. The page is returned for the
// language screen, which changes the title later; the other two screens ignore the result.
SettingsPage* fill(QWidget* screen, const QString& title, const QList<QWidget*>& children) {
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* page = new SettingsPage(title, children, 100, screen);
    layout->addWidget(page);
    return page;
}

// Makes one choice of a group. `option` is the value this row stands for and `current` the stored
// one; a group passes the same `current` and `select` to its rows. With distinct options at most
// one row can match, and a stored value that equals none of them leaves the group without a match.
template <typename T>
QWidget* check(const QString& title, std::optional<QString> subtitle, T option, T current,
               std::function<void(const T&)> select) {
    // `typename` is required because Options is nested in a type that depends on T.
    return new SettingsCheckRow<T>(typename SettingsCheckRow<T>::Options{
        .title = title, .subtitle = std::move(subtitle), .option = option, .current = current, .onSelect = select});
}

}  // namespace

// The settings object is held by reference and used by the builders and tap handlers, so it has to
// outlive the screen.
SettingsAppearanceScreen::SettingsAppearanceScreen(QWidget* parent)
    : QWidget(parent), m_settings(Registry::instance().find<AppearanceSettings>()) {
    setObjectName(QStringLiteral("settingsAppearanceScreen"));
    // Capturing `s` by reference below binds to the settings object itself, not to this local
    // name, so the lambdas stay valid after the constructor returns.
    AppearanceSettings& s = m_settings;
    std::function<void(const QString&)> setTheme = [&s](const QString& mode) { s.setThemeMode(mode); };
    std::function<void(const QString&)> setHero = [&s](const QString& mode) { s.setHeroBackgroundMode(mode); };

    // The setter is captured by copy: the builder runs again long after the constructor has ended,
    // when a reference to the local std::function would dangle.
    auto* theme = new SettingsObserver([&s, setTheme] {
        // Read inside the builder, so that each build sees the value of that moment. The strings
        // "system", "light" and "dark" are the keys handed to setThemeMode(); the translated
        // titles are display text only.
        const QString current = s.themeMode.value();
        return new SettingsGroup(SettingsGroupOptions{
            .title = QCoreApplication::translate("SettingsAppearanceScreen", "نمط التطبيق"),
            .rows = {check<QString>(QCoreApplication::translate("SettingsAppearanceScreen", "تلقائي"),
                                    QCoreApplication::translate("SettingsAppearanceScreen", "يتبع إعدادات الجهاز."),
                                    QStringLiteral("system"), current, setTheme),
                     check<QString>(QCoreApplication::translate("SettingsAppearanceScreen", "فاتح"), std::nullopt,
                                    QStringLiteral("light"), current, setTheme),
                     check<QString>(QCoreApplication::translate("SettingsAppearanceScreen", "داكن"), std::nullopt,
                                    QStringLiteral("dark"), current, setTheme)},
        });
    });
    theme->watch(s.themeMode);

    // The switch takes its value from darkOled even while it is disabled. With darkOled true and
    // no dark theme active it is built with value true and enabled false, and the footer says when
    // it becomes usable.
    auto* oled = new SettingsObserver([&s] {
        const bool dark = s.isDarkThemeActive();
        return new SettingsGroup(SettingsGroupOptions{
            .title = QCoreApplication::translate("SettingsAppearanceScreen", "الوضع الداكن"),
            .footer = dark ? std::nullopt
                           : std::optional<QString>(QCoreApplication::translate(
                                 "SettingsAppearanceScreen",
                                 "يُفعَّل عند اختيار النمط الداكن أو عندما يكون الجهاز في الوضع الداكن.")),
            .topSpacing = 28,
            .rows = {new SettingsSwitchRow(SettingsSwitchRowOptions{
                .title = QCoreApplication::translate("SettingsAppearanceScreen", "وضع OLED"),
                .subtitle = QCoreApplication::translate("SettingsAppearanceScreen",
                                                        "خلفية سوداء بالكامل لتوفير البطارية على شاشات OLED."),
                .value = s.darkOled.value(),
                .onChanged = [&s](bool on) { s.setDarkOled(on); },
                .enabled = dark,
            })},
        });
    });
    // themeMode is watched although the builder doesn't read it directly, because the chosen theme
    // bears on isDarkThemeActive(), which decides both the footer and whether the switch is
    // enabled. watch() returns the observer, so the calls can be chained.
    oled->watch(s.themeMode)->watch(s.darkOled);

    // Offers two background modes, stored as "photos" and "solid". The daily-change group below
    // compares against "photos" as well, so the key has to be the same in both places.
    auto* hero = new SettingsObserver([&s, setHero] {
        const QString current = s.heroBackgroundMode.value();
        return new SettingsGroup(SettingsGroupOptions{
            .title = QCoreApplication::translate("SettingsAppearanceScreen", "خلفية بطاقة الصلاة"),
            .footer = QCoreApplication::translate("SettingsAppearanceScreen",
                                                  "المشهد يناسب وقت كل صلاة: فجرٌ هادئ، ظهيرةٌ مشرقة، ومغيبٌ ذهبي."),
            .topSpacing = 28,
            .rows = {check<QString>(
                         QCoreApplication::translate("SettingsAppearanceScreen", "مشاهد مرسومة"),
                         QCoreApplication::translate("SettingsAppearanceScreen",
                                                     "سماء كل صلاة فوق الكثبان والنخيل والمساجد، يرسمها التطبيق."),
                         QStringLiteral("photos"), current, setHero),
                     check<QString>(QCoreApplication::translate("SettingsAppearanceScreen", "لون هادئ"),
                                    QCoreApplication::translate("SettingsAppearanceScreen", "خلفية بلون واحد بلا صور."),
                                    QStringLiteral("solid"), current, setHero)},
        });
    });
    hero->watch(s.heroBackgroundMode);

    auto* rotate = new SettingsObserver([&s] {
        // Daily change applies to the drawn scenes only. With "solid" stored this is false, so the
        // switch is disabled and the footer names the choice that enables it, while the stored
        // heroRotateDaily is still passed as the value.
        const bool photos = s.heroBackgroundMode.value() == QLatin1String("photos");
        return new SettingsGroup(SettingsGroupOptions{
            .title = QCoreApplication::translate("SettingsAppearanceScreen", "التبديل"),
            .footer = photos ? std::nullopt
                             : std::optional<QString>(QCoreApplication::translate("SettingsAppearanceScreen",
                                                                                  "يُفعَّل عند اختيار «مشاهد مرسومة».")),
            .topSpacing = 28,
            .rows = {new SettingsSwitchRow(SettingsSwitchRowOptions{
                .title = QCoreApplication::translate("SettingsAppearanceScreen", "صورة جديدة كل يوم"),
                .subtitle = QCoreApplication::translate("SettingsAppearanceScreen",
                                                        "تتبدّل مشاهد كل صلاة تلقائيًّا يومًا بعد يوم."),
                .value = s.heroRotateDaily.value(),
                .onChanged = [&s](bool on) { s.setHeroRotateDaily(on); },
                .enabled = photos,
            })},
        });
    });
    // The mode is chosen in the group above, so it is watched here too; otherwise choosing "solid"
    // there would leave this switch enabled until something else rebuilt it.
    rotate->watch(s.heroBackgroundMode)->watch(s.heroRotateDaily);

    fill(this, QCoreApplication::translate("SettingsAppearanceScreen", "المظهر"), {theme, oled, hero, rotate});
}

SettingsLanguageScreen::SettingsLanguageScreen(QWidget* parent)
    : QWidget(parent), m_settings(Registry::instance().find<AppearanceSettings>()) {
    setObjectName(QStringLiteral("settingsLanguageScreen"));
    AppearanceSettings& s = m_settings;
    // The setters are wrapped to take `const bool&` and `const QString&` because check<T>()
    // expects a std::function with a `const T&` parameter.
    std::function<void(const bool&)> set24 = [&s](const bool& on) { s.setUse24HourFormat(on); };
    std::function<void(const bool&)> setEastern = [&s](const bool& on) { s.setUseEasternNumerals(on); };
    std::function<void(const QString&)> setStyle = [&s](const QString& style) { s.setWidgetPrayerStyle(style); };

    // The setting is one bool shown as two choices: the row for 24 hours carries true and the one
    // for 12 hours false. With use24HourFormat false, the second row's option equals `current`.
    auto* time = new SettingsObserver([&s, set24] {
        const bool current = s.use24HourFormat.value();
        // The examples are fixed texts: they keep their digits whatever is chosen.
        return new SettingsGroup(SettingsGroupOptions{
            .title = QCoreApplication::translate("SettingsAppearanceScreen", "تنسيق الوقت"),
            .rows = {check<bool>(QCoreApplication::translate("SettingsAppearanceScreen", "نظام 24 ساعة"),
                                 QCoreApplication::translate("SettingsAppearanceScreen", "مثال: 14:30"), true, current,
                                 set24),
                     check<bool>(QCoreApplication::translate("SettingsAppearanceScreen", "نظام 12 ساعة"),
                                 QCoreApplication::translate("SettingsAppearanceScreen", "مثال: 02:30 م"), false,
                                 current, set24)},
        });
    });
    time->watch(s.use24HourFormat);

    // Each title is a literal of the digits that the row selects, kept out of translation so that
    // both digit sets stay visible side by side. false stands for 1234567890 and true for the
    // eastern digits.
    auto* digits = new SettingsObserver([&s, setEastern] {
        const bool current = s.useEasternNumerals.value();
        return new SettingsGroup(SettingsGroupOptions{
            .title = QCoreApplication::translate("SettingsAppearanceScreen", "نمط الأرقام"),
            .topSpacing = 28,
            .rows = {check<bool>(
                         QStringLiteral("1234567890"),
                         QCoreApplication::translate("SettingsAppearanceScreen", "الأرقام العربية المستخدمة دولياً."),
                         false, current, setEastern),
                     check<bool>(
                         QStringLiteral("١٢٣٤٥٦٧٨٩٠"),
                         QCoreApplication::translate("SettingsAppearanceScreen", "الأرقام الهندية/العربية الشرقية."),
                         true, current, setEastern)},
        });
    });
    digits->watch(s.useEasternNumerals);

    // The keys "next", "rail" and "quiet" are what setWidgetPrayerStyle() receives. Titles and
    // subtitles can be reworded freely, but a changed key would no longer match a value stored
    // earlier.
    auto* widget = new SettingsObserver([&s, setStyle] {
        const QString current = s.widgetPrayerStyle.value();
        return new SettingsGroup(SettingsGroupOptions{
            .title = QCoreApplication::translate("SettingsAppearanceScreen", "شكل أداة أوقات الصلاة"),
            .topSpacing = 28,
            .rows = {check<QString>(QCoreApplication::translate("SettingsAppearanceScreen", "الصلاة القادمة"),
                                    QCoreApplication::translate("SettingsAppearanceScreen",
                                                                "الصلاة القادمة بخط كبير، وبقية اليوم بجانبها."),
                                    QStringLiteral("next"), current, setStyle),
                     check<QString>(QCoreApplication::translate("SettingsAppearanceScreen", "الرصيف"),
                                    QCoreApplication::translate("SettingsAppearanceScreen",
                                                                "اليوم كله على خط زمني يمتلئ مع مرور الوقت."),
                                    QStringLiteral("rail"), current, setStyle),
                     check<QString>(
                         QCoreApplication::translate("SettingsAppearanceScreen", "الجدول"),
                         QCoreApplication::translate("SettingsAppearanceScreen", "الصلوات الخمس بخط كبير وبلا زخرفة."),
                         QStringLiteral("quiet"), current, setStyle)},
        });
    });
    widget->watch(s.widgetPrayerStyle);

    // The first title comes from the language in use now; the subscription below handles later
    // changes. m_page has to be set before the subscription copies it into its QPointer.
    m_page = fill(this, title(AppLanguage::notifier().value()), {time, digits, widget});
    // The callback holds a QPointer to the page and not the screen, so a call after the page is
    // destroyed does nothing. It can call title() without `this` because that method is static.
    // The subscription is kept in a member so that it lasts as long as the screen.
    m_language = AppLanguage::notifier().subscribe([page = QPointer<SettingsPage>(m_page)](const QString& code) {
        if (page) page->titleText()->setText(title(code));
    });
}

// Only the exact code "en" gives the English literal, which therefore doesn't depend on the
// installed translator at the time of the call. Any other code, "ar" for example, goes through
// translate(), which returns the Arabic source text when no translation is found. The main
// settings page uses the same function for its row, so row and page agree.
QString SettingsLanguageScreen::title(const QString& languageCode) {
    return languageCode == QLatin1String("en")
               ? QStringLiteral("Language, numerals and time")
               : QCoreApplication::translate("SettingsAppearanceScreen", "اللغة، الأرقام والوقت");
}

// Without a picker argument the screen uses pickConverterDate(). The converter starts at today's
// date as the app's Clock gives it.
SettingsDateScreen::SettingsDateScreen(SettingsDatePicker picker, QWidget* parent)
    : QWidget(parent), m_settings(Registry::instance().find<AppearanceSettings>()), m_picker(std::move(picker)),
      m_picked(Clock::get().today()) {
    setObjectName(QStringLiteral("settingsDateScreen"));
    // The test is on the member because the parameter has already been moved from. pickDate()
    // calls m_picker without checking it, and calling an empty std::function throws, so the
    // default must be in place before a row can be tapped.
    if (!m_picker) {
        m_picker = [](QWidget* context, QDate initial, QDate first, QDate last) {
            return pickConverterDate(context, initial, first, last, QLocale(QLocale::Arabic));
        };
    }
    AppearanceSettings& s = m_settings;

    // setHijriCorrection() returns a task, so the chip handler starts it detached instead of
    // waiting for it. The chips offer −2 to 2 days, with the labels made by SettingsSummaries.
    auto* correction = new SettingsObserver([&s] {
        auto* chips = new SettingsTimeChips(SettingsTimeChips::Options{
            .selected = s.hijriCorrection.value(),
            // From −2 in reading order; the home date sheet has its own, from +2.
            .options = {-2, -1, 0, 1, 2},
            .onSelect = [&s](int k) { startDetached(s.setHijriCorrection(k)); },
            .zeroLabel = QStringLiteral("0"),
            .labelBuilder = [](int k) -> std::optional<QString> { return SettingsSummaries::hijriCorrectionLabel(k); },
        });
        // A bare widget around the chips supplies the inset, 16 pixels at the sides and 14 above
        // and below, and goes into the group as its single row.
        auto* box = new QWidget;
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(16, 14, 16, 14);
        layout->addWidget(chips);
        return new SettingsGroup(SettingsGroupOptions{
            .title = QCoreApplication::translate("SettingsAppearanceScreen", "تصحيح التاريخ الهجري"), .rows = {box}});
    });
    // The digit setting is watched although the builder doesn't read it: the labels contain
    // numbers, and a new build is what makes them again after the digits change.
    correction->watch(s.hijriCorrection)->watch(s.useEasternNumerals);

    // Captures `this` because it reads m_picked, a member of the screen. The first row shows the
    // Gregorian date and opens the picker; the second shows the same day in the Hijri calendar
    // with the stored correction applied, and has no tap handler.
    m_converter = new SettingsObserver([this, &s] {
        return new SettingsGroup(SettingsGroupOptions{
            .title = QCoreApplication::translate("SettingsAppearanceScreen", "التحويل إلى هجري"),
            .topSpacing = 32,
            .rows = {new SettingsRow(
                         SettingsRowOptions{.title = SettingsSummaries::gregorianDateLabel(m_picked),
                                            .value = QCoreApplication::translate("SettingsAppearanceScreen", "تغيير"),
                                            .onTap = [this] { startDetached(pickDate()); }}),
                     new SettingsRow(SettingsRowOptions{
                         .title = QCoreApplication::translate("SettingsAppearanceScreen", "يوافق: %1")
                                      .arg(SettingsSummaries::hijriDateLabel(m_picked, s.hijriCorrection.value()))})},
        });
    });
    // m_picked can't be listed here since it isn't observable; pick() covers it by calling
    // rebuild() on this observer.
    m_converter->watch(s.hijriCorrection)->watch(s.useEasternNumerals);

    auto* formats = new SettingsObserver([&s] {
        // The samples show today, never the picked date, and no correction.
        const QStringList samples = SettingsSummaries::dateFormats(Clock::get().today());
        // The setting is a position in `samples`, counted from 0. The order of
        // SettingsSummaries::dateFormats() is thus part of its meaning: after a reorder, a stored
        // 2 would name a different format.
        std::function<void(const int&)> select = [&s](const int& index) { s.setDateFormat(index); };
        QList<QWidget*> rows;
        for (int i = 0; i < samples.size(); ++i)
            rows << check<int>(samples[i], std::nullopt, i, s.dateFormat.value(), select);
        return new SettingsGroup(SettingsGroupOptions{
            .title = QCoreApplication::translate("SettingsAppearanceScreen", "تنسيق التاريخ في الواجهة الرئيسية"),
            .topSpacing = 32,
            .rows = rows});
    });
    formats->watch(s.dateFormat)->watch(s.useEasternNumerals);

    fill(this, QCoreApplication::translate("SettingsAppearanceScreen", "التاريخ"), {correction, m_converter, formats});
}

// Both ends of the range are allowed: 1900-01-01 and 2100-01-01 pass, while 1899-12-31 and
// 2100-01-02 are dropped. A refused date leaves the earlier one and its rows as they were, without
// a message.
void SettingsDateScreen::pick(const QDate& date) {
    if (!date.isValid() || date < firstDate() || date > lastDate()) return;
    // Assigned before the rebuild, since the converter's builder reads this member.
    m_picked = date;
    m_converter->rebuild();
}

// Runs the picker from the converter's first row, starting at the date shown there, and hands the
// answer to pick().
QCoro::Task<void> SettingsDateScreen::pickDate() {
    // The screen can be destroyed while the picker is open, but the coroutine goes on after the
    // await. The QPointer, a local of the coroutine, tells whether `this` still exists.
    QPointer<SettingsDateScreen> self(this);
    const auto chosen = co_await m_picker(this, m_picked, firstDate(), lastDate());
    // No member may be used between the await and this check. An empty result means the user
    // cancelled, and the picked date stays.
    if (!self || !chosen) co_return;
    // Going through pick() applies the range check to whatever picker was supplied, even one that
    // ignores the limits passed to it.
    pick(*chosen);
}
