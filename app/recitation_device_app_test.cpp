// Recitation on a machine whose audio output cannot be opened, as a user
// meets it in the program: a start from an ayah, which needs a seek, says
// why it cannot play in one Arabic sentence, the player bar comes to rest,
// and nothing escapes as an uncaught error.

#include "app/test_support/assembled_app.h"
#include "app/test_support/mushaf_reader_app.h"
#include "app/test_support/recitation_server.h"

#include "features/quran/reader/reader_bars.h"
#include "features/quran/reader/reader_chrome.h"
#include "features/quran_audio/bottom_bar_quran_player.h"
#include "features/quran_audio/quran_audio_exception.h"
#include "features/quran_audio/quran_audio_service.h"
#include "platform/audio/mpv_audio_player.h"
#include "testing/await_task.h"

#include <QRegularExpression>

#include <functional>

#include <gtest/gtest.h>

namespace recitation_device_app {

using S = QuranPlaybackStatus;

TEST(RecitationDeviceApp, AnAudioOutputThatCannotOpenEndsTheStartWithOneArabicMessage) {
    RecitationServer server;
    server.offerSurah(1, QList<int>(7, 800));
    AssembledApp app(server.options({1280, 800}));
    ASSERT_TRUE(app.untilHome());
    ASSERT_TRUE(recitationCatalogueArrived());
    // No such output: the back end, made at the first play, has no device.
    MpvAudioPlayer::setAudioOutput(QStringLiteral("alsa:device=[no-such-device]"));
    MushafReaderScreen* reader = openMushafReader(app);
    ASSERT_TRUE(reader);
    awaitTask(reader->jumpToPage(1));
    auto& service = Registry::instance().find<QuranAudioService>();
    reader->chrome().showBars();
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));

    // From an ayah (a seek to its entry), then the whole surah from its start
    // (a seek back to the file's start).
    const std::function<QCoro::Task<void>()> starts[] = {[&] { return service.playFromAyah(1, 3); },
                                                         [&] { return service.playSurah(1); }};
    for (const auto& start : starts) {
        try {
            awaitTask(start(), 20000);
        } catch (const QuranAudioException&) {
            // The state carries the same words.
        }
        ASSERT_TRUE(AssembledApp::waitFor([&] { return service.currentState().status == S::error; }, 10000))
            << "status " << int(service.currentState().status);
        const QString message = service.currentState().errorMessage.value_or(QString());
        EXPECT_FALSE(message.isEmpty());
        EXPECT_FALSE(message.contains(latin)) << message.toStdString();
        // It stays so: the player's later reports of the same failure start
        // no retry.
        AssembledApp::pump(1500);
        EXPECT_EQ(service.currentState().status, S::error);
        EXPECT_EQ(service.currentState().errorMessage, message);
        EXPECT_FALSE(reader->player()->bar()->config().isBusy) << "the bar does not stay «opening»";
        EXPECT_EQ(reader->player()->bar()->config().statusText, message);
        awaitTask(service.stop(), 8000);
    }
    EXPECT_FALSE(app.logged(QStringLiteral("[uncaught]")));
}

}  // namespace recitation_device_app
