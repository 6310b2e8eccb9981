/*
 * Drives the assembled program through its tasbih and adhkar pages with mouse and key events,
 * handing named steps to app.keep on the way. Both tests wait for the home page and for the
 * registered AdhkarController, then repeat one walk for several looks inside the same running app.
 * State therefore carries over between rounds: a round has to end on /home and leave the
 * controller fit for the next. The helpers look up visible widgets by label or object name and
 * poll through the event loop, because pages, sheets and toasts appear some time after the event
 * that asks for them.
 */
#include "app/test_support/assembled_app.h"

#include "ui/widgets/adaptive_icon_group.h"
#include "ui/widgets/app_toast.h"
#include "features/adhkar/adhkar_controller.h"
#include "features/adhkar/adhkar_detail_screen.h"
#include "features/adhkar_home/adhkar_categories_screen.h"
#include "features/adhkar_home/adhkar_favorites_screen.h"
#include "features/adhkar_home/adhkar_home_widgets.h"
#include "features/shell/desktop_sidebar.h"
#include "features/tasbih/tasbih_screen.h"
#include "features/tasbih/tasbih_widgets.h"
#include "features/tasbih_voice/tasbih_voice_engine.h"
#include "features/tasbih_voice/tasmee_texts.h"
#include "platform/paths/app_paths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

const QString kShots = QStringLiteral("i51");

// Polls for up to 4 seconds, as a click or key may change the route only after further events have
// run. The path has to match in full; a timeout gives false.
bool onRoute(AssembledApp& app, const char* path) {
    return AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String(path); }, 4000);
}

// Compares the visible label, not a route, so the Arabic label passed below is found only while
// the sidebar is shown in Arabic. Hidden rows are passed over, and null means that no visible row
// matched.
DesktopSidebarRow* sidebarRow(AssembledApp& app, const QString& label) {
    for (auto* row : app.window().findChildren<DesktopSidebarRow*>())
        if (row->destination().label == label && row->isVisible()) return row;
    return nullptr;
}

// Searches the descendants at any depth but not the given widget itself, which must not be null.
// Hidden widgets with the same name are skipped, so a closed layer that still exists does not
// count as open.
QWidget* visibleNamed(QWidget* under, const QString& name) {
    for (QWidget* w : under->findChildren<QWidget*>(name))
        if (w->isVisible()) return w;
    return nullptr;
}

// Null gives false, so a lookup can be nested straight into
// ASSERT_TRUE(clickCentre(visibleNamed(...))) and a missing widget fails the test instead of
// crashing it. The short pump lets work queued by the click run before the caller goes on.
[[nodiscard]] bool clickCentre(QWidget* w) {
    if (!w) return false;
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    AssembledApp::pump(30);
    return true;
}

// Reads the message from the toast's accessible name. No toast, or one that is no longer mounted,
// gives an empty string, so callers can poll this against the text they expect.
QString toastText() {
    const OverlayEntryRef entry = AppToast::current();
    return entry && entry->isMounted() ? entry->widget()->accessibleName() : QString();
}

// A model file the speech library cannot read, placed where the store
// looks: voice counting then gets as far as the decoder and says it cannot
// count here.
void placeUnreadableModel() {
    // The tier is set on the engine's own store first, so that the file name and size taken for
    // the compact tier below belong to the model the store is set to use.
    auto& store = Registry::instance().find<TasbihVoiceEngine>().store();
    store.setTier(TasmeeModelTier::compact);
    const QString folder = QDir(AppPaths::applicationSupport()).filePath(QStringLiteral("tasmee"));
    QDir().mkpath(folder);
    QFile model(QDir(folder).filePath(tasmeeModelFileName(TasmeeModelTier::compact)));
    // A failed ASSERT returns from this helper only, and gtest allows it here because the function
    // returns void.
    ASSERT_TRUE(model.open(QIODevice::WriteOnly));
    // Stretches the empty file to exactly the byte count expected for this tier. The length is
    // then right while the content is no model, so a check of the size alone does not turn it
    // away.
    ASSERT_TRUE(model.resize(tasmeeModelExpectedBytes(TasmeeModelTier::compact)));
    QFile tokens(QDir(folder).filePath(QStringLiteral("tokens.txt")));
    ASSERT_TRUE(tokens.open(QIODevice::WriteOnly));
    // 600 copies of one letter make a token file that exists and is not empty, yet lists no real
    // tokens.
    tokens.write(QByteArray(600, 'a'));
}

}  // namespace

// The tasbih from the sidebar by mouse: taps count on the registered
// controller, the options menu and the voice prompt open, and voice
// counting on a machine that cannot decode speech says so and stays off.
TEST(AdhkarTasbihApp, TheSidebarOpensTheTasbihWhichCountsAndExplainsWhyVoiceCannotStart) {
    AssembledApp app({.windowSize = {1280, 860}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    auto& controller = Registry::instance().find<AdhkarController>();
    awaitTask(controller.ready(), 10000);
    for (const bool dark : {false, true}) {
        app.chooseTheme(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        const QString look = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
        // The same controller serves both rounds. Without this reset the dark round would start
        // from the light round's 3 and end at 6, failing the check for 3 below.
        controller.resetTasbih();
        DesktopSidebarRow* row = sidebarRow(app, QStringLiteral("المسبحة"));
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(clickCentre(row));
        ASSERT_TRUE(onRoute(app, "/tasbih"));
        auto* tasbih = qobject_cast<TasbihScreen*>(app.router().currentPage());
        ASSERT_NE(tasbih, nullptr);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(clickCentre(tasbih->countingArea()));
        // The count is checked twice, once in the controller and once as the text on the screen,
        // so a tap that is stored but not shown fails as well.
        EXPECT_EQ(controller.tasbihCount.value(), 3);
        EXPECT_EQ(tasbih->countText(), QStringLiteral("3"));
        EXPECT_EQ(tasbih->vibrationToggle(), nullptr) << "no vibration on a desktop";
        AssembledApp::pump(700);
        app.keep(kShots, QStringLiteral("tasbih_ar") + look);

        // The button is looked up inside the page, but the menu it opens is looked up from the
        // window, since an overlay need not be a child of the page.
        ASSERT_TRUE(clickCentre(visibleNamed(tasbih, QStringLiteral("tasbihMore"))));
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] { return visibleNamed(&app.window(), QStringLiteral("tasbihMenuLayer")); }, 3000));
        AssembledApp::pump(300);
        app.keep(kShots, QStringLiteral("tasbih_menu_ar") + look);
        // The key goes straight to the layer, which the wait above has shown to be there. The next
        // wait holds the test until it has gone, because a remaining layer could take the clicks
        // meant for the page.
        QTest::keyClick(visibleNamed(&app.window(), QStringLiteral("tasbihMenuLayer")), Qt::Key_Escape);
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] { return !visibleNamed(&app.window(), QStringLiteral("tasbihMenuLayer")); }, 3000));

        ASSERT_TRUE(clickCentre(visibleNamed(tasbih, QStringLiteral("tasbihPhrases"))));
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] { return visibleNamed(&app.window(), QStringLiteral("tasbihPhraseSheet")); }, 3000));
        AssembledApp::pump(200);
        app.keep(kShots, QStringLiteral("tasbih_phrases_ar") + look);
        QTest::keyClick(visibleNamed(&app.window(), QStringLiteral("tasbihPhraseSheet")), Qt::Key_Escape);

        // Written anew in each round: the store removes the refused file, so the second round
        // would otherwise not get as far as the decoder.
        placeUnreadableModel();
        // The first click on the microphone only brings up the prompt; the attempt to start goes
        // on once its continue button is clicked.
        ASSERT_TRUE(clickCentre(tasbih->micButton()));
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] { return visibleNamed(&app.window(), QStringLiteral("tasbihPromptContinue")); }, 3000));
        AssembledApp::pump(200);
        app.keep(kShots, QStringLiteral("tasbih_prompt_ar") + look);
        ASSERT_TRUE(clickCentre(visibleNamed(&app.window(), QStringLiteral("tasbihPromptContinue"))));
        // The speech library refuses the model (and the store removes it).
        const QString expected = QStringLiteral("العد الصوتي غير متاح على هذا الجهاز");
        // The limit of 40 seconds is far above the other waits because it covers the whole attempt
        // to load the model. On a timeout the failure prints the toast that was showing, if there
        // was one.
        ASSERT_TRUE(AssembledApp::waitFor([&] { return toastText() == expected; }, 40000)) << toastText().toStdString();
        // The toast alone would not prove that voice counting is off, so the controller's flag and
        // the button's tool tip are checked too.
        EXPECT_FALSE(controller.tasbihVoiceActive.value());
        EXPECT_EQ(tasbih->micButton()->toolTip(), QStringLiteral("العد الصوتي"));
        AssembledApp::pump(300);
        app.keep(kShots, QStringLiteral("tasbih_voice_failed_ar") + look);

        ASSERT_TRUE(clickCentre(visibleNamed(tasbih, QStringLiteral("tasbihBack"))));
        ASSERT_TRUE(onRoute(app, "/home"));
        // The popped page goes by a deferred delete, which a plain event
        // pump does not deliver.
        EXPECT_TRUE(AssembledApp::waitFor(
            [&] {
                // A null receiver with this event type delivers the pending deferred deletes of
                // every object in this thread. It is repeated on each poll, so a page scheduled
                // for deletion only later is caught too.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                // The controller outlives the page, so a callback left in it after the page is
                // gone would reach into a deleted screen. An empty onVoiceTick shows that the page
                // took its callback back.
                return !controller.onVoiceTick;
            },
            3000))
            << "the closed screen takes its voice action away";
    }
}

// "/adhkar" as the route table builds it: the real categories, the header's
// pair reached by keyboard, favourites, the further categories, a card
// opening the reader's route, and the tasbih by keyboard.
TEST(AdhkarTasbihApp, TheAdhkarEntryPageLeadsToItsPagesByKeyboardAndMouse) {
    AssembledApp app({.windowSize = {1280, 860}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    auto& controller = Registry::instance().find<AdhkarController>();
    awaitTask(controller.ready(), 10000);
    const struct {
        bool english;
        bool dark;
    } looks[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    // One app goes through all four looks, Arabic before English and light before dark. The suffix
    // keeps their names apart: {true, false} gives "_en_light".
    for (const auto& look : looks) {
        app.chooseLanguage(look.english ? QLocale(QLocale::English) : QLocale(QLocale::Arabic));
        app.chooseTheme(look.dark ? QStringLiteral("dark") : QStringLiteral("light"));
        const QString suffix = QString(look.english ? QStringLiteral("_en") : QStringLiteral("_ar")) +
                               (look.dark ? QStringLiteral("_dark") : QStringLiteral("_light"));
        Router& router = app.router();
        // The entry page goes on top of /home. Each page opened from it below is popped again, so
        // the two pops at the end of the round lead back to /home.
        ASSERT_TRUE(router.push(QStringLiteral("/adhkar")));
        auto* page = qobject_cast<AdhkarCategoriesScreen*>(router.currentPage());
        ASSERT_NE(page, nullptr);
        // The cards are looked up only once loading has ended; before that the list might still be
        // empty.
        ASSERT_TRUE(AssembledApp::waitFor([&] { return !page->showsProgress(); }, 5000));
        ASSERT_TRUE(AssembledApp::waitFor([&] { return page->hero()->entranceDone(); }, 3000));
        auto cards = page->findChildren<AdhkarCategoryCard*>();
        ASSERT_FALSE(cards.isEmpty());
        ASSERT_NE(visibleNamed(page, QStringLiteral("adhkarMoreEntry")), nullptr);
        AssembledApp::pump(200);
        app.keep(kShots, QStringLiteral("adhkar") + suffix);

        // The search narrows to what matches.
        page->searchBar()->setFocus();
        page->searchBar()->insert(QStringLiteral("النوم"));
        AssembledApp::pump(100);
        // The cards are looked up again, as the search may have replaced those found earlier. The
        // term is Arabic in the English rounds too, so the check reads nameAr and slug whatever
        // language is shown.
        for (auto* card : page->findChildren<AdhkarCategoryCard*>())
            EXPECT_TRUE(card->category().nameAr.contains(QStringLiteral("النوم")) ||
                        card->category().slug.contains(QStringLiteral("النوم")));
        app.keep(kShots, QStringLiteral("adhkar_search") + suffix);
        // Empties the search so that the card picked further down comes from the unfiltered page.
        page->searchBar()->clear();

        // Keyboard: the header pair, Return on its first segment opens the
        // favourites; back; the other segment opens the tasbih.
        page->headerActions()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(page->headerActions(), Qt::Key_Return);
        ASSERT_TRUE(
            AssembledApp::waitFor([&] { return qobject_cast<AdhkarFavoritesScreen*>(router.currentPage()); }, 3000));
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] { return visibleNamed(router.currentPage(), QStringLiteral("adhkarFavoritesEmpty")); }, 5000));
        AssembledApp::pump(200);
        app.keep(kShots, QStringLiteral("favorites_empty") + suffix);
        router.pop();
        // Popping has to bring back the very same page object, since the rest of the round goes on
        // using this pointer.
        ASSERT_EQ(router.currentPage(), page);
        page->headerActions()->setFocus(Qt::TabFocusReason);
        // The same arrow key is sent in the Arabic and the English rounds, so a single press has
        // to reach the other segment in both layout directions.
        QTest::keyClick(page->headerActions(), Qt::Key_Right);
        QTest::keyClick(page->headerActions(), Qt::Key_Return);
        ASSERT_TRUE(onRoute(app, "/tasbih"));
        router.pop();

        // Mouse: the further categories, then a card to the reader's route.
        ASSERT_TRUE(clickCentre(visibleNamed(page, QStringLiteral("adhkarMoreEntry"))));
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] { return qobject_cast<AdhkarMoreCategoriesScreen*>(router.currentPage()); }, 3000));
        AssembledApp::pump(200);
        app.keep(kShots, QStringLiteral("more") + suffix);
        router.pop();
        // value(0) gives null for an empty list where first() would be undefined, so the next line
        // can report it. The lookup comes after the pop and so sees the cards as they are now.
        AdhkarCategoryCard* first = page->findChildren<AdhkarCategoryCard*>().value(0);
        ASSERT_NE(first, nullptr);
        // The page rebuilds its cards while the reader loads: keep the id.
        const qint64 firstId = first->category().id;
        ASSERT_TRUE(clickCentre(first));
        ASSERT_TRUE(onRoute(app, "/adhkar/detail"));
        auto* reader = qobject_cast<AdhkarDetailScreen*>(router.currentPage());
        ASSERT_NE(reader, nullptr);
        // Comparing with an optional also fails a reader that opened without any category id.
        EXPECT_EQ(reader->categoryId(), std::optional<qint64>(firstId));
        // Two pages lie above /home here, the reader and the entry page, hence two pops.
        router.pop();
        router.pop();
        ASSERT_TRUE(onRoute(app, "/home"));
    }

    // A bookmark shows in the favourites with its category.
    const QList<DhikrCategory> categories = controller.categories.value();
    ASSERT_FALSE(categories.isEmpty());
    // Loading the first category fills controller.adhkar, which the next line reads; the items are
    // there only after this task has ended.
    ASSERT_TRUE(awaitTask(controller.loadAdhkar(categories.first().id), 10000));
    const QList<DhikrItem> items = controller.adhkar.value();
    ASSERT_FALSE(items.isEmpty());
    // The favourites page was seen empty in every round above, so this toggle adds a bookmark and
    // does not remove one.
    awaitTask(controller.toggleBookmark(items.first().id), 10000);
    // The loop ended in English and dark, so both choices are set back to match the name of the
    // last picture.
    app.chooseLanguage(QLocale(QLocale::Arabic));
    app.chooseTheme(QStringLiteral("light"));
    ASSERT_TRUE(app.router().push(QStringLiteral("/adhkar")));
    auto* page = qobject_cast<AdhkarCategoriesScreen*>(app.router().currentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !page->showsProgress(); }, 5000));
    auto* group = page->headerActions()->findChild<AdaptiveSegmentedIconActionGroup*>();
    ASSERT_NE(group, nullptr);
    // This time the first segment is reached by mouse. Its rectangle is in the group's own
    // coordinates, which is what mouseClick expects, so the click goes to the group and not to the
    // surrounding header widget.
    QTest::mouseClick(group, Qt::LeftButton, {}, group->segmentRect(0).center().toPoint());
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            // The current page is tested first because visibleNamed needs a root that is not null.
            return app.router().currentPage() &&
                   visibleNamed(app.router().currentPage(), QStringLiteral("adhkarFavoriteTile"));
        },
        5000));
    AssembledApp::pump(200);
    app.keep(kShots, QStringLiteral("favorites_ar_light"));
}
