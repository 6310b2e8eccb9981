/*
 * Runs the translation card against a fake host whose fields set the state of the load and record
 * what the card asks for. The first test walks a table of load states and checks the card's
 * answers and the widgets it lays out. The second follows the full-screen action and the choice of
 * translation through to what the host received. Widgets are found by object name, so renaming one
 * in the card or the fake breaks these checks.
 */
#include "features/study_cards/translation_tray_card.h"

#include "features/quran_base/widgets/test_support/fake_tray_card_host.h"

#include <QBoxLayout>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// What the translation card shows for each state of the tray's load, and
// what it offers: the full screen and the copy only with a text, the
// choice of translation only where the tray can open the packs.
TEST(TranslationTrayCard, FollowsTheTraysLoadAndOffersOnlyWhatItCanDo) {
    // running, text and routes set up the host; state and the three flags after it are what the
    // card should then report or offer.
    struct Case {
        const char* name;
        bool running;
        QString text;
        bool routes;
        TrayCardState state;
        bool expand, copy, choose;
    };
    const QString words = QStringLiteral("Aforetime, for a guidance to mankind");
    // The blanks row guards the trimming: a string of spaces and a line break is not empty, yet
    // must count as no translation. The last row shows that the full screen and the copy do not
    // depend on routes.
    const Case cases[] = {
        {"still loading", true, QString(), true, TrayCardState::loading, false, false, true},
        {"no translation", false, QString(), true, TrayCardState::none, false, false, true},
        {"only blanks", false, QStringLiteral("  \n"), false, TrayCardState::none, false, false, false},
        {"a text", false, words, true, TrayCardState::body, true, true, true},
        {"a text, no packs", false, words, false, TrayCardState::body, true, true, false},
    };
    for (const Case& c : cases) {
        // Names the row in any failure message, since all rows share the same checks.
        SCOPED_TRACE(c.name);
        FakeTrayCardHost host;
        if (c.running) host.running << QStringLiteral("translation");
        host.answers[QStringLiteral("translation")] = c.text;
        host.routes = c.routes;
        TranslationTrayCard card(host);
        EXPECT_EQ(card.kind(), QStringLiteral("translation"));
        EXPECT_EQ(card.state(), c.state);
        EXPECT_EQ(static_cast<bool>(card.fullScreen()), c.expand);

        // The face is declared after the host and the card, so it and its child widgets are
        // destroyed while both still exist.
        QWidget face;
        auto* column = new QVBoxLayout(&face);
        ASSERT_TRUE(card.layOut(column, &face));
        EXPECT_EQ(host.expandOffered, c.expand);
        EXPECT_EQ(face.findChild<QWidget*>(QStringLiteral("fake-copy")) != nullptr, c.copy);
        EXPECT_EQ(face.findChild<QWidget*>(QStringLiteral("tray-translation-choose")) != nullptr, c.choose);
        EXPECT_EQ(face.findChild<QWidget*>(QStringLiteral("fake-loading")) != nullptr, c.running);
        auto* text = face.findChild<QLabel*>(QStringLiteral("tray-translation-text"));
        // The text label is missing only while loading; with no translation it is still there and
        // carries the state's sentence.
        ASSERT_EQ(text != nullptr, !c.running);
        if (text) {
            EXPECT_EQ(text->text(), c.state == TrayCardState::body ? c.text : card.stateText());
        }
    }
}

TEST(TranslationTrayCard, ReadsItsTextFullScreenAndChoosesAmongTheTranslationPacks) {
    FakeTrayCardHost host;
    host.routes = true;
    host.answers[QStringLiteral("translation")] = QStringLiteral("Lo! those who disbelieve");
    TranslationTrayCard card(host);
    // Calling an empty std::function would throw, so this line relies on the text set above.
    card.fullScreen()();
    ASSERT_EQ(host.read.size(), 1);
    EXPECT_EQ(host.read.first().body, QStringLiteral("Lo! those who disbelieve"));

    QWidget face;
    auto* column = new QVBoxLayout(&face);
    card.layOut(column, &face);
    // Just one tap is expected, the one for choosing a translation. The assertion stops the test
    // before first() could be called on an empty list.
    ASSERT_EQ(host.taps.size(), 1);
    host.taps.first()();
    ASSERT_EQ(host.pushed.size(), 1);
    EXPECT_EQ(host.pushed.first().first, QStringLiteral("/library/packs"));
    EXPECT_EQ(host.pushed.first().second.value(QStringLiteral("kind")).toString(), QStringLiteral("translation"));
}

}  // namespace
