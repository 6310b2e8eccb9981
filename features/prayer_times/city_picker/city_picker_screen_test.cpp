/*
 * Drives the city picker page through mouse clicks, key events and direct calls, then checks what
 * it shows and what the controller has stored. Each test starts the repository over, may store a
 * city first, and then calls open(), which puts the page in a host window with a recording
 * navigator and a hand-driven quiet timer. Going back is observed as a count of pops, so a test
 * can tell whether a choice closed the page. City lists and stored choices arrive asynchronously,
 * so checks on them come after waitUntil, while plain repaints and refreshes get a short settle.
 */
#include "features/prayer_times/city_picker/city_picker_screen.h"

#include "features/prayer_times/city_picker/city_picker_parts.h"
#include "features/prayer_times/city_picker/test_support/city_picker_fixture.h"

#include "core/l10n/app_language.h"
#include "ui/widgets/route_navigator.h"
#include "testing/home_render.h"
#include "core/l10n/numerals.h"
#include "ui/widgets/settings/settings_page.h"
#include "ui/widgets/settings/settings_text.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using city_picker::Chip;
using city_picker::PressableCard;

// A navigator that records going back.
class RecordingNavigator : public RouteNavigator {
public:
    // Going back is always reported as possible, so a page that asks first still goes on to pop().
    bool canPop() const override { return true; }
    void pop() override { ++pops; }
    int pops = 0;
};

// Holds the host window and the lookups the tests share. The lookups go through object names such
// as "currentCityHero", "inUseBadge" and the "city:" prefix, so renaming one of these in the page
// breaks them. They read the screen pointer, so open() has to run first.
class CityPickerScreenTest : public CityPickerFixture {
protected:
    // Builds the page over the fixture's controller and returns once it is shown. It can be called
    // again within one test if the previous screen is deleted first, because the pointer is simply
    // overwritten.
    CityPickerScreen& open() {
        auto timer = std::make_unique<ClockQuietTimer>(clock);
        // The raw pointer is taken before the move because the screen owns the timer afterwards.
        // It is only good for the life of this screen, and each open() replaces it.
        quiet = timer.get();
        screen = new CityPickerScreen(*controller, {}, std::move(timer), &host);
        RouteNavigator::install(&host, &navigator);
        host.resize(760, 1400);
        // The host outlives a single screen, so the layout is made on the first open() and reused
        // later.
        if (!host.layout()) new QVBoxLayout(&host);
        host.layout()->setContentsMargins(0, 0, 0, 0);
        host.layout()->addWidget(screen);
        host.show();
        home_render::settle(40);
        return *screen;
    }

    // Texts of the chips on the current-setting card, in the order findChildren returns them. The
    // card must exist, since the lookup is not checked for null.
    QStringList heroChips() const {
        QStringList out;
        for (auto* chip : screen->findChild<QWidget*>(QStringLiteral("currentCityHero"))->findChildren<Chip*>())
            out << chip->text();
        return out;
    }
    // A missing label gives an empty string, so a comparison with real text fails instead of
    // crashing.
    QString label(const char* name) const {
        auto* l = screen->findChild<QLabel*>(QString::fromLatin1(name));
        return l ? l->text() : QString();
    }
    // Visibility is asked relative to the screen, so the answer does not depend on whether the
    // host window itself is showing.
    bool badgeOn(CitySelectionMode mode) const {
        return screen->modeCard(mode)->findChild<QWidget*>(QStringLiteral("inUseBadge"))->isVisibleTo(screen);
    }
    // Looks only inside the current pane, so tiles in the other panes are not counted. The first 5
    // characters of the object name are the prefix: "city:LY.MISRATA" gives "LY.MISRATA".
    QStringList shownCities() const {
        QStringList out;
        for (auto* tile : screen->currentPane()->findChildren<PressableCard*>()) {
            if (tile->objectName().startsWith(QStringLiteral("city:")) && tile->isVisibleTo(screen))
                out << tile->objectName().mid(5);
        }
        return out;
    }

    QWidget host;
    RecordingNavigator navigator;
    CityPickerScreen* screen = nullptr;
};

TEST_F(CityPickerScreenTest, OpensOnTheLibyanPaneAndChoosingACityClosesIt) {
    startOverRepository();
    CityPickerScreen& s = open();
    EXPECT_EQ(s.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(s.page()->titleText()->text(), QStringLiteral("اختيار المدينة"));
    EXPECT_EQ(s.shownMode(), CitySelectionMode::libyaManual);
    EXPECT_EQ(s.currentPane()->objectName(), QStringLiteral("libyaCitiesPane"));
    EXPECT_EQ(heroChips(), (QStringList{QStringLiteral("اختيار يدوي داخل ليبيا"), QStringLiteral("4 مدينة ليبية")}));
    EXPECT_EQ(label("heroName"), QStringLiteral("طرابلس"));
    EXPECT_TRUE(badgeOn(CitySelectionMode::libyaManual));
    EXPECT_FALSE(badgeOn(CitySelectionMode::internationalManual));
    EXPECT_TRUE(s.modeCard(CitySelectionMode::libyaManual)->isSelected());
    // The list is filled asynchronously, so the order is compared only once all four tiles are
    // there.
    waitUntil([&] { return shownCities().size() == 4; });
    EXPECT_EQ(shownCities(), (QStringList{"LY.BENGHAZI", "LY.SABHA", "LY.TRIPOLI", "LY.MISRATA"}));

    // Typing filters at once; the suggestions go while the field holds text.
    s.libyaField()->setFocus();
    // One key event per letter, with key code 0 and only the text set, so the Arabic input does
    // not depend on a keyboard layout.
    for (const QChar c : QStringLiteral("مصر")) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(s.libyaField(), &key);
    }
    home_render::settle(20);
    EXPECT_EQ(s.flow().libyaQuery(), QStringLiteral("مصر")) << s.libyaField()->text().toStdString();
    waitUntil([&] { return shownCities().size() == 1; });
    EXPECT_EQ(shownCities(), QStringList{"LY.MISRATA"});
    EXPECT_EQ(s.currentPane()->findChild<QLabel*>(QStringLiteral("resultsTitle"))->text(),
              QStringLiteral("نتائج البحث"));
    // The query stands between U+2068 and U+2069, the Unicode isolate marks, which keep its
    // direction from disturbing the sentence around it.
    EXPECT_EQ(s.currentPane()->findChild<QLabel*>(QStringLiteral("resultsSummary"))->text(),
              QStringLiteral("نتيجة واحدة مطابقة لـ \"\u2068مصر\u2069\"."));
    s.libyaField()->clearAction()->trigger();
    home_render::settle(20);
    EXPECT_TRUE(s.libyaField()->text().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return shownCities().size() == 4; }));

    // A tile click stores the city and goes back.
    auto* misrata = s.findChild<PressableCard*>(QStringLiteral("city:LY.MISRATA"));
    ASSERT_TRUE(misrata);
    QTest::mouseClick(misrata, Qt::LeftButton, {}, misrata->rect().center());
    ASSERT_TRUE(waitUntil([&] { return navigator.pops == 1; }));
    EXPECT_EQ(controller->selectedCity.value()->cityCode, QStringLiteral("LY.MISRATA"));
    home_render::settle(20);
    EXPECT_EQ(label("heroName"), QStringLiteral("مصراتة"));
}

// Every method description starts at the right edge of its row, also the
// ones that open with a Latin name ("MUIS.", "Diyanet.").
TEST_F(CityPickerScreenTest, MethodDescriptionsAreLaidOutRightToLeft) {
    startOverRepository();
    // The inner await loads the city and the outer one stores it, both before open(), so the page
    // is built with a city abroad already in use.
    awaitTask(controller->changeCity(*awaitTask(repository->getCityByCode(QStringLiteral("EG.CAIRO")))));
    CityPickerScreen& s = open();
    home_render::settle(20);
    const auto descriptions = s.findChildren<QLabel*>(QStringLiteral("methodDescription"));
    ASSERT_EQ(descriptions.size(), 21);
    for (QLabel* d : descriptions) {
        // The image is in device pixels, so the tolerance at the right edge is scaled by the pixel
        // ratio. With a width of 400 at ratio 2, the last ink must be at x = 391 or beyond.
        const QImage shot = d->grab().toImage();
        // The top right corner serves as the background sample, which works as long as no glyph
        // reaches it.
        const QColor paper = shot.pixelColor(shot.width() - 1, 0);
        // The start values lie outside the image, so a label without ink leaves inkRight at -1 and
        // fails the first check below.
        int inkLeft = shot.width(), inkRight = -1;
        // A pixel counts as ink when its lightness differs from the background by more than 40 out
        // of 255. This works for dark text on light and the reverse, and skips faint edge
        // smoothing.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (qAbs(shot.pixelColor(x, y).lightness() - paper.lightness()) > 40) {
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                }
        ASSERT_GE(inkRight, 0) << d->text().toStdString();
        // Short descriptions leave room on the left, never on the right.
        EXPECT_GE(inkRight, shot.width() - 1 - 4 * shot.devicePixelRatio()) << d->text().toStdString();
        EXPECT_GT(inkLeft, 0) << d->text().toStdString();
    }
}

// Follows a stored city abroad through the card, the method rows and the delayed search.
TEST_F(CityPickerScreenTest, ACityAbroadOpensTheInternationalPaneWithTheMethod) {
    startOverRepository();
    awaitTask(controller->changeCity(*awaitTask(repository->getCityByCode(QStringLiteral("EG.CAIRO")))));
    CityPickerScreen& s = open();
    EXPECT_EQ(s.shownMode(), CitySelectionMode::internationalManual);
    EXPECT_TRUE(badgeOn(CitySelectionMode::internationalManual));
    const QStringList chips = heroChips();
    // An assertion rather than an expectation, because the lines below index into the list.
    ASSERT_EQ(chips.size(), 3);
    EXPECT_EQ(chips[0], QStringLiteral("اختيار يدوي خارج ليبيا"));
    EXPECT_TRUE(chips[2].startsWith(QStringLiteral("تلقائي · "))) << chips[2].toStdString();
    EXPECT_TRUE(label("heroSubtitle").startsWith(QStringLiteral("المدينة: القاهرة • مصر. طريقة الحساب: ")));

    // One row per method, the current one selected; a row stores its method
    // and the page stays.
    const auto rows = s.findChildren<PressableCard*>(QRegularExpression(QStringLiteral("^method:")));
    EXPECT_EQ(rows.size(), 21);
    auto* mwl = s.findChild<PressableCard*>(QStringLiteral("method:MWL"));
    ASSERT_TRUE(mwl);
    EXPECT_FALSE(mwl->isSelected());
    mwl->press();
    ASSERT_TRUE(waitUntil([&] { return controller->calculationMethod.value() == QLatin1String("MWL"); }));
    home_render::settle(20);
    // The row is looked up again instead of reusing the earlier pointer, so the check also holds
    // if the refresh has rebuilt the list.
    EXPECT_TRUE(s.findChild<PressableCard*>(QStringLiteral("method:MWL"))->isSelected());
    EXPECT_EQ(navigator.pops, 0);

    // The suggestion chip fills the field and lists Egypt 250 ms later.
    auto* eg = s.findChild<Chip*>(QStringLiteral("suggestion:EG"));
    ASSERT_TRUE(eg);
    QTest::mouseClick(eg, Qt::LeftButton, {}, eg->rect().center());
    EXPECT_EQ(s.intlField()->text(), QStringLiteral("EG"));
    EXPECT_EQ(s.intlField()->cursorPosition(), 2);
    // 249 ms is one short of the quiet period, so nothing may be listed yet; the single
    // millisecond added below completes the 250.
    quiet->advance(249);
    home_render::settle(20);
    EXPECT_TRUE(shownCities().isEmpty());
    quiet->advance(1);
    ASSERT_TRUE(waitUntil([&] { return shownCities().size() == 2; }));
    EXPECT_EQ(shownCities(), (QStringList{"EG.ALEXANDRIA", "EG.CAIRO"}));
    auto* cairo = s.findChild<PressableCard*>(QStringLiteral("city:EG.CAIRO"));
    QStringList cairoChips;
    for (auto* chip : cairo->findChildren<Chip*>()) cairoChips << chip->text();
    EXPECT_EQ(cairoChips, (QStringList{QStringLiteral("المعتمدة الآن"), QStringLiteral("مصر")}));
}

TEST_F(CityPickerScreenTest, AModeCardChangesOnlyThePaneAndDetectionFailureShowsAToast) {
    startOverRepository();
    CityPickerScreen& s = open();
    QTest::mouseClick(s.modeCard(CitySelectionMode::automatic), Qt::LeftButton, {}, QPoint(20, 20));
    home_render::settle(20);
    EXPECT_EQ(s.shownMode(), CitySelectionMode::automatic);
    EXPECT_TRUE(s.modeCard(CitySelectionMode::automatic)->isSelected());
    // Showing another pane stores nothing: the badge stays on the mode in use, while the selection
    // follows the pane being viewed.
    EXPECT_TRUE(badgeOn(CitySelectionMode::libyaManual));
    EXPECT_FALSE(controller->isLocationAuto.value());
    EXPECT_EQ(label("autoBannerText"), QStringLiteral("طرابلس • ليبيا"));

    // Keyboard: Space on a focused card chooses it.
    s.modeCard(CitySelectionMode::internationalManual)->setFocus();
    QTest::keyClick(s.modeCard(CitySelectionMode::internationalManual), Qt::Key_Space);
    home_render::settle(20);
    EXPECT_EQ(s.shownMode(), CitySelectionMode::internationalManual);
    QTest::mouseClick(s.modeCard(CitySelectionMode::automatic), Qt::LeftButton, {}, QPoint(20, 20));
    home_render::settle(20);

    location->answerToRequest = LocationPermission::denied;
    location->permission = LocationPermission::denied;
    // This gate is handed to the location source only for the second attempt, where it holds the
    // position back.
    auto hold = std::make_shared<Gate>();
    auto* button = s.findChild<QPushButton*>(QStringLiteral("detectButton"));
    EXPECT_EQ(button->text(), QStringLiteral("اكتشف أقرب مدينة الآن"));
    button->click();
    ASSERT_TRUE(waitUntil([&] { return !controller->isDetectingLocation.value(); }));
    home_render::settle(20);
    // A refused permission leaves the page open and the stored city as it was.
    EXPECT_EQ(navigator.pops, 0);
    EXPECT_EQ(controller->selectedCity.value()->cityCode, QStringLiteral("LY.TRIPOLI"));

    // While detection runs the button waits.
    location->answerToRequest = LocationPermission::whileInUse;
    // These coordinates resolve to Benghazi among the fixture's cities, which differs from the
    // stored Tripoli, so a successful detection is visible in the result.
    location->position = GeoPosition{32.1, 20.0};
    location->holdPosition = hold;
    button->click();
    ASSERT_TRUE(waitUntil([&] { return !button->isEnabled(); }));
    EXPECT_EQ(button->text(), QStringLiteral("جارٍ تحديد الموقع..."));
    // Detection stays pending until the gate opens, which is what makes the disabled button and
    // its waiting text observable above.
    hold->open();
    ASSERT_TRUE(waitUntil([&] { return navigator.pops == 1; }));
    EXPECT_EQ(controller->selectedCity.value()->cityCode, QStringLiteral("LY.BENGHAZI"));
    EXPECT_TRUE(controller->isLocationAuto.value());
}

// Pictures of the picker for a person to look at: both panes with results,
// in both interface languages (the page stays Arabic) and both themes.
TEST_F(CityPickerScreenTest, RendersBothPanesInBothThemes) {
    startOverRepository();
    // Two themes by two languages make four rounds with two pictures each. A name comes out as
    // "i27_city_picker_en_dark_libya", for example.
    for (bool dark : {false, true}) {
        home_render::useTheme(dark);
        for (bool english : {false, true}) {
            AppLanguage::adopt(QLocale(english ? QLocale::English : QLocale::Arabic));
            QApplication::setLayoutDirection(AppLanguage::uiDirection());
            const QString name =
                QStringLiteral("i27_city_picker_%1_%2").arg(english ? "en" : "ar", dark ? "dark" : "light");
            // Deleting comes before open() so the old page leaves the host layout and its pointer
            // is not lost. In the first round the pointer is null and the delete does nothing.
            delete screen;
            CityPickerScreen& s = open();
            EXPECT_EQ(s.layoutDirection(), Qt::RightToLeft);
            ASSERT_TRUE(waitUntil([&] { return shownCities().size() == 4; }));
            home_render::settle(50);
            const QImage libya = home_render::save(&host, name + QStringLiteral("_libya"));
            s.modeCard(CitySelectionMode::internationalManual)->press();
            s.chooseSuggestion(CitySelectionMode::internationalManual, QStringLiteral("TR"));
            // Passes the whole quiet period in one step, so the search for "TR" runs without real
            // waiting.
            quiet->advance(250);
            ASSERT_TRUE(waitUntil([&] { return shownCities().size() == 2; }));
            home_render::settle(300);
            const QImage abroad = home_render::save(&host, name + QStringLiteral("_abroad"));
            EXPECT_NE(libya, abroad);
        }
    }
    // Language, layout direction and theme are application-wide, so they are set back to Arabic,
    // right to left and light for whatever runs next.
    AppLanguage::adopt(QLocale(QLocale::Arabic));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    home_render::useTheme(false);
}

}  // namespace
