#include "core/services/worship_log_cleanup.h"

#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

const QString kDoneKey = QStringLiteral("worship_log_removed_v1");

bool isDayKey(const QString& key) {
    // ASCII digits only, and the whole name: nothing before or after.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("wird_[0-9]{4}-[0-9]{2}-[0-9]{2}")));
    return pattern.match(key).hasMatch();
}

}  // namespace

QCoro::Task<void> WorshipLogCleanup::run() {
    auto& store = Preferences::instance();
    if (prefs::readBool(store, kDoneKey) == true) co_return;

    // Fixed before anything is removed; keys added meanwhile are not looked at.
    QStringList dayKeys = store.keys();
    dayKeys.removeIf([](const QString& key) { return !isDayKey(key); });
    for (const QString& key : dayKeys) store.remove(key);
    store.remove(QStringLiteral("achievements_unlocked_v1"));
    store.remove(QStringLiteral("achievement_notifications_enabled"));
    store.setBool(kDoneKey, true);
}
