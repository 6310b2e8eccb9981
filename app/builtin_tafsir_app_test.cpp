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
    MushafPage* page = readyMushafPage(screen, *verse.kfgqpcPage);
    ASSERT_TRUE(page);
    MushafAyahRegionRef region;
    for (const MushafAyahRegionRef& a : page->pageAyahs())
        if (a->surah == 2 && a->ayah == 254) region = a;
    ASSERT_TRUE(region);
    AyahActionCarouselOverlay* tray = openTrayOn(screen, page, region);
    ASSERT_TRUE(tray);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return tray->tafsirText().has_value(); }, 10000));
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
    ASSERT_TRUE(router.push(QStringLiteral("/quran/tafsir-books")));
    TafsirBooksScreen* books = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            books = qobject_cast<TafsirBooksScreen*>(router.currentPage());
            return books && books->isLoaded();
        },
        8000));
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

}  // namespace
