/*
 * Runs the playlist store against a real preferences file in a temp directory and checks both what
 * it holds in memory and the exact text it saves. Each test takes a new store from the fixture,
 * changes or loads it, then compares the published list with the stored string, often by decoding
 * that string again. The fixture's clock is fixed, so ids and timestamps can be compared
 * literally. Together the tests pin down name cleaning, the stored form, tolerant loading,
 * implicit loading before a change, and what remains after a failed write.
 */
#include "features/quran_audio/quran_playlist_store.h"

#include "platform/base/write_faults.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"
#include "testing/fake_clock.h"
#include "testing/temp_dir.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

namespace {

// Tests write malformed text straight under this key, so it has to be the key the store itself
// reads.
const QString kKey = QStringLiteral("quran_playlists_v1");

// Members are destroyed in reverse order, so the store goes before the preferences it points to,
// and the temp directory goes last.
class QuranPlaylistStoreTest : public ::testing::Test {
protected:
    // Replaces the store but keeps the preferences, much like a restart over the same file. A
    // reference from an earlier call dangles afterwards.
    QuranPlaylistStore& fresh() {
        store = std::make_unique<QuranPlaylistStore>(&preferences);
        return *store;
    }
    QString saved() { return prefs::readString(preferences, kKey).value_or(QString()); }

    TempDir dir;
    Preferences preferences{dir.file(QStringLiteral("prefs.json"))};
    // The store isn't handed this clock, yet its ids and timestamps are expected to follow it.
    FakeClock clock{QDateTime::fromMSecsSinceEpoch(1'750'000'000'000)};
    std::unique_ptr<QuranPlaylistStore> store;
};

QuranQueueItem item(const char* reciter, int surah) { return {QString::fromLatin1(reciter), surah}; }

TEST_F(QuranPlaylistStoreTest, NamesAreTrimmedDefaultedAndCutWhereACharacterEnds) {
    const QString sixty(60, QLatin1Char('a'));
    // U+1F54C, two UTF-16 units, straddling the 60th unit.
    const QString mosque = QString::fromUcs4(U"\U0001F54C");
    // The limit is 60 UTF-16 units, but a cut may fall only between whole characters. 59 letters
    // plus the two-unit mosque make 61, so the mosque goes and 59 remain; with 58 letters it ends
    // exactly at 60 and stays.
    struct Case {
        QString in, out;
    } cases[] = {
        {QStringLiteral("   "), QStringLiteral("قائمة")},
        {QStringLiteral("  ورد الفجر  "), QStringLiteral("ورد الفجر")},
        {QStringLiteral(" a  b "), QStringLiteral("a  b")},
        {sixty + QLatin1Char('b'), sixty},
        {QString(59, QLatin1Char('a')) + mosque + QLatin1Char('c'), QString(59, QLatin1Char('a'))},
        {QString(58, QLatin1Char('a')) + mosque + QLatin1Char('c'), QString(58, QLatin1Char('a')) + mosque},
        // A base letter with its mark is one character: never split.
        {QString(59, QLatin1Char('a')) + QStringLiteral("بَ"), QString(59, QLatin1Char('a'))},
    };
    for (const Case& c : cases) {
        const QString clean = QuranPlaylistStore::cleanName(c.in);
        EXPECT_EQ(clean, c.out) << c.in.toStdString();
        EXPECT_LE(clean.size(), 60);
        // A high surrogate at the end would mean that a pair had been cut in half.
        EXPECT_FALSE(!clean.isEmpty() && clean.back().isHighSurrogate());
    }
}

TEST_F(QuranPlaylistStoreTest, ChangesKeepPlacesAndWriteTheCompactStoredForm) {
    QuranPlaylistStore& s = fresh();
    int heard = 0;
    auto watch = s.playlists.subscribe([&](const QList<QuranPlaylist>&) { ++heard; });
    const QuranPlaylist first = s.create(QStringLiteral("أ"), {item("r1", 1)});
    const QuranPlaylist second = s.create(QStringLiteral("ب"));
    // The id holds the clock in microseconds, 1750000000000 ms times 1000, and then a counter that
    // separates playlists made in the same instant.
    EXPECT_EQ(first.id, QStringLiteral("pl-1750000000000000-0"));
    EXPECT_EQ(second.id, QStringLiteral("pl-1750000000000000-1")) << "same instant, different ids";
    EXPECT_EQ(s.playlists.value().front().id, second.id) << "new playlists come first";

    // Time moves on before the refused duplicate, so an updatedAt touched by mistake would show.
    clock.advanceMs(1000);
    EXPECT_FALSE(s.addItem(first.id, item("r1", 1)));
    EXPECT_EQ(s.byId(first.id)->updatedAt, first.updatedAt);
    EXPECT_FALSE(s.addItem(QStringLiteral("none"), item("r1", 2)));
    EXPECT_TRUE(s.addItem(first.id, item("r2", 1))) << "the same surah by another reciter";
    s.rename(first.id, QStringLiteral("  جديد "));
    EXPECT_EQ(s.playlists.value().at(1).id, first.id) << "a changed playlist keeps its place";
    EXPECT_EQ(s.playlists.value().at(1).name, QStringLiteral("جديد"));
    EXPECT_EQ(s.playlistsContaining(item("r2", 1)), QSet<QString>{first.id});
    // Loading, two creations, the accepted addItem and the rename make five. Neither the two
    // refused additions nor subscribing itself counts.
    EXPECT_EQ(heard, 5) << "the first change reads the saved list first, which is heard too";

    // The text is compared whole, so key order, spacing and number format are all part of the
    // contract. Only the changed playlist's updatedAt has moved, by the 1000 ms added above.
    EXPECT_EQ(saved(),
              QStringLiteral(R"([{"id":"pl-1750000000000000-1","name":"ب","items":[],)"
                             R"("createdAt":1750000000000,"updatedAt":1750000000000},)"
                             R"({"id":"pl-1750000000000000-0","name":"جديد","items":[{"reciterId":"r1","surah":1},)"
                             R"({"reciterId":"r2","surah":1}],"createdAt":1750000000000,"updatedAt":1750000001000}])"));

    // Duplicates given at creation are kept; removing takes every copy.
    const QuranPlaylist twice = s.create(QString(), {item("r1", 5), item("r1", 5), item("r1", 6)});
    EXPECT_EQ(twice.name, QStringLiteral("قائمة"));
    s.removeItem(twice.id, item("r1", 5));
    EXPECT_EQ(s.byId(twice.id)->items, QList{item("r1", 6)});

    const QString before = saved();
    // Overwritten behind the store's back: the old text can return only if remove() writes the
    // list again from memory.
    preferences.setString(kKey, QStringLiteral("stale"));
    const int heardBefore = heard;
    s.remove(QStringLiteral("no such id"));
    EXPECT_EQ(saved(), before) << "deleting an unknown id still rewrites the same list";
    EXPECT_EQ(heard, heardBefore + 1);
    s.remove(twice.id);
    EXPECT_FALSE(s.byId(twice.id));
}

TEST_F(QuranPlaylistStoreTest, LoadingSkipsMalformedPlaylistsAndItemsOneByOne) {
    struct Case {
        const char* stored;
        QStringList ids;
    } cases[] = {
        {"", {}},
        {"not json", {}},
        {R"({"id":"pl-1","name":"x"})", {}},
        {R"([{"id":"","name":"x"},{"id":"pl-2","name":""},{"id":"pl-3"},{"id":4,"name":"y"},7])", {"pl-2"}},
    };
    for (const Case& c : cases) {
        preferences.setString(kKey, QString::fromUtf8(c.stored));
        // Each case needs a store that has not loaded yet.
        QuranPlaylistStore& s = fresh();
        s.load();
        // Text that can't be parsed still counts as loaded, with an empty list.
        EXPECT_TRUE(s.loaded());
        QStringList ids;
        for (const QuranPlaylist& p : s.playlists.value()) ids << p.id;
        EXPECT_EQ(ids, c.ids) << c.stored;
    }

    // Surah numbers must be whole JSON numbers from 1 to 114: 0, 115, "2" and 2.5 all fail, and
    // the last item has no reciter. Only surah 3 is left.
    preferences.setString(kKey,
                          QStringLiteral(R"([{"id":"pl-a","name":"a","items":[{"reciterId":"r","surah":0},)"
                                         R"({"reciterId":"r","surah":115},{"reciterId":"r","surah":"2"},)"
                                         R"({"reciterId":"r","surah":2.5},{"reciterId":"r","surah":3},{"surah":4}],)"
                                         R"("createdAt":1000},{"id":"pl-b","name":"b","items":{},"updatedAt":"x"}])"));
    QuranPlaylistStore& s = fresh();
    s.load();
    ASSERT_EQ(s.playlists.value().size(), 2);
    const QuranPlaylist a = s.playlists.value().at(0);
    EXPECT_EQ(a.items, QList{item("r", 3)});
    EXPECT_EQ(a.createdAt.toMSecsSinceEpoch(), 1000);
    EXPECT_EQ(a.updatedAt.toMSecsSinceEpoch(), 1000) << "no updatedAt takes createdAt";
    const QuranPlaylist b = s.playlists.value().at(1);
    EXPECT_TRUE(b.isEmpty());
    // With no createdAt the time is 0, and the unusable updatedAt "x" then falls back to that same
    // 0.
    EXPECT_EQ(b.createdAt.toMSecsSinceEpoch(), 0);
    EXPECT_EQ(b.updatedAt.toMSecsSinceEpoch(), 0);

    // The next change writes only what could be read.
    s.rename(QStringLiteral("pl-b"), QStringLiteral("b"));
    EXPECT_EQ(QuranPlaylistStore::decode(saved()).size(), 2);
    EXPECT_FALSE(saved().contains(QStringLiteral("115")));
}

// create() has to read the saved list first; otherwise its write would replace pl-old with the new
// playlist alone.
TEST_F(QuranPlaylistStoreTest, AChangeBeforeLoadingKeepsTheSavedPlaylists) {
    preferences.setString(kKey,
                          QStringLiteral(R"([{"id":"pl-old","name":"old","items":[],"createdAt":5,"updatedAt":5}])"));
    QuranPlaylistStore& s = fresh();
    s.create(QStringLiteral("new"));
    ASSERT_EQ(s.playlists.value().size(), 2);
    EXPECT_EQ(s.playlists.value().at(1).id, QStringLiteral("pl-old"));
    EXPECT_EQ(QuranPlaylistStore::decode(saved()).size(), 2);
}

// The list the user changed stands for this run even when the preferences
// file refuses the write; the failure is not thrown at the screen that made
// the change, and the next write that succeeds carries it.
TEST_F(QuranPlaylistStoreTest, AFailedWriteKeepsTheChangeInMemory) {
    QuranPlaylistStore& s = fresh();
    const QuranPlaylist kept = s.create(QStringLiteral("kept"));
    // Declared outside the failing scope because its id is needed after writes work again.
    QuranPlaylist made;
    {
        const write_faults::FullDiskScope failing(dir.path(), EIO);
        EXPECT_NO_THROW(made = s.create(QStringLiteral("made")));
        // The addition must report true as well as not throw: the return value tells whether the
        // list changed, not whether it reached the disk.
        EXPECT_NO_THROW(EXPECT_TRUE(s.addItem(made.id, item("r1", 2))));
    }
    ASSERT_EQ(s.playlists.value().size(), 2);
    EXPECT_EQ(s.byId(made.id)->items, QList{item("r1", 2)});
    s.rename(kept.id, QStringLiteral("again"));
    // Renaming the other playlist writes the whole list, which is how the one made during the
    // failure gets saved.
    EXPECT_EQ(QuranPlaylistStore::decode(saved()).size(), 2);
}

}  // namespace
