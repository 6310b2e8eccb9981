/*
 * Runs RecordingStorage against a real store in a temporary folder and judges it by the files on
 * disk. The fixture asks surahFiles for the paths, writes them, lets the storage act and lists
 * what is left. The tests cover the names of a surah's files, the reach of deleteSurah and
 * dropPart, and the choice and order of outdated copies.
 */
#include "features/quran_audio/recording_storage.h"

#include "testing/await_task.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kStoredReciter = QStringLiteral("rec");

// The folders are made first, since QFile creates a file but not its parents. A failed assertion
// leaves only this helper: the test is marked failed and runs on.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class RecordingStorageTest : public ::testing::Test {
protected:
    // Declared before the store and the storage, so it is built first and destroyed after both.
    TempDir documents;
    std::shared_ptr<LocalQuranAudioCacheStore> store = std::make_shared<LocalQuranAudioCacheStore>(documents.path());
    RecordingStorage storage{store, nullptr};

    // Every file a surah can leave behind, and a name-alike of another
    // surah ("003" beside "030") that must be left alone.
    void fillSurah(int surah) {
        for (const QString& file : storage.surahFiles(kStoredReciter, surah)) writeBytes(file, "x");
    }
    // Names come in the order of surahFiles, so two listings of one surah can be compared with ==.
    QStringList present(int surah) const {
        QStringList out;
        for (const QString& file : storage.surahFiles(kStoredReciter, surah))
            if (QFileInfo::exists(file)) out.append(QFileInfo(file).fileName());
        return out;
    }
};

}  // namespace

TEST_F(RecordingStorageTest, ASurahsFilesLieInItsRecitationsFolderUnderItsStem) {
    const QStringList files = storage.surahFiles(kStoredReciter, 3);
    ASSERT_EQ(files.size(), 7);
    QStringList names;
    for (const QString& file : files) {
        EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(storage.surahFile(kStoredReciter, 3)).absolutePath());
        EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("003"))) << file.toStdString();
        names.append(QFileInfo(file).fileName());
    }
    EXPECT_EQ(names.first(), QStringLiteral("003.mp3"));
    EXPECT_TRUE(names.contains(QStringLiteral("003.mp3.part")));
    EXPECT_TRUE(names.contains(QStringLiteral("003.mp3.part.meta")));
    EXPECT_TRUE(names.contains(QStringLiteral("003.json.part")));
    EXPECT_EQ(storage.partFile(kStoredReciter, 3), storage.surahFile(kStoredReciter, 3) + QStringLiteral(".part"));
    // Another recitation keeps its own folder.
    EXPECT_NE(QFileInfo(storage.surahFile(QStringLiteral("other"), 3)).absolutePath(),
              QFileInfo(files.first()).absolutePath());
}

TEST_F(RecordingStorageTest, DeletingOrDroppingTouchesOnlyWhatBelongsToTheSurah) {
    struct Case {
        const char* name;
        std::function<void(RecordingStorage&)> act;
        QStringList removed;  // of surah 3's files; empty: all of them
    };
    const QList<Case> cases = {
        {"deleting removes every file of the surah", [](RecordingStorage& s) { s.deleteSurah(kStoredReciter, 3); }, {}},
        {"dropping the part keeps the recording, its timings and its note",
         [](RecordingStorage& s) { s.dropPart(kStoredReciter, 3); },
         {QStringLiteral("003.mp3.part"), QStringLiteral("003.mp3.part.meta")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fillSurah(3);
        fillSurah(30);
        fillSurah(4);
        // Taken before the act, so what should remain is this list less the removed names: 7 - 2 =
        // 5 after dropping the part.
        QStringList expected = present(3);
        ASSERT_EQ(expected.size(), 7);
        c.act(storage);
        if (c.removed.isEmpty()) expected.clear();
        for (const QString& name : c.removed) expected.removeAll(name);
        EXPECT_EQ(present(3), expected);
        EXPECT_EQ(present(30).size(), 7);
        EXPECT_EQ(present(4).size(), 7);
    }
    // Nothing there is nothing to do.
    storage.deleteSurah(kStoredReciter, 3);
    // The deletion above met the five files left by the last case, with both part files already
    // absent; this call finds none at all.
    storage.dropPart(kStoredReciter, 3);
    EXPECT_TRUE(present(3).isEmpty());
}

TEST_F(RecordingStorageTest, OutdatedSurahsAreTheCopiesOfAnotherRecordingInSurahOrder) {
    Recitation r;
    r.id = kStoredReciter;
    r.reciterId = kStoredReciter;
    r.availableSurahs = {1, 2, 5, 7};
    // 7: on disk at the catalogue's size; 5 and 1: another size; 2: no
    // identity to compare with; 9: not in this recitation.
    const QByteArray copy = QByteArray("ID3") + QByteArray(9000, 'c');
    // The copy is 3 + 9000 = 9003 bytes, so 9003 matches and 9004 marks a replaced recording.
    r.surahAudio.insert(7, SurahAudioIdentity{copy.size(), std::nullopt});
    r.surahAudio.insert(5, SurahAudioIdentity{copy.size() + 1, std::nullopt});
    r.surahAudio.insert(1, SurahAudioIdentity{copy.size() + 1, std::nullopt});
    r.surahAudio.insert(9, SurahAudioIdentity{copy.size() + 1, std::nullopt});
    // Written out of order, so the sorted result cannot come from the order of writing.
    for (int surah : {7, 5, 2, 1, 9}) writeBytes(storage.surahFile(kStoredReciter, surah), copy);
    EXPECT_EQ(awaitTask(storage.outdatedSurahs(r)), (QList<int>{1, 5}));
}
