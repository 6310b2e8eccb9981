/*
 * Follows one Quranic dhikr through the deck reader and then the classic reader, checking that
 * both draw it as the same mushaf passage and share it with its marks. Passage ids are read from
 * the pieces behind each card, and the share side is read from the payloads. A prose dua in the
 * deck serves as the counterexample, showing that the plain share is withheld because of the
 * passage and not altogether.
 */
#include "app/test_support/adhkar_steps.h"
#include "features/adhkar/adhkar_reading_settings.h"

#include "features/adhkar/adhkar_card_view.h"
#include "features/adhkar/adhkar_quran_passages.h"
#include "features/adhkar/adhkar_reader_shell.h"
#include "features/adhkar_collections/adhkar_deck.h"
#include "features/adhkar_collections/adhkar_v2_source_sheet.h"

#include <gtest/gtest.h>

namespace {

const QString kQuranShots = QStringLiteral("adhkar_quran");
const QString kKursi = QStringLiteral("re_hisn_001_01");

// The passage a dhikr's pieces draw as mushaf ayahs, or "" when none.
QString quranPassageOf(const QList<AdhkarPiece>& pieces) {
    // Only the first Quran piece counts; an empty result means the pieces are all of other kinds.
    for (const AdhkarPiece& piece : pieces)
        if (const auto* quran = std::get_if<AdhkarQuranPiece>(&piece)) return quran->passage.id;
    return {};
}

// Goes by the action's id, so the answer does not depend on the menu's language.
bool offersPlainShare(const AdhkarV2ReaderScreen* reader) {
    for (const AdhkarV2MenuAction& action : reader->menuActions())
        if (action.id == QLatin1String("plain")) return true;
    return false;
}

}  // namespace

// Ayat al-Kursi opens the morning adhkar of both readers: drawn as the
// Qalun ayahs 253-254 of al-Baqara, shared with its marks, and never
// offered as a text without them; a prose dua still is.
TEST(AdhkarQuranApp, AyatAlKursiIsDrawnAndSharedAsQuranInBothReaders) {
    AssembledApp app({.windowSize = {1440, 900}});
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    app.chooseTheme(QStringLiteral("light"));
    const auto table = awaitTask(AdhkarQuranPassages::load(), 10000);
    ASSERT_TRUE(table);
    // Checked before any reader opens, so a missing table entry is reported as such and not as a
    // drawing failure.
    ASSERT_TRUE(table->entries.contains(kKursi)) << "the shipped passages table";

    AdhkarV2ReaderScreen* reader =
        openAdhkarV2Category(app, QStringLiteral("cat_sabah"), QStringLiteral("أذكار الصباح"));
    ASSERT_NE(reader, nullptr);
    // A card can be there before its pieces hold the passage, so the wait covers both; the payload
    // is read only after that.
    ASSERT_TRUE(AssembledApp::waitFor(
        [&] { return reader->deck()->card() && !quranPassageOf(reader->deck()->card()->options().pieces).isEmpty(); },
        5000));
    AdhkarReaderSharePayload payload = reader->sharePayload();
    EXPECT_EQ(payload.entryKey, kKursi);
    EXPECT_EQ(quranPassageOf(reader->deck()->card()->options().pieces), QStringLiteral("q002_253_254"));
    EXPECT_FALSE(reader->isPureProse());
    EXPECT_FALSE(offersPlainShare(reader));
    // Stripping changes the text only if it had marks to lose, so inequality proves that some are
    // there.
    EXPECT_NE(adhkarWithoutMarks(payload.formattedText()), payload.formattedText()) << "shared with its marks";
    // The share card draws the passage in the Quran face, with its numbers.
    const DhikrCard card = payload.card();
    ASSERT_FALSE(card.runs.isEmpty());
    EXPECT_TRUE(card.text.contains(QStringLiteral("٢٥٤")));
    // At least one run has to name a font family of its own; the numeral above shows that the ayah
    // numbers are part of the card's text.
    EXPECT_TRUE(std::any_of(card.runs.begin(), card.runs.end(), [](const AdhkarCardRun& r) { return r.family; }));
    AssembledApp::settleForShot(500);
    app.keep(kQuranShots, QStringLiteral("deck_kursi_ar_light"));
    // A prose dua of the same wird keeps the plain share.
    reader->goTo(4);
    ASSERT_TRUE(AssembledApp::waitFor([&] { return reader->index() == 4; }, 3000));
    EXPECT_TRUE(quranPassageOf(reader->deck()->card()->options().pieces).isEmpty());
    EXPECT_TRUE(reader->isPureProse());
    EXPECT_TRUE(offersPlainShare(reader));

    // The classic reader over the same morning adhkar, in tap mode.
    app.settings<AdhkarReadingSettings>().setAdhkarReadingMode(QStringLiteral("tap"));
    auto& classic = Registry::instance().find<AdhkarController>();
    // The categories are read right after this, so the controller must have finished loading.
    awaitTask(classic.ready(), 10000);
    std::optional<DhikrCategory> morning;
    for (const DhikrCategory& c : classic.categories.value())
        if (c.slug == QLatin1String("sabah")) morning = c;
    ASSERT_TRUE(morning);
    ASSERT_TRUE(
        app.router().push(QStringLiteral("/adhkar/detail"), QVariantMap{{QStringLiteral("categoryId"), morning->id},
                                                                        {QStringLiteral("title"), morning->nameAr}}));
    AdhkarDetailScreen* screen = shownAdhkarReader(app);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->shownState(), QStringLiteral("card"));
    auto* share = visibleNamed<AdhkarShareMenuButton>(screen, {});
    // A button that is not visible will do here, since only its payload is read and nothing is
    // clicked.
    if (!share) share = screen->findChild<AdhkarShareMenuButton*>();
    ASSERT_NE(share, nullptr);
    EXPECT_EQ(share->payload().entryKey, kKursi);
    EXPECT_TRUE(share->payload().wholeQuran);
    EXPECT_TRUE(share->payload().card().text.contains(QStringLiteral("٢٥٤")));
    const QList<DhikrItem> active = classic.activeAdhkar();
    ASSERT_FALSE(active.isEmpty());
    // Builds the pieces from the controller's first active item; the id equals the one found in
    // the deck, which ties the two readers to one passage.
    EXPECT_EQ(quranPassageOf(adhkarItemPieces(active.first())), QStringLiteral("q002_253_254"));
    AssembledApp::settleForShot(500);
    app.keep(kQuranShots, QStringLiteral("classic_kursi_ar_light"));
    // Comes last so that it covers the log of both readers.
    EXPECT_FALSE(app.logged(QStringLiteral("[uncaught]")));
}
