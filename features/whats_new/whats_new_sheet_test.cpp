/*
 * Shows the release notes sheet, clicks through its views and reads the outcome from child widgets
 * found by object name. The sheet tests build their sheets through one fixture class from one JSON
 * catalogue, and a counter records the calls of the `done` callback. Two plain tests need no
 * sheet: one checks the entrance timing, the other the icon lookup. The checks hang on the object
 * names and on the catalogue's releases 1.5.0, 1.4.0 and 1.3.1, so a change to either has to be
 * matched here.
 */
#include "features/whats_new/whats_new_sheet.h"

#include "ui/widgets/animation_controller.h"
#include "ui/widgets/fa_icon.h"
#include "testing/fixtures.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include <memory>

namespace {

WhatsNewCatalogue fixture() {
    return WhatsNewCatalogue::fromJson(
        fixtures::loadJson(QStringLiteral("features/whats_new/test_data/whats_new_gate_fixture.json")).object());
}

// Returns a copy. An unlisted version gives a default release instead of failing here, so the
// mistake shows only in the caller's checks.
WhatsNewRelease releaseOf(const WhatsNewCatalogue& catalogue, const QString& version) {
    for (const WhatsNewRelease& r : catalogue.releases)
        if (r.version == version) return r;
    return {};
}

// The pills of the archive view, in order.
QStringList pills(const WhatsNewSheet& sheet) {
    QStringList out;
    // Rows without a pill, such as the title, are passed over, so the list holds only the
    // versions.
    for (const WhatsNewRise* item : sheet.items())
        if (auto* pill = item->child()->findChild<QLabel*>(QStringLiteral("whatsNewPill"))) out << pill->text();
    return out;
}

// Reads the accessible name. A sheet without a title label gives an empty string, which fails the
// comparison instead of dereferencing null.
QString titleOf(const WhatsNewSheet& sheet) {
    auto* title = sheet.findChild<QLabel*>(QStringLiteral("whatsNewTitle"));
    return title ? title->accessibleName() : QString();
}

// Reduced motion is a static override shared by all sheets. SetUp pins it to off, so the entrance
// checks do not depend on the machine's setting, and TearDown removes it, so that later tests do
// not inherit it.
class SheetTest : public ::testing::Test {
protected:
    void SetUp() override { WhatsNewSheet::setReducedMotionForTesting(false); }
    void TearDown() override { WhatsNewSheet::setReducedMotionForTesting(std::nullopt); }

    // The sheet has no parent, so the returned pointer owns it. Its callback captures the fixture
    // and only counts, so a test that makes two sheets sees both in the same `m_done`.
    std::unique_ptr<WhatsNewSheet> sheet(std::optional<WhatsNewRelease> release, QList<WhatsNewRelease> earlier) {
        auto s = std::make_unique<WhatsNewSheet>(
            WhatsNewTheme::build(false, false), std::move(release), std::move(earlier), [this] { ++m_done; }, nullptr);
        s->resize(480, 700);
        s->show();
        return s;
    }

    // The ASSERT leaves only this helper, and the test itself goes on after a null button. Events
    // are processed before returning so that work queued by the click is done when the caller
    // checks. Callers fetch the button from the sheet again for each click, because switching
    // views changes it.
    void click(QAbstractButton* button) {
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    int m_done = 0;
};

// The progress function takes the value of the whole entrance, 0 to 1, so times are multiplied by
// `ms`. Item 1 at 250 ms has run 250 - 40 = 210 of its 420 ms, half way, which eases to 0.875. The
// delay stops growing at item 14 (14 * 40 = 560 ms), so item 20 at 770 ms is also half way. The
// last case needs an entrance of about 560 + 420 = 980 ms or longer.
TEST(WhatsNewRise, ItemsEnterFortyMillisecondsApart) {
    const qreal ms = 1.0 / WhatsNewSheet::kEntranceMs;  // one millisecond of the entrance
    struct Case {
        qreal value;
        int index;
        qreal expected;
    };
    const Case cases[] = {
        {0, 0, 0},
        {420 * ms, 0, 1},      // the first item's run ends at 420 ms
        {210 * ms, 0, 0.875},  // half way along an ease-out cubic: 1 - 0.5³
        {40 * ms, 1, 0},       // the second starts at 40 ms
        {250 * ms, 1, 0.875},
        {560 * ms, 14, 0},  // the fifteenth starts at 560 ms ...
        {560 * ms, 20, 0},  // ... and so does every later one
        {770 * ms, 20, 0.875},
        {1.0, 20, 1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(whatsNewRiseProgress(c.value, c.index), c.expected, 1e-6) << c.index << " at " << c.value;
}

// With an empty list of earlier releases there is no second button, and the primary button of the
// opening view reports done.
TEST_F(SheetTest, ReleaseWithoutEarlierNotesContinuesToClose) {
    const WhatsNewCatalogue catalogue = fixture();
    auto s = sheet(releaseOf(catalogue, QStringLiteral("1.4.0")), {});
    EXPECT_FALSE(s->archiveShown());
    EXPECT_EQ(titleOf(*s), QStringLiteral("ما الجديد"));
    EXPECT_FALSE(s->earlierButton());
    EXPECT_EQ(s->primaryButton()->text(), QStringLiteral("متابعة"));
    click(s->primaryButton());
    EXPECT_EQ(m_done, 1);
}

TEST_F(SheetTest, EarlierNotesOpenTheArchiveAndBackReturnsWithTheEntranceReplayed) {
    const WhatsNewCatalogue catalogue = fixture();
    const WhatsNewRelease four = releaseOf(catalogue, QStringLiteral("1.4.0"));
    auto s = sheet(four, catalogue.before(four));
    // The first entrance has to be finished before the click. Otherwise a value below 1 afterwards
    // would not prove that it started again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->entrance().value() >= 1; }, 5000));

    // Neither list paints the window colour over the sheet's gradient.
    EXPECT_FALSE(s->list()->widget()->autoFillBackground());
    click(s->earlierButton());
    EXPECT_TRUE(s->archiveShown());
    EXPECT_FALSE(s->list()->widget()->autoFillBackground());
    EXPECT_EQ(titleOf(*s), QStringLiteral("التحديثات السابقة"));
    EXPECT_EQ(pills(*s), QStringList{QStringLiteral("1.3.1")});  // the earlier ones only
    EXPECT_LT(s->entrance().value(), 1) << "the entrance plays again";
    EXPECT_EQ(s->primaryButton()->text(), QStringLiteral("رجوع"));
    EXPECT_FALSE(s->earlierButton());

    // Here the primary button means back, since the sheet was opened on a release. It switches the
    // view and must leave the callback uncalled.
    click(s->primaryButton());
    EXPECT_FALSE(s->archiveShown());
    EXPECT_EQ(titleOf(*s), QStringLiteral("ما الجديد"));
    EXPECT_EQ(s->primaryButton()->text(), QStringLiteral("متابعة"));
    EXPECT_EQ(m_done, 0) << "back is not done";
}

// Without a release the sheet opens in the archive, so the same back button is now the primary
// button of the opening view and does call `done`.
TEST_F(SheetTest, ArchiveFromSettingsListsEveryReleaseAndBackCloses) {
    const WhatsNewCatalogue catalogue = fixture();
    auto s = sheet(std::nullopt, catalogue.releases);
    EXPECT_TRUE(s->archiveShown());
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(pills(*s), (QStringList{"1.5.0", "1.4.0", "1.3.1"}));
    EXPECT_EQ(s->primaryButton()->text(), QStringLiteral("رجوع"));
    click(s->primaryButton());
    EXPECT_EQ(m_done, 1);

    auto empty = sheet(std::nullopt, {});
    auto* text = empty->findChild<QLabel*>(QStringLiteral("whatsNewEmpty"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->accessibleName(), QStringLiteral("لا تحديثات مسجّلة بعد."));
}

// The first three rows are the heading, so the items of the release start at index 3.
TEST_F(SheetTest, RowsShowOnlyTheTextsTheyHave) {
    const WhatsNewCatalogue catalogue = fixture();
    auto s = sheet(releaseOf(catalogue, QStringLiteral("1.4.0")), {});
    // icon tile, title, version line, then the two items
    ASSERT_EQ(s->items().size(), 5);
    EXPECT_EQ(s->findChild<QLabel*>(QStringLiteral("whatsNewVersion"))->accessibleName(),
              QStringLiteral("الإصدار 1.4.0"));
    const QList<QLabel*> first = s->items().at(3)->child()->findChildren<QLabel*>();
    ASSERT_EQ(first.size(), 2);  // title and subtitle
    EXPECT_EQ(first.at(1)->accessibleName(), QStringLiteral("pages"));
    // An empty subtitle and a body of spaces leave the title alone.
    const QList<QLabel*> second = s->items().at(4)->child()->findChildren<QLabel*>();
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(second.at(0)->accessibleName(), QStringLiteral("More of 1.4.0"));
    EXPECT_EQ(s->items().at(4)->child()->accessibleName(), QStringLiteral("More of 1.4.0"));
}

// Keys are matched by exact case: "Books" falls back to the regular star just as the empty and the
// unknown key do.
TEST(WhatsNewTheme, IconKeys) {
    struct Case {
        const char* key;
        FaGlyph glyph;
    };
    const Case cases[] = {
        {"books", faSolid(0xF518)},         {"question", faRegular(0xF059)}, {"hold", faRegular(0xF25A)},
        {"announce", faSolid(0xF0A1)},      {"moon", faRegular(0xF186)},     {"", faRegular(0xF005)},
        {"no-such-key", faRegular(0xF005)}, {"Books", faRegular(0xF005)},
    };
    for (const Case& c : cases) {
        const FaGlyph g = WhatsNewTheme::icon(QString::fromLatin1(c.key));
        EXPECT_EQ(g.face, c.glyph.face) << c.key;
        EXPECT_EQ(g.codePoint, c.glyph.codePoint) << c.key;
    }
}

// The override is set before each sheet is built. The first half expects finished rows and no
// drift, the second turns motion back on as a counter-check.
TEST_F(SheetTest, ReducedMotionPutsEveryRowInPlaceAndStopsTheGlow) {
    WhatsNewSheet::setReducedMotionForTesting(true);
    const WhatsNewCatalogue catalogue = fixture();
    auto s = sheet(std::nullopt, catalogue.releases);
    for (const WhatsNewRise* item : s->items()) EXPECT_DOUBLE_EQ(item->progress(), 1) << item->index();
    EXPECT_FALSE(s->driftRunning());

    WhatsNewSheet::setReducedMotionForTesting(false);
    auto moving = sheet(std::nullopt, catalogue.releases);
    EXPECT_TRUE(moving->driftRunning());
    // The tolerance leaves room for the glow to move a little between showing the sheet and
    // reading it.
    EXPECT_NEAR(moving->drift(), 0.2, 0.05) << "the glow starts a fifth of the way round";
    EXPECT_LT(moving->items().last()->progress(), 1) << "the last row has not entered yet";
}

}  // namespace
