/*
 * Races a provider of zone names against a time limit and makes the outcome the process's local
 * zone through the TZ variable. resolve() gives one answer with its fallbacks, while follow()
 * keeps a ZoneFollower that asks again on a timer and applies a usable answer that differs. Both
 * go through askInTime(), where the answer and the timer share a latch and the first to fire it
 * decides. The zone last applied and the TZ found at the start are kept in function statics; the
 * latter has to be read before apply() overwrites TZ.
 */
#include "app/time_zone_setup.h"

#include "app/latch.h"
#include "core/notifications/wall_clock_second.h"
#include "core/startup/detached_task.h"
#include "platform/base/clock.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimeZone>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>

namespace {

// Shared by the asking, the expiring and the waiting coroutine, since the slower of the first two
// may still run after the wait is over.
struct ZoneAnswer {
    Latch latch;
    std::optional<QString> name;
};

QCoro::Task<void> ask(TimeZoneSetup::ZoneNameProvider provider, std::shared_ptr<ZoneAnswer> answer) {
    try {
        QString name = co_await provider();
        // A name that comes after the limit is dropped, as the waiter has gone on without it.
        if (!answer->latch.isFired()) answer->name = name;
    } catch (...) {
        // No answer: the fallback is used.
    }
    // Fired after a failure too, so that the waiter need not sit out the limit.
    answer->latch.fire();
}

QCoro::Task<void> expire(int ms, std::shared_ptr<ZoneAnswer> answer) {
    co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
    answer->latch.fire();
}

// The provider's answer within the limit, trimmed; none when it failed,
// came late or was empty.
QCoro::Task<std::optional<QByteArray>> askInTime(TimeZoneSetup::ZoneNameProvider provider, int timeoutMs) {
    auto answer = std::make_shared<ZoneAnswer>();
    if (provider) {
        startDetached(ask(std::move(provider), answer));
        // A provider that answers without suspending has fired the latch by now and needs no
        // timer.
        if (!answer->latch.isFired()) startDetached(expire(timeoutMs, answer));
    } else {
        answer->latch.fire();
    }
    co_await answer->latch.wait();
    if (!answer->name) co_return std::nullopt;
    const QByteArray id = answer->name->trimmed().toUtf8();
    if (id.isEmpty()) co_return std::nullopt;
    co_return id;
}

// Holds the id as it was given to apply(), not the form written to TZ, so that the follower can
// compare it with an answer.
QByteArray& applied() {
    static QByteArray zone;
    return zone;
}

// The TZ of the environment the program was started in, read before this
// class first sets its own.
const QByteArray& startTz() {
    static const QByteArray tz = [] {
        QByteArray value = qgetenv("TZ");
        // POSIX lets TZ begin with a colon: ":Asia/Tokyo" becomes "Asia/Tokyo".
        if (value.startsWith(':')) value = value.mid(1);
        // The C library's name for "the system's setting".
        if (value == "/etc/localtime") value.clear();
        return value;
    }();
    return tz;
}

// Looks at the system's own files first, since Qt's answer follows TZ, and after apply() that is
// this class's own zone. Once a zone is applied, files that tell nothing give an empty id, which
// askInTime() counts as no answer.
QByteArray systemZoneSetting() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    const QFileInfo link(QStringLiteral("/etc/localtime"));
    if (link.isSymLink()) {
        const QString target = link.symLinkTarget();
        const qsizetype at = target.indexOf(QStringLiteral("/zoneinfo/"));
        // Skips the 10 characters of "/zoneinfo/": "/usr/share/zoneinfo/Asia/Tokyo" gives
        // "Asia/Tokyo".
        if (at >= 0) return target.mid(at + 10).toUtf8();
    }
    QFile named(QStringLiteral("/etc/timezone"));
    if (named.open(QIODevice::ReadOnly)) {
        const QByteArray id = named.readLine().trimmed();
        if (!id.isEmpty()) return id;
    }
    // Only the C library's own default is left.
    return applied().isEmpty() ? QTimeZone::systemTimeZoneId() : QByteArray();
#else
    return QTimeZone::systemTimeZoneId();
#endif
}

class ZoneFollower : public QObject {
public:
    ZoneFollower(TimeZoneSetup::ZoneNameProvider provider, int intervalMs, int timeoutMs)
        : QObject(QCoreApplication::instance()), m_provider(std::move(provider)), m_intervalMs(intervalMs),
          m_timeoutMs(timeoutMs) {
        // On the turn of a second, in the wake the countdown's tick makes anyway.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // A question still open from an earlier tick is not doubled.
            if (!m_asking) startDetached(check(QPointer<ZoneFollower>(this)));
            armOnWallSecond(m_timer, Clock::get().now(), m_intervalMs);
        });
        armOnWallSecond(m_timer, Clock::get().now(), m_intervalMs);
    }

private:
    // Static and given a QPointer, because follow() or the application's end can delete the
    // follower while the answer is awaited; after the await, no member may be touched before the
    // null check.
    static QCoro::Task<void> check(QPointer<ZoneFollower> self) {
        self->m_asking = true;
        const std::optional<QByteArray> id = co_await askInTime(self->m_provider, self->m_timeoutMs);
        if (!self) co_return;
        self->m_asking = false;
        if (id && *id != applied() && TimeZoneSetup::usable(*id)) TimeZoneSetup::apply(*id);
    }

    TimeZoneSetup::ZoneNameProvider m_provider;
    int m_intervalMs;
    int m_timeoutMs;
    QTimer m_timer;
    bool m_asking = false;
};

QPointer<ZoneFollower>& follower() {
    static QPointer<ZoneFollower> instance;
    return instance;
}

// The C library reads "UTC+03:00" as a rule three hours west of UTC; such
// fixed-offset names are handed to it in its own form ("<+0300>-03:00").
QByteArray cLibraryForm(const QByteArray& zoneId) {
    const bool offsetName = zoneId.size() > 3 && (zoneId.startsWith("UTC") || zoneId.startsWith("GMT")) &&
                            (zoneId.at(3) == '+' || zoneId.at(3) == '-');
    if (!offsetName) return zoneId;
    // For "UTC-05:30" the offset is -19800 s, so 330 minutes, split into 05 and 30, and the result
    // is "<-0530>+05:30".
    const int offset = QTimeZone(zoneId).offsetFromUtc(QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc()));
    const int minutes = std::abs(offset) / 60;
    const QByteArray hhmm = QByteArray::number(minutes / 60).rightJustified(2, '0');
    const QByteArray mm = QByteArray::number(minutes % 60).rightJustified(2, '0');
    const char east = offset >= 0 ? '+' : '-';
    const char posix = offset >= 0 ? '-' : '+';
    return "<" + QByteArray(1, east) + hhmm + mm + ">" + QByteArray(1, posix) + hhmm + ":" + mm;
}

}  // namespace

TimeZoneSetup::ZoneNameProvider TimeZoneSetup::platformProvider() {
    startTz();
    return []() -> QCoro::Task<QString> {
        const QByteArray fromStart = startTz();
        co_return QString::fromUtf8(fromStart.isEmpty() ? systemZoneSetting() : fromStart);
    };
}

bool TimeZoneSetup::usable(const QByteArray& zoneId) { return !zoneId.isEmpty() && QTimeZone(zoneId).isValid(); }

QCoro::Task<QByteArray> TimeZoneSetup::resolve(ZoneNameProvider provider, int timeoutMs) {
    const std::optional<QByteArray> id = co_await askInTime(std::move(provider), timeoutMs);
    if (id && usable(*id)) co_return *id;
    const QByteArray fallback(kFallbackZone);
    if (usable(fallback)) co_return fallback;
    co_return QByteArray("UTC");
}

void TimeZoneSetup::apply(const QByteArray& zoneId) {
    startTz();
    qputenv("TZ", cLibraryForm(zoneId));
#ifdef Q_OS_WIN
    _tzset();
#else
    tzset();
#endif
    applied() = zoneId;
}

QByteArray TimeZoneSetup::appliedZone() { return applied(); }

void TimeZoneSetup::follow(ZoneNameProvider provider, int intervalMs, int timeoutMs) {
    // The old follower goes first, so that two never run at once; deleting it also turns the
    // QPointer null, which is what isFollowing() reads.
    delete follower().data();
    // Owned by the application, so that it goes with the event loop.
    if (provider) follower() = new ZoneFollower(std::move(provider), intervalMs, timeoutMs);
}

bool TimeZoneSetup::isFollowing() { return !follower().isNull(); }
