/*
 * Drives the reader in a real window over a small three-passage book, with preferences and library
 * packs in a temporary folder. Tests open the reader through the fixture, act by key or method
 * call, let the pager come to rest, and then compare the reader, the toast and the stored state.
 * Since the reader saves through detached tasks, results that arrive later are waited for and not
 * read at once. Two tests leave the reader aside: one opens the surrounding screen on a book that
 * cannot be read, the other measures a single page.
 */
#include "features/tafsir/tafsir_ayah_reader.h"
#include "features/tafsir/tafsir_entry_page.h"
#include "features/tafsir/tafsir_reader_screen.h"

#include "core/services/registry.h"
#include "core/services/study_text_scale.h"
#include "core/study_marks/study_marks.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/app_toast_overlay.h"
#include "ui/widgets/snapping_pager.h"
#include "data/hadith/hadith_data_source.h"
#include "data/hadith/hadith_repository.h"
#include "data/library/library_json_data_source.h"
#include "data/library/library_packs.h"
#include "data/library/library_repository.h"
#include "features/tafsir/tafsir_block_text.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"
#include "testing/await_task.h"
#include "testing/temp_dir.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Stands in for the hadith source that the library needs to be built; it answers each query with
// nothing.
class NoHadith : public HadithDataSource {
public:
    QCoro::Task<QList<HadithCollection>> getCollections() override { co_return {}; }
    QCoro::Task<QList<HadithModel>> getHadithsByCollection(qint64) override { co_return {}; }
    QCoro::Task<std::optional<HadithModel>> getHadithOfDay(qint64) override { co_return std::nullopt; }
};

TafsirAyah record(int surah, int ayah, const QString& text) {
    // The id joins both numbers, as in 18:4, which is the form the reading place and the bookmarks
    // are compared in below.
    return TafsirAyah{QStringLiteral("%1:%2").arg(surah).arg(ayah), surah, ayah, text};
}

// A book of three passages in surah 18 (numbered alike in both readings
// there): one for ayahs 1 to 3 with its ayah markers, then ayahs 4 and 5.
class TafsirAyahReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Registry::instance().clear();
        // The reader stores bookmarks through the global instance, so it must point at this
        // fixture's file before a reader is opened.
        Preferences::setInstance(&prefs);
        applyAppTheme(lightTheme());
        StudyTextScale::current().set(1.0);
        window.resize(1000, 800);
        window.setLayoutDirection(Qt::RightToLeft);
        OverlayHost::attach(&window);
        window.show();
        LibraryPacksOptions options;
        options.root = dir.file(QStringLiteral("packs"));
        options.server = [] { return QUrl(); };
        packs = std::make_shared<LibraryPacks>(options);
        auto hadith = std::make_shared<HadithRepository>(
            std::vector<std::shared_ptr<HadithDataSource>>{std::make_shared<NoHadith>()},
            HadithRepository::DailyHooks{}, &prefs);
        library = std::make_shared<LibraryRepository>(std::make_shared<LibraryJsonDataSource>(packs, hadith), &prefs);
        book.id = QStringLiteral("t_sample");
        book.titleAr = QStringLiteral("كتاب التجربة");
        book.type = LibraryBookType::tafsirBook;
        TafsirReaderData data;
        const TafsirSurah surah{18, QStringLiteral("الكهف"), {}};
        data.entries << TafsirReadingEntry{surah,
                                           record(18, 1, QStringLiteral("{1} أول {2} ثان {3} ثالث")),
                                           3,
                                           {"18:1", "18:2", "18:3"}}
                     << TafsirReadingEntry{surah, record(18, 4, QStringLiteral("شرح الرابعة")), 4, {"18:4"}}
                     << TafsirReadingEntry{surah, record(18, 5, QStringLiteral("شرح الخامسة")), 5, {"18:5"}};
        // The local variable hides the member of the same name, hence the explicit this.
        this->data = std::make_shared<const TafsirReaderData>(std::move(data));
    }
    void TearDown() override {
        // The order matters: the toast goes first, then the reader, then a short run of the event
        // loop for work still queued. The global preferences are released only after that, before
        // the fixture's own object is destroyed.
        if (auto e = AppToast::current()) e->remove();
        delete reader;
        QTest::qWait(5);
        Registry::instance().clear();
        Preferences::setInstance(nullptr);
    }
    TafsirAyahReader* open(int index, std::optional<TafsirFocus> focus = std::nullopt) {
        // Without a Quran repository no verses are requested, and the empty callback means a book
        // switch would be reported to nobody.
        reader = new TafsirAyahReader(book, data, index, focus, library, nullptr, {}, &window);
        reader->resize(window.size());
        reader->show();
        // Gives the zero timer set in showEvent time to fire, so the opening entry is recorded
        // before the test goes on.
        QTest::qWait(30);
        return reader;
    }
    QString toastText() const {
        auto e = AppToast::current();
        auto* t = e ? qobject_cast<AppToastOverlay*>(e->widget()) : nullptr;
        return t ? t->lines().lines.join(QLatin1Char(' ')) : QString();
    }
    // Waits for the scrolling to end, then a little longer for detached saves. A timeout is not
    // reported here; it shows in the expectations that follow.
    void settle() {
        (void)QTest::qWaitFor([&] { return !reader->pager()->isScrolling(); }, 2000);
        QTest::qWait(20);
    }

    TempDir dir;
    // Declared before the library, which holds a pointer to it, so it is destroyed after the
    // library.
    Preferences prefs{dir.file(QStringLiteral("prefs.json"))};
    QWidget window;
    std::shared_ptr<LibraryPacks> packs;
    std::shared_ptr<LibraryRepository> library;
    LibraryBook book;
    std::shared_ptr<const TafsirReaderData> data;
    QPointer<TafsirAyahReader> reader;
};

// Walks from entry 0 to 2, is refused at the end, walks back to 0 and is refused again. A refusal
// must leave the index alone and show the toast for that end.
TEST_F(TafsirAyahReaderTest, LeftArrowReadsOnAndTheEndsSaySo) {
    open(0);
    QTest::keyClick(reader, Qt::Key_Left);
    settle();
    EXPECT_EQ(reader->currentIndex(), 1);
    EXPECT_EQ(reader->pager()->position(), 1.0);
    QTest::keyClick(reader, Qt::Key_Left);
    settle();
    ASSERT_EQ(reader->currentIndex(), 2);
    EXPECT_EQ(awaitTask(library->getLastReadBlockId(book.id)), QStringLiteral("18:5")) << "the place is recorded";
    QTest::keyClick(reader, Qt::Key_Left);
    settle();
    EXPECT_EQ(reader->currentIndex(), 2);
    EXPECT_EQ(toastText(), QStringLiteral("هذه آخر آية"));
    QTest::keyClick(reader, Qt::Key_Right);
    settle();
    EXPECT_EQ(reader->currentIndex(), 1);
    reader->goToRelative(-1);
    settle();
    reader->goToRelative(-1);
    // No settling is needed, because a refused step shows its toast within the call and starts no
    // animation.
    EXPECT_EQ(reader->currentIndex(), 0);
    EXPECT_EQ(toastText(), QStringLiteral("هذه أول آية"));
    // Every entry reached is a visited study place.
    ASSERT_TRUE(StudyMarks::instance().lastIn(QStringLiteral("tafsir")));
    EXPECT_EQ(studyTextArg(*StudyMarks::instance().lastIn(QStringLiteral("tafsir")), QStringLiteral("ayahId")),
              QStringLiteral("18:1"));
}

TEST_F(TafsirAyahReaderTest, ABookmarkIsStoredSortedAndTheStudySavedListFollows) {
    // Written before the reader is opened, as the constructor reads the bookmarks.
    prefs.setStringList(tafsirBookmarksKey(book.id), {QStringLiteral("18:5")});
    open(1);
    EXPECT_EQ(reader->bookmarks(), (QSet<QString>{"18:5"})) << "the stored bookmarks are read";
    const QString placeId = QStringLiteral("tafsir|t_sample:18:4");
    reader->toggleBookmark();
    // Added second but listed first, so the stored list is sorted and not in order of adding.
    EXPECT_EQ(prefs::readStringList(prefs, tafsirBookmarksKey(book.id)), (QStringList{"18:4", "18:5"}));
    EXPECT_EQ(toastText(), QStringLiteral("تم حفظ الآية"));
    // The study list follows in a detached task that loads the marks first, so the test has to
    // wait for it, unlike the stored bookmarks above.
    ASSERT_TRUE(QTest::qWaitFor([&] { return StudyMarks::instance().isSaved(placeId); }, 2000));
    EXPECT_EQ(reader->findChild<QWidget*>(QStringLiteral("tafsirReaderActions"))->property("bookmarkSymbol"),
              QStringLiteral("bookmark.fill"));
    reader->toggleBookmark();
    EXPECT_EQ(prefs::readStringList(prefs, tafsirBookmarksKey(book.id)), (QStringList{"18:5"}));
    EXPECT_EQ(toastText(), QStringLiteral("تم إزالة الحفظ"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !StudyMarks::instance().isSaved(placeId); }, 2000));
}

TEST_F(TafsirAyahReaderTest, TheFocusIsSetApartOnlyInItsPassageAndTheTextSizeFollowsTheStudyScale) {
    open(0, TafsirFocus{18, {2}});
    TafsirEntryPage* page = reader->currentPage();
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->focusRange());
    const QString text = data->entries.at(0).ayah.textAr;
    // The focus runs from the marker of ayah 2 to that of ayah 3; trimming removes white space at
    // its edges.
    EXPECT_EQ(text.mid(page->focusRange()->start, page->focusRange()->end - page->focusRange()->start).trimmed(),
              QStringLiteral("{2} ثان"));
    EXPECT_TRUE(page->passage()->focusBlock());
    EXPECT_EQ(page->shownQuranText(), QStringLiteral("...")) << "no Quran text store: the card says so";
    reader->goToRelative(1);
    settle();
    ASSERT_TRUE(reader->currentPage());
    EXPECT_FALSE(reader->currentPage()->focusRange()) << "another ayah's passage";
    const qreal before = reader->currentPage()->passage()->params().style.size;
    // No wait follows: the subscription applies the new size and refills the live pages within
    // this call.
    StudyTextScale::current().set(StudyTextScale::stepped(2, 1.0));
    EXPECT_DOUBLE_EQ(reader->settings().fontScale, StudyTextScale::stepped(2, 1.0));
    EXPECT_GT(reader->currentPage()->passage()->params().style.size, before);
}

// A book the index says has text, whose read gives no surah at all (here a
// pack whose files are gone): the reader says it could not open the book
// rather than showing it as a book without text.
TEST_F(TafsirAyahReaderTest, ABookThatReadsEmptyShowsTheFailure) {
    LibraryBook gone = book;
    gone.sourceKind = LibrarySourceKind::download;
    gone.asset = dir.file(QStringLiteral("packs/tafsir/gone"));
    // The index promises text, so an empty read counts as a failure and not as a book without
    // content.
    gone.itemCount = 6236;
    auto* screen = new TafsirReaderScreen(gone, library, nullptr, std::nullopt, std::nullopt, &window);
    screen->resize(window.size());
    screen->show();
    // Either outcome ends the wait, so a wrong one fails at the next line and not by timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->isLoaded() || screen->loadFailed(); }, 5000));
    EXPECT_TRUE(screen->loadFailed());
    EXPECT_TRUE(screen->findChild<QWidget*>(QStringLiteral("tafsirReaderFailureText")));
    EXPECT_FALSE(screen->findChild<QWidget*>(QStringLiteral("tafsirIndexEmpty")));
    // TearDown deletes only the fixture's reader, so this screen is removed here while the
    // preferences are still installed.
    delete screen;
}

// The Quran text over a passage stands 1.95 × its size apart, times the
// spacing choice, as the passage does with its own factor.
TEST_F(TafsirAyahReaderTest, TheQuranTextLinesStandTheirStylesLineHeightApart) {
    for (const double spacing : {0.88, 1.0, 1.16}) {
        // Returns the label's height for a number of short lines, built on a fresh page each time.
        // A missing label gives -1 for both calls, so their difference of 0 fails the comparison.
        const auto heightOf = [&](int lines) {
            QStringList text;
            for (int i = 0; i < lines; ++i) text << QStringLiteral("قُلْ هُوَ اَ۬للَّهُ أَحَدٌ");
            TafsirEntryPage page;
            TafsirEntryPage::Content c{.entry = data->entries.at(1), .book = book};
            c.quran.text = text.join(QLatin1Char('\n'));
            // Marks the verses as arrived, so the page has its text to show and not the waiting
            // state.
            c.quranArrived = true;
            c.settings = ReaderDisplaySettings{1.0, spacing, true};
            page.resize(900, 700);
            page.setContent(c);
            auto* label = page.findChild<QLabel*>(QStringLiteral("tafsirQuranText"));
            return label ? label->heightForWidth(600) : -1;
        };
        // Subtracting two heights removes whatever is fixed around the text and leaves three line
        // distances. For a size of 23 that is 44.85 pixels each at spacing 1.0, about 39.5 at 0.88
        // and 52.0 at 1.16; the tolerance of 1.5 leaves room for rounding.
        EXPECT_NEAR((heightOf(5) - heightOf(2)) / 3.0, 23 * 1.95 * spacing, 1.5) << "spacing " << spacing;
    }
}

}  // namespace
