/*
 * Tests the stored size and follow setting of the reflowed text, the card that edits them and the
 * way a size is written out. The fixture gives each test a store of its own and resets the
 * ReflowPrefs singleton before and after, as its values and its loaded state would otherwise carry
 * over. The card tests work the slider or grab a picture of the card, then compare what it shows
 * with the preferences.
 */
#include "features/quran_base/reflow/reflow_prefs.h"

#include "features/quran/reflow/reflow_size_card.h"
#include "ui/widgets/adaptive_switch.h"

#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"
#include "testing/temp_dir.h"

#include <QImage>
#include <QSlider>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ReflowPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = std::make_unique<Preferences>(dir.file(QStringLiteral("prefs.json")));
        Preferences::setInstance(store.get());
        ReflowPrefs::instance().resetForTesting();
    }
    // The reset runs while the store is still installed, and the instance is cleared before the
    // fixture destroys the store it points to.
    void TearDown() override {
        ReflowPrefs::instance().resetForTesting();
        Preferences::setInstance(nullptr);
    }
    TempDir dir;
    std::unique_ptr<Preferences> store;
};

TEST_F(ReflowPrefsTest, StoredSizeLoadsWithinOneToThreeTimes) {
    struct Case {
        std::optional<double> stored;
        double loaded;
    };
    // A stored 5.0 is brought down to 3.0 and 0.5 up to 1.0, an absent value gives 1.0, and 1.7
    // lies within the range and stays.
    for (const Case& c : {Case{5.0, 3.0}, Case{0.5, 1.0}, Case{std::nullopt, 1.0}, Case{1.7, 1.7}}) {
        // A second load does not read the store again, so without this reset the later cases would
        // still see the first one's value.
        ReflowPrefs::instance().resetForTesting();
        store->clear();
        if (c.stored) store->setDouble(QString::fromLatin1(ReflowPrefs::kZoomKey), *c.stored);
        ReflowPrefs::instance().load();
        EXPECT_DOUBLE_EQ(ReflowPrefs::instance().zoom.value(), c.loaded) << c.stored.value_or(-1);
        EXPECT_TRUE(ReflowPrefs::instance().follow.value());
    }
    // Loaded once: a later change of the store is not read again.
    store->setBool(QString::fromLatin1(ReflowPrefs::kFollowKey), false);
    ReflowPrefs::instance().load();
    EXPECT_TRUE(ReflowPrefs::instance().follow.value());
}

TEST_F(ReflowPrefsTest, SizeIsThePrintBelowTheThresholdAndTenthsAboveAndSavedOnChange) {
    ReflowPrefs& prefs = ReflowPrefs::instance();
    struct Case {
        double value;
        double zoom;
        bool on;
    };
    // 2.25 goes up to the tenth 2.3. 1.1 still counts as enlarged, while 1.05 falls back to 1.0
    // and turns the reflow off.
    for (const Case& c : {Case{1.1, 1.1, true}, Case{2.25, 2.3, true}, Case{3.0, 3.0, true}, Case{1.05, 1.0, false}}) {
        prefs.set(c.value);
        EXPECT_DOUBLE_EQ(prefs.zoom.value(), c.zoom) << c.value;
        EXPECT_EQ(prefs.on(), c.on) << c.value;
        EXPECT_EQ(prefs::readDouble(*store, QString::fromLatin1(ReflowPrefs::kZoomKey)), c.zoom) << c.value;
    }
    // The same size again writes nothing.
    store->setDouble(QString::fromLatin1(ReflowPrefs::kZoomKey), 9);
    prefs.set(1.02);
    EXPECT_EQ(prefs::readDouble(*store, QString::fromLatin1(ReflowPrefs::kZoomKey)), 9.0);

    prefs.setFollow(false);
    EXPECT_FALSE(prefs.follow.value());
    EXPECT_EQ(prefs::readBool(*store, QString::fromLatin1(ReflowPrefs::kFollowKey)), false);
}

// The card follows a drag at once and sets the size when it ends.
TEST_F(ReflowPrefsTest, SizeCardShowsTheDraggedSizeAndSetsItOnRelease) {
    ReflowPrefs& prefs = ReflowPrefs::instance();
    // The size is set before the card is built, so the first checks show that the card starts from
    // the present value.
    prefs.set(1.5);
    ReflowSizeCard card(false, QColor(0x80, 0x60, 0x20));
    EXPECT_EQ(card.valueText(), QStringLiteral("×1.5"));
    EXPECT_EQ(card.description(), QStringLiteral("الخط نفسه في أسطر أكبر، يتدفق للأسفل."));
    EXPECT_TRUE(card.followShown());

    card.slider()->setSliderDown(true);
    // The slider counts in tenths: 10 stands for ×1.0, and the 20 checked further down for ×2.0.
    card.slider()->setValue(10);
    EXPECT_EQ(card.description(), QStringLiteral("الصفحة كما طُبعت."));
    EXPECT_EQ(card.valueText(), QStringLiteral("×1.0"));
    EXPECT_FALSE(card.followShown());
    EXPECT_DOUBLE_EQ(prefs.zoom.value(), 1.5) << "not set before the drag ends";
    card.slider()->setSliderDown(false);
    EXPECT_DOUBLE_EQ(prefs.zoom.value(), 1.0);

    ReflowSizeCard tablet(true, QColor(0x80, 0x60, 0x20));
    // The second card was built at 1.0, so these checks show that an open card follows changes
    // made outside it. The true given to it adds the sentence about facing pages.
    prefs.set(2.0);
    EXPECT_EQ(tablet.description(),
              QStringLiteral("الخط نفسه في أسطر أكبر، يتدفق للأسفل. لا تظهر صفحتان متقابلتان في هذا الوضع."));
    EXPECT_EQ(tablet.slider()->value(), 20);
    prefs.setFollow(false);
    EXPECT_FALSE(tablet.followSwitch()->value());
}

// The text-height icon sits on a round badge: the disc's edge is tinted,
// the badge's square corner is the card's own panel.
TEST_F(ReflowPrefsTest, SizeCardIconStandsOnADisc) {
    ReflowSizeCard card(false, QColor(0x80, 0x60, 0x20));
    // The card is not shown here, so it gets its size by hand before the picture is taken.
    card.resize(360, card.sizeHint().height());
    const QImage shot = card.grab().toImage();
    const QRect badge = card.badge()->geometry();
    // One pixel in from the corner is still outside the disc, while three pixels in at half the
    // height is already on it.
    const QColor corner = shot.pixelColor(badge.left() + 1, badge.top() + 1);
    const QColor edge = shot.pixelColor(badge.left() + 3, badge.center().y());
    EXPECT_NE(edge, corner);
    EXPECT_EQ(corner, shot.pixelColor(card.width() / 2, 6));
}

TEST(ReflowStrings, SizeShowsOneDecimal) {
    EXPECT_EQ(ReflowStrings::size(1.0), QStringLiteral("×1.0"));
    EXPECT_EQ(ReflowStrings::size(3.0), QStringLiteral("×3.0"));
    EXPECT_EQ(ReflowStrings::size(1.5), QStringLiteral("×1.5"));
}

}  // namespace
