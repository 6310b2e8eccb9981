/*
 * Drives the home cards and the daily content pages as real widgets: it sets the fixture's clock,
 * city and settings, clicks and types, then checks the routes opened, the values stored and the
 * clipboard. Route callbacks write into a list instead of navigating. Many tests also save images
 * in four looks, Arabic and English, each light and dark; a look is applied before the widget is
 * built, so that the constructor already sees it. Work that finishes later needs a settle or an
 * ASSERT_SOON before its result is read.
 */
#include "core/l10n/app_language.h"
#include "ui/widgets/adaptive_switch.h"
#include "ui/widgets/cards/home_card.h"
#include "features/home/cards/deeds/day_night_deeds_card.h"
#include "features/home/cards/hijama/hijama_card.h"
#include "features/home/cards/quick_tools/quick_tools_section.h"
#include "features/home/cards/tile/section_list_tile_ink.h"
#include "features/home/cards/travel/travel_adhkar_home.h"
#include "features/home/cards/travel/travel_adhkar_prompt.h"
#include "features/home/daily_content/daily_content_detail.h"
#include "features/home/daily_content/daily_content_pool.h"
#include "features/home/daily_content/daily_share_texts.h"
#include "features/home/dates/home_date_widgets.h"
#include "features/home/test_support/hadith_parts.h"
#include "features/share/dhikr_cards.h"
#include "testing/assert_soon.h"
#include "ui/theme/app_colors.h"
#include "ui/widgets/overlay_host.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "testing/home_render.h"
#include "features/prayer_times/test_support/prayer_times_fixture.h"
#include "platform/prefs/tolerant_read.h"

#include <QClipboard>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

class HomeCardsScreenTest : public PrayerTimesFixture {
protected:
    void SetUp() override {
        PrayerTimesFixture::SetUp();
        home_render::useTheme(false);
        // The learned home is static and would otherwise carry over from an earlier test.
        TravelAdhkarHome::resetForTest();
    }
    void TearDown() override {
        // Language, direction and theme belong to the whole process, so they are put back even for
        // tests that change none of them. The direction returns to left-to-right although the
        // language is Arabic, which is why tests that depend on right-to-left set it on their own
        // widget.
        AppLanguage::adopt(QLocale(QStringLiteral("ar")));
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        home_render::useTheme(false);
        TravelAdhkarHome::resetForTest();
        PrayerTimesFixture::TearDown();
    }

    // The suffix ends up in the name of the saved image, so it must differ for each look.
    struct Look {
        const char* suffix;
        bool english, dark;
    };
    static constexpr Look kLooks[] = {
        {"ar_light", false, false}, {"ar_dark", false, true}, {"en_light", true, false}, {"en_dark", true, true}};
    static void apply(const Look& look) {
        // The language goes first, because uiDirection() is read from it on the next line.
        AppLanguage::adopt(QLocale(look.english ? QStringLiteral("en") : QStringLiteral("ar")));
        QGuiApplication::setLayoutDirection(AppLanguage::uiDirection());
        home_render::useTheme(look.dark);
    }
    template <typename W>
    static void render(W* widget, const QString& name, int width = 420) {
        // heightForWidth gives -1 for a widget whose height doesn't depend on its width, and 600
        // stands in for it. The final height is taken from the size hint after the first settle,
        // when the text has been laid out at this width and an unfolding section has had time to
        // open.
        widget->resize(width, widget->heightForWidth(width) > 0 ? widget->heightForWidth(width) : 600);
        widget->show();
        home_render::settle(400);
        widget->resize(width, widget->sizeHint().height());
        home_render::settle(50);
        home_render::save(widget, name);
    }

    QStringList pushed;
    DayNightDeedsCard::PushNamed recorder() {
        // Holds the fixture's this pointer, so a card given this recorder must not outlive the
        // test. Route, category and title go into one string, which lets a single comparison check
        // all three and the order of calls.
        return [this](const QString& route, const QVariantMap& args) {
            pushed << route + QLatin1Char(' ') + args.value("categoryId").toString() + QLatin1Char(' ') +
                          args.value("title").toString();
        };
    }
};

TEST_F(HomeCardsScreenTest, DeedsAfterFajrOpenTheirAdhkarByClickAndKey) {
    clock.set(at(kTuesday, 5, 20));  // fajr 05:10, shurouq 06:35
    start();
    DayNightDeedsCard card(*controller, recorder());
    card.resize(420, 900);
    card.show();
    home_render::settle(100);
    EXPECT_EQ(card.content().subtitle, QStringLiteral("ركعتا الفجر، أذكار الاستيقاظ، أذكار الصباح"));
    // The rows are found by object name, "deed." followed by the deed's id.
    auto* fajr = card.findChild<SectionListTileInk*>("deed.fajr_sunnah");
    auto* wakeup = card.findChild<SectionListTileInk*>("deed.wakeup_adhkar");
    auto* morning = card.findChild<SectionListTileInk*>("deed.morning_adhkar");
    ASSERT_TRUE(fajr && wakeup && morning);
    EXPECT_EQ(fajr->position(), TilePosition::first);
    EXPECT_EQ(morning->position(), TilePosition::last);
    // The fajr sunnah has no adhkar page, so its row takes neither taps nor keyboard focus.
    EXPECT_FALSE(fajr->isTappable());
    EXPECT_EQ(fajr->focusPolicy(), Qt::NoFocus);

    // A click on the row without a page must push nothing; the two after it check that mouse and
    // Return lead to the same kind of route.
    QTest::mouseClick(fajr, Qt::LeftButton);
    EXPECT_TRUE(pushed.isEmpty());
    QTest::mouseClick(morning, Qt::LeftButton);
    wakeup->setFocus();
    QTest::keyClick(wakeup, Qt::Key_Return);
    EXPECT_EQ(pushed, (QStringList{"/adhkar/v2/category cat_sabah أذكار الصباح",
                                   "/adhkar/v2/category cat_wakeup أذكار الاستيقاظ"}));

    // A minute later the same acts: the section keeps its widgets.
    auto* section = card.section();
    // Refreshing with unchanged deeds must not build the section anew. The same pointer afterwards
    // shows that it was kept, and with it whatever state the section holds.
    clock.set(at(kTuesday, 5, 21));
    card.refresh();
    EXPECT_EQ(card.section(), section);
    // Between maghrib + 40 and isha the next act is shown alone.
    clock.set(at(kTuesday, 19, 10));
    card.refresh();
    ASSERT_EQ(card.content().rows.size(), 1);
    EXPECT_EQ(card.content().subtitle, QStringLiteral("التالي: ركعتان بعد العشاء 19:40"));
    // No refresh() follows: changing the digit option has to reach the content by itself.
    appearance->setUseEasternNumerals(true);
    EXPECT_EQ(card.content().rows[0].trailing, QStringLiteral("يبدأ ١٩:٤٠"));
}

TEST_F(HomeCardsScreenTest, DeedsRenders) {
    start();
    const struct {
        const char* name;
        QDateTime now;
    } moments[] = {{"after_fajr", at(kTuesday, 5, 20)}, {"friday_hour", at(kFriday, 17, 55)}};
    for (const auto& m : moments) {
        for (const Look& look : kLooks) {
            apply(look);
            clock.set(m.now);
            // The clock and the look are set before the card is built. No row is tapped here, so
            // an empty callback is enough.
            DayNightDeedsCard card(*controller, {});
            render(&card, QStringLiteral("deeds_%1_%2").arg(m.name, look.suffix));
            // A card that lost its rows would still save an image; the height catches that.
            EXPECT_GT(card.height(), 200);
        }
    }
}

TEST_F(HomeCardsScreenTest, HijamaSwitchStoresTheChoice) {
    start();
    HijamaCard card(controller.get());
    ASSERT_NE(card.view(), nullptr);
    ASSERT_NE(card.view()->section(), nullptr);
    // The section starts closed, and without this the image would show just its header.
    card.view()->section()->toggle();
    render(&card, QStringLiteral("hijama_ar_light"));
    auto* tile = card.findChild<SectionListTileInk*>("hijama.reminder");
    ASSERT_TRUE(tile && tile->isTappable());
    tile->tap();
    // Storing the choice runs as a task, so its result is read after a settle.
    settle(50);
    // The choice has to arrive in three places: the observable setting, the switch on screen and
    // the stored preference. The view is asked for again because the card rebuilds it when the
    // reminders change, so tile and other pointers taken before the tap may no longer be valid.
    EXPECT_TRUE(reminders->hijamaRemindersEnabled.value());
    EXPECT_TRUE(card.view()->reminderSwitch()->value());
    EXPECT_EQ(prefs::readBool(*prefs, QStringLiteral("hijama_reminders_enabled")), true);
    for (const Look& look : kLooks) {
        apply(look);
        // A new card for each look; the reminder stays on from the tap above, so these images show
        // the switch on.
        HijamaCard again(controller.get());
        again.view()->section()->toggle();
        render(&again, QStringLiteral("hijama_%1").arg(look.suffix));
    }
}

TravelAdhkarPrompt::EntryCount travelEntries(int count) {
    // The captured count lives in the function object, not in the coroutine. The body has no
    // suspension point and a QCoro task starts at once, so the count is read before the call
    // returns.
    return [count]() -> QCoro::Task<int> { co_return count; };
}

TEST_F(HomeCardsScreenTest, TravelPromptLearnsHomeShowsFarAwayAndTakesNewHome) {
    start();
    // Eight entries keep the category check out of the way, so that distance, hour and setting
    // decide.
    TravelAdhkarPrompt prompt(*controller, recorder(), travelEntries(8));
    prompt.show();
    settle(30);
    // No home was known, so the selected city became it and was stored. Being at home, the user
    // sees no card.
    ASSERT_TRUE(TravelAdhkarHome::home().value());
    EXPECT_EQ(TravelAdhkarHome::home().value()->name, QStringLiteral("طرابلس"));
    EXPECT_TRUE(prefs::readString(*prefs, TravelAdhkarHome::kPreferenceKey).has_value());
    EXPECT_EQ(prompt.view(), nullptr);

    const CityModel benghazi =
        makeCity(9, QStringLiteral("LY"), QStringLiteral("LY.BENGHAZI"), QStringLiteral("بنغازي"), 32.12, 20.07);
    // Setting the city is enough: the prompt follows it, and the checks come without a settle
    // because the entry count is already known by now. Benghazi lies far beyond the 80 km limit.
    controller->selectedCity.set(benghazi);
    ASSERT_NE(prompt.view(), nullptr);
    EXPECT_TRUE(prompt.isVisible());
    QTest::mouseClick(prompt.view()->card(), Qt::LeftButton, {}, QPoint(40, 20));
    EXPECT_EQ(pushed, QStringList{"/adhkar/v2/category cat_travel أذكار السفر"});
    render(&prompt, QStringLiteral("travel_ar_light"));

    auto* button = prompt.view()->findChild<QPushButton*>("travelSetHome");
    ASSERT_NE(button, nullptr);
    // Makes Benghazi the home. The selected city is then at distance zero and the prompt drops its
    // view, so button must not be used after this click.
    button->click();
    settle(30);
    EXPECT_EQ(TravelAdhkarHome::home().value()->id, 9);
    EXPECT_EQ(prompt.view(), nullptr);
    EXPECT_FALSE(prompt.isVisible());
    EXPECT_TRUE(prefs::readString(*prefs, TravelAdhkarHome::kPreferenceKey)->contains(QStringLiteral("بنغازي")));

    // Off at night and when switched off.
    controller->selectedCity.set(tripoli);
    // Home and current city have changed places: Benghazi is home and Tripoli is far away, so the
    // distance alone would show the card. 22:00 is the first minute at which it stays out.
    clock.set(at(kTuesday, 22, 0));
    // After a change of the clock the prompt is rebuilt by hand; the setting further down takes
    // effect without that.
    prompt.rebuild();
    EXPECT_EQ(prompt.view(), nullptr);
    clock.set(at(kTuesday, 21, 59));
    prompt.rebuild();
    // 21:59 is the last minute of the day's span.
    EXPECT_NE(prompt.view(), nullptr);
    awaitTask(reminders->setTravelAdhkarPromptEnabled(false));
    EXPECT_EQ(prompt.view(), nullptr);
    awaitTask(reminders->setTravelAdhkarPromptEnabled(true));
    for (const Look& look : kLooks) {
        apply(look);
        // The view is built directly with a fixed distance, so these images don't depend on
        // cities, hour or settings. 1234.5 km is shown as 1230.
        TravelAdhkarPromptView view(QStringLiteral("طرابلس"), 1234.5, {}, {});
        render(&view, QStringLiteral("travel_%1").arg(look.suffix));
    }
}

// Far from home by day, the card still stays out when the category it would
// open has nothing to read, or cannot be read.
TEST_F(HomeCardsScreenTest, TravelPromptOnlyWhenTheTravelCategoryHasEntries) {
    start();
    const CityModel benghazi =
        makeCity(9, QStringLiteral("LY"), QStringLiteral("LY.BENGHAZI"), QStringLiteral("بنغازي"), 32.12, 20.07);
    // The co_return makes the lambda a coroutine, so the exception is kept in the task and comes
    // out where the prompt awaits it, not at the call. That is how a failing database read would
    // reach it.
    const TravelAdhkarPrompt::EntryCount unreadable = [broken = true]() -> QCoro::Task<int> {
        if (broken) throw std::runtime_error("no database");
        co_return 1;
    };
    // An empty function makes the prompt look for its count in the registry. With nothing
    // registered there, the result is the same as for a failed read: no card.
    const struct {
        const char* name;
        TravelAdhkarPrompt::EntryCount count;
        bool shown;
    } cases[] = {{"no entries", travelEntries(0), false},
                 {"unreadable", unreadable, false},
                 {"from the registry, none registered", {}, false},
                 {"one entry", travelEntries(1), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round must learn Tripoli as home before it moves to Benghazi. Without the reset and
        // the change of city, the second round would start in Benghazi; with that as home, the
        // card would stay out because of the distance and the entry count would go untested.
        TravelAdhkarHome::resetForTest();
        controller->selectedCity.set(tripoli);
        TravelAdhkarPrompt prompt(*controller, recorder(), c.count);
        prompt.show();
        settle(30);
        controller->selectedCity.set(benghazi);
        settle(30);
        EXPECT_EQ(prompt.view() != nullptr, c.shown);
        EXPECT_EQ(prompt.isVisible(), c.shown);
    }
}

QList<DailyContentItem> shippedDuas() {
    // Blocks until the pool has loaded, so that kDuaItems() has its items. The wait runs no event
    // loop, so the load has to finish without one.
    auto future = DailyContentPool::instance().load();
    future.waitForFinished();
    return kDuaItems();
}

TEST_F(HomeCardsScreenTest, DuaPagesTurnByKeysAndCopy) {
    const QList<DailyContentItem> duas = shippedDuas();
    // The steps below visit pages 0, 1 and 2.
    ASSERT_GE(duas.size(), 3);
    DuaDetailScreen screen(duas, 1);
    screen.setLayoutDirection(Qt::RightToLeft);
    screen.resize(480, 800);
    screen.show();
    EXPECT_EQ(screen.currentIndex(), 1);
    // The counter starts at 1 while the index starts at 0, so index 1 reads as 2.
    EXPECT_EQ(screen.counterText(), QStringLiteral("2 / %1").arg(duas.size()));
    QTest::keyClick(&screen, Qt::Key_Left);  // towards the reading end in Arabic
    EXPECT_EQ(screen.currentIndex(), 2);
    QTest::keyClick(&screen, Qt::Key_Right);
    QTest::keyClick(&screen, Qt::Key_Right);
    EXPECT_EQ(screen.currentIndex(), 0);
    QTest::keyClick(&screen, Qt::Key_Right);  // stays on the first
    EXPECT_EQ(screen.currentIndex(), 0);
    // An index past the end is held to the last page.
    screen.showPage(int(duas.size()) + 5);
    EXPECT_EQ(screen.currentIndex(), int(duas.size()) - 1);

    screen.showPage(0);
    // Emptied first, so that text left from an earlier copy can't pass for this one.
    QGuiApplication::clipboard()->clear();
    screen.currentInterior()->actionBar()->copyButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), buildDuaShareText(duas[0].text, duas[0].source));

    for (const Look& look : kLooks) {
        apply(look);
        DuaDetailScreen shown(duas, 0);
        shown.resize(480, 800);
        shown.show();
        home_render::settle(100);
        home_render::save(&shown, QStringLiteral("dua_detail_%1").arg(look.suffix));
        // The verses are read after shippedDuas() has waited for the daily content to load.
        const auto verses = kVerses();
        ASSERT_FALSE(verses.isEmpty());
        VerseDetailScreen verse(verses.first());
        verse.resize(480, 800);
        verse.show();
        home_render::settle(100);
        home_render::save(&verse, QStringLiteral("verse_detail_%1").arg(look.suffix));
    }
}

// Taps "مشاركة" by the keyboard and answers the choice sheet with the row
// named, or closes it when none is.
void answerShareChoice(QWidget& window, DailyContentActionBar* bar, const char* row) {
    const QString kChoiceMenu = QStringLiteral("shareChoiceMenu");
    // Focus and Return stand for a user without a mouse, so each call also checks that the share
    // button can be used from the keyboard.
    bar->shareButton()->setFocus();
    QTest::keyClick(bar->shareButton(), Qt::Key_Return);
    SheetRoute* route = nullptr;
    // The sheet opens after the key press, so both the route and the menu in it are waited for. A
    // failed wait leaves this helper but not the test that called it.
    ASSERT_SOON((route = window.findChild<SheetRoute*>()) && route->findChild<QWidget*>(kChoiceMenu));
    // A null row means the question is closed without an answer.
    if (!row) {
        route->close();
    } else {
        QAbstractButton* button = nullptr;
        ASSERT_SOON((button = route->findChild<QAbstractButton*>(QString::fromLatin1(row))) && button->isVisible());
        QTest::qWait(600);  // the sheet settles before it takes taps
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    // Waits until the menu is gone. Otherwise the next call could find this sheet while it is
    // still closing and tap its rows.
    ASSERT_SOON(!window.findChild<QWidget*>(kChoiceMenu));
}

// "مشاركة" asks first: the text goes to the clipboard, an image opens the
// card studio under the screen's own title with the screen's card, and
// closing the question does neither.
TEST_F(HomeCardsScreenTest, ShareAsksTextOrImageAndOpensTheStudioUnderTheScreensTitle) {
    const QList<DailyContentItem> duas = shippedDuas();
    ASSERT_FALSE(duas.isEmpty());
    const VerseData verse{QStringLiteral("الشرح"), 5, QStringLiteral("فَإِنَّ مَعَ الْعُسْرِ يُسْرًا"),
                          QStringLiteral("quran-094-005")};
    const HadithModel hadith = hadithWith(QStringLiteral("إنما الأعمال بالنيات"), std::nullopt,
                                          QStringLiteral("عمر بن الخطاب"), QStringLiteral("البخاري"), std::nullopt);
    // The screens are made by functions, so each one is created inside its own round. The expected
    // text and card come from the same builders that the screens share with, so what is checked
    // here is that the right content arrives, not its wording.
    const struct {
        const char* name;
        std::function<QWidget*()> make;
        QString imageTitle, shareText;
        DhikrCard card;
    } cases[] = {
        {"dua", [&] { return new DuaDetailScreen(duas, 0); }, QStringLiteral("صورة الدعاء"),
         buildDuaShareText(duas[0].text, duas[0].source), duaShareCard(duas[0].text, duas[0].source)},
        {"verse", [&] { return new VerseDetailScreen(verse); }, QStringLiteral("صورة الآية"),
         buildVerseShareText(verse.surah, verse.text), verseShareCard(verse)},
        {"hadith", [&] { return new HomeHadithDetailScreen(hadith); }, QStringLiteral("صورة الحديث"),
         buildHadithShareText(std::nullopt, hadith.narratorAr, hadith.reference, hadith.textAr, std::nullopt),
         hadithShareCard(hadith)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.setLayoutDirection(Qt::RightToLeft);
        window.resize(520, 860);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        QWidget* screen = c.make();
        // The layout gives the new screen to window as its parent, so it is deleted with window at
        // the end of the round.
        column->addWidget(screen);
        // The host is attached to window, which is why the sheets and the studio are searched for
        // below window and not below the screen.
        OverlayHost::attach(&window);
        window.show();
        home_render::settle(50);
        DailyContentActionBar* bar = nullptr;
        // A screen may hold more than one action bar, as with pages out of sight, and the share
        // button has to be the one on show.
        for (auto* b : screen->findChildren<DailyContentActionBar*>())
            if (b->isVisible()) bar = b;
        ASSERT_NE(bar, nullptr);

        QGuiApplication::clipboard()->clear();
        // Closing the question comes first, while the clipboard is empty: any text found
        // afterwards would mean that closing had copied something.
        answerShareChoice(window, bar, nullptr);
        home_render::settle(100);
        EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
        EXPECT_FALSE(window.findChild<MushafCardStudio*>());

        answerShareChoice(window, bar, "shareChoiceText");
        // The copy may come after the sheet has closed, so the text is waited for.
        ASSERT_SOON_EQ(QGuiApplication::clipboard()->text(), c.shareText);
        EXPECT_FALSE(window.findChild<MushafCardStudio*>());

        answerShareChoice(window, bar, "shareChoiceImage");
        MushafCardStudio* studio = nullptr;
        ASSERT_SOON((studio = window.findChild<MushafCardStudio*>()));
        auto* title = studio->findChild<QLabel*>(QStringLiteral("studioTitle"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), c.imageTitle);
        // The card's footer becomes the studio's caption. Its text is compared trimmed, since the
        // studio leaves out blank ends.
        EXPECT_EQ(studio->subject().caption, c.card.footer);
        EXPECT_EQ(studio->subject().text, c.card.text.trimmed());
        SheetRoute::of(studio)->close();
        // The studio must be gone before window and its children are destroyed at the end of the
        // round.
        ASSERT_SOON(!window.findChild<MushafCardStudio*>());
    }
}

// The hadith page: the title in gold above the text when there is one, and
// a row for each of narrator, source and grade the hadith has, in that order.
TEST_F(HomeCardsScreenTest, TheHadithPageShowsARowForEachPartItHas) {
    const QString kText = QStringLiteral("إنما الأعمال بالنيات، وإنما لكل امرئ ما نوى.");
    const std::optional<QString> none;
    const struct {
        const char* name;
        std::optional<QString> title, narrator, reference, grade;
    } cases[] = {
        {"every part", QStringLiteral("النية"), QStringLiteral("عمر بن الخطاب"), QStringLiteral("البخاري ١"),
         QStringLiteral("صحيح")},
        {"source and grade", none, none, QStringLiteral("مسلم"), QStringLiteral("حسن")},
        {"blank parts", QStringLiteral(" "), QStringLiteral("  "), none, QStringLiteral("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HomeHadithDetailScreen screen(hadithWith(kText, c.title, c.narrator, c.reference, c.grade));
        screen.setLayoutDirection(Qt::RightToLeft);
        screen.resize(480, 800);
        screen.show();
        home_render::settle(50);
        // A missing label gives nullopt, which stays distinct from a label that is there but
        // empty.
        auto shownText = [&](const char* name) -> std::optional<QString> {
            auto* label = screen.findChild<StyledLabel*>(QString::fromLatin1(name));
            if (!label) return std::nullopt;
            return label->plainText();
        };
        // Blank parts count as absent, so a title of one space expects no label at all. A part
        // that is shown is expected as it is, not trimmed.
        auto shown = [](const std::optional<QString>& part) -> std::optional<QString> {
            if (!part || part->trimmed().isEmpty()) return std::nullopt;
            return part;
        };
        EXPECT_EQ(shownText("hadithTitle"), shown(c.title));
        // Starts above the top edge, so the first row passes even at zero. It then keeps the top
        // of the last row found, and each later row must lie below it; absent rows are skipped and
        // don't break the order.
        int above = -1;
        for (const auto& [name, part] :
             {std::pair{"hadithNarrator", c.narrator}, std::pair{"hadithReference", c.reference},
              std::pair{"hadithGrade", c.grade}}) {
            auto* row = screen.findChild<QWidget*>(QString::fromLatin1(name));
            EXPECT_EQ(row != nullptr, shown(part).has_value()) << name;
            if (!row) continue;
            EXPECT_EQ(row->findChild<StyledLabel*>(QStringLiteral("value"))->plainText(), *part) << name;
            // Measured against the screen, so rows with different parents can still be compared.
            const int top = row->mapTo(&screen, QPoint(0, 0)).y();
            EXPECT_GT(top, above) << name;
            above = top;
        }
        // The colour is checked where a title exists, which is the first case; the other two have
        // none.
        if (auto* title = screen.findChild<StyledLabel*>(QStringLiteral("hadithTitle"))) {
            EXPECT_EQ(title->style().color, AppColors::gold());
        }
    }
    // A long source wraps under its label's line.
    const HadithModel full =
        hadithWith(kText, QStringLiteral("النية"), QStringLiteral("عمر بن الخطاب"),
                   QStringLiteral("صحيح البخاري، كتاب بدء الوحي، باب كيف كان بدء الوحي إلى رسول الله ﷺ، رقم ١"),
                   QStringLiteral("صحيح"));
    for (const Look& look : kLooks) {
        apply(look);
        HomeHadithDetailScreen shown(full);
        shown.resize(480, 800);
        shown.show();
        home_render::settle(100);
        home_render::save(&shown, QStringLiteral("hadith_detail_%1").arg(look.suffix));
    }
}

TEST_F(HomeCardsScreenTest, QuickToolsOpenTheirRoutesAndShareTheLowerRow) {
    QStringList opened;
    for (const Look& look : kLooks) {
        apply(look);
        // opened is held by reference and declared outside the loop, so it outlives each section
        // built here.
        QuickToolsSection tools([&opened](const QString& route) { opened << route; });
        render(&tools, QStringLiteral("quick_tools_%1").arg(look.suffix), 380);
        const auto tiles = tools.tiles();
        ASSERT_EQ(tiles.size(), 3);
        // The first tile has a row to itself. The other two share the lower one: equal in height,
        // at least the minimum, and the left-hand partner in the list is the wider.
        EXPECT_EQ(tiles[1]->height(), tiles[2]->height());
        EXPECT_GE(tiles[1]->height(), QuickToolsSection::kLowerRowMinHeight);
        EXPECT_GT(tiles[1]->width(), tiles[2]->width());
        // The taps run in the light Arabic look alone. Repeating them would add the same three
        // routes again, and the comparison below expects them once.
        if (look.english || look.dark) continue;
        // A tap near a corner counts; Enter opens the focused tile.
        QTest::mouseClick(tiles[0], Qt::LeftButton, {}, QPoint(4, tiles[0]->height() - 4));
        QTest::mouseClick(tiles[1], Qt::LeftButton);
        tiles[2]->setFocus();
        QTest::keyClick(tiles[2], Qt::Key_Return);
        EXPECT_EQ(opened, (QStringList{"/zakat", "/asma-husna", "/mosques"}));
    }
}

}  // namespace
