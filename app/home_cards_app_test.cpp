/*
 * Takes the home feed of the assembled program through its cards, at one window size, and checks
 * that each opens its own page and that leaving it returns to "/home". The first test inspects the
 * sections and the verse's text, visits the moon, verse and dua pages in turn, then repeats the
 * moon visit in dark English. The second follows the hadith of the day to its page, through the
 * share choice and into the card studio, then back out. Each step waits for the router's path
 * before touching the page, and each visit starts from home, so a page left open would break the
 * next one.
 */
#include "app/test_support/assembled_app.h"
#include "ui/widgets/cards/home_card.h"
#include "features/home/cards/deeds/day_night_deeds_card.h"
#include "features/home/cards/deeds/day_night_deeds_section.h"
#include "features/home/cards/hijama/hijama_card.h"
#include "features/home/cards/quick_tools/quick_tools_section.h"
#include "core/quran/quran_text_font.h"
#include "data/quran/quran_repository.h"
#include "features/home/dates/home_date_widgets.h"
#include "features/calendar/moon/moon_detail_screen.h"
#include "features/home/daily_content/daily_content_cards.h"
#include "features/home/daily_content/daily_content_detail.h"
#include "features/home/daily_content/quran_verse_of_day.h"
#include "features/home/daily_content/daily_share_texts.h"
#include "features/home/daily_content/hadith_of_day_card.h"
#include "features/share/mushaf_card_studio.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "testing/await_task.h"
#include "platform/base/clock.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

// The home cards in the program a user starts: built into the feed by the
// real bindings, and their detail screens reached by mouse and by keyboard.
TEST(HomeCardsApp, CardsAreInTheFeedAndOpenTheirScreensByClickAndKey) {
    AssembledApp app({.windowSize = {1280, 860}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    // Cards fill themselves before the feed takes them; none may open as a
    // window of its own and take the keyboard from the program's window.
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_TRUE(top == &app.window() || !top->isVisible()) << top->metaObject()->className();
    EXPECT_EQ(QApplication::activeWindow(), &app.window());
    HomeScreen* home = app.home();
    // A snapshot of the sections at this moment, taken once the first frame is through. The loop
    // below compares against this list, not against the feed as it may grow later.
    const QList<HomeFeedSection> shown = home->shownSections();
    for (HomeFeedSection section :
         {HomeFeedSection::dayNightDeeds, HomeFeedSection::hijama, HomeFeedSection::duaOfDay,
          HomeFeedSection::verseOfDay, HomeFeedSection::moonPhase, HomeFeedSection::quickTools}) {
        // Gathered only for the failure message, which then shows which sections the feed did
        // hold.
        QStringList names;
        for (HomeFeedSection s : shown) names << homeFeedSectionName(s);
        EXPECT_TRUE(shown.contains(section))
            << qPrintable(homeFeedSectionName(section)) << " in " << qPrintable(names.join(','));
    }
    // The cast gives null both when the section has no widget and when it holds one of another
    // type, so one check covers the two cases.
    auto* deeds = qobject_cast<DayNightDeedsSection*>(home->sectionWidget(HomeFeedSection::dayNightDeeds));
    ASSERT_NE(deeds, nullptr);
    // With today's times of the shipped city there is always an act now or next.
    EXPECT_FALSE(deeds->deedsCard()->content().subtitle.isEmpty());
    EXPECT_FALSE(deeds->deedsCard()->content().rows.isEmpty());
    auto* hijama = qobject_cast<HijamaCard*>(home->sectionWidget(HomeFeedSection::hijama));
    // The order of the tests matters: each pointer is checked before the next is reached through
    // it.
    ASSERT_TRUE(hijama && hijama->view() && hijama->view()->section());
    EXPECT_NE(qobject_cast<QuickToolsSection*>(home->sectionWidget(HomeFeedSection::quickTools)), nullptr);
    app.keep(QStringLiteral("home_cards"), QStringLiteral("app_home_ar_light"));

    // The verse quotes the shipped Quran text at the ayah the pool's key
    // names, not the pool's own wording.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return app.window().findChild<HomeCard*>(QStringLiteral("home.verseOfDay")) != nullptr; }, 5000));
    auto* verseCard = qobject_cast<VerseOfDayCard*>(home->sectionWidget(HomeFeedSection::verseOfDay));
    ASSERT_TRUE(verseCard && verseCard->verse());
    // The key yields a pair whose first part goes to the repository as the surah, while the ayah
    // number comes from the card's verse. A key that cannot be read gives an empty result and
    // stops the test here.
    const auto key = verseKeyAyah(verseCard->verse()->key);
    ASSERT_TRUE(key);
    testing_support::Running<std::optional<VerseModel>> read(
        Registry::instance().find<QuranRepository>().getVerse(key->first, verseCard->verse()->ayah));
    // The repository answers asynchronously, so the read is waited for. The result is optional and
    // has to be checked before textAr is used.
    const auto ayah = read.wait();
    ASSERT_TRUE(ayah);
    // The stored text goes through quranAyahWords first, so the card must show the ayah in that
    // form and not the raw textAr.
    EXPECT_EQ(verseCard->verse()->text, quranAyahWords(ayah->textAr));
    const auto poolVerse = dailyItem(kVerses());
    ASSERT_TRUE(poolVerse);
    EXPECT_EQ(poolVerse->key, verseCard->verse()->key);
    // Same key but different wording is what gives the check its force: if the two texts were
    // equal, a card that showed the pool's own wording would pass the comparison above as well.
    EXPECT_NE(poolVerse->text, verseCard->verse()->text);
    // Drawn in the shipped text's own face.
    auto* verseText = verseCard->findChild<StyledLabel*>(QStringLiteral("verseOfDayText"));
    ASSERT_NE(verseText, nullptr);
    // QFontInfo reports the font really used for drawing, whereas QFont would only repeat the
    // family asked for. A face that failed to load and fell back to another is caught this way.
    EXPECT_EQ(QFontInfo(verseText->font()).family(), QuranTextFont::family);

    // The moon card opens the moon page, and Escape comes back. The feed
    // may still be building it on a loaded machine.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            auto* card = app.window().findChild<QWidget*>(QStringLiteral("home.moonPhase"));
            return card && card->isVisible();
        },
        8000));
    ASSERT_TRUE(app.click(QStringLiteral("home.moonPhase")));
    // The path can change before the page has settled, so the page is fetched and photographed
    // only after a further pause.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String("/home/moon"); }, 3000));
    AssembledApp::pump(400);
    auto* moon = qobject_cast<MoonDetailScreen*>(app.router().currentPage());
    ASSERT_NE(moon, nullptr);
    EXPECT_EQ(moon->findChildren<QWidget*>(QStringLiteral("upcomingPhase")).size(), 4);
    app.keep(QStringLiteral("home_cards"), QStringLiteral("app_moon_ar_light"));
    moon->setFocus();
    QTest::keyClick(moon, Qt::Key_Escape);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String("/home"); }, 3000));
    AssembledApp::pump(400);

    // The verse card by the mouse, and back with Escape.
    ASSERT_TRUE(app.click(QStringLiteral("home.verseOfDay")));
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String("/home/verse"); }, 3000));
    AssembledApp::pump(400);
    auto* verse = qobject_cast<VerseDetailScreen*>(app.router().currentPage());
    ASSERT_NE(verse, nullptr);
    app.keep(QStringLiteral("home_cards"), QStringLiteral("app_verse_ar_light"));
    verse->setFocus();
    QTest::keyClick(verse, Qt::Key_Escape);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String("/home"); }, 3000));
    AssembledApp::pump(400);

    // The dua card by the keyboard opens the duas at the dua of the day.
    auto* dua = app.window().findChild<HomeCard*>(QStringLiteral("home.duaOfDay"));
    ASSERT_NE(dua, nullptr);
    // The card is given focus as if reached by Tab, then opened with Return, so this leg needs no
    // mouse at all.
    dua->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dua, Qt::Key_Return);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String("/home/dua"); }, 3000));
    AssembledApp::pump(400);
    auto* duas = qobject_cast<DuaDetailScreen*>(app.router().currentPage());
    ASSERT_NE(duas, nullptr);
    // The expected index is worked out from Clock's today and not from the system date, so it
    // follows the program's own clock. It shows that the page opens at the day's dua and not
    // simply at the first.
    EXPECT_EQ(duas->currentIndex(), dailyDuaIndexFor(Clock::get().today()));
    app.keep(QStringLiteral("home_cards"), QStringLiteral("app_duas_ar_light"));
    auto* back = duas->findChild<QWidget*>(QStringLiteral("detailBack"));
    ASSERT_NE(back, nullptr);
    // This time the way back is the page's own button, where the moon and verse pages were left
    // with Escape.
    QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String("/home"); }, 3000));
    AssembledApp::pump(400);

    // The same feed in the dark English look.
    app.chooseLanguage(QLocale(QLocale::English));
    app.chooseTheme(QStringLiteral("dark"));
    // Home is waited for again after the language and theme change. From here on it is asked of
    // `app` anew, and the `home` pointer from the start is no longer used.
    ASSERT_TRUE(app.untilHome());
    AssembledApp::pump(300);
    EXPECT_TRUE(app.home()->shownSections().contains(HomeFeedSection::dayNightDeeds));
    app.keep(QStringLiteral("home_cards"), QStringLiteral("app_home_en_dark"));
    // Cards are found by object name, which does not depend on the language, so the same click
    // works in English.
    ASSERT_TRUE(app.click(QStringLiteral("home.moonPhase")));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String("/home/moon"); }, 3000));
    AssembledApp::pump(400);
    app.keep(QStringLiteral("home_cards"), QStringLiteral("app_moon_en_dark"));
}

// The hadith of the day opens the home's own page of it, and its "مشاركة"
// asks text or image; the image opens the card studio over the page.
TEST(HomeCardsApp, TheHadithOpensItsHomePageAndSharesThroughTheStudio) {
    AssembledApp app({.windowSize = {1280, 860}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    HadithOfDayCard* card = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            // Looked up afresh on each try, because the section may not exist yet or its widget
            // may change while the feed is being built. Card, hadith and inner card must all be
            // there, and the inner card visible, before the click.
            card = qobject_cast<HadithOfDayCard*>(app.home()->sectionWidget(HomeFeedSection::hadithOfDay));
            return card && card->hadith() && card->card() && card->card()->isVisible();
        },
        8000));
    // Copied out of the card, so the later comparisons do not depend on the card still holding it
    // once its page is open.
    const HadithModel hadith = *card->hadith();
    ASSERT_TRUE(app.click(QStringLiteral("home.hadithOfDay")));
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String("/home/hadith"); }, 3000));
    AssembledApp::pump(400);
    auto* page = qobject_cast<HomeHadithDetailScreen*>(app.router().currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->interior()->actionBar()->card(), hadithShareCard(hadith));
    // A reference made only of spaces counts as none: "  " trims to an empty text, and the page is
    // then expected to have no reference label at all. The next check works both ways, failing on
    // a missing label and on a needless one.
    const bool sourced = hadith.reference && !hadith.reference->trimmed().isEmpty();
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("hadithReference")) != nullptr, sourced);
    app.keep(QStringLiteral("home_cards"), QStringLiteral("app_hadith_ar_light"));

    ASSERT_TRUE(app.click(QStringLiteral("dailyShare")));
    QAbstractButton* image = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            image = app.window().findChild<QAbstractButton*>(QStringLiteral("shareChoiceImage"));
            return image && image->isVisible();
        },
        3000));
    EXPECT_TRUE(app.window().findChild<QAbstractButton*>(QStringLiteral("shareChoiceText")));
    // Gives the choice time to come to rest before it is photographed and its image button is
    // clicked.
    AssembledApp::pump(600);
    app.keep(QStringLiteral("home_cards"), QStringLiteral("app_hadith_share_choice_ar_light"));
    QTest::mouseClick(image, Qt::LeftButton, {}, image->rect().center());
    MushafCardStudio* studio = nullptr;
    // The single "=" is meant: each try stores the lookup in `studio` and the wait ends when it is
    // not null, leaving the pointer ready for the checks below.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return (studio = app.window().findChild<MushafCardStudio*>()); }, 5000));
    auto* title = studio->findChild<QLabel*>(QStringLiteral("studioTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("صورة الحديث"));
    // The share card's footer is what the studio shows as its caption, so both are derived from
    // the same hadith.
    EXPECT_EQ(studio->subject().caption, hadithShareCard(hadith).footer);
    AssembledApp::pump(800);
    app.keep(QStringLiteral("home_cards"), QStringLiteral("app_hadith_studio_ar_light"));
    SheetRoute::of(studio)->close();
    // Once closed, `studio` must not be used again. Waiting until none is left under the window
    // makes sure that Escape is then tried on the page alone.
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !app.window().findChild<MushafCardStudio*>(); }, 3000));
    page->setFocus();
    QTest::keyClick(page, Qt::Key_Escape);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return app.router().currentPath() == QLatin1String("/home"); }, 3000));
}
