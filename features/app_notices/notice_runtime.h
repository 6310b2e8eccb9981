#pragma once

#include "ui/notices/notice_sheets.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrlQuery>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class HttpClient;
class Preferences;

// Whether the program is in front of the user, and each time it comes back.
// On the desktop "in front" is a shown window (focused or not); it comes
// back whenever its window becomes the active one again. Tests use a fake.
class NoticeLifecycle : public QObject {
    Q_OBJECT

public:
    // None while the platform has not said yet.
    virtual std::optional<Qt::ApplicationState> state() const = 0;
    bool inForeground() const;

signals:
    void resumed();
};

// Calls `resumed` each time the program comes back to the foreground and
// `regained` each time a connection returns after there was none, while
// `receiver` lives.
class NetworkConnectivity;
void watchNoticeTriggers(QObject* receiver, NoticeLifecycle* lifecycle, NetworkConnectivity* connectivity,
                         std::function<void()> resumed, std::function<void()> regained);

// The platform's lifecycle, made once per process.
std::shared_ptr<NoticeLifecycle> systemNoticeLifecycle();

// The what's-new outcome of this launch, taken as false when it has not
// come within `limitMs`.
QCoro::Task<bool> noticeGateOutcome(NoticeDelay delay, int limitMs = 180000);

// Polls `quiet` at once and then every 400 ms, at most `checks` times: three
// quiet answers in a row give true; the wait gives false when the context
// goes or the checks run out.
QCoro::Task<bool> waitForNoticeQuiet(QPointer<QWidget> context, std::function<bool()> quiet, int checks,
                                     NoticeDelay delay);

// The preference keys under which a server notice keeps its last answer.
struct NoticeCacheKeys {
    QString etag;
    QString query;
    QString body;
};

// One conditional GET of a server notice. The last answer is kept with its
// ETag and the exact query text, and the ETag is sent back only for the same
// query, so a new version (a new query) always gets a fresh answer.
struct NoticeFetchOutcome {
    enum class Kind {
        answer,     // 200, or a 304 served from the kept body
        noContent,  // 204: nothing to show, not a failure
        failed,     // any other status, a bad body, no answer
    };
    Kind kind = Kind::failed;
    QByteArray body;
};

struct NoticeFetchRequest {
    QString apiBase;  // without a trailing "/" needed
    QString path;     // "/v1/..."
    QString appKey;
    QString platformKey;
    QString installedVersion;
    NoticeCacheKeys keys;
    // Whether a 200 body can be used; one that cannot leaves the kept answer
    // as it was and counts as a failure.
    std::function<bool(const QByteArray&)> usable;
    int timeoutMs = 20000;
};

// The largest notice answer taken; a longer one fails like a bad body.
inline constexpr qint64 kNoticeMaxBodyBytes = 256 * 1024;

QString trimmedNoticeBase(const QString& base);
QUrlQuery noticeQuery(const QString& appKey, const QString& platformKey, const QString& installedVersion);
QCoro::Task<NoticeFetchOutcome> fetchServerNotice(HttpClient& http, Preferences& prefs, NoticeFetchRequest request);
void forgetNoticeCache(Preferences& prefs, const NoticeCacheKeys& keys);

// The language code of the platform's locale in its current form.
QString noticeDeviceLanguage();
