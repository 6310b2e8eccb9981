/*
 * Joins the support chat to the rest of the program: it turns the host setting into an API base,
 * has the registry build the one controller, and decides when that controller starts and when the
 * chat page opens. The entry points, the early start and opened alerts all reach the controller
 * through the same accessor, which gives null while no usable host is set. Alerts and the home
 * screen meet in a small shared state, so an answer opened too early is remembered and shown once
 * the home screen reports itself ready.
 */
#include "features/support/app_support.h"

#include "core/hosts/server_hosts.h"
#include "core/navigation/navigator.h"
#include "core/services/registry.h"
#include "core/services/appearance_settings.h"
#include "core/startup/app_version_info.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/app_toast.h"
#include "data/support/support_store.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "features/support/app_support_screen.h"
#include "features/support/support_api.h"
#include "features/support/support_controller.h"
#include "features/support/support_identity.h"
#include "features/support/support_push.h"
#include "platform/credential_vault/credential_vault.h"
#include "platform/http/network_connectivity.h"
#include "platform/paths/app_paths.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QPointer>
#include <QUrl>

namespace {

// The glue's state for the run: whether the home screen is up, and an
// answer opened before it was, to be shown once it is. Kept in the registry,
// which lives exactly as long as the run.
struct AppSupportRunState {
    bool homeReady = false;
    // A flag and not a count: several answers opened early lead to one opening of the chat.
    bool openPending = false;
};

// Made on the first request. Callers hold a shared pointer, so a coroutine keeps the state alive
// while it is suspended.
std::shared_ptr<AppSupportRunState> runState() {
    Registry& registry = Registry::instance();
    if (!registry.isRegistered<AppSupportRunState>()) registry.put(std::make_shared<AppSupportRunState>());
    return registry.findShared<AppSupportRunState>();
}

bool isThisComputer(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

}  // namespace

// The presence of "://" chooses between two readings. A bare name with port 8443 keeps its port
// and gains https and "/sync"; even a trailing slash there counts as a path and is refused.
std::optional<QString> AppSupport::apiBaseFor(const QString& hostSetting) {
    const QString setting = hostSetting.trimmed();
    if (setting.isEmpty()) return std::nullopt;
    if (!setting.contains(QLatin1String("://"))) {
        const QUrl url(QStringLiteral("https://") + setting, QUrl::StrictMode);
        // A bare host (and port) only: anything with a path, query or user
        // part is not one.
        if (!url.isValid() || url.host().isEmpty() || !url.path().isEmpty() || url.hasQuery() ||
            !url.userInfo().isEmpty())
            return std::nullopt;
        return QStringLiteral("https://") + setting + QStringLiteral("/sync");
    }
    const QUrl url(setting, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    // The token travels in a header: never in the clear beyond this computer.
    if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && isThisComputer(url.host())))
        return std::nullopt;
    // Trailing slashes go first, so the base never ends in one. A full address without a path then
    // gains "/sync", while a written path is kept: "/api/" becomes "/api".
    QString base = setting;
    while (base.endsWith(u'/')) base.chop(1);
    if (url.path().isEmpty() || url.path() == QLatin1String("/")) base += QStringLiteral("/sync");
    return base;
}

// Worked out anew on each call, so nothing here holds on to an earlier setting.
std::optional<QString> AppSupport::configuredApiBase() { return apiBaseFor(hostSetting(ServerHost::supportApi)); }

bool AppSupport::available() { return configuredApiBase().has_value(); }

// Both the store and the check for a stored conversation in warmUp() use this folder, so they must
// go on sharing it.
QString AppSupport::supportFolder() { return QDir(AppPaths::applicationSupport()).filePath(QStringLiteral("support")); }

QString AppSupport::notConfiguredText() {
    return QCoreApplication::translate("AppSupport", "لا يتوفر خادم الدعم في هذه النسخة، فلا تصل الرسائل ولا الردود.");
}

// Throws when no usable host is set, so callers check first, as controller() does. The metadata
// function is handed over uncalled, which lets the description be gathered when it is needed and
// not when the controller is made.
std::shared_ptr<SupportController> AppSupport::makeController() {
    const std::optional<QString> base = configuredApiBase();
    if (!base) throw StateError(QStringLiteral("support: not configured"));
    auto api = std::make_shared<SupportApi>(*base);
    auto store = std::make_shared<SupportStore>(supportFolder(), userCredentialVault());
    return std::make_shared<SupportController>(api, store, SupportPush::instance(), systemConnectivity(),
                                               &AppSupport::metadata, [] {});
}

SupportController* AppSupport::controller() {
    Registry& registry = Registry::instance();
    if (!registry.isRegistered<SupportController>()) return nullptr;
    // Finding a controller that is not built yet would run the factory, which throws without a
    // host. One already built is returned even if the setting has been emptied since.
    if (!registry.isBuilt<SupportController>() && !configuredApiBase()) return nullptr;
    return &registry.find<SupportController>();
}

// Looks only for a built controller, so asking for the unread count never creates one.
SupportController* AppSupport::current() {
    Registry& registry = Registry::instance();
    if (!registry.isBuilt<SupportController>()) return nullptr;
    return &registry.find<SupportController>();
}

int AppSupport::unread() {
    SupportController* c = current();
    return c ? c->unread() : 0;
}

QCoro::Task<void> AppSupport::warmUp() {
    if (!configuredApiBase()) {
        qDebug().noquote() << QStringLiteral("support: not configured (no API host set)");
        co_return;
    }
    // Checked before controller() is called, because that call would already build the controller
    // for someone who has never written to support.
    if (!QFileInfo::exists(QDir(supportFolder()).filePath(QStringLiteral("state.json")))) co_return;
    SupportController* c = controller();
    if (!c) co_return;
    co_await c->start();
}

void AppSupport::listenForAnswers() {
    // Each connect would add another handler, and one opened answer would then run openFromAlert()
    // several times.
    static bool listening = false;
    if (listening) return;
    listening = true;
    QObject::connect(&SupportPush::instance(), &SupportPush::opened, [] { startDetached(openFromAlert()); });
}

QCoro::Task<void> AppSupport::homeReady() {
    const std::shared_ptr<AppSupportRunState> state = runState();
    if (state->homeReady) co_return;
    // Set before the first wait: a second call returns at once, and an alert opened during the
    // wait passes the check in openFromAlert() instead of being put off.
    state->homeReady = true;
    const std::optional<QString> launchedBy = co_await SupportPush::instance().takeOpened();
    // An answer that launched the program and one opened before the home screen was up end in the
    // same flag, so together they open the chat once.
    if (launchedBy) state->openPending = true;
    if (!state->openPending) co_return;
    state->openPending = false;
    co_await openFromAlert();
}

QCoro::Task<void> AppSupport::openFromAlert() {
    const std::shared_ptr<AppSupportRunState> state = runState();
    // Never over the splash or the first-run pages.
    if (!state->homeReady) {
        state->openPending = true;
        co_return;
    }
    SupportController* c = controller();
    if (!c) {
        qDebug().noquote() << QStringLiteral("support: an answer was opened, but no support server is named");
        co_return;
    }
    // The controller could be gone by the time start() resumes this coroutine, so it is watched
    // and checked before going on.
    QPointer<SupportController> alive(c);
    co_await c->start();
    // Several opened answers show one chat page.
    if (!alive || AppSupportScreen::isShown()) co_return;
    // Without a main navigator nothing is opened, and the answer is not marked as pending again.
    if (Navigator* navigator = Navigator::main()) navigator->push(QStringLiteral("/support"));
}

// Fields are appended in a fixed order, and a source that is not registered leaves its fields out
// altogether.
QCoro::Task<OrderedJsonFields> AppSupport::metadata() {
    OrderedJsonFields meta = supportDeviceMeta();
    const AppVersionInfo version = co_await AppVersionInfo::load();
    meta.append({QStringLiteral("appVersion"), version.appVersion});
    meta.append({QStringLiteral("buildNumber"), version.buildNumber});
    Registry& registry = Registry::instance();
    if (auto* settings = registry.tryFind<AppearanceSettings>()) {
        meta.append({QStringLiteral("theme"), settings->themeMode.value()});
        meta.append({QStringLiteral("numerals"),
                     settings->useEasternNumerals.value() ? QStringLiteral("eastern") : QStringLiteral("western")});
    }
    if (auto* prayers = registry.tryFind<PrayerTimesController>()) {
        const auto city = prayers->selectedCity.value();
        // With the controller present but no city chosen, the field is still written, as a JSON
        // null.
        meta.append({QStringLiteral("city"), city ? QJsonValue(city->nameAr) : QJsonValue()});
        meta.append({QStringLiteral("calcMethod"), prayers->calculationMethod.value()});
    }
    // The reciter appears only if the source is registered, its function is set and that function
    // gives a value.
    if (auto* recitation = registry.tryFind<SupportReciterSource>(); recitation && recitation->selectedReciterId)
        if (const std::optional<QString> reciter = recitation->selectedReciterId())
            meta.append({QStringLiteral("reciter"), *reciter});
    meta.append({QStringLiteral("signedIn"), false});
    co_return meta;
}

void AppSupport::open(QWidget* from, const std::function<void()>& show) {
    if (!from) return;
    // The first tap may build the controller here. The toast comes before the check of `show`, so
    // a missing host is reported even when `show` is empty.
    SupportController* c = controller();
    if (!c) {
        AppToast::show(from, notConfiguredText(), faSolid(0xF05A));
        return;
    }
    // Several taps open one chat page.
    if (AppSupportScreen::isShown() || !show) return;
    show();
}
