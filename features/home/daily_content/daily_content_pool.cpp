/*
 * Holds the active set of daily content and answers lookups by collection name and by day. load()
 * starts loadOnce() a single time and keeps its future; loadOnce() installs the shipped pool
 * first, then swaps in the stored copy if that one parses, is newer and is complete. Until a load
 * succeeds the set is empty, so lookups give empty lists. The day functions turn a date into a day
 * count, which is then reduced by a list's length.
 */
#include "features/home/daily_content/daily_content_pool.h"

#include "core/content/content_loader.h"
#include "core/content/shared_task.h"
#include "platform/base/clock.h"
#include "platform/base/errors.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kCoreLabel = QStringLiteral("core");
const QString kOverrideLabel = QStringLiteral("override");

// The stored copy as text, or nothing when it cannot be read as UTF-8; a
// damaged or unreadable copy leaves the shipped pool in place.
std::optional<QString> readOverride(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    // readAll() returns what it got even when reading breaks off, so error() is what reveals a
    // copy that was cut short.
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    try {
        return content::decodeUtf8Strict(bytes, path);
    } catch (const ContentFormatError&) {
        return std::nullopt;
    }
}

}  // namespace

DailyContentPool& DailyContentPool::instance() {
    static DailyContentPool pool;
    return pool;
}

DailyContentPool::DailyContentPool(AssetBundle* bundle) : m_bundle(bundle) {}

QFuture<void> DailyContentPool::load(std::optional<QString> overrideFile) {
    if (!m_load) m_load = shareTask(loadOnce(std::move(overrideFile)));
    return *m_load;
}

QCoro::Task<void> DailyContentPool::loadOnce(std::optional<QString> overrideFile) {
    const QString assetName = QString::fromLatin1(kAssetName);
    const StateError unreadable(assetName + QStringLiteral(" is not a readable content pool"));

    QString shippedText;
    try {
        shippedText = co_await loadContentString(assetName, m_bundle);
    } catch (const ContentFormatError& e) {
        // Text the loader rejects as malformed never reaches parseDailyContent(), so the line is
        // written here in the same form.
        qDebug().noquote() << QStringLiteral("daily content: ") + kCoreLabel + QStringLiteral(" pool ignored — ") +
                                  e.message();
        throw unreadable;
    } catch (const AppError&) {
        throw unreadable;
    }
    auto shipped = parseDailyContent(shippedText, kCoreLabel);
    if (!shipped) throw unreadable;
    // Nothing is assigned until the shipped pool has parsed, so a failed load leaves the origin at
    // none; from here on each early return keeps the shipped pool.
    m_active = std::move(*shipped);
    m_origin = DailyContentOrigin::core;

    if (!overrideFile || overrideFile->isEmpty() || !QFileInfo::exists(*overrideFile)) co_return;
    const auto text = readOverride(*overrideFile);
    if (!text) co_return;
    auto stored = parseDailyContent(*text, kOverrideLabel);
    // The stored version is measured against the shipped one: once the program ships version 9, a
    // stored 8 is passed over.
    if (!stored || !canReplaceDailyContent(*stored, m_active.version)) co_return;
    m_active = std::move(*stored);
    m_origin = DailyContentOrigin::override;
}

QList<DailyContentItem> DailyContentPool::collection(const QString& name) const {
    return m_active.collections.value(name);
}

QStringList DailyContentPool::texts(const QString& name) const {
    QStringList out;
    for (const auto& item : m_active.collections.value(name)) out << item.text;
    return out;
}

QList<VerseData> DailyContentPool::verses() const {
    QList<VerseData> out;
    for (const auto& item : m_active.collections.value(QStringLiteral("verse")))
        out.append(VerseData{item.surah.value_or(QString()), item.ayah.value_or(0), item.text, item.id});
    return out;
}

QStringList kDuas() { return DailyContentPool::instance().duas(); }
QList<DailyContentItem> kDuaItems() { return DailyContentPool::instance().duaItems(); }
QList<DailyContentItem> kHomeReminderItems() { return DailyContentPool::instance().homeReminderItems(); }
QList<VerseData> kVerses() { return DailyContentPool::instance().verses(); }

QDate dailyContentEpochDate() { return QDate(2020, 1, 1); }

int dailyContentIndexForDate(const QDate& localDate) {
    if (!localDate.isValid()) return 0;
    // Calendar days, not elapsed hours: a 23- or 25-hour day still counts one.
    const qint64 days = dailyContentEpochDate().daysTo(localDate);
    // Days before the epoch all share index 0: 2019-12-31 counts as -1 and is raised to 0.
    return days < 0 ? 0 : static_cast<int>(days);
}

int dailyContentIndex(std::optional<QDateTime> now) {
    const QDateTime at = now ? *now : Clock::get().now();
    // Converting before taking the date matters: 23:30 UTC on 2025-03-01 is already 2 March at
    // UTC+1, so the index there is 1887, not 1886.
    return dailyContentIndexForDate(at.toLocalTime().date());
}

int dailyDuaIndexFor(const QDate& date) {
    const qsizetype count = kDuas().size();
    if (count == 0) throw StateError(QStringLiteral("the daily content pool holds no dua"));
    // This has to agree with dailyPick() at salt 0: on day 1886 with three duas both choose index
    // 2.
    return static_cast<int>(dailyContentIndexForDate(date) % count);
}
