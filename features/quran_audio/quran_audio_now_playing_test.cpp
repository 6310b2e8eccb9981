/*
 * Checks which picture a reciter gets, when a download runs, and what description results. Each
 * test builds its own ArtWorld, whose fake fetch records every address and answers with bodySize
 * bytes after a short wait. Tests change the world's fields, trigger a lookup or a publish, and
 * let the event loop run until fetching turns false before they look at files, descriptions and
 * the number of downloads.
 */
#include "features/quran_audio/quran_audio_now_playing.h"

#include "features/quran_audio/quran_audio_exception.h"
#include "features/quran_audio/reciter_portraits.h"
#include "platform/assets/asset_bundle.h"
#include "testing/await_task.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <qcoro/qcorotimer.h>

namespace {

// One id serves as both the recitation's and the reciter's, so lookups by either agree.
Recitation recitation(const QString& id, std::optional<QString> image = std::nullopt) {
    Recitation r;
    r.id = id;
    r.reciterId = id;
    r.server = QStringLiteral("https://h/") + id + QLatin1Char('/');
    r.imageUrl = image;
    return r;
}

// A shipped bundle with the application's icon and one reciter's picture,
// a temporary folder, a portrait cache, and a counted art fetch.
struct ArtWorld {
    // Order matters in these members: the folders come before the bundle that takes a path from
    // them, and nowPlaying comes last because make uses the members above it.
    TempDir bundleDir, temp, support;
    AssetBundle bundle{bundleDir.path()};
    ReciterPortraits portraits{[this] { return support.file(QStringLiteral("reciter_portraits")); },
                               [](QUrl) -> QCoro::Task<std::optional<QByteArray>> { co_return std::nullopt; }};
    QString current = QStringLiteral("net");
    std::optional<std::pair<int, std::optional<int>>> loaded;
    QList<QUrl> fetched;
    // One byte above the limit, so the body is accepted and the file it leaves would also be
    // reused.
    qsizetype bodySize = 1025;
    std::unique_ptr<QuranAudioNowPlaying> nowPlaying = make();

    ArtWorld() {
        // The object under test already exists here, but it reads the bundle only at a lookup, so
        // the files are in time.
        bundleDir.write(QStringLiteral("assets/images/app_icon.png"), "icon bytes");
        bundleDir.write(QStringLiteral("assets/images/reciters/orrinda.jpg"), "orrinda picture");
    }
    std::unique_ptr<QuranAudioNowPlaying> make() {
        // Each entry leads to a different source: "net" has only a picture address,
        // "orrinda_qaloon" a shipped picture, "plain" neither, and "portrayed" gets a stored
        // portrait in the first test.
        auto provider = std::make_shared<QuranAudioSourceProvider>(
            std::make_shared<NoopQuranAudioCacheStore>(),
            QList<Recitation>{recitation("net", QStringLiteral("https://img/photo.PNG")), recitation("orrinda_qaloon"),
                              recitation("plain"), recitation("portrayed", QStringLiteral("https://img/p.jpg"))});
        // The hooks read the fields at each call, so a test can change current or loaded after
        // construction.
        QuranAudioNowPlaying::Hooks hooks{[this] { return current; }, [this] { return loaded; },
                                          [](int surah) { return QStringLiteral("الاسم%1").arg(surah); }};
        return std::make_unique<QuranAudioNowPlaying>(
            provider, hooks, &portraits, &bundle,
            [this](QUrl url) -> QCoro::Task<std::optional<QByteArray>> {
                fetched << url;
                // As over a network: the answer comes on a later turn of the loop.
                co_await QCoro::sleepFor(std::chrono::milliseconds(1));
                co_return QByteArray(bodySize, 'x');
            },
            temp.path());
    }
    QStringList tempFiles() const { return QDir(temp.path()).entryList(QDir::Files); }
    QUrl inTemp(const QString& name) const { return QUrl::fromLocalFile(temp.file(name)); }
};

TEST(NowPlayingArtTest, ACachedPortraitWinsAndAWithdrawnOneGetsTheFallback) {
    ArtWorld w;
    const QString name = ReciterPortraits::fileNameFor("portrayed", "https://img/server.jpg");
    w.support.write(QStringLiteral("reciter_portraits/") + name, "portrait");
    // The index ties "portrayed" to its stored file and lists "net" with a null address, which
    // makes it a withdrawn portrait.
    w.support.write(
        QStringLiteral("reciter_portraits/index.json"),
        QJsonDocument(
            QJsonObject{
                {"cached", QJsonObject{{"portrayed", QJsonObject{{"url", "https://img/server.jpg"}, {"file", name}}}}},
                {"server", QJsonObject{{"portrayed", "https://img/server.jpg"}, {"net", QJsonValue()}}}})
            .toJson());
    awaitTask(w.portraits.ensureReady());
    EXPECT_EQ(w.nowPlaying->cachedReciterArtUri("portrayed"),
              QUrl::fromLocalFile(w.support.file(QStringLiteral("reciter_portraits/") + name)));
    // A portrait is used where it lies; nothing is copied to the temporary folder.
    EXPECT_TRUE(w.tempFiles().isEmpty());

    EXPECT_EQ(w.nowPlaying->cachedReciterArtUri("net"), w.inTemp("quran_audio_art_fallback.png"));
    // "net" has a picture address of its own, yet being withdrawn it starts no download.
    EXPECT_FALSE(w.nowPlaying->fetching("net"));
    EXPECT_TRUE(w.fetched.isEmpty());
    // Shipped art is copied once under its own key.
    EXPECT_EQ(w.nowPlaying->cachedReciterArtUri("orrinda_qaloon"), w.inTemp("quran_audio_art_orrinda_qaloon.jpg"));
    EXPECT_EQ(w.temp.read(QStringLiteral("quran_audio_art_orrinda_qaloon.jpg")), QByteArray("orrinda picture"));
}

TEST(NowPlayingArtTest, TheRecitationsPictureIsFetchedOnceAndRepublishesWhileItsReciterPlays) {
    ArtWorld w;
    w.loaded = std::pair{2, std::optional<int>(5)};
    awaitTask(w.nowPlaying->publish(2, now_playing_titles::fromAyah("البقرة", 5), 5));
    EXPECT_EQ(w.nowPlaying->description()->title, QStringLiteral("سورة البقرة - من الآية 5"));
    // The fake fetch is still waiting at this point, so the first publish has only the fallback.
    EXPECT_EQ(w.nowPlaying->description()->artUri, w.inTemp("quran_audio_art_fallback.png"));
    // A second look while the download runs starts no other.
    w.nowPlaying->cachedReciterArtUri("net");
    // The mark is cleared after the second publish, so once this wait ends the description is
    // final.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.nowPlaying->fetching("net"); }, 2000));
    EXPECT_EQ(w.fetched, (QList<QUrl>{QUrl("https://img/photo.PNG")}));
    // The late publish builds its title from the surahName hook and surah 2, so the "from ayah"
    // wording is gone while ayah 5 stays. The address keeps its "PNG", the file name has it in
    // lower case.
    const NowPlayingDescription expected{QStringLiteral("سورة الاسم2"), 2, 5, w.inTemp("quran_audio_art_net_net.png")};
    EXPECT_EQ(*w.nowPlaying->description(), expected);
    EXPECT_EQ(w.nowPlaying->cachedReciterArtUri("net"), expected.artUri);
    EXPECT_EQ(w.fetched.size(), 1);
}

TEST(NowPlayingArtTest, AStoredDownloadIsReusedOnlyAboveOneKilobyte) {
    // The two sizes lie on either side of the limit: 1024 bytes leads to one download, 1025 to
    // none.
    for (const qsizetype stored : {qsizetype(1024), qsizetype(1025)}) {
        ArtWorld w;
        w.current = QStringLiteral("plain");
        w.temp.write(QStringLiteral("quran_audio_art_net_net.png"), QByteArray(stored, 'o'));
        // The answer is ignored because this first lookup returns the fallback even when a stored
        // file is found; the second lookup below sees the file.
        w.nowPlaying->cachedReciterArtUri("net");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.nowPlaying->fetching("net"); }, 2000));
        EXPECT_EQ(w.fetched.size(), stored > 1024 ? 0 : 1) << stored;
        EXPECT_EQ(w.nowPlaying->cachedReciterArtUri("net"), w.inTemp("quran_audio_art_net_net.png"));
        // Not the reciter playing: nothing is published.
        EXPECT_FALSE(w.nowPlaying->description());
    }
}

TEST(NowPlayingArtTest, AShortBodyLeavesTheFallbackForTheRestOfTheRun) {
    ArtWorld w;
    // One byte below the smallest accepted body of 1024.
    w.bodySize = 1023;
    w.nowPlaying->cachedReciterArtUri("net");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.nowPlaying->fetching("net"); }, 2000));
    // This lookup is answered from the remembered fallback, so the count of downloads stays at
    // one.
    EXPECT_EQ(w.nowPlaying->cachedReciterArtUri("net"), w.inTemp("quran_audio_art_fallback.png"));
    EXPECT_EQ(w.fetched.size(), 1);
    // A short body is refused before anything is written.
    EXPECT_FALSE(QFile::exists(w.temp.file(QStringLiteral("quran_audio_art_net_net.png"))));
}

TEST(NowPlayingArtTest, TitlesExtensionsAndAnUnknownReciter) {
    EXPECT_EQ(now_playing_titles::wholeSurah("الفاتحة"), QStringLiteral("سورة الفاتحة"));
    EXPECT_EQ(now_playing_titles::ayahRepeat("الفاتحة", 3), QStringLiteral("تكرار سورة الفاتحة - الآية 3"));
    EXPECT_EQ(now_playing_titles::range("البقرة", 1, 5), QStringLiteral("سورة البقرة - الآيات 1-5"));
    const struct {
        const char* path;
        const char* ext;
    } cases[] = {{"/photo.PNG", "png"}, {"/photo", "jpg"},   {"/photo.gif", "jpg"},
                 {"/a.webp", "webp"},   {"/a.JPEG", "jpeg"}, {"/a.", "jpg"}};
    for (const auto& c : cases) EXPECT_EQ(QuranAudioNowPlaying::artExtension(c.path), QLatin1String(c.ext)) << c.path;

    ArtWorld w;
    w.current = QStringLiteral("nobody");
    // The provider's error passes through the task, but the title and surah were recorded before
    // it.
    EXPECT_THROW(awaitTask(w.nowPlaying->publish(1, now_playing_titles::wholeSurah("الفاتحة"), std::nullopt)),
                 QuranAudioException);
    w.current = QStringLiteral("plain");
    // With a known reciter now current, republish completes the description that the failed
    // publish left behind.
    awaitTask(w.nowPlaying->republish());
    EXPECT_EQ(w.nowPlaying->description()->title, QStringLiteral("سورة الفاتحة"));
    EXPECT_EQ(w.nowPlaying->description()->artUri, w.inTemp("quran_audio_art_fallback.png"));
}

}  // namespace
