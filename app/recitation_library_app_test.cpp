// The recitation library in the program as a user starts it: the reciters
// route from the Quran page, the play queue of the registered recitation
// service (playing a clip from a local recitation server through the real
// player), playlists made from the queue and from its rows, and the
// playlist screens.

#include "app/test_support/assembled_app.h"
#include "app/test_support/mushaf_reader_app.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/reader/reader_recitation.h"
#include "features/quran_audio/recitation_audio_settings.h"
#include "app/test_support/recitation_server.h"

#include "core/services/settings_controller.h"
#include "ui/widgets/adaptive_segmented_control.h"
#include "ui/widgets/app_toast.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran_audio/recitation_failure.h"
#include "features/quran_audio/quran_audio_exception.h"
#include "features/quran_audio/recitation_passage.h"
#include "features/quran_audio/add_to_playlist_sheet.h"
#include "features/quran_audio/local_quran_audio_cache_store.h"
#include "features/quran_audio/quran_audio_download_controller.h"
#include "features/quran_audio/quran_audio_catalog_refresh.h"
#include "features/quran_audio/recitation_command_centre.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/quran_audio_source_provider.h"
#include "features/quran_audio/quran_playlist_store.h"
#include "features/quran_audio/quran_playlists_screen.h"
#include "features/quran_audio/quran_queue_sheet.h"
#include "features/quran_audio/quran_reciters_screen.h"
#include "features/quran_audio/reciter_detail_screen.h"
#include "core/startup/detached_task.h"
#include "platform/audio/test_support/audio_test_support.h"
#include "platform/prefs/tolerant_read.h"
#include "testing/await_task.h"
#include "testing/local_http_server.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
constexpr const char* kShots = "recitation_library";
const QString kReciter = QStringLiteral("talvorin_qaloon");

// The default recording's first surah: a 30 s clip with seven ayahs of 3 s,
// 200 ms apart; the others are never fetched.
void offerFirstSurah(RecitationServer& server) { server.offerSurah(1, QList<int>(7, 3000), 30.0); }

template <typename T = QWidget>
T* shown(const QString& name) {
    for (QWidget* top : QApplication::topLevelWidgets())
        for (T* w : top->findChildren<T*>(name))
            if (w->isVisible()) return w;
    return nullptr;
}

template <typename T = QWidget>
QList<T*> allShown(const QString& name) {
    QList<T*> found;
    for (QWidget* top : QApplication::topLevelWidgets())
        for (T* w : top->findChildren<T*>(name))
            if (w->isVisible()) found << w;
    return found;
}

void clickCentre(QWidget* w) {
    if (!w) {
        ADD_FAILURE() << "nothing to click";
        return;
    }
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Clicks the shown widget of that name, waiting for it to appear.
bool clickShown(const QString& name) {
    QWidget* w = nullptr;
    AssembledApp::waitFor([&] { return (w = shown(name)) != nullptr; }, 3000);
    if (!w) {
        ADD_FAILURE() << "not shown: " << name.toStdString();
        return false;
    }
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    return true;
}

QString toastText() {
    const OverlayEntryRef entry = AppToast::current();
    return entry && entry->isMounted() ? entry->widget()->accessibleName() : QString();
}

void chooseSegment(const QString& control, int index) {
    auto* segments = shown<AdaptiveSegmentedControl>(control);
    ASSERT_TRUE(segments) << control.toStdString();
    QTest::mouseClick(segments, Qt::LeftButton, {}, segments->segmentRect(index).center().toPoint());
    AssembledApp::pump(60);
}

QDialog* nameDialog() {
    QDialog* found = nullptr;
    AssembledApp::waitFor(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->objectName() == QLatin1String("playlistNameDialog") && top->isVisible())
                    found = qobject_cast<QDialog*>(top);
            return found != nullptr;
        },
        4000);
    return found;
}

// Types a name into the open dialog and saves it.
bool answerName(const QString& name) {
    QDialog* dialog = nameDialog();
    if (!dialog) return false;
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("playlistNameField"));
    QWidget* save = dialog->findChild<QWidget*>(QStringLiteral("playlistNameSave"));
    if (!field || !save) {
        ADD_FAILURE() << "the name dialog lacks its field or save button";
        return false;
    }
    field->selectAll();
    field->insert(name);
    QTest::mouseClick(save, Qt::LeftButton, {}, save->rect().center());
    QPointer<QDialog> asked(dialog);
    return AssembledApp::waitFor([&] { return !asked || !asked->isVisible(); }, 4000);
}

QString labelText(QWidget* w) {
    auto* l = qobject_cast<QLabel*>(w);
    return l ? l->property("fullText").toString() : QString();
}

QString textOf(const QString& name) {
    QWidget* w = shown(name);
    return w ? labelText(w) : QString();
}

// Pictures in both languages and themes at the two window sizes; the page
// is built anew by each change.
void shots(AssembledApp& app, const QString& state, bool languages = true) {
    for (const QSize size : {QSize(1440, 900), QSize(430, 860)}) {
        app.resize(size.width(), size.height());
        const QString suffix = size.width() < 600 ? QStringLiteral("_narrow") : QString();
        for (const bool english : languages ? QList<bool>{false, true} : QList<bool>{false}) {
            if (languages) app.chooseLanguage(english ? QLocale(QLocale::English) : QLocale(QLocale::Arabic));
            for (const bool dark : {false, true}) {
                app.chooseTheme(dark ? QStringLiteral("dark") : QStringLiteral("light"));
                AssembledApp::settleForShot(350);
                app.keep(QString::fromLatin1(kShots), state + suffix +
                                                          (dark ? QStringLiteral("_dark") : QStringLiteral("_light")) +
                                                          (english ? QStringLiteral("_en") : QStringLiteral("_ar")));
            }
        }
    }
    app.resize(1440, 900);
    if (languages) app.chooseLanguage(QLocale(QLocale::Arabic));
    app.chooseTheme(QStringLiteral("light"));
    AssembledApp::flush();
}

TEST(RecitationLibraryApp, TheQueueSheetPlaylistsAndTheirScreensWorkInTheAssembledProgram) {
    RecitationServer server;
    offerFirstSurah(server);
    AssembledApp app(server.options({1440, 900}));
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    app.chooseTheme(QStringLiteral("light"));
    auto& provider = Registry::instance().find<QuranAudioSourceProvider>();
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return provider.getRecitation(kReciter).server.startsWith(QStringLiteral("http://")); }, 8000));
    auto& service = Registry::instance().find<QuranAudioService>();
    Router& router = app.router();

    // Ctrl+2, then the reciters quick action of the Quran page.
    QTest::keyClick(&app.window(), Qt::Key_2, Qt::ControlModifier);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.shell() && app.shell()->index() == 1; }, 4000));
    QWidget* reciters = shown(QStringLiteral("recitersEntry"));
    ASSERT_TRUE(reciters);
    clickCentre(reciters);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/quran/reciters"); }, 4000));
    ASSERT_TRUE(qobject_cast<QuranRecitersScreen*>(router.currentPage()));

    // The reciters screen's playlists row opens the empty shelf.
    QWidget* playlistsRow = nullptr;
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return (playlistsRow = shown(QStringLiteral("playlistsRow"))) != nullptr; }, 4000));
    playlistsRow->setFocus(Qt::TabFocusReason);
    QTest::keyClick(playlistsRow, Qt::Key_Return);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return qobject_cast<QuranPlaylistsScreen*>(router.currentPage()); }, 4000));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return shown(QStringLiteral("playlistsEmptyShelf")) != nullptr; }, 4000));
    shots(app, QStringLiteral("playlists_empty"));
    router.pop();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return qobject_cast<QuranRecitersScreen*>(router.currentPage()); }, 4000));

    // The queue with nothing playing says so and still leads to the
    // playlists. The player band opens it while something plays; here it is
    // opened over the reciters screen directly.
    startDetached(showQuranQueueSheet(router.currentPage()));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return shown(QStringLiteral("quranQueueBody")) != nullptr; }, 4000));
    EXPECT_EQ(textOf(QStringLiteral("queueEmptyText")), QStringLiteral("لا شيء في قائمة التشغيل"));
    EXPECT_TRUE(shown(QStringLiteral("queuePlaylistsLink")));
    AssembledApp::settleForShot(600);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("queue_empty_light_ar"));
    // From the empty queue, the link opens the playlists too.
    clickShown(QStringLiteral("queuePlaylistsLink"));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return qobject_cast<QuranPlaylistsScreen*>(router.currentPage()); }, 4000));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return shown(QStringLiteral("playlistsEmptyShelf")) != nullptr; }, 4000));
    router.pop();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return qobject_cast<QuranRecitersScreen*>(router.currentPage()); }, 4000));
    startDetached(showQuranQueueSheet(router.currentPage()));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return shown(QStringLiteral("quranQueueBody")) != nullptr; }, 4000));

    // 35 surahs: the first plays through the real player, 34 wait, 30 are
    // listed and one line counts the rest.
    QList<QuranQueueItem> items;
    for (int s = 1; s <= 35; ++s) items << QuranQueueItem{kReciter, s};
    awaitTask(service.playQueue(items, 0), 20000);
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return service.currentState().status == QuranPlaybackStatus::playing; }, 10000));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return allShown(QStringLiteral("queueRow")).size() == 30; }, 4000));
    EXPECT_EQ(textOf(QStringLiteral("queueMore")), QStringLiteral("و4 بعدها"));
    EXPECT_EQ(textOf(QStringLiteral("queueWaiting")), QStringLiteral("34 في الانتظار"));
    EXPECT_EQ(textOf(QStringLiteral("queuePlace")), QStringLiteral("1 / 35"));
    EXPECT_TRUE(shown(QStringLiteral("queuePlayingMark")));
    shots(app, QStringLiteral("queue"), false);

    // Shuffle and the repeat cycle act on the service, and the sheet shows
    // what it publishes.
    QWidget* shuffle = shown(QStringLiteral("queueShuffle"));
    ASSERT_TRUE(shuffle);
    clickCentre(shuffle);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return service.queueSnapshot().value().shuffle; }, 2000));
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            QWidget* pill = shown(QStringLiteral("queueShuffle"));
            return pill && pill->property("active").toBool();
        },
        2000));
    EXPECT_EQ(allShown(QStringLiteral("queueRow")).size(), 30) << "shuffle keeps the items; only the play order mixes";
    clickShown(QStringLiteral("queueShuffle"));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !service.queueSnapshot().value().shuffle; }, 2000));
    const QStringList cycle{QStringLiteral("تكرار القائمة"), QStringLiteral("تكرار السورة"),
                            QStringLiteral("بلا تكرار")};
    for (const QString& label : cycle) {
        clickShown(QStringLiteral("queueRepeat"));
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] {
                QWidget* repeat = shown(QStringLiteral("queueRepeat"));
                return repeat && labelText(repeat->findChild<QLabel*>(QStringLiteral("modeLabel"))) == label;
            },
            2000))
            << label.toStdString();
    }
    EXPECT_EQ(service.queueSnapshot().value().repeatMode, QuranRepeatMode::off);

    // Save the whole queue as a playlist.
    clickShown(QStringLiteral("queueSave"));
    ASSERT_TRUE(answerName(QStringLiteral("  ورد المساء  ")));
    QuranPlaylistStore& store = playlistStore();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return store.playlists.value().size() == 1; }, 2000));
    EXPECT_EQ(store.playlists.value().front().name, QStringLiteral("ورد المساء"));
    EXPECT_EQ(store.playlists.value().front().items, items);
    const QString savedText =
        prefs::readString(app.scope.prefs, QStringLiteral("quran_playlists_v1")).value_or(QString());
    EXPECT_TRUE(savedText.startsWith(QStringLiteral(R"([{"id":"pl-)"))) << savedText.left(40).toStdString();

    // A row's plus files that one surah in a playlist: none yet besides the
    // saved one, so make a new one from the sheet.
    QList<QWidget*> adds = allShown(QStringLiteral("queueRowAdd"));
    ASSERT_FALSE(adds.isEmpty());
    clickCentre(adds.first());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return shown(QStringLiteral("addToPlaylistBody")) != nullptr; }, 4000));
    AssembledApp::settleForShot(600);
    AssembledApp::waitFor([&] { return allShown(QStringLiteral("playlistPickRow")).size() == 1; }, 3000);
    ASSERT_EQ(allShown(QStringLiteral("playlistPickRow")).size(), 1);
    EXPECT_TRUE(allShown(QStringLiteral("playlistPickRow")).first()->property("marked").toBool())
        << "the saved queue holds surah 2 already";
    shots(app, QStringLiteral("add_to_playlist"), false);
    clickShown(QStringLiteral("newPlaylistRow"));
    ASSERT_TRUE(answerName(QStringLiteral("حفظ")));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return allShown(QStringLiteral("playlistPickRow")).size() == 2; }, 2000));
    EXPECT_EQ(store.playlists.value().front().items, (QList<QuranQueueItem>{{kReciter, 2}}));
    // The older playlist's mark clears when it is toggled off.
    QWidget* older = nullptr;
    for (QWidget* row : allShown(QStringLiteral("playlistPickRow")))
        if (row->property("playlistId") == store.playlists.value().at(1).id) older = row;
    ASSERT_TRUE(older);
    clickCentre(older);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !store.playlists.value().at(1).contains({kReciter, 2}); }, 2000));
    for (QWidget* row : allShown(QStringLiteral("playlistPickRow")))
        if (row->property("playlistId") == store.playlists.value().at(1).id) {
            EXPECT_FALSE(row->property("marked").toBool());
        }
    QTest::keyClick(shown(QStringLiteral("addToPlaylistBody")), Qt::Key_Escape);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !shown(QStringLiteral("addToPlaylistBody")); }, 4000));

    // The playlists link closes the sheet and opens the playlists.
    clickShown(QStringLiteral("queuePlaylistsLink"));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return qobject_cast<QuranPlaylistsScreen*>(router.currentPage()); }, 4000));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !shown(QStringLiteral("quranQueueBody")); }, 4000));
    ASSERT_EQ(allShown(QStringLiteral("playlistCard")).size(), 2);
    EXPECT_EQ(
        labelText(
            allShown(QStringLiteral("playlistCard")).at(0)->findChild<QLabel*>(QStringLiteral("playlistSummary"))),
        QStringLiteral("سورة واحدة · ") + provider.getRecitation(kReciter).arabicName.value_or(kReciter));
    EXPECT_TRUE(
        labelText(allShown(QStringLiteral("playlistCard")).at(1)->findChild<QLabel*>(QStringLiteral("playlistSummary")))
            .startsWith(QStringLiteral("34 سورة · ")));
    shots(app, QStringLiteral("playlists"));

    // Open the saved queue by keyboard; a tap on its third row plays from
    // there.
    QWidget* card = nullptr;
    for (QWidget* c : allShown(QStringLiteral("playlistCard")))
        if (c->property("playlistId") == store.playlists.value().at(1).id) card = c;
    ASSERT_TRUE(card);
    card->setFocus(Qt::TabFocusReason);
    QTest::keyClick(card, Qt::Key_Return);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return qobject_cast<QuranPlaylistScreen*>(router.currentPage()); }, 4000));
    AssembledApp::waitFor([&] { return allShown(QStringLiteral("playlistItemRow")).size() == 34; }, 3000);
    QList<QWidget*> rows = allShown(QStringLiteral("playlistItemRow"));
    ASSERT_EQ(rows.size(), 34);
    shots(app, QStringLiteral("playlist"));
    rows = allShown(QStringLiteral("playlistItemRow"));
    // The first item: surah 1 again, the one the server serves.
    clickCentre(rows.first());
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            return service.queueSnapshot().value().items.size() == 34 &&
                   service.queueSnapshot().value().currentIndex == 0 &&
                   service.currentState().status == QuranPlaybackStatus::playing;
        },
        15000));

    // A cross drops the item at once.
    clickCentre(allShown(QStringLiteral("playlistItemRemove")).first());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return allShown(QStringLiteral("playlistItemRow")).size() == 33; }, 2000));
    EXPECT_FALSE(store.playlists.value().at(1).contains({kReciter, 1}));

    // Rename through the pen, then delete: the question, its yes, and back.
    clickShown(QStringLiteral("playlistRename"));
    QDialog* dialog = nameDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("playlistNameField"))->text(), QStringLiteral("ورد المساء"));
    ASSERT_TRUE(answerName(QStringLiteral("ورد الليل")));
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return store.playlists.value().at(1).name == QStringLiteral("ورد الليل"); }, 2000));
    const QString gone = store.playlists.value().at(1).id;
    clickShown(QStringLiteral("playlistDelete"));
    QMessageBox* question = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) question = box;
            return question != nullptr;
        },
        4000));
    EXPECT_EQ(question->text(), QStringLiteral("حذف «ورد الليل»؟"));
    for (QAbstractButton* b : question->buttons())
        if (b->text() == QStringLiteral("حذف")) b->click();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return qobject_cast<QuranPlaylistsScreen*>(router.currentPage()); }, 4000));
    EXPECT_FALSE(store.byId(gone));
    EXPECT_EQ(allShown(QStringLiteral("playlistCard")).size(), 1);
    awaitTask(service.stop(), 10000);
}

TEST(RecitationLibraryApp, TheCommandCentreOpensAsSavedSavesItsOptionsAndStartsAPassage) {
    RecitationServer server;
    offerFirstSurah(server);
    AssembledApp::Options options = server.options({1440, 900});
    const auto serverPrefs = options.preferences;
    options.preferences = [serverPrefs](Preferences& prefs) {
        serverPrefs(prefs);
        // A returning listener: each ayah four times, talqeen at 120 %.
        prefs.setInt(QStringLiteral("audio_repeat_count"), 4);
        prefs.setInt(QStringLiteral("audio_talqeen_turn"), 120);
    };
    AssembledApp app(options);
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    app.chooseTheme(QStringLiteral("light"));
    auto& provider = Registry::instance().find<QuranAudioSourceProvider>();
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            const Recitation r = provider.getRecitation(kReciter);
            return r.server.startsWith(QStringLiteral("http://")) && r.hasAyahTimings();
        },
        8000));
    auto& service = Registry::instance().find<QuranAudioService>();
    auto& quran = Registry::instance().find<QuranController>();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !quran.surahs.value().isEmpty(); }, 8000));
    awaitTask(quran.navigateToPage(1), 8000);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return quran.currentSurahNumber.value() == 1; }, 8000));
    Router& router = app.router();
    ASSERT_TRUE(router.push(QStringLiteral("/quran/reciters")));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return qobject_cast<QuranRecitersScreen*>(router.currentPage()); }, 4000));
    // The reader's player opens the command centre; here it is opened over
    // the reciters screen directly, with the same play action.
    QPointer<QWidget> page(router.currentPage());
    startDetached(showRecitationCommandCentre(page, [page](int surah) { return playSurahFromDownloads(page, surah); }));
    QuranAudioDownloadsSheet* sheet = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (sheet = shown<QuranAudioDownloadsSheet>(QStringLiteral("quranAudioDownloadsSheet"))); }, 4000));
    AssembledApp::pump(600);

    // Opened as saved: the surah in the reader, its whole range, each ayah
    // on with 4 snapped to 5, an unoffered turn left at 1.
    EXPECT_EQ(sheet->passage().surahNum, 1);
    EXPECT_EQ(sheet->passage().fromAyah, 1);
    EXPECT_EQ(sheet->passage().toAyah, 7);
    EXPECT_TRUE(sheet->options().repeatEachAyah);
    EXPECT_EQ(sheet->options().ayahRepeatCount, 5);
    EXPECT_EQ(sheet->options().talqeenTurn, 1.0);
    EXPECT_EQ(shown<AdaptiveSegmentedControl>(QStringLiteral("repeatCounts"))->selectedIndex(), 2);
    EXPECT_EQ(textOf(QStringLiteral("reciterRiwayah")).endsWith(QStringLiteral(" · يدعم التحديد آية بآية")), true);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !sheet->pageOffer().isEmpty(); }, 6000)) << "page 1 is offered";
    EXPECT_TRUE(shown(QStringLiteral("pageRepeatRow")));
    // The recitation routes answer for the reciter's downloads: the row is offered.
    EXPECT_TRUE(shown(QStringLiteral("manageReciterDownloads")));
    shots(app, QStringLiteral("command_centre"), false);
    sheet = shown<QuranAudioDownloadsSheet>(QStringLiteral("quranAudioDownloadsSheet"));
    ASSERT_TRUE(sheet);

    // A typed ayah beyond the surah is refused with its reason.
    auto* to = shown<QLineEdit>(QStringLiteral("toAyahField"));
    ASSERT_TRUE(to);
    to->setFocus(Qt::TabFocusReason);
    AssembledApp::pump(30);
    to->selectAll();
    to->insert(QStringLiteral("۹"));
    QTest::keyClick(to, Qt::Key_Return);
    AssembledApp::pump(60);
    EXPECT_EQ(toastText(),
              QStringLiteral("سورة ") + sheet->surahName(1) + QStringLiteral(" 7 آية، فاكتب رقمًا من 1 إلى 7."));
    EXPECT_EQ(sheet->passage().toAyah, 7);
    EXPECT_EQ(shown<QLineEdit>(QStringLiteral("toAyahField"))->text(), QStringLiteral("7"));

    // Options are saved the moment they change.
    RecitationAudioSettings& settings = app.settings<RecitationAudioSettings>();
    chooseSegment(QStringLiteral("repeatCounts"), 1);
    EXPECT_EQ(settings.audioRepeatCount.value(), 3);
    clickShown(QStringLiteral("optionRepeatAyah"));
    AssembledApp::pump(60);
    EXPECT_EQ(settings.audioRepeatCount.value(), 0);
    // The panel folds away over a short ease-out, then is gone; switched on
    // again it unfolds the same way to its whole height.
    const auto folding = [&] {
        QWidget* panel = shown(QStringLiteral("ayahRepeatDetails"));
        auto* run = panel ? panel->findChild<QVariantAnimation*>(QStringLiteral("panelFold")) : nullptr;
        return run && run->duration() == 220 && run->easingCurve() == QEasingCurve::OutCubic;
    };
    EXPECT_TRUE(AssembledApp::waitFor([&] { return !shown(QStringLiteral("ayahRepeatDetails")); }, 2000));
    clickShown(QStringLiteral("optionRepeatAyah"));
    AssembledApp::pump(20);
    EXPECT_TRUE(folding());
    EXPECT_TRUE(AssembledApp::waitFor(
        [&] {
            QWidget* panel = shown(QStringLiteral("ayahRepeatDetails"));
            return panel && !folding() && panel->height() == panel->sizeHint().height();
        },
        2000));
    EXPECT_EQ(shown<AdaptiveSegmentedControl>(QStringLiteral("repeatCounts"))->selectedIndex(), 1) << "3 was kept";
    clickShown(QStringLiteral("optionTalqeen"));
    AssembledApp::pump(60);
    EXPECT_TRUE(settings.audioTalqeen.value());
    EXPECT_TRUE(shown(QStringLiteral("talqeenDetails")));
    EXPECT_FALSE(shown(QStringLiteral("ayahRepeatDetails"))->findChild<QWidget*>(QStringLiteral("gapLonger")))
        << "the ayah gap gives way to the listener's turn";
    chooseSegment(QStringLiteral("talqeenTurns"), 1);
    EXPECT_EQ(settings.audioTalqeenTurn.value(), 150);
    chooseSegment(QStringLiteral("speedSelector"), 2);
    EXPECT_EQ(settings.audioPlaybackSpeed.value(), 1.25);
    clickShown(QStringLiteral("optionTalqeen"));
    AssembledApp::pump(60);
    if (auto* scroll = shown<QScrollArea>(QStringLiteral("commandCentreScroll")))
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    AssembledApp::pump(60);
    shots(app, QStringLiteral("command_centre_options"), true);
    sheet = shown<QuranAudioDownloadsSheet>(QStringLiteral("quranAudioDownloadsSheet"));

    // A juz not chosen yet refuses the start and keeps the sheet.
    chooseSegment(QStringLiteral("segmentModes"), 3);
    EXPECT_EQ(sheet->passage().segmentMode, QuranAudioSegmentMode::juz);
    // Its ayah rows show a start that is not played: each whole row fades.
    const auto rowFade = [&](const QString& row) {
        auto* effect = shown(row) ? qobject_cast<QGraphicsOpacityEffect*>(shown(row)->graphicsEffect()) : nullptr;
        return effect ? effect->opacity() : 1.0;
    };
    EXPECT_DOUBLE_EQ(rowFade(QStringLiteral("fromAyahRow")), 0.4);
    EXPECT_DOUBLE_EQ(rowFade(QStringLiteral("toAyahRow")), 0.4);
    clickShown(QStringLiteral("startRecitation"));
    AssembledApp::pump(100);
    EXPECT_EQ(toastText(), QStringLiteral("اختر جزء قبل تشغيل التلاوة."));
    EXPECT_TRUE(shown(QStringLiteral("quranAudioDownloadsSheet")));
    chooseSegment(QStringLiteral("segmentModes"), 0);
    EXPECT_DOUBLE_EQ(rowFade(QStringLiteral("fromAyahRow")), 1.0);

    // Ayahs 2 to 7, each twice... here three times: the passage starts
    // through the real player and the sheet closes.
    clickShown(QStringLiteral("fromAyahPlus"));
    AssembledApp::pump(60);
    EXPECT_EQ(sheet->passage().fromAyah, 2);
    clickShown(QStringLiteral("startRecitation"));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !shown(QStringLiteral("quranAudioDownloadsSheet")); }, 20000));
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            const QuranAudioPlaybackState& s = service.currentState();
            return s.status == QuranPlaybackStatus::playing && s.surahNumber == 1 && s.ayahNumber == 2;
        },
        15000));
    EXPECT_EQ(service.currentState().repeatCount, 3);
    EXPECT_EQ(service.currentState().playbackSpeed, 1.25);
    awaitTask(service.stop(), 10000);
}

// The assembled program with the command centre open over the reciters
// screen, the reader on the first page, the catalogue taken in.
struct CommandCentre {
    AssembledApp& app;
    QuranAudioDownloadsSheet* sheet = nullptr;

    bool open() {
        auto& quran = Registry::instance().find<QuranController>();
        if (!AssembledApp::waitFor([&] { return !quran.surahs.value().isEmpty(); }, 8000)) return false;
        awaitTask(quran.navigateToPage(1), 8000);
        if (!AssembledApp::waitFor([&] { return quran.currentSurahNumber.value() == 1; }, 8000)) return false;
        Router& router = app.router();
        if (!qobject_cast<QuranRecitersScreen*>(router.currentPage())) {
            router.push(QStringLiteral("/quran/reciters"));
            if (!AssembledApp::waitFor([&] { return qobject_cast<QuranRecitersScreen*>(router.currentPage()); }, 4000))
                return false;
        }
        QPointer<QWidget> page(router.currentPage());
        startDetached(
            showRecitationCommandCentre(page, [page](int surah) { return playSurahFromDownloads(page, surah); }));
        if (!AssembledApp::waitFor(
                [&] { return (sheet = shown<QuranAudioDownloadsSheet>(QStringLiteral("quranAudioDownloadsSheet"))); },
                4000))
            return false;
        // The sheet takes taps once it has risen.
        AssembledApp::pump(600);
        return true;
    }
    // Picks division `n` in the picker of the mode's segment (1 thumn, 2
    // hizb, 3 juz), as a user does.
    bool pick(int mode, int n) {
        chooseSegment(QStringLiteral("segmentModes"), mode);
        if (!clickShown(QStringLiteral("rangeHeader"))) return false;
        QWidget* row = nullptr;
        AssembledApp::waitFor(
            [&] {
                for (QWidget* r : allShown(QStringLiteral("pickerRow")))
                    if (r->property("value").toInt() == n) row = r;
                return row != nullptr;
            },
            4000);
        if (!row) return false;
        clickCentre(row);
        return AssembledApp::waitFor([&] { return sheet && !sheet->passage().segmentRanges.isEmpty(); }, 6000);
    }
};

// What the service and the program's audio lines say, for a failed wait.
std::string playbackSays(AssembledApp& app, const QuranAudioService& service) {
    const QuranAudioPlaybackState& s = service.currentState();
    QStringList out{QStringLiteral("status %1, surah %2, ayah %3, error %4")
                        .arg(int(s.status))
                        .arg(s.surahNumber.value_or(0))
                        .arg(s.ayahNumber.value_or(0))
                        .arg(s.errorMessage.value_or(QString()))};
    for (const QString& line : app.log())
        if (line.contains(QStringLiteral("Audio"))) out << line;
    return out.join(QLatin1Char('\n')).toStdString();
}

// The first ayah of a division: the opening of its first thumn.
std::pair<int, int> openingOf(const ThumunModel& thumn) {
    auto& quran = Registry::instance().find<QuranController>();
    const std::optional<ThumnOpeningLocation> at = awaitTask(quran.resolveThumnOpeningLocation(thumn), 8000);
    return at ? std::pair{at->surah, at->ayah} : std::pair{0, 0};
}

// A passage by thumn, by hizb and by juz, each picked in the command centre
// and started there: it plays from the server through the real player,
// from the division's first ayah, and runs to the ayah before the next one.
TEST(RecitationLibraryApp, PassagesByThumnHizbAndJuzPlayFromTheirFirstAyah) {
    RecitationServer server;
    AssembledApp app(server.options({1440, 900}));
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    ASSERT_TRUE(recitationCatalogueArrived());
    auto& quran = Registry::instance().find<QuranController>();
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return quran.surahs.value().size() == 114 && !quran.allThumuns().isEmpty(); }, 10000));
    // Surahs 1 and 2 are served, each ayah 0.6 s.
    for (int surah : {1, 2}) server.offerSurah(surah, QList<int>(quran.surahs.value().at(surah - 1).ayahCount, 600));
    auto& service = Registry::instance().find<QuranAudioService>();
    service.setRepeatMode(QuranRepeatMode::off);
    std::optional<std::pair<int, int>> firstHeard;
    auto heard = service.state().subscribe([&](const QuranAudioPlaybackState& s) {
        if (!firstHeard && s.status == QuranPlaybackStatus::playing && s.surahNumber && s.ayahNumber)
            firstHeard = std::pair{*s.surahNumber, *s.ayahNumber};
    });

    const ThumunModel secondThumn = quran.allThumuns().at(1);
    const ThumunModel thirdThumn = quran.allThumuns().at(2);
    const ThumunModel secondHizb = quran.firstThumnPerHizb().at(1);
    const ThumunModel thirdHizb = quran.firstThumnPerHizb().at(2);
    const QList<JuzStartRow> juzStarts = awaitTask(quran.getJuzStarts(), 8000);
    ASSERT_GE(juzStarts.size(), 2);
    const auto before = [&](std::pair<int, int> next) {
        return previousAyah(next.first, next.second, [&](int s) { return quran.surahs.value().at(s - 1).ayahCount; });
    };
    const struct {
        const char* what;
        int mode;
        int n;
        std::pair<int, int> first, last;
    } cases[] = {
        {"thumn 2", 1, secondThumn.id, openingOf(secondThumn), before(openingOf(thirdThumn))},
        {"hizb 2", 2, secondHizb.hizb, openingOf(secondHizb), before(openingOf(thirdHizb))},
        {"juz 1", 3, 1, {1, 1}, before({juzStarts.at(1).surahNum, juzStarts.at(1).ayahNum})},
    };
    CommandCentre centre{app};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(centre.open());
        ASSERT_TRUE(centre.pick(c.mode, c.n));
        const QList<QuranAudioRange> ranges = centre.sheet->passage().effectiveRanges();
        EXPECT_EQ(std::pair(ranges.first().surah, ranges.first().fromAyah), c.first);
        EXPECT_EQ(std::pair(ranges.last().surah, ranges.last().toAyah), c.last);
        EXPECT_FALSE(textOf(QStringLiteral("segmentSummary")).isEmpty());
        if (c.mode == 3) {
            AssembledApp::settleForShot(300);
            app.keep(QString::fromLatin1(kShots), QStringLiteral("command_centre_juz_light_ar"));
        }
        firstHeard.reset();
        clickShown(QStringLiteral("startRecitation"));
        ASSERT_TRUE(AssembledApp::waitFor([&] { return !shown(QStringLiteral("quranAudioDownloadsSheet")); }, 20000))
            << toastText().toStdString();
        ASSERT_TRUE(AssembledApp::waitFor([&] { return firstHeard.has_value(); }, 15000))
            << toastText().toStdString() << "\n"
            << playbackSays(app, service);
        EXPECT_EQ(*firstHeard, c.first) << playbackSays(app, service);
        EXPECT_EQ(service.currentState().sourceKind, QuranAudioSourceKind::streamUrl);
        awaitTask(service.stop(), 10000);
    }
}

// A stream cut in mid-surah plays on past the cut: from a server that
// answers ranges the player takes up the rest itself; from one that does
// not, the stream ends early, which the service takes for a drop and
// reconnects, saying so on the way.
TEST(RecitationLibraryApp, ACutStreamReconnectsAndPlaysOn) {
    for (const bool ranges : {true, false}) {
        SCOPED_TRACE(ranges ? "a server that answers ranges" : "a server that sends the whole file");
        RecitationServer server;
        // Seven ayahs of 1.5 s; the first answer stops after 1.2 s of sound.
        server.offerSurah(1, QList<int>(7, 1500));
        int asked = 0;
        const QByteArray wav = audio_test::sineWav(8000, (7 * 1700 + 500) / 1000.0);
        server.http.on(QStringLiteral("/q/b/001.mp3"), [&](const LocalHttpRequest& request) {
            LocalHttpResponse r;
            if (ranges) {
                r = RecitationServer::audioAnswer(wav, request);
            } else {
                r.headers = {{"Content-Type", "audio/wav"}};
                r.body = wav;
            }
            // The stream's first contact asks only for the headers.
            if (request.method == "HEAD") return r;
            if (asked++ == 0) r.dropAfterBodyBytes = 44 + 16000 * 12 / 10;
            return r;
        });
        AssembledApp app(server.options());
        ASSERT_TRUE(app.untilHome());
        ASSERT_TRUE(recitationCatalogueArrived());
        auto& service = Registry::instance().find<QuranAudioService>();
        // The first waits shortened: the test waits on the reconnection, not
        // on the listener's patience.
        service.retryDelays = {200ms, 400ms, 800ms};
        bool reconnecting = false;
        auto watch = service.state().subscribe(
            [&](const QuranAudioPlaybackState& s) { reconnecting = reconnecting || s.reconnecting; });
        awaitTask(service.playSurah(1), 20000);
        // Ayah 3 begins at 3.6 s, well past the cut.
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] {
                const QuranAudioPlaybackState& s = service.currentState();
                return s.status == QuranPlaybackStatus::playing && !s.reconnecting && s.ayahNumber.value_or(0) >= 3;
            },
            12000))
            << "asked " << asked << "\n"
            << playbackSays(app, service);
        EXPECT_GE(asked, 2);
        EXPECT_EQ(service.currentState().surahNumber, 1);
        EXPECT_FALSE(service.currentState().errorMessage);
        if (!ranges) {
            EXPECT_TRUE(reconnecting) << "the drop is said while it lasts";
        }
        awaitTask(service.stop(), 10000);
    }
}

// A surah whose server takes the connection and never answers does not
// leave the listener in silence: the start fails within a second, in words.
// Timings that drip in a byte a second hold up no surah: it plays from its
// folder within the service's limit, without following its ayahs.
TEST(RecitationLibraryApp, ASurahPlaysWhileItsTimingsDripIn) {
    RecitationServer server;
    server.offerSurah(1, QList<int>(3, 1500));
    server.offerDrip(1);
    AssembledApp app(server.options());
    ASSERT_TRUE(app.untilHome());
    ASSERT_TRUE(recitationCatalogueArrived());
    auto& service = Registry::instance().find<QuranAudioService>();
    // Within the ten seconds the timings are waited for, and a little more.
    awaitTask(service.playSurah(1), 12000);
    EXPECT_EQ(service.currentState().status, QuranPlaybackStatus::playing) << playbackSays(app, service);
    bool fetched = false;
    for (const LocalHttpRequest& r : server.http.requests())
        fetched = fetched || (r.path == QStringLiteral("/q/b/001.mp3") && r.method == "GET");
    EXPECT_TRUE(fetched);
}

// A surah the server answers with a web page: the start ends at once in one
// sentence, logged once, and nothing is left loading.
TEST(RecitationLibraryApp, ASurahServedAsAWebPageSaysItIsNotAudio) {
    RecitationServer server;
    server.offerSurah(4, QList<int>(3, 1500));
    server.http.on(QStringLiteral("/q/b/004.mp3"), 200, "<!doctype html><html><body>404</body></html>",
                   {{"Content-Type", "text/html"}});
    AssembledApp app(server.options());
    ASSERT_TRUE(app.untilHome());
    ASSERT_TRUE(recitationCatalogueArrived());
    auto& service = Registry::instance().find<QuranAudioService>();
    QString said;
    try {
        awaitTask(service.playSurah(4), 3000);
    } catch (const QuranAudioException& e) {
        said = e.message();
    }
    EXPECT_EQ(said, recitationNotAudioMessage());
    EXPECT_EQ(service.currentState().status, QuranPlaybackStatus::error);
    EXPECT_EQ(service.currentState().errorMessage, recitationNotAudioMessage());
    EXPECT_EQ(app.log().filter(QStringLiteral("stream is not audio")).size(), 1);
}

TEST(RecitationLibraryApp, AStreamWhoseHostNeverAnswersSaysSoWithinASecond) {
    RecitationServer server;
    server.offerSurah(1, QList<int>(7, 1500));
    LocalHttpResponse silent;
    silent.delayBeforeHeadersMs = 30000;
    server.http.on(QStringLiteral("/q/b/001.mp3"), silent);
    AssembledApp app(server.options());
    ASSERT_TRUE(app.untilHome());
    ASSERT_TRUE(recitationCatalogueArrived());
    auto& service = Registry::instance().find<QuranAudioService>();
    QElapsedTimer clock;
    clock.start();
    std::optional<QString> said;
    try {
        awaitTask(service.playSurah(1), 20000);
    } catch (const QuranAudioException& e) {
        said = e.message();
    }
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(said.value_or(service.currentState().errorMessage.value_or(QString())), recitationServerSilentMessage());
    EXPECT_NE(service.currentState().status, QuranPlaybackStatus::playing);
}

// A surah downloaded from the command centre's panel lands on disk with its
// timings, and then plays from the file with the server gone. The download
// is checked for an MP3, so the clip is one the program ships (a short
// announcement of 2.9 s), cut into three ayahs.
TEST(RecitationLibraryApp, ADownloadLandsAndThenPlaysWithTheServerStopped) {
    auto server = std::make_unique<RecitationServer>();
    QFile mp3(qEnvironmentVariable("SABELUNE_DATA_DIR") +
              QStringLiteral("/assets/audio/notification/on_prayer_jumaa.mp3"));
    ASSERT_TRUE(mp3.open(QIODevice::ReadOnly));
    const QByteArray clip = mp3.readAll();
    server->offerSurahClip(1, {700, 700, 700}, clip);
    AssembledApp app(server->options({1440, 900}));
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    ASSERT_TRUE(recitationCatalogueArrived());
    CommandCentre centre{app};
    ASSERT_TRUE(centre.open());
    auto& downloads = Registry::instance().find<QuranAudioDownloadController>();
    EXPECT_EQ(downloads.stateFor(1).status, SurahDownloadStatus::notDownloaded);
    ASSERT_TRUE(clickShown(QStringLiteral("panelAction")));
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            const SurahDownloadState d = downloads.stateFor(1);
            return d.status == SurahDownloadStatus::downloaded && d.timingStatus != TimingDownloadStatus::downloading;
        },
        20000))
        << int(downloads.stateFor(1).status) << " " << downloads.stateFor(1).message.value_or(QString()).toStdString()
        << " " << toastText().toStdString() << " pending " << downloads.pendingCount.value() << " paused "
        << downloads.isPaused.value() << " " << downloads.pauseMessage.value().value_or(QString()).toStdString() << "\n"
        << [&] {
               QStringList asked;
               for (const LocalHttpRequest& r : server->http.requests())
                   asked << QString::fromLatin1(r.method + ' ' + r.target + ' ' + r.header("Range"));
               return asked.join(QLatin1Char('\n')).toStdString();
           }();
    EXPECT_EQ(downloads.stateFor(1).timingStatus, TimingDownloadStatus::ready);
    auto& store = Registry::instance().find<LocalQuranAudioCacheStore>();
    EXPECT_EQ(QFileInfo(store.surahFile(kReciter, 1)).size(), clip.size()) << "the whole clip is on disk";
    AssembledApp::settleForShot(300);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("command_centre_downloaded_light_ar"));

    // The server stops; the surah plays from the file and follows its ayahs.
    server.reset();
    auto& service = Registry::instance().find<QuranAudioService>();
    awaitTask(service.playSurah(1), 20000);
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            const QuranAudioPlaybackState& s = service.currentState();
            return s.status == QuranPlaybackStatus::playing && s.ayahNumber.value_or(0) >= 2;
        },
        10000))
        << playbackSays(app, service);
    EXPECT_EQ(service.currentState().sourceKind, QuranAudioSourceKind::localFile);
    EXPECT_FALSE(service.currentState().errorMessage);
    awaitTask(service.stop(), 10000);
}

// The status under the panel's bar wraps, but to no more than four lines,
// six where the button stands alone above it; what is cut ends in an
// ellipsis and is still read out whole. A large font stands in for a long
// translation.
TEST(RecitationLibraryApp, ThePanelStatusKeepsToItsLinesWithAnEllipsis) {
    const struct {
        int width;
        int lines;
    } cases[] = {{1440, 4}, {340, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        RecitationServer server;
        AssembledApp app(server.options({c.width, 900}));
        ASSERT_TRUE(app.untilHome());
        app.firstFrame();
        ASSERT_TRUE(recitationCatalogueArrived());
        CommandCentre centre{app};
        ASSERT_TRUE(centre.open());
        auto* status = shown<QLabel>(QStringLiteral("panelStatus"));
        ASSERT_TRUE(status);
        const QString whole = status->accessibleName();
        QFont big = status->font();
        big.setPixelSize(90);
        status->setFont(big);
        AssembledApp::pump(300);
        const QStringList lines = status->text().split(QLatin1Char('\n'));
        EXPECT_EQ(lines.size(), c.lines) << status->text().toStdString();
        // Qt writes the ellipsis as three dots where the font has no glyph for it.
        EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)) || lines.last().endsWith(QStringLiteral("...")))
            << lines.last().toStdString();
        EXPECT_LE(status->height(), QFontMetrics(big).lineSpacing() * (c.lines + 1));
        EXPECT_EQ(status->accessibleName(), whole);
        if (c.width == 1440) {
            AssembledApp::settleForShot(300);
            app.keep(QString::fromLatin1(kShots), QStringLiteral("command_centre_status_capped_light_ar"));
        }
    }
}

// A tap on a speed leaves the sheet where it was scrolled, with the
// listener's turn open under the repeat options; the round play
// button at the sheet's top recites what the sheet shows chosen, not the
// whole surah under it.
TEST(RecitationLibraryApp, TheSheetKeepsItsPlaceOnASpeedAndItsTopPlayRecitesTheChosenAyahs) {
    RecitationServer server;
    offerFirstSurah(server);
    AssembledApp app(server.options({480, 860}));
    ASSERT_TRUE(app.untilHome());
    ASSERT_TRUE(recitationCatalogueArrived());
    CommandCentre centre{app};
    ASSERT_TRUE(centre.open());

    auto* scroll = shown<QScrollArea>(QStringLiteral("commandCentreScroll"));
    ASSERT_TRUE(scroll);
    ASSERT_TRUE(clickShown(QStringLiteral("optionTalqeen")));
    AssembledApp::pump(60);
    QWidget* speeds = shown(QStringLiteral("speedSelector"));
    ASSERT_TRUE(speeds);
    scroll->ensureWidgetVisible(speeds, 0, 40);
    AssembledApp::pump(60);
    const int place = scroll->verticalScrollBar()->value();
    ASSERT_GT(place, 0) << "the speeds stand below the sheet's first view";
    for (int index : {2, 0, 3, 1}) {
        SCOPED_TRACE(index);
        chooseSegment(QStringLiteral("speedSelector"), index);
        AssembledApp::pump(100);
        EXPECT_EQ(scroll->verticalScrollBar()->value(), place);
        EXPECT_EQ(shown<AdaptiveSegmentedControl>(QStringLiteral("speedSelector"))->selectedIndex(), index);
    }
    ASSERT_TRUE(clickShown(QStringLiteral("optionTalqeen")));
    scroll->verticalScrollBar()->setValue(0);
    AssembledApp::pump(60);

    for (int i = 0; i < 2; ++i) ASSERT_TRUE(clickShown(QStringLiteral("fromAyahPlus")));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(clickShown(QStringLiteral("toAyahMinus")));
    AssembledApp::pump(60);
    ASSERT_EQ(centre.sheet->passage().fromAyah, 3);
    ASSERT_EQ(centre.sheet->passage().toAyah, 4);
    auto& service = Registry::instance().find<QuranAudioService>();
    ASSERT_TRUE(clickShown(QStringLiteral("panelPrimary")));
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            const QuranAudioPlaybackState& s = service.currentState();
            return s.status == QuranPlaybackStatus::playing && s.surahNumber == 1 && s.ayahNumber.has_value();
        },
        15000))
        << playbackSays(app, service);
    EXPECT_EQ(service.currentState().ayahNumber, 3) << "the chosen passage's first ayah, not the surah's";
    awaitTask(service.stop(), 10000);
}

// The command centre's row for the reciter's downloads takes the listener to
// the reciter's page, in place of the sheet, from every place the sheet opens:
// over a page of the router and over the reader.
TEST(RecitationLibraryApp, TheCommandCentreOpensTheRecitersDownloadsInPlaceOfItself) {
    for (const bool fromReader : {false, true}) {
        SCOPED_TRACE(fromReader ? "from the reader" : "from the reciters screen");
        RecitationServer server;
        offerFirstSurah(server);
        AssembledApp app(server.options({1440, 900}));
        ASSERT_TRUE(app.untilHome());
        app.firstFrame();
        auto& provider = Registry::instance().find<QuranAudioSourceProvider>();
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] { return provider.getRecitation(kReciter).server.startsWith(QStringLiteral("http://")); }, 8000));
        Router& router = app.router();
        if (fromReader) {
            MushafReaderScreen* reader = openMushafReader(app);
            ASSERT_TRUE(reader);
            startDetached(reader->recitation()->openAudioDownloadsSheet());
        } else {
            ASSERT_TRUE(router.push(QStringLiteral("/quran/reciters")));
            ASSERT_TRUE(
                AssembledApp::waitFor([&] { return qobject_cast<QuranRecitersScreen*>(router.currentPage()); }, 4000));
            QPointer<QWidget> page(router.currentPage());
            startDetached(
                showRecitationCommandCentre(page, [page](int surah) { return playSurahFromDownloads(page, surah); }));
        }
        ASSERT_TRUE(
            AssembledApp::waitFor([&] { return shown(QStringLiteral("manageReciterDownloads")) != nullptr; }, 4000));
        AssembledApp::pump(600);

        ASSERT_TRUE(clickShown(QStringLiteral("manageReciterDownloads")));
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] {
                auto* screen = qobject_cast<ReciterDetailScreen*>(router.currentPage());
                return screen && screen->isVisible();
            },
            6000))
            << "on " << router.currentPath().toStdString();
        EXPECT_TRUE(AssembledApp::waitFor([&] { return !shown(QStringLiteral("quranAudioDownloadsSheet")); }, 2000))
            << "the sheet closed";
        shots(app,
              fromReader ? QStringLiteral("reader_command_centre_reciter_downloads")
                         : QStringLiteral("command_centre_reciter_downloads"),
              false);
    }
}

}  // namespace
