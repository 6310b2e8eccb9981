/*
 * Drives one listener's whole visit to a reciter's page inside the assembled program, with a local
 * HTTP server standing in for the recitation service. The test is one long sequence, and each
 * stage leaves the state the next one starts from: the catalogue must be in before the page opens,
 * the downloaded file must exist before it can be deleted, and playback is paused before the hold
 * is tried. Widgets are found by object name and used through synthetic input, while the
 * registry's download controller and audio service confirm what the rows show. Pictures of the
 * page are kept along the way.
 */
#include "app/test_support/assembled_app.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/quran_audio/local_quran_audio_cache_store.h"
#include "features/quran_audio/quran_audio_catalog_refresh.h"
#include "features/quran_audio/quran_audio_download_controller.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/reciter_detail_screen.h"
#include "features/quran_audio/reciter_portrait_views.h"
#include "features/quran_base/names/surah_name_glyph.h"
#include "platform/audio/test_support/audio_test_support.h"
#include "testing/await_task.h"
#include "testing/kept_renders.h"
#include "testing/local_http_server.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

namespace {

// One id ties the stages together: it is stored as the chosen reciter, awaited in the catalogue,
// matched against the grid cell and used to find the downloaded file. The catalogue built from the
// served reply has to yield exactly this id, or the first wait runs out.
const QString kReciter = QStringLiteral("talvorin_qaloon");

// Searches all descendants of root and gives the first visible one with that object name. With a
// property given, its text must equal value as well; without one, value is ignored. The result is
// null when nothing matches, so callers assert it before use.
QWidget* visibleChild(QWidget* root, const QString& name, const char* property = nullptr, const QString& value = {}) {
    for (QWidget* w : root->findChildren<QWidget*>(name))
        if (w->isVisible() && (!property || w->property(property).toString() == value)) return w;
    return nullptr;
}

// A listener opens the reciters from the Quran page, picks the reciter, and
// on its page downloads a surah from the recitation server and plays all.
TEST(ReciterDetailAppTest, TheQuranPageReachesAReciterWhosePageDownloadsAndPlays) {
    // Declared before the program so that it is destroyed after it: requests made while the
    // program shuts down still have a server, and the preferences callback below holds a reference
    // to it.
    LocalHttpServer audio;
    // The trailing slash matters, as the served paths are this folder followed directly by names
    // such as 001.mp3, and the catalogue wait compares the whole string.
    const QString folder = audio.url(QStringLiteral("/q/b/")).toString();
    audio.on(QStringLiteral("/api/v3/reciters"), 200,
             QStringLiteral(R"({"reciters":[{"id":118,"name":"قارئ","moshaf":[{"id":270,"name":"قالون عن نافع",)"
                            R"("server":"%1","surah_list":"1,2"}]}]})")
                 .arg(folder)
                 .toUtf8());
    // The first surah streams as a short clip; the second downloads.
    audio.on(QStringLiteral("/q/b/001.mp3"), 200, audio_test::sineWav(8000, 3.0), {{"Content-Type", "audio/wav"}});
    // Three bytes of tag and 9000 zero bytes make 9003, the size the file on disk is checked
    // against after the download.
    audio.on(QStringLiteral("/q/b/002.mp3"), 200, QByteArray("ID3") + QByteArray(9000, '\0'));
    AssembledApp app({.preferences = [&](Preferences& prefs) {
        prefs.setString(QString::fromLatin1(kQuranAudioServerHostKey), audio.url(QString()).toString());
        // A listener who chose this reciter before.
        prefs.setString(QString::fromLatin1(QuranAudioDownloadController::kReciterPreference), kReciter);
    }});
    ASSERT_TRUE(app.untilHome());
    auto& registry = Registry::instance();
    auto& downloads = registry.find<QuranAudioDownloadController>();
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            // The id alone does not prove that the served reply has arrived, so the server folder
            // must match too. A match found while the refresh still runs counts as not ready, and
            // the wait asks again.
            for (const Recitation& r : downloads.recitations.value())
                if (r.id == kReciter && r.server == folder) return !downloads.isRefreshingCatalog.value();
            return false;
        },
        8000));

    // Ctrl+2, the reciters entry, then the reciter's cell by keyboard.
    QTest::keyClick(&app.window(), Qt::Key_2, Qt::ControlModifier);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.shell() && app.shell()->index() == 1; }, 4000));
    QWidget* entry = visibleChild(app.shell(), QStringLiteral("recitersEntry"));
    ASSERT_TRUE(entry);
    QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center());
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String("/quran/reciters"); }, 4000));
    QWidget* row = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            // Every cell of the grid may share the object name, so the recitationId property picks
            // out the one wanted. The outer variable keeps the cell for the key press after the
            // wait.
            row = visibleChild(app.router().currentPage(), QStringLiteral("reciterGridCell"), "recitationId", kReciter);
            return row != nullptr;
        },
        4000));
    AssembledApp::pump(400);
    app.resize(1440, 900);
    app.keep(QStringLiteral("reciter_detail"), QStringLiteral("reciters_ar_light_1440"));
    row->setFocus(Qt::TabFocusReason);
    QTest::keyClick(row, Qt::Key_Return);
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String("/quran/reciter"); }, 6000));
    auto* screen = qobject_cast<ReciterDetailScreen*>(app.router().currentPage());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->recitationId(), kReciter);
    // The reading controller's surah list, cut to what the recording has.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return screen->listed() == QList<int>{1, 2}; }, 6000));
    // Each row's surah name stands whole in its box, which is all a widget
    // draws in: the print's outline at the name's scale, centred in its line,
    // or until the outlines are in, the name's text down to its letters' tails.
    for (int surah : {1, 2}) {
        SCOPED_TRACE(surah);
        auto* name = screen->rowFor(surah)->findChild<SurahNameGlyph*>();
        ASSERT_TRUE(name);
        if (name->drawsFallback()) {
            // The fallback text may reach below its line but not above it, so only the bottom
            // overflow is added to the height the box needs.
            const QMarginsF over = name->inkOverflow();
            EXPECT_EQ(over.top(), 0);
            EXPECT_GE(name->height(), name->sizeHint().height() + over.bottom()) << "the box cuts the letters' tails";
        } else {
            const QRectF outline = name->label()->bounds();
            // The outline is scaled to the hinted width and its height follows in proportion: an
            // outline 200 wide and 100 high with a hint 50 wide needs 25. The added 1 forgives a
            // pixel of rounding, so a box 24 high still passes.
            EXPECT_GE(name->height() + 1, outline.height() * name->sizeHint().width() / outline.width())
                << "the name's line cuts its outline";
        }
    }

    // The row's download control fetches the surah into the documents folder.
    SurahDownloadRow* second = screen->rowFor(2);
    ASSERT_TRUE(second);
    QWidget* control = visibleChild(second, QStringLiteral("surahStateControl"));
    ASSERT_TRUE(control);
    EXPECT_EQ(control->toolTip(), QStringLiteral("تحميل"));
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    // Kept in a variable because the same path is checked twice, for its size after the download
    // and for its absence after the deletion.
    const QString file = registry.find<LocalQuranAudioCacheStore>().surahFile(kReciter, 2);
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return downloads.stateFor(2).status == SurahDownloadStatus::downloaded; }, 10000));
    EXPECT_EQ(QFileInfo(file).size(), 9003);
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return screen->rowFor(2)->statusText().startsWith(QStringLiteral("محملة")); }, 4000));
    // Only the second surah was fetched to disk, so the count is 1 although the recording lists
    // two.
    EXPECT_EQ(screen->watcher().stats.value().onDevice, 1);

    // Play all starts the recitation's first surah; its row shows it playing,
    // and a tap on that row pauses it.
    auto& service = registry.find<QuranAudioService>();
    QWidget* playAll = visibleChild(screen, QStringLiteral("reciterPlayAll"));
    ASSERT_TRUE(playAll);
    QTest::mouseClick(playAll, Qt::LeftButton, {}, playAll->rect().center());
    // The row is looked up anew at each poll and checked for null, so the wait does not depend on
    // a row pointer taken before playback began.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return screen->rowFor(1) && screen->rowFor(1)->playback() == SurahPlayback::playing; }, 15000));
    EXPECT_EQ(service.currentState().reciterId, kReciter);
    // Playing all queues both listed surahs, the one that is streamed and the one already
    // downloaded.
    EXPECT_EQ(service.queueSnapshot().value().items.size(), 2);
    // The row and the service are awaited separately, so that the tap below meets a service that
    // is really playing and therefore pauses it.
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return service.currentState().status == QuranPlaybackStatus::playing; }, 10000));
    QTest::mouseClick(screen->rowFor(1), Qt::LeftButton, {}, QPoint(60, screen->rowFor(1)->height() / 2));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return screen->rowFor(1)->playback() == SurahPlayback::paused; }, 6000));
    EXPECT_EQ(service.currentState().status, QuranPlaybackStatus::paused);
    // Again, and it goes on.
    QTest::mouseClick(screen->rowFor(1), Qt::LeftButton, {}, QPoint(60, screen->rowFor(1)->height() / 2));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return screen->rowFor(1)->playback() == SurahPlayback::playing; }, 6000));
    // Leaves the service paused for the later check that holding a row does not start it.
    awaitTask(service.pause(), 4000);

    // The downloaded surah's control asks before it deletes the download.
    control = visibleChild(screen->rowFor(2), QStringLiteral("surahStateControl"));
    ASSERT_TRUE(control);
    EXPECT_EQ(control->toolTip(), QStringLiteral("محملة · اضغط للحذف"));
    QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    // The search starts once the click has returned, so it relies on the question being shown
    // without blocking inside the click. A modal loop there would keep the test from ever reaching
    // the button.
    QMessageBox* ask = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            for (auto* box : app.window().findChildren<QMessageBox*>())
                if (box->isVisible()) ask = box;
            return ask != nullptr;
        },
        4000));
    EXPECT_EQ(ask->informativeText(), QStringLiteral("هل تريد حذف تنزيل «سورة البَقَرَة»؟ يمكنك تنزيلها مرة أخرى لاحقًا."));
    QAbstractButton* remove = nullptr;
    // Chosen by its label, not its position among the buttons. The label is Arabic, like the other
    // texts compared in this test, which is why the language is changed only after them.
    for (QAbstractButton* b : ask->buttons())
        if (b->text() == QStringLiteral("حذف")) remove = b;
    ASSERT_TRUE(remove);
    QTest::mouseClick(remove, Qt::LeftButton);
    // The file goes first and the row's text is awaited on its own, since the row may catch up a
    // moment later.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !QFileInfo::exists(file); }, 6000));
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return screen->rowFor(2)->statusText() == QStringLiteral("غير محملة · يمكن التشغيل بالبث"); }, 4000));

    // Held down, a row offers to file its surah in a playlist.
    SurahDownloadRow* held = screen->rowFor(2);
    EXPECT_EQ(held->accessibleDescription(), QStringLiteral("أضف إلى قائمة تشغيل"));
    QTest::mousePress(held, Qt::LeftButton, {}, QPoint(60, held->height() / 2));
    // The button stays down while events are processed for 700 ms. A plain sleep would not let a
    // hold timer in the event loop fire, and an early release would make this an ordinary click.
    AssembledApp::pump(700);
    QTest::mouseRelease(held, Qt::LeftButton, {}, QPoint(60, held->height() / 2));
    // A guarded pointer, because closing the sheet may delete its body. It then turns null, and
    // the wait after the close accepts either a deleted or a hidden body.
    QPointer<QWidget> addBody;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            for (QWidget* w : app.window().findChildren<QWidget*>(QStringLiteral("addToPlaylistBody")))
                if (w->isVisible()) addBody = w;
            return addBody != nullptr;
        },
        4000));
    EXPECT_TRUE(visibleChild(addBody, QStringLiteral("newPlaylistRow")));
    EXPECT_EQ(service.currentState().status, QuranPlaybackStatus::paused) << "the hold does not play the row";
    SmoothDraggableSheet::close(addBody);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !addBody || !addBody->isVisible(); }, 4000));

    // The page as it looks, in both languages and themes, wide and narrow.
    for (const char* language : {"ar", "en"}) {
        app.chooseLanguage(QLocale(QString::fromLatin1(language)));
        for (const char* theme : {"light", "dark"}) {
            app.chooseTheme(QString::fromLatin1(theme));
            // Two languages, two themes and two sizes give eight pictures. Only the width goes
            // into the name, as in detail_ar_light_1440, so another size of the same width would
            // need a name of its own.
            for (const QSize size : {QSize(1440, 900), QSize(480, 860)}) {
                app.resize(size.width(), size.height());
                AssembledApp::pump(150);
                const QImage shot =
                    app.shot(QStringLiteral("reciter_detail"), QStringLiteral("detail_%1_%2_%3")
                                                                   .arg(QLatin1String(language), QLatin1String(theme))
                                                                   .arg(size.width()));
                // The picture is measured in device pixels: at a ratio of 2, a 480 by 860 window
                // must give 960 by 1720.
                EXPECT_EQ(shot.size(), size * shot.devicePixelRatio());
            }
        }
    }
    // Picking mode: ticks and the pick bar.
    screen = qobject_cast<ReciterDetailScreen*>(app.router().currentPage());
    ASSERT_TRUE(screen);
    screen->startPicking();
    AssembledApp::pump(100);
    app.keep(QStringLiteral("reciter_detail"), QStringLiteral("picking_ar_dark_480"));
    EXPECT_TRUE(visibleChild(screen, QStringLiteral("reciterPickBar")));
    // Playback is ended and awaited while the program and the server still stand, before either is
    // destroyed.
    awaitTask(service.stop(), 4000);

    // A tafsir voice without a picture gets its drawn placeholder, with the
    // program's own icon font.
    ReciterPortraitImage tafsir(QStringLiteral("tafsir_mukhtasar_voice"), std::nullopt, new QWidget, {});
    tafsir.resize(88, 88);
    EXPECT_EQ(tafsir.shown(), ReciterPortraitImage::Shown::tafsirArt);
    // Grabbing renders the widget without it being shown, so this picture is stored directly and
    // not through the program's window.
    kept_renders::keep(tafsir.grab().toImage(), QStringLiteral("reciter_detail"), QStringLiteral("tafsir_art_88"));
}

}  // namespace
