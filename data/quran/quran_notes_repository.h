#pragma once

#include "data/database/store_writes.h"
#include "platform/base/observable.h"
#include "platform/sqlite/sqlite_database.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <memory>
#include <optional>

struct AyahNote {
    int surah = 0;
    int ayah = 0;
    QString note;
    bool operator==(const AyahNote&) const = default;
};

// The user's notes on ayahs, one per ayah, in "quran_notes.db" in the
// documents folder. A file of the first schema numbered ayahs in another
// count; opening it renumbers every note once into the mushaf's numbering,
// joining notes that land on one ayah, in one transaction with the version
// change: a failure leaves the file as it was, and the next open tries
// again. A damaged file is set aside and the store rebuilt with the notes
// that can still be read from it (the user is told). A save the disk
// refuses is kept and written later (StoreWrites); other failures reach the
// caller.
class QuranNotesRepository {
public:
    static constexpr int kSchemaVersion = 2;

    static QuranNotesRepository& instance();
    // Tests: a store over its own file.
    explicit QuranNotesRepository(QString path);

    QCoro::Task<std::optional<QString>> getNote(int surah, int ayah);
    // A note that trims to nothing deletes the ayah's row.
    QCoro::Task<void> saveNote(int surah, int ayah, QString note);
    QCoro::Task<QList<AyahNote>> getAllNotes();
    // Whether a save is kept in memory because the disk refused it.
    bool owesWrites() const;

    // Raised after every save or delete that reached the disk.
    Observable<int>& revision() { return m_revision; }

    // The first schema's ayah number in the mushaf's numbering.
    static int remapAkhirToPrint(int surah, int ayah);

private:
    QCoro::Task<std::shared_ptr<SqliteDatabase>> database();
    static void upgrade(SqliteDatabase& db);

    QString m_path;
    std::shared_ptr<SqliteDatabase> m_db;
    Observable<int> m_revision{0};
    // A note the disk refuses is kept here and read back from here.
    StoreWrites m_writes{user_notice::Store::quranNotes};
};
