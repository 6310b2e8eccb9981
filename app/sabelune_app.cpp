#include "app/sabelune_app.h"

#include "app/app_modules.h"
#include "app/global_binding.h"
#include "app/quit_key.h"
#include "app/router.h"
#include "core/startup/detached_task.h"
#include "core/l10n/app_language.h"
#include "core/l10n/qt_translations.h"
#include "core/services/registry.h"
#include "core/services/appearance_settings.h"
#include "core/services/reminder_settings.h"
#include "core/services/settings_controller.h"
#include "core/services/settings_group.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "features/shell/rtl_text_arrow_keys.h"

#include <QGuiApplication>
#include <QLocale>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

SettingsController& ensureSettings() {
    auto& registry = Registry::instance();
    if (!registry.isRegistered<SettingsController>()) {
        // The reminders were held by the store itself before they became a
        // group; a root made without start-up still finds them.
        bindSettingsGroup<ReminderSettings>(registry);
        auto& settings = registry.put(std::make_shared<SettingsController>());
        settings.onInit();
    }
    return registry.find<SettingsController>();
}

}  // namespace

SabeluneApp::SabeluneApp(QWidget* parent) : QWidget(parent), m_router(new Router(appRoutes(), this)) {
    setObjectName(QStringLiteral("appRoot"));
    setWindowTitle(QString::fromLatin1(kTitle));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_router);

    ensureSettings();
    AppearanceSettings& settings = bindSettingsGroup<AppearanceSettings>(Registry::instance());
    // The settings store reaches the root through this interface (true black,
    // theme mode, rebuilds).
    Registry::instance().put<SettingsAppearanceHost>(std::shared_ptr<SettingsAppearanceHost>(this, [](auto*) {}));

    auto later = [this](const auto&) { scheduleRebuild(); };
    m_subscriptions.push_back(settings.themeMode.subscribe(later));
    m_subscriptions.push_back(settings.darkOled.subscribe(later));
    m_subscriptions.push_back(AppLanguage::notifier().subscribe(later));
    if (qGuiApp) {
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &SabeluneApp::noteLifecycle);
    }

    // Below the root every text field gets the arrow keys of its own
    // writing direction.
    new RtlTextArrowKeys(this);
    QuitKey::install(this);
    // The stock dialogs that remain (saving a file) speak the interface language.
    QtTranslations::follow();

    // The rooms reach the window's navigator through the registry (a stored
    // study place reopens on it).
    Registry::instance().put<Navigator>(std::shared_ptr<Navigator>(m_router, [](auto*) {}));
    GlobalBinding::dependencies();
    rebuild();
    m_router->push(QStringLiteral("/"));
}

SabeluneApp::~SabeluneApp() {
    auto& registry = Registry::instance();
    if (registry.tryFind<SettingsAppearanceHost>() == this) registry.remove<SettingsAppearanceHost>(true);
    if (registry.tryFind<Navigator>() == m_router) registry.remove<Navigator>(true);
}

double SabeluneApp::cappedTextScale(double systemScale) { return std::min(systemScale, kMaxTextScale); }

void SabeluneApp::setSystemTextScale(double scale) {
    m_systemTextScale = scale;
    rebuild();
}

void SabeluneApp::setTrueBlack(bool on) {
    AppColors::setTrueBlack(on);
    scheduleRebuild();
}

void SabeluneApp::setReaderChromePalette(const QString&) {
    // The reader's chrome colours follow the palette once the reader is part
    // of this build; the root itself only needs to redraw.
    scheduleRebuild();
}

void SabeluneApp::setThemeMode(ThemeModeChoice) { scheduleRebuild(); }

void SabeluneApp::rebuildAll() { scheduleRebuild(); }

void SabeluneApp::scheduleRebuild() {
    if (m_rebuildPending) return;
    m_rebuildPending = true;
    QPointer<SabeluneApp> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        self->m_rebuildPending = false;
        self->rebuild();
    });
}

void SabeluneApp::rebuild() {
    AppearanceSettings& settings = bindSettingsGroup<AppearanceSettings>(Registry::instance());
    m_dark = settings.isDarkThemeActive();
    const bool trueBlack = settings.darkOled.value();
    AppColors::setTrueBlack(trueBlack);
    const AppTheme dark = buildAppDarkTheme(trueBlack);
    const AppTheme& theme = m_dark ? dark : lightTheme();
    // Sheets, toasts and menus live in the top window or in windows of
    // their own, outside the root: the whole application takes the theme,
    // the root then its own copy with the scaled font.
    applyAppTheme(theme);
    applyAppTheme(theme, this);

    // Text larger than the cap would break the fixed layouts.
    QFont font = this->font();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * textScale());
    else if (font.pixelSize() > 0)
        font.setPixelSize(qRound(font.pixelSize() * textScale()));
    setFont(font);
    setProperty("textScale", textScale());

    const QLocale locale = AppLanguage::resolve();
    QLocale::setDefault(locale);
    setLocale(locale);
    setLayoutDirection(AppLanguage::uiDirection());
    if (qGuiApp) QGuiApplication::setLayoutDirection(AppLanguage::uiDirection());
    update();
    emit rebuilt();
}

void SabeluneApp::noteLifecycle(Qt::ApplicationState state) {
    auto& registry = Registry::instance();
    if (auto* prayer = registry.tryFind<PrayerTimesController>()) prayer->noteLifecycle(state);
    if (state != Qt::ApplicationActive) return;
    if (auto* reminders = registry.tryFind<ReminderSettings>()) startDetached(reminders->refreshOsNotificationStatus());
    if (auto* prayer = registry.tryFind<PrayerTimesController>()) startDetached(prayer->refreshForResume());
}
