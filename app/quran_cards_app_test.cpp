// The surah information, the card reader and the page's cards in the
// assembled program: the tray's surah information card on the shipped
// content (which carries no surah information, and says so), the full
// surah information and a card read full screen on the program's own
// navigator with a small fixture, and the thumn card's sheet over the
// reader, each looked at in both languages and themes.

#include "app/test_support/assembled_app.h"
#include "app/test_support/mushaf_reader_app.h"
#include "app/test_support/mushaf_taps.h"

#include "core/services/study_text_scale.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/route_navigator.h"
#include "features/quran/cards/ayah_card_reader_screen.h"
#include "features/quran/cards/card_sheets.h"
#include "features/quran/cards/card_widgets.h"
#include "features/quran/cards/surah_info_screen.h"
#include "features/quran/tray/ayah_tray_host.h"
#include "features/quran/tray/ayah_tray_overlay.h"
#include "features/quran/tray/tray_tools.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Groups the pictures of all three tests here under one name.
const QString kShots = QStringLiteral("quran_cards");

// Each test assembles its own program, so the lookup is made on every call and no reference is
// kept from one test to the next.
QuranController& quran() { return Registry::instance().find<QuranController>(); }

// A surah information record as the study database holds one; the words
// are ours, the shapes are those the view reads.
SurahInfo fixtureInfo() {
    SurahInfo info;
    info.revelationType = QStringLiteral("مكية");
    info.revelationOrder = 69;
    // This text, the purposes and the virtues are all filled, which is why the screen is expected
    // to show three section chips.
    info.introduction = QStringLiteral("نص تجريبي للنبذة يمتد على سطرين\nويكمل هنا.");
    // Holds two bracketed ranges, (1-8) and (9-26), and a bare number, 12. The range test counts
    // exactly two range chips, so the bare number must not become a third.
    info.purposes = QStringLiteral("* مقصد أول:\n1. بند أول (1-8)\n2. بند ثان (9-26)\nينظر: مرجع 12");
    // Braces around quoted words and a single number in brackets give the view mixed text to
    // style. The number is not a range and adds no chip.
    info.virtues = QStringLiteral("قال تعالى {الحمد لله} وفي الأثر رواه فلان (١٢).");
    return info;
}

// Calls `shoot` with "ar_light_1440x900" and the like in every language,
// theme and window size the renders are looked at in, then goes back to
// Arabic and the light theme.
template <typename Shoot>
void inEveryLook(AssembledApp& app, Shoot shoot) {
    // Language and theme are set before the size, and the wait comes last, so `shoot` sees the
    // window after all three changes.
    for (const ReaderLook& look : readerLooks())
        for (const QSize size : {QSize(1440, 900), QSize(480, 860)}) {
            app.chooseLanguage(QLocale(look.language));
            app.chooseTheme(look.theme);
            app.resize(size.width(), size.height());
            AssembledApp::settleForShot(150);
            shoot(QStringLiteral("%1_%2x%3").arg(look.suffix()).arg(size.width()).arg(size.height()));
        }
    // The size is not put back: the last pass leaves the window at 480 by 860, and whatever a test
    // does after this call happens in the narrow window.
    app.chooseLanguage(QLocale(QLocale::Arabic));
    app.chooseTheme(QStringLiteral("light"));
}

// Gives null when the home screen is not reached, so callers assert the result before using it.
// The first frame is drawn before the reader is opened.
MushafReaderScreen* openReader(AssembledApp& app) {
    if (!app.untilHome()) return nullptr;
    app.firstFrame();
    return openMushafReader(app);
}

TEST(QuranCardsApp, TheTraysSurahInformationCardSaysWhatIsMissingOnTheShippedContent) {
    AssembledApp app(AssembledApp::Options{.windowSize = {1440, 900}});
    MushafReaderScreen* reader = openReader(app);
    ASSERT_TRUE(reader);
    awaitTask(reader->jumpToPage(50));
    // Both conditions matter: a drawn page shows the print, but the tap below also needs the ayah
    // regions, which the page may not have yet.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return mushafPageDrawn(reader->page()) && !reader->page()->pageAyahs().isEmpty(); }, 20000));
    // The third ayah in reading order, so the page must hold at least three. The regions are put
    // in order first instead of relying on how the page lists them.
    const MushafAyahRegionRef ayah = mushafReadingOrder(reader->page()->pageAyahs()).at(2);
    QTest::mouseClick(reader->page()->body(), Qt::LeftButton, {}, mushafAyahPoint(reader->page(), ayah));
    // The tray must exist and have finished its entrance before a tool is opened on it.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return reader->trayHost()->tray() && reader->trayHost()->tray()->landed(); }, 5000));
    AyahActionCarouselOverlay* tray = reader->trayHost()->tray();
    tray->openTool(TrayTool::surahInfo);
    QLabel* nothing = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            // Other cards may carry a label of the same name, so the label must also be visible
            // and hold the exact sentence about surah information.
            for (QLabel* label : tray->findChildren<QLabel*>(QStringLiteral("tray-card-empty-text")))
                if (label->isVisible() && label->text() == QStringLiteral("معلومات السور غير مثبّتة على هذا الجهاز."))
                    nothing = label;
            return nothing != nullptr;
        },
        5000))
        << "no study database is shipped";
    // Climbs from the label to the nearest ancestor that contains a card header. The two absence
    // checks below then look inside this card alone, and a button on another card cannot upset
    // them.
    QWidget* card = nothing->parentWidget();
    while (card && !card->findChild<QWidget*>(QStringLiteral("tray-card-header"))) card = card->parentWidget();
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->findChild<QWidget*>(QStringLiteral("tray-surah-info")));
    EXPECT_FALSE(card->findChild<QWidget*>(QStringLiteral("tray-card-expand"))) << "nothing to open full screen";
    AssembledApp::settleForShot(500);
    app.keep(kShots, QStringLiteral("tray_no_info_ar_light_1440x900"));
}

TEST(QuranCardsApp, TheSurahInformationOpensOnTheProgramsNavigatorAndARangeMovesTheReader) {
    AssembledApp app(AssembledApp::Options{.windowSize = {1440, 900}});
    MushafReaderScreen* reader = openReader(app);
    ASSERT_TRUE(reader);
    // The list starts at zero, so surah 18 is entry 17.
    const SurahInfoFacts facts{18, quran().surahs.value().at(17).nameAr, quran().surahs.value().at(17).ayahCount,
                               fixtureInfo()};
    // As the tray's card opens it: the ayah action closes the tray and
    // moves the reader.
    ASSERT_TRUE(SurahInfoScreen::open(reader, facts, [](int s, int a) {
        // The coroutine lambda captures nothing and takes the surah and ayah as parameters.
        // Parameters are copied into the coroutine's frame, so they stay valid after the callback
        // has returned, while the navigation is still running.
        startDetached(
            [](int surah, int ayah) -> QCoro::Task<void> { co_await quran().navigateToAyah(surah, ayah); }(s, a));
    }));
    SurahInfoScreen* screen = nullptr;
    // The cast gives null until the new screen is the current page, so the assignment doubles as
    // the condition being waited for.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (screen = dynamic_cast<SurahInfoScreen*>(app.router().currentPage())); }, 3000));
    EXPECT_EQ(screen->view()->sectionChips().size(), 3);
    // Asserted, not just expected, because the second chip is clicked further down.
    ASSERT_EQ(screen->view()->rangeChips().size(), 2);

    inEveryLook(app, [&](const QString& tag) { app.shot(kShots, QStringLiteral("surah_info_") + tag); });
    ASSERT_EQ(app.router().currentPage(), screen) << "the screen stays through language, theme and size";

    // A chip scrolls to its section.
    ASSERT_TRUE(screen->view()->jumpTo(2));
    // A range closes the screen first; the reader is then in front, at the
    // range's first ayah.
    screen->view()->rangeChips().at(1)->click();
    // The clicked chip is the one for (9-26). From here on `screen` has been closed and must not
    // be used.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPage() == reader; }, 3000));
    // The move runs detached from the click, so the surah number is waited for and not read at
    // once.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return quran().currentSurahNumber.value() == 18; }, 5000));
}

TEST(QuranCardsApp, ACardReadFullScreenAndTheThumnCardOverTheReader) {
    AssembledApp app(AssembledApp::Options{.windowSize = {1440, 900}});
    MushafReaderScreen* reader = openReader(app);
    ASSERT_TRUE(reader);
    AyahReaderSection first{QStringLiteral("نص القسم الأول من البطاقة."), QStringLiteral("عنوان القسم"),
                            QStringLiteral("مصدر تجريبي")};
    // Has neither heading nor source, so the pictures also show a section made of text alone.
    AyahReaderSection second{QStringLiteral("نص القسم الثاني."), {}, {}};
    EXPECT_FALSE(AyahCardReaderScreen::open(reader, QStringLiteral("وقفات"), faSolid(0xF5DA), QString(), {}, {}))
        << "a card without sections is not opened";
    ASSERT_TRUE(AyahCardReaderScreen::open(reader, QStringLiteral("وقفات"), faSolid(0xF5DA),
                                           QStringLiteral("نَصُّ الْآيَةِ فِي أَعْلَى الْقَارِئِ"), QStringLiteral("الفاتحة ١"),
                                           {first, second}));
    AyahCardReaderScreen* card = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (card = dynamic_cast<AyahCardReaderScreen*>(app.router().currentPage())); }, 3000));
    inEveryLook(app, [&](const QString& tag) { app.shot(kShots, QStringLiteral("card_reader_") + tag); });
    ASSERT_EQ(app.router().currentPage(), card);
    // One press of the larger button is expected to bring the study text scale to 1.08.
    card->largerButton()->click();
    EXPECT_DOUBLE_EQ(StudyTextScale::current().value(), 1.08);
    // The scale is shared by the whole program, so it is put back before the thumn card is
    // pictured.
    StudyTextScale::set(1.0);
    ASSERT_TRUE(app.click(QStringLiteral("ayahCardReaderBack")));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPage() == reader; }, 3000));

    // The thumn card of the sixth eighth of hizb 12, with a sajda in it.
    ThumnCardData data;
    // Only the number, the eighth and the label differ between the marks; the hizb, ayah and page
    // are the same for all eight.
    const auto division = [](int thumn, int eighth, const char* label) {
        MushafDivisionMark m;
        m.thumn = thumn;
        m.hizb = 12;
        m.eighth = eighth;
        m.label = QString::fromUtf8(label);
        m.surah = 5;
        m.ayah = 82;
        m.page = 121;
        return m;
    };
    static const char* words[] = {"حزب", "ثمن", "ربع", "ثمن", "نصف", "ثمن", "ربع", "ثمن"};
    // Hizb 12 follows 11 hizbs of 8 thumns, so its own run from 88 + 1 = 89 to 88 + 8 = 96, stored
    // in slots 0 to 7.
    for (int k = 1; k <= 8; ++k) data.divisions[size_t(k - 1)] = division(88 + k, k, words[k - 1]);
    // Slot 5 is the sixth eighth, thumn 94. The mark is a copy, so the sajda set next does not
    // reach the entry in the divisions.
    data.mark = *data.divisions[5];
    data.mark.sajda = true;
    data.juz = 6;
    data.surahName = quran().surahs.value().at(4).nameAr;
    data.title = QStringLiteral("كَلِمَاتُ أَوَّلِ الثُّمُنِ");
    int stepped = 0;
    ThumnCardActions actions;
    actions.listen = [] {};
    actions.tafsir = [] {};
    // Captures `stepped` by reference, so the variable has to outlive every sheet shown with these
    // actions.
    actions.step = [&](int id) { stepped = id; };
    inEveryLook(app, [&](const QString& tag) {
        showThumnCard(reader, data, actions);
        ThumnCardBody* shown = nullptr;
        // An assertion that fails in this lambda leaves only the lambda; the remaining looks are
        // still tried.
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] { return (shown = app.window().findChild<ThumnCardBody*>()) && shown->isVisible(); }, 3000));
        AssembledApp::settleForShot(700);
        app.keep(kShots, QStringLiteral("thumn_card_") + tag);
        QTest::keyClick(shown, Qt::Key_Escape);
        // The old body must be gone before the next pass, or the search by type could find it in
        // place of the new one.
        ASSERT_TRUE(AssembledApp::waitFor([&] { return !app.window().findChild<ThumnCardBody*>(); }, 3000));
    });
    showThumnCard(reader, data, actions);
    ThumnCardBody* body = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (body = app.window().findChild<ThumnCardBody*>()) && body->isVisible(); }, 3000));
    QTest::mouseClick(body->findChild<QAbstractButton*>(QStringLiteral("thumnCardNext")), Qt::LeftButton);
    // The card shows thumn 94, so the next one is 95. It is read without waiting: the step has to
    // be reported by the time the click returns.
    EXPECT_EQ(stepped, 95);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !app.window().findChild<ThumnCardBody*>(); }, 3000))
        << "the sheet goes first";
}

}  // namespace
