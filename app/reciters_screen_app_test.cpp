// The reciters screen in the program as a user starts it: the catalogue in
// its four layouts, arranging by dragging with the mouse, the default order
// back with an undo, the selected and playing marks, and the way into each
// reciter's page.

#include "app/test_support/assembled_app.h"
#include "app/test_support/recitation_server.h"

#include "ui/widgets/app_toast.h"
#include "ui/widgets/app_toast_overlay.h"
#include "ui/widgets/round_glyph_button.h"
#include "features/quran_audio/quran_audio_download_controller.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/quran_reciters_screen.h"
#include "features/quran_audio/reciter_detail_screen.h"
#include "features/quran_audio/reorderable_reciter_grid.h"
#include "platform/prefs/tolerant_read.h"
#include "testing/await_task.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QPointer>
#include <QStyleHints>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Passed as the first argument to each keep call, both here and in shots().
const QString kShots = QStringLiteral("reciters_screen");
// Both tests find this reciter's cell by id and play from it, so the served catalogue has to
// contain it.
const QString kReciter = QStringLiteral("talvorin_qaloon");

// Returns the first visible descendant with this object name, never the root itself. With a
// property given, its value must also match, compared as strings; without one, value is ignored. A
// null root gives null, so one lookup can feed the next.
QWidget* shownIn(QWidget* root, const QString& name, const char* property = nullptr, const QString& value = {}) {
    if (!root) return nullptr;
    // isVisible() is also false under a hidden ancestor, so a widget of the same name in a layout
    // or page not on show is passed over.
    for (QWidget* w : root->findChildren<QWidget*>(name))
        if (w->isVisible() && (!property || w->property(property).toString() == value)) return w;
    return nullptr;
}

// Reduces recitations to their ids, so that comparing two lists compares both membership and
// order.
QStringList ids(const QList<Recitation>& list) {
    QStringList out;
    for (const Recitation& r : list) out << r.id;
    return out;
}

// Both languages and themes at the wide and the narrow window.
void shots(AssembledApp& app, const QString& state) {
    // Two sizes, two languages and two themes make eight pictures per call: "grid" gives
    // grid_light_ar, grid_light_en and so on up to grid_narrow_dark_en.
    for (const QSize size : {QSize(1440, 900), QSize(430, 860)}) {
        app.resize(size.width(), size.height());
        const QString suffix = size.width() < 600 ? QStringLiteral("_narrow") : QString();
        for (const bool english : {false, true}) {
            app.chooseLanguage(english ? QLocale(QLocale::English) : QLocale(QLocale::Arabic));
            for (const bool dark : {false, true}) {
                app.chooseTheme(dark ? QStringLiteral("dark") : QStringLiteral("light"));
                AssembledApp::settleForShot(400);
                app.keep(kShots, state + suffix + (dark ? QStringLiteral("_dark") : QStringLiteral("_light")) +
                                     (english ? QStringLiteral("_en") : QStringLiteral("_ar")));
            }
        }
    }
    // Callers carry on from this state: the drag needs the wide window's five columns, the toast
    // is matched by its Arabic text, and the single pictures are named _light_ar.
    app.resize(1440, 900);
    app.chooseLanguage(QLocale(QLocale::Arabic));
    app.chooseTheme(QStringLiteral("light"));
    AssembledApp::flush();
}

// Ctrl+2, then the reciters quick action of the Quran page; null when a
// step fails.
QuranRecitersScreen* openReciters(AssembledApp& app) {
    QTest::keyClick(&app.window(), Qt::Key_2, Qt::ControlModifier);
    // The shell counts its pages from 0, so index 1 is the second one. The entry is looked up only
    // after the switch, because shownIn finds nothing on a page that is still hidden.
    if (!AssembledApp::waitFor([&] { return app.shell() && app.shell()->index() == 1; }, 4000)) return nullptr;
    QWidget* entry = shownIn(app.shell(), QStringLiteral("recitersEntry"));
    if (!entry) return nullptr;
    QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center());
    QuranRecitersScreen* screen = nullptr;
    // The cast is assigned inside the condition, so a timeout leaves screen null and the result of
    // the wait needs no check of its own.
    AssembledApp::waitFor([&] { return (screen = qobject_cast<QuranRecitersScreen*>(app.router().currentPage())); },
                          4000);
    return screen;
}

// One long run in which each stage starts from what the last one left: the order the drag makes is
// what the undo must restore, and the reciter opened near the end is picked from that order.
TEST(RecitersScreenApp, TheCatalogueArrangesByDragResetsWithUndoAndOpensEachReciter) {
    RecitationServer server;
    server.offerReciters(4);
    // Surah 1 is the one queued further down, when the playing mark is checked.
    server.offerSurah(1, QList<int>(7, 3000), 30.0);
    AssembledApp app(server.options({1440, 900}));
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    app.chooseTheme(QStringLiteral("light"));
    auto& registry = Registry::instance();
    auto& downloads = registry.find<QuranAudioDownloadController>();
    auto& service = registry.find<QuranAudioService>();
    // The size alone is not enough: while a refresh is running, the list could still change under
    // the order comparisons below.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return downloads.recitations.value().size() >= 4 && !downloads.isRefreshingCatalog.value(); }, 8000));
    Router& router = app.router();

    QuranRecitersScreen* screen = openReciters(app);
    ASSERT_TRUE(screen);
    ReorderableReciterGrid* grid = screen->grid();
    // The grid may fill after the screen is already current, so its order is compared only once
    // there is a cell for each recitation.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return grid->cellsInOrder().size() == downloads.recitations.value().size(); }, 4000));
    EXPECT_EQ(ids(grid->items()), ids(downloads.recitations.value()));
    EXPECT_EQ(grid->slotGeometry().columns, 5) << "the lane of a 1440 window, from the first showing";
    EXPECT_TRUE(shownIn(screen, QStringLiteral("selectedReciterCard")));
    EXPECT_TRUE(shownIn(screen, QStringLiteral("playlistsRow")));
    QWidget* selected =
        shownIn(screen, QStringLiteral("reciterCell"), "recitationId", downloads.selectedReciterId.value());
    ASSERT_TRUE(selected);
    EXPECT_TRUE(selected->property("selected").toBool());
    shots(app, QStringLiteral("grid"));

    // The other layouts, chosen on the switch, are stored as chosen.
    const struct {
        // Segment is the button's place in the switch and cell the object name that proves the
        // layout is on show: three columns still uses reciterCell, the other two use reciterRow.
        // Segment 0, the starting grid, is left out here and chosen again after the loop.
        int segment;
        ReciterLayout layout;
        const char* name;
        const char* cell;
    } layouts[] = {{1, ReciterLayout::threeColumns, "three", "reciterCell"},
                   {2, ReciterLayout::list, "list", "reciterRow"},
                   {3, ReciterLayout::names, "names", "reciterRow"}};
    for (const auto& l : layouts) {
        // Looked up afresh on each pass, so no button pointer is carried across the size, language
        // and theme changes in shots().
        auto segments = shownIn(screen, QStringLiteral("reciterLayoutSwitch"))
                            ->findChildren<QAbstractButton*>(QStringLiteral("layoutSegment"));
        // Stops the test before at() could be given an index past the end; the rows below use
        // segments up to 3.
        ASSERT_EQ(segments.size(), 4);
        QTest::mouseClick(segments.at(l.segment), Qt::LeftButton);
        // The result is dropped on purpose: the expectations that follow check the layout, the
        // stored value and the visible cell separately, so a failure tells which of them is wrong.
        AssembledApp::waitFor(
            [&] {
                return ReciterArrangement::instance().layout.value() == l.layout &&
                       shownIn(screen, QString::fromLatin1(l.cell));
            },
            3000);
        EXPECT_EQ(ReciterArrangement::instance().layout.value(), l.layout) << l.name;
        // A missing key reads as an empty string and so fails the comparison instead of passing
        // unnoticed.
        EXPECT_EQ(prefs::readString(app.scope.prefs, QStringLiteral("reciters_layout")).value_or(QString()),
                  reciterLayoutWire(l.layout))
            << l.name;
        EXPECT_TRUE(shownIn(screen, QString::fromLatin1(l.cell))) << l.name;
        shots(app, QString::fromLatin1(l.name));
    }
    auto segments = shownIn(screen, QStringLiteral("reciterLayoutSwitch"))
                        ->findChildren<QAbstractButton*>(QStringLiteral("layoutSegment"));
    QTest::mouseClick(segments.at(0), Qt::LeftButton);
    // With five columns, slots 0 and 2 lie in the same row, so the drag below runs straight along
    // it.
    AssembledApp::waitFor([&] { return grid->isVisible() && grid->slotGeometry().columns == 5; }, 3000);
    ASSERT_EQ(grid->slotGeometry().columns, 5);

    // A long press on the first reciter turns arranging on and lifts it;
    // carried two slots on, it drops there and the order is stored.
    QGuiApplication::styleHints()->setMousePressAndHoldInterval(400);
    // Taken before the drag, this is both the order that the reset must bring back and the base
    // from which the expected moved order is built.
    const QStringList before = ids(downloads.recitations.value());
    ReorderableReciterCell* first = grid->cellsInOrder().first();
    const QPoint grabAt(first->width() / 2, first->height() / 3);
    QTest::mousePress(first, Qt::LeftButton, {}, grabAt);
    // Outlasts the 400 ms hold interval by 150 ms, so the press has become a long press before
    // hasDrag() is read.
    QTest::qWait(550);
    ASSERT_TRUE(grid->hasDrag());
    EXPECT_TRUE(screen->arranging());
    // The cell makes room as the target moves, so each step is placed
    // from the screen, not from where the cell stands by then.
    const QPoint grabbed = first->mapToGlobal(grabAt);
    // The offset between the two slots is added to the grabbed point, so the pointer ends at the
    // same spot within slot 2 as it had in slot 0.
    const QPointF travel = grid->slotGeometry().slot(2) - grid->slotGeometry().slot(0);
    const QPoint dropAt = grabbed + travel.toPoint();
    // Multiplying before dividing makes the last step land exactly on dropAt. For a travel of 400
    // pixels the pointer stands at 50, 100 and so on up to 400.
    for (int step = 1; step <= 8; ++step) {
        QTest::mouseMove(first, first->mapFromGlobal(grabbed + travel.toPoint() * step / 8));
        QTest::qWait(20);
    }
    // Mapped again after the last move, since the release takes a position local to the cell and
    // the cell may have shifted under the pointer.
    const QPoint target = first->mapFromGlobal(dropAt);
    // Slots count from 0, so this is the third place. It is read while the button is still down,
    // before the drop can clear it.
    EXPECT_EQ(grid->dragTo(), 2);
    AssembledApp::settleForShot(300);
    app.keep(kShots, QStringLiteral("dragging_light_ar"));
    EXPECT_TRUE(AssembledApp::waitFor([&] { return shownIn(screen, QStringLiteral("reciterArrangeHint")); }, 2000));
    QTest::mouseRelease(first, Qt::LeftButton, {}, target);
    // The drag may end some time after the release, so the order is compared only once the grid
    // has let go of the cell.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !grid->hasDrag(); }, 3000));
    // move() takes the entry out and puts it in at the new index: A, B, C, D becomes B, C, A, D.
    QStringList moved = before;
    moved.move(0, 2);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return ids(downloads.recitations.value()) == moved; }, 2000));
    // The controller, the grid and the stored preference each have to give the same order; the
    // controller was waited for just above.
    EXPECT_EQ(ids(grid->items()), moved);
    EXPECT_EQ(prefs::readStringList(app.scope.prefs, QStringLiteral("reciters_order")).value_or(QStringList()), moved);
    EXPECT_TRUE(app.scope.prefs.contains(QStringLiteral("reciters_order_at")));
    AssembledApp::settleForShot(200);
    shots(app, QStringLiteral("arranging"));

    // "الافتراضي" brings the catalogue's order back; the toast's undo
    // stores the removed order again.
    QWidget* reset = nullptr;
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return (reset = shownIn(screen, QStringLiteral("reciterResetPill"))); }, 2000));
    QTest::mouseClick(reset, Qt::LeftButton, {}, reset->rect().center());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return ids(downloads.recitations.value()) == before; }, 2000));
    // A reset removes the stored order instead of writing the default one, so the key must be
    // gone, not merely hold the old ids.
    EXPECT_FALSE(app.scope.prefs.contains(QStringLiteral("reciters_order")));
    const OverlayEntryRef toast = AppToast::current();
    ASSERT_TRUE(toast && toast->isMounted());
    EXPECT_EQ(toast->widget()->accessibleName(), QStringLiteral("عاد الترتيب الافتراضي"));
    AssembledApp::settleForShot(300);
    app.keep(kShots, QStringLiteral("reset_toast_light_ar"));
    auto* overlay = dynamic_cast<AppToastOverlay*>(toast->widget());
    ASSERT_TRUE(overlay);
    // The undo is an area within the overlay, not a child widget to look up, so the click goes to
    // the overlay itself at the centre of that area.
    QTest::mouseClick(overlay, Qt::LeftButton, {}, overlay->actionRect().center().toPoint());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return ids(downloads.recitations.value()) == moved; }, 2000));
    // The header is made anew for the restored order and shows a moment later.
    QWidget* done = nullptr;
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return (done = shownIn(screen, QStringLiteral("reciterDonePill"))); }, 2000));
    QTest::mouseClick(done, Qt::LeftButton, {}, done->rect().center());
    EXPECT_FALSE(screen->arranging());

    // What plays is marked on its cell.
    awaitTask(service.playQueue({QuranQueueItem{kReciter, 1}}, 0), 20000);
    // The cell is looked up again on each poll, so one that is rebuilt in the meantime is still
    // found.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            QWidget* cell = shownIn(screen, QStringLiteral("reciterCell"), "recitationId", kReciter);
            return cell && cell->property("playing").toBool();
        },
        10000));
    app.keep(kShots, QStringLiteral("playing_light_ar"));
    awaitTask(service.stop(), 10000);
    // A missing cell does not count as unmarked: the wait ends only when the cell is on show and
    // its mark is off.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            QWidget* cell = shownIn(screen, QStringLiteral("reciterCell"), "recitationId", kReciter);
            return cell && !cell->property("playing").toBool();
        },
        4000));

    // A click on another reciter opens its page without choosing him; the
    // page's pick does.
    const QString chosen = downloads.selectedReciterId.value();
    // For a catalogue A, B, C, D the moved order is B, C, A, D, so this is C.
    const QString other = moved.at(1);
    ReorderableReciterCell* otherCell = grid->cellFor(other);
    ASSERT_TRUE(otherCell);
    QTest::mouseClick(otherCell, Qt::LeftButton, {}, otherCell->rect().center());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/quran/reciter"); }, 6000));
    auto* detail = qobject_cast<ReciterDetailScreen*>(router.currentPage());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->recitationId(), other);
    // Were the two the same, the check that opening a page leaves the choice alone would prove
    // nothing.
    ASSERT_NE(chosen, other);
    // The next line expects no change, so events get time to run first; a wrong choice arriving
    // late would otherwise be missed.
    AssembledApp::pump(200);
    EXPECT_EQ(downloads.selectedReciterId.value(), chosen);
    QWidget* pick = shownIn(detail, QStringLiteral("reciterSelect"));
    ASSERT_TRUE(pick);
    QTest::mouseClick(pick, Qt::LeftButton, {}, pick->rect().center());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return downloads.selectedReciterId.value() == other; }, 4000));
    router.pop();
    // Popping must bring back the same screen object, not a new one, since the lookups below still
    // go through the old pointer.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return qobject_cast<QuranRecitersScreen*>(router.currentPage()) == screen; }, 4000));
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            QWidget* cell = shownIn(screen, QStringLiteral("reciterCell"), "recitationId", other);
            return cell && cell->property("selected").toBool();
        },
        4000));
    // The style hints belong to the whole application, so the short interval would otherwise carry
    // over into tests that run later in the same process.
    QGuiApplication::styleHints()->setMousePressAndHoldInterval(800);
}

// Goes back from the page on top as a user does: its glass back button.
bool goBack(Router& router) {
    // True means only that a visible back button was clicked, not that the page has closed;
    // callers wait for that themselves. It is false when there is no page or no visible button.
    QWidget* page = router.currentPage();
    if (!page) return false;
    for (GlassBackButton* back : page->findChildren<GlassBackButton*>())
        if (back->isVisible()) {
            // Returns straight after the click, because the click may take down the page and with
            // it the other buttons in the list.
            QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
            return true;
        }
    return false;
}

// A recitation playing from a reciter's page outlives both pages: going
// back over them takes them down while the player bands under them follow
// the queue, and neither leaves an object deleted twice behind.
TEST(RecitersScreenApp, PlayAllOnAReciterPageThenBackTwiceClosesBothPagesCleanly) {
    RecitationServer server;
    server.offerSurah(1, QList<int>(7, 3000), 30.0);
    AssembledApp app(server.options({1280, 800}));
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    auto& registry = Registry::instance();
    auto& downloads = registry.find<QuranAudioDownloadController>();
    auto& service = registry.find<QuranAudioService>();
    ASSERT_TRUE(recitationCatalogueArrived());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !downloads.isRefreshingCatalog.value(); }, 8000));
    Router& router = app.router();

    // Watched through its destroyed signal, not a guard of the test's own:
    // an extra guard would hide a guard count that goes wrong.
    QuranRecitersScreen* reciters = openReciters(app);
    ASSERT_TRUE(reciters);
    bool recitersGone = false;
    QObject::connect(reciters, &QObject::destroyed, [&recitersGone] { recitersGone = true; });
    ReorderableReciterCell* cell = nullptr;
    // The cell has to be visible as well as present, since the click is aimed at its centre.
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return (cell = reciters->grid()->cellFor(kReciter)) && cell->isVisible(); }, 4000));
    QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
    // Becomes null by itself when the page is deleted, which is how the wait after the first step
    // back can tell that the page is gone and not just covered.
    QPointer<ReciterDetailScreen> detail;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (detail = qobject_cast<ReciterDetailScreen*>(router.currentPage())); }, 6000));
    // Play all is pressed only after surah 1, the one offered by the server, is listed on the
    // page.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return detail->listed().contains(1); }, 6000));

    QWidget* playAll = nullptr;
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return (playAll = shownIn(detail, QStringLiteral("reciterPlayAll"))); }, 4000));
    QTest::mouseClick(playAll, Qt::LeftButton, {}, playAll->rect().center());
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return service.currentState().status == QuranPlaybackStatus::playing; }, 15000));
    EXPECT_EQ(service.currentState().reciterId, kReciter);
    // The page's player band shows what plays.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return shownIn(detail, QStringLiteral("reciterTransportBar")); }, 4000));

    ASSERT_TRUE(goBack(router));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !detail && router.currentPage() == reciters; }, 4000));
    // Looked up under the reciters page this time: the band seen before belonged to the detail
    // page, which has been deleted by now.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return shownIn(reciters, QStringLiteral("reciterTransportBar")); }, 4000));
    ASSERT_TRUE(goBack(router));
    // The flag is set by the destroyed signal, so this waits for the screen's actual deletion and
    // not only for the shell to be back.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return recitersGone && app.shell(); }, 4000));
    // The recitation goes on under the shell, and the program still answers.
    EXPECT_EQ(service.currentState().status, QuranPlaybackStatus::playing);
    // Lets events still queued from closing the pages run while the recitation plays, so that any
    // message they cause is in the log before it is searched.
    AssembledApp::pump(300);
    awaitTask(service.stop(), 10000);
    // These are fragments of warnings Qt logs when an object or mutex is destroyed in a wrong
    // state. Such a fault need not crash, so the log is searched, and printed whole if one is
    // found.
    for (const char* fault : {"shared QObject was deleted directly", "destroying locked mutex", "QObject::~QObject"})
        EXPECT_FALSE(app.logged(QString::fromLatin1(fault))) << fault << "\n"
                                                             << app.log().join(QLatin1Char('\n')).toStdString();
}

}  // namespace
