/*
 * Drives the layout panel with synthetic mouse events and checks the result in two places: the
 * controller's order and hidden state, and the accessible names and pixels of the panel's own
 * widgets. The fixture gives each test its own preferences file, then a new controller, then a
 * shown panel, and takes them down in reverse. Widgets are found by object name, which for a tile
 * is its section name. Dragging and sliding depend on timers, so the waits between events are part
 * of what is tested.
 */
#include "features/home/layout/home_feed_layout_panel.h"

#include "core/services/registry.h"
#include "ui/theme/app_fonts.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/overlay_host.h"
#include "features/home/layout/home_layout_controller.h"
#include "platform/prefs/preferences.h"
#include "testing/temp_dir.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include <memory>

namespace {

class HomeFeedLayoutPanelTest : public ::testing::Test {
protected:
    // Runs once for the whole suite. The environment variable has to be set, since an unset one
    // leaves just "/assets" as the path.
    static void SetUpTestSuite() { AppFonts::install(qEnvironmentVariable("SABELUNE_DATA_DIR") + "/assets"); }
    void SetUp() override {
        prefs = std::make_unique<Preferences>(dir.file(QStringLiteral("prefs.json")));
        Preferences::setInstance(prefs.get());
        // A controller left in the registry would belong to an earlier preferences object, so it
        // is removed before ensureRegistered() is called, and the new one starts after
        // setInstance().
        Registry::instance().remove<HomeLayoutController>(true);
        controller = &HomeLayoutController::ensureRegistered();
        panel = std::make_unique<HomeFeedLayoutPanel>();
        panel->resize(420, 900);
        panel->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        // The panel holds a reference to the controller and has to go before it; the preferences
        // instance is cleared last.
        panel.reset();
        Registry::instance().remove<HomeLayoutController>(true);
        Preferences::setInstance(nullptr);
    }

    QWidget* tile(HomeFeedSection s) const { return panel->findChild<QWidget*>(homeFeedSectionName(s)); }
    // The label is the one the button carries now, and it can change with state: the visibility
    // checkbox swaps its text once clicked. Returns null when no button in the tile matches.
    QAbstractButton* button(HomeFeedSection s, const QString& accessibleName) const {
        for (auto* b : tile(s)->findChildren<QAbstractButton*>()) {
            if (b->accessibleName() == accessibleName) return b;
        }
        return nullptr;
    }
    QString pill(const char* name) const {
        return panel->findChild<QWidget*>(QString::fromLatin1(name))->accessibleName();
    }
    bool pillMuted(const char* name) const {
        return panel->findChild<QWidget*>(QString::fromLatin1(name))->property("muted").toBool();
    }
    int indexOf(HomeFeedSection s) const { return static_cast<int>(controller->order.value().indexOf(s)); }

    void sendMouse(QWidget* target, QEvent::Type type, const QPoint& posInTarget) {
        // A release reports no button still held, while a press or a move reports the left one.
        // The global position is worked out from where the target is at this moment.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, QPointF(posInTarget), QPointF(target->mapToGlobal(posInTarget)), Qt::LeftButton, held,
                      Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    }

    // Press and hold a tile, move it so that its middle sits over the middle
    // of the tile now at `over`, and drop it.
    void drag(HomeFeedSection section, HomeFeedSection over) {
        QWidget* t = tile(section);
        // Grabbing at half the tile's height makes the pointer's y the tile's middle, so ending on
        // the target's centre line puts middle over middle.
        const QPoint grab(t->width() / 3, t->height() / 2);
        sendMouse(t, QEvent::MouseButtonPress, grab);
        // Outlasts the hold; qWait keeps the event loop running, so the hold timer can fire.
        QTest::qWait(650);
        // Positions in the list, given to the tile where it is at each step
        // (the dragged tile follows the pointer).
        const QPoint start = t->mapToParent(grab);
        const QPoint end(start.x(), tile(over)->geometry().center().y());
        // Two moves, one halfway and one at the end. mapFromParent is called anew for each because
        // the tile may have moved after the one before.
        for (const QPoint& at : {(start + end) / 2, end}) sendMouse(t, QEvent::MouseMove, t->mapFromParent(at));
        sendMouse(t, QEvent::MouseButtonRelease, t->mapFromParent(end));
        QApplication::processEvents();
    }

    // Restores the order alone; hidden sections stay hidden.
    void awaitReset() {
        controller->order.update([](auto& list) { list = HomeLayoutController::defaultOrder(); });
        QTest::qWait(300);  // let the tiles settle
    }

    // Declared before prefs and so destroyed after it, which keeps the directory in place for as
    // long as the preferences object exists.
    TempDir dir;
    std::unique_ptr<Preferences> prefs;
    HomeLayoutController* controller = nullptr;
    std::unique_ptr<HomeFeedLayoutPanel> panel;
};

// All 13 sections start visible, so hiding one gives 12 and 1. The same checkbox pointer is used
// after the click, so the tile's button has to survive the update.
TEST_F(HomeFeedLayoutPanelTest, PillsCountVisibleAndHiddenSections) {
    EXPECT_EQ(pill("visiblePill"), QStringLiteral("13 ظاهرة"));
    EXPECT_EQ(pill("hiddenPill"), QStringLiteral("0 مخفية"));
    EXPECT_TRUE(pillMuted("hiddenPill"));

    QAbstractButton* checkbox = button(HomeFeedSection::ramadan, QStringLiteral("إخفاء البطاقة"));
    ASSERT_TRUE(checkbox);
    QTest::mouseClick(checkbox, Qt::LeftButton, {}, QPoint(4, 4));  // a corner of the tap target
    EXPECT_TRUE(controller->isHidden(HomeFeedSection::ramadan));
    EXPECT_EQ(checkbox->accessibleName(), QStringLiteral("إظهار البطاقة"));
    EXPECT_EQ(pill("visiblePill"), QStringLiteral("12 ظاهرة"));
    EXPECT_EQ(pill("hiddenPill"), QStringLiteral("1 مخفية"));
    EXPECT_FALSE(pillMuted("hiddenPill"));

    QTest::mouseClick(checkbox, Qt::LeftButton);
    EXPECT_FALSE(controller->isHidden(HomeFeedSection::ramadan));

    // With a home page up, "visible" is what it shows, not every section
    // left unhidden.
    controller->shownOnHome.set(QList{HomeFeedSection::dateRow, HomeFeedSection::hero, HomeFeedSection::prayerGrid});
    // Three sections are shown and none is hidden, so the pills read 3 and 0; the ten left out do
    // not count as hidden.
    EXPECT_EQ(pill("visiblePill"), QStringLiteral("3 ظاهرة"));
    EXPECT_EQ(pill("hiddenPill"), QStringLiteral("0 مخفية"));
    controller->shownOnHome.set(std::nullopt);
    EXPECT_EQ(pill("visiblePill"), QStringLiteral("13 ظاهرة"));
}

TEST_F(HomeFeedLayoutPanelTest, MoveButtonsReorderWithASlide) {
    EXPECT_FALSE(button(HomeFeedSection::dateRow, QStringLiteral("تحريك للأعلى"))->isEnabled());
    EXPECT_FALSE(button(HomeFeedSection::quickTools, QStringLiteral("تحريك للأسفل"))->isEnabled());

    QTest::mouseClick(button(HomeFeedSection::dateRow, QStringLiteral("تحريك للأسفل")), Qt::LeftButton);
    EXPECT_EQ(indexOf(HomeFeedSection::dateRow), 1);
    EXPECT_EQ(indexOf(HomeFeedSection::hero), 0);
    // A reference to the panel's live map, read before any wait, while the offsets still have
    // their starting values. dateRow is now in row 1 and starts above it; hero is in row 0 and
    // starts below it.
    const auto& slide = panel->slideOffsets();
    ASSERT_EQ(slide.size(), 2);
    EXPECT_LT(slide.value(HomeFeedSection::dateRow).y(), 0) << "starts drawn back up where it came from";
    EXPECT_GT(slide.value(HomeFeedSection::hero).y(), 0);

    // A second move replaces the slide; the first one's clean-up leaves it.
    QTest::qWait(250);
    QTest::mouseClick(button(HomeFeedSection::qibla, QStringLiteral("تحريك للأعلى")), Qt::LeftButton);
    EXPECT_EQ(indexOf(HomeFeedSection::qibla), 9);
    // This is about 450 ms after the first move but 200 ms after the second. The second pair must
    // still be in the map, already at zero offset; 300 ms later the map must be empty.
    QTest::qWait(200);
    EXPECT_TRUE(panel->slideOffsets().contains(HomeFeedSection::qibla));
    EXPECT_TRUE(panel->slideOffsets().contains(HomeFeedSection::verseOfDay));
    EXPECT_EQ(panel->slideOffsets().value(HomeFeedSection::qibla), QPointF()) << "slid into place";
    QTest::qWait(300);
    EXPECT_TRUE(panel->slideOffsets().isEmpty());
}

// The dragged tile takes the target's index and those it passes shift by one towards the gap.
// Going from 4 to 1 pushes hero from 1 to 2; going from 4 to 6 pulls ramadan from 6 to 5.
TEST_F(HomeFeedLayoutPanelTest, PressAndHoldDragsATile) {
    drag(HomeFeedSection::hijriCalendar, HomeFeedSection::hero);  // index 4 to 1
    EXPECT_EQ(indexOf(HomeFeedSection::hijriCalendar), 1);
    EXPECT_EQ(indexOf(HomeFeedSection::hero), 2);

    awaitReset();
    drag(HomeFeedSection::hijriCalendar, HomeFeedSection::ramadan);  // index 4 to 6
    EXPECT_EQ(indexOf(HomeFeedSection::hijriCalendar), 6);
    EXPECT_EQ(indexOf(HomeFeedSection::ramadan), 5);

    // A quick press and move is no drag.
    awaitReset();
    QWidget* t = tile(HomeFeedSection::hijriCalendar);
    sendMouse(t, QEvent::MouseButtonPress, QPoint(10, 10));
    sendMouse(t, QEvent::MouseMove, QPoint(10, 200));
    sendMouse(t, QEvent::MouseButtonRelease, QPoint(10, 200));
    // Leaves time for a hold timer that the release failed to stop to fire and disturb the order.
    QTest::qWait(600);
    EXPECT_EQ(controller->order.value(), HomeLayoutController::defaultOrder());
}

TEST_F(HomeFeedLayoutPanelTest, AHeldTileLiftsWithAScaledShadowedCopy) {
    QWidget* t = tile(HomeFeedSection::hijriCalendar);
    const QPoint grab(t->width() / 3, t->height() / 2);
    sendMouse(t, QEvent::MouseButtonPress, grab);
    QTest::qWait(850);  // the hold, then the lift
    auto* lifted = panel->findChild<QWidget*>(QStringLiteral("liftedTile"));
    ASSERT_TRUE(lifted);
    ASSERT_TRUE(lifted->isVisible());

    // The copy is drawn 2.5 % wider than the tile, centred on it, with a
    // dark shadow dropped below it.
    QImage img(lifted->size(), QImage::Format_ARGB32);
    // A new QImage has undefined contents, and the alpha checks below need a clear background.
    img.fill(Qt::transparent);
    lifted->render(&img, {}, {}, QWidget::DrawChildren);  // without the window's background
    const int mid = img.height() / 2;
    int left = -1, right = -1;
    // Finds the first and last nearly opaque pixels on the middle row; the threshold of 200 leaves
    // out a faint shadow at the sides. If none is found both stay -1, the width comes to 1 and the
    // check fails.
    for (int x = 0; x < img.width(); ++x)
        if (qAlpha(img.pixel(x, mid)) > 200) {
            if (left < 0) left = x;
            right = x;
        }
    // A tile 400 wide should give 410, five more pixels on each side.
    EXPECT_NEAR(right - left + 1, t->width() * 1.025, 3);
    EXPECT_NEAR((left + right) / 2.0, img.width() / 2.0, 2);
    // Three pixels under the copy's bottom edge: for a tile 80 high, 41 + 3 = 44 rows below the
    // middle. Alpha is checked first because a fully transparent pixel would also pass as dark.
    const QRgb below = img.pixel(img.width() / 2, img.height() / 2 + int(t->height() * 1.025 / 2) + 3);
    EXPECT_GT(qAlpha(below), 0) << "shadow under the lifted tile";
    EXPECT_LT(qGray(below), 60);

    // The copy follows the pointer and goes when the tile is dropped.
    const QRect before = lifted->geometry();
    sendMouse(t, QEvent::MouseMove, grab + QPoint(0, 60));
    EXPECT_EQ(lifted->geometry().top(), before.top() + 60);
    sendMouse(t, QEvent::MouseButtonRelease, grab + QPoint(0, 60));
    QApplication::processEvents();
    EXPECT_FALSE(panel->findChild<QWidget*>(QStringLiteral("liftedTile")));
}

TEST_F(HomeFeedLayoutPanelTest, ResetRestoresEverythingAndConfirms) {
    // The toast is expected as a child of the panel, so the panel is made an overlay host before
    // the reset.
    OverlayHost::attach(panel.get());
    for (auto s : {HomeFeedSection::hero, HomeFeedSection::qibla, HomeFeedSection::moonPhase})
        controller->setHidden(s, true);
    // Changes the order as well as the visibility, so that the reset has both to restore.
    controller->reorder(0, 5);
    EXPECT_EQ(pill("hiddenPill"), QStringLiteral("3 مخفية"));

    QAbstractButton* reset = nullptr;
    for (auto* b : panel->findChildren<QAbstractButton*>()) {
        if (b->accessibleName() == QStringLiteral("إعادة الترتيب الافتراضي")) reset = b;
    }
    ASSERT_TRUE(reset);
    QTest::mouseClick(reset, Qt::LeftButton);
    QTest::qWait(20);

    EXPECT_EQ(controller->order.value(), HomeLayoutController::defaultOrder());
    EXPECT_EQ(pill("visiblePill"), QStringLiteral("13 ظاهرة"));
    OverlayEntryRef toast = AppToast::current();
    ASSERT_TRUE(toast && toast->isMounted());
    EXPECT_EQ(toast->widget()->accessibleName(), QStringLiteral("تمت إعادة الترتيب والظهور الافتراضي"));
    EXPECT_EQ(toast->widget()->parentWidget(), panel.get());
    toast->remove();
    // The saved text has to end with an empty hidden map, which shows that the reset reached the
    // preferences and not just the controller.
    EXPECT_TRUE(
        prefs::readString(*prefs, QStringLiteral("home_feed_layout_v6"))->endsWith(QStringLiteral("\"hidden\":{}}")));
}

}  // namespace

// Each tile draws its own section's icon: two sections that share a glyph look
// the same, and a section with another glyph looks different.
TEST_F(HomeFeedLayoutPanelTest, TilesDrawTheirOwnSectionsIcon) {
    // Picks out the icon as the 36 by 36 child that lets mouse events through, and returns a null
    // image if there is none. Two null images compare equal, hence the null check before the
    // comparisons.
    auto icon = [&](HomeFeedSection s) {
        for (auto* w : tile(s)->findChildren<QWidget*>()) {
            if (w->size() == QSize(36, 36) && w->testAttribute(Qt::WA_TransparentForMouseEvents))
                return w->grab().toImage();
        }
        return QImage();
    };
    const QImage date = icon(HomeFeedSection::dateRow);
    ASSERT_FALSE(date.isNull());
    EXPECT_EQ(date, icon(HomeFeedSection::hijriCalendar));
    EXPECT_NE(date, icon(HomeFeedSection::hero));
    EXPECT_NE(icon(HomeFeedSection::hero), icon(HomeFeedSection::prayerGrid));
}
