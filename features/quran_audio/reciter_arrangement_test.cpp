/*
 * Checks the arrangement against a real preferences file in a temporary directory and a clock that
 * moves when told. The arrangement is one object for the process, so each test resets it before
 * and after. Stored values are written and read directly through the preferences, under keys
 * spelled out here, so renaming a key constant, which would orphan saved choices, fails these
 * tests.
 */
#include "features/quran_audio/reciter_arrangement.h"

#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"
#include "testing/fake_clock.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ReciterArrangementTest : public ::testing::Test {
protected:
    void SetUp() override {
        preferences = std::make_unique<Preferences>(dir.file(QStringLiteral("prefs.json")));
        Preferences::setInstance(preferences.get());
        arrangement().resetForTests();
    }
    void TearDown() override {
        arrangement().resetForTests();
        // Unhooks the store before the fixture's members are destroyed, so the process-wide
        // pointer never outlives its object.
        Preferences::setInstance(nullptr);
    }
    static ReciterArrangement& arrangement() { return ReciterArrangement::instance(); }

    // Declared before `preferences`, and so destroyed after it: the directory outlives the store
    // whose file lies in it.
    TempDir dir;
    std::unique_ptr<Preferences> preferences;
    FakeClock clock{QDateTime::fromMSecsSinceEpoch(1'700'000'000'123)};
};

TEST_F(ReciterArrangementTest, StoredValuesReadAsTheirDefaultsWhenAbsentUnknownOrEmpty) {
    struct Case {
        std::optional<QString> layout;
        std::optional<QStringList> order;
        ReciterLayout expectedLayout;
        std::optional<QStringList> expectedOrder;
    };
    // The rows cover nothing stored, an unknown layout with an empty order, two valid values, and
    // a layout without an order.
    const QList<Case> cases = {
        {std::nullopt, std::nullopt, ReciterLayout::twoColumns, std::nullopt},
        {QStringLiteral("grid9"), QStringList{}, ReciterLayout::twoColumns, std::nullopt},
        {QStringLiteral("names"), QStringList{"b", "a"}, ReciterLayout::names, QStringList{"b", "a"}},
        {QStringLiteral("three"), std::nullopt, ReciterLayout::threeColumns, std::nullopt},
    };
    for (const Case& c : cases) {
        preferences->clear();
        if (c.layout) preferences->setString(QStringLiteral("reciters_layout"), *c.layout);
        if (c.order) preferences->setStringList(QStringLiteral("reciters_order"), *c.order);
        // Without this, load() would return early from the second row on and the row would be
        // judged on the first row's values.
        arrangement().resetForTests();
        arrangement().load();
        EXPECT_EQ(arrangement().layout.value(), c.expectedLayout) << c.layout.value_or("-").toStdString();
        EXPECT_EQ(arrangement().order.value(), c.expectedOrder);
        // Loading is not a change by the user, so the revision stays at 0 even where stored values
        // replaced the defaults.
        EXPECT_EQ(arrangement().revision.value(), 0);
    }
}

TEST_F(ReciterArrangementTest, LoadReadsOnceAndReloadReadsAgain) {
    preferences->setStringList(QStringLiteral("reciters_order"), {"x"});
    arrangement().load();
    // Goes behind the arrangement's back: the second load() must still give "x", and only reload()
    // may bring "y".
    preferences->setStringList(QStringLiteral("reciters_order"), {"y"});
    arrangement().load();
    EXPECT_EQ(arrangement().order.value(), QStringList{"x"});
    arrangement().reload();
    EXPECT_EQ(arrangement().order.value(), QStringList{"y"});
}

TEST_F(ReciterArrangementTest, SetOrderPublishesBeforeWritingAndSkipsAnUnchangedOrder) {
    arrangement().load();
    // Starts as a value no step writes. Finding none afterwards proves both that the observer ran
    // and that the store was still empty when it did.
    std::optional<QStringList> seenInPrefs = QStringList{"unset"};
    // The subscription has to be held in a variable for the observer to stay attached, and the
    // observer writes to a local declared before it.
    auto watch = arrangement().revision.subscribe(
        [&](int) { seenInPrefs = prefs::readStringList(*preferences, QStringLiteral("reciters_order")); });
    // No saved order: any list differs, even the catalogue's own.
    arrangement().setOrder({"a", "b"});
    EXPECT_EQ(arrangement().revision.value(), 1);
    EXPECT_EQ(seenInPrefs, std::nullopt) << "observers hear the change before the write";
    EXPECT_EQ(prefs::readStringList(*preferences, QStringLiteral("reciters_order")), (QStringList{"a", "b"}));
    EXPECT_EQ(prefs::readInt(*preferences, QStringLiteral("reciters_order_at")), 1'700'000'000'123);

    // Moves the time so that a needless second write would show: the stamp would end in 128
    // instead of 123.
    clock.advanceMs(5);
    arrangement().setOrder({"a", "b"});
    EXPECT_EQ(arrangement().revision.value(), 1);
    EXPECT_EQ(prefs::readInt(*preferences, QStringLiteral("reciters_order_at")), 1'700'000'000'123);

    // The first call writes at the moved time, 123 + 5 = 128, and takes the revision from 1 to 2;
    // the repeat changes nothing.
    arrangement().setLayout(ReciterLayout::list);
    arrangement().setLayout(ReciterLayout::list);
    EXPECT_EQ(arrangement().revision.value(), 2);
    EXPECT_EQ(prefs::readString(*preferences, QStringLiteral("reciters_layout")), QStringLiteral("list"));
    EXPECT_EQ(prefs::readInt(*preferences, QStringLiteral("reciters_layout_at")), 1'700'000'000'128);

    // The first reset takes the revision to 3 and removes both keys; the second finds no order and
    // returns.
    arrangement().resetOrder();
    arrangement().resetOrder();
    EXPECT_EQ(arrangement().revision.value(), 3);
    EXPECT_EQ(arrangement().order.value(), std::nullopt);
    EXPECT_FALSE(preferences->contains(QStringLiteral("reciters_order")));
    EXPECT_FALSE(preferences->contains(QStringLiteral("reciters_order_at")));
}

}  // namespace
