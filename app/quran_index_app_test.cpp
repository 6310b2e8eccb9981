// The Quran index in the assembled program, on the shipped content: reached
// from the Quran page, opened at the reader's surah with the earlier ones
// above, following the reader's position with its marks, searching, laid
// out as a grid on a wide window, and moving the reader to a chosen surah,
// juz, hizb or thumn.

#include "app/test_support/assembled_app.h"

#include "ui/widgets/app_toast.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran/index/fahras_tiles.h"
#include "features/quran/index/surah_list_screen.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/reader/reader_chrome.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

const QString kShots = QStringLiteral("quran_index");

QuranController& quran() { return Registry::instance().find<QuranController>(); }

bool quranReady() {
    // The list alone is not enough: the saved page is restored after it, and a
    // move made before that is overwritten.
    const bool ready = AssembledApp::waitFor(
        [] { return !quran().surahsLoading.value() && quran().currentSurahNumber.value() > 0; }, 10000);
    AssembledApp::pump(100);
    return ready;
}

SurahListScreen* shownIndex(AssembledApp& app) {
    SurahListScreen* index = nullptr;
    AssembledApp::waitFor(
        [&] {
            index = dynamic_cast<SurahListScreen*>(app.router().currentPage());
            return index && !index->loading() && (!index->tiles().empty() || !index->emptyMessage().isEmpty());
        },
        8000);
    return index;
}

SurahListScreen* openIndex(AssembledApp& app, QVariantMap arguments = {}) {
    app.router().push(QStringLiteral("/quran/index"), arguments);
    return shownIndex(app);
}

std::vector<FahrasTile*> currentTiles(SurahListScreen* index) {
    std::vector<FahrasTile*> out;
    for (const auto& tile : index->tiles())
        if (tile && tile->current()) out.push_back(tile);
    return out;
}

// The tile's top edge, in the list's scrolled content.
int topOf(SurahListScreen* index, int row) { return index->tiles().at(row)->y(); }

bool anchoredAt(SurahListScreen* index, int row) {
    QScrollBar* bar = index->scrollArea()->verticalScrollBar();
    return AssembledApp::waitFor(
        [&] { return bar->value() > 0 && std::abs(bar->value() - (topOf(index, row) - 8)) <= 1; }, 3000);
}

// Keys carrying the text, one character at a time, as a keyboard in the
// user's layout sends them (Arabic included).
void type(SurahListScreen* index, const QString& text) {
    QLineEdit* field = index->searchField();
    field->setFocus();
    field->selectAll();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
    AssembledApp::pump(30);
}

// The index in the reader's sheet (the route's index may lie below the
// reader in the navigator's stack).
SurahListScreen* sheetIndex(AssembledApp& app) {
    for (SurahListScreen* index : app.window().findChildren<SurahListScreen*>())
        if (!index->readerButton()) return index;
    return nullptr;
}

TEST(QuranIndexApp, TheIndexOpensFromTheQuranPageAtTheReadersSurahAndMovesTheReader) {
    AssembledApp app(AssembledApp::Options{.windowSize = {480, 860}});
    ASSERT_TRUE(app.untilHome());
    ASSERT_TRUE(quranReady());
    awaitTask(quran().navigateToSurah(2));
    ASSERT_EQ(quran().currentSurahNumber.value(), 2);

    QTest::keyClick(&app.window(), Qt::Key_2, Qt::ControlModifier);
    ASSERT_TRUE(app.click(QStringLiteral("quranIndexEntry")));
    SurahListScreen* index = shownIndex(app);
    ASSERT_TRUE(index);
    ASSERT_EQ(index->tiles().size(), 114u) << "every surah of the shipped list";
    EXPECT_EQ(index->gridColumns(), 0) << "a narrow window lists the surahs";
    EXPECT_EQ(index->anchor(), 1);
    EXPECT_TRUE(anchoredAt(index, 1)) << "surah 2 at the top, surah 1 above it";
    ASSERT_EQ(currentTiles(index).size(), 1u);
    EXPECT_EQ(currentTiles(index).front()->number(), 2);
    app.keep(kShots, QStringLiteral("surahs_ar_light_480x860"));

    // The mark follows the reader while the index is open; the list stays.
    awaitTask(quran().navigateToSurah(3));
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return currentTiles(index).size() == 1 && currentTiles(index).front()->number() == 3; }, 3000));
    EXPECT_EQ(index->anchor(), 1);

    // The search keeps the Meccan surahs, then the list returns to the reader's row.
    type(index, QStringLiteral("مكية"));
    ASSERT_FALSE(index->tiles().empty());
    const int makki = std::count_if(quran().surahs.value().begin(), quran().surahs.value().end(),
                                    [](const SurahModel& s) { return s.isMakki(); });
    EXPECT_EQ(static_cast<int>(index->tiles().size()), makki);
    EXPECT_EQ(index->scrollArea()->verticalScrollBar()->value(), 0) << "a filtered list starts at its top";
    type(index, QStringLiteral("zzzz"));
    EXPECT_EQ(index->emptyMessage(), QStringLiteral("لا توجد نتائج مطابقة"));
    app.keep(kShots, QStringLiteral("no_match_ar_light_480x860"));
    ASSERT_TRUE(app.click(QStringLiteral("quranIndexClear")));
    EXPECT_EQ(index->tiles().size(), 114u);
    EXPECT_TRUE(anchoredAt(index, 1));

    // A tap on surah 18 (by keyboard) moves the reader there and opens it.
    FahrasTile* kahf = index->tiles().at(17);
    kahf->setFocus();
    QTest::keyClick(kahf, Qt::Key_Return);
    MushafReaderScreen* reader = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (reader = dynamic_cast<MushafReaderScreen*>(app.router().currentPage())); }, 5000));
    EXPECT_EQ(quran().currentSurahNumber.value(), 18);

    // The reader's own index button opens the index over the reader, in a
    // sheet without the reader button, now at surah 18.
    auto* indexButton = reader->findChild<QAbstractButton*>(QStringLiteral("mushafIndex"));
    ASSERT_TRUE(indexButton);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return indexButton->isVisible(); }, 3000));
    QTest::mouseClick(indexButton, Qt::LeftButton, {}, indexButton->rect().center());
    SurahListScreen* sheet = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            sheet = sheetIndex(app);
            return sheet && sheet->isVisible() && !sheet->loading() && !sheet->tiles().empty();
        },
        5000));
    EXPECT_EQ(app.router().currentPage(), reader) << "the reader stays underneath";
    EXPECT_FALSE(reader->chrome().barsVisible()) << "the bars step aside under the index";
    EXPECT_EQ(sheet->anchor(), 17);
    EXPECT_TRUE(anchoredAt(sheet, 17));
    app.pump(400);
    app.keep(kShots, QStringLiteral("sheet_ar_light_480x860"));

    // A tab the reader asks for turns the open sheet to it, once.
    quran().requestedIndexTab.set(2);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return sheet->tab() == FahrasTab::juz; }, 3000));
    EXPECT_FALSE(quran().requestedIndexTab.value().has_value());
    sheet->selectTab(FahrasTab::surah);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return sheet->tiles().size() == 114u; }, 3000));

    // A row moves the reader and closes the sheet over the new page.
    FahrasTile* yasin = sheet->tiles().at(35);
    yasin->setFocus();
    QTest::keyClick(yasin, Qt::Key_Return);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !sheetIndex(app); }, 5000));
    EXPECT_EQ(quran().currentSurahNumber.value(), 36);
    EXPECT_EQ(app.router().currentPage(), reader);
    EXPECT_TRUE(reader->chrome().barsVisible()) << "the bars come back as they were";
}

// The print's divisions ship with the program: the juz, hizb and thumn tabs
// list them and move the reader to the one chosen (juz 30 and hizb 59 both
// open with an-Naba'), and the naqza tab says this print numbers none.
TEST(QuranIndexApp, TheJuzHizbAndThumnTabsOpenThePrintsDivisions) {
    AssembledApp app(AssembledApp::Options{.windowSize = {480, 860}});
    app.firstFrame();
    ASSERT_TRUE(app.untilHome());
    ASSERT_TRUE(quranReady());
    ASSERT_TRUE(AssembledApp::waitFor([] { return quran().allThumuns().size() == 480; }, 5000));

    const struct {
        FahrasTab tab;
        size_t rows;
        const char* query;
        int number;
    } cases[] = {{FahrasTab::juz, 30, "٣٠", 30}, {FahrasTab::hizb, 60, "", 59}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.tab));
        awaitTask(quran().navigateToSurah(2));
        SurahListScreen* index = openIndex(app, {{QStringLiteral("tab"), int(c.tab)}});
        ASSERT_TRUE(index);
        ASSERT_EQ(index->tab(), c.tab);
        ASSERT_EQ(index->tiles().size(), c.rows);
        // The subtitles name the surah, juz and hizb in the print's lettering.
        auto* first = qobject_cast<IndexTile*>(index->tiles().front().data());
        ASSERT_TRUE(first);
        EXPECT_FALSE(first->subtitleSpans().isEmpty());
        AssembledApp::pump(200);
        app.keep(kShots, QStringLiteral("tab%1_ar_light_480x860").arg(int(c.tab)));
        if (*c.query) type(index, QString::fromUtf8(c.query));
        FahrasTile* tile = nullptr;
        for (const auto& t : index->tiles())
            if (t && t->number() == c.number) tile = t;
        ASSERT_TRUE(tile) << c.query;
        tile->setFocus();
        QTest::keyClick(tile, Qt::Key_Return);
        ASSERT_TRUE(
            AssembledApp::waitFor([&] { return dynamic_cast<MushafReaderScreen*>(app.router().currentPage()); }, 5000));
        EXPECT_TRUE(AssembledApp::waitFor([] { return quran().currentSurahNumber.value() == 78; }, 3000))
            << quran().currentSurahNumber.value();
        EXPECT_EQ(quran().currentJuz.value(), 30);
        app.router().pop();
        AssembledApp::pump(30);
    }

    SurahListScreen* index = openIndex(app, {{QStringLiteral("tab"), int(FahrasTab::thumn)}});
    ASSERT_TRUE(index);
    EXPECT_EQ(index->tiles().size(), 480u);
    AssembledApp::pump(300);
    app.keep(kShots, QStringLiteral("thumn_ar_light_480x860"));
    auto* button = index->findChild<QAbstractButton*>(QStringLiteral("quranIndexTab1"));
    ASSERT_TRUE(button);
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Return);
    AssembledApp::pump(30);
    EXPECT_EQ(index->tab(), FahrasTab::naqza);
    EXPECT_TRUE(index->tiles().empty());
    EXPECT_EQ(index->emptyMessage(), Fahras::naqzaUnavailableText());
    app.keep(kShots, QStringLiteral("naqza_ar_light_480x860"));
}

TEST(QuranIndexApp, AWideWindowShowsTheSurahsAsAGridInBothLanguagesAndThemes) {
    AssembledApp app(AssembledApp::Options{.windowSize = {1440, 900}});
    ASSERT_TRUE(app.untilHome());
    ASSERT_TRUE(quranReady());
    awaitTask(quran().navigateToSurah(8));
    SurahListScreen* index = openIndex(app);
    ASSERT_TRUE(index);
    EXPECT_GE(index->gridColumns(), 2);
    EXPECT_LE(index->gridColumns(), 4);
    const int columns = index->gridColumns();
    const int rowStart = 7 - 7 % columns;
    EXPECT_TRUE(anchoredAt(index, rowStart)) << "the grid row holding surah 8 is at the top";
    for (int i = rowStart; i < rowStart + columns; ++i)
        EXPECT_EQ(index->tiles().at(i)->y(), index->tiles().at(rowStart)->y()) << "one grid row";
    struct Look {
        bool arabic;
        bool dark;
        QSize size;
        const char* name;
    };
    for (const Look& look : {Look{true, false, {1440, 900}, "surahs_ar_light_1440x900"},
                             Look{true, true, {1440, 900}, "surahs_ar_dark_1440x900"},
                             Look{false, false, {1440, 900}, "surahs_en_light_1440x900"},
                             Look{false, true, {480, 860}, "surahs_en_dark_480x860"}}) {
        SCOPED_TRACE(look.name);
        app.chooseLanguage(look.arabic ? QLocale(QLocale::Arabic) : QLocale(QLocale::English));
        app.chooseTheme(look.dark ? QStringLiteral("dark") : QStringLiteral("light"));
        app.resize(look.size.width(), look.size.height());
        index = shownIndex(app);
        ASSERT_TRUE(index);
        app.keep(kShots, QString::fromLatin1(look.name));
    }
    EXPECT_EQ(index->gridColumns(), 0) << "the narrow window lists them";
}

}  // namespace
