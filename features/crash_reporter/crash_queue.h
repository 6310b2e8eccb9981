#pragma once

#include "features/crash_reporter/crash_report.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The reports waiting for upload, oldest first, in "crash_queue.json" of the
// support folder, with the day of the counted uploads and how many reports
// the server accepted on it. The file is read once; every change writes it
// anew atomically, and a failure to write is ignored (the queue in memory
// stays right for this run).
class CrashQueue {
public:
    static constexpr int kMaxReports = 30;
    static constexpr int kMaxAgeDays = 7;
    static inline const QString kFileName = QStringLiteral("crash_queue.json");

    // A queued report and the key that tells it apart from an equal copy:
    // a batch taken for upload removes exactly the reports it took.
    struct Entry {
        quint64 key = 0;
        CrashReport report;
    };

    explicit CrashQueue(QString folder);

    void load(const QDateTime& now);
    void add(const CrashReport& report, const QDateTime& now);
    void bump(const QString& fingerprint, const QDateTime& now);
    void remove(QList<Entry> batch, bool sent, const QDateTime& now);
    int sentOn(const QDateTime& now) const;
    static QString dayOf(const QDate& date);

    const QList<Entry>& entries() const { return m_entries; }
    QString filePath() const;

private:
    void expire(const QDateTime& now);
    void save() const;
    void readFile();
    Entry entry(CrashReport report);

    QString m_folder;
    bool m_loaded = false;
    QList<Entry> m_entries;
    std::optional<QString> m_day;
    int m_sent = 0;
    quint64 m_nextKey = 1;
};
