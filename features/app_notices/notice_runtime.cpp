/*
 * Supplies what the server and launch notices share: signals for trying again, waits for a
 * suitable moment, and one conditional request with a kept answer. The waits take their delay as a
 * parameter, so their timing is in the caller's hands. noticeGateOutcome() reads the launch state
 * shared by the process, and fetchServerNotice() keeps the tag, query and body of an answer
 * together in the preferences, because a tag is of use only with the body and query it came with.
 */
#include "features/app_notices/notice_runtime.h"

#include "core/startup/detached_task.h"
#include "features/app_notices/server_notice_models.h"
#include "platform/http/http_client.h"
#include "platform/http/network_connectivity.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QGuiApplication>
#include <QLocale>
#include <QUrl>

#include <chrono>

namespace {

// Turns the application's state changes into resumed(), emitted only on a change into the active
// state. Hidden to active and inactive to active both count; active to inactive does not.
class SystemLifecycle : public NoticeLifecycle {
public:
    SystemLifecycle() {
        if (!qGuiApp) return;
        // Taken before connecting, so that a program already active at this point does not report
        // a return on a repeated active state.
        m_last = QGuiApplication::applicationState();
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            const bool back = state == Qt::ApplicationActive && m_last != Qt::ApplicationActive;
            m_last = state;
            if (back) emit resumed();
        });
    }
    std::optional<Qt::ApplicationState> state() const override {
        if (!qGuiApp) return std::nullopt;
        return QGuiApplication::applicationState();
    }

private:
    Qt::ApplicationState m_last = Qt::ApplicationInactive;
};

// Holds its own share of the gate, which therefore still exists when the delay ends, even if the
// waiting side finished long before.
QCoro::Task<void> settleFalseAfter(QCoro::Task<void> wait, std::shared_ptr<OneShot<bool>> gate) {
    co_await std::move(wait);
    gate->settle(false);
}

}  // namespace

// Either source may be null and is then left out. The callbacks are called without a check, so
// they must not be empty. Both connections end with the receiver.
void watchNoticeTriggers(QObject* receiver, NoticeLifecycle* lifecycle, NetworkConnectivity* connectivity,
                         std::function<void()> resumed, std::function<void()> regained) {
    if (lifecycle) QObject::connect(lifecycle, &NoticeLifecycle::resumed, receiver, std::move(resumed));
    if (!connectivity) return;
    // Starts from the present state: begun offline, the first online report counts as a return;
    // begun online, a repeated online report does not. It is shared because the handler has to
    // change it between calls.
    auto wasOnline = std::make_shared<bool>(connectivity->hasConnection());
    QObject::connect(connectivity, &NetworkConnectivity::changed, receiver,
                     [wasOnline, regained = std::move(regained)](bool online) {
                         const bool back = online && !*wasOnline;
                         *wasOnline = online;
                         if (back) regained();
                     });
}

bool NoticeLifecycle::inForeground() const {
    const std::optional<Qt::ApplicationState> s = state();
    // A state not yet known counts as foreground, so notices are not held back where the platform
    // says nothing. Hidden and suspended are the states that do not count.
    return !s || *s == Qt::ApplicationActive || *s == Qt::ApplicationInactive;
}

std::shared_ptr<NoticeLifecycle> systemNoticeLifecycle() {
    // The first call needs the application object to exist. Without it the constructor connects
    // nothing, and as the same instance is kept for the process, resumed() would never come.
    static std::shared_ptr<NoticeLifecycle> lifecycle = std::make_shared<SystemLifecycle>();
    return lifecycle;
}

QCoro::Task<bool> noticeGateOutcome(NoticeDelay delay, int limitMs) {
    OneShot<bool>& outcome = NoticeLaunch::instance().whatsNewOutcome;
    // An outcome that is already there is returned without starting the timer.
    if (outcome.isSettled()) co_return *outcome.value();
    auto race = std::make_shared<OneShot<bool>>();
    OneShot<bool>* raw = race.get();
    // The handler takes a plain pointer because it is bound to the race's own signal object; a
    // shared pointer held there would make the race keep itself alive.
    QObject::connect(outcome.signal(), &OneShotSignal::settled, race->signal(), [raw] {
        const std::optional<bool>& settled = NoticeLaunch::instance().whatsNewOutcome.value();
        raw->settle(settled.value_or(false));
    });
    startDetached(settleFalseAfter(delay(limitMs), race));
    co_return co_await race->wait();
}

// The third quiet answer in a row returns before its pause, so the shortest success takes two
// pauses, 800 ms. With quiet, quiet, busy, quiet, quiet, quiet the sixth check succeeds after five
// pauses, 2000 ms. Fewer than three checks can never give true. The context is tested before each
// check because it may be destroyed during a pause.
QCoro::Task<bool> waitForNoticeQuiet(QPointer<QWidget> context, std::function<bool()> quiet, int checks,
                                     NoticeDelay delay) {
    int streak = 0;
    for (int i = 0; i < checks && context; ++i) {
        if (noticeScreenQuiet(context, quiet)) {
            if (++streak >= 3) co_return true;
        } else {
            streak = 0;
        }
        co_await delay(400);
    }
    co_return false;
}

// Takes off one slash, so that a base with or without it joins a path that begins with "/" in the
// same way.
QString trimmedNoticeBase(const QString& base) { return base.endsWith(u'/') ? base.left(base.size() - 1) : base; }

QUrlQuery noticeQuery(const QString& appKey, const QString& platformKey, const QString& installedVersion) {
    const NoticeVersion split = splitNoticeVersion(installedVersion);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("app"), appKey);
    query.addQueryItem(QStringLiteral("platform"), platformKey);
    query.addQueryItem(QStringLiteral("version"), installedVersion);
    if (split.build) query.addQueryItem(QStringLiteral("build"), QString::number(*split.build));
    return query;
}

void forgetNoticeCache(Preferences& prefs, const NoticeCacheKeys& keys) {
    prefs.remove(keys.etag);
    prefs.remove(keys.query);
    prefs.remove(keys.body);
}

QCoro::Task<NoticeFetchOutcome> fetchServerNotice(HttpClient& http, Preferences& prefs, NoticeFetchRequest request) {
    using Kind = NoticeFetchOutcome::Kind;
    const QUrlQuery query = noticeQuery(request.appKey, request.platformKey, request.installedVersion);
    // Every reserved character encoded, so the kept text is the same for the
    // same parameters whatever Qt's defaults are.
    const QString queryText = query.query(QUrl::FullyEncoded);
    QUrl url(trimmedNoticeBase(request.apiBase) + request.path);
    url.setQuery(queryText, QUrl::StrictMode);

    const std::optional<QString> etag = prefs::readString(prefs, request.keys.etag);
    // Compared before sending, as both the request header and the handling of a 304 depend on it.
    const bool matches = prefs::readString(prefs, request.keys.query) == std::optional<QString>(queryText);
    HttpRequest get;
    get.url = url;
    get.headers = {{"Accept", "application/json"}};
    if (etag && !etag->isEmpty() && matches) get.headers.append({QByteArray("If-None-Match"), etag->toUtf8()});
    const std::chrono::milliseconds limit(request.timeoutMs);
    get.timeouts = HttpTimeouts{limit, limit, limit, limit};
    get.redirects = HttpRedirects::sameOrigin;
    // A notice is a title, a few lines and a button; its body is kept in
    // the preferences, so nothing near the client's general limit fits.
    get.maxBodyBytes = kNoticeMaxBodyBytes;

    HttpResponse response;
    try {
        response = co_await http.send(get);
    } catch (const std::exception&) {
        // A failed request leaves the kept answer alone, so the next one can still be conditional.
        co_return NoticeFetchOutcome{Kind::failed, {}};
    }
    if (response.status == 200) {
        if (request.usable && !request.usable(response.body)) co_return NoticeFetchOutcome{Kind::failed, {}};
        const QByteArray tag = response.header("etag");
        // Without a tag the answer cannot be checked again later. The older entry goes too, or its
        // tag would be sent next time and a 304 would bring back the older body.
        if (!tag.isEmpty()) {
            prefs.setString(request.keys.etag, QString::fromUtf8(tag));
            prefs.setString(request.keys.query, queryText);
            prefs.setString(request.keys.body, QString::fromUtf8(response.body));
        } else {
            forgetNoticeCache(prefs, request.keys);
        }
        co_return NoticeFetchOutcome{Kind::answer, response.body};
    }
    if (response.status == 204) {
        // The server has nothing to show now, so an earlier notice must not return through a later
        // 304.
        forgetNoticeCache(prefs, request.keys);
        co_return NoticeFetchOutcome{Kind::noContent, {}};
    }
    if (response.status == 304) {
        const std::optional<QString> kept = prefs::readString(prefs, request.keys.body);
        if (matches && kept) co_return NoticeFetchOutcome{Kind::answer, kept->toUtf8()};
        // Without the body the validator was for, the next request must ask
        // afresh.
        forgetNoticeCache(prefs, request.keys);
        co_return NoticeFetchOutcome{Kind::failed, {}};
    }
    co_return NoticeFetchOutcome{Kind::failed, {}};
}

QString noticeDeviceLanguage() {
    // Keeps the part before the underscore in lower case: "pt_BR" gives "pt". The neutral "C"
    // locale becomes "c" here and is read as English below.
    QString code = QLocale::system().name().section(u'_', 0, 0).toLower();
    // Withdrawn codes in their current form.
    if (code == QLatin1String("iw")) return QStringLiteral("he");
    if (code == QLatin1String("in")) return QStringLiteral("id");
    if (code == QLatin1String("ji")) return QStringLiteral("yi");
    if (code == QLatin1String("c")) return QStringLiteral("en");
    return code;
}
