/*
 * Fetches the announcement of a newer version, decides whether it is due and shows it in a sheet;
 * beside that it reports this installation to the server. firstCheck, handleResume and
 * handleReconnect start the work, checkNow obtains an answer, offer lets one offer run at a time,
 * offerNow passes it through the gates and present builds the sheet. Which announcements were
 * seen, how often and when last is kept in the preferences, while the static launch() holds what
 * happened since the program started. The object may go away during a wait, which a weak reference
 * to m_alive reveals.
 */
#include "features/app_notices/update_notice.h"

#include "core/startup/detached_task.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "data/support/ordered_json.h"
#include "features/app_notices/broadcast_notice.h"
#include "features/app_notices/notice_runtime.h"
#include "features/app_notices/server_notice_sheets.h"
#include "platform/base/clock.h"
#include "platform/http/http_client.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QDebug>
#include <QJsonDocument>

#include <algorithm>

namespace {

// Turns broken JSON, a non-object and a thrown format error alike into nullopt. The constructor
// also uses it as the test of a usable body, so accepting an answer and reading it later follow
// the same rule.
std::optional<UpdateAnnouncement> decodeAnnouncement(const QByteArray& body) {
    try {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
        return UpdateAnnouncement::fromJson(doc.object());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Kept in lower case, because storeCandidates lowers the scheme before it looks here.
const QStringList& storeSchemes() {
    static const QStringList schemes{QStringLiteral("https"), QStringLiteral("market"), QStringLiteral("itms-apps"),
                                     QStringLiteral("macappstore"), QStringLiteral("ms-windows-store")};
    return schemes;
}

}  // namespace

UpdateNotice::UpdateNotice(Config config)
    : ServerNotice(std::move(config), launch(),
                   {QStringLiteral("/v1/app-updates"),
                    {QString::fromLatin1(kEtagKey), QString::fromLatin1(kEtagQueryKey), QString::fromLatin1(kBodyKey)},
                    [](const QByteArray& body) { return decodeAnnouncement(body).has_value(); },
                    QStringLiteral("update notice")}),
      m_fallbackStoreUrl(std::move(config.fallbackStoreUrl)), m_installId(std::move(config.installId)),
      m_pushAddress(std::move(config.pushAddress)), m_openingPush(std::move(config.openingPush)),
      m_deviceLanguage(std::move(config.deviceLanguage)) {}

UpdateNotice::~UpdateNotice() = default;

// One record for the whole process, made on first use. A notice that is destroyed and built again
// still finds what its predecessor presented. Being static, it can also be called while the
// constructor is still setting up the base class.
ServerNotice::Launch& UpdateNotice::launch() {
    static Launch updates;
    return updates;
}

bool UpdateNotice::presentedThisLaunch() { return launch().presented; }

bool UpdateNotice::holdsThisLaunch() { return launch().held(); }

// An offer that found no host or no quiet screen waits in m_pending and still counts as undecided.
bool UpdateNotice::deciding() const { return ServerNotice::deciding() || m_pending.has_value(); }

void UpdateNotice::resetLaunchForTesting() { launch().presented = false; }

bool UpdateNotice::shouldShow(const UpdateAnnouncement& announcement, bool asked, std::optional<qint64> installedBuild,
                              const QString& installedVersion, const QDateTime& now, bool seen, int shownCount,
                              const std::optional<QDateTime>& snoozedAt) {
    // Comes first, so that neither a required update nor a push can announce what is already
    // installed.
    if (!announcement.isNewerThan(installedVersion, installedBuild)) return false;
    // These three pass over the count and the snooze. An unseen id does so because the stored
    // numbers may stem from an earlier announcement.
    if (announcement.required || asked || !seen) return true;
    if (shownCount >= kMaxShows) return false;
    // A snooze time ahead of now, as after the clock was set back, gives a negative span and so
    // still holds the notice back.
    if (snoozedAt && snoozedAt->msecsTo(now) < kSnoozeMs) return false;
    return true;
}

qreal UpdateNotice::plainSize(const QWidget* context, bool required) {
    const QWidget* window = context ? context->window() : nullptr;
    const qreal h = window ? window->height() : 0;
    if (h <= 0) return 0.6;
    // The desktop draws text at scale 1 and has no bottom inset.
    const qreal s = 1;
    const qreal bottomInset = 0;
    return std::clamp(((required ? 372 : 400) + (s - 1) * 100 + bottomInset) / h, 0.4, 0.9);
}

// The server's address comes before the fallback, and openStore tries them in this order. Strict
// parsing makes a malformed address invalid, where the tolerant mode would try to repair it.
QList<QUrl> UpdateNotice::storeCandidates(const UpdateAnnouncement& announcement, const QString& fallback) {
    QList<QUrl> candidates;
    auto consider = [&candidates](const QString& text) {
        const QUrl url(text, QUrl::StrictMode);
        if (url.isValid() && storeSchemes().contains(url.scheme().toLower())) candidates << url;
    };
    if (announcement.storeUrl) consider(*announcement.storeUrl);
    if (!fallback.trimmed().isEmpty()) consider(fallback.trimmed());
    return candidates;
}

std::optional<UpdateAnnouncement> UpdateNotice::read(const std::optional<QByteArray>& answer) {
    return answer ? decodeAnnouncement(*answer) : std::nullopt;
}

QCoro::Task<std::optional<UpdateAnnouncement>> UpdateNotice::fetch() {
    QCoro::Task<std::optional<QByteArray>> fetching = fetchAnswer();
    const std::optional<QByteArray> answer = co_await std::move(fetching);
    co_return read(answer);
}

// True means that a report was sent and accepted. False covers a missing address or id, an
// unchanged report and a failure alike; m_deviceFailed tells the failure of a request from the
// rest.
QCoro::Task<bool> UpdateNotice::registerDevice(std::optional<UpdatePushAddress> push) {
    std::weak_ptr<bool> alive = m_alive;
    const std::optional<QString> base = m_config.apiBase ? m_config.apiBase() : std::nullopt;
    if (!base || base->isEmpty() || !m_config.http) co_return false;
    std::optional<QString> id;
    if (m_installId) id = co_await m_installId();
    if (alive.expired() || !id || id->isEmpty()) co_return false;
    // A push address passed in replaces the remembered one. Otherwise m_pushAddress is asked once,
    // and m_pushKnown remembers even the answer that there is none.
    if (push) {
        m_push = push;
        m_pushKnown = true;
    } else if (!m_pushKnown) {
        std::optional<UpdatePushAddress> current;
        if (m_pushAddress) current = co_await m_pushAddress();
        if (alive.expired()) co_return false;
        m_push = current;
        m_pushKnown = true;
    }
    QString installed;

    if (m_config.installedVersion) installed = co_await m_config.installedVersion();
    if (alive.expired()) co_return false;
    const NoticeVersion split = splitNoticeVersion(installed);
    // The order of members is fixed, so equal values give equal bytes. The comparison with the
    // stored text below depends on that.
    OrderedJsonObject body;
    body.add(QStringLiteral("install_id"), *id)
        .add(QStringLiteral("app"), m_config.appKey)
        .add(QStringLiteral("platform"), m_config.platformKey)
        .add(QStringLiteral("version"), installed)
        .add(QStringLiteral("build"), split.build ? QJsonValue(double(*split.build)) : QJsonValue())
        .add(QStringLiteral("locale"), m_deviceLanguage ? m_deviceLanguage() : QString());
    if (m_push)
        body.addRaw(QStringLiteral("push"), m_push->toJson());
    else
        body.add(QStringLiteral("push"), QJsonValue());
    const QByteArray bytes = body.bytes();
    const QString text = QString::fromUtf8(bytes);

    Preferences& prefs = preferences();
    const std::optional<qint64> sentAt = prefs::readInt(prefs, QString::fromLatin1(kDeviceSentAtKey));
    // An unchanged report is held back until kResendAfterMs has passed. A new version, language or
    // push address changes the text and is sent at once.
    if (prefs::readString(prefs, QString::fromLatin1(kDeviceSentKey)) == std::optional<QString>(text) && sentAt &&
        Clock::get().nowMs() - *sentAt < kResendAfterMs) {
        // The last accepted report says the same as this one, so an earlier failure with other
        // values no longer needs a repeat.
        m_deviceFailed = false;
        co_return false;
    }
    HttpRequest post;
    post.url = QUrl(trimmedNoticeBase(*base) + QStringLiteral("/v1/devices"));
    post.method = "POST";
    post.body = bytes;
    post.headers = {{"Content-Type", "application/json"}};
    const std::chrono::milliseconds limit(20000);
    post.timeouts = HttpTimeouts{limit, limit, limit, limit};
    post.maxBodyBytes = kNoticeMaxBodyBytes;
    try {
        const HttpResponse response = co_await m_config.http->send(post);
        if (alive.expired()) co_return false;
        if (!response.isSuccess()) {
            // The stored text and time stay as they were, so the next call sends again;
            // handleReconnect looks at this flag to make that call.
            m_deviceFailed = true;
            co_return false;
        }
    } catch (const std::exception&) {
        if (!alive.expired()) m_deviceFailed = true;
        co_return false;
    }
    // Written only after the server accepted the report, since these two values are what
    // suppresses the next one.
    prefs.setString(QString::fromLatin1(kDeviceSentKey), text);
    prefs.setInt(QString::fromLatin1(kDeviceSentAtKey), Clock::get().nowMs());
    m_deviceFailed = false;
    co_return true;
}

void UpdateNotice::registerInBackground() {
    // The notice is passed as a parameter, not captured: parameters are copied into the
    // coroutine's frame, while a capture would die with the temporary lambda at the end of this
    // statement.
    startDetachedLogging([](UpdateNotice* self) -> QCoro::Task<void> { co_await self->registerDevice(); }(this),
                         QStringLiteral("update notice: device not registered — "));
}

QCoro::Task<void> UpdateNotice::firstCheck() {
    std::weak_ptr<bool> alive = m_alive;
    // Not awaited, so a slow report does not delay the check.
    registerInBackground();
    bool asked = false;
    if (m_openingPush) {
        try {
            asked = co_await m_openingPush();
        } catch (const std::exception&) {
            // An unreadable opening push counts as no request; the check still runs under the
            // ordinary rules.
            asked = false;
        }
    }
    if (alive.expired()) co_return;
    co_await checkNow(asked);
}

// Returns true only when a sheet was shown, and then only after presenting has finished.
// m_checking is cleared on each way out, exceptions included, unless the notice itself is gone.
QCoro::Task<bool> UpdateNotice::checkNow(bool asked) {
    std::weak_ptr<bool> alive = m_alive;
    m_checking = true;
    try {
        QCoro::Task<std::optional<QByteArray>> taking = takeAnswer();
        const std::optional<QByteArray> answer = co_await std::move(taking);
        if (alive.expired()) co_return false;
        const std::optional<UpdateAnnouncement> announcement = read(answer);
        if (!announcement) {
            m_checking = false;
            co_return false;
        }
        const bool shown = co_await offer(*announcement, asked);
        if (!alive.expired()) m_checking = false;
        co_return shown;
    } catch (...) {
        if (!alive.expired()) m_checking = false;
        throw;
    }
}

QCoro::Task<void> UpdateNotice::handleResume() {
    registerInBackground();
    if (isDue()) {
        co_await checkNow();
    } else if (m_pending) {
        // Copied, because offerNow resets m_pending while this offer is still running.
        const Pending pending = *m_pending;
        co_await offer(pending.announcement, pending.asked);
    }
}

QCoro::Task<void> UpdateNotice::handleReconnect() {
    // Unlike a resume, a reconnect repeats the report only when the last attempt failed.
    if (m_deviceFailed) registerInBackground();
    if (failed() || isDue()) co_await checkNow();
}

QCoro::Task<bool> UpdateNotice::offer(UpdateAnnouncement announcement, bool asked) {
    if (m_offering) {
        // The second caller is turned away, but offerNow reads this mark after its wait for a
        // quiet screen.
        if (asked) m_askedWhileBusy = true;
        co_return false;
    }
    // A push that asks while an offer runs counts for that offer; each offer
    // starts without one.
    m_askedWhileBusy = false;
    QCoro::Task<bool> offering = whileOffering([this, announcement = std::move(announcement), asked]() mutable {
        return offerNow(std::move(announcement), asked);
    });
    co_return co_await std::move(offering);
}

// The announcement is held by reference across a wait, so the caller must keep it alive; offerNow
// does so by owning a copy and awaiting the result directly.
QCoro::Task<bool> UpdateNotice::due(const UpdateAnnouncement& announcement, bool asked) {
    QString installed;

    if (m_config.installedVersion) installed = co_await m_config.installedVersion();
    const NoticeVersion split = splitNoticeVersion(installed);
    Preferences& prefs = preferences();
    const bool seen = prefs::readBool(prefs, QString::fromLatin1(kSeenPrefix) + announcement.id).value_or(false);
    // The seen mark is stored per id, but there is a single count for all announcements, so an
    // unseen id starts from 0.
    const int count = seen ? int(prefs::readInt(prefs, QString::fromLatin1(kShownCountKey)).value_or(0)) : 0;
    std::optional<QDateTime> snoozed;
    if (const auto ms = prefs::readInt(prefs, QString::fromLatin1(kSnoozedAtKey)))
        snoozed = QDateTime::fromMSecsSinceEpoch(*ms);
    // The whole installed text, build included: an announced version that
    // carries a "+build" is then compared build against build.
    co_return shouldShow(announcement, asked, split.build, installed, Clock::get().now(), seen, count, snoozed);
}

// Passes the gates in turn: due, nothing else shown this launch, the what's-new outcome, a host, a
// quiet screen, then due once more. Before m_pending is set a refusal leaves nothing to retry from
// this call; afterwards a missing host or a busy screen leaves the offer for handleResume.
QCoro::Task<bool> UpdateNotice::offerNow(UpdateAnnouncement announcement, bool asked) {
    std::weak_ptr<bool> alive = m_alive;
    if (m_presenting) co_return false;
    // Awaited into a local, not inside the condition: GCC 12 leaks a task
    // awaited in a condition, and crashes when that task has to wait.
    const bool dueNow = co_await due(announcement, asked);
    if (!dueNow) co_return false;
    if (alive.expired()) co_return false;
    // Another notice has used up this launch, so the waiting offer is dropped instead of being
    // tried again on resume.
    if (BroadcastNotice::presentedThisLaunch() || m_launchTaken) {
        m_pending.reset();
        co_return false;
    }
    const bool whatsNewShown = co_await noticeGateOutcome(m_config.delay);
    if (alive.expired()) co_return false;
    if (whatsNewShown) {
        m_launchTaken = true;
        m_pending.reset();
        co_return false;
    }
    m_pending = Pending{announcement, asked};
    if (!m_hostContext) co_return false;
    const bool quiet = co_await quietScreen();
    if (!quiet) co_return false;
    const bool asked2 = asked || m_askedWhileBusy;
    // Both were checked before, but the wait for a quiet screen may have changed them.
    if (!m_hostContext || m_presenting) co_return false;
    // Asked again because time has passed, and a push that came meanwhile can now lift the count
    // and the snooze.
    const bool stillDue = co_await due(announcement, asked2);
    if (!stillDue) co_return false;
    if (alive.expired()) co_return false;
    m_pending.reset();
    // Recorded before the sheet opens, so a program that ends while it is open has still counted
    // the show.
    recordShow(announcement);
    if (!m_hostContext) co_return false;
    m_presenting = true;
    // Stays set for the rest of the launch, while m_presenting ends with the sheet.
    launch().presented = true;
    try {
        co_await present(announcement);
    } catch (...) {
        if (!alive.expired()) m_presenting = false;
        throw;
    }
    if (!alive.expired()) m_presenting = false;
    co_return true;
}

// An unseen id restarts the count: with 3 left over from an earlier announcement this writes 1,
// the next show 2. The snooze time is set as well, so the pause applies even when "later" is never
// pressed.
void UpdateNotice::recordShow(const UpdateAnnouncement& announcement) {
    Preferences& prefs = preferences();
    const QString seenKey = QString::fromLatin1(kSeenPrefix) + announcement.id;
    const bool seen = prefs::readBool(prefs, seenKey).value_or(false);
    const qint64 count = seen ? prefs::readInt(prefs, QString::fromLatin1(kShownCountKey)).value_or(0) : 0;
    prefs.setBool(seenKey, true);
    prefs.setInt(QString::fromLatin1(kShownCountKey), count + 1);
    prefs.setInt(QString::fromLatin1(kSnoozedAtKey), Clock::get().nowMs());
}

// Moves the start of the pause from the show to the press of "later". A storage error is only
// logged, since this runs inside a button's click handler, which should not throw into Qt's event
// loop.
void UpdateNotice::snoozeNow() {
    try {
        preferences().setInt(QString::fromLatin1(kSnoozedAtKey), Clock::get().nowMs());
    } catch (const std::exception& e) {
        qDebug().noquote() << "update notice: snooze not stored —" << e.what();
    }
}

// Stops at the first address that openUrl accepts. A refusal and an exception both lead on to the
// next; when none opens, nothing further happens.
void UpdateNotice::openStore(const UpdateAnnouncement& announcement) {
    const QString fallback = m_fallbackStoreUrl ? m_fallbackStoreUrl() : QString();
    for (const QUrl& url : storeCandidates(announcement, fallback)) {
        try {
            if (m_config.openUrl && m_config.openUrl(url)) return;
        } catch (const std::exception&) {
            // The next address may open.
        }
    }
}

QCoro::Task<void> UpdateNotice::present(UpdateAnnouncement announcement) {
    // Only a sheet without items is measured by plainSize; a list of items gets the full 0.9.
    const qreal size = announcement.items.isEmpty() ? plainSize(m_hostContext, announcement.required) : 0.9;
    auto themeFor = m_config.theme;
    // The sheet's callbacks may run after the notice is gone, so they test this pointer. The theme
    // function and the announcement are copied into the builder for the same reason.
    QPointer<UpdateNotice> self(this);
    SmoothDraggableSheet::Builder builder = [themeFor, announcement, self](QWidget* sheetContext,
                                                                           SheetScrollController* controller) {
        // The click handlers are made before the sheet they close exists, so they share this
        // holder, which is filled once the body is built. The QPointer in it turns null when the
        // widget is deleted.
        auto sheet = std::make_shared<QPointer<QWidget>>();
        const bool required = announcement.required;
        auto onUpdate = [self, announcement, sheet, required] {
            if (self) self->openStore(announcement);
            // A required update leaves its sheet open even after the store was opened.
            if (!required && *sheet) SmoothDraggableSheet::close(sheet->data());
        };
        auto onLater = [self, sheet] {
            if (self) self->snoozeNow();
            if (*sheet) SmoothDraggableSheet::close(sheet->data());
        };
        auto* body = new UpdateSheet(sheetTheme(themeFor, sheetContext), announcement, onUpdate, onLater, controller,
                                     sheetContext);
        *sheet = body;
        return static_cast<QWidget*>(body);
    };
    QCoro::Task<void> shown = presentSheet(std::move(builder), size, !announcement.required);
    co_await std::move(shown);
}
