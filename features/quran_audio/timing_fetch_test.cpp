/*
 * Runs TimingFetch against real files in two temporary folders, one acting as the shipped assets
 * and one as the recordings' store. The shipped bundle knows surahs 1 and 2 and the stand-by
 * source knows surah 3, so the surah number a test picks decides which of them can answer, and
 * surah 4 has no answer at all. Results are read back from disk, and the source's counter shows
 * whether it was asked.
 */
#include "features/quran_audio/timing_fetch.h"

#include "features/quran_audio/quran_audio_exception.h"
#include "platform/assets/asset_bundle.h"
#include "testing/await_task.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Must match the folder name under quran_audio in the bundle that SetUp writes.
const QString kTimedReciter = QStringLiteral("rec");

// A timing source that knows surah 3 only, and counts what it is asked.
class SurahThreeTimings : public QuranAudioMetadataRepository {
public:
    int asked = 0;
    QCoro::Task<std::optional<SurahAyahTimings>> getSurahTimings(QString id, int surah) override {
        ++asked;
        // Counted above even when the answer is none, so `asked` tells of questions and not of
        // hits.
        if (surah != 3) co_return std::nullopt;
        SurahAyahTimings t;
        t.reciterId = id;
        t.surah = surah;
        t.ayahs = {AyahTiming{1, std::chrono::milliseconds(0), std::chrono::milliseconds(700)},
                   AyahTiming{2, std::chrono::milliseconds(700), std::chrono::milliseconds(1500)},
                   AyahTiming{3, std::chrono::milliseconds(1500), std::chrono::milliseconds(2100)}};
        co_return t;
    }
    // TimingFetch asks for whole surahs only, so this has nothing to give.
    QCoro::Task<std::optional<AyahTiming>> getAyahTiming(QString, int, int) override { co_return std::nullopt; }
};

// Shipped timings of the timed recitation: surah 1 with two ayahs, surah 2
// with one.
class TimingFetchTest : public ::testing::Test {
protected:
    TempDir bundle;
    TempDir documents;
    std::shared_ptr<LocalQuranAudioCacheStore> store = std::make_shared<LocalQuranAudioCacheStore>(documents.path());
    std::shared_ptr<SurahThreeTimings> sources = std::make_shared<SurahThreeTimings>();
    std::shared_ptr<QuranAudioSourceProvider> provider;
    std::unique_ptr<TimingFetch> timings;

    void SetUp() override {
        // Each row is ayah, start, end: surah 1 has ayah 1 from 0 to 1000 and ayah 2 from 1000 to
        // 2000.
        bundle.write(
            QStringLiteral("assets/data/quran_audio/rec/ayahs.json"),
            R"({"version":1,"generated":"2024-05-30","surahs":{"1":[[1,0,1000],[2,1000,2000]],"2":[[1,0,500]]}})");
        // The root folder is shared by the whole process, so it must be set before the shipped
        // timings are first read, and TearDown has to set it again.
        AssetBundle::setRootFolder(bundle.path());
        provider = std::make_shared<QuranAudioSourceProvider>(store, QList<Recitation>{timed()});
        // No word timing repository is passed; TimingFetch accepts null there.
        timings = std::make_unique<TimingFetch>(store, provider, sources, nullptr, std::chrono::seconds(5));
    }
    void TearDown() override {
        // Dropped while the root folder is still set, so nothing that reads the bundle outlives
        // it.
        timings.reset();
        AssetBundle::setRootFolder(QString());
    }

    static Recitation timed() {
        Recitation r;
        r.id = kTimedReciter;
        r.reciterId = kTimedReciter;
        // The host ends in a reserved name that never resolves, so a stray request cannot reach a
        // real server.
        r.server = QStringLiteral("https://recitations.invalid/q/");
        r.audioType = QuranAudioType::surahWithAyahTimestamps;
        r.timingReadId = 1;
        return r;
    }
    // The ayahs of the stored timing file, checked for its stored shape.
    QList<int> storedAyahs(int surah) const {
        QFile f(store->timingFile(kTimedReciter, surah));
        // A missing file gives an empty list without checking its shape, which is what the cases
        // that expect no file compare with.
        if (!f.open(QIODevice::ReadOnly)) return {};
        const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
        EXPECT_EQ(o.value(QStringLiteral("reciter_id")).toString(), kTimedReciter);
        EXPECT_EQ(o.value(QStringLiteral("surah")).toInt(), surah);
        QList<int> out;
        for (const AyahTiming& t : SurahAyahTimings::fromJson(o).ayahs) out.append(t.ayah);
        return out;
    }
    QStringList leftParts(int surah) const {
        const QFileInfo file(store->timingFile(kTimedReciter, surah));
        // Matches the names TimingFetch::write makes, the file name followed by clock, counter and
        // ".part", so a part file left behind by a write shows up here.
        return QDir(file.absolutePath()).entryList({file.fileName() + QStringLiteral(".*.part")}, QDir::Files);
    }
};

}  // namespace

TEST_F(TimingFetchTest, AMissingTimingFileIsSeededFromTheShippedTimingsOfATimedRecitation) {
    struct Case {
        const char* name;
        bool timedRecitation;
        int surah;
        QList<int> onDisk;  // the ayahs of the timing file before, none when empty
        bool path;
        QList<int> ayahs;  // of the file after
    };
    // The second case uses ayahs 5 and 6 because the shipped surah 2 has only ayah 1: an overwrite
    // would show at once. The third uses the surah that the source does know, so getting no path
    // shows that seeding stops at the shipped timings.
    const QList<Case> cases = {
        {"a timed recitation's shipped surah is written", true, 1, {}, true, {1, 2}},
        {"a file on disk is kept as it is", true, 2, {5, 6}, true, {5, 6}},
        {"a surah nothing ships stays without", true, 3, {}, false, {}},
        {"an untimed recitation needs none", false, 1, {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first and last cases share surah 1. Without the removal, the last would find the
        // file the first one wrote and return its path.
        QFile::remove(store->timingFile(kTimedReciter, c.surah));
        if (!c.onDisk.isEmpty()) {
            // Made through write, so the earlier file has the stored shape that storedAyahs
            // checks. Ayah 5 runs from 5 s to 6 s.
            SurahAyahTimings before{kTimedReciter, c.surah, {}};
            for (int ayah : c.onDisk)
                before.ayahs.append(AyahTiming{ayah, std::chrono::seconds(ayah), std::chrono::seconds(ayah + 1)});
            timings->write(store->timingFile(kTimedReciter, c.surah), before);
        }
        Recitation r = timed();
        // Only the type changes; timingReadId stays 1, so the case expects the type alone to make
        // a recitation untimed.
        if (!c.timedRecitation) r.audioType = QuranAudioType::surahOnly;
        const std::optional<QString> path = awaitTask(timings->localPathOrSeed(kTimedReciter, c.surah, r));
        EXPECT_EQ(path.has_value(), c.path);
        if (path) {
            EXPECT_EQ(*path, store->timingFile(kTimedReciter, c.surah));
        }
        EXPECT_EQ(storedAyahs(c.surah), c.ayahs);
        EXPECT_TRUE(leftParts(c.surah).isEmpty());
    }
    // The shipped timings answer before any timing source is asked.
    EXPECT_EQ(sources->asked, 0);
}

TEST_F(TimingFetchTest, FetchingTakesTheShippedTimingsElseTheSourcesElseSaysThereAreNone) {
    // Surah 2 is shipped with one ayah, so the source's counter must stay at zero.
    awaitTask(timings->fetch(kTimedReciter, 2));
    EXPECT_EQ(storedAyahs(2), QList<int>{1});
    EXPECT_EQ(sources->asked, 0);

    // Nothing is shipped for surah 3, so fetch moves on to the source and asks it exactly once.
    awaitTask(timings->fetch(kTimedReciter, 3));
    EXPECT_EQ(storedAyahs(3), (QList<int>{1, 2, 3}));
    EXPECT_EQ(sources->asked, 1);

    try {
        awaitTask(timings->fetch(kTimedReciter, 4));
        // Reached only if fetch returns normally; gtest then records the failure and the test goes
        // on.
        ADD_FAILURE() << "a surah without timings was written";
    } catch (const QuranAudioException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("لا تتوفر توقيتات هذه السورة."));
    }
    // The exception comes before write is called, so no file may appear for the surah.
    EXPECT_FALSE(QFileInfo::exists(store->timingFile(kTimedReciter, 4)));
    EXPECT_TRUE(leftParts(3).isEmpty());
}
