/*
 * Keeps crash reports in memory and mirrors them to one JSON file. load(), add() and bump() read
 * that file on first use and drop expired reports, so callers pass the current time; add(),
 * remove() and a matching bump() then save the whole queue. An uploader copies entries() and later
 * hands the copy to remove(), which matches by key, so reports added or changed meanwhile stay.
 */
#include "features/crash_reporter/crash_queue.h"

#include "data/support/ordered_json.h"
#include "platform/base/atomic_file.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

CrashQueue::CrashQueue(QString folder) : m_folder(std::move(folder)) {}

QString CrashQueue::filePath() const { return QDir(m_folder).filePath(kFileName); }

// Keys are unique within one run and are not saved; reports read from the file get new ones.
CrashQueue::Entry CrashQueue::entry(CrashReport report) { return Entry{m_nextKey++, std::move(report)}; }

// Each early return leaves the queue empty, because entries are collected in a local list and
// taken over after the day has passed its check.
void CrashQueue::readFile() {
    QFile file(filePath());
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) return;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (!doc.isObject()) return;
    const QJsonObject root = doc.object();
    QList<Entry> entries;
    for (const QJsonValue& item : root.value(QStringLiteral("items")).toArray()) {
        if (!item.isObject()) continue;
        std::optional<CrashReport> report = CrashReport::fromJson(item.toObject());
        // One damaged report makes the whole file suspect: start over.
        if (!report) return;
        entries << entry(std::move(*report));
    }
    const QJsonValue day = root.value(QStringLiteral("day"));
    if (!day.isUndefined() && !day.isNull() && !day.isString()) return;
    m_entries = std::move(entries);
    if (day.isString()) m_day = day.toString();
    const QJsonValue sent = root.value(QStringLiteral("sent"));
    // Clamped before the cast, since converting a double outside the int range is undefined; a
    // fraction is cut, so 4.7 becomes 4.
    m_sent = sent.isDouble() ? static_cast<int>(std::clamp(sent.toDouble(), -2147483648.0, 2147483647.0)) : 0;
}

void CrashQueue::load(const QDateTime& now) {
    if (!m_loaded) {
        // Set before reading, so a missing or damaged file is not tried again.
        m_loaded = true;
        readFile();
    }
    expire(now);
}

void CrashQueue::expire(const QDateTime& now) {
    const QDateTime oldest = now.toLocalTime().addDays(-kMaxAgeDays);
    // A report exactly seven days old stays; one older by any amount goes.
    m_entries.removeIf([&oldest](const Entry& e) { return e.report.at < oldest; });
    if (m_entries.size() > kMaxReports) m_entries.remove(0, m_entries.size() - kMaxReports);
}

void CrashQueue::add(const CrashReport& report, const QDateTime& now) {
    // Loading first puts the stored reports ahead of the new one and keeps save() from overwriting
    // them unread.
    load(now);
    m_entries << entry(report);
    expire(now);
    save();
}

void CrashQueue::bump(const QString& fingerprint, const QDateTime& now) {
    load(now);
    // Searches from the back, so the most recently added copy is counted up; with no match nothing
    // is written.
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        if (m_entries[i].report.fingerprint != fingerprint) continue;
        // A new key: a batch already taken for upload carries the old count
        // and must not take the bumped report away with it.
        m_entries[i] = entry(m_entries[i].report.withCount(m_entries[i].report.count + 1));
        save();
        return;
    }
}

void CrashQueue::remove(QList<Entry> batch, bool sent, const QDateTime& now) {
    // Taken by value: the batch may be the queue's own list, which shrinks below.
    m_entries.removeIf([&batch](const Entry& e) {
        return std::any_of(batch.begin(), batch.end(), [&e](const Entry& b) { return b.key == e.key; });
    });
    if (sent) {
        const QString today = dayOf(now.toLocalTime().date());
        // An unset day also differs from today, so the first accepted batch starts the count.
        if (m_day != today) {
            m_day = today;
            m_sent = 0;
        }
        // Counts the reports uploaded, including one that bump() has since given a new key.
        m_sent += static_cast<int>(batch.size());
    }
    save();
}

int CrashQueue::sentOn(const QDateTime& now) const { return m_day == dayOf(now.toLocalTime().date()) ? m_sent : 0; }

QString CrashQueue::dayOf(const QDate& date) {
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

void CrashQueue::save() const {
    QByteArrayList items;
    for (const Entry& e : m_entries) items << e.report.toJson();
    OrderedJsonObject root;
    root.addRaw(QStringLiteral("items"), orderedJsonArray(items))
        .add(QStringLiteral("day"), m_day ? QJsonValue(*m_day) : QJsonValue(QJsonValue::Null))
        .add(QStringLiteral("sent"), m_sent);
    try {
        if (!QDir().mkpath(m_folder)) return;
        // Written beside the old file and renamed over it: a crash or a
        // full disk mid-write leaves the previous queue whole.
        writeFileAtomically(filePath(), root.bytes(), QStringLiteral(".tmp"));
    } catch (...) {}
}
