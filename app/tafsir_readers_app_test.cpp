/*
 * Checks the ways of reading a tafsir in the assembled program, first with no book installed and
 * then with one downloaded pack. The pack comes from a local server, and the walk passes through
 * the surah index, the passage pager, a bookmark reopened as a study place, the mushaf's chooser
 * and the screen with the tafsir under the ayahs. The stages share one router stack and one set of
 * preferences, so each depends on the pages popped and the values stored before it. What is stored
 * late is polled for, and page pointers are mostly fetched again after pictures that change the
 * language.
 */
#include "app/test_support/assembled_app.h"
#include "app/test_support/shipped_data_without.h"
#include "app/test_support/mushaf_reader_app.h"
#include "core/l10n/numerals.h"
#include "core/startup/detached_task.h"
#include "core/study_marks/study_marks.h"
#include "ui/widgets/adaptive_icon_group.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/app_toast_overlay.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "ui/widgets/snapping_pager.h"
#include "data/library/library_packs.h"
#include "data/library/library_repository.h"
#include "data/quran/quran_repository.h"
#include "ui/widgets/indexed_row_list.h"
#include "features/quran/reader/reader_chrome.h"
#include "features/quran/view/page/mushaf_ayah_actions.h"
#include "features/study_tools/open_study_place.h"
#include "features/study_tools/study_widgets.h"
#include "features/tafsir/tafsir_ayah_reader.h"
#include "features/tafsir/tafsir_books_screen.h"
#include "features/tafsir/tafsir_choice_tile.h"
#include "features/tafsir/tafsir_entry_page.h"
#include "features/tafsir/tafsir_reader_screen.h"
#include "features/tafsir/tafsir_under_ayahs_screen.h"
#include "platform/compress/compression.h"
#include "platform/prefs/tolerant_read.h"
#include "testing/fixtures.h"
#include "testing/local_http_server.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTest>

namespace {

constexpr const char* kShots = "i93";

void clickCentre(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// Gives the first visible match among the descendants of the open windows, or null. Call it again
// after a round of pictures, as a widget found before may have been replaced.
template <typename T = QWidget>
T* shown(const QString& name) {
    for (QWidget* top : QApplication::topLevelWidgets())
        for (T* w : top->findChildren<T*>(name))
            if (w->isVisible()) return w;
    return nullptr;
}

// Gives an empty string when there is no toast or its widget is of another kind, so it can be
// polled at any time. Several lines are joined by a space and compare as one text.
QString toastText() {
    auto e = AppToast::current();
    auto* t = e ? qobject_cast<AppToastOverlay*>(e->widget()) : nullptr;
    return t ? t->lines().lines.join(QLatin1Char(' ')) : QString();
}

// Renders of what is on screen in both languages and themes, wide and
// narrow. A page found again by `refind` after each change.
void shots(AssembledApp& app, const QString& state, bool languages = true) {
    // Keeps eight pictures with both languages and four without. With languages off the current
    // language is left alone and the names still end in _ar, as in under_empty_narrow_light_ar, so
    // the caller must be in Arabic.
    for (const QSize size : {QSize(1440, 900), QSize(430, 860)}) {
        app.resize(size.width(), size.height());
        const QString suffix = size.width() < 600 ? QStringLiteral("_narrow") : QString();
        for (const bool english : languages ? QList<bool>{false, true} : QList<bool>{false}) {
            if (languages) app.chooseLanguage(english ? QLocale(QLocale::English) : QLocale(QLocale::Arabic));
            for (const bool dark : {false, true}) {
                app.chooseTheme(dark ? QStringLiteral("dark") : QStringLiteral("light"));
                AssembledApp::settleForShot(300);
                app.keep(QString::fromLatin1(kShots), state + suffix +
                                                          (dark ? QStringLiteral("_dark") : QStringLiteral("_light")) +
                                                          (english ? QStringLiteral("_en") : QStringLiteral("_ar")));
            }
        }
    }
    // Puts back the wide, light state, and Arabic if the language was changed, because the checks
    // after each call compare Arabic texts.
    app.resize(1440, 900);
    if (languages) app.chooseLanguage(QLocale(QLocale::Arabic));
    app.chooseTheme(QStringLiteral("light"));
}

// A tafsir pack of the fixture's two surahs, installed through the
// program's own pack store, then read every way the program offers: the
// books screen opens its surah index, a surah opens the passage pager, a
// saved place reopens it at its ayah, the mushaf's chooser lists it and the
// reader's menu shows it under the ayahs.
TEST(TafsirReadersApp, AnInstalledTafsirIsReadByIndexPagerAndUnderTheAyahs) {
    // A program without its built-in tafsir, so the downloaded pack is the
    // only book.
    const ShippedDataWithout noBuiltInTafsir({QStringLiteral("assets/data/library/tafsir")});
    // The files are served from here on, but the pack is downloaded only after the empty state has
    // been checked.
    LocalHttpServer server;
    const QJsonObject surahs = fixtures::loadJson(QStringLiteral("features/tafsir/tafsir_books_fixture.json"))
                                   .object()
                                   .value(QLatin1String("pack_surahs"))
                                   .toObject();
    for (const QString& key : surahs.keys())
        server.on(QStringLiteral("/divuvaveza/tafsir/sample/%1").arg(LibraryPacks::surahFileName(key.toInt())), 200,
                  Compression::brotliEncode(QJsonDocument(surahs.value(key).toArray()).toJson()));
    AssembledApp app(AssembledApp::Options{.windowSize = {1440, 900}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    app.chooseTheme(QStringLiteral("light"));
    Router& router = app.router();

    // With no tafsir installed the reader's menu says what is missing.
    MushafReaderScreen* mushaf = openMushafReader(app);
    ASSERT_TRUE(mushaf);
    // The menu button belongs to the reader's bars, so they are brought up and their fade is given
    // time to end before the click.
    mushaf->chrome().showBars();
    AssembledApp::waitFor([&] { return !mushaf->chrome().fadeRunning(); }, 2000);
    clickCentre(mushaf->menuButton());
    QWidget* menuRow = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (menuRow = shown(QStringLiteral("readerMenu-tafsir_under_ayahs"))); }, 3000));
    clickCentre(menuRow);
    TafsirUnderAyahsScreen* under = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            // The page can be current while it is still starting, so the condition asks for both
            // before the empty state is checked.
            under = qobject_cast<TafsirUnderAyahsScreen*>(router.currentPage());
            return under && !under->isStarting();
        },
        8000));
    EXPECT_TRUE(shown(QStringLiteral("tafsirUnderEmpty")));
    EXPECT_TRUE(shown(QStringLiteral("tafsirUnderPacks")));
    // The language stays as it is, since changing it builds pages anew and the mushaf page is
    // compared by address after the pop.
    shots(app, QStringLiteral("under_empty"), false);
    router.pop();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPage() == mushaf; }, 4000));

    app.scope.prefs.setString(QStringLiteral("library_packs_server"), server.url(QStringLiteral("/")).toString());
    LibraryPackInfo info;
    info.id = QStringLiteral("sample");
    info.title = QStringLiteral("تفسير التجربة");
    info.author = QStringLiteral("مؤلف التجربة");
    ASSERT_TRUE(awaitTask(Registry::instance().find<LibraryPacks>().download(info), 20000));
    // Leaves the mushaf reader. The pointer to it is assigned afresh before it is used again.
    router.pop();

    // The study tools' tafsir card, then the book: its surah index.
    ASSERT_TRUE(app.openStudyTools());
    StudyTapCard* tafsirCard = nullptr;
    for (StudyTapCard* c : router.currentPage()->findChildren<StudyTapCard*>(QStringLiteral("studyToolCard")))
        if (c->accessibleName() == QStringLiteral("التفسير")) tafsirCard = c;
    ASSERT_TRUE(tafsirCard);
    clickCentre(tafsirCard);
    TafsirBooksScreen* books = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            books = qobject_cast<TafsirBooksScreen*>(router.currentPage());
            return books && books->isLoaded();
        },
        6000));
    QWidget* tile = shown(QStringLiteral("tafsirBookTile"));
    ASSERT_TRUE(tile);
    clickCentre(tile);
    TafsirReaderScreen* entry = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            entry = qobject_cast<TafsirReaderScreen*>(router.currentPage());
            return entry && entry->isLoaded();
        },
        8000));
    ASSERT_EQ(entry->data()->entries.size(), 4);
    AssembledApp::pump(200);
    EXPECT_FALSE(entry->embeddedReader()) << "opened without an ayah: the index";
    QList<QWidget*> surahTiles;
    // The tiles share one name, so the visible ones are gathered and counted: two, for the two
    // surahs of the pack.
    for (QWidget* w : entry->findChildren<QWidget*>(QStringLiteral("tafsirSurahTile")))
        if (w->isVisible()) surahTiles << w;
    ASSERT_EQ(surahTiles.size(), 2);
    const QList<SurahModel> names = awaitTask(Registry::instance().find<QuranRepository>().getAllSurahs());
    ASSERT_GE(names.size(), 114);
    EXPECT_EQ(surahTiles.at(1)->accessibleName(), names.at(1).nameAr) << "the Quran text's names";
    QLabel* count = shown<QLabel>(QStringLiteral("tafsirIndexCount"));
    ASSERT_TRUE(count);
    // The two numbers have different sources: the surahs are the pack's 2, the ayahs the total of
    // the mushaf, 6214 by the next check. Both go through formatNumerals, so the expected digits
    // follow the program's numeral setting.
    EXPECT_EQ(count->text(), formatNumerals(QStringLiteral("2")) + QStringLiteral(" سورة · ") +
                                 formatNumerals(QString::number(entry->data()->totalMushafAyahs())) +
                                 QStringLiteral(" آية"));
    EXPECT_EQ(entry->data()->totalMushafAyahs(), 6214) << "the whole mushaf, whatever the book covers";
    EXPECT_TRUE(shown(QStringLiteral("tafsirResume")));
    shots(app, QStringLiteral("index"));

    // The second surah's tile opens the pager at its first passage.
    entry = qobject_cast<TafsirReaderScreen*>(router.currentPage());
    ASSERT_TRUE(entry);
    QWidget* second = nullptr;
    for (QWidget* w : entry->findChildren<QWidget*>(QStringLiteral("tafsirSurahTile")))
        if (w->isVisible() && w->property("surah").toInt() == 2) second = w;
    ASSERT_TRUE(second);
    clickCentre(second);
    TafsirAyahReader* reader = nullptr;
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return (reader = qobject_cast<TafsirAyahReader*>(router.currentPage())); }, 4000));
    // The index runs through the whole book, not through the surah: entries 0 and 1 belong to the
    // first surah, so the second begins at 2.
    EXPECT_EQ(reader->currentIndex(), 2);
    // Three dots stand in until the ayah's text has arrived. The page is tested first because
    // there may be none yet.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return reader->currentPage() && reader->currentPage()->shownQuranText() != QStringLiteral("..."); },
        6000));
    const VerseList verses = awaitTask(Registry::instance().find<QuranRepository>().getVersesBySurah(2));
    // The list is held through a pointer, so both null and empty are ruled out before first() is
    // used.
    ASSERT_TRUE(verses && !verses->isEmpty());
    EXPECT_TRUE(reader->currentPage()->shownQuranText().contains(verses->first().textAr.trimmed()))
        << "the mushaf ayah over the book's first ayah";
    AssembledApp::settleForShot(300);
    shots(app, QStringLiteral("pager"));
    reader = qobject_cast<TafsirAyahReader*>(router.currentPage());
    ASSERT_TRUE(reader);

    // The left arrow reads on; past the end a toast says so.
    reader->setFocus();
    QTest::keyClick(reader, Qt::Key_Left);
    // Entry 3 is the last of four. The next key press waits for the scroll to end too, so that it
    // is made on the settled last passage.
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return reader->currentIndex() == 3 && !reader->pager()->isScrolling(); }, 3000));
    QTest::keyClick(reader, Qt::Key_Left);
    EXPECT_TRUE(AssembledApp::waitFor([] { return toastText() == QStringLiteral("هذه آخر آية"); }, 2000));
    // The last read block is written to the library after the move, so it is polled for and not
    // read once.
    EXPECT_TRUE(AssembledApp::waitFor(
        [&] {
            return awaitTask(Registry::instance().find<LibraryRepository>().getLastReadBlockId(
                       QStringLiteral("qp_sample"))) == reader->data()->entries.at(3).ayah.id;
        },
        3000));

    // The bookmark segment by mouse: kept under the book and in the study tools.
    auto* actions = reader->findChild<AdaptiveSegmentedIconActionGroup*>(QStringLiteral("tafsirReaderActions"));
    ASSERT_TRUE(actions);
    // The click goes to the group widget, aimed at the middle of segment 1, the second one
    // counting from zero.
    QTest::mouseClick(actions, Qt::LeftButton, {}, actions->segmentRect(1).center().toPoint());
    const QString bookmarked = reader->data()->entries.at(3).ayah.id;
    // The key ends in the book's id, which keeps one bookmark list per book. The list holds block
    // ids.
    EXPECT_EQ(prefs::readStringList(app.scope.prefs, QStringLiteral("tafsir_reader_bookmarks_qp_sample")),
              QStringList{bookmarked});
    // The study tools use another form of id: the book, the surah and the displayed ayah number,
    // here surah 2 and the number of entry 3. The two stores are therefore checked separately.
    const QString placeId =
        QStringLiteral("tafsir|qp_sample:2:") + QString::number(reader->data()->entries.at(3).displayAyahNumber());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return StudyMarks::instance().isSaved(placeId); }, 3000));

    // Back to the index, back to the books.
    QTest::keyClick(reader, Qt::Key_Escape);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return qobject_cast<TafsirReaderScreen*>(router.currentPage()); }, 3000));
    router.pop();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return qobject_cast<TafsirBooksScreen*>(router.currentPage()); }, 3000));

    // The saved place reopens the reader at its ayah, in the entry's place.
    std::optional<StudyPlace> saved;
    // The place is copied out of the list, so it can still be used after the loop.
    for (const StudyPlace& p : StudyMarks::instance().saved())
        if (p.id() == placeId) saved = p;
    ASSERT_TRUE(saved);
    ASSERT_TRUE(awaitTask(openStudyPlace(*saved)));
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            entry = qobject_cast<TafsirReaderScreen*>(router.currentPage());
            // The screen opened earlier without an ayah had no embedded reader. Reopened at a
            // place it holds one, and the router's page is still the TafsirReaderScreen around it.
            return entry && entry->embeddedReader();
        },
        8000));
    EXPECT_EQ(entry->embeddedReader()->currentIndex(), 3);
    // The bookmark made in the separate reader must be known to this new one, which shows that it
    // came through the stored list.
    EXPECT_EQ(entry->embeddedReader()->bookmarks(), (QSet<QString>{bookmarked}));
    router.pop();
    router.pop();

    // The mushaf's tafsir chooser lists the book; a choice opens its index.
    mushaf = openMushafReader(app);
    ASSERT_TRUE(mushaf);
    mushaf_ayah_actions::openTafsirChoices(mushaf);
    TafsirChoiceTile* choice = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (choice = shown<TafsirChoiceTile>(QStringLiteral("tafsirChoiceTile"))); }, 4000));
    EXPECT_EQ(choice->accessibleName(), QStringLiteral("تفسير التجربة"));
    AssembledApp::settleForShot(400);
    // Arabic only, so that the pages under the open chooser are not built anew. The tile is still
    // looked up again before the click.
    shots(app, QStringLiteral("choices"), false);
    choice = shown<TafsirChoiceTile>(QStringLiteral("tafsirChoiceTile"));
    ASSERT_TRUE(choice);
    clickCentre(choice);
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            entry = qobject_cast<TafsirReaderScreen*>(router.currentPage());
            return entry && entry->isLoaded();
        },
        8000));
    router.pop();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPage() == mushaf; }, 3000));

    // Under the ayahs from the reader's menu: the shipped text, the passage
    // under its last ayah, the place followed and remembered.
    app.scope.prefs.setString(QStringLiteral("tafsir_under_ayahs_place"), QStringLiteral("2:1"));
    // Used only in the message of the last check, to tell where the mushaf stood.
    const int pageBefore = Registry::instance().find<QuranController>().currentPage.value();
    // The task is started without being awaited, and the wait below watches the router for the
    // page it opens.
    startDetached(openTafsirUnderAyahs(mushaf, 2, 1));
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            under = qobject_cast<TafsirUnderAyahsScreen*>(router.currentPage());
            return under && !under->isStarting();
        },
        8000));
    ASSERT_TRUE(under->currentBook());
    EXPECT_EQ(under->currentBook()->id, QStringLiteral("qp_sample"));
    EXPECT_EQ(under->place(), (TafsirUnderPlace{2, 1}));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return shown(QStringLiteral("ayah-2-1")) != nullptr; }, 4000));
    QWidget* first = shown(QStringLiteral("ayah-2-1"));
    auto* firstText = first->findChild<QLabel*>(QStringLiteral("tafsirUnderAyahText"));
    ASSERT_TRUE(firstText);
    // The ayah is compared through the label's "plain" property, not through the text the label
    // displays.
    EXPECT_EQ(firstText->property("plain").toString(), verses->first().textAr.trimmed());
    AssembledApp::settleForShot(300);
    shots(app, QStringLiteral("under"));
    under = qobject_cast<TafsirUnderAyahsScreen*>(router.currentPage());
    ASSERT_TRUE(under);

    // The six ayahs the print sets apart are the shipped text.
    const VerseList ghafir = awaitTask(Registry::instance().find<QuranRepository>().getVersesBySurah(40));
    ASSERT_TRUE(ghafir);
    for (const VerseModel& v : *ghafir)
        if (v.ayahNum >= 53 && v.ayahNum <= 58) {
            EXPECT_EQ(tafsirUnderFixedAyahText(40, v.ayahNum), v.textAr.trimmed()) << v.ayahNum;
        }

    // The place outlasts the changes of size, language and theme.
    EXPECT_EQ(under->place(), (TafsirUnderPlace{2, 1}));
    // Scrolling moves the place; it is stored 600 ms after the last move.
    AssembledApp::pump(700);
    const std::optional<QString> settled =
        prefs::readString(app.scope.prefs, QStringLiteral("tafsir_under_ayahs_place"));
    EXPECT_EQ(settled, QStringLiteral("2:1"));
    // The list scrolls by row, so the ayah is first turned into its row number.
    under->list()->scrollToIndex(under->index().indexOf({2, 5}), 0, 0);
    AssembledApp::pump(100);
    // Called directly, so the place is worked out from the new scroll position at once.
    under->updatePlace();
    EXPECT_EQ(under->place(), (TafsirUnderPlace{2, 5}));
    const TafsirUnderPlace moved = under->place();
    // About 100 ms have been pumped since the scroll, well under the 600 ms delay, so the
    // preference must still read 2:1 while the screen is already at 2:5.
    EXPECT_EQ(prefs::readString(app.scope.prefs, QStringLiteral("tafsir_under_ayahs_place")), settled) << "not yet";
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            return prefs::readString(app.scope.prefs, QStringLiteral("tafsir_under_ayahs_place")) ==
                   QStringLiteral("2:5");
        },
        3000));
    // The caption must name the ayah reached by scrolling, with its digits in the program's
    // numerals.
    EXPECT_EQ(shown<QLabel>(QStringLiteral("tafsirUnderAyah"))->text(),
              QStringLiteral("الآية ") + formatNumerals(QStringLiteral("5")));
    EXPECT_EQ(under->generation(), 1);
    QTest::keyClick(under, Qt::Key_Escape);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPage() == mushaf; }, 3000));
    // The mushaf follows to the page of the place reached.
    const auto region = awaitTask(Registry::instance().find<QuranController>().ayahRegion(moved.surah, moved.ayah));
    // Without a region for the ayah there is no page to compare with, and this check is passed
    // over.
    if (region) {
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] {
                const int now = Registry::instance().find<QuranController>().currentPage.value();
                // An ayah may have parts on more than one page, so the start page or the page of
                // any part is accepted.
                if (now == region->startPage()) return true;
                for (const MushafPageRegion& part : region->regions)
                    if (part.page == now) return true;
                return false;
            },
            3000))
            << "from page " << pageBefore;
    }
    awaitTask(Registry::instance().find<LibraryPacks>().remove(LibraryPackKind::tafsir, QStringLiteral("sample")));
}

}  // namespace
