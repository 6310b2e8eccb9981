// The tray's study cards in the assembled program: the translation that
// ships, the similar phrases of the shipped list, the cards whose study
// material is not installed, a tafsir pack installed on this computer with
// its books menu, and the user's own note written in its sheet and saved.

#include "app/test_support/assembled_app.h"
#include "app/test_support/ayah_tray_steps.h"
#include "app/test_support/mushaf_taps.h"

#include "core/quran/ayah_number_maps.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "data/library/library_packs.h"
#include "data/quran/quran_notes_repository.h"
#include "features/quran/cards/ayah_card_reader_screen.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/tray/ayah_tray_cards.h"
#include "features/quran/tray/ayah_tray_host.h"
#include "features/quran/tray/tray_tool_chooser.h"
#include "features/quran/tray/tray_tools.h"
#include "ui/widgets/adaptive_switch.h"
#include "features/quran/tray/ayah_tray_overlay.h"
#include "features/quran/tray/tray_widgets.h"
#include "features/quran/view/page/mushaf_page.h"
#include "features/quran_base/view/pictures/mushaf_vector_page.h"
#include "features/study_cards/note_images.h"
#include "features/study_cards/sayings_download_panel.h"
#include "features/tafsir/tafsir_block_text.h"
#include "features/tafsir/tafsir_reader_screen.h"
#include "features/tafsir/tafsir_book_memory.h"
#include "platform/compress/compression.h"
#include "platform/paths/app_paths.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr const char* kShots = "ayah_tray_study";

AyahActionCarouselOverlay* openTray(MushafReaderScreen* screen, MushafPage* page, const MushafAyahRegionRef& ayah) {
    AyahActionCarouselOverlay* tray = openTrayOn(screen, page, ayah);
    if (tray) AssembledApp::flush();
    return tray;
}

QWidget* cardOf(AyahActionCarouselOverlay* tray, TrayTool tool) {
    const qsizetype i = tray->cardTools().indexOf(tool);
    return i < 0 ? nullptr : tray->carousel()->pageWidget(static_cast<int>(i) + 1);
}

void showCard(AyahActionCarouselOverlay* tray, TrayTool tool) {
    tray->openTool(tool);
    AssembledApp::waitFor([&] { return !tray->carousel()->scrolling(); }, 3000);
    AssembledApp::pump(120);
}

// The same for a picture of the card, which only a run that keeps renders
// waits for.
void showCardForShot(AyahActionCarouselOverlay* tray, TrayTool tool) {
    tray->openTool(tool);
    AssembledApp::waitFor([&] { return !tray->carousel()->scrolling(); }, 3000);
    AssembledApp::settleForShot(120);
}

// A tafsir pack on this computer for one surah: every Hafs ayah its own
// sentence, the two ayahs from `shared` on one passage with their markers.
void installTafsirPack(int surah, int ayahCount, int shared) {
    const QString kind = QDir(AppPaths::applicationSupport()).filePath(QStringLiteral("library_packs/tafsir"));
    const QString folder = QDir(kind).filePath(QStringLiteral("trial"));
    QDir().mkpath(folder);
    QJsonArray rows;
    const QString both =
        QStringLiteral("{%1} جملة تجريبية تشرح الآية الأولى من المقطع. {%2} جملة تجريبية تشرح الآية الثانية منه.")
            .arg(shared)
            .arg(shared + 1);
    for (int h = 1; h <= ayahCount + 2; ++h)
        rows.append(
            QJsonArray{h, h == shared || h == shared + 1 ? both : QStringLiteral("جملة تجريبية للآية %1.").arg(h)});
    QFile file(QDir(folder).filePath(LibraryPacks::surahFileName(surah)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Compression::brotliEncode(QJsonDocument(rows).toJson(QJsonDocument::Compact)));
    file.close();
    QFile list(QDir(kind).filePath(QStringLiteral("installed.json")));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(R"([{"id": "trial", "title": "تفسير تجريبي", "author": "مؤلف تجريبي"}])");
    list.close();
    LibraryPacks::instance().revision.set(LibraryPacks::instance().revision.value() + 1);
}

MushafAyahRegionRef findAyah(MushafPage* page, int surah, int ayah) {
    for (const MushafAyahRegionRef& a : page->pageAyahs())
        if (a->surah == surah && a->ayah == ayah) return a;
    return nullptr;
}

// One card of the tray to picture: the ayah it opens on, the card shown,
// the picture's name, and what to wait for before it is taken.
struct CardShot {
    int surah;
    int ayah;
    TrayTool tool;
    QString state;
    std::function<void(AyahActionCarouselOverlay*)> then = {};
    int page = 50;
};

// The reader on page 50 with the tray open on an ayah and a card shown, for
// each card in both languages and themes. A change of language or theme may
// build the reader anew, so each picture opens it again; every card is shown
// in a look before the next look is taken, and the English looks run dark
// first, so the theme changes twice rather than four times.
void shootCards(AssembledApp& app, const std::vector<CardShot>& shots) {
    for (const bool english : {false, true})
        for (const bool darkFirst : {false, true}) {
            const bool dark = english ? !darkFirst : darkFirst;
            app.chooseLanguage(english ? QLocale(QLocale::English) : QLocale(QLocale::Arabic));
            app.chooseTheme(dark ? QStringLiteral("dark") : QStringLiteral("light"));
            AssembledApp::settleForShot(150);
            for (const CardShot& shot : shots) {
                SCOPED_TRACE(shot.state.toStdString());
                MushafReaderScreen* screen = shownMushafScreen(app);
                ASSERT_TRUE(screen);
                MushafPage* page = readyMushafPage(screen, shot.page);
                ASSERT_TRUE(page);
                AyahActionCarouselOverlay* tray = openTray(screen, page, findAyah(page, shot.surah, shot.ayah));
                ASSERT_TRUE(tray);
                if (shot.tool == TrayTool::mawsuah) {
                    tray->jumpToCard(0);
                    AssembledApp::waitFor([&] { return !tray->carousel()->scrolling(); }, 3000);
                } else {
                    showCardForShot(tray, shot.tool);
                }
                if (shot.then) shot.then(tray);
                AssembledApp::settleForShot(200);
                app.keep(QString::fromLatin1(kShots), shot.state +
                                                          (dark ? QStringLiteral("_dark") : QStringLiteral("_light")) +
                                                          (english ? QStringLiteral("_en") : QStringLiteral("_ar")));
            }
        }
    app.chooseLanguage(QLocale(QLocale::Arabic));
    app.chooseTheme(QStringLiteral("light"));
    AssembledApp::flush();
}

class AyahTrayStudyApp : public ::testing::TestWithParam<QSize> {};

// The program as it starts, the reader on page 50 and the tray open on an
// ayah there.
void openTrayOnPage50(AssembledApp& app, MushafReaderScreen*& screen, MushafPage*& page, MushafAyahRegionRef& ayah,
                      AyahActionCarouselOverlay*& tray) {
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    app.router().push(QStringLiteral("/quran/mushaf"));
    screen = shownMushafScreen(app);
    ASSERT_TRUE(screen);
    page = readyMushafPage(screen, 50);
    ASSERT_TRUE(page);
    ayah = ayahOnPage(page, 0);
    ASSERT_TRUE(ayah);
    tray = openTray(screen, page, ayah);
    ASSERT_TRUE(tray);
}

// The page the similar ayahs are looked for on: some of its ayahs (Qalun
// 3:10 and 3:11) have similar ayahs in the shipped list.
constexpr int kSimilarPage = 51;

// An ayah of that page that has similar ayahs in the shipped list, found by
// turning there and opening the tray on each ayah in turn.
void findSimilarOnPage(MushafReaderScreen* screen, AyahActionCarouselOverlay*& tray,
                       std::optional<std::pair<int, int>>& similar) {
    MushafPage* page = readyMushafPage(screen, kSimilarPage);
    ASSERT_TRUE(page);
    const QList<MushafAyahRegionRef> onPage = page->pageAyahs();
    for (const MushafAyahRegionRef& a : onPage) {
        if (a->regions.size() != 1 || a->regions.first().page != kSimilarPage) continue;
        tray = openTray(screen, page, a);
        ASSERT_TRUE(tray);
        if (!tray->load(TrayLoader::mutashabihat).empty()) {
            similar = {a->surah, a->ayah};
            break;
        }
    }
    ASSERT_TRUE(similar) << "page " << kSimilarPage << " has an ayah with similar ayahs in the shipped list";
}

// The shipped material in the cards, what is missing said so, and the
// similar ayahs leading the reader on.
TEST_P(AyahTrayStudyApp, TheStudyCardsShowWhatIsShippedAndASimilarAyahIsReached) {
    const QSize size = GetParam();
    const QString tag = QStringLiteral("_%1x%2").arg(size.width()).arg(size.height());
    AssembledApp app(AssembledApp::Options{.windowSize = size});
    MushafReaderScreen* screen = nullptr;
    MushafPage* page = nullptr;
    MushafAyahRegionRef ayah;
    AyahActionCarouselOverlay* tray = nullptr;
    ASSERT_NO_FATAL_FAILURE(openTrayOnPage50(app, screen, page, ayah, tray));

    // The shipped English translation, left to right, with its source.
    showCard(tray, TrayTool::translation);
    QWidget* translation = cardOf(tray, TrayTool::translation);
    ASSERT_TRUE(translation);
    auto* text = translation->findChild<QLabel*>(QStringLiteral("tray-translation-text"));
    ASSERT_TRUE(text);
    EXPECT_FALSE(text->text().isEmpty());
    EXPECT_NE(text->text(), QStringLiteral("لا توجد ترجمة لهذه الآية."));
    EXPECT_EQ(text->layoutDirection(), Qt::LeftToRight);
    EXPECT_TRUE(translation->findChild<QLabel*>(QStringLiteral("tray-translation-source")));
    EXPECT_FALSE(translation->findChild<QLabel*>(QStringLiteral("tray-card-face"))) << "no stand-in face";
    const int surah0 = ayah->surah;
    const int ayah0 = ayah->ayah;
    const auto reopen = [&](int s, int a, int number = 50) {
        screen = shownMushafScreen(app);
        page = screen ? readyMushafPage(screen, number) : nullptr;
        tray = page ? openTray(screen, page, findAyah(page, s, a)) : nullptr;
        return tray;
    };
    // The translation read full screen: the card's expand button opens the
    // card reader over the reader with the ayah and the translation; back
    // returns to the page.
    ASSERT_TRUE(reopen(surah0, ayah0));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !tray->load(TrayLoader::translation).loading; }, 8000));
    showCard(tray, TrayTool::translation);
    QWidget* expand = nullptr;
    for (QWidget* w : cardOf(tray, TrayTool::translation)->findChildren<QWidget*>(QStringLiteral("tray-card-expand")))
        if (w->isVisible()) expand = w;
    ASSERT_TRUE(expand);
    const QString translated = tray->load(TrayLoader::translation).answer.data.toString();
    QTest::mouseClick(expand, Qt::LeftButton, {}, expand->rect().center());
    AyahCardReaderScreen* cardReader = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            cardReader = app.window().findChild<AyahCardReaderScreen*>();
            return cardReader && cardReader->isVisible();
        },
        6000));
    ASSERT_EQ(cardReader->bodies().size(), 1);
    const QString shownBody = cardReader->bodies().first()->text();
    EXPECT_TRUE(
        shownBody.contains(translated.trimmed().toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
    EXPECT_TRUE(shownBody.contains(QStringLiteral("dir=\"ltr\""))) << "the English reads left to right";
    AssembledApp::settleForShot(300);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("translation_reader") + tag);
    app.router().pop();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return shownMushafScreen(app) != nullptr; }, 6000));

    ASSERT_TRUE(reopen(surah0, ayah0));

    // The cards whose material is not installed say so in their own words.
    showCard(tray, TrayTool::asbab);
    auto* asbabEmpty = cardOf(tray, TrayTool::asbab)->findChild<QLabel*>(QStringLiteral("tray-card-empty-text"));
    ASSERT_TRUE(asbabEmpty);
    EXPECT_EQ(asbabEmpty->text(), QStringLiteral("أسباب النزول غير مثبّتة على هذا الجهاز."));
    // The study database and the readings file do not ship: each of their
    // cards names what is not installed rather than saying the ayah has
    // nothing.
    const struct {
        TrayTool tool;
        const char* message;
    } notInstalled[] = {
        {TrayTool::sarf, "كتب مشكل الإعراب غير مثبّتة على هذا الجهاز."},
        {TrayTool::balagha, "الملاحظات البلاغية غير مثبّتة على هذا الجهاز."},
        {TrayTool::topics, "مواضيع الآيات غير مثبّتة على هذا الجهاز."},
        {TrayTool::waqafat, "الوقفات غير مثبّتة على هذا الجهاز."},
        {TrayTool::qiraat, "القراءات غير مثبّتة على هذا الجهاز."},
    };
    for (const auto& c : notInstalled) {
        SCOPED_TRACE(trayToolName(c.tool).toStdString());
        showCard(tray, c.tool);
        QStringList said;
        for (TrayTool t : {c.tool, TrayTools::compactOf(c.tool)})
            if (QWidget* card = cardOf(tray, t))
                for (QLabel* l : card->findChildren<QLabel*>(QStringLiteral("tray-card-empty-text")))
                    if (l->isVisible()) said << l->text();
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.message))) << said.join(QStringLiteral(" | ")).toStdString();
    }
    showCardForShot(tray, TrayTool::waqafat);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("waqafat_not_installed") + tag);
    // No content server is named: the sayings pack's button is shown
    // disabled with the sentence that says so, and a click asks nobody.
    showCardForShot(tray, TrayTool::sayings);
    QWidget* sayingsCard = cardOf(tray, TrayTool::sayings);
    ASSERT_TRUE(sayingsCard);
    auto* sayingsButton = sayingsCard->findChild<QPushButton*>(QStringLiteral("sayingsDownload"));
    ASSERT_TRUE(sayingsButton);
    EXPECT_FALSE(sayingsButton->isEnabled());
    EXPECT_EQ(sayingsCard->findChild<QLabel*>(QStringLiteral("sayingsOffline"))->text(),
              SayingsDownloadPanel::noServerText());
    sayingsButton->click();
    AssembledApp::pump(100);
    EXPECT_FALSE(app.logged(QStringLiteral("[SayingsPack] download failed")));
    EXPECT_FALSE(sayingsCard->findChild<QLabel*>(QStringLiteral("sayingsFailure"))->isVisible());
    app.keep(QString::fromLatin1(kShots), QStringLiteral("sayings_no_server") + tag);
    ASSERT_TRUE(reopen(surah0, ayah0));

    // The shipped list of similar ayahs: an ayah of the next page that has some.
    std::optional<std::pair<int, int>> similar;
    ASSERT_NO_FATAL_FAILURE(findSimilarOnPage(screen, tray, similar));
    ASSERT_TRUE(reopen(similar->first, similar->second, kSimilarPage));
    showCard(tray, TrayTool::mutashabihat);
    QWidget* tanzil = cardOf(tray, TrayTool::mutashabihat);
    const QList<QWidget*> tiles = tanzil->findChildren<QWidget*>(QStringLiteral("tray-similar-ayah"));
    ASSERT_FALSE(tiles.isEmpty());
    EXPECT_FALSE(tanzil->findChildren<QWidget*>(QStringLiteral("tray-phrase-box")).isEmpty());
    EXPECT_TRUE(tanzil->findChild<QLabel*>(QStringLiteral("tray-card-title"))
                    ->text()
                    .startsWith(QStringLiteral("المتشابهات (")));
    // A tap on a similar ayah closes the tray and takes the reader there.
    const int toSurah = tiles.first()->property("surah").toInt();
    const int toAyah = tiles.first()->property("ayah").toInt();
    QTest::mouseClick(tiles.first(), Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !screen->trayHost()->tray(); }, 3000));
    QuranController& quran = Registry::instance().find<QuranController>();
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            const MushafAyahRegionRef& lit = quran.highlightedAyah.value();
            return lit && lit->surah == toSurah && lit->ayah == toAyah;
        },
        8000));
}

// The similar ayahs of the shipped list stand at the source's places, shown
// at the mushaf's own numbers: Qalun 2:5 (Hafs 2:6) meets Ya-Sin's Hafs 36:10,
// Qalun 36:9; Qalun 2:4 (Hafs 2:5) does not.
TEST(AyahTraySimilarApp, TheSimilarAyahsAreTheSourcesPairsAtTheMushafsNumbers) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    app.router().push(QStringLiteral("/quran/mushaf"));
    MushafReaderScreen* screen = shownMushafScreen(app);
    ASSERT_TRUE(screen);
    const auto similarOf = [&](int surah, int ayah) {
        QList<std::pair<int, int>> out;
        for (int number : {2, 3}) {
            MushafPage* page = readyMushafPage(screen, number);
            const MushafAyahRegionRef at = page ? findAyah(page, surah, ayah) : nullptr;
            if (!at) continue;
            AyahActionCarouselOverlay* tray = openTray(screen, page, at);
            if (!tray) return out;
            showCard(tray, TrayTool::mutashabihat);
            for (QWidget* tile :
                 cardOf(tray, TrayTool::mutashabihat)->findChildren<QWidget*>(QStringLiteral("tray-similar-ayah")))
                out.append({tile->property("surah").toInt(), tile->property("ayah").toInt()});
            return out;
        }
        ADD_FAILURE() << "Qalun " << surah << ":" << ayah << " is on neither page 2 nor 3";
        return out;
    };
    EXPECT_TRUE(similarOf(2, 5).contains(std::pair(36, 9)));
    EXPECT_FALSE(similarOf(2, 4).contains(std::pair(36, 8)));
}

// A tafsir pack installed on this computer, the note written and read back,
// the all-tools card with its chooser, and the tafsir's text leading to its
// book.
TEST_P(AyahTrayStudyApp, AnInstalledTafsirFillsItsCardAndTheNoteIsSaved) {
    const QSize size = GetParam();
    const QString tag = QStringLiteral("_%1x%2").arg(size.width()).arg(size.height());
    AssembledApp app(AssembledApp::Options{.windowSize = size});
    MushafReaderScreen* screen = nullptr;
    MushafPage* page = nullptr;
    MushafAyahRegionRef ayah;
    AyahActionCarouselOverlay* tray = nullptr;
    ASSERT_NO_FATAL_FAILURE(openTrayOnPage50(app, screen, page, ayah, tray));
    const int surah0 = ayah->surah;
    const int ayah0 = ayah->ayah;
    const auto reopen = [&](int s, int a) {
        screen = shownMushafScreen(app);
        page = screen ? readyMushafPage(screen, 50) : nullptr;
        tray = page ? openTray(screen, page, findAyah(page, s, a)) : nullptr;
        return tray;
    };

    // It is offered after the built-in books; chosen, its text for the ayah
    // shows, and the passage it shares with the next ayah is labelled and
    // set apart.
    const QList<int> hafs = tafsirAyahNumbersForQalun(surah0, ayah0);
    ASSERT_FALSE(hafs.isEmpty());
    installTafsirPack(surah0, 300, hafs.first());
    ASSERT_TRUE(reopen(surah0, ayah0));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return tafsirTextRead(tray); }, 8000));
    TafsirTrayCard* shownTafsir = tafsirCardOf(tray);
    QStringList offered;
    for (const LibraryBook& b : shownTafsir->books()) offered << b.id;
    ASSERT_EQ(offered, (QStringList{QStringLiteral("tafsir_ibn_kathir"), QStringLiteral("tafsir_baghawi"),
                                    QStringLiteral("qp_trial")}));
    EXPECT_EQ(shownTafsir->book()->id, QStringLiteral("tafsir_ibn_kathir"));
    EXPECT_FALSE(TafsirBookMemory::load()) << "a book taken by default is not remembered";
    shownTafsir->choose(shownTafsir->books().last());
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            return shownTafsir->book() && shownTafsir->book()->id == QLatin1String("qp_trial") &&
                   tafsirTextRead(tray) && !shownTafsir->loading();
        },
        8000));
    EXPECT_EQ(shownTafsir->book()->id, QStringLiteral("qp_trial"));
    EXPECT_TRUE(shownTafsir->text()->range.has_value());
    EXPECT_TRUE(shownTafsir->text()->range->contains(QChar(0x2013)));
    EXPECT_TRUE(shownTafsir->text()->focus.has_value());
    EXPECT_EQ(TafsirBookMemory::load(), QStringLiteral("qp_trial"));
    showCard(tray, TrayTool::tafsir);
    QWidget* tafsir = cardOf(tray, TrayTool::tafsir);
    auto* block = tafsir->findChild<TafsirBlockText*>(QStringLiteral("tray-tafsir-text"));
    ASSERT_TRUE(block);
    EXPECT_EQ(block->accessibleName(), QStringLiteral("فتح التفسير الكامل لهذه الآية في القارئ"));
    EXPECT_TRUE(block->focusBlock());
    // Three books: a chip for each where they fit, else the picker; the
    // books menu lists them.
    auto* picker = tafsir->findChild<QPushButton*>(QStringLiteral("tray-tafsir-picker"));
    ASSERT_TRUE(picker || tafsir->findChild<QWidget*>(QStringLiteral("tray-tafsir-chips")));
    ASSERT_TRUE(reopen(surah0, ayah0));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return tafsirTextRead(tray); }, 8000));
    showCard(tray, TrayTool::tafsir);
    picker = cardOf(tray, TrayTool::tafsir)->findChild<QPushButton*>(QStringLiteral("tray-tafsir-picker"));
    if (picker)
        QTest::mouseClick(picker, Qt::LeftButton);
    else
        tray->openMenuFrom(TrayMenu::books, nullptr);
    ASSERT_TRUE(tray->menuPanel());
    EXPECT_EQ(tray->menuPanel()->objectName(), QStringLiteral("tray-menu-books"));
    EXPECT_EQ(tray->menuPanel()->findChildren<QWidget*>(QStringLiteral("tray-menu-book")).size(), 3);
    EXPECT_TRUE(tray->menuPanel()->findChild<QWidget*>(QStringLiteral("tray-menu-copy-tafsir")));
    AssembledApp::settleForShot(300);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("books_menu") + tag);
    // Choosing it explicitly remembers it.
    tafsirCardOf(tray)->choose(*tafsirCardOf(tray)->book());
    EXPECT_EQ(TafsirBookMemory::load(), QStringLiteral("qp_trial"));
    tray->closeMenu();

    // The note: written in its sheet, saved by itself, read back.
    QuranNotesRepository& notes = QuranNotesRepository::instance();
    awaitTask(notes.saveNote(surah0, ayah0, QString()));
    tray->jumpToCard(0);
    AssembledApp::waitFor([&] { return !tray->carousel()->scrolling(); }, 3000);
    tray->openNotesSheet();
    QWidget* sheet = tray->notesSheet();
    ASSERT_TRUE(sheet);
    auto* editor = sheet->findChild<QPlainTextEdit*>(QStringLiteral("tray-notes-editor"));
    ASSERT_TRUE(editor);
    // Arabic typed as key events that carry their text.
    for (const QChar c : QStringLiteral("تدبر")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &release);
    }
    // Stored at each key, without a wait.
    EXPECT_EQ(awaitTask(notes.getNote(surah0, ayah0)), std::optional<QString>(QStringLiteral("تدبر")));
    AssembledApp::settleForShot(200);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("note_sheet") + tag);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !tray->notePending(); }, 3000));
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return awaitTask(notes.getNote(surah0, ayah0)) == std::optional<QString>(QStringLiteral("تدبر")); },
        3000));
    // Emptied, the note is deleted.
    editor->clear();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !awaitTask(notes.getNote(surah0, ayah0)); }, 3000));
    sheet->close();
    AssembledApp::pump(100);
    // The all-tools card with its groups open.
    AyahTrayCards::allToolsExpanded() = true;
    // At the foot of the open groups, the tray's own actions; the note's
    // cell says the ayah has none now.
    ASSERT_TRUE(reopen(surah0, ayah0));
    tray->jumpToCard(0);
    AssembledApp::waitFor([&] { return !tray->carousel()->scrolling(); }, 3000);
    QWidget* first = tray->carousel()->pageWidget(0);
    QWidget* actions = first->findChild<QWidget*>(QStringLiteral("tray-action-grid"));
    ASSERT_TRUE(actions);
    auto* noteCell = actions->findChild<TrayToolCell*>(QStringLiteral("tray-cell-note"));
    auto* chooseCell = actions->findChild<TrayToolCell*>(QStringLiteral("tray-cell-choose"));
    ASSERT_TRUE(noteCell && chooseCell);
    EXPECT_TRUE(actions->findChild<TrayToolCell*>(QStringLiteral("tray-cell-range")));
    EXPECT_EQ(noteCell->toolTip(), QStringLiteral("أضف ملاحظة على هذه الآية"));
    if (auto* list = first->findChild<QScrollArea*>(QStringLiteral("tray-card-body")))
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    AssembledApp::settleForShot(300);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("all_tools_foot") + tag);
    // The chooser opens from its cell and hides a tool at once.
    QTest::mouseClick(chooseCell, Qt::LeftButton);
    QWidget* row = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                for (TrayToolChooser* c : top->findChildren<TrayToolChooser*>())
                    if ((row = c->findChild<QWidget*>(QStringLiteral("tray-tools-row-qiraat")))) return true;
            return false;
        },
        3000));
    // The sheet's way in, before its switch is pressed.
    if (SheetRoute* route = SheetRoute::of(row))
        AssembledApp::waitFor([&] { return route->progress() >= 1.0; }, 3000);
    else
        AssembledApp::pump(400);
    app.keep(QString::fromLatin1(kShots), QStringLiteral("tool_chooser") + tag);
    auto* toggle = row->findChild<AdaptiveSwitch*>(QStringLiteral("tray-tools-switch"));
    ASSERT_TRUE(toggle && toggle->shownSwitch());
    QTest::mouseClick(toggle->shownSwitch(), Qt::LeftButton);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return TrayTools::hidden().value().contains(TrayTool::qiraat); }, 2000));
    EXPECT_FALSE(tray->cardTools().contains(TrayTool::qiraat));
    TrayTools::setShown(TrayTool::qiraat, true);
    AyahTrayCards::allToolsExpanded() = false;

    // Without a server for note images nothing is fetched.
    EXPECT_FALSE(NoteImages::instance().enabled());
    awaitTask(NoteImages::instance().prefetchAll());
    EXPECT_EQ(NoteImages::instance().downloadsStarted(), 0);

    // A tap on the tafsir's text closes the tray and opens the book's reader
    // at the tray's ayah.
    ASSERT_TRUE(reopen(surah0, ayah0));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return tafsirTextRead(tray); }, 8000));
    showCard(tray, TrayTool::tafsir);
    auto* passage = cardOf(tray, TrayTool::tafsir)->findChild<TafsirBlockText*>(QStringLiteral("tray-tafsir-text"));
    ASSERT_TRUE(passage);
    const QPointer<AyahActionCarouselOverlay> shownTray(tray);
    // The passage's words, not its heading.
    QLabel* words = nullptr;
    for (QLabel* label : passage->findChildren<QLabel*>())
        if (!words || label->text().size() > words->text().size()) words = label;
    ASSERT_TRUE(words);
    QTest::mouseClick(words, Qt::LeftButton, {}, words->rect().center());
    TafsirReaderScreen* reader = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            reader = app.window().findChild<TafsirReaderScreen*>();
            return reader && reader->isVisible();
        },
        8000));
    EXPECT_EQ(reader->book().id, QStringLiteral("qp_trial"));
    EXPECT_TRUE(!shownTray || !shownTray->isVisible()) << "the tray was closed first";
}

// The shipped translation and the card of material not installed, in both
// languages and themes: a test of its own on a program of its own, so that
// it runs beside the one that uses the cards.
TEST_P(AyahTrayStudyApp, TheShippedCardsOpenInBothLanguagesAndThemes) {
    const QSize size = GetParam();
    const QString tag = QStringLiteral("_%1x%2").arg(size.width()).arg(size.height());
    AssembledApp app(AssembledApp::Options{.windowSize = size});
    MushafReaderScreen* screen = nullptr;
    MushafPage* page = nullptr;
    MushafAyahRegionRef ayah;
    AyahActionCarouselOverlay* tray = nullptr;
    ASSERT_NO_FATAL_FAILURE(openTrayOnPage50(app, screen, page, ayah, tray));
    shootCards(app, {{ayah->surah, ayah->ayah, TrayTool::translation, QStringLiteral("translation") + tag},
                     {ayah->surah, ayah->ayah, TrayTool::asbab, QStringLiteral("asbab_empty") + tag}});
}

// The similar ayahs' card of an ayah that has some, in both languages and
// themes.
TEST_P(AyahTrayStudyApp, TheSimilarAyahsCardOpensInBothLanguagesAndThemes) {
    const QSize size = GetParam();
    const QString tag = QStringLiteral("_%1x%2").arg(size.width()).arg(size.height());
    AssembledApp app(AssembledApp::Options{.windowSize = size});
    MushafReaderScreen* screen = nullptr;
    MushafPage* page = nullptr;
    MushafAyahRegionRef ayah;
    AyahActionCarouselOverlay* tray = nullptr;
    ASSERT_NO_FATAL_FAILURE(openTrayOnPage50(app, screen, page, ayah, tray));
    std::optional<std::pair<int, int>> similar;
    ASSERT_NO_FATAL_FAILURE(findSimilarOnPage(screen, tray, similar));
    shootCards(
        app,
        {{similar->first, similar->second, TrayTool::mutashabihat, QStringLiteral("similar") + tag, {}, kSimilarPage}});
}

// An installed tafsir's card, and the all-tools card with its groups open
// and no note on the ayah, in both languages and themes.
TEST_P(AyahTrayStudyApp, TheTafsirAndAllToolsCardsOpenInBothLanguagesAndThemes) {
    const QSize size = GetParam();
    const QString tag = QStringLiteral("_%1x%2").arg(size.width()).arg(size.height());
    AssembledApp app(AssembledApp::Options{.windowSize = size});
    MushafReaderScreen* screen = nullptr;
    MushafPage* page = nullptr;
    MushafAyahRegionRef ayah;
    AyahActionCarouselOverlay* tray = nullptr;
    ASSERT_NO_FATAL_FAILURE(openTrayOnPage50(app, screen, page, ayah, tray));
    const int surah0 = ayah->surah;
    const int ayah0 = ayah->ayah;
    const QList<int> hafs = tafsirAyahNumbersForQalun(surah0, ayah0);
    ASSERT_FALSE(hafs.isEmpty());
    installTafsirPack(surah0, 300, hafs.first());
    ASSERT_FALSE(awaitTask(QuranNotesRepository::instance().getNote(surah0, ayah0)));
    AyahTrayCards::allToolsExpanded() = true;
    shootCards(app, {{surah0, ayah0, TrayTool::tafsir, QStringLiteral("tafsir") + tag,
                      [](AyahActionCarouselOverlay* t) {
                          ASSERT_TRUE(AssembledApp::waitFor([&] { return tafsirTextRead(t); }, 8000));
                      }},
                     {surah0, ayah0, TrayTool::mawsuah, QStringLiteral("all_tools") + tag}});
    AyahTrayCards::allToolsExpanded() = false;
}

INSTANTIATE_TEST_SUITE_P(Sizes, AyahTrayStudyApp, ::testing::Values(QSize(1440, 900), QSize(480, 860)));

}  // namespace
