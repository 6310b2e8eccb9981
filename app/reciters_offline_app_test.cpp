// The reciters screen as a user meets it when the recitation service cannot
// be reached, and while a recitation plays: with no list ever stored it says
// in Arabic where the list comes from and keeps the playlists at hand; the
// player bar floats over the screen as soon as it opens.

#include "app/test_support/assembled_app.h"
#include "app/test_support/recitation_server.h"

#include "features/quran_audio/quran_audio_download_controller.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/quran_playlists_screen.h"
#include "features/quran_audio/quran_reciters_screen.h"
#include "features/quran_audio/reciter_transport_bar.h"
#include "testing/await_task.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

// Named: the app tests compile together, and their private helpers share names.
namespace reciters_offline_app {

using S = QuranPlaybackStatus;

QuranRecitersScreen* pushReciters(AssembledApp& app) {
    app.router().push(QStringLiteral("/quran/reciters"));
    QuranRecitersScreen* screen = nullptr;
    AssembledApp::waitFor([&] { return (screen = qobject_cast<QuranRecitersScreen*>(app.router().currentPage())); },
                          4000);
    return screen;
}

QLabel* shownLabel(QWidget* root, const QString& name) {
    for (QLabel* label : root->findChildren<QLabel*>(name))
        if (label->isVisible()) return label;
    return nullptr;
}

TEST(RecitersOfflineApp, WithNoListEverStoredTheScreenSaysWhereItComesFromAndKeepsThePlaylists) {
    // A service whose port refuses: the start-up's refresh and the screen's
    // own both fail.
    QString host;
    {
        LocalHttpServer gone;
        host = gone.url(QString()).toString();
    }
    AssembledApp app({.windowSize = {1280, 800}, .preferences = [host](Preferences& prefs) {
                          prefs.setString(QString::fromLatin1(kQuranAudioServerHostKey), host);
                      }});
    ASSERT_TRUE(app.untilHome());
    auto& downloads = Registry::instance().find<QuranAudioDownloadController>();
    QuranRecitersScreen* screen = pushReciters(app);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return shownLabel(screen, QStringLiteral("reciterCatalogueMessage")); }, 30000))
        << "the list stays loading";
    ASSERT_TRUE(downloads.recitations.value().isEmpty()) << "a new profile without a connection has no list";
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    const QString why = shownLabel(screen, QStringLiteral("reciterCatalogueMessage"))->text();
    EXPECT_FALSE(why.contains(latin)) << why.toStdString();
    QLabel* source = shownLabel(screen, QStringLiteral("reciterCatalogueSource"));
    ASSERT_TRUE(source) << "where the list comes from";
    EXPECT_TRUE(source->text().contains(QStringLiteral("خدمة التلاوات العامة")));
    EXPECT_TRUE(source->text().contains(QStringLiteral("مرة واحدة")));
    app.keep(QStringLiteral("reciters_offline"), QStringLiteral("no_list_ar_light_1280x800"));

    // The playlists need no list.
    QWidget* playlists = nullptr;
    for (QWidget* w : screen->findChildren<QWidget*>(QStringLiteral("playlistsRow")))
        if (w->isVisible()) playlists = w;
    ASSERT_TRUE(playlists);
    QTest::mouseClick(playlists, Qt::LeftButton, {}, playlists->rect().center());
    EXPECT_TRUE(AssembledApp::waitFor(
        [&] { return qobject_cast<QuranPlaylistsScreen*>(app.router().currentPage()) != nullptr; }, 4000));
}

TEST(RecitersOfflineApp, ThePlayerBarFloatsOverTheScreenAsSoonAsItOpens) {
    RecitationServer server;
    server.offerSurah(1, QList<int>(7, 20000));
    AssembledApp app(server.options({1280, 800}));
    ASSERT_TRUE(app.untilHome());
    ASSERT_TRUE(recitationCatalogueArrived());
    auto& service = Registry::instance().find<QuranAudioService>();
    awaitTask(service.playSurah(1), 20000);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return service.currentState().status == S::playing; }, 10000));

    QuranRecitersScreen* screen = pushReciters(app);
    ASSERT_TRUE(screen);
    ReciterTransportBar* transport = nullptr;
    for (QWidget* w : screen->findChildren<QWidget*>())
        if (auto* t = dynamic_cast<ReciterTransportBar*>(w)) transport = t;
    ASSERT_TRUE(transport);
    // No resize of the window: the bar takes its room as its band grows.
    EXPECT_TRUE(AssembledApp::waitFor(
        [&] {
            const QRect bar = transport->geometry();
            return transport->isVisible() && transport->band()->heightFactor() >= 1.0 && bar.height() >= 40 &&
                   bar.bottom() <= screen->height() && bar.top() >= screen->height() / 2;
        },
        3000))
        << "the bar at " << transport->geometry().y() << " high " << transport->geometry().height();
    app.keep(QStringLiteral("reciters_offline"), QStringLiteral("playing_bar_ar_light_1280x800"));
    awaitTask(service.stop(), 8000);
}

}  // namespace reciters_offline_app
