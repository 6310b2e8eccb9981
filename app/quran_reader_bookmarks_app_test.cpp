// The reader's saved pages in the assembled program, on the shipped pages:
// the page chrome's bookmark saves and unsaves its page with a word, a long
// press on it lists the saved pages in a sheet that searches them, opens
// one, or removes it, and the reader follows every change.

#include "app/test_support/mushaf_reader_app.h"

#include "ui/widgets/app_toast.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "data/quran/mushaf_bookmarks.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/reader/page_bookmarks_sheet.h"
#include "features/quran/reader/reader_chrome.h"
#include "features/quran/reader/reader_page_chrome.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// The two behaviour tests run at the narrow size only; the render test opens the sheet at both,
// and the kept pictures carry these numbers in their names.
const QSize kNarrow{480, 860};
const QSize kWide{1440, 900};

// Looked up on every call, so no reference is carried over from one test's program to the next.
QuranController& quran() { return Registry::instance().find<QuranController>(); }

QString pagesKey() { return QString::fromLatin1(mushaf_bookmarks::kPagesKey); }

// Gives an empty string when there is no toast or it is no longer mounted, so a missing toast
// fails the text comparison instead of dereferencing nothing. The words are read from the toast's
// accessible name.
QString toastText() {
    const OverlayEntryRef toast = AppToast::current();
    return toast && toast->isMounted() ? toast->widget()->accessibleName() : QString();
}

// Returns null if no sheet turns up within three seconds, so callers must assert the result before
// using it. The reader's bookmark has to be showing first, which means hiding the bars beforehand.
// On success the sheet has normally finished sliding in.
PageBookmarksSheet* openSheet(AssembledApp& app, MushafReaderScreen* reader) {
    // A press held on the bookmark until the sheet comes.
    QAbstractButton* bookmark = reader->pageChrome()->bookmark();
    QTest::mousePress(bookmark, Qt::LeftButton);
    PageBookmarksSheet* sheet = nullptr;
    // The lambda assigns the found sheet on each poll and then tests it, so the wait's own result
    // can be ignored: the pointer tells whether the sheet came.
    AssembledApp::waitFor([&] { return (sheet = app.window().findChild<PageBookmarksSheet*>()) != nullptr; }, 3000);
    // Released only after the wait, so the hold lasts as long as the long press needs. It is sent
    // even when no sheet came, so the button is not left pressed.
    QTest::mouseRelease(bookmark, Qt::LeftButton);
    // The sheet's way in.
    if (SheetRoute* route = sheet ? SheetRoute::of(sheet) : nullptr)
        AssembledApp::waitFor([&] { return route->progress() >= 1.0; }, 3000);
    return sheet;
}

// Waits until the route is destroyed, not merely told to close, so a following openSheet cannot
// find the old sheet in the window. The sheet pointer must not be used after this call.
void closeSheet(PageBookmarksSheet* sheet) {
    // Taken before closing, while the sheet is sure to exist; the QPointer turns null by itself
    // once the route is deleted, which is what the wait looks for.
    QPointer<SheetRoute> route = SheetRoute::of(sheet);
    SmoothDraggableSheet::close(sheet);
    AssembledApp::waitFor([&] { return !route; }, 3000);
}

TEST(QuranReaderBookmarksApp, TheBookmarkSavesItsPageAndALongPressListsTheSavedPages) {
    AssembledApp app(AssembledApp::Options{.windowSize = kNarrow, .preferences = [](Preferences& p) {
                                               // Four stored entries with a duplicate, a non-number
                                               // and no order: 12, x, 3, 12 must read back as the
                                               // set of 3 and 12.
                                               p.setStringList(pagesKey(), {QStringLiteral("12"), QStringLiteral("x"),
                                                                            QStringLiteral("3"), QStringLiteral("12")});
                                           }});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    MushafReaderScreen* reader = openMushafReader(app);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->bookmarkedPages(), (QSet<int>{3, 12})) << "the entry that is no number is left out";
    awaitTask(reader->jumpToPage(5));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return mushafPageDrawn(reader->page()); }, 20000));
    // The bookmark belongs to the page chrome, which shows only while the bars are hidden.
    reader->chrome().hideBars();
    AssembledApp::pump(300);
    QAbstractButton* bookmark = reader->pageChrome()->bookmark();
    ASSERT_TRUE(bookmark->isVisible());

    // Another writer saved page 5 behind the reader's back: the click still
    // saves it (once), as the reader showed it unsaved.
    Preferences::instance().setStringList(pagesKey(), {QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("12")});
    QTest::mouseClick(bookmark, Qt::LeftButton);
    EXPECT_EQ(MushafPageBookmarks::stored(), (QSet<int>{3, 5, 12}));
    // Counts in the raw stored list, because the set returned by stored() would hide a second "5".
    EXPECT_EQ(
        prefs::readStringList(Preferences::instance(), pagesKey()).value_or(QStringList{}).count(QStringLiteral("5")),
        1);
    EXPECT_EQ(toastText(), QStringLiteral("تم حفظ الصفحة"));
    EXPECT_EQ(bookmark->accessibleName(), QStringLiteral("إزالة علامة الصفحة"));
    // The same button now removes page 5, which leaves 3 and 12 for the sheet checks below.
    QTest::mouseClick(bookmark, Qt::LeftButton);
    EXPECT_EQ(MushafPageBookmarks::stored(), (QSet<int>{3, 12}));
    EXPECT_EQ(toastText(), QStringLiteral("تم إزالة حفظ الصفحة"));

    // A long press opens the sheet and saves nothing; the bars stay away.
    const int revision = mushafPageBookmarksRevision().value();
    PageBookmarksSheet* sheet = openSheet(app, reader);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(reader->bookmarksOpen());
    // An unchanged revision shows that letting go after the long press did not also count as a
    // click that saves page 5.
    EXPECT_EQ(mushafPageBookmarksRevision().value(), revision);
    EXPECT_EQ(sheet->pages(), (QList<int>{3, 12}));
    EXPECT_FALSE(sheet->searchField()->isVisible()) << "eight pages or fewer: no search";
    EXPECT_EQ(sheet->countLabel()->text(), QStringLiteral("صفحتان")) << "the dual, not a count";
    ASSERT_TRUE(sheet->card(3));
    ASSERT_TRUE(sheet->card(12));
    app.keep(QStringLiteral("quran_reader_bookmarks"), QStringLiteral("sheet_ar_light_480x860"));

    // A card opens its page and the sheet goes; the quiet page comes back.
    QTest::mouseClick(sheet->card(12), Qt::LeftButton, {}, QPoint(sheet->card(12)->width() / 2, 20));
    // The reader was on page 5 until now, so reaching 12 can only come from the card.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return quran().currentPage.value() == 12; }, 3000));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !reader->bookmarksOpen(); }, 3000));
    EXPECT_FALSE(reader->chrome().barsVisible());
    EXPECT_TRUE(reader->pageChrome()->isVisible());
}

TEST(QuranReaderBookmarksApp, TheSheetSearchesByNumberInEitherDigitsOrBySurahAndRemovesPages) {
    // Nine pages, one more than the eight up to which the search stays hidden. Five contain the
    // digits 12 at different places (12, 112, 120, 125, 212); 2, 50, 300 and 600 do not.
    const QStringList stored{QStringLiteral("2"),   QStringLiteral("12"),  QStringLiteral("50"),
                             QStringLiteral("112"), QStringLiteral("120"), QStringLiteral("125"),
                             QStringLiteral("212"), QStringLiteral("300"), QStringLiteral("600")};
    AssembledApp app(AssembledApp::Options{
        .windowSize = kNarrow, .preferences = [stored](Preferences& p) { p.setStringList(pagesKey(), stored); }});
    ASSERT_TRUE(app.untilHome());
    MushafReaderScreen* reader = openMushafReader(app);
    ASSERT_TRUE(reader);
    // Resolves each page's surah and juz before the sheet opens, as the checks below peek at them,
    // in one place without testing for an empty result.
    for (const QString& page : stored) awaitTask(quran().resolveChromeForLibyanPage(page.toInt()), 10000);
    reader->chrome().hideBars();
    AssembledApp::pump(300);
    PageBookmarksSheet* sheet = openSheet(app, reader);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->searchField()->isVisible()) << "nine pages: the search is offered";
    EXPECT_EQ(sheet->shownPages().size(), 9);

    // Arabic-Indic digits find what Western ones find.
    sheet->setSearch(QStringLiteral("12"));
    const QList<int> western = sheet->shownPages();
    // Checks for membership, not an exact list, since a page may also match through its juz.
    for (int page : {12, 112, 120, 125, 212}) EXPECT_TRUE(western.contains(page)) << page;
    EXPECT_FALSE(western.contains(50));
    sheet->setSearch(QStringLiteral("١٢"));
    EXPECT_EQ(sheet->shownPages(), western);
    // Every saved page in juz 12 matches "12" too.
    for (int page : sheet->pages())
        if (const auto chrome = quran().peekChromeForLibyanPage(page); chrome && chrome->juz == 12) {
            EXPECT_TRUE(western.contains(page)) << page;
        }
    // A surah's name finds the pages that show it.
    const auto fifty = quran().peekChromeForLibyanPage(50);
    ASSERT_TRUE(fifty);
    sheet->setSearch(fifty->surahName);
    EXPECT_TRUE(sheet->shownPages().contains(50));
    // Dereferencing the peeked value relies on the shown pages being among those resolved above.
    for (int page : sheet->shownPages())
        EXPECT_EQ(quran().peekChromeForLibyanPage(page)->surahName.contains(fifty->surahName), true) << page;
    // No stored number contains 999, the highest being 600.
    sheet->setSearch(QStringLiteral("999"));
    EXPECT_EQ(sheet->emptyText(), QStringLiteral("لا توجد نتائج مطابقة."));
    app.keep(QStringLiteral("quran_reader_bookmarks"), QStringLiteral("sheet_no_match_ar_light_480x860"));
    // Clears the filter so the whole list is back before a card is picked from it.
    sheet->setSearch({});

    // The delete button removes the page from the store, the sheet and the reader.
    QWidget* remove = sheet->card(300)->findChild<QWidget*>(QStringLiteral("pageBookmarkRemove"));
    ASSERT_TRUE(remove);
    QTest::mouseClick(remove, Qt::LeftButton);
    AssembledApp::pump(50);
    EXPECT_FALSE(sheet->card(300));
    EXPECT_FALSE(MushafPageBookmarks::stored().contains(300));
    EXPECT_FALSE(reader->bookmarkedPages().contains(300));
    EXPECT_FALSE(sheet->searchField()->isVisible()) << "eight left";
    // Loops over a copy, because each removal changes the sheet's own list.
    for (int page : QList<int>(sheet->pages())) sheet->remove(page);
    EXPECT_EQ(sheet->emptyText(), QStringLiteral("لا توجد صفحات محفوظة بعد."));
    EXPECT_FALSE(sheet->countLabel()->isVisible());
    EXPECT_TRUE(reader->bookmarkedPages().isEmpty());
    closeSheet(sheet);
    EXPECT_FALSE(reader->bookmarksOpen());
}

// The sheet in both languages and themes, wide and narrow, for looking at.
TEST(QuranReaderBookmarksApp, RendersOfTheSavedPagesSheet) {
    AssembledApp app(AssembledApp::Options{.windowSize = kWide, .preferences = [](Preferences& p) {
                                               QStringList pages;
                                               // Ten pages, enough for the search field to appear
                                               // in the pictures.
                                               for (int page : {1, 50, 77, 106, 200, 255, 301, 404, 500, 604})
                                                   pages << QString::number(page);
                                               p.setStringList(pagesKey(), pages);
                                           }});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    for (const ReaderLook& look : readerLooks()) {
        SCOPED_TRACE(look.suffix().toStdString());
        chooseLook(app, look);
        MushafReaderScreen* reader = openMushafReader(app);
        ASSERT_TRUE(reader);
        // Must stay the same ten pages as those stored above.
        for (int page : {1, 50, 77, 106, 200, 255, 301, 404, 500, 604})
            awaitTask(quran().resolveChromeForLibyanPage(page), 10000);
        for (const QSize size : {kWide, kNarrow}) {
            app.resize(size.width(), size.height());
            reader->chrome().hideBars();
            // Lets the bars finish fading before the bookmark is pressed; a timeout here is not
            // checked itself.
            AssembledApp::waitFor([&] { return !reader->chrome().fadeRunning(); }, 2000);
            PageBookmarksSheet* sheet = openSheet(app, reader);
            ASSERT_TRUE(sheet);
            app.keep(QStringLiteral("quran_reader_bookmarks"),
                     QStringLiteral("sheet_%1_%2x%3").arg(look.suffix()).arg(size.width()).arg(size.height()));
            // Closed before the next resize, so each size gets a newly opened sheet.
            closeSheet(sheet);
        }
        // The next look opens the reader again from home, so no reader pointer outlives its round.
        ASSERT_TRUE(backToHome(app));
    }
}

}  // namespace
