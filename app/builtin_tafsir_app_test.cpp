// The two tafsir books that come with the program, as a new profile meets
// them: the tray's tafsir card on the Throne verse, the tafsir books screen
// and the packs page's count of built-in books.

#include "app/test_support/assembled_app.h"
#include "app/test_support/ayah_tray_steps.h"
#include "core/l10n/numerals.h"
#include "data/library/library_repository.h"
#include "data/quran/quran_repository.h"
#include "features/library_packs/library_packs_screen.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/tafsir/tafsir_books_screen.h"
#include "features/tafsir/tafsir_navigation.h"
#include "features/tafsir/tafsir_reader_screen.h"
#include "platform/compress/compression.h"
#include "testing/fixtures.h"

#include <gtest/gtest.h>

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
    if (!tray || !AssembledApp::waitFor([&] { return tray->tafsirText().has_value(); }, 10000)) return nullptr;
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
    ASSERT_GE(tray->tafsirBooks().size(), 2);
    EXPECT_EQ(idsOf(tray->tafsirBooks()).mid(0, 2),
              (QStringList{QStringLiteral("tafsir_ibn_kathir"), QStringLiteral("tafsir_baghawi")}));
    ASSERT_TRUE(tray->tafsirBook());
    EXPECT_EQ(tray->tafsirBook()->id, QStringLiteral("tafsir_ibn_kathir"));
    const QString expected = sourceText(QStringLiteral("ibn_kathir"), 2, 255).trimmed();
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(tray->tafsirText()->text, expected);
    EXPECT_EQ(tray->tafsirText()->range, QStringLiteral("تفسير الآيات ") + formatNumerals(QStringLiteral("253")) +
                                             QChar(0x2013) + formatNumerals(QStringLiteral("254")) +
                                             QStringLiteral(" معًا"));
    EXPECT_EQ(tray->tafsirText()->hafsNote,
              QStringLiteral("في عدّ حفص: الآية ") + formatNumerals(QStringLiteral("255")));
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

}  // namespace
