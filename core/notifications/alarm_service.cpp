/*
 * Gives the fixed answers of a desktop without prayer alarms, and holds three pieces that do not
 * depend on a platform: the initialized flag, the random alarm ids and the repeat count rule. The
 * scheduling and permission calls await isSupported() first, and since it answers false they end
 * in 0 or "unsupported".
 */
#include "core/notifications/alarm_service.h"

#include <QRandomGenerator>

#include <array>

namespace {

bool g_initialized = false;

const QString kUnsupported = QStringLiteral("unsupported");

}  // namespace

QCoro::Task<bool> AlarmService::isSupported() { co_return false; }

// Each answer is taken into a local before it is tested: the compiler this
// builds with does not destroy a task awaited inside a condition, and every
// such call leaked the awaited coroutine's frame.
QCoro::Task<int> AlarmService::scheduleAlarms(QList<QVariantMap>) {
    const bool supported = co_await isSupported();
    if (!supported) co_return 0;
    co_return 0;
}

QCoro::Task<void> AlarmService::cancelAllPrayerAlarms() { co_return; }

QCoro::Task<QString> AlarmService::authorizationState() {
    const bool supported = co_await isSupported();
    if (!supported) co_return kUnsupported;
    co_return QStringLiteral("notDetermined");
}

QCoro::Task<void> AlarmService::requestIgnoreBatteryOptimizations() { co_return; }

// An empty optional rather than false, so a caller can tell "no answer" from "not ignored".
QCoro::Task<std::optional<bool>> AlarmService::isIgnoringBatteryOptimizations() { co_return std::nullopt; }

QCoro::Task<void> AlarmService::initialize() {
    g_initialized = true;
    co_return;
}

bool AlarmService::isInitialized() { return g_initialized; }

void AlarmService::resetForTesting() { g_initialized = false; }

QCoro::Task<QMap<QString, bool>> AlarmService::capabilities() { co_return QMap<QString, bool>{}; }

QCoro::Task<QString> AlarmService::requestPermission() {
    const bool supported = co_await isSupported();
    if (!supported) co_return kUnsupported;
    QString answer = co_await requestAuthorization();
    co_return answer;
}

QCoro::Task<QString> AlarmService::requestAuthorization() {
    const bool supported = co_await isSupported();
    if (!supported) co_return kUnsupported;
    co_return QStringLiteral("denied");
}

QString AlarmService::newAlarmId() {
    QRandomGenerator random = QRandomGenerator::securelySeeded();
    std::array<quint8, 16> bytes{};
    for (quint8& b : bytes) b = static_cast<quint8>(random.bounded(256));
    // The high four bits become the version, 4, and the low four stay random: 0xAB turns into
    // 0x4B.
    bytes[6] = static_cast<quint8>((bytes[6] & 0x0F) | 0x40);
    // The top two bits become the variant, binary 10, so this byte's first digit is 8, 9, a or b:
    // 0xFF turns into 0xBF.
    bytes[8] = static_cast<quint8>((bytes[8] & 0x3F) | 0x80);
    QString id;
    id.reserve(36);
    for (int i = 0; i < 16; ++i) {
        // Two digits with a leading zero, so 5 is written "05" and the id keeps its 36 characters:
        // 32 digits and 4 hyphens.
        id += QStringLiteral("%1").arg(bytes[i], 2, 16, QLatin1Char('0'));
        if (i == 3 || i == 5 || i == 7 || i == 9) id += QLatin1Char('-');
    }
    return id;
}

int AlarmService::effectiveAlarmRepeatCount(int count, bool soundIsAdhan) {
    // Tested before the negative case, so -2 gives 1 for an adhan and 0 for another sound.
    if (count < 1 && soundIsAdhan) return 1;
    return count < 0 ? 0 : count;
}
