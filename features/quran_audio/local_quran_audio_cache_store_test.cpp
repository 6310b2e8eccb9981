/*
 * Tests the on-disk recitation store against a real temporary folder, comparing what it reports
 * with files planted by hand. Fixtures go straight to disk under quran_audio, so truncated,
 * mislabelled or malformed states can be set up without the store's own writers. Coroutine methods
 * are driven to completion through awaitTask, which also lets their exceptions reach the
 * assertions. The cases build on a few rules: ids are checked before the disk is used, an MP3
 * needs at least 8192 bytes and a recognisable start, and malformed JSON reads as absent. Within a
 * test the steps share one store and one folder, so their order matters.
 */
#include "features/quran_audio/local_quran_audio_cache_store.h"

#include "features/quran_audio/quran_audio_exception.h"
#include "testing/await_task.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The result is exactly size bytes, tag included: id3(8191) is "ID3" plus 8188 zeros. Appending
// size zeros and then cutting keeps the boundary cases exact.
QByteArray id3(int size) { return (QByteArray("ID3") + QByteArray(size, '\0')).left(size); }

class LocalQuranAudioCacheStoreTest : public ::testing::Test {
protected:
    // Must stay declared before store: members are initialised in declaration order and store's
    // initialiser calls documents.path(). Destruction runs in reverse, so the store goes before
    // its folder.
    TempDir documents;
    LocalQuranAudioCacheStore store{documents.path()};

    // Writes past the store, replacing a file of the same name; relative starts below quran_audio,
    // as in "r/001.mp3".
    QString put(const QString& relative, const QByteArray& bytes) {
        return documents.write(QStringLiteral("quran_audio/") + relative, bytes);
    }
    QString root() const { return documents.file(QStringLiteral("quran_audio")); }
};

// Asking for a path is not a pure computation: the recitation's folder "x" exists afterwards
// although no file was written, which the last check pins down.
TEST_F(LocalQuranAudioCacheStoreTest, SurahFilesLieInTheRecitationsFolderUnderThreeDigitNames) {
    EXPECT_EQ(store.surahFile(QStringLiteral("x"), 7), root() + QStringLiteral("/x/007.mp3"));
    EXPECT_EQ(store.timingFile(QStringLiteral("x"), 7), root() + QStringLiteral("/x/007.json"));
    EXPECT_EQ(store.wordTimingFile(QStringLiteral("x"), 7), root() + QStringLiteral("/x/007.words.json"));
    EXPECT_EQ(store.surahRecordFile(QStringLiteral("x"), 7), root() + QStringLiteral("/x/007.audio.json"));
    EXPECT_EQ(store.surahFile(QStringLiteral("x"), 114), root() + QStringLiteral("/x/114.mp3"));
    EXPECT_TRUE(QFileInfo(root() + QStringLiteral("/x")).isDir());
}

TEST_F(LocalQuranAudioCacheStoreTest, IdsThatAreNotFolderNamesNeverReachTheDisk) {
    put(QStringLiteral("secret/001.mp3"), id3(9000));
    // Each id would resolve somewhere other than a direct child of the root: ".." is the documents
    // folder, "a/b" a nested folder, and the empty id the root itself, where a delete would take
    // every recitation.
    for (const char* id : {"..", "../secret", "a/b", ""}) {
        SCOPED_TRACE(id);
        const QString bad = QString::fromLatin1(id);
        EXPECT_THROW(store.surahFile(bad, 1), QuranAudioException);
        EXPECT_THROW(awaitTask(store.getLocalSurahPath(bad, 1)), QuranAudioException);
        EXPECT_THROW(awaitTask(store.deleteReciterFolder(bad)), QuranAudioException);
        EXPECT_THROW(awaitTask(store.saveWordTiming(bad, 1, QStringLiteral("{}"))), QuranAudioException);
    }
    // The planted recording must outlive the four rejected deletes.
    EXPECT_TRUE(QFile::exists(root() + QStringLiteral("/secret/001.mp3")));
    // Listing the documents folder catches stray writes beside the root: "../secret" would have
    // put a secret folder next to quran_audio.
    EXPECT_EQ(QDir(documents.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"quran_audio"});
}

// Table of folder states, each checked through the full inspection, the validity test and the path
// lookup, so that the three cannot drift apart.
TEST_F(LocalQuranAudioCacheStoreTest, InspectionTellsMissingPartialValidAndCorrupt) {
    const QString r = QStringLiteral("r");
    struct Case {
        const char* what;
        std::function<void()> setUp;
        QuranAudioCacheInspection expected;
    };
    // The expected path names the file the verdict is about: the MP3 when one exists, otherwise
    // the part file.
    const QString mp3 = root() + QStringLiteral("/r/001.mp3");
    const QString partPath = mp3 + QStringLiteral(".part");
    const QByteArray zeros(8192, '\0');
    QByteArray sync(8192, '\0');
    // An MPEG frame sync is eleven set bits: all of 0xFF plus the top three of the next byte. 0xE3
    // is 1110 0011 and passes.
    sync[0] = char(0xFF);
    sync[1] = char(0xE3);
    QByteArray notSync = sync;
    // 0xC3 is 1100 0011, so the eleventh sync bit is clear; only that second byte differs from the
    // accepted sample.
    notSync[1] = char(0xC3);
    const Case cases[] = {
        {"nothing", [] {}, {}},
        {"8191 bytes with a tag",
         [&] { put("r/001.mp3", id3(8191)); },
         {QuranAudioCacheHealth::partial, mp3, 8191, std::nullopt, false}},
        {"8192 bytes with a tag",
         [&] { put("r/001.mp3", id3(8192)); },
         {QuranAudioCacheHealth::valid, mp3, 8192, std::nullopt, false}},
        {"8192 bytes with a frame sync",
         [&] { put("r/001.mp3", sync); },
         {QuranAudioCacheHealth::valid, mp3, 8192, std::nullopt, false}},
        {"8192 bytes, sync bits missing",
         [&] { put("r/001.mp3", notSync); },
         {QuranAudioCacheHealth::corrupt, mp3, 8192, std::nullopt, false}},
        {"8192 zeros",
         [&] { put("r/001.mp3", zeros); },
         {QuranAudioCacheHealth::corrupt, mp3, 8192, std::nullopt, false}},
        {"part without meta",
         [&] { put("r/001.mp3.part", "abc"); },
         {QuranAudioCacheHealth::partial, partPath, 3, std::nullopt, false}},
        {"part, meta without total",
         [&] {
             put("r/001.mp3.part", "abc");
             // Resuming needs a meta object, not a known total: totalBytes stays empty here while
             // resumable is true.
             put("r/001.mp3.part.meta", "{\"url\":\"u\"}");
         },
         {QuranAudioCacheHealth::partial, partPath, 3, std::nullopt, true}},
        {"part, total as text",
         [&] {
             put("r/001.mp3.part", "abc");
             // A total stored as text is still read as a number, "900" giving 900.
             put("r/001.mp3.part.meta", "{\"total\":\"900\"}");
         },
         {QuranAudioCacheHealth::partial, partPath, 3, 900, true}},
        {"part, meta not an object",
         [&] {
             put("r/001.mp3.part", "abc");
             // Valid JSON of the wrong shape counts as no meta, so the part is reported but cannot
             // be resumed.
             put("r/001.mp3.part.meta", "[1]");
         },
         {QuranAudioCacheHealth::partial, partPath, 3, std::nullopt, false}},
        // The part beside a whole file is not looked at.
        {"valid file beside a part",
         [&] {
             put("r/001.mp3", id3(9000));
             put("r/001.mp3.part", "abc");
         },
         {QuranAudioCacheHealth::valid, mp3, 9000, std::nullopt, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this an MP3 left by an earlier case would hide the part file of a later one. On
        // the first pass there is no folder yet, which removeRecursively accepts.
        QDir(root() + QStringLiteral("/r")).removeRecursively();
        c.setUp();
        EXPECT_EQ(awaitTask(store.inspectSurahAudio(r, 1)), c.expected);
        EXPECT_EQ(awaitTask(store.isValidSurahFile(r, 1)), c.expected.health == QuranAudioCacheHealth::valid);
        // Only a valid file yields a path; a partial or corrupt one is treated like a missing one.
        EXPECT_EQ(awaitTask(store.getLocalSurahPath(r, 1)).has_value(),
                  c.expected.health == QuranAudioCacheHealth::valid);
    }
}

TEST_F(LocalQuranAudioCacheStoreTest, LookupsDescribeOnlyIntactFilesAndNonEmptyTimings) {
    const QString r = QStringLiteral("r");
    // 5000 bytes is below the 8192 minimum, so the tag alone does not make the file playable.
    put(QStringLiteral("r/007.mp3"), id3(5000));
    EXPECT_FALSE(awaitTask(store.getLocalSurahPath(r, 7)));
    EXPECT_FALSE(awaitTask(store.describeLocalSurah(r, 7)));

    put(QStringLiteral("r/007.mp3"), id3(9000));
    // With no record the size still comes from the file itself, and the other two fields stay
    // empty.
    EXPECT_EQ(awaitTask(store.describeLocalSurah(r, 7)), (LocalSurahAudio{9000, std::nullopt, std::nullopt}));
    awaitTask(store.writeSurahRecord(
        r, 7, SurahAudioRecord{9000, QStringLiteral("abcdef"), SurahAudioIdentity{9000, std::nullopt}}));
    EXPECT_EQ(awaitTask(store.describeLocalSurah(r, 7)),
              (LocalSurahAudio{9000, QStringLiteral("abcdef"), SurahAudioIdentity{9000, std::nullopt}}));
    // The record says 8999 bytes while the file has 9000. A record is believed only when its size
    // matches, so its remaining fields are dropped rather than attached to different audio.
    awaitTask(store.writeSurahRecord(r, 7, SurahAudioRecord{8999, QStringLiteral("abcdef"), std::nullopt}));
    EXPECT_EQ(awaitTask(store.describeLocalSurah(r, 7)), (LocalSurahAudio{9000, std::nullopt, std::nullopt}));
    // An unreadable record costs only the extra details; the audio is still described.
    put(QStringLiteral("r/007.audio.json"), "garbage");
    EXPECT_EQ(awaitTask(store.describeLocalSurah(r, 7)), (LocalSurahAudio{9000, std::nullopt, std::nullopt}));

    EXPECT_FALSE(awaitTask(store.getLocalTimingPath(r, 7)));
    // A timing file of zero bytes counts as absent, while the two bytes of "{}" are enough: the
    // lookup judges size, not content.
    put(QStringLiteral("r/007.json"), "");
    EXPECT_FALSE(awaitTask(store.getLocalTimingPath(r, 7)));
    put(QStringLiteral("r/007.json"), "{}");
    EXPECT_EQ(awaitTask(store.getLocalTimingPath(r, 7)), store.timingFile(r, 7));
    EXPECT_FALSE(awaitTask(store.getLocalWordTimingPath(r, 7)));
    awaitTask(store.saveWordTiming(r, 7, QStringLiteral("{\"w\":1}")));
    EXPECT_EQ(awaitTask(store.getLocalWordTimingPath(r, 7)), store.wordTimingFile(r, 7));
    EXPECT_EQ(documents.read(QStringLiteral("quran_audio/r/007.words.json")), QByteArray("{\"w\":1}"));
    // Once a save has finished, no file ending in .part may remain in the folder.
    EXPECT_FALSE(QDir(root() + QStringLiteral("/r")).entryList({"*.part"}, QDir::Files).size());
}

TEST_F(LocalQuranAudioCacheStoreTest, StoredListsReadBackAndMalformedFilesReadAsEmpty) {
    const QList<QuranAudioQueueRecord> queue{{QStringLiteral("a"), 2}, {QStringLiteral("b"), 114}};
    awaitTask(store.writeDownloadQueue(queue));
    EXPECT_EQ(awaitTask(store.readDownloadQueue()), queue);
    // Bad entries are skipped one by one instead of spoiling the list: "2" is text, 5 is no
    // object, the id 1 is a number and 1.5 is not whole. Only b with surah 3 survives.
    put(QStringLiteral("download_queue.json"),
        R"([{"r": "a", "s": "2"}, {"r": "b", "s": 3}, 5, {"r": 1, "s": 4}, {"r": "c", "s": 1.5}])");
    EXPECT_EQ(awaitTask(store.readDownloadQueue()), (QList<QuranAudioQueueRecord>{{QStringLiteral("b"), 3}}));
    // A single record without its enclosing array is not a queue and reads as empty.
    put(QStringLiteral("download_queue.json"), R"({"r": "a", "s": 2})");
    EXPECT_TRUE(awaitTask(store.readDownloadQueue()).isEmpty());
    // Writing an empty queue removes the file instead of storing an empty array.
    awaitTask(store.writeDownloadQueue({}));
    EXPECT_FALSE(QFile::exists(root() + QStringLiteral("/download_queue.json")));

    Recitation r;
    r.id = QStringLiteral("q1");
    r.reciterId = r.id;
    r.server = QStringLiteral("https://h/q/");
    awaitTask(store.writeCatalog({r}));
    EXPECT_EQ(awaitTask(store.readCatalog()), QList<Recitation>{r});
    // The catalogue is wrapped in an object with a version and a UTC save time, unlike the queue,
    // which is a bare array. That is why "[]" below reads as an empty catalogue.
    const QJsonObject stored =
        QJsonDocument::fromJson(documents.read(QStringLiteral("quran_audio/catalog.json"))).object();
    EXPECT_EQ(stored.value(QLatin1String("version")).toInt(), 1);
    EXPECT_TRUE(stored.value(QLatin1String("saved_at")).toString().endsWith(QLatin1Char('Z')));
    put(QStringLiteral("catalog.json"), "[]");
    EXPECT_TRUE(awaitTask(store.readCatalog()).isEmpty());

    EXPECT_FALSE(awaitTask(store.readTimingRevision(QStringLiteral("q1"))));
    awaitTask(store.writeTimingRevision(QStringLiteral("q1"), QStringLiteral("2026-12")));
    EXPECT_EQ(awaitTask(store.readTimingRevision(QStringLiteral("q1"))), QStringLiteral("2026-12"));
    // The revision must be text; the number 3 reads as no revision at all.
    put(QStringLiteral("q1/timings_revision.json"), R"({"revision": 3})");
    EXPECT_FALSE(awaitTask(store.readTimingRevision(QStringLiteral("q1"))));
}

TEST_F(LocalQuranAudioCacheStoreTest, ScansCountWhatIsOnDiskWithoutLookingInside) {
    // Only three digits followed by lower-case ".mp3" count, which leaves 007 and 114. The files
    // hold a single byte, so size and content plainly play no part in this scan.
    for (const char* name : {"007.mp3", "7.mp3", "0007.mp3", "007.MP3", "007.mp3.part", "114.mp3"})
        put(QStringLiteral("a/") + name, "x");
    EXPECT_EQ(awaitTask(store.surahsOnDisk(QStringLiteral("a"))), (QSet<int>{7, 114}));
    // Scanning an unknown id yields an empty set and makes no folder: "nothing" is missing from
    // the ids listed at the end.
    EXPECT_TRUE(awaitTask(store.surahsOnDisk(QStringLiteral("nothing"))).isEmpty());

    put(QStringLiteral("parts/001.mp3.part"), QByteArray(100, 'x'));
    put(QStringLiteral("parts/001.mp3.part.meta"), QByteArray(20, 'x'));
    const QuranAudioFolderUsage parts = awaitTask(store.reciterFolderUsage(QStringLiteral("parts")));
    // Usage adds up part and meta files too, 100 + 20 bytes, yet these do not count as recordings.
    EXPECT_EQ(parts.bytes, 120);
    EXPECT_FALSE(parts.recordings);
    EXPECT_TRUE(awaitTask(store.reciterFolderUsage(QStringLiteral("a"))).recordings);

    // Listed: a folder whose record names it and which holds a whole MP3.
    Recitation listed;
    listed.id = QStringLiteral("listed");
    listed.reciterId = listed.id;
    listed.server = QStringLiteral("https://h/");
    awaitTask(store.writeRecitationRecord(listed));
    put(QStringLiteral("listed/001.mp3"), id3(8192));
    Recitation other = listed;
    // The record in folder "renamed" names another id, so the folder is left out even though its
    // audio is intact.
    other.id = QStringLiteral("someone_else");
    put(QStringLiteral("renamed/recitation.json"), QJsonDocument(other.toJson()).toJson());
    put(QStringLiteral("renamed/001.mp3"), id3(9000));
    Recitation small = listed;
    small.id = QStringLiteral("small");
    put(QStringLiteral("small/recitation.json"), QJsonDocument(small.toJson()).toJson());
    // One byte under the minimum: a matching record is not enough without a whole MP3.
    put(QStringLiteral("small/001.mp3"), id3(8191));
    EXPECT_EQ(awaitTask(store.readDownloadedRecitations()), QList<Recitation>{listed});

    // Sorted because the order of the listing is not part of the contract. Here every folder
    // appears, whatever it holds.
    QStringList ids = awaitTask(store.reciterIdsOnDisk());
    ids.sort();
    EXPECT_EQ(ids, (QStringList{"a", "listed", "parts", "renamed", "small"}));
}

TEST_F(LocalQuranAudioCacheStoreTest, ADeletedFolderIsMadeAgainByTheNextFileAskedFor) {
    put(QStringLiteral("gone/001.mp3"), id3(9000));
    // This lookup makes the store deal with the folder before it is deleted, so the test also
    // covers folder state remembered from earlier calls.
    EXPECT_TRUE(awaitTask(store.getLocalSurahPath(QStringLiteral("gone"), 1)));
    awaitTask(store.deleteReciterFolder(QStringLiteral("gone")));
    EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("/gone")));
    // Called only for its side effect: the folder must come back even though the same store has
    // already used and deleted it.
    store.surahFile(QStringLiteral("gone"), 1);
    EXPECT_TRUE(QFileInfo(root() + QStringLiteral("/gone")).isDir());

    // Inspecting a recitation without a folder makes its empty folder.
    awaitTask(store.inspectSurahAudio(QStringLiteral("fresh"), 3));
    // As a result, an id listed by reciterIdsOnDisk need not have any audio; a mere inspection is
    // enough to put it there.
    EXPECT_TRUE(awaitTask(store.reciterIdsOnDisk()).contains(QStringLiteral("fresh")));
}

}  // namespace
