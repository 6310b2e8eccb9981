// The two tafsir books that come with the program, as a new profile meets
// them: the tray's tafsir card on the Throne verse, the tafsir books screen
// and the packs page's count of built-in books.

#include "app/test_support/assembled_app.h"
#include "app/test_support/ayah_tray_steps.h"
#include "core/l10n/numerals.h"
#include "core/quran/ayah_number_maps.h"
#include "data/library/library_repository.h"
#include "data/quran/quran_repository.h"
#include "features/library_packs/library_packs_screen.h"
#include "core/startup/detached_task.h"
#include "core/study_marks/study_marks.h"
#include "features/study_tools/open_study_place.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/tafsir/tafsir_books_screen.h"
#include "features/tafsir/tafsir_navigation.h"
#include "features/quran/view/page/mushaf_page_cards.h"
#include "features/tafsir/tafsir_ayah_reader.h"
#include "features/tafsir/tafsir_block_text.h"
#include "features/tafsir/tafsir_book_memory.h"
#include "features/tafsir/tafsir_entry_page.h"
#include "features/tafsir/tafsir_reader_screen.h"
#include "features/tafsir/tafsir_under_ayahs_screen.h"
#include "platform/compress/compression.h"
#include "testing/fixtures.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

namespace {

// The source's own text of one Hafs ayah, from the copy kept in the tree.
QString sourceText(const QString& book, int surah, int hafsAyah) {
    const QByteArray json = Compression::brotliDecode(
        fixtures::readSource(QStringLiteral("tools/tafsir_db/source/%1/surahs/%2.json.br").arg(book).arg(surah)));
    for (const QJsonValue& v : QJsonDocument::fromJson(json).object().value(QLatin1String("ayahs")).toArray())
        if (v.toObject().value(QLatin1String("ayah")).toInt() == hafsAyah)
            return v.toObject().value(QLatin1String("text")).toString();
    return {};
}

QStringList idsOf(const QList<LibraryBook>& books) {
    QStringList ids;
    for (const LibraryBook& b : books) ids << b.id;
    return ids;
}

// The tray opened on a mushaf ayah of a page, its tafsir text read; null
// when a step did not come.
AyahActionCarouselOverlay* tafsirTrayOn(MushafReaderScreen* screen, int pageNumber, int surah, int ayah) {
    MushafPage* page = readyMushafPage(screen, pageNumber);
    if (!page) return nullptr;
    MushafAyahRegionRef region;
    for (const MushafAyahRegionRef& a : page->pageAyahs())
        if (a->surah == surah && a->ayah == ayah) region = a;
    AyahActionCarouselOverlay* tray = region ? openTrayOn(screen, page, region) : nullptr;
    if (!tray || !AssembledApp::waitFor([&] { return tafsirTextRead(tray); }, 10000)) return nullptr;
    return tray;
}

// The tafsir books screen opened and its index read; null when it never came.
TafsirBooksScreen* openedTafsirBooks(Router& router) {
    if (!router.push(QStringLiteral("/quran/tafsir-books"))) return nullptr;
    TafsirBooksScreen* books = nullptr;
    const bool loaded = AssembledApp::waitFor(
        [&] {
            books = qobject_cast<TafsirBooksScreen*>(router.currentPage());
            return books && books->isLoaded();
        },
        8000);
    return loaded ? books : nullptr;
}

TEST(BuiltInTafsirApp, ANewProfileReadsIbnKathirInTheTrayAndListsBothBooks) {
    AssembledApp app(AssembledApp::Options{.windowSize = {1280, 860}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    Router& router = app.router();

    // Qalun 2:254 is the second half of Hafs 2:255: the card shows Ibn
    // Kathir's commentary on that Hafs ayah once, naming both mushaf ayahs.
    const VerseList verses = awaitTask(Registry::instance().find<QuranRepository>().getVersesBySurah(2));
    ASSERT_TRUE(verses && verses->size() >= 254);
    const VerseModel& verse = verses->at(253);
    ASSERT_EQ(verse.ayahNum, 254);
    ASSERT_TRUE(verse.kfgqpcPage);
    router.push(QStringLiteral("/quran/mushaf"));
    MushafReaderScreen* screen = shownMushafScreen(app);
    ASSERT_TRUE(screen);
    AyahActionCarouselOverlay* tray = tafsirTrayOn(screen, *verse.kfgqpcPage, 2, 254);
    ASSERT_TRUE(tray);
    TafsirTrayCard* tafsir = tafsirCardOf(tray);
    ASSERT_GE(tafsir->books().size(), 2);
    EXPECT_EQ(idsOf(tafsir->books()).mid(0, 2),
              (QStringList{QStringLiteral("tafsir_ibn_kathir"), QStringLiteral("tafsir_baghawi")}));
    ASSERT_TRUE(tafsir->book());
    EXPECT_EQ(tafsir->book()->id, QStringLiteral("tafsir_ibn_kathir"));
    const QString expected = sourceText(QStringLiteral("ibn_kathir"), 2, 255).trimmed();
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(tafsir->text()->text, expected);
    EXPECT_EQ(tafsir->text()->range, QStringLiteral("تفسير الآيات ") + formatNumerals(QStringLiteral("253")) +
                                         QChar(0x2013) + formatNumerals(QStringLiteral("254")) +
                                         QStringLiteral(" معًا"));
    EXPECT_EQ(tafsir->text()->hafsNote, QStringLiteral("في عدّ حفص: الآية ") + formatNumerals(QStringLiteral("255")));
    QTest::keyClick(tray, Qt::Key_Escape);
    AssembledApp::pump(300);

    // The chooser of the surah and medallion cards offers both books.
    startDetached(tafsir_navigation::showTafsirChoices(screen, 2, 254));
    QList<QWidget*> tiles;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            tiles.clear();
            for (QWidget* top : QApplication::topLevelWidgets())
                for (QWidget* w : top->findChildren<QWidget*>(QStringLiteral("tafsirChoiceTile")))
                    if (w->isVisible()) tiles << w;
            return tiles.size() == 2;
        },
        5000))
        << tiles.size();
    SmoothDraggableSheet::close(tiles.first());
    AssembledApp::pump(500);

    // The tafsir books screen lists both, Ibn Kathir first.
    TafsirBooksScreen* books = openedTafsirBooks(router);
    ASSERT_TRUE(books);
    EXPECT_EQ(idsOf(books->shownBooks()),
              (QStringList{QStringLiteral("tafsir_ibn_kathir"), QStringLiteral("tafsir_baghawi")}));

    // Nothing downloaded: the packs page counts the two built-in books.
    ASSERT_TRUE(router.push(QStringLiteral("/library/packs")));
    QLabel* note = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            QWidget* current = router.currentPage();
            note = current ? current->findChild<QLabel*>(QStringLiteral("libraryPacksNoneInstalled")) : nullptr;
            return note && note->text() == noDownloadedTafsirNote(2);
        },
        8000))
        << (note ? note->text().toStdString() : "no note");
    EXPECT_EQ(noDownloadedTafsirNote(2),
              QStringLiteral("لم تنزّل تفسيرًا بعد. التفسيران المضمّنان في التطبيق موجودان دائمًا."));
    // No hadith collection ships: that is said on its screens, not logged
    // as a fault of the start.
    EXPECT_FALSE(app.logged(QStringLiteral("[uncaught]")));
}

// The tafsir reader shown and waited for until its book is read; null when
// it never came.
TafsirReaderScreen* loadedTafsirReader(Router& router) {
    TafsirReaderScreen* entry = nullptr;
    AssembledApp::waitFor(
        [&] {
            entry = qobject_cast<TafsirReaderScreen*>(router.currentPage());
            return entry && (entry->isLoaded() || entry->loadFailed());
        },
        20000);
    return entry;
}

// Every opening reads the book whole: from the books screen again and
// again, and from the tray's full-book button on Qalun 1:1.
TEST(BuiltInTafsirApp, TheTafsirReaderOpensWithItsBookEveryTime) {
    AssembledApp app(AssembledApp::Options{.windowSize = {1280, 860}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    Router& router = app.router();
    const QString empty = QStringLiteral("لا يحوي هذا التفسير نصوصاً بعد.");
    const auto emptyShown = [&](QWidget* screen) {
        for (QLabel* l : screen->findChildren<QLabel*>())
            if (l->isVisible() && l->text() == empty) return true;
        return false;
    };
    for (int opening = 1; opening <= 3; ++opening) {
        TafsirBooksScreen* books = openedTafsirBooks(router);
        ASSERT_TRUE(books);
        QWidget* tile = nullptr;
        for (QWidget* w : books->findChildren<QWidget*>(QStringLiteral("tafsirBookTile")))
            if (w->isVisible() && !tile) tile = w;
        ASSERT_TRUE(tile);
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        TafsirReaderScreen* entry = loadedTafsirReader(router);
        ASSERT_TRUE(entry && entry->isLoaded()) << "opening " << opening;
        EXPECT_EQ(entry->book().id, QStringLiteral("tafsir_ibn_kathir"));
        EXPECT_EQ(entry->data()->content.surahs.size(), 114) << "opening " << opening;
        AssembledApp::pump(100);
        EXPECT_FALSE(emptyShown(entry)) << "opening " << opening;
        router.pop();
        router.pop();
        AssembledApp::pump(200);
    }

    router.push(QStringLiteral("/quran/mushaf"));
    MushafReaderScreen* screen = shownMushafScreen(app);
    ASSERT_TRUE(screen);
    AyahActionCarouselOverlay* tray = tafsirTrayOn(screen, 1, 1, 1);
    ASSERT_TRUE(tray);
    // The tafsir card's own full-book button: the one whose header holds
    // the card's book chooser.
    const auto inTafsirHead = [](QWidget* w) {
        for (QWidget* up = w->parentWidget(); up; up = up->parentWidget())
            if (up->findChild<QWidget*>(QStringLiteral("tray-tafsir-picker")) ||
                up->findChild<QWidget*>(QStringLiteral("tray-tafsir-chips")))
                return up->findChildren<QWidget*>(QStringLiteral("tray-card-expand")).size() == 1;
        return false;
    };
    QWidget* expand = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            for (QWidget* w : tray->findChildren<QWidget*>(QStringLiteral("tray-card-expand")))
                if (w->isVisible() && inTafsirHead(w)) expand = w;
            return expand != nullptr;
        },
        5000));
    QTest::mouseClick(expand, Qt::LeftButton, {}, expand->rect().center());
    TafsirReaderScreen* entry = loadedTafsirReader(router);
    ASSERT_TRUE(entry && entry->isLoaded());
    EXPECT_EQ(entry->data()->content.surahs.size(), 114);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return entry->embeddedReader() != nullptr; }, 5000));
    EXPECT_FALSE(emptyShown(entry));
}

template <typename T = QWidget>
T* shownIn(QWidget* root, const QString& name) {
    for (T* w : root->findChildren<T*>(name))
        if (w->isVisible()) return w;
    return nullptr;
}

// The texts of the passages an item of the tafsir under the ayahs shows.
QStringList passagesOf(QWidget* item, const QString& name = {}) {
    QStringList out;
    for (TafsirBlockText* b : item->findChildren<TafsirBlockText*>())
        if (name.isEmpty() || b->objectName() == name) out << b->params().text;
    return out;
}

// Al-Fatiha in the mushaf's count against the books' Hafs count: each mushaf
// ayah reads the commentary on its own words (Qalun 1:1 is «الحمد لله», Hafs
// 1:2) in the reader, its header, its bottom bar, the tray and under the
// ayahs; the basmala's commentary stands with the basmala.
TEST(BuiltInTafsirApp, AlFatihaReadsTheCommentaryOfItsOwnAyahsInEveryTafsirView) {
    AssembledApp app(AssembledApp::Options{.windowSize = {1280, 860}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    Router& router = app.router();
    const VerseList fatiha = awaitTask(Registry::instance().find<QuranRepository>().getVersesBySurah(1));
    ASSERT_TRUE(fatiha && fatiha->size() == 7);
    const QString fatihaTitle = awaitTask(Registry::instance().find<QuranRepository>().getAllSurahs()).first().nameAr;
    const QList<LibraryBook> index = awaitTask(Registry::instance().find<LibraryRepository>().getIndex()).books;
    router.push(QStringLiteral("/quran/mushaf"));
    MushafReaderScreen* screen = shownMushafScreen(app);
    ASSERT_TRUE(screen);

    struct Row {
        int qalun;       // the mushaf ayah
        int hafs;        // the book's ayah it is written on
        int shownUnder;  // the mushaf ayah the passage stands under
    };
    const Row rows[] = {{1, 2, 1}, {2, 3, 2}, {3, 4, 3}, {4, 5, 4}, {5, 6, 5}, {6, 7, 7}, {7, 7, 7}};
    for (const QString& folder : {QStringLiteral("ibn_kathir"), QStringLiteral("baghawi")}) {
        const QString id = QStringLiteral("tafsir_") + folder;
        std::optional<LibraryBook> book;
        for (const LibraryBook& b : index)
            if (b.id == id) book = b;
        ASSERT_TRUE(book) << id.toStdString();
        TafsirBookMemory::save(id);
        for (const Row& row : rows) {
            const std::string where = id.toStdString() + " Qalun 1:" + std::to_string(row.qalun);
            const QString expected = sourceText(folder, 1, row.hafs).trimmed();
            ASSERT_FALSE(expected.isEmpty()) << where;
            const QString number = formatNumerals(QString::number(row.qalun));

            // The ayah reader opened at the mushaf ayah.
            startDetached(tafsir_navigation::openTafsirReader(screen, *book, 1, row.qalun));
            TafsirReaderScreen* entryScreen = loadedTafsirReader(router);
            ASSERT_TRUE(entryScreen && entryScreen->isLoaded()) << where;
            ASSERT_TRUE(AssembledApp::waitFor([&] { return entryScreen->embeddedReader(); }, 5000)) << where;
            TafsirAyahReader* reader = entryScreen->embeddedReader();
            const TafsirReadingEntry& entry = reader->data()->entries.at(reader->currentIndex());
            EXPECT_TRUE(entry.ayah.ayah <= row.hafs && row.hafs <= entry.lastAyah) << where;
            EXPECT_EQ(entry.ayah.textAr.trimmed(), expected) << where;
            QLabel* pill = shownIn<QLabel>(reader, QStringLiteral("tafsirReaderPillAyah"));
            QLabel* bar = shownIn<QLabel>(reader, QStringLiteral("tafsirReaderPositionLabel"));
            ASSERT_TRUE(pill && bar) << where;
            EXPECT_EQ(pill->text(), entry.ayahLabel()) << where;
            EXPECT_EQ(bar->text(), entry.positionLabel()) << where;
            EXPECT_TRUE(pill->text().contains(number)) << where << " " << pill->text().toStdString();
            ASSERT_TRUE(AssembledApp::waitFor(
                [&] { return reader->currentPage() && reader->currentPage()->shownQuranText() != "..."; }, 5000));
            EXPECT_TRUE(reader->currentPage()->shownQuranText().contains(fatiha->at(row.qalun - 1).textAr.trimmed()))
                << where;
            if (row.qalun <= 2)
                app.keep(QStringLiteral("fatiha"), QStringLiteral("reader_%1_%2").arg(folder).arg(row.qalun));
            QLabel* hero = shownIn<QLabel>(reader->currentPage(), QStringLiteral("tafsirHeroNumber"));
            ASSERT_TRUE(hero) << where;
            EXPECT_TRUE(hero->text().contains(number)) << where;
            router.pop();
            ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPage() == screen; }, 3000)) << where;

            // The tray's tafsir card on the mushaf ayah.
            AyahActionCarouselOverlay* tray = tafsirTrayOn(screen, 1, 1, row.qalun);
            ASSERT_TRUE(tray) << where;
            const TafsirTrayCard* tafsir = tafsirCardOf(tray);
            ASSERT_TRUE(tafsir->book() && tafsir->book()->id == id) << where;
            EXPECT_EQ(tafsir->text()->text, expected) << where;
            QTest::keyClick(tray, Qt::Key_Escape);
            AssembledApp::pump(300);

            // Under the ayahs: the passage under the ayah it ends at.
            startDetached(openTafsirUnderAyahs(screen, 1, row.qalun, *book));
            TafsirUnderAyahsScreen* under = nullptr;
            ASSERT_TRUE(AssembledApp::waitFor(
                [&] {
                    under = qobject_cast<TafsirUnderAyahsScreen*>(router.currentPage());
                    return under && !under->isStarting() && under->cachedSurahs().contains(1);
                },
                8000))
                << where;
            QWidget* item = nullptr;
            const QString itemName = QStringLiteral("ayah-1-%1").arg(row.shownUnder);
            ASSERT_TRUE(AssembledApp::waitFor([&] { return (item = shownIn(under, itemName)); }, 4000)) << where;
            EXPECT_TRUE(passagesOf(item).contains(expected)) << where;
            if (row.qalun == 1) {
                app.keep(QStringLiteral("fatiha"), QStringLiteral("under_%1").arg(folder));
                const QString basmala = sourceText(folder, 1, 1).trimmed();
                EXPECT_FALSE(passagesOf(item).isEmpty());
                EXPECT_EQ(passagesOf(item, QStringLiteral("tafsirUnderBasmalaPassage")), QStringList{basmala}) << where;
                EXPECT_EQ(passagesOf(item).count(basmala), 1) << "the basmala's commentary once, with the basmala";
                EXPECT_TRUE(shownIn(item, QStringLiteral("tafsirUnderBasmala")));
            }
            QTest::keyClick(under, Qt::Key_Escape);
            ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPage() == screen; }, 3000)) << where;
        }

        // The basmala's own entry: named as the basmala, over its words,
        // its id the book's own (bookmarks and the last read keep it).
        startDetached(tafsir_navigation::openTafsirReader(screen, *book, std::nullopt, std::nullopt));
        TafsirReaderScreen* entryScreen = loadedTafsirReader(router);
        ASSERT_TRUE(entryScreen && entryScreen->isLoaded());
        entryScreen->openReaderAt(0);
        TafsirAyahReader* reader = nullptr;
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] { return (reader = qobject_cast<TafsirAyahReader*>(router.currentPage())); }, 4000));
        const TafsirReadingEntry& basmala = reader->data()->entries.at(0);
        EXPECT_TRUE(basmala.isBasmala());
        EXPECT_EQ(basmala.ayah.id, id + QStringLiteral("-surah-1-ayah-1"));
        EXPECT_EQ(shownIn<QLabel>(reader, QStringLiteral("tafsirReaderPillAyah"))->text(), QStringLiteral("البسملة"));
        EXPECT_EQ(shownIn<QLabel>(reader, QStringLiteral("tafsirReaderPositionLabel"))->text(),
                  fatihaTitle + QStringLiteral(" · البسملة"));
        ASSERT_TRUE(AssembledApp::waitFor([&] { return reader->currentPage(); }, 3000));
        EXPECT_EQ(reader->currentPage()->shownQuranText(), tafsirBasmalaText());
        app.keep(QStringLiteral("fatiha"), QStringLiteral("basmala_%1").arg(folder));
        // Its study place is its own and reopens on it, not on «الحمد لله».
        const QString basmalaId = basmala.ayah.id;
        std::optional<StudyPlace> place;
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] {
                place = StudyMarks::instance().lastIn(QStringLiteral("tafsir"));
                return place && studyTextArg(*place, QStringLiteral("ayahId")) == basmalaId;
            },
            3000));
        router.pop();
        router.pop();
        ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPage() == screen; }, 3000));
        ASSERT_TRUE(awaitTask(openStudyPlace(*place)));
        TafsirReaderScreen* reopened = loadedTafsirReader(router);
        ASSERT_TRUE(reopened && AssembledApp::waitFor([&] { return reopened->embeddedReader(); }, 5000));
        const TafsirAyahReader* again = reopened->embeddedReader();
        EXPECT_EQ(again->data()->entries.at(again->currentIndex()).ayah.id, basmalaId);
        router.pop();
        ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPage() == screen; }, 3000));
    }
}

// The «التفسير» of the surah card and of the medallion card opens the book
// chosen at the card's place: the surah's first ayah, the mark's ayah.
TEST(BuiltInTafsirApp, TheCardsTafsirOpensTheChosenBookAtTheirPlace) {
    AssembledApp app(AssembledApp::Options{.windowSize = {1280, 860}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    Router& router = app.router();
    router.push(QStringLiteral("/quran/mushaf"));
    MushafReaderScreen* screen = shownMushafScreen(app);
    ASSERT_TRUE(screen);
    // Picks the first book of the chooser and waits for the reader it opens.
    const auto chooseFirstBook = [&]() -> TafsirReaderScreen* {
        QWidget* tile = nullptr;
        if (!AssembledApp::waitFor(
                [&] {
                    for (QWidget* top : QApplication::topLevelWidgets())
                        for (QWidget* w : top->findChildren<QWidget*>(QStringLiteral("tafsirChoiceTile")))
                            if (w->isVisible() && !tile) tile = w;
                    return tile != nullptr;
                },
                5000))
            return nullptr;
        AssembledApp::pump(300);
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        return loadedTafsirReader(router);
    };
    const auto entryShown = [](TafsirReaderScreen* entry) -> const TafsirReadingEntry* {
        if (!entry || !AssembledApp::waitFor([&] { return entry->embeddedReader() != nullptr; }, 5000)) return nullptr;
        TafsirAyahReader* reader = entry->embeddedReader();
        return &reader->data()->entries.at(reader->currentIndex());
    };

    // Al-Baqara opens on page 2: its card's tafsir is at its first ayah.
    MushafPage* page = readyMushafPage(screen, 2);
    ASSERT_TRUE(page);
    page->showSurahCardFor(2);
    MushafSurahCard* card = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor([&] { return (card = app.window().findChild<MushafSurahCard*>()); }, 5000));
    auto* tafsir = card->findChild<QAbstractButton*>(QStringLiteral("surahCardTafsir"));
    ASSERT_TRUE(tafsir);
    AssembledApp::pump(300);
    tafsir->click();
    const TafsirReadingEntry* entry = entryShown(chooseFirstBook());
    ASSERT_TRUE(entry) << "the book opened at an ayah, not at its index";
    EXPECT_EQ(entry->ayah.surah, 2);
    EXPECT_EQ(entry->ayah.ayah, 1);
    router.pop();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPage() == screen; }, 3000));

    // A medallion of the printed frame: the mark's own ayah.
    std::optional<int> medallion;
    for (int number = 3; number <= 12 && !medallion; ++number) {
        page = readyMushafPage(screen, number);
        ASSERT_TRUE(page);
        AssembledApp::waitFor([&] { return page->medallions() && !page->medallions()->empty(); }, 3000);
        if (page->medallions())
            for (int i = 0; i < int(page->medallions()->size()); ++i)
                if (!medallion && page->medallions()->at(i).thumn) medallion = i;
    }
    ASSERT_TRUE(medallion) << "no thumn medallion on pages 3 to 12";
    page->showMedallionCard(*medallion);
    MushafThumnCard* thumn = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor([&] { return (thumn = app.window().findChild<MushafThumnCard*>()); }, 5000));
    ASSERT_TRUE(thumn->data().mark.surah && thumn->data().mark.ayah);
    const int surah = *thumn->data().mark.surah;
    const int ayah = *thumn->data().mark.ayah;
    tafsir = thumn->findChild<QAbstractButton*>(QStringLiteral("thumnCardTafsir"));
    ASSERT_TRUE(tafsir);
    AssembledApp::pump(300);
    tafsir->click();
    entry = entryShown(chooseFirstBook());
    ASSERT_TRUE(entry) << "the book opened at an ayah, not at its index";
    EXPECT_EQ(entry->ayah.surah, surah);
    const int hafs = commentaryAyahNumbersForQalun(surah, ayah).first();
    EXPECT_TRUE(entry->ayah.ayah <= hafs && hafs <= entry->lastAyah)
        << surah << ":" << ayah << " in " << entry->ayah.ayah << "–" << entry->lastAyah;
}

}  // namespace
