#include "app/test_support/adhkar_steps.h"
#include "features/adhkar/adhkar_reading_settings.h"

#include "ui/widgets/app_toast.h"
#include "ui/widgets/glass_popup_menu.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/adhkar/adhkar_completion_screen.h"
#include "features/adhkar/adhkar_progression_picker.h"
#include "features/adhkar/adhkar_reading_mode_sheet.h"
#include "features/adhkar/adhkar_scroll_reader.h"
#include "features/adhkar_home/adhkar_favorites_screen.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>

namespace {

const QString kShots = QStringLiteral("adhkar_reader");

[[nodiscard]] bool clickCentre(QWidget* w) {
    if (!w) return false;
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    AssembledApp::pump(20);
    return true;
}

// Counts every dhikr of the reader with `press` until the completion shows;
// false when a press changes nothing for too long.
bool countThrough(AdhkarDetailScreen* screen, AdhkarController& controller, const std::function<void()>& press) {
    for (int guard = 0; guard < 2000 && screen->shownState() == QLatin1String("card"); ++guard) {
        // A press while a count is stored is dropped by design, and one on a
        // card being replaced is lost with it: on a busy machine the first
        // card may still be rebuilt after the reader opens. After the last
        // dhikr the completion takes the card's place instead.
        AssembledApp::waitFor(
            [&] {
                if (screen->shownState() != QLatin1String("card")) return true;
                const QList<DhikrItem> now = controller.activeAdhkar();
                return !screen->isBusy() && screen->currentIndex() < now.size() &&
                       screen->shownItemId() == now[screen->currentIndex()].id;
            },
            5000);
        if (screen->shownState() != QLatin1String("card")) break;
        AssembledApp::flush();
        const int index = screen->currentIndex();
        const QList<DhikrItem> active = controller.activeAdhkar();
        const qint64 id = active.value(index).id;
        const int before = controller.doneCountForItem(id);
        press();
        if (!AssembledApp::waitFor(
                [&] {
                    return !screen->isBusy() &&
                           (screen->currentIndex() != index || controller.doneCountForItem(id) != before ||
                            screen->shownState() != QLatin1String("card"));
                },
                5000)) {
            ADD_FAILURE() << "a press changed nothing at " << index << " of " << active.size() << ", count " << before
                          << ", state " << screen->shownState().toStdString() << ", focus "
                          << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                                          : "none");
            return false;
        }
    }
    if (screen->shownState() != QLatin1String("completed"))
        ADD_FAILURE() << "ended at " << screen->currentIndex() << " in state " << screen->shownState().toStdString();
    return screen->shownState() == QLatin1String("completed");
}

}  // namespace

// "/adhkar" on the shipped content: a category card opened by mouse asks
// the reading mode once and counts by clicks through to the completion; the
// next category, opened by keyboard, does not ask again.
TEST(AdhkarReaderApp, ACategoryOpenedByMouseAsksTheModeOnceAndCountsByClicksToTheEnd) {
    AssembledApp app({.windowSize = {1440, 900}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    auto& controller = Registry::instance().find<AdhkarController>();
    awaitTask(controller.ready(), 10000);
    ASSERT_EQ(app.settings<AdhkarReadingSettings>().adhkarReadingMode.value(), QString())
        << "a first start has chosen no mode";

    Router& router = app.router();
    AdhkarCategoriesScreen* page = openAdhkarCategories(app);
    ASSERT_NE(page, nullptr);

    // Mouse: the wake-up adhkar of Hisn al-Muslim.
    AdhkarCategoryCard* wake = adhkarCardNamed(page, QStringLiteral("أذكار الاستيقاظ من النوم"));
    ASSERT_NE(wake, nullptr);
    // The page rebuilds its cards while the reader loads: keep the id.
    const qint64 wakeId = wake->category().id;
    ASSERT_TRUE(clickCentre(wake));
    AdhkarDetailScreen* screen = shownAdhkarReader(app);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->titleLabel()->text(), QStringLiteral("أذكار الاستيقاظ من النوم"));
    AdhkarReadingModePicker* modes = nullptr;
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return (modes = app.window().findChild<AdhkarReadingModePicker*>()); }, 4000));
    AssembledApp::settleForShot(600);
    app.keep(kShots, QStringLiteral("mode_sheet_ar_light"));
    ASSERT_TRUE(clickCentre(modes->optionFor(AdhkarReadingMode::tap)));
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return app.settings<AdhkarReadingSettings>().adhkarReadingMode.value() == QLatin1String("tap"); }, 4000));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return !app.window().findChild<SheetRoute*>(); }, 4000));
    ASSERT_EQ(screen->shownState(), QStringLiteral("card"));
    const int wakeItems = controller.activeAdhkar().size();
    ASSERT_GE(wakeItems, 2);
    ASSERT_TRUE(countThrough(screen, controller, [&] {
        auto* count = visibleNamed<QAbstractButton>(screen, QStringLiteral("adhkarCountButton"));
        if (count) QTest::mouseClick(count, Qt::LeftButton, {}, count->rect().center());
    }));
    auto* completion = screen->findChild<AdhkarClassicCompletionScreen*>();
    ASSERT_NE(completion, nullptr);
    EXPECT_EQ(completion->total(), wakeItems);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return completion->value() >= 1.0; }, 4000));
    app.keep(kShots, QStringLiteral("completion_ar_light"));
    for (const DhikrItem& item : controller.activeAdhkar())
        EXPECT_GE(controller.doneCountForItem(item.id), std::max(item.count, 1)) << item.id;
    ASSERT_TRUE(clickCentre(completion->backButton()));
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPage() == page; }, 3000));
    EXPECT_GT(controller.categoryProgress.value().value(wakeId), 0.99);

    // Keyboard: the evening adhkar's card by Return, counted by Space on
    // the focused card.
    AdhkarCategoryCard* evening = adhkarCardNamed(page, QStringLiteral("أذكار المساء"));
    ASSERT_NE(evening, nullptr);
    evening->setFocus(Qt::TabFocusReason);
    QTest::keyClick(evening, Qt::Key_Return);
    screen = shownAdhkarReader(app);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(app.window().findChild<AdhkarReadingModePicker*>(), nullptr) << "the chosen mode is not asked again";
    ASSERT_TRUE(AssembledApp::waitFor([&] { return screen->shownState() == QLatin1String("card"); }, 4000));
    router.pop();
    router.pop();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/home"); }, 3000));
}

// The evening adhkar of a user who has chosen the card mode, opened from
// their category card by Return and counted by Space on the focused card
// through to the completion.
TEST(AdhkarReaderApp, TheEveningAdhkarOpenedByKeyboardCountBySpaceToTheEnd) {
    AssembledApp app({.windowSize = {1440, 900}, .preferences = [](Preferences& prefs) {
                          prefs.setString(QStringLiteral("adhkar_reading_mode"), QStringLiteral("tap"));
                      }});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    auto& controller = Registry::instance().find<AdhkarController>();
    awaitTask(controller.ready(), 10000);
    Router& router = app.router();
    AdhkarCategoriesScreen* page = openAdhkarCategories(app);
    ASSERT_NE(page, nullptr);

    AdhkarCategoryCard* evening = adhkarCardNamed(page, QStringLiteral("أذكار المساء"));
    ASSERT_NE(evening, nullptr);
    evening->setFocus(Qt::TabFocusReason);
    QTest::keyClick(evening, Qt::Key_Return);
    AdhkarDetailScreen* screen = shownAdhkarReader(app);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->titleLabel()->text(), QStringLiteral("أذكار المساء"));
    EXPECT_EQ(app.window().findChild<AdhkarReadingModePicker*>(), nullptr) << "the stored mode is not asked for";
    ASSERT_TRUE(AssembledApp::waitFor([&] { return screen->shownState() == QLatin1String("card"); }, 4000));
    ASSERT_TRUE(countThrough(screen, controller, [&] {
        auto* card = visibleNamed<QAbstractButton>(screen, QStringLiteral("adhkarReaderCard"));
        if (!card) return;
        card->setFocus(Qt::TabFocusReason);
        QTest::keyClick(card, Qt::Key_Space);
    }));
    AssembledApp::settleForShot(1700);
    app.keep(kShots, QStringLiteral("completion_evening_ar_light"));
    router.pop();
    router.pop();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/home"); }, 3000));
}

// The reader's screens as the user sees them, in both languages and
// themes, wide and narrow: a card, its share menu, the picker, the list.
TEST(AdhkarReaderApp, TheReaderScreensRenderInBothLanguagesThemesAndWidths) {
    AssembledApp app({.windowSize = {1440, 900}, .preferences = [](Preferences& prefs) {
                          prefs.setString(QStringLiteral("adhkar_reading_mode"), QStringLiteral("tap"));
                      }});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    auto& controller = Registry::instance().find<AdhkarController>();
    awaitTask(controller.ready(), 10000);
    const struct {
        bool english;
        bool dark;
        QSize size;
    } looks[] = {{false, false, {1440, 900}}, {false, true, {1440, 900}}, {true, false, {1440, 900}},
                 {true, true, {1440, 900}},   {false, false, {420, 860}}, {true, true, {420, 860}}};
    for (const auto& look : looks) {
        app.chooseLanguage(look.english ? QLocale(QLocale::English) : QLocale(QLocale::Arabic));
        app.chooseTheme(look.dark ? QStringLiteral("dark") : QStringLiteral("light"));
        app.resize(look.size.width(), look.size.height());
        const QString suffix = QString(look.english ? QStringLiteral("_en") : QStringLiteral("_ar")) +
                               (look.dark ? QStringLiteral("_dark") : QStringLiteral("_light")) +
                               (look.size.width() < 600 ? QStringLiteral("_narrow") : QString());
        app.settings<AdhkarReadingSettings>().setAdhkarReadingMode(QStringLiteral("tap"));
        Router& router = app.router();
        AdhkarCategoriesScreen* page = openAdhkarCategories(app);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(clickCentre(adhkarCardNamed(page, QStringLiteral("أذكار الصباح"))));
        AdhkarDetailScreen* screen = shownAdhkarReader(app);
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->shownState(), QStringLiteral("card"));
        // The first card can still be rebuilt just after the reader opens.
        QAbstractButton* count = nullptr;
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] { return (count = visibleNamed<QAbstractButton>(screen, QStringLiteral("adhkarCountButton"))); },
            3000));
        ASSERT_TRUE(clickCentre(count));
        AssembledApp::settleForShot(500);
        app.keep(kShots, QStringLiteral("card") + suffix);

        // The share menu, then copy from it.
        auto* share = visibleNamed<QAbstractButton>(screen, QStringLiteral("adhkarShareButton"));
        ASSERT_TRUE(clickCentre(share));
        // The menu shown and laid over the window, so that a click on its
        // first row lands on the row and not on the backdrop.
        GlassMenuOverlay* menu = nullptr;
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] {
                menu = nullptr;
                for (GlassMenuOverlay* m : app.window().findChildren<GlassMenuOverlay*>())
                    if (m->isVisible()) menu = m;
                return menu && menu->rect().contains(menu->rowRect(0).toRect());
            },
            3000));
        // The classic reader has no PDF export, so no PDF choice.
        QStringList rows;
        for (const GlassMenuOverlay::Row& row : menu->rows()) rows << row.label;
        EXPECT_EQ(rows.size(), 3);
        EXPECT_FALSE(rows.join(QLatin1Char(' ')).contains(QStringLiteral("PDF")));
        AssembledApp::settleForShot(300);
        app.keep(kShots, QStringLiteral("share_menu") + suffix);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(0).center().toPoint());
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] {
                const OverlayEntryRef toast = AppToast::current();
                return toast && toast->isMounted() &&
                       toast->widget()->accessibleName() ==
                           QCoreApplication::translate("AdhkarReaderShell", "تم نسخ الذكر");
            },
            3000))
            << "menu still open: " << bool(app.window().findChild<GlassMenuOverlay*>()) << ", toast: "
            << (AppToast::current() && AppToast::current()->widget()
                    ? AppToast::current()->widget()->accessibleName().toStdString()
                    : std::string("none"));
        // The closed menu goes by a deferred delete, which a plain event
        // pump does not deliver.
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return !app.window().findChild<GlassMenuOverlay*>();
            },
            3000));

        // The picker from the position pill.
        // The card may still be moving on to the next dhikr after the count.
        QWidget* position = nullptr;
        ASSERT_TRUE(AssembledApp::waitFor(
            [&] { return (position = visibleNamed(screen, QStringLiteral("adhkarPositionLabel"))); }, 3000));
        ASSERT_TRUE(clickCentre(position));
        AdhkarProgressionPicker* picker = nullptr;
        ASSERT_TRUE(
            AssembledApp::waitFor([&] { return (picker = app.window().findChild<AdhkarProgressionPicker*>()); }, 3000));
        AssembledApp::settleForShot(700);
        app.keep(kShots, QStringLiteral("picker") + suffix);
        QTest::keyClick(SheetRoute::of(picker), Qt::Key_Escape);
        ASSERT_TRUE(AssembledApp::waitFor([&] { return !app.window().findChild<SheetRoute*>(); }, 4000));

        // The whole list, from "عرض الكل".
        ASSERT_TRUE(clickCentre(screen->showAllButton()));
        ASSERT_TRUE(
            AssembledApp::waitFor([&] { return qobject_cast<AdhkarScrollViewPage*>(router.currentPage()); }, 3000));
        AssembledApp::settleForShot(400);
        app.keep(kShots, QStringLiteral("list") + suffix);
        router.pop();
        router.pop();
        router.pop();
        ASSERT_TRUE(AssembledApp::waitFor([&] { return router.currentPath() == QLatin1String("/home"); }, 3000));
    }
}

// A saved dhikr opens the reader at that dhikr.
TEST(AdhkarReaderApp, AFavouriteOpensTheReaderAtItsDhikr) {
    AssembledApp app({.windowSize = {1440, 900}, .preferences = [](Preferences& prefs) {
                          prefs.setString(QStringLiteral("adhkar_reading_mode"), QStringLiteral("tap"));
                      }});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    auto& controller = Registry::instance().find<AdhkarController>();
    awaitTask(controller.ready(), 10000);
    const DhikrCategory evening = [&] {
        for (const DhikrCategory& c : controller.categories.value())
            if (c.nameAr == QStringLiteral("أذكار المساء") && c.isMain()) return c;
        return DhikrCategory{};
    }();
    ASSERT_TRUE(awaitTask(controller.loadAdhkar(evening.id), 10000));
    const QList<DhikrItem> items = controller.adhkar.value();
    ASSERT_GE(items.size(), 4);
    awaitTask(controller.toggleBookmark(items[3].id), 10000);

    Router& router = app.router();
    AdhkarCategoriesScreen* page = openAdhkarCategories(app);
    ASSERT_NE(page, nullptr);
    page->openFavorites();
    QWidget* tile = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] {
            return router.currentPage() &&
                   (tile = visibleNamed(router.currentPage(), QStringLiteral("adhkarFavoriteTile")));
        },
        5000));
    // The saved dhikr's repetitions in Arabic's counted form.
    auto* repetitions = tile->findChild<QLabel*>(QStringLiteral("adhkarFavoriteRepetitions"));
    ASSERT_NE(repetitions, nullptr);
    EXPECT_EQ(repetitions->text(), QStringLiteral("3 مرات")) << items[3].count;
    AssembledApp::settleForShot(400);
    app.keep(kShots, QStringLiteral("favourites"));
    ASSERT_TRUE(clickCentre(tile));
    AdhkarDetailScreen* screen = shownAdhkarReader(app);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return screen->currentIndex() == 3; }, 4000));
    EXPECT_EQ(screen->titleLabel()->text(), QStringLiteral("أذكار المساء"));
    // The card of that dhikr shows it as saved once its refresh has run.
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return screen->shownItemId() == std::optional<qint64>(items[3].id); }, 4000));
    QAbstractButton* bookmark = nullptr;
    EXPECT_TRUE(AssembledApp::waitFor(
        [&] {
            bookmark = visibleNamed<QAbstractButton>(screen, QStringLiteral("adhkarBookmarkButton"));
            return bookmark && bookmark->toolTip() == QStringLiteral("إزالة من المحفوظات");
        },
        4000))
        << (bookmark ? bookmark->toolTip().toStdString() : std::string("no bookmark button"));
}

// The whole list of the shipped morning adhkar searched as typed: a word
// without its marks finds the dhikr written with marks and tatweel, and a
// word found nowhere says so.
TEST(AdhkarReaderApp, TheListSearchFindsWordsTypedWithoutMarksAndSaysWhenNothingMatches) {
    AssembledApp app({.windowSize = {1280, 860}, .preferences = [](Preferences& prefs) {
                          prefs.setString(QStringLiteral("adhkar_reading_mode"), QStringLiteral("tap"));
                      }});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    awaitTask(Registry::instance().find<AdhkarController>().ready(), 10000);
    AdhkarCategoriesScreen* page = openAdhkarCategories(app);
    ASSERT_NE(page, nullptr);
    AdhkarCategoryCard* morning = nullptr;
    ASSERT_TRUE(
        AssembledApp::waitFor([&] { return (morning = adhkarCardNamed(page, QStringLiteral("أذكار الصباح"))); }, 5000));
    ASSERT_TRUE(clickCentre(morning));
    AdhkarDetailScreen* screen = shownAdhkarReader(app);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(clickCentre(screen->showAllButton()));
    AdhkarScrollViewPage* list = nullptr;
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return (list = qobject_cast<AdhkarScrollViewPage*>(app.router().currentPage())); }, 3000));
    AdhkarScrollReaderBody* body = list->body();
    for (const QString& word : {QStringLiteral("وبحمده"), QStringLiteral("سبحـان")}) {
        body->searchField()->setText(word);
        EXPECT_FALSE(body->cards().isEmpty()) << word.toStdString();
        EXPECT_FALSE(body->noResultsLine()->isVisible());
    }
    body->searchField()->setText(QStringLiteral("زززز"));
    EXPECT_TRUE(body->cards().isEmpty());
    AssembledApp::settleForShot(300);
    EXPECT_TRUE(body->noResultsLine()->isVisible());
    app.keep(QStringLiteral("h140"), QStringLiteral("classic_list_no_results"));
}
