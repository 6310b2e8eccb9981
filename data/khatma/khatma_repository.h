#pragma once

#include "core/khatma/khatma_ayah_index.h"
#include "data/database/store_writes.h"
#include "data/khatma/khatma_model.h"
#include "platform/base/observable.h"
#include "platform/sqlite/sqlite_database.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

// One day's row of a plan's reading record.
struct KhatmaDayEntry {
    QString date;  // date key
    int pagesRead = 0;
    bool isCompleted = false;

    static KhatmaDayEntry fromMap(const SqlRow& row);
    bool operator==(const KhatmaDayEntry&) const = default;
};

// What a new plan cut into wards is made of.
struct KhatmaNewPlan {
    QString title = {};
    KhatmaScopeKind scopeKind = KhatmaScopeKind::quran;
    KhatmaUnit unit = KhatmaUnit::days;
    int amount = 0;
    KhatmaSnap snap = KhatmaSnap::none;
    KhatmaWards wards;
    int readThrough = 0;
    int pagesLeft = 0;
    std::optional<QString> startDate = std::nullopt;  // date key; none: today
    bool isContinuous = false;
    KhatmaReminderMode reminderMode = KhatmaReminderMode::none;
    std::optional<KhatmaReminderPrayer> reminderPrayer = std::nullopt;
    int reminderOffsetMinutes = -5;
    std::optional<QString> reminderTime = std::nullopt;  // "HH:mm"
};

// The user's reading plans and the days they were read, in "khatma.db" in
// the documents folder; the only code that speaks SQL to that file. The file
// opens at the first call and stays open; a failed open is tried again on
// the next call, and any failure reaches the caller. A damaged file is set
// aside and the store rebuilt with the plans and days that can still be read
// from it (the user is told).
class KhatmaRepository {
public:
    static constexpr int kVersion = 5;
    static constexpr const char* kFileName = "khatma.db";
    static constexpr const char* kMushafId = "libya-tavel-qaloon";

    KhatmaRepository();  // the file in the documents folder
    explicit KhatmaRepository(QString path);

    // Raised after every saved change that screens should reload for.
    static Observable<int>& revision();

    QCoro::Task<QList<KhatmaModel>> getActiveKhatmas();
    QCoro::Task<QList<KhatmaModel>> getCompletedKhatmas();
    QCoro::Task<QList<KhatmaModel>> getAllKhatmas();
    QCoro::Task<std::optional<KhatmaModel>> getKhatma(qint64 id);
    QCoro::Task<KhatmaModel> createScopedKhatma(KhatmaNewPlan plan);
    // Sets exactly the given columns.
    QCoro::Task<void> updateKhatma(qint64 id, QVariantMap values);
    QCoro::Task<void> deleteKhatma(qint64 id);
    QCoro::Task<std::optional<KhatmaDayEntry>> getDayEntry(qint64 id, QString date);
    // Adds to the day's row, making it when missing; a day with a ward done
    // stays completed.
    QCoro::Task<void> recordDay(qint64 id, QString date, int wardsDone, int pages = 0);
    // recordDay and updateKhatma in one transaction: a day is never counted
    // without the progress it brought, nor the other way round.
    QCoro::Task<void> recordDayAndUpdate(qint64 id, QString date, int wardsDone, int pages, QVariantMap values);
    QCoro::Task<void> unrecordDayWard(qint64 id, QString date);
    QCoro::Task<int> getStreak(qint64 id);
    QCoro::Task<QMap<QString, KhatmaDayEntry>> getMonthEntries(qint64 id, int year, int month);

    // 16 lower-case hexadecimal digits from the system's secure generator.
    static QString newUid();

    // Closes the file; the next call opens it again.
    void close();

private:
    QCoro::Task<std::shared_ptr<SqliteDatabase>> database();
    std::shared_ptr<SqliteDatabase> open();
    // The store as the reads show it: with the changes the disk refused.
    QCoro::Task<std::shared_ptr<SqliteDatabase>> readable();
    QCoro::Task<QList<KhatmaModel>> plans(QString where, QString orderBy);

    QString m_path;
    std::shared_ptr<SqliteDatabase> m_db;
    // Changes to plans and days the disk refuses are kept here, in order.
    StoreWrites m_writes{user_notice::Store::khatmaPlans};
    qint64 m_changes = 0;
    bool write(const std::shared_ptr<SqliteDatabase>& db, StoreWrites::Write change);
};
