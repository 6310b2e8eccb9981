#include "app/time_zone_setup.h"

#include "app/latch.h"
#include "app/start_detached.h"

#include <QCoroTimer>
#include <QTimeZone>

#include <chrono>
#include <ctime>
#include <memory>
#include <optional>

namespace {

struct ZoneAnswer {
    Latch latch;
    std::optional<QString> name;
};

QCoro::Task<void> ask(TimeZoneSetup::ZoneNameProvider provider, std::shared_ptr<ZoneAnswer> answer) {
    try {
        QString name = co_await provider();
        if (!answer->latch.isFired()) answer->name = name;
    } catch (...) {
        // No answer: the fallback is used.
    }
    answer->latch.fire();
}

QCoro::Task<void> expire(int ms, std::shared_ptr<ZoneAnswer> answer) {
    co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
    answer->latch.fire();
}

bool known(const QByteArray& id) {
    return !id.isEmpty() && QTimeZone::isTimeZoneIdAvailable(id) && QTimeZone(id).isValid();
}

}  // namespace

TimeZoneSetup::ZoneNameProvider TimeZoneSetup::platformProvider() {
    return []() -> QCoro::Task<QString> { co_return QString::fromUtf8(QTimeZone::systemTimeZoneId()); };
}

QCoro::Task<QByteArray> TimeZoneSetup::resolve(ZoneNameProvider provider, int timeoutMs) {
    auto answer = std::make_shared<ZoneAnswer>();
    if (provider) {
        startDetached(ask(std::move(provider), answer));
        if (!answer->latch.isFired()) startDetached(expire(timeoutMs, answer));
    } else {
        answer->latch.fire();
    }
    co_await answer->latch.wait();
    if (answer->name) {
        const QByteArray id = answer->name->trimmed().toUtf8();
        if (known(id)) co_return id;
    }
    const QByteArray fallback(kFallbackZone);
    if (known(fallback)) co_return fallback;
    co_return QByteArray("UTC");
}

void TimeZoneSetup::apply(const QByteArray& zoneId) {
    qputenv("TZ", zoneId);
#ifdef Q_OS_WIN
    _tzset();
#else
    tzset();
#endif
}
