/*
 * Drives the hadith pages inside the assembled program against a small fixture database written
 * into a scratch profile. One test walks the path a user takes by mouse and keyboard, from the
 * library shelf through list, index, reader and settings to the favourites. The other seeds the
 * controller directly and pushes the routes itself, once for each pairing of two languages and two
 * themes. Both start the program and reach home before building the database, and open the hadith
 * pages only after it. The screens, the registry's HadithController and the stored preferences are
 * checked against each other, so the order of steps matters: later counts rest on what earlier
 * steps saved.
 */
#include "app/test_support/assembled_app.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/app_toast.h"
#include "data/database/bundled_database.h"
#include "data/hadith/test_support/hadith_fixtures.h"
#include "ui/widgets/adaptive_icon_group.h"
#include "features/hadith/hadith_controller.h"
#include "features/hadith/hadith_detail_screen.h"
#include "features/hadith/hadith_favorites_screen.h"
#include "features/hadith/hadith_list_screen.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace {

// Passed as the first argument of every keep call here, so the pictures of both tests share one
// group and only the second name tells them apart.
constexpr const char* kShots = "i40";

// Several widgets can carry one object name, for instance on pages kept hidden, so the first
// visible one wins. The search covers descendants at any depth but not `under` itself, which must
// not be null. Returns null when nothing visible matches, which clickCentre accepts.
QWidget* visibleNamed(QWidget* under, const QString& name) {
    for (QWidget* w : under->findChildren<QWidget*>(name))
        if (w->isVisible()) return w;
    return nullptr;
}

// Takes a null widget and answers false, so a failed lookup can be handed straight in and ends the
// test at the surrounding ASSERT_TRUE instead of crashing. The point is in the widget's own
// coordinates, as QTest expects.
[[nodiscard]] bool clickCentre(QWidget* w) {
    if (!w) return false;
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    return true;
}

// The profile's databases folder, where an installed hadith.db lies.
QString installedDatabase(AssembledApp& app) {
    return app.scope.dir.file(QStringLiteral("documents/databases/hadith.db"));
}

// Ctrl+5 brings the library page; the first test collection waits on its
// shelf as a book.
QWidget* firstCollectionCard(AssembledApp& app) {
    // The shell counts its pages from 0, so the fifth shortcut is expected to bring index 4.
    QTest::keyClick(&app.window(), Qt::Key_5, Qt::ControlModifier);
    if (!AssembledApp::waitFor([&] { return app.shell()->index() == 4; }, 4000)) return nullptr;
    QWidget* found = nullptr;
    // The result of this wait is dropped on purpose of the return value: `found` is written
    // through the reference capture and is still null after a timeout, which the caller asserts
    // on.
    AssembledApp::waitFor(
        [&] {
            for (QWidget* w : app.shell()->findChildren<QWidget*>(QStringLiteral("libraryBookCard")))
                if (w->isVisible() && w->property("bookId").toString() == QLatin1String("hadith_first-test")) found = w;
            return found != nullptr;
        },
        5000);
    return found;
}

// With a collection installed: the collections, a list, a search, the
// index, the reader (keys, favourite, settings), the favourites, as a user
// reaches them in the program as it starts.
TEST(HadithApp, TheCollectionsListReaderAndFavouritesWorkInTheAssembledProgram) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    // The file has to be in place before the library page is opened below, since the collection's
    // card is looked for on that page's shelf.
    hadith_fixtures::buildDatabase(installedDatabase(app));
    app.chooseTheme(QStringLiteral("light"));
    Router& router = app.router();
    QWidget* card = firstCollectionCard(app);
    ASSERT_TRUE(card);
    AssembledApp::pump(300);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("collections_ar_light"));

    // The first collection by mouse.
    ASSERT_TRUE(clickCentre(card));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return qobject_cast<HadithListScreen*>(router.currentPage()); }, 4000));
    auto* list = qobject_cast<HadithListScreen*>(router.currentPage());
    ASSERT_TRUE(list);
    // Chapter headings are rows too: 6 hadiths and 2 chapters make the 8 rows waited for, while
    // the subtitle counts the two kinds apart.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return list->rows().rows.size() == 8; }, 5000));
    EXPECT_EQ(list->title(), QStringLiteral("مجموعة الاختبار الأولى"));
    EXPECT_EQ(list->subtitle(), QStringLiteral("6 حديث • 2 باب"));
    AssembledApp::pump(300);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("list_ar_light"));

    // Ctrl+F goes to the search field; typing filters with highlights (the
    // Arabic text is inserted as an input method commits it: QTest types
    // only Latin keys).
    QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(list->searchField()->hasFocus());
    list->searchField()->insert(QStringLiteral("ثالث"));
    // Read straight after the insert with no wait, so filtering has to happen within the text
    // change itself. One matching hadith keeps its one chapter, hence 1 and 1.
    EXPECT_EQ(list->subtitle(), QStringLiteral("1 حديث • 1 باب"));
    AssembledApp::pump(200);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("list_search_ar_light"));
    // The full list must be back before going on: the section at index 1 and the hadith at row 1
    // used below are positions among the unfiltered 8 rows.
    list->searchField()->clear();

    // The index sheet, its filter, and a chosen section.
    ASSERT_TRUE(clickCentre(list->findChild<QWidget*>(QStringLiteral("hadithIndexButton"))));
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return visibleNamed(&app.window(), QStringLiteral("hadithIndexSheet")); }, 4000));
    AssembledApp::pump(700);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("index_ar_light"));
    auto* indexList = qobject_cast<QListWidget*>(visibleNamed(&app.window(), QStringLiteral("hadithIndexList")));
    ASSERT_TRUE(indexList);
    const QRect second = indexList->visualItemRect(indexList->item(1));
    // Item views take mouse input on their viewport, and visualItemRect answers in viewport
    // coordinates, so the click goes there and not to the list widget.
    QTest::mouseClick(indexList->viewport(), Qt::LeftButton, {}, second.center());
    // Item 1 of the index and section 1 of the list are the same second chapter. Its rowIndex is a
    // position among all rows, headings included, which is what highlightedRow is compared with.
    const int sectionRow = list->rows().sections.at(1).rowIndex;
    EXPECT_TRUE(AssembledApp::waitFor([&] { return list->view()->highlightedRow() == sectionRow; }, 5000));

    // Return on a hadith row opens the reader.
    list->view()->setFocus();
    // Row 0 is not a hadith but the first chapter's heading, so row 1 holds the first hadith. That
    // is why row 1 leads to id 201 and to the position "1 / 6".
    list->view()->setCurrentIndex(list->view()->model()->index(1, 0));
    QTest::keyClick(list->view(), Qt::Key_Return);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/hadith/detail"); }, 4000));
    auto* reader = qobject_cast<HadithDetailScreen*>(router.currentPage());
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->hadith().id, 201);
    EXPECT_EQ(reader->positionLabel(), QStringLiteral("1 / 6"));
    AssembledApp::pump(400);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("reader_ar_light"));
    // Previous at the first hadith stays and says so.
    ASSERT_TRUE(clickCentre(reader->findChild<QWidget*>(QStringLiteral("hadithPrevious"))));
    EXPECT_TRUE(AssembledApp::waitFor([&] { return bool(AppToast::current()); }, 3000));
    EXPECT_EQ(reader->hadith().id, 201);
    // The save action, then the next hadith by key.
    auto* actions = reader->findChild<QWidget*>(QStringLiteral("hadithReaderActions"));
    ASSERT_TRUE(actions);
    // The actions are aimed at by position within one widget: a quarter of the width, at half
    // height, lands on the save action.
    QTest::mouseClick(actions, Qt::LeftButton, {}, QPoint(actions->width() / 4, actions->height() / 2));
    auto& controller = Registry::instance().find<HadithController>();
    // Checked without a wait, so the controller has to count the hadith as a favourite by the time
    // the click returns.
    EXPECT_TRUE(controller.isFavorite(201));
    reader->setFocus();
    // Left moves forward here, from 201 to 202, following the right to left reading order.
    QTest::keyClick(reader, Qt::Key_Left);
    EXPECT_TRUE(AssembledApp::waitFor([&] { return reader->hadith().id == 202; }, 4000));
    // The whole list is compared, so exactly one entry may exist: moving from 201 to 202 has to
    // replace what was stored for the collection, not add a second entry.
    EXPECT_EQ(prefs::readStringList(app.scope.prefs, QStringLiteral("hadith_last_read_by_collection")),
              QStringList{QStringLiteral("2:202")});

    // The reading settings sheet: larger text, then "تم".
    ASSERT_TRUE(clickCentre(reader->findChild<QWidget*>(QStringLiteral("hadithReadingSettings"))));
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return visibleNamed(&app.window(), QStringLiteral("hadithSettingsSheet")); }, 4000));
    AssembledApp::pump(700);
    ASSERT_TRUE(clickCentre(visibleNamed(&app.window(), QStringLiteral("hadithFontScaleIncrease"))));
    app.keep(QString::fromLatin1(kShots), QStringLiteral("reader_settings_ar_light"));
    ASSERT_TRUE(clickCentre(visibleNamed(&app.window(), QStringLiteral("hadithSettingsDone"))));
    EXPECT_TRUE(AssembledApp::waitFor([&] { return qAbs(reader->settings().fontScale - 1.06) < 1e-9; }, 4000));
    // The same value is checked in the store as well as on the screen. A missing key reads as 0
    // and fails the comparison.
    EXPECT_NEAR(prefs::readDouble(app.scope.prefs, QStringLiteral("hadith_reader_font_scale")).value_or(0), 1.06, 1e-9);

    // Escape back to the list, then to the collections and their favourites.
    AssembledApp::pump(600);
    QTest::keyClick(reader, Qt::Key_Escape);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return qobject_cast<HadithListScreen*>(router.currentPage()); }, 4000));
    // The page is asked of the router again, so the key reaches whichever page is current after
    // the reader has gone.
    QTest::keyClick(router.currentPage(), Qt::Key_Escape);
    // visibleNamed uses its first argument unchecked, so the shell must be present before the
    // header is searched for under it.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.shell() != nullptr; }, 4000));
    // The saved hadiths: the second segment of the library's header.
    auto* libraryActions = qobject_cast<AdaptiveSegmentedIconActionGroup*>(
        visibleNamed(app.shell(), QStringLiteral("libraryHomeActions")));
    ASSERT_TRUE(libraryActions);
    // Segments are counted from 0, so 1 is the second. The rectangle is in the group's own
    // coordinates and its centre is rounded to whole pixels for the click.
    QTest::mouseClick(libraryActions, Qt::LeftButton, {}, libraryActions->segmentRect(1).center().toPoint());
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return qobject_cast<HadithFavoritesScreen*>(router.currentPage()); }, 4000));
    auto* favourites = qobject_cast<HadithFavoritesScreen*>(router.currentPage());
    ASSERT_TRUE(favourites);
    EXPECT_TRUE(AssembledApp::waitFor(
        [&] { return favourites->findChildren<QWidget*>(QStringLiteral("hadithFavoriteCard")).size() == 1; }, 5000));
    EXPECT_EQ(favourites->summary(), QStringLiteral("1 حديث محفوظ"));
    AssembledApp::pump(300);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("favourites_ar_light"));
}

// Every screen in both languages and themes: the list, the reader and the
// favourites show what the profile holds, read right to left whatever the
// program's language, and take the theme on. Pictures of them are kept when
// asked for.
TEST(HadithApp, RendersInBothLanguagesAndThemes) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    hadith_fixtures::buildDatabase(installedDatabase(app));
    auto& controller = Registry::instance().find<HadithController>();
    // Favourites are toggled only once the controller has finished loading, so that its own load
    // does not run alongside the changes made here.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !controller.isLoading.value(); }, 5000));
    // Three different ids, each toggled once in a fresh profile, give the 3 cards and the count of
    // 3 expected below. Each task is awaited before the next begins.
    awaitTask(controller.toggleFavorite(HadithModel{201, 2, 1, {}, {}, QStringLiteral("x"), {}, {}, {}}));
    awaitTask(controller.toggleFavorite(HadithModel{701, 7, 1, {}, {}, QStringLiteral("x"), {}, {}, {}}));
    awaitTask(controller.toggleFavorite(HadithModel{203, 2, 3, {}, {}, QStringLiteral("x"), {}, {}, {}}));
    // The list route is pushed below without an argument, so the collection is loaded through the
    // controller beforehand.
    awaitTask(controller.loadHadiths(controller.collections.value().first()));
    ASSERT_GE(controller.hadiths.value().size(), 3);
    // Kept as a copy, so it stays valid through all four passes even if the controller's list is
    // replaced. Index 2 is the third hadith, which the reader shows as "3 / 6".
    const HadithModel third = controller.hadiths.value().at(2);
    Router& router = app.router();
    for (const char* language : {"ar", "en"}) {
        app.chooseLanguage(QLocale(QString::fromLatin1(language)));
        const bool english = QLatin1String(language) == QLatin1String("en");
        for (const char* theme : {"light", "dark"}) {
            app.chooseTheme(QString::fromLatin1(theme));
            const bool dark = QLatin1String(theme) == QLatin1String("dark");
            const QString suffix = QStringLiteral("_%1_%2").arg(QLatin1String(language), QLatin1String(theme));
            SCOPED_TRACE(suffix.toStdString());
            ASSERT_EQ(app.root()->darkInForce(), dark);
            EXPECT_EQ(app.root()->layoutDirection(), english ? Qt::LeftToRight : Qt::RightToLeft);

            router.push(QStringLiteral("/hadith/list"));
            // Taken directly after the push, so the router must have made the new page current by
            // the time push returns. The rows may arrive later and are waited for.
            auto* list = qobject_cast<HadithListScreen*>(router.currentPage());
            ASSERT_TRUE(list);
            ASSERT_TRUE(AssembledApp::waitFor([&] { return list->rows().rows.size() == 8; }, 5000));
            EXPECT_EQ(list->title(), QStringLiteral("مجموعة الاختبار الأولى"));
            // The counts are interface words, in the interface language.
            EXPECT_EQ(list->subtitle(),
                      english ? QStringLiteral("6 hadiths • 2 chapters") : QStringLiteral("6 حديث • 2 باب"));
            EXPECT_EQ(list->layoutDirection(), Qt::RightToLeft) << "the collections are Arabic books";
            EXPECT_TRUE(AssembledApp::waitFor([&] { return list->searchField()->isVisible(); }, 3000));
            AssembledApp::settleForShot(500);
            app.keep(QString::fromLatin1(kShots), QStringLiteral("list") + suffix);

            router.push(QStringLiteral("/hadith/detail"), QVariant::fromValue(third));
            auto* reader = qobject_cast<HadithDetailScreen*>(router.currentPage());
            ASSERT_TRUE(reader);
            EXPECT_EQ(reader->hadith().id, third.id);
            EXPECT_EQ(reader->positionLabel(), QStringLiteral("3 / 6"));
            EXPECT_EQ(reader->layoutDirection(), Qt::RightToLeft);
            EXPECT_TRUE(AssembledApp::waitFor(
                [&] { return visibleNamed(reader, QStringLiteral("hadithReaderBottomBar")); }, 3000));
            AssembledApp::settleForShot(500);
            app.keep(QString::fromLatin1(kShots), QStringLiteral("reader") + suffix);
            // One pop for the reader and one for the list beneath it. Each pass must leave the
            // stack as it found it, or pages would pile up over the four passes.
            router.pop();
            router.pop();

            router.push(QStringLiteral("/hadith/favorites"));
            auto* favourites = qobject_cast<HadithFavoritesScreen*>(router.currentPage());
            ASSERT_TRUE(favourites);
            // The result is not checked: this only gives the load time to finish, and the count of
            // cards after it decides.
            AssembledApp::waitFor([&] { return !controller.isFavoritesLoading.value(); }, 3000);
            EXPECT_TRUE(AssembledApp::waitFor(
                [&] { return favourites->findChildren<QWidget*>(QStringLiteral("hadithFavoriteCard")).size() == 3; },
                5000));
            EXPECT_EQ(favourites->summary(),
                      english ? QStringLiteral("3 saved hadiths") : QStringLiteral("3 حديث محفوظ"));
            EXPECT_EQ(favourites->layoutDirection(), Qt::RightToLeft);
            AssembledApp::settleForShot(500);
            app.keep(QString::fromLatin1(kShots), QStringLiteral("favourites") + suffix);
            router.pop();
            AssembledApp::settleForShot(400);
        }
    }
}

}  // namespace
