/*
 * Drives the assembled program with simulated clicks and keys and checks what the library pages
 * then show, store and open. The helpers at the top find visible widgets by object name, click
 * them and bring the library tab to the front; the two tests chain them, polling with
 * AssembledApp::waitFor before they touch what a step brings up. The first test runs on the data
 * folder already set in the environment. The second puts LibraryFixture in front of the program,
 * so that a temporary folder with a small index is read instead. Steps build on one another within
 * a test: most of them end with the shell as the router's current page again, and the next one
 * starts from there.
 */
#include "app/test_support/assembled_app.h"
#include "ui/widgets/adaptive_icon_group.h"
#include "ui/widgets/adaptive_segmented_control.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/shell_large_title.h"
#include "ui/widgets/app_toast.h"
#include "data/library/library_repository.h"
#include "features/hadith/hadith_collections_screen.h"
#include "features/hadith/hadith_favorites_screen.h"
#include "features/hadith/library_book_lists.h"
#include "features/library/book_reader_screen.h"
#include "features/tafsir/tafsir_reader_screen.h"
#include "ui/widgets/indexed_row_list.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

// First argument of the app.keep() calls, which groups the pictures of both tests under one name.
// It goes through fromLatin1, so it has to stay plain Latin-1 text.
constexpr const char* kShots = "library_home";

// Searches the descendants of `under` at any depth, not `under` itself, and returns the first
// match that is shown together with its parents. An empty bookId accepts any book; otherwise the
// widget's "bookId" property must be equal, and a widget without that property reads as empty and
// is passed over. Null means not there yet, which lets the call serve directly as a waitFor
// condition.
QWidget* visibleNamed(QWidget* under, const QString& name, const QString& bookId = {}) {
    for (QWidget* w : under->findChildren<QWidget*>(name))
        if (w->isVisible() && (bookId.isEmpty() || w->property("bookId").toString() == bookId)) return w;
    return nullptr;
}

// Takes null so that a visibleNamed() lookup can be passed straight in: a missing widget then
// fails the caller's ASSERT_TRUE instead of crashing. True says that the click was sent, not that
// anything reacted to it, so callers check the effect themselves.
[[nodiscard]] bool clickCentre(QWidget* w) {
    if (!w) return false;
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    return true;
}

// Presses Ctrl+5 and polls for up to 8 seconds until the shell stands at index 4 (the key counts
// from one, the index from zero) and the screen inside it has its data. The shell is tested for
// null before its index is read, as it may not exist yet. Null comes back if the last poll found
// another tab in front or no such screen, so callers assert on the result.
HadithCollectionsScreen* libraryPage(AssembledApp& app) {
    QTest::keyClick(&app.window(), Qt::Key_5, Qt::ControlModifier);
    HadithCollectionsScreen* home = nullptr;
    AssembledApp::waitFor(
        [&] {
            home =
                app.shell() && app.shell()->index() == 4 ? app.shell()->findChild<HadithCollectionsScreen*>() : nullptr;
            return home && home->data().has_value();
        },
        8000);
    return home;
}

// The library page on the content the program ships: the index's one book
// on the hadith shelf with a drawn cover, its full list and the library
// search, the same page as the hadith route with a back button, and the
// hadith of the day on the home page.
TEST(LibraryHomeApp, TheLibraryPageShowsTheShippedIndex) {
    AssembledApp app(AssembledApp::Options{.windowSize = {1440, 900}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    Router& router = app.router();

    // The home page's hadith of the day: the day's curated hadith.
    QWidget* hadithCard = nullptr;
    // EXPECT rather than ASSERT: no later step uses this card, so the library checks still run if
    // it does not appear.
    EXPECT_TRUE(AssembledApp::waitFor(
        [&] { return (hadithCard = visibleNamed(app.home(), QStringLiteral("home.hadithOfDay"))); }, 6000));

    HadithCollectionsScreen* home = libraryPage(app);
    ASSERT_TRUE(home);
    QWidget* lulu = nullptr;
    // The lookup assigns inside the condition, so the poll that succeeds also leaves the card in
    // `lulu`. It must be an ASSERT because the next line dereferences the pointer.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            return (lulu = visibleNamed(home, QStringLiteral("libraryBookCard"), QStringLiteral("hadith_lulu_marjan")));
        },
        5000));
    EXPECT_TRUE(lulu->findChild<LibraryBookCover*>()->isDrawn()) << "no cover photograph ships";
    EXPECT_EQ(visibleNamed(home, QStringLiteral("libraryContinueReading")), nullptr) << "nothing read yet";
    // qobject_cast passes null through, so the one assertion after it covers both a label that is
    // missing and a widget of another type.
    auto* count = qobject_cast<QLabel*>(visibleNamed(home, QStringLiteral("libraryShelfCount")));
    ASSERT_TRUE(count);
    // Just the start is compared: the words for one book and the separator. What follows the
    // separator is left open.
    EXPECT_TRUE(count->text().startsWith(QStringLiteral("كتاب واحد · "))) << count->text().toStdString();
    AssembledApp::pump(300);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("home_ar_light_1440"));
    // Its collection is not installed: the card opens nothing and says so.
    ASSERT_TRUE(clickCentre(lulu));
    // That nothing opens cannot be polled for: the shell is already the current page, so a waitFor
    // would succeed at once, before a wrongly opened page could show. A fixed pause comes first
    // instead.
    AssembledApp::pump(300);
    EXPECT_EQ(router.currentPage(), app.shell());
    // The expected message is built from the index entry by the same function the lists offer, so
    // a change of its wording does not break the test. The optional has to be checked before it is
    // dereferenced in the poll below.
    const std::optional<LibraryBook> luluBook = home->data()->index.book(QStringLiteral("hadith_lulu_marjan"));
    ASSERT_TRUE(luluBook);
    EXPECT_TRUE(AssembledApp::waitFor(
        [&] {
            // There may be no toast yet, or one without a widget, so both are tested before the
            // accessible name is read.
            const auto toast = AppToast::current();
            return toast && toast->widget() &&
                   toast->widget()->accessibleName() == library_lists::hadithBookNotInstalledText(*luluBook);
        },
        3000));

    // The tafsir shelf holds the two built-in books, and one opens in the
    // tafsir reader at its surah index.
    QWidget* kathir = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            return (kathir =
                        visibleNamed(home, QStringLiteral("libraryBookCard"), QStringLiteral("tafsir_ibn_kathir")));
        },
        5000));
    EXPECT_TRUE(visibleNamed(home, QStringLiteral("libraryBookCard"), QStringLiteral("tafsir_baghawi")));
    ASSERT_TRUE(clickCentre(kathir));
    TafsirReaderScreen* reader = nullptr;
    // The current page is cast again on each poll, since the router may still show the shell at
    // first; the cast then gives null and the poll goes on. data() is read only after isLoaded()
    // has held. The limit of 15 seconds is the longest in these tests.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            reader = qobject_cast<TafsirReaderScreen*>(router.currentPage());
            return reader && reader->isLoaded();
        },
        15000));
    EXPECT_EQ(reader->data()->content.book.id, QStringLiteral("tafsir_ibn_kathir"));
    // The Quran has 114 surahs, so the index has to be complete, not merely filled.
    EXPECT_EQ(reader->data()->content.surahs.size(), 114);
    QTest::keyClick(reader, Qt::Key_Escape);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPage() == app.shell(); }, 4000));

    // "عرض الكل" lists the shelf; Escape goes back.
    ASSERT_TRUE(clickCentre(visibleNamed(home, QStringLiteral("libraryShelfSeeAll"))));
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return qobject_cast<LibraryBookListScreen*>(router.currentPage()); }, 4000));
    auto* category = qobject_cast<LibraryBookListScreen*>(router.currentPage());
    // The button was looked up without a book id, so the first visible one was clicked. The list
    // it opens must be that of the shelf with a single book, which the count label named above.
    EXPECT_EQ(category->shownBooks().size(), 1);
    QTest::keyClick(category, Qt::Key_Escape);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPage() == app.shell(); }, 4000));

    // Ctrl+F: the library search, its field focused; a query that finds nothing.
    QTest::keyClick(home, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return qobject_cast<LibraryBookListScreen*>(router.currentPage()); }, 4000));
    auto* search = qobject_cast<LibraryBookListScreen*>(router.currentPage());
    // Focus is checked for its own sake: the text below is put into the field object directly and
    // would arrive without it.
    EXPECT_TRUE(AssembledApp::waitFor([&] { return search->field()->hasFocus(); }, 2000));
    search->field()->insert(QStringLiteral("اللؤلؤ"));
    // Read straight after the insert with no wait, so the list has to be filtered while the text
    // change is being handled. A search moved to a timer or another thread would need a waitFor
    // here.
    EXPECT_EQ(search->shownBooks().size(), 1);
    // setText replaces the earlier query, where another insert would have added to it.
    search->field()->setText(QStringLiteral("zzz"));
    AssembledApp::pump(200);
    EXPECT_TRUE(visibleNamed(search, QStringLiteral("libraryListEmpty")));
    app.keep(QString::fromLatin1(kShots), QStringLiteral("search_empty_ar_light"));
    QTest::keyClick(search, Qt::Key_Escape);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPage() == app.shell(); }, 4000));

    // The hadith route is the same page with a back button.
    ASSERT_TRUE(router.push(QStringLiteral("/hadith")));
    // No wait before this cast: the pushed page must be current as soon as push() returns. Its
    // data may come later and is waited for separately.
    auto* pushed = qobject_cast<HadithCollectionsScreen*>(router.currentPage());
    ASSERT_TRUE(pushed);
    EXPECT_TRUE(AssembledApp::waitFor([&] { return pushed->data().has_value(); }, 5000));
    AssembledApp::pump(300);
    EXPECT_TRUE(pushed->findChild<ShellTabSliverHeader*>()->backButton()->isVisible());
    QTest::keyClick(pushed, Qt::Key_Escape);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPage() == app.shell(); }, 4000));

    // The saved hadiths by keyboard: Tab reaches the header's actions, Right
    // picks the bookmark, Enter opens the saved list.
    auto* actions =
        qobject_cast<AdaptiveSegmentedIconActionGroup*>(visibleNamed(home, QStringLiteral("libraryHomeActions")));
    ASSERT_TRUE(actions);
    // Gives the Tab walk a known starting point, whatever had focus after the last page closed.
    home->setFocus(Qt::OtherFocusReason);
    // Focus moves with each Tab, so the key goes to whichever widget holds it at that moment. The
    // loop stops as soon as the actions have focus, and the bound of 8 turns a broken tab order
    // into a failed assertion instead of an endless loop.
    for (int tab = 0; tab < 8 && !actions->hasFocus(); ++tab) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(actions->hasFocus()) << "Tab never reached the header's actions";
    // Both keys go to the group itself: it takes focus as one widget, and Right moves the choice
    // inside it.
    QTest::keyClick(actions, Qt::Key_Right);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("saved_by_keyboard_ar_light"));
    QTest::keyClick(actions, Qt::Key_Return);
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return qobject_cast<HadithFavoritesScreen*>(router.currentPage()); }, 4000));
    QTest::keyClick(router.currentPage(), Qt::Key_Escape);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPage() == app.shell(); }, 4000));

    // English, dark, and a narrow window.
    app.chooseLanguage(QLocale(QStringLiteral("en")));
    app.chooseTheme(QStringLiteral("dark"));
    // Asks for the page again, so that the check and the pictures use the screen as it stands
    // after the change of language and theme. From here on the page only has to exist; its look is
    // left to the kept pictures.
    home = libraryPage(app);
    ASSERT_TRUE(home);
    AssembledApp::pump(300);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("home_en_dark_1440"));
    app.resize(620, 900);
    AssembledApp::pump(400);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("home_en_dark_narrow"));
}

// A data folder that is the shipped one plus a small library index with two
// prose books, one of whose text is missing.
class LibraryFixture {
public:
    // Builds the folder first and switches the environment variable last, so the variable never
    // names a half-made folder. The variable's old value is both the source of the links and what
    // the destructor puts back. A program meant to read this data must therefore be started after
    // the fixture is built.
    LibraryFixture() : m_previous(qEnvironmentVariable("SABELUNE_DATA_DIR")) {
        const QDir shipped(m_previous);
        const QDir root(m_dir.path());
        // Makes the whole chain of real folders before anything is linked, since a link cannot be
        // created in a folder that does not exist.
        root.mkpath(QStringLiteral("assets/data/library/books"));
        // Each level that holds something of the test's own is a real folder whose other entries
        // are links: assets without data, then assets/data without library. If assets/data were
        // itself a link, the files written below would land in the shipped folder.
        link(shipped, root, QStringLiteral("assets"), {QStringLiteral("data")});
        link(shipped, root, QStringLiteral("assets/data"), {QStringLiteral("library")});
        // The top level, with assets left out because it was made above. Without NoDotAndDotDot
        // the listing would also yield "." and "..", which must not be linked.
        for (const QString& entry : shipped.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            if (entry != QLatin1String("assets")) QFile::link(shipped.filePath(entry), root.filePath(entry));
        write(QStringLiteral("assets/data/library/index.json"), kIndex);
        write(QStringLiteral("assets/data/library/books/adab.json"), kBook);
        qputenv("SABELUNE_DATA_DIR", m_dir.path().toUtf8());
    }
    // The body runs before the members are destroyed, so the variable points back to the old
    // folder before QTemporaryDir removes this one.
    ~LibraryFixture() { qputenv("SABELUNE_DATA_DIR", m_previous.toUtf8()); }

private:
    // Links the entries of one folder, leaving out the names in `own`, which the fixture makes
    // itself. It does not descend: a subfolder becomes a single link. With folder "assets/data",
    // an entry "x" is linked from from/assets/data/x to to/assets/data/x.
    static void link(const QDir& from, const QDir& to, const QString& folder, const QStringList& own) {
        for (const QString& entry : QDir(from.filePath(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            if (!own.contains(entry))
                QFile::link(from.filePath(folder + QLatin1Char('/') + entry),
                            to.filePath(folder + QLatin1Char('/') + entry));
    }
    // A function of its own because ASSERT_TRUE returns from the enclosing function and so needs
    // one returning void; it cannot stand in a constructor. A failure is recorded and ends this
    // call, while the constructor carries on. The file is closed, and its text flushed, when `f`
    // goes out of scope.
    void write(const QString& name, const char* text) {
        QFile f(QDir(m_dir.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // Both books are marked available, so both get a card that opens; they differ in that no file
    // is written for "lost". The asset path of "adab" must stay the same as the one the
    // constructor passes to write(), or that book would be missing too.
    static constexpr const char* kIndex = R"({"schema_version": 1,
 "categories": [{"id": "fiqh", "title_ar": "الفقه المختصر", "subtitle_ar": "متون", "icon": "fiqh", "sort_order": 1}],
 "books": [
  {"id": "adab", "slug": "adab", "category_id": "fiqh", "type": "proseBook", "title_ar": "كتاب آداب الطالب",
   "short_title_ar": "آداب الطالب", "author_ar": "مؤلف الاختبار", "status": "available", "source_kind": "asset",
   "asset": "assets/data/library/books/adab.json", "item_count": 30, "sort_order": 1},
  {"id": "lost", "slug": "lost", "category_id": "fiqh", "type": "proseBook", "title_ar": "كتاب مفقود",
   "status": "available", "source_kind": "asset", "asset": "assets/data/library/books/lost.json", "sort_order": 2}]})";
    // Placeholder text written for the test (not a real book).
    static constexpr const char* kBook = R"({"chapters": [
  {"title_ar": "الباب الأول", "sections": [
   {"id": "s1", "title_ar": "فصل: النية", "blocks": [
    {"id": "b1", "text_ar": "سطر أول للتجربة يطول قليلاً حتى يلتف على أكثر من سطر في العرض.", "page": 1},
    {"id": "b2", "text_ar": "سطر ثان للتجربة.", "page": 1},
    {"id": "b3", "type": "quote", "text_ar": "اقتباس للتجربة.", "page": 2},
    {"id": "b4", "text_ar": "باب (2) الصبر", "page": 2},
    {"id": "b5", "text_ar": "فقرة عن الصبر للتجربة.", "page": 3},
    {"id": "b6", "text_ar": "فقرة أخرى للتجربة.", "page": 3},
    {"id": "b7", "text_ar": "فقرة ثالثة للتجربة.", "page": 4},
    {"id": "b8", "text_ar": "فقرة رابعة للتجربة.", "page": 4},
    {"id": "b9", "text_ar": "فقرة خامسة للتجربة.", "page": 5},
    {"id": "b10", "text_ar": "فقرة سادسة للتجربة.", "page": 5},
    {"id": "b11", "text_ar": "فقرة سابعة للتجربة.", "page": 6},
    {"id": "b12", "text_ar": "فقرة ثامنة للتجربة.", "page": 6},
    {"id": "b13", "text_ar": "فقرة تاسعة للتجربة.", "page": 7},
    {"id": "b14", "text_ar": "فقرة عاشرة للتجربة.", "page": 7},
    {"id": "b15", "text_ar": "خاتمة الفصل للتجربة.", "page": 8},
    {"id": "b16", "text_ar": "فقرة إضافية للتجربة رقم 16.", "page": 9},
    {"id": "b17", "text_ar": "فقرة إضافية للتجربة رقم 17.", "page": 10},
    {"id": "b18", "text_ar": "فقرة إضافية للتجربة رقم 18.", "page": 11},
    {"id": "b19", "text_ar": "فقرة إضافية للتجربة رقم 19.", "page": 12},
    {"id": "b20", "text_ar": "فقرة إضافية للتجربة رقم 20.", "page": 13},
    {"id": "b21", "text_ar": "فقرة إضافية للتجربة رقم 21.", "page": 14},
    {"id": "b22", "text_ar": "فقرة إضافية للتجربة رقم 22.", "page": 15},
    {"id": "b23", "text_ar": "فقرة إضافية للتجربة رقم 23.", "page": 16},
    {"id": "b24", "text_ar": "فقرة إضافية للتجربة رقم 24.", "page": 17},
    {"id": "b25", "text_ar": "فقرة إضافية للتجربة رقم 25.", "page": 18},
    {"id": "b26", "text_ar": "فقرة إضافية للتجربة رقم 26.", "page": 19},
    {"id": "b27", "text_ar": "فقرة إضافية للتجربة رقم 27.", "page": 20},
    {"id": "b28", "text_ar": "فقرة إضافية للتجربة رقم 28.", "page": 21},
    {"id": "b29", "text_ar": "فقرة إضافية للتجربة رقم 29.", "page": 22},
    {"id": "b30", "text_ar": "فقرة إضافية للتجربة رقم 30.", "page": 23}]}]}]})";

    QString m_previous;
    QTemporaryDir m_dir;
};

// Finds a block's row by its key, or -1 if there is none. Author, chapter and section take rows 0
// to 2, so block bN of the test book sits at row N + 2: b9 at 11, b30 at 32.
int rowOf(const BookReaderScreen& reader, const QString& blockId) {
    const auto& rows = reader.layout().rows;
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).key == QStringLiteral("block-") + blockId) return i;
    return -1;
}

// Reads the reading places from the preferences, not from the screen, so it shows what was really
// stored. Entries have the form "adab:b9" and are joined by commas; nothing stored gives an empty
// string. Comparing the whole result with one entry works here because "adab" is the only book
// whose place is kept.
QString storedPlace(AssembledApp& app) {
    return prefs::readStringList(app.scope.prefs, QString::fromLatin1(LibraryRepository::kProgressKey))
        .value_or(QStringList())
        .join(QLatin1Char(','));
}

// A prose book from its shelf, by keyboard: rows with pages and the heading
// of the reading line, reading places stored, the contents sheet, the
// search with its highlight, the display settings; back on the library the
// strip continues the book, which opens where it was left. A book whose
// text is missing shows what failed, with back and retry.
TEST(LibraryHomeApp, TheBookReaderReadsAndRemembersInTheAssembledProgram) {
    // Must be declared before the app: the program then starts with the variable already set, and
    // as locals are destroyed in reverse order, it is gone before the folder is.
    LibraryFixture fixture;
    AssembledApp app(AssembledApp::Options{.windowSize = {1440, 900}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    app.chooseTheme(QStringLiteral("light"));
    Router& router = app.router();
    HadithCollectionsScreen* home = libraryPage(app);
    ASSERT_TRUE(home);
    QWidget* card = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (card = visibleNamed(home, QStringLiteral("libraryBookCard"), QStringLiteral("adab"))); }, 5000));
    card->setFocus(Qt::TabFocusReason);
    QTest::keyClick(card, Qt::Key_Return);
    BookReaderScreen* reader = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            reader = qobject_cast<BookReaderScreen*>(router.currentPage());
            return reader && reader->isLoaded();
        },
        5000));
    ASSERT_EQ(reader->layout().rows.size(), 33);  // author, chapter, section, 30 blocks
    EXPECT_TRUE(AssembledApp::waitFor([&] { return reader->currentPageLabel() == QStringLiteral("ص 1"); }, 3000));
    EXPECT_EQ(reader->appBarTitle(), QStringLiteral("آداب الطالب")) << "at the top: the short title";
    // Opening the book is enough to store a place, with no scrolling. Only the book's id is
    // compared, which leaves open the block that counts as being read at the top.
    EXPECT_TRUE(AssembledApp::waitFor([&] { return storedPlace(app).startsWith(QStringLiteral("adab:")); }, 3000));
    AssembledApp::pump(300);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("reader_ar_light_1440"));

    // The contents: the pages tab, page 5.
    ASSERT_TRUE(clickCentre(visibleNamed(reader, QStringLiteral("bookReaderIndex"))));
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return visibleNamed(&app.window(), QStringLiteral("bookTocSheet")); }, 4000));
    AssembledApp::pump(600);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("toc_ar_light"));
    auto* tabs = visibleNamed(&app.window(), QStringLiteral("bookTocTabs"));
    ASSERT_TRUE(tabs);
    // This cast is not checked at run time, so the name "bookTocTabs" has to stay on an
    // AdaptiveSegmentedControl.
    auto* segments = static_cast<AdaptiveSegmentedControl*>(tabs);
    // Segments count from zero, so 1 is the second tab. Its rectangle has fractional coordinates,
    // while the click needs a whole point.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, segments->segmentRect(1).center().toPoint());
    auto* pages = qobject_cast<QListWidget*>(visibleNamed(&app.window(), QStringLiteral("bookTocPages")));
    ASSERT_TRUE(pages);
    // One entry for each page, not for each block: b1 to b14 fill pages 1 to 7 in pairs, b15 is on
    // page 8, and b16 to b30 take pages 9 to 23.
    ASSERT_EQ(pages->count(), 23);
    // Item 4 is the fifth entry, page 5, whose first block is b9; that is the place expected
    // below, at row 11. visualItemRect is in viewport coordinates, so the click goes to the
    // viewport and not to the list.
    QTest::mouseClick(pages->viewport(), Qt::LeftButton, {}, pages->visualItemRect(pages->item(4)).center());
    EXPECT_TRUE(AssembledApp::waitFor([&] { return storedPlace(app) == QStringLiteral("adab:b9"); }, 3000));
    EXPECT_TRUE(AssembledApp::waitFor([&] { return reader->list()->flashedRow() == 11; }, 4000));
    EXPECT_TRUE(AssembledApp::waitFor([&] { return reader->currentPageLabel() == QStringLiteral("ص 5"); }, 3000));
    // The heading comes from b4, which the book's text does not mark as a heading by type. It is
    // the nearest one above b9, so it replaces the short title seen at the top.
    EXPECT_EQ(reader->appBarTitle(), QStringLiteral("باب (2) الصبر")) << "the heading block above the reading line";

    // The search: a typed query, the chosen result highlighted until ended.
    QTest::keyClick(reader, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return visibleNamed(&app.window(), QStringLiteral("bookSearchField")); }, 4000));
    auto* field = qobject_cast<QLineEdit*>(visibleNamed(&app.window(), QStringLiteral("bookSearchField")));
    field->insert(QStringLiteral("ص"));
    auto* emptyTitle = qobject_cast<QLabel*>(visibleNamed(&app.window(), QStringLiteral("bookSearchEmptyTitle")));
    ASSERT_TRUE(emptyTitle);
    EXPECT_EQ(emptyTitle->text(), QStringLiteral("لا توجد نتائج")) << "one letter searches nothing";
    // Goes in at the cursor, behind the first letter, and begins with a vowel mark. The field then
    // holds the vowelled word, while the highlight expected below is the same word without the
    // mark: the search has to ignore such marks.
    field->insert(QStringLiteral("َبر"));
    auto* results = qobject_cast<QListWidget*>(visibleNamed(&app.window(), QStringLiteral("bookSearchResults")));
    ASSERT_TRUE(results);
    // The blocks under the heading match by their title too.
    ASSERT_GE(results->count(), 2);
    AssembledApp::pump(600);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("search_ar_light"));
    // The second result. The first match in the book is the heading b4 and the next is b5, hence
    // the stored place "adab:b5" below.
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualItemRect(results->item(1)).center());
    EXPECT_TRUE(AssembledApp::waitFor([&] { return reader->highlight() == QStringLiteral("صبر"); }, 3000));
    EXPECT_TRUE(AssembledApp::waitFor([&] { return storedPlace(app) == QStringLiteral("adab:b5"); }, 3000));
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return visibleNamed(reader, QStringLiteral("bookReaderEndSearch")); }, 3000));
    AssembledApp::pump(600);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("reader_highlight_ar_light"));
    ASSERT_TRUE(clickCentre(visibleNamed(reader, QStringLiteral("bookReaderEndSearch"))));
    // Checked with no wait, so the click itself has to clear the highlight.
    EXPECT_FALSE(reader->highlight().has_value());

    // The display settings: smaller text, kept by "تم".
    ASSERT_TRUE(clickCentre(visibleNamed(reader, QStringLiteral("bookReaderSettings"))));
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return visibleNamed(&app.window(), QStringLiteral("bookFontScaleDown")); }, 4000));
    AssembledApp::pump(600);
    ASSERT_TRUE(clickCentre(visibleNamed(&app.window(), QStringLiteral("bookFontScaleDown"))));
    // The new scale is followed through three places: the label in the sheet at once, then the
    // reader's own settings after the sheet is closed with its button, and last the stored
    // preference.
    EXPECT_EQ(qobject_cast<QLabel*>(visibleNamed(&app.window(), QStringLiteral("bookFontScaleValue")))->text(),
              QStringLiteral("94%"));
    app.keep(QString::fromLatin1(kShots), QStringLiteral("settings_ar_light"));
    ASSERT_TRUE(clickCentre(visibleNamed(&app.window(), QStringLiteral("bookSettingsDone"))));
    EXPECT_TRUE(AssembledApp::waitFor([&] { return qAbs(reader->displaySettings().fontScale - 0.94) < 1e-9; }, 3000));
    // The fallback of 0 makes a value that was never stored fail the comparison.
    EXPECT_NEAR(prefs::readDouble(app.scope.prefs, QStringLiteral("library_reader_font_scale")).value_or(0), 0.94,
                1e-9);

    // Read on to the end; back on the library, the strip continues the book
    // where it was left.
    AssembledApp::pump(600);
    // Sets the bar to its maximum several times, reading that maximum afresh on each turn, so that
    // a range which grows as more rows are laid out is still followed to its end.
    for (int i = 0; i < 6; ++i) {
        reader->list()->verticalScrollBar()->setValue(reader->list()->verticalScrollBar()->maximum());
        AssembledApp::pump(100);
    }
    AssembledApp::pump(300);
    // The last block built afresh is the place kept: one far down the book.
    const QString kept = storedPlace(app).section(QLatin1Char(':'), 1);
    // The section after the first colon is the block's id: "adab:b30" gives "b30", which is row
    // 32.
    const int keptRow = rowOf(*reader, kept);
    // Row 20 is b18, so the place must be b19 or later. The exact block is left open, and an
    // unknown id gives -1 and fails here too.
    EXPECT_GT(keptRow, 20) << kept.toStdString();
    QTest::keyClick(reader, Qt::Key_Escape);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPage() == app.shell(); }, 4000));
    QWidget* strip = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (strip = visibleNamed(home, QStringLiteral("libraryContinueReading"), QStringLiteral("adab"))); },
        4000));
    AssembledApp::pump(300);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("home_continue_ar_light"));
    ASSERT_TRUE(clickCentre(strip));
    // The screen is new, so `reader` is taken from the router again; the pointer to the one that
    // was closed must not be used any more.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            reader = qobject_cast<BookReaderScreen*>(router.currentPage());
            return reader && reader->isLoaded();
        },
        5000));
    EXPECT_TRUE(AssembledApp::waitFor(
        [&] {
            // keptRow, found in the earlier screen, still fits because the same book gives the
            // same rows in the same order. The list must have scrolled, and the row must lie
            // wholly within the reader's height: a place only partly in view does not count.
            const QRect row = reader->list()->rowRect(keptRow);
            return reader->list()->verticalScrollBar()->value() > 0 && row.top() >= 0 &&
                   row.bottom() <= reader->height();
        },
        3000))
        << "opens at the last block read";
    // The language, theme and width change while the book is open. Escape is then sent through the
    // same pointer, so the page has to live through these changes and not be built anew.
    app.chooseLanguage(QLocale(QStringLiteral("en")));
    app.chooseTheme(QStringLiteral("dark"));
    app.resize(620, 900);
    AssembledApp::pump(500);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("reader_en_dark_narrow"));
    QTest::keyClick(reader, Qt::Key_Escape);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPage() == app.shell(); }, 4000));

    // The missing book: what failed, with retry and back.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (card = visibleNamed(home, QStringLiteral("libraryBookCard"), QStringLiteral("lost"))); }, 5000));
    ASSERT_TRUE(clickCentre(card));
    QWidget* face = nullptr;
    // The search starts from whatever page is current at each poll, because the reader takes the
    // shell's place only after the click has been handled.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (face = visibleNamed(router.currentPage(), QStringLiteral("libraryErrorFace"))); }, 5000));
    // Retry is only looked for, not pressed: the text is still missing. The way out is the face's
    // own back button this time, not Escape.
    EXPECT_TRUE(visibleNamed(face, QStringLiteral("libraryRetry")));
    AssembledApp::pump(300);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("reader_error_en_dark_narrow"));
    ASSERT_TRUE(clickCentre(visibleNamed(face, QStringLiteral("libraryErrorBack"))));
    EXPECT_TRUE(AssembledApp::waitFor([&] { return router.currentPage() == app.shell(); }, 4000));
}

}  // namespace
