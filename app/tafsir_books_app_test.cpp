/*
 * Walks the assembled program through one downloaded tafsir pack: a local server hands it out, the
 * library store installs it, and the walk then goes from the study hub to the books screen, the
 * surah index, the passage reader, its sheets and the packs page. Each stage starts on the page
 * the one before it left open, so the blocks can't be reordered freely. Control passes by real
 * clicks and keys or direct calls, and a polling wait then holds until the router or a named
 * widget shows the result. Pictures taken between the checks change size, theme and sometimes
 * language, then put them back.
 */
#include "app/test_support/assembled_app.h"
#include "core/services/study_text_scale.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "data/library/library_packs.h"
#include "data/library/library_repository.h"
#include "data/quran/quran_repository.h"
#include "features/library_packs/library_packs_screen.h"
#include "features/study_tools/study_widgets.h"
#include "features/tafsir/tafsir_ayah_reader.h"
#include "features/tafsir/tafsir_block_text.h"
#include "features/tafsir/tafsir_books_screen.h"
#include "features/tafsir/tafsir_reader_screen.h"
#include "features/tafsir/tafsir_reader_sheets.h"
#include "platform/compress/compression.h"
#include "testing/fixtures.h"
#include "testing/local_http_server.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

constexpr const char* kShots = "i81";

// The click is delivered to w itself at the middle of its own rectangle, so w must not be null and
// must already have its size.
void clickCentre(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// Goes through the descendants of each top-level window and returns the first visible T with this
// object name, or null. Hidden widgets are passed over, since a page below the current one can
// hold a widget of the same name. The top-level windows themselves are not matched.
template <typename T = QWidget>
T* shown(const QString& name) {
    for (QWidget* top : QApplication::topLevelWidgets())
        for (T* w : top->findChildren<T*>(name))
            if (w->isVisible()) return w;
    return nullptr;
}

// A tafsir pack served from the fixture's two surahs, installed through
// the program's own pack store, then read from the study hub's tafsir card:
// the books screen, the book in the reader with its book bar, the four
// sheets and the switcher's way to the packs page.
TEST(TafsirBooksApp, AnInstalledTafsirPackIsChosenAndReadInTheAssembledProgram) {
    // Declared before the app and so destroyed after it, which keeps the server there for as long
    // as the program runs.
    LocalHttpServer server;
    const QJsonObject surahs = fixtures::loadJson(QStringLiteral("features/tafsir/tafsir_books_fixture.json"))
                                   .object()
                                   .value(QLatin1String("pack_surahs"))
                                   .toObject();
    // The keys are surah numbers as text. Each surah becomes one Brotli-compressed JSON array
    // under the file name LibraryPacks itself derives from the number.
    for (const QString& key : surahs.keys())
        server.on(QStringLiteral("/divuvaveza/tafsir/sample/%1").arg(LibraryPacks::surahFileName(key.toInt())), 200,
                  Compression::brotliEncode(QJsonDocument(surahs.value(key).toArray()).toJson()));
    AssembledApp app(AssembledApp::Options{.windowSize = {1440, 900}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    app.chooseTheme(QStringLiteral("light"));
    // Has to be set before the download below, which is meant to reach the local server.
    app.scope.prefs.setString(QStringLiteral("library_packs_server"), server.url(QStringLiteral("/")).toString());
    LibraryPackInfo info;
    // The same id is part of the served path, comes back as qp_sample in the book lists, and is
    // used bare again for the removal at the end.
    info.id = QStringLiteral("sample");
    info.title = QStringLiteral("تفسير التجربة");
    info.author = QStringLiteral("مؤلف التجربة");
    info.deathYear = 774;
    ASSERT_TRUE(awaitTask(Registry::instance().find<LibraryPacks>().download(info), 20000));
    Router& router = app.router();

    // Sheets are pictured in Arabic only: a change of language builds the
    // pages under them anew.
    const auto shotsIn = [&](const QString& state, QList<bool> languages) {
        // Two sizes and two themes give four pictures per language: eight for both languages, four
        // for Arabic alone. The state "books" at 430 pixels wide, dark and in English is kept as
        // books_narrow_dark_en.
        for (const QSize size : {QSize(1440, 900), QSize(430, 860)}) {
            app.resize(size.width(), size.height());
            const QString suffix = size.width() < 600 ? QStringLiteral("_narrow") : QString();
            for (const bool english : languages) {
                // With a single language none is chosen at all, so the page under an open sheet
                // stays. The program must then already be in Arabic, as the _ar suffix says.
                if (languages.size() > 1)
                    app.chooseLanguage(english ? QLocale(QLocale::English) : QLocale(QLocale::Arabic));
                for (const bool dark : {false, true}) {
                    app.chooseTheme(dark ? QStringLiteral("dark") : QStringLiteral("light"));
                    AssembledApp::settleForShot(250);
                    app.keep(QString::fromLatin1(kShots),
                             state + suffix + (dark ? QStringLiteral("_dark") : QStringLiteral("_light")) +
                                 (english ? QStringLiteral("_en") : QStringLiteral("_ar")));
                }
            }
        }
        // The loops end narrow and dark, and in English when both languages ran. The later checks
        // compare Arabic texts, so the starting state is put back here.
        app.resize(1440, 900);
        if (languages.size() > 1) app.chooseLanguage(QLocale(QLocale::Arabic));
        app.chooseTheme(QStringLiteral("light"));
    };
    const auto shots = [&](const QString& state) { shotsIn(state, {false, true}); };
    const auto sheetShots = [&](const QString& state) { shotsIn(state, {false}); };

    // Ctrl+2, the study tools, then the tafsir card by keyboard.
    ASSERT_TRUE(app.openStudyTools());
    StudyTapCard* tafsirCard = nullptr;
    // The cards share one object name, so the Arabic accessible name tells them apart. This lookup
    // works only while the program is in Arabic.
    for (StudyTapCard* c : router.currentPage()->findChildren<StudyTapCard*>(QStringLiteral("studyToolCard")))
        if (c->accessibleName() == QStringLiteral("التفسير")) tafsirCard = c;
    ASSERT_TRUE(tafsirCard);
    tafsirCard->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tafsirCard, Qt::Key_Return);
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/quran/tafsir-books"); }, 4000));
    // The path does not tell which kind of page the route built; the cast does, giving null for
    // any other page.
    auto* books = qobject_cast<TafsirBooksScreen*>(router.currentPage());
    ASSERT_TRUE(books) << "the chooser replaces the plain page";
    ASSERT_TRUE(AssembledApp::waitFor([&] { return books->isLoaded(); }, 6000));
    // The two built-in books, then the downloaded one.
    QStringList listed;
    for (const LibraryBook& b : books->shownBooks()) listed << b.id;
    // List equality takes order into account, so a pack listed ahead of the built-in books fails
    // here too.
    ASSERT_EQ(listed, (QStringList{QStringLiteral("tafsir_ibn_kathir"), QStringLiteral("tafsir_baghawi"),
                                   QStringLiteral("qp_sample")}));
    shots(QStringLiteral("books"));
    // A change of language or theme builds the page anew.
    books = qobject_cast<TafsirBooksScreen*>(router.currentPage());
    ASSERT_TRUE(books && AssembledApp::waitFor([&] { return books->isLoaded(); }, 6000));
    books->searchField()->setText(QStringLiteral("لا يوجد"));
    AssembledApp::pump(50);
    EXPECT_TRUE(shown(QStringLiteral("tafsirBooksEmpty")));
    // This is the first word of the pack's author and does not occur in its title, so a match
    // shows that authors are searched. Leaving one book also makes the tile clicked below the
    // pack's.
    books->searchField()->setText(QStringLiteral("مؤلف"));
    AssembledApp::pump(50);
    ASSERT_EQ(books->shownBooks().size(), 1);

    // The mouse opens the book at its surah index; its first surah opens
    // the passage reader.
    QWidget* tile = shown(QStringLiteral("tafsirBookTile"));
    ASSERT_TRUE(tile);
    clickCentre(tile);
    TafsirReaderScreen* entry = nullptr;
    // The condition stores the page as it polls, so entry is the loaded screen once the wait
    // succeeds. It is kept to the end, where the way back must lead to this same object.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            entry = qobject_cast<TafsirReaderScreen*>(router.currentPage());
            return entry && entry->isLoaded();
        },
        8000));
    // Positions count through the whole book: 0 is the passage shared by two ayahs and 2 is the
    // first passage of the second surah. The reader and index sheet checks below use both.
    const auto data = entry->data();
    ASSERT_EQ(data->entries.size(), 4)
        << "ayahs 1 and 2 of the first surah share one passage; a blank entry is dropped";
    EXPECT_EQ(data->entries.at(0).ayahIds.size(), 2);
    const QList<SurahModel> names = awaitTask(Registry::instance().find<QuranRepository>().getAllSurahs());
    ASSERT_GE(names.size(), 2);
    EXPECT_EQ(data->entries.at(2).surah.titleAr, names.at(1).nameAr) << "surah names come from the Quran text";
    AssembledApp::pump(300);
    QLabel* author = shown<QLabel>(QStringLiteral("tafsirBookBarAuthor"));
    ASSERT_TRUE(author);
    // Only the beginning is compared, which leaves the year and the form of its digits out of the
    // check.
    EXPECT_TRUE(author->text().startsWith(QStringLiteral("مؤلف التجربة · ت"))) << author->text().toStdString();
    QWidget* surahTile = shown(QStringLiteral("tafsirSurahTile"));
    ASSERT_TRUE(surahTile);
    clickCentre(surahTile);
    TafsirAyahReader* reader = nullptr;
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return (reader = qobject_cast<TafsirAyahReader*>(router.currentPage())); }, 4000));
    AssembledApp::pump(300);
    TafsirBlockText* first = shown<TafsirBlockText>(QStringLiteral("tafsirBlockText"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->params().text, data->entries.at(0).ayah.textAr.trimmed());
    shots(QStringLiteral("reader"));
    // The pictures changed the language, so the reader is fetched again before its children are
    // used.
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return (reader = qobject_cast<TafsirAyahReader*>(router.currentPage())); }, 4000));

    // The index sheet by mouse: the second surah's row opens its first passage.
    clickCentre(reader->findChild<QWidget*>(QStringLiteral("tafsirReaderPosition")));
    QListWidget* surahList = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (surahList = shown<QListWidget>(QStringLiteral("tafsirIndexSurahs"))); }, 4000));
    // One row for each surah the pack holds, not for each surah of the mushaf.
    ASSERT_EQ(surahList->count(), 2);
    AssembledApp::settleForShot(400);
    sheetShots(QStringLiteral("index_sheet"));
    surahList = shown<QListWidget>(QStringLiteral("tafsirIndexSurahs"));
    ASSERT_TRUE(surahList);
    // Item rectangles are in viewport coordinates, and the viewport is what receives a list's
    // mouse events. Item 1 is the second row.
    QTest::mouseClick(surahList->viewport(), Qt::LeftButton, {},
                      surahList->visualItemRect(surahList->item(1)).center());
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            // Both halves must come true: the reader shows entry 2, and the library has stored
            // that entry's block as the last one read.
            const auto last = awaitTask(
                Registry::instance().find<LibraryRepository>().getLastReadBlockId(QStringLiteral("qp_sample")));
            return last == data->entries.at(2).ayah.id && reader->currentIndex() == 2;
        },
        4000));

    // Ctrl+F: the search sheet, exact matches with their excerpt.
    AssembledApp::pump(500);
    reader->setFocus();
    QTest::keyClick(reader, Qt::Key_F, Qt::ControlModifier);
    QLineEdit* field = nullptr;
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return (field = shown<QLineEdit>(QStringLiteral("tafsirSearchField"))); }, 4000));
    field->insert(QStringLiteral("كلمة البحث"));
    QListWidget* results = shown<QListWidget>(QStringLiteral("tafsirSearchResults"));
    ASSERT_TRUE(results);
    // Counted without a wait, so the search must have run by the time insert returns.
    ASSERT_EQ(results->count(), 1);
    AssembledApp::settleForShot(400);
    sheetShots(QStringLiteral("search_sheet"));
    results = shown<QListWidget>(QStringLiteral("tafsirSearchResults"));
    ASSERT_TRUE(results);
    EXPECT_EQ(results->count(), 1) << "the query outlasts a change of theme";
    SmoothDraggableSheet::close(shown<QLineEdit>(QStringLiteral("tafsirSearchField")));
    // Waits until no sheet is left in the window, so that the next click meets the reader.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !app.window().findChild<SheetRoute*>(); }, 3000));

    // The display sheet: one step larger moves the shared study scale.
    const double before = StudyTextScale::current().value();
    clickCentre(reader->findChild<QWidget*>(QStringLiteral("tafsirReaderSettings")));
    QWidget* larger = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor([&] { return (larger = shown(QStringLiteral("tafsirFontScaleUp"))); }, 4000));
    AssembledApp::pump(400);
    clickCentre(larger);
    EXPECT_DOUBLE_EQ(StudyTextScale::current().value(), StudyTextScale::stepped(1, before));
    // The reader's own settings must follow the shared scale, not just the sheet that changed it.
    EXPECT_DOUBLE_EQ(reader->settings().fontScale, StudyTextScale::stepped(1, before));
    sheetShots(QStringLiteral("settings_sheet"));
    QLabel* value = shown<QLabel>(QStringLiteral("tafsirFontScaleValue"));
    ASSERT_TRUE(value);
    EXPECT_EQ(value->text(), tafsirFontScaleText(StudyTextScale::stepped(1, before)))
        << "the size chosen outlasts a change of theme";
    SmoothDraggableSheet::close(shown(QStringLiteral("tafsirFontScaleUp")));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !app.window().findChild<SheetRoute*>(); }, 3000));

    // The bookmarks sheet of the index with nothing saved yet.
    QTest::keyClick(reader, Qt::Key_Escape);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPage() == entry; }, 4000));
    entry->openBookmarks();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return shown(QStringLiteral("tafsirBookmarksEmpty")) != nullptr; }, 4000));
    AssembledApp::settleForShot(400);
    sheetShots(QStringLiteral("bookmarks_sheet"));
    SmoothDraggableSheet::close(shown(QStringLiteral("tafsirBookmarksEmpty")));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !app.window().findChild<SheetRoute*>(); }, 3000));

    // The book bar opens the switcher; its last entry leads to the packs page
    // and back to the same book.
    QWidget* bar = shown(QStringLiteral("tafsirBookBar"));
    ASSERT_TRUE(bar);
    clickCentre(bar);
    QWidget* row = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor([&] { return (row = shown(QStringLiteral("tafsirBookRow"))); }, 4000));
    // The built-in books and the pack, the pack marked as the one read.
    QStringList rows;
    QStringList current;
    // shown() stops at the first match, so the rows are gathered here by hand, in the order they
    // are found.
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QWidget* w : top->findChildren<QWidget*>(QStringLiteral("tafsirBookRow")))
            if (w->isVisible()) {
                rows << w->property("bookId").toString();
                // Collected as a list, so a second row marked as current would fail the comparison
                // below.
                if (w->property("current").toBool()) current << w->property("bookId").toString();
            }
    EXPECT_EQ(rows, (QStringList{QStringLiteral("tafsir_ibn_kathir"), QStringLiteral("tafsir_baghawi"),
                                 QStringLiteral("qp_sample")}));
    EXPECT_EQ(current, QStringList{QStringLiteral("qp_sample")});
    AssembledApp::settleForShot(400);
    sheetShots(QStringLiteral("switcher"));
    auto* more = shown<QPushButton>(QStringLiteral("tafsirMoreBooks"));
    ASSERT_TRUE(more);
    more->click();
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return qobject_cast<LibraryPacksScreen*>(router.currentPage()) != nullptr; }, 4000));
    router.currentPage()->setFocus();
    QTest::keyClick(router.currentPage(), Qt::Key_Escape);
    // Compared by address: Escape must uncover the screen opened earlier, not build another one
    // for the book.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPage() == entry; }, 4000));
    EXPECT_EQ(entry->book().id, QStringLiteral("qp_sample"));
    // The store takes the kind and the bare id, without the qp_ prefix of the book lists.
    awaitTask(Registry::instance().find<LibraryPacks>().remove(LibraryPackKind::tafsir, QStringLiteral("sample")));
}

}  // namespace
