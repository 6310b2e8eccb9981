// The public recitation service as the program meets it: a local server
// answers in the service's own format (a Qalun and a Hafs reciter), and a
// surah already on the device plays with no server at all.

#include "app/test_support/assembled_app.h"

#include "ui/widgets/app_toast.h"

#include "features/quran_audio/local_quran_audio_cache_store.h"
#include "features/quran_audio/quran_audio_catalog_refresh.h"
#include "features/quran_audio/quran_audio_download_controller.h"
#include "features/quran_audio/quran_audio_exception.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/quran_audio_source_provider.h"
#include "features/quran_audio/quran_reciters_screen.h"
#include "features/quran_audio/recitation_failure.h"
#include "features/quran_audio/reciter_switch_toast.h"
#include "features/quran_audio/reorderable_reciter_grid.h"
#include "testing/await_task.h"
#include "testing/fixtures.h"
#include "testing/local_http_server.h"
#include "testing/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kQalun = QStringLiteral("mp3quran_212_212");
const QString kHafs = QStringLiteral("mp3quran_300_301");

// A real MP3 clip: the player and the disk check both look at the frames.
QByteArray mp3Tone(double seconds) {
    TempDir dir;
    const QString out = dir.file(QStringLiteral("tone.mp3"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-loglevel", "error", "-f", "lavfi", "-i",
                                            QStringLiteral("sine=frequency=440:duration=%1").arg(seconds), "-ar",
                                            "22050", "-ac", "1", "-b:a", "64k", out});
    if (!ffmpeg.waitForFinished(20000) || ffmpeg.exitCode() != 0) return {};
    QFile f(out);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QWidget* cellOf(QWidget* root, const QString& id) {
    for (QWidget* w : root->findChildren<QWidget*>(QStringLiteral("reciterCell")))
        if (w->isVisible() && w->property("recitationId").toString() == id) return w;
    return nullptr;
}

TEST(PublicRecitationApp, AQalunReciterIsListedByNameAndHeardFromTheServicesFolder) {
    const QByteArray tone = mp3Tone(1.5);
    ASSERT_FALSE(tone.isEmpty()) << "ffmpeg made no clip";
    LocalHttpServer http;
    QByteArray catalogue =
        fixtures::readSource(QStringLiteral("features/quran_audio/test_fixtures/public_reciters_v3.json"));
    catalogue.replace("https://server10.public.example/qalun/",
                      http.url(QStringLiteral("/qalun/")).toString().toUtf8());
    catalogue.replace("https://server8.public.example/hafs/", http.url(QStringLiteral("/hafs/")).toString().toUtf8());
    http.on(QStringLiteral("/api/v3/reciters"), 200, catalogue);
    http.on(QStringLiteral("/api/v3/ayat_timing/reads"), 200, "[]");
    http.on(QStringLiteral("/qalun/001.mp3"), 200, tone, {{"Content-Type", "audio/mpeg"}});
    const QString host = http.url(QString()).toString();
    AssembledApp app({.windowSize = {1440, 900}, .preferences = [host](Preferences& prefs) {
                          prefs.setString(QString::fromLatin1(kQuranAudioCatalogHostKey), host);
                      }});
    ASSERT_TRUE(app.untilHome());
    // The window's overlays, which toasts need, come with the first frame.
    app.firstFrame();
    auto& registry = Registry::instance();
    auto& downloads = registry.find<QuranAudioDownloadController>();
    auto& provider = registry.find<QuranAudioSourceProvider>();
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            return provider.getRecitation(kQalun).server.startsWith(host) && !downloads.isRefreshingCatalog.value();
        },
        8000));

    // The reciters screen, as the Quran page opens it.
    QTest::keyClick(&app.window(), Qt::Key_2, Qt::ControlModifier);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.shell() && app.shell()->index() == 1; }, 4000));
    QWidget* entry = nullptr;
    for (QWidget* w : app.shell()->findChildren<QWidget*>(QStringLiteral("recitersEntry")))
        if (w->isVisible()) entry = w;
    ASSERT_TRUE(entry);
    QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center());
    QuranRecitersScreen* screen = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            return (screen = qobject_cast<QuranRecitersScreen*>(app.router().currentPage())) &&
                   cellOf(screen, kQalun) && cellOf(screen, kHafs);
        },
        4000));
    EXPECT_EQ(cellOf(screen, kQalun)->accessibleName(), QStringLiteral("قارئ برواية قالون"));
    EXPECT_EQ(cellOf(screen, kHafs)->accessibleName(), QStringLiteral("قارئ برواية حفص"));
    QStringList order;
    for (const Recitation& r : screen->grid()->items()) order << r.id;
    // Only the service's two, the Qalun one first: the built-in recordings
    // of the maker's server, which this run does not name, stay out.
    EXPECT_EQ(order, (QStringList{kQalun, kHafs}));
    for (const QString& id : order) {
        const QLabel* name = cellOf(screen, id)->findChild<QLabel*>(QStringLiteral("reciterCellName"));
        const QLabel* subtitle = cellOf(screen, id)->findChild<QLabel*>(QStringLiteral("reciterCellSubtitle"));
        ASSERT_TRUE(name && subtitle);
        EXPECT_EQ(name->text(), *provider.getRecitation(id).arabicName);
        EXPECT_FALSE(subtitle->text().isEmpty());
    }
    // A first start chooses the service's Qalun reciter.
    EXPECT_EQ(downloads.selectedReciterId.value(), kQalun);
    EXPECT_TRUE(cellOf(screen, kQalun)->property("selected").toBool());
    app.keep(QStringLiteral("recitation"), QStringLiteral("public_reciters"));

    // Chosen and played: the surah comes from the folder the catalogue names.
    auto& service = registry.find<QuranAudioService>();
    awaitTask(downloads.selectReciter(kQalun), 8000);
    awaitTask(service.setReciter(kQalun), 8000);
    awaitTask(service.playSurah(1), 20000);
    EXPECT_EQ(service.currentState().status, QuranPlaybackStatus::playing);
    EXPECT_EQ(service.currentState().sourceKind, QuranAudioSourceKind::streamUrl);
    bool fetched = false;
    for (const LocalHttpRequest& r : http.requests()) fetched = fetched || r.path == QStringLiteral("/qalun/001.mp3");
    EXPECT_TRUE(fetched);

    // A surah the recording lacks says so, and nothing is asked for it.
    QString told;
    try {
        awaitTask(service.playSurah(3), 8000);
    } catch (const QuranAudioException& e) {
        told = e.message();
    }
    EXPECT_EQ(told, recitationSurahMissingMessage());
    for (const LocalHttpRequest& r : http.requests()) EXPECT_NE(r.path, QStringLiteral("/qalun/003.mp3"));

    // Choosing the other reciter while the Qalun one recites: the listener
    // is told what became of the recitation.
    awaitTask(service.playSurah(1), 20000);
    ASSERT_EQ(service.currentState().status, QuranPlaybackStatus::playing);
    downloads.lastReciterSwitch.set(std::nullopt);
    awaitTask(downloads.selectReciter(kHafs), 8000);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return downloads.lastReciterSwitch.value().has_value(); }, 8000));
    const std::optional<QString> switchText =
        reciterSwitchToastText(*downloads.lastReciterSwitch.value(), &service, &provider);
    ASSERT_TRUE(switchText) << downloads.lastReciterSwitch.value()->toString().toStdString();
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            const OverlayEntryRef toast = AppToast::current();
            return toast && toast->isMounted() && toast->widget()->accessibleName() == *switchText;
        },
        4000));
}

TEST(PublicRecitationApp, ASurahOnTheDevicePlaysWithNoServerAtAll) {
    const QByteArray tone = mp3Tone(1.5);
    ASSERT_FALSE(tone.isEmpty()) << "ffmpeg made no clip";
    // The service is off and no catalogue was ever stored: the built-in
    // recording knows no folder.
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    auto& registry = Registry::instance();
    auto& provider = registry.find<QuranAudioSourceProvider>();
    const QString id = QuranAudioDownloadController::kDefaultReciterId;
    ASSERT_TRUE(provider.getRecitation(id).server.isEmpty());
    const QString file = registry.find<LocalQuranAudioCacheStore>().surahFile(id, 1);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(tone);
    out.close();

    auto& service = registry.find<QuranAudioService>();
    awaitTask(service.setReciter(id), 8000);
    awaitTask(service.playSurah(1), 20000);
    EXPECT_EQ(service.currentState().status, QuranPlaybackStatus::playing);
    EXPECT_EQ(service.currentState().sourceKind, QuranAudioSourceKind::localFile);
}

}  // namespace
