/*
 * Checks the card shell and the card catalog against a fake card and a fake host. The shell tests
 * set the fake card's fields, build a shell from it, and then find the shell's parts by object
 * name, since stateChild() is the only part it hands out itself. The catalog test calls the makers
 * alone and builds no shell.
 */
#include "features/quran_base/widgets/tray_card.h"

#include "features/quran_base/widgets/test_support/fake_tray_card_host.h"

#include "ui/theme/app_text_style.h"

#include <QLabel>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A card whose answers are its public fields, which have to be set before the shell is built,
// because the shell reads them in its constructor. It keeps the default headerLead(), so the
// header shows the title.
class FakeCard : public TrayCard {
public:
    using TrayCard::TrayCard;
    QString kind() const override { return QStringLiteral("fake"); }
    QString title() const override { return QStringLiteral("بطاقة"); }
    std::optional<int> count() const override { return shownCount; }
    std::function<void()> fullScreen() override {
        if (!canExpand) return {};
        // The action holds a bare pointer to the card, so the card must outlive the shell; the
        // tests declare it first.
        return [this] { ++expanded; };
    }
    TrayCardState state() const override { return shownState; }
    QString stateText() const override { return QStringLiteral("لا شيء هنا"); }
    void ayahChanged() override {}
    QWidget* body(QWidget* parent) override {
        auto* w = new QLabel(QStringLiteral("النص"), parent);
        w->setObjectName(QStringLiteral("fake-body"));
        return w;
    }
    TrayCardState shownState = TrayCardState::loading;
    std::optional<int> shownCount;
    bool canExpand = false;
    int expanded = 0;
};

// Each state shows its own child and no other's; the sentence of a card
// without a body opens it full screen when there is a full screen.
TEST(TrayCardShell, EachStateShowsItsOwnChild) {
    struct Case {
        TrayCardState state;
        const char* child;
        bool sentence;
    };
    // Both states without a body expect the same child, so the property check below is what
    // separates them.
    const Case cases[] = {
        {TrayCardState::loading, "fake-loading", false},
        {TrayCardState::notInstalled, "tray-fake-none", true},
        {TrayCardState::none, "tray-fake-none", true},
        {TrayCardState::body, "fake-body", false},
    };
    const QStringList children{QStringLiteral("fake-loading"), QStringLiteral("tray-fake-none"),
                               QStringLiteral("fake-body")};
    for (const Case& c : cases) {
        // A fresh host and card for each state keep `expanded` from adding up, so one click must
        // give exactly 1.
        FakeTrayCardHost host;
        FakeCard card(host);
        card.shownState = c.state;
        card.canExpand = true;
        TrayCardShell shell(card, host);
        const QString name = TrayCardShell::stateName(c.state);
        ASSERT_TRUE(shell.stateChild()) << name.toStdString();
        EXPECT_EQ(shell.stateChild()->objectName(), QLatin1String(c.child)) << name.toStdString();
        EXPECT_EQ(shell.stateChild()->property("trayCardState").toString(), name);
        // Every name is looked up for every state: for loading, "fake-loading" must be found and
        // the other two must not.
        for (const QString& other : children)
            EXPECT_EQ(shell.findChild<QWidget*>(other) != nullptr, other == QLatin1String(c.child))
                << name.toStdString() << " / " << other.toStdString();
        if (c.sentence) {
            auto* sentence = qobject_cast<QLabel*>(shell.stateChild());
            ASSERT_TRUE(sentence);
            EXPECT_EQ(sentence->text(), QStringLiteral("لا شيء هنا"));
            QTest::mouseClick(sentence, Qt::LeftButton);
            EXPECT_EQ(card.expanded, 1) << name.toStdString();
        }
    }
}

// The header: the title, the count only when the card has one, and ⤢ only
// when the card can open full screen.
TEST(TrayCardShell, TheHeaderCountsAndOffersFullScreenOnlyWhenTheCardDoes) {
    struct Case {
        std::optional<int> count;
        bool expand;
    };
    // The 0 case keeps a count of zero apart from no count: the label must still be there. The 7
    // case is the one where the host must see an action, as `expandOffered` starts out false.
    for (const Case& c : {Case{std::nullopt, false}, Case{7, true}, Case{0, false}}) {
        FakeTrayCardHost host;
        FakeCard card(host);
        card.shownState = TrayCardState::body;
        card.shownCount = c.count;
        card.canExpand = c.expand;
        TrayCardShell shell(card, host);
        auto* title = shell.findChild<QLabel*>(QStringLiteral("tray-card-title"));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->text(), QStringLiteral("بطاقة"));
        auto* count = shell.findChild<QLabel*>(QStringLiteral("tray-card-count"));
        EXPECT_EQ(count != nullptr, c.count.has_value());
        EXPECT_EQ(host.expandOffered, c.expand);
    }
}

TEST(TrayCardCatalog, MakesTheCardOfferedForAKindAndTheLastOfferWins) {
    TrayCardCatalog catalog;
    FakeTrayCardHost host;
    EXPECT_FALSE(catalog.offers(QStringLiteral("fake")));
    EXPECT_FALSE(catalog.make(QStringLiteral("fake"), host));
    // Each maker writes its own number, so `made` tells which of the two built the card.
    int made = 0;
    catalog.offer(QStringLiteral("fake"), [&](TrayCardHost& h) {
        made = 1;
        return std::make_unique<FakeCard>(h);
    });
    catalog.offer(QStringLiteral("fake"), [&](TrayCardHost& h) {
        made = 2;
        return std::make_unique<FakeCard>(h);
    });
    EXPECT_TRUE(catalog.offers(QStringLiteral("fake")));
    const std::unique_ptr<TrayCard> card = catalog.make(QStringLiteral("fake"), host);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->kind(), QStringLiteral("fake"));
    EXPECT_EQ(made, 2);
    // A kind nobody offered still gives null once the catalog has another entry.
    EXPECT_FALSE(catalog.make(QStringLiteral("other"), host));
}

}  // namespace
