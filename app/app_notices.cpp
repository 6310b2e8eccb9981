/*
 * Connects the update notice, the broadcast notice and the feedback prompt to the rest of the
 * program. bind gives the registry a factory for each, which fills a Config with functions for the
 * server address, theme, presentation, pushes and the question whether now is a good moment. The
 * accessors call bind first, so prefetch and start work without any earlier set-up. A push that
 * opened the program is read through openingPush, while pushes arriving later come in as signals
 * and start a check at once.
 */
#include "app/app_notices.h"

#include "app/app_whats_new.h"
#include "app/router.h"
#include "ui/guide/guide_service.h"
#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "features/app_notices/broadcast_notice.h"
#include "features/app_notices/feedback_prompt.h"
#include "features/app_notices/update_notice.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/settings/screens/settings_screen.h"
#include "features/support/app_support.h"
#include "features/support/app_support_actions.h"
#include "features/support/support_controller.h"
#include "features/support/support_identity.h"
#include "features/support/support_push.h"
#include "platform/http/http_client.h"
#include "platform/http/network_connectivity.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"
#include "core/constants/server_app_key.h"

#include <QDesktopServices>
#include <QPointer>

namespace {

const QString kAppKey = QLatin1String(kServerAppKey);

// Created on first use and deliberately not deleted, so no destructor runs during static teardown.
// Both server notices share this one client.
HttpClient& http() {
    static HttpClient* client = new HttpClient;
    return *client;
}

std::optional<QString> apiBase() { return AppSupport::configuredApiBase(); }

bool openExternally(const QUrl& url) { return QDesktopServices::openUrl(url); }

// A push that names no application is accepted: with the right type, an absent app or kAppKey
// gives true, any other app false. openedByBroadcastPush has a stricter test of its own.
bool ours(const SupportUpdatePush& push, const QString& type) {
    return push.type == type && (!push.app || *push.app == kAppKey);
}

// No token stays no address, so registerDevice can also be called with nullopt.
std::optional<UpdatePushAddress> addressOf(const std::optional<SupportPushToken>& token) {
    if (!token) return std::nullopt;
    return UpdatePushAddress{token->platform, token->token, token->sandbox};
}

QCoro::Task<std::optional<QString>> installId() {
    co_return co_await supportInstallId(AppSupport::supportFolder(), &SupportPush::instance());
}

QCoro::Task<std::optional<UpdatePushAddress>> currentPushAddress() {
    const std::optional<SupportPushToken> token = co_await SupportPush::instance().token();
    co_return addressOf(token);
}

QCoro::Task<bool> openedByUpdatePush() {
    const std::optional<SupportUpdatePush> push =
        co_await SupportPush::instance().takeOpenedOfType(QStringLiteral("app_update"));
    co_return push&& ours(*push, QStringLiteral("app_update"));
}

// Only a push of this program counts here: one without an application
// does not.
QCoro::Task<std::optional<std::optional<QString>>> openedByBroadcastPush() {
    const std::optional<SupportUpdatePush> push =
        co_await SupportPush::instance().takeOpenedOfType(QStringLiteral("broadcast"));
    if (!push || push->app != std::optional<QString>(kAppKey)) co_return std::nullopt;
    // The outer optional says whether a broadcast push opened the program, the inner one carries
    // its id. A push without an id therefore gives a filled outer value with an empty inner one,
    // which differs from the nullopt above.
    co_return std::optional<std::optional<QString>>(push->id);
}

// Keeps a second copy of a page from being stacked on itself. Only the top of the stack is
// compared, so a page further down is still pushed again; without a router nothing happens.
void pushUnlessCurrent(QWidget* context, const QString& path) {
    Router* router = Router::of(context);
    if (router && router->currentPath() != path) router->push(path);
}

// The QPointer is taken by value and so lives in the coroutine's own frame. It turns null if the
// shell is destroyed, which the first line checks before the notice gets a bare pointer.
QCoro::Task<void> startUpdate(QPointer<QWidget> shell) {
    if (!shell) co_return;
    co_await AppNotices::update().start(shell.data());
}

QCoro::Task<void> startBroadcast(QPointer<QWidget> shell) {
    if (!shell) co_return;
    co_await AppNotices::broadcast().start(shell.data());
}

}  // namespace

// Each registration is guarded by isRegistered, so this can be called again and again, and a
// service already registered under the type is kept.
void AppNotices::bind() {
    Registry& registry = Registry::instance();
    if (!registry.isRegistered<UpdateNotice>())
        registry.lazyPut<UpdateNotice>([] {
            UpdateNotice::Config config;
            config.apiBase = &apiBase;
            config.installedVersion = &AppWhatsNew::installedVersion;
            config.fallbackStoreUrl = &AppNotices::storeUrl;
            config.openUrl = &openExternally;
            config.theme = &AppWhatsNew::theme;
            config.presenter = &AppWhatsNew::present;
            config.quiet = &AppNotices::noTourRunning;
            config.installId = &installId;
            config.pushAddress = &currentPushAddress;
            config.openingPush = &openedByUpdatePush;
            config.lifecycle = systemNoticeLifecycle();
            config.connectivity = systemConnectivity();
            config.http = &http();
            auto notice = std::make_shared<UpdateNotice>(std::move(config));
            // The connections below capture the bare pointer: a shared_ptr held by a connection on
            // the notice's own behalf would keep it alive. The notice is also the context object,
            // so Qt drops the connections when it is destroyed.
            UpdateNotice* raw = notice.get();
            SupportPush& push = SupportPush::instance();
            QObject::connect(&push, &SupportPush::updates, raw, [raw](const SupportUpdatePush& update) {
                // The coroutine lambda captures nothing and gets the notice as an argument.
                // Arguments are copied into the coroutine's frame, whereas captures would live in
                // the temporary lambda, which is gone once this statement ends.
                if (ours(update, QStringLiteral("app_update")))
                    startDetached([](UpdateNotice* n) -> QCoro::Task<void> { co_await n->checkNow(true); }(raw));
            });
            // A token can arrive or change while the program runs, so each one is passed on for
            // registration. This task is started with a message prefix of its own, which the
            // update check above does not have.
            QObject::connect(&push, &SupportPush::tokens, raw, [raw](const SupportPushToken& token) {
                startDetachedLogging(
                    [](UpdateNotice* n, std::optional<UpdatePushAddress> a) -> QCoro::Task<void> {
                        co_await n->registerDevice(a);
                    }(raw, addressOf(token)),
                    QStringLiteral("update notice: device not registered — "));
            });
            return notice;
        });
    if (!registry.isRegistered<BroadcastNotice>())
        registry.lazyPut<BroadcastNotice>([] {
            BroadcastNotice::Config config;
            config.apiBase = &apiBase;
            config.installedVersion = &AppWhatsNew::installedVersion;
            config.openUrl = &openExternally;
            config.openRoute = &AppNotices::openRoute;
            config.theme = &AppWhatsNew::theme;
            config.presenter = &AppWhatsNew::present;
            config.quiet = &AppNotices::noTourRunning;
            config.openingPush = &openedByBroadcastPush;
            config.lifecycle = systemNoticeLifecycle();
            config.connectivity = systemConnectivity();
            config.http = &http();
            auto notice = std::make_shared<BroadcastNotice>(std::move(config));
            BroadcastNotice* raw = notice.get();
            QObject::connect(&SupportPush::instance(), &SupportPush::updates, raw,
                             [raw](const SupportUpdatePush& update) {
                                 if (!ours(update, QStringLiteral("broadcast"))) return;
                                 // The id travels with the check so that it can concern the
                                 // broadcast the push named; it may be empty. It is passed as an
                                 // argument for the same reason as in the update notice.
                                 startDetached([](BroadcastNotice* n, std::optional<QString> id) -> QCoro::Task<void> {
                                     co_await n->checkNow(true, id);
                                 }(raw, update.id));
                             });
            return notice;
        });
    if (!registry.isRegistered<FeedbackPrompt>())
        registry.lazyPut<FeedbackPrompt>([] {
            FeedbackPrompt::Config config;
            config.installedVersion = &AppWhatsNew::installedVersion;
            config.theme = &AppWhatsNew::theme;
            config.openSupport = &AppNotices::openSupport;
            // Without a support server a note would go nowhere.
            config.noteAvailable = &AppSupport::available;
            config.presenter = &AppWhatsNew::present;
            // Stricter than the check the other two use: besides a running tour, a recitation in
            // progress also holds the question back.
            config.quiet = &AppNotices::feedbackQuiet;
            config.lifecycle = systemNoticeLifecycle();
            return std::make_shared<FeedbackPrompt>(std::move(config));
        });
}

UpdateNotice& AppNotices::update() {
    bind();
    return Registry::instance().find<UpdateNotice>();
}

BroadcastNotice& AppNotices::broadcast() {
    bind();
    return Registry::instance().find<BroadcastNotice>();
}

FeedbackPrompt& AppNotices::feedback() {
    bind();
    return Registry::instance().find<FeedbackPrompt>();
}

void AppNotices::prefetch() {
    // Returns before the accessors are called, so in test mode this does not even create the
    // notices. The feedback prompt takes no part, as its Config has neither a server address nor
    // an HTTP client.
    if (AppWhatsNew::testMode()) return;
    update().prefetch();
    broadcast().prefetch();
}

// The two server notices run as detached tasks, so this returns without waiting for them to
// finish. The feedback prompt is started by a direct call.
void AppNotices::start(QWidget* shell) {
    if (!shell || AppWhatsNew::testMode()) return;
    QPointer<QWidget> context(shell);
    startDetached(startUpdate(context));
    startDetached(startBroadcast(context));
    feedback().start(shell);
}

// Gives an empty string, not an error, when the preference holds no address.
QString AppNotices::storeUrl() {
    return prefs::readString(Preferences::instance(), QString::fromLatin1(AppSupportActions::kWebSitePreference))
        .value_or(QString());
}

// True means that a notice may appear. The running tour is an optional value, and an empty one
// means that no tour is on.
bool AppNotices::noTourRunning() { return !GuideService::running().value().has_value(); }

bool AppNotices::feedbackQuiet() {
    if (!noTourRunning()) return false;
    // A recitation service nobody has asked for yet plays nothing; one that
    // is starting or playing a recitation is not interrupted by the question.
    Registry& registry = Registry::instance();
    // isBuilt is asked before find, because find would create the audio service merely to learn
    // that it is silent. Once it exists, any status other than the three named below counts as
    // quiet.
    if (!registry.isBuilt<QuranAudioService>()) return true;
    const QuranPlaybackStatus status = registry.find<QuranAudioService>().currentState().status;
    return status != QuranPlaybackStatus::playing && status != QuranPlaybackStatus::loading &&
           status != QuranPlaybackStatus::buffering;
}

// Takes a fixed set of short names, not router paths, so a name outside the set gives false and
// opens nothing. True means that the name was recognised; the page may not have been pushed, for
// instance because it was already on top.
QCoro::Task<bool> AppNotices::openRoute(QWidget* context, QString route) {
    QPointer<QWidget> from(context);
    if (!from) co_return false;
    if (route == QLatin1String("support")) {
        // The callback holds the QPointer and tests it again, since the widget may have gone by
        // the time AppSupport::open calls back.
        AppSupport::open(from, [from] {
            if (from) pushUnlessCurrent(from, SettingsScreen::kSupportRoute);
        });
        co_return true;
    }
    if (route == QLatin1String("whats_new")) {
        co_await AppWhatsNew::showArchive(from);
        co_return true;
    }
    if (route == QLatin1String("quran_search")) {
        pushUnlessCurrent(from, QStringLiteral("/quran/search"));
        co_return true;
    }
    if (route == QLatin1String("reciters")) {
        pushUnlessCurrent(from, QStringLiteral("/quran/reciters"));
        co_return true;
    }
    co_return false;
}

QCoro::Task<void> AppNotices::openSupport(QWidget* context, QString text) {
    QPointer<QWidget> from(context);
    SupportController* controller = AppSupport::controller();
    // The draft is set before the page opens and cleared on both ways out, so that it does not
    // turn up in a chat opened later for another reason. Without a controller the page still
    // opens, just without the text.
    if (controller) controller->setComposeDraft(text);
    try {
        // The chat page takes the draft when it is built, as it opens.
        if (from)
            AppSupport::open(from, [from] {
                if (from) pushUnlessCurrent(from, SettingsScreen::kSupportRoute);
            });
    } catch (...) {
        // Clears the draft and then throws the same exception on, so the awaiting caller still
        // learns of the failure.
        if (controller) controller->setComposeDraft(std::nullopt);
        throw;
    }
    if (controller) controller->setComposeDraft(std::nullopt);
    // Nothing is awaited here, so this co_return is what makes the function a coroutine. Without
    // it no Task would be returned, and an exception would not travel through one.
    co_return;
}

// The launch state belongs to the classes and not to the registered objects, so it would carry
// over from one test to the next. The registrations themselves are left as they are.
void AppNotices::resetForTesting() {
    UpdateNotice::resetLaunchForTesting();
    BroadcastNotice::resetLaunchForTesting();
    FeedbackPrompt::resetLaunchForTesting();
}
