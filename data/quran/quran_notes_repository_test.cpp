/*
 * Drives the notes store through its coroutines on database files in temporary folders, then opens
 * the same files through separate connections to see what reached the disk. A full or read-only
 * disk is simulated by a scope that lasts for one block or loop round. The user notices are
 * process-wide, so the tests that provoke refusals reset them before each round and at the end.
 * The renumbering tests start from a file of the first schema, built from a fixture.
 */
#include "data/quran/quran_notes_repository.h"

#include "platform/base/write_faults.h"
#include "platform/sqlite/sqlite_database.h"
#include "testing/await_task.h"
#include "testing/fake_clock.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <cerrno>

namespace {

TEST(QuranNotesRepositoryTest, SavesTrimmedAndDeletesBlankNotes) {
    TempDir dir;
    QuranNotesRepository store(dir.file(QStringLiteral("quran_notes.db")));
    FakeClock clock(QDateTime::fromMSecsSinceEpoch(1700000000000LL, Qt::UTC));
    int told = 0;
    auto sub = store.revision().subscribe([&](const int&) { ++told; });

    // The first call opens the store, which creates the file and its table.
    EXPECT_FALSE(awaitTask(store.getNote(2, 255)).has_value());
    awaitTask(store.saveNote(2, 255, QStringLiteral("  first thought \n")));
    EXPECT_EQ(awaitTask(store.getNote(2, 255)), QStringLiteral("first thought"));
    awaitTask(store.saveNote(2, 255, QStringLiteral("second")));
    // Surah and ayah are the primary key and the insert replaces on conflict, so the second save
    // leaves one row.
    EXPECT_EQ(awaitTask(store.getAllNotes()), (QList<AyahNote>{{2, 255, QStringLiteral("second")}}));
    awaitTask(store.saveNote(2, 255, QStringLiteral(" \t ")));
    EXPECT_FALSE(awaitTask(store.getNote(2, 255)).has_value());
    // Two saves and one delete: a delete that reaches the disk counts as well.
    EXPECT_EQ(store.revision().value(), 3);
    EXPECT_EQ(told, 3);

    auto db = SqliteDatabase::open(dir.file(QStringLiteral("quran_notes.db")));
    EXPECT_EQ(db->userVersion(), 2);
    // Each key is a commit: the store logs ahead, so no commit waits for a sync.
    EXPECT_EQ(
        db->rawQuery(QStringLiteral("PRAGMA journal_mode")).first().value(QStringLiteral("journal_mode")).toString(),
        QStringLiteral("wal"));
    // `saveNote` deletes the row rather than store an empty note, so this one has to be inserted
    // directly.
    db->execute(QStringLiteral("INSERT INTO ayah_notes VALUES (3, 1, '', 1)"));
    EXPECT_FALSE(awaitTask(store.getNote(3, 1)).has_value()) << "an empty stored note reads as none";
}

// A note saved while the disk refuses it reads back at once, is not
// counted as saved (the revision stays), and reaches the file with the next
// save once the disk takes writes.
TEST(QuranNotesRepositoryTest, ANoteTheDiskRefusesIsKeptAndWrittenLater) {
    for (const int err : {ENOSPC, EROFS}) {
        SCOPED_TRACE(err == ENOSPC ? "full" : "read-only");
        user_notice::resetForTesting();
        TempDir dir;
        const QString path = dir.file(QStringLiteral("quran_notes.db"));
        QuranNotesRepository store(path);
        // Opens the store while the disk still takes writes, and gives the one row and the one
        // revision step that the checks below count from.
        awaitTask(store.saveNote(1, 1, QStringLiteral("kept before")));
        {
            const write_faults::FullDiskScope fault(dir.path(), err);
            EXPECT_NO_THROW(awaitTask(store.saveNote(4, 1, QStringLiteral("typed on a full disk"))));
            EXPECT_EQ(awaitTask(store.getNote(4, 1)), QStringLiteral("typed on a full disk"));
            // The list shows it too, and a kept delete hides what the file still holds.
            awaitTask(store.saveNote(1, 1, QString()));
            // The kept value for 1:1 is empty, which `getAllNotes` takes as a delete and drops
            // from the rows it read.
            EXPECT_EQ(awaitTask(store.getAllNotes()),
                      (QList<AyahNote>{{4, 1, QStringLiteral("typed on a full disk")}}));
            // Same ayah, same key: the newer text takes the place of the kept delete.
            awaitTask(store.saveNote(1, 1, QStringLiteral("kept again")));
            EXPECT_EQ(awaitTask(store.getAllNotes()),
                      (QList<AyahNote>{{1, 1, QStringLiteral("kept again")},
                                       {4, 1, QStringLiteral("typed on a full disk")}}));
            EXPECT_TRUE(store.owesWrites());
            // Only the save made before the fault counts; the three refused ones left the revision
            // alone.
            EXPECT_EQ(store.revision().value(), 1);
        }
        // Counts through a fresh connection, so notes held in the store's memory don't show.
        const auto onDisk = [&] {
            return SqliteDatabase::open(path)
                ->rawQuery(QStringLiteral("SELECT surah, ayah, note FROM ayah_notes "
                                          "ORDER BY surah"))
                .size();
        };
        // The end of the fault alone writes nothing: the file still holds just 1:1, and 4:1 waits
        // for the next save.
        EXPECT_EQ(onDisk(), 1);
        awaitTask(store.saveNote(1, 1, QStringLiteral("kept after")));
        EXPECT_FALSE(store.owesWrites());
        EXPECT_EQ(onDisk(), 2);
        // A second repository has no kept notes of its own, so what it lists comes from the file.
        EXPECT_EQ(
            awaitTask(QuranNotesRepository(path).getAllNotes()),
            (QList<AyahNote>{{1, 1, QStringLiteral("kept after")}, {4, 1, QStringLiteral("typed on a full disk")}}));
    }
    user_notice::resetForTesting();
}

// The user's notes read at a start on a disk that is already full or
// read-only, the store closed cleanly before (its log and index gone), as
// after a quit: the notes show, and a new one is kept.
TEST(QuranNotesRepositoryTest, NotesReadAtAStartOnARefusingDisk) {
    for (const int err : {ENOSPC, EROFS}) {
        SCOPED_TRACE(err == ENOSPC ? "full" : "read-only");
        user_notice::resetForTesting();
        TempDir dir;
        const QString path = dir.file(QStringLiteral("quran_notes.db"));
        {
            // The block ends the store's life and closes its connection; SQLite then folds the log
            // into the file and removes the log and its index.
            QuranNotesRepository before(path);
            awaitTask(before.saveNote(2, 255, QStringLiteral("before")));
        }
        // With an index left behind, the open below might not need to create one, and the
        // read-only fallback in `database()` would go untested.
        ASSERT_FALSE(QFileInfo::exists(path + QStringLiteral("-shm")));
        const write_faults::FullDiskScope fault(dir.path(), err);
        QuranNotesRepository store(path);
        // Read through that fallback, which opens the file read-only and immutable and so needs
        // neither log nor index.
        EXPECT_EQ(awaitTask(store.getNote(2, 255)), QStringLiteral("before"));
        EXPECT_NO_THROW(awaitTask(store.saveNote(3, 1, QStringLiteral("kept"))));
        // One note comes from the file and one from the kept writes.
        EXPECT_EQ(awaitTask(store.getAllNotes()).size(), 2);
    }
    user_notice::resetForTesting();
}

TEST(QuranNotesRepositoryTest, AFirstSchemaFileIsRenumberedOnceAndMerged) {
    TempDir dir;
    const QString path = dir.file(QStringLiteral("quran_notes.db"));
    fixtures::buildDatabaseFromFile(path, QStringLiteral("data/quran/notes_v1_fixture.sql"));
    QuranNotesRepository store(path);
    // Seven rows become five. 2:179 shifts by -1 onto 2:178 and its text is joined after a blank
    // line; another pair meets at 19:40. 73:19 comes from a shift of +2, while 1:7 and 2:285 lie
    // outside the table's ranges.
    EXPECT_EQ(awaitTask(store.getAllNotes()), (QList<AyahNote>{
                                                  {1, 7, QStringLiteral("H")},
                                                  {2, 178, QStringLiteral("A\n\nB")},
                                                  {2, 285, QStringLiteral("G")},
                                                  {19, 40, QStringLiteral("E")},
                                                  {73, 19, QStringLiteral("F")},
                                              }));
    auto db = SqliteDatabase::open(path);
    // The version is what stops a second renumbering: run again, a note moved from 19:42 to 19:41
    // would slip on to 19:40.
    EXPECT_EQ(db->userVersion(), 2);
    // Notes that met took the later time; at 19:40 the empty note gave way
    // to the other.
    const SqlRows rows = db->rawQuery(QStringLiteral("SELECT updated_at FROM ayah_notes WHERE (surah = 2 AND ayah = "
                                                     "178) OR (surah = 19 AND ayah = 40) ORDER BY surah"));
    ASSERT_EQ(rows.size(), 2);
    // Ordered by surah, so the first row is 2:178 and the second 19:40.
    EXPECT_EQ(rows[0].value(QStringLiteral("updated_at")).toLongLong(), 7);
    EXPECT_EQ(rows[1].value(QStringLiteral("updated_at")).toLongLong(), 9);
}

TEST(QuranNotesRepositoryTest, AFailedRenumberingLeavesTheFileAsItWas) {
    TempDir dir;
    const QString path = dir.file(QStringLiteral("quran_notes.db"));
    fixtures::buildDatabaseFromFile(path, QStringLiteral("data/quran/notes_v1_fixture.sql"));
    {
        // A trigger makes the rewrite fail half-way.
        auto db = SqliteDatabase::open(path);
        // Created after the fixture's rows are in, so it fires only when `upgrade` inserts them
        // again, by which time it has already emptied the table.
        db->execute(QStringLiteral("CREATE TRIGGER no_f BEFORE INSERT ON ayah_notes WHEN NEW.note = 'F' "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    QuranNotesRepository store(path);
    EXPECT_THROW(awaitTask(store.getAllNotes()), SqliteError);
    auto db = SqliteDatabase::open(path);
    // The old version number makes the next open try the renumbering again.
    EXPECT_EQ(db->userVersion(), 1);
    EXPECT_EQ(db->rawQuery(QStringLiteral("SELECT * FROM ayah_notes WHERE surah = 2 AND ayah = 179")).size(), 1);
    // All seven rows are back, including those `upgrade` had deleted before the failing insert.
    EXPECT_EQ(db->rawQuery(QStringLiteral("SELECT * FROM ayah_notes")).size(), 7);
}

TEST(QuranNotesRepositoryTest, RenumbersByTheShiftTable) {
    const struct {
        // The cases sit on the edges of ranges: 2:179 and 2:199 are the ends of one, and 2:178
        // lies just before it. 30:2 moves to 3 while 30:3 stays, so two old numbers can share one
        // new number, which is why `upgrade` has to merge.
        int surah, ayah, expected;
    } cases[] = {{19, 41, 40},  {73, 17, 19},   {2, 285, 285}, {1, 1, 1},  {2, 178, 178}, {2, 179, 178},
                 {2, 199, 198}, {11, 121, 122}, {103, 2, 3},   {30, 2, 3}, {30, 3, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(QuranNotesRepository::remapAkhirToPrint(c.surah, c.ayah), c.expected) << c.surah << ":" << c.ayah;
}

}  // namespace
