/*
 * Follows a user through the study tools hub: opening a tool, saving a root, finding it among the
 * saved places, removing it, undoing that and reopening it. The steps form one chain, in which
 * each relies on the page and the saved marks left by the one before. Results are checked on
 * screen and in the shared StudyMarks store, and twice in the stored preferences. The second test
 * fills the store directly and keeps pictures of the hub and the saved places.
 */
#include "app/test_support/assembled_app.h"
#include "ui/widgets/new_badge.h"
#include "core/study_marks/new_badges.h"
#include "core/study_marks/study_marks.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/app_toast_overlay.h"
#include "ui/widgets/round_glyph_button.h"
#include "features/study_tools/corpus_screens.h"
#include "features/study_tools/study_marks_views.h"
#include "features/study_tools/study_saved_screen.h"
#include "features/study_tools/study_tools_screen.h"
#include "features/study_tools/study_widgets.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

constexpr const char* kShots = "study_tools";

// Gives null both when no toast is up and when the current one is not an AppToastOverlay, so waits
// can test the pointer alone.
AppToastOverlay* toast() {
    auto e = AppToast::current();
    return e ? qobject_cast<AppToastOverlay*>(e->widget()) : nullptr;
}

// Several widgets can carry the same object name, some of them hidden; the first visible one is
// returned, or null.
QWidget* visibleNamed(QWidget* under, const QString& name) {
    for (QWidget* w : under->findChildren<QWidget*>(name))
        if (w->isVisible()) return w;
    return nullptr;
}

// Nothing is pumped after the click, so callers wait for its effect themselves.
void clickCentre(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// From the Quran page to the study tools, a card, a saved place, the saved
// places screen, a removal and its undo, as a user does it with the mouse
// and the keyboard in the program as it starts.
TEST(StudyToolsApp, TheHubAndTheSavedPlacesWorkInTheAssembledProgram) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    app.chooseTheme(QStringLiteral("light"));
    Router& router = app.router();

    // Ctrl+2 brings the Quran page; its card opens the hub.
    QTest::keyClick(&app.window(), Qt::Key_2, Qt::ControlModifier);
    // The shell switches pages after the key press; the entry card is looked up once index 1, the
    // Quran page, is current.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.shell()->index() == 1; }, 4000));
    QWidget* entry = visibleNamed(app.shell(), QStringLiteral("studyToolsEntry"));
    ASSERT_TRUE(entry);
    clickCentre(entry);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/study-tools"); }, 4000));
    auto* hub = qobject_cast<StudyToolsScreen*>(router.currentPage());
    ASSERT_TRUE(hub);
    AssembledApp::pump(400);
    EXPECT_TRUE(hub->backButton()->isVisible());
    auto* pill = hub->findChild<NewBadge*>();
    ASSERT_TRUE(pill);
    EXPECT_TRUE(AssembledApp::waitFor([&] { return pill->isVisible(); }, 2000));
    const auto cards = hub->findChildren<StudyTapCard*>(QStringLiteral("studyToolCard"));
    ASSERT_EQ(cards.size(), 17);
    // Two lanes are expected at the default window size, so a change to that size can break this
    // line.
    EXPECT_EQ(hub->lanes(), 2);

    // A card opens its tool's page; its back button returns.
    StudyTapCard* roots = nullptr;
    for (StudyTapCard* c : cards)
        if (c->accessibleName() == QStringLiteral("جذور القرآن")) roots = c;
    ASSERT_TRUE(roots);
    roots->setFocus(Qt::TabFocusReason);
    QTest::keyClick(roots, Qt::Key_Return);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/study/roots"); }, 4000));
    AssembledApp::pump(300);
    GlassBackButton* back = nullptr;
    // Hidden back buttons are passed over, since a click has to land on one the user can see.
    for (GlassBackButton* b : router.currentPage()->findChildren<GlassBackButton*>())
        if (b->isVisible()) back = b;
    ASSERT_TRUE(back);
    clickCentre(back);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/study-tools"); }, 4000));

    // A study item's save button (no tool screen carries one yet, so one is
    // put on the hub page) saves into the registered store, with its toast.
    auto* save = new StudySaveButton([] { return StudyPlaces::root(QStringLiteral("علم")); });
    save->setParent(hub);
    save->move(20, 20);
    // A child added to a parent that is already on screen stays hidden until it is shown, and the
    // click needs it visible.
    save->show();
    clickCentre(save);
    // The id joins the group and the key with a bar. It is checked without a wait, so the store
    // must count the place as saved as soon as the click is handled.
    EXPECT_TRUE(StudyMarks::instance().isSaved(QStringLiteral("roots|علم")));
    ASSERT_TRUE(AssembledApp::waitFor([] { return toast() != nullptr; }, 3000));
    // The raw preference is read as well, which proves that the place was written out and not just
    // held in memory.
    EXPECT_TRUE(prefs::readString(app.scope.prefs, StudyMarks::kSavedKey)->contains(QStringLiteral("\"k\":\"علم\"")));
    // The borrowed button is removed so that the following steps run on the hub as the program
    // builds it.
    delete save;

    // The saved entry, by keyboard: the pill goes and the saved tab lists the place.
    QWidget* savedEntry = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (savedEntry = visibleNamed(hub, QStringLiteral("studySavedEntry"))) != nullptr; }, 2000));
    savedEntry->setFocus(Qt::TabFocusReason);
    QTest::keyClick(savedEntry, Qt::Key_Return);
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/study-tools/saved"); }, 4000));
    // The list must hold this one entry exactly, so opening the hub and the roots page has added
    // nothing to it.
    EXPECT_EQ(prefs::readStringList(app.scope.prefs, NewBadges::kOpenedKey),
              QStringList{QStringLiteral("study.saved@1.0.14")});
    auto* saved = qobject_cast<StudySavedScreen*>(router.currentPage());
    ASSERT_TRUE(saved);
    AssembledApp::pump(400);
    EXPECT_EQ(saved->tab(), 0);
    ASSERT_EQ(saved->findChildren<QWidget*>(QStringLiteral("studyPlaceRow")).size(), 1);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("saved_light_ar"));

    // Remove it with its bookmark, then undo from the toast.
    auto* remove = saved->findChild<SolidChromeIconButton*>(QStringLiteral("studyRemoveButton"));
    ASSERT_TRUE(remove);
    clickCentre(remove);
    // The toast from saving may still be up, so waiting for just any toast is not enough; this
    // waits for one with an action to click.
    ASSERT_TRUE(AssembledApp::waitFor([] { return toast() && toast()->hasAction(); }, 3000));
    EXPECT_FALSE(StudyMarks::instance().isSaved(QStringLiteral("roots|علم")));
    AssembledApp::waitFor([&] { return saved->findChild<QWidget*>(QStringLiteral("studyEmpty")) != nullptr; }, 2000);
    EXPECT_TRUE(saved->findChild<QWidget*>(QStringLiteral("studyEmpty")));
    AssembledApp::pump(300);
    AppToastOverlay* undo = toast();
    // The action is an area within the overlay and not a widget of its own, so the click is aimed
    // at the centre of its rectangle, rounded to a whole pixel.
    QTest::mouseClick(undo, Qt::LeftButton, {}, undo->actionRect().center().toPoint());
    ASSERT_TRUE(
        AssembledApp::waitFor([] { return StudyMarks::instance().isSaved(QStringLiteral("roots|علم")); }, 3000));
    // The open screen must list the place again by itself; it is not reopened after the undo.
    EXPECT_TRUE(AssembledApp::waitFor(
        [&] { return saved->findChildren<QWidget*>(QStringLiteral("studyPlaceRow")).size() == 1; }, 2000));

    // The saved root reopens its page; Escape comes back.
    QWidget* row = nullptr;
    // The list was emptied and filled again, so the row is looked up afresh instead of reusing an
    // earlier pointer.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (row = visibleNamed(saved, QStringLiteral("studyPlaceRow"))) != nullptr; }, 2000));
    // The toast is taken away first, as it could lie over the row and receive the click.
    AppToast::current()->remove();
    AssembledApp::pump(50);
    clickCentre(row);
    CorpusRootScreen* root = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (root = qobject_cast<CorpusRootScreen*>(router.currentPage())) != nullptr; }, 3000));
    EXPECT_EQ(root->title(), QStringLiteral("جذر «علم»"));
    AssembledApp::pump(300);
    root->setFocus();
    QTest::keyClick(root, Qt::Key_Escape);
    // Escape must lead back to the same saved places page, which the pointer comparison shows.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPage() == saved; }, 3000));

    // Escape goes back to the hub.
    saved->setFocus();
    QTest::keyClick(saved, Qt::Key_Escape);
    EXPECT_TRUE(AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/study-tools"); }, 4000));
}

// The hub with its pill and resume card, and the saved places screen, in
// both languages and both themes, as PNGs to look at.
TEST(StudyToolsApp, RendersInBothLanguagesAndThemes) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    StudyMarks& marks = StudyMarks::instance();
    // The visit gives the hub its resume card; the toggles below fill the saved places. Each task
    // is awaited, so the marks are in place before the first picture.
    awaitTask(marks.visit(StudyPlaces::browse(BrowseFeature::irab, 2, QStringLiteral("البقرة"), 255)));
    StudyPlace root = StudyPlaces::root(QStringLiteral("علم"));
    awaitTask(marks.toggle(root));
    // The note is attached by the place's id, after the toggle has saved that place.
    awaitTask(marks.setNote(root.id(), QStringLiteral("أول ما يُراجع في الدرس القادم")));
    awaitTask(marks.toggle(StudyPlaces::qaSet(3, QStringLiteral("علوم القرآن"), 40)));
    awaitTask(marks.toggle(StudyPlaces::nahw(4, QStringLiteral("المبتدأ والخبر"))));
    // The language is switched once and not switched back, so the Arabic rounds have to come
    // first.
    for (const bool english : {false, true}) {
        if (english) app.chooseLanguage(QLocale(QLocale::English));
        for (const bool dark : {false, true}) {
            app.chooseTheme(dark ? QStringLiteral("dark") : QStringLiteral("light"));
            Router& router = app.router();
            router.push(QStringLiteral("/study-tools"));
            ASSERT_TRUE(
                AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/study-tools"); }, 4000));
            AssembledApp::pump(500);
            const QString suffix =
                QString::fromLatin1(dark ? "_dark" : "_light") + QString::fromLatin1(english ? "_en" : "_ar");
            auto* pill = router.currentPage()->findChild<NewBadge*>();
            ASSERT_TRUE(pill);
            // Earlier rounds have pushed the saved places by their route, yet the pill must still
            // show. The first test sees the opening recorded after using the hub's own entry.
            EXPECT_TRUE(pill->isVisible()) << suffix.toStdString();
            EXPECT_TRUE(router.currentPage()->findChild<QWidget*>(QStringLiteral("studyResumeCard")));
            app.keep(QString::fromLatin1(kShots), QStringLiteral("hub") + suffix);
            router.push(QStringLiteral("/study-tools/saved"));
            AssembledApp::pump(500);
            app.keep(QString::fromLatin1(kShots), QStringLiteral("saved") + suffix);
            // The first pop leaves the saved places and the second the hub, so the stack does not
            // grow from round to round.
            router.pop();
            router.pop();
            AssembledApp::pump(300);
        }
    }
    // The last round left dark English in place, which is what the file name below states.
    app.resize(900, 800);
    app.router().push(QStringLiteral("/study-tools"));
    AssembledApp::pump(500);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("hub_narrow_dark_en"));
}

}  // namespace
