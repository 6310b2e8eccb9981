/*
 * Exercises the ayah tray and its host without a database. Fake sources record each request and
 * then suspend on a gate, so a test can look at the loading state before it lets the answers land
 * with open(). Coroutines resume inside that call, which is why results are checked on the next
 * line. The fixture installs temporary preferences, turns motion off and resets the static card
 * and tool state at both ends of a test. The host tests drive the same tray through taps and keys,
 * and two plain tests cover the button and the lift on their own.
 */
#include "features/quran/tray/ayah_tray_overlay.h"

#include "ui/theme/reduced_motion.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/overlay_host.h"
#include "data/quran/quran_translation_repository.h"
#include "features/quran/tray/ayah_tray_cards.h"
#include "features/tafsir/tafsir_tray_card.h"
#include "features/study_cards/translation_tray_card.h"
#include "features/quran/tray/ayah_tray_host.h"
#include "core/services/registry.h"
#include "features/quran/tray/tray_fa_button.h"
#include "features/quran/tray/tray_layout.h"
#include "features/quran/tray/tray_lift.h"
#include "features/quran/tray/tray_tool_list.h"
#include "features/quran/tray/tray_widgets.h"
#include "core/services/study_text_scale.h"
#include "ui/theme/app_text_style.h"
#include "features/quran_audio/quran_audio_source_provider.h"
#include "platform/prefs/preferences.h"
#include "testing/temp_dir.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

#include <algorithm>
#include <coroutine>
#include <memory>
#include <vector>

namespace {

using T = TrayTool;
using L = TrayLoader;

// Loads that wait until the test lets them answer.
struct Gate {
    // Handles wait in the order the coroutines suspended and are resumed in that order. The gate
    // does not destroy them, so it must be opened before a test ends or their frames stay
    // suspended.
    std::vector<std::coroutine_handle<>> waiting;
    void open() {
        // The list is moved out first because a resumed coroutine may wait here again, and a
        // push_back during the loop would invalidate it. The clear() is needed as a moved-from
        // vector has no promised content.
        auto now = std::move(waiting);
        waiting.clear();
        for (auto h : now) h.resume();
    }
};
struct GateWait {
    Gate* gate;
    // A wait suspends even after an earlier open(): the gate has no open state and releases just
    // those waiting at that moment.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { gate->waiting.push_back(h); }
    void await_resume() const noexcept {}
};

// What the fake stores were asked, and the gate they wait behind.
struct Asked {
    Gate gate;
    std::vector<std::pair<L, TrayAyah>> calls;
    int count(L which) const {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const auto& c : calls) n += c.first == which;
        return n;
    }
};

QCoro::Task<TrayAnswer> fakeLoad(Asked* asked, L which, TrayAyah a) {
    // Recorded before the wait, so a test sees a request as soon as the tray makes it, long before
    // its answer.
    asked->calls.emplace_back(which, a);
    co_await GateWait{&asked->gate};
    // Both failures come after the gate, so the tray meets them while its load is under way. The
    // first is a plain error, the second the type that marks a store as missing.
    if (which == L::irab) throw std::runtime_error("no database");
    if (which == L::balagha) throw TrayStoreMissing{};
    // The answer spells out its loader's number and its ayah, so a test can tell whose answer
    // landed: the translation of 2:255 reads "1 2:255", the note "3 2:255".
    co_return TrayAnswer{QVariant(QStringLiteral("%1 %2:%3").arg(int(which)).arg(a.surah).arg(a.ayah)), 1};
}

// The tool and action cells under `root` (the cells are no meta-objects of
// their own: found among the buttons by type).
QList<TrayToolCell*> toolCells(const QWidget* root) {
    QList<TrayToolCell*> cells;
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>())
        if (auto* cell = dynamic_cast<TrayToolCell*>(button);
            cell && cell->objectName().startsWith(QStringLiteral("tray-cell-")))
            cells << cell;
    return cells;
}

TrayContentSources fakeSources(Asked* asked) {
    TrayContentSources s;
    // The lambdas hold a plain pointer to the record, which must therefore outlive each load. In
    // the fixture it does, being a member that TearDown drains first.
    for (L which : trayLoaderOrder()) s[which] = [asked, which](TrayAyah a) { return fakeLoad(asked, which, a); };
    return s;
}

class AyahTrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The rooms offer their cards as their modules do at start-up.
        offerTafsirTrayCard(Registry::instance());
        offerStudyTrayCards(Registry::instance());
        // The store is a file in a temporary directory, so no test reads or changes real settings.
        Preferences::setInstance(&store);
        TrayTools::resetForTesting();
        AyahTrayCards::resetForTesting();
        // Without motion a jump or a lift takes effect at once, and the tests need not wait for an
        // animation.
        setReducedMotionForTesting(true);
        // The size of a tall phone, in which the tray docks at the foot of its area. Tests of
        // other layouts resize the area before they open a tray.
        area.resize(393, 852);
    }
    void TearDown() override {
        // Let every load still waiting finish, with or without its tray.
        asked.gate.open();
        trays.clear();
        setReducedMotionForTesting(std::nullopt);
        AyahTrayCards::resetForTesting();
        TrayTools::resetForTesting();
        Preferences::setInstance(nullptr);
    }

    AyahTrayConfig config(int surah, int ayah) {
        AyahTrayConfig c;
        c.size = QSizeF(area.size());
        c.ayahRect = QRectF(40, 300, 310, 60);
        // The centre of the rect above, (195, 330).
        c.anchor = c.ayahRect.center();
        c.surah = surah;
        c.ayah = ayah;
        c.ayahLabel = QStringLiteral("الآية");
        c.ayahText = QStringLiteral("نص");
        c.onDismiss = [this] { ++dismissed; };
        return c;
    }
    AyahActionCarouselOverlay* open(int surah = 2, int ayah = 255) {
        // The tray is also a child of the area. Deleting it through its unique_ptr takes it off
        // the parent, so it is not deleted twice.
        trays.push_back(std::make_unique<AyahActionCarouselOverlay>(config(surah, ayah), &area, fakeSources(&asked)));
        return trays.back().get();
    }

    TempDir dir;
    Preferences store{dir.file(QStringLiteral("prefs.json"))};
    QWidget area;
    Asked asked;
    int dismissed = 0;
    // Declared after the area and the record, hence destroyed before them. The other way round the
    // area would delete its children while these pointers still owned them.
    std::vector<std::unique_ptr<AyahActionCarouselOverlay>> trays;
};

TEST_F(AyahTrayTest, OpeningStartsEveryLoadInOrderForItsAyah) {
    AyahActionCarouselOverlay* tray = open(2, 255);
    // The constructor alone sends out the requests: no event loop has run and the gate is still
    // shut.
    ASSERT_EQ(asked.calls.size(), size_t(kTrayLoaderCount));
    for (size_t i = 0; i < asked.calls.size(); ++i) {
        EXPECT_EQ(asked.calls[i].first, trayLoaderOrder()[i]);
        EXPECT_EQ(asked.calls[i].second.surah, 2);
        EXPECT_EQ(asked.calls[i].second.ayah, 255);
    }
    EXPECT_TRUE(tray->load(L::translation).loading);
    asked.gate.open();
    const TrayLoadState& translation = tray->load(L::translation);
    EXPECT_FALSE(translation.loading);
    EXPECT_EQ(translation.answer.data.toString(), QStringLiteral("1 2:255"));
    // A failed load only ends its loading; a missing store says so.
    EXPECT_FALSE(tray->load(L::irab).loading);
    EXPECT_TRUE(tray->load(L::irab).empty());
    EXPECT_FALSE(tray->load(L::irab).missing);
    EXPECT_TRUE(tray->load(L::balagha).missing);
    // The note arrives by way of an ordinary load and is copied to the tray's own text, where
    // editing goes on from it.
    EXPECT_EQ(tray->noteText(), QStringLiteral("3 2:255"));
    EXPECT_TRUE(tray->landed());
    EXPECT_EQ(tray->presence(), 1);
}

// The second ayah is set while the whole first round is still waiting, so both rounds sit behind
// the same gate. It resumes the older round first, and what the tray holds at the end must name
// 2:256.
TEST_F(AyahTrayTest, AnAnswerForAnAyahTheTrayLeftIsDropped) {
    AyahActionCarouselOverlay* tray = open(2, 255);
    AyahTrayConfig next = config(2, 256);
    tray->setConfig(next);
    // Both rounds answer now: the first round's answers must not land.
    asked.gate.open();
    EXPECT_EQ(tray->load(L::translation).answer.data.toString(), QStringLiteral("1 2:256"));
    EXPECT_EQ(tray->noteText(), QStringLiteral("3 2:256"));
    // The generation moves from 0 to 1 with the change of ayah. A change of size alone leaves it
    // at 0, as a later test checks.
    EXPECT_EQ(tray->ayahGeneration(), 1);
}

TEST_F(AyahTrayTest, AnAnswerAfterTheTrayClosedTouchesNothing) {
    open(2, 255);
    trays.clear();
    // Destroying the tray must withdraw its static back hook, or a later back() would call into a
    // dead object. Opening the gate then resumes loads whose tray is gone, and these must end
    // without a new request.
    EXPECT_FALSE(AyahTrayCards::hasBackHook());
    asked.gate.open();
    EXPECT_EQ(asked.calls.size(), size_t(kTrayLoaderCount));
}

// Hiding these tools leaves two cards, and the extra tool makes a third. The carried index 5 lies
// past that and is cut to 3, which must also be written back to the shared current card.
TEST_F(AyahTrayTest, ACarriedCardIsClampedAndWithoutOneTheExtraToolIsForgotten) {
    TrayTools::load();
    for (T t : {T::wordMeanings, T::nuzha, T::asbab, T::mutashabihat, T::surahInfo, T::topics, T::irab, T::sarf,
                T::qiraat, T::balagha, T::translation, T::nasekh, T::waqafat, T::ahkam, T::fatwas, T::corpus, T::qa})
        TrayTools::setShown(t, false);
    AyahTrayCards::carriedCard() = 5;
    AyahTrayCards::extraTool() = T::audio;
    AyahActionCarouselOverlay* tray = open();
    // tafsir, sayings, then the carried audio card.
    EXPECT_EQ(tray->cardTools(), (QList<TrayTool>{T::tafsir, T::sayings, T::audio}));
    EXPECT_EQ(tray->currentPage(), 3);
    EXPECT_EQ(AyahTrayCards::currentCard(), 3);
    trays.clear();

    // With no carried card the tray counts as newly opened: it starts on the all-tools card and
    // drops the extra tool, leaving the two visible ones.
    AyahTrayCards::carriedCard().reset();
    tray = open();
    EXPECT_EQ(tray->currentPage(), 0);
    EXPECT_FALSE(AyahTrayCards::extraTool());
    EXPECT_EQ(tray->cardTools(), (QList<TrayTool>{T::tafsir, T::sayings}));
}

// Covers the ways openTool finds a page: a tool merged in another's card selects that card and its
// tab, and a tool without a card gets one appended. Page numbers are the list index plus 1, as
// page 0 holds all the tools.
TEST_F(AyahTrayTest, OpeningAToolFindsItsCardOrAppendsOne) {
    AyahActionCarouselOverlay* tray = open();
    const QList<TrayTool> eight = tray->cardTools();
    ASSERT_EQ(eight.size(), 8);
    tray->openTool(T::sarf);
    EXPECT_EQ(tray->mergedTab(T::irab), 1);
    EXPECT_EQ(tray->currentPage(), eight.indexOf(T::irab) + 1);
    tray->openTool(T::nuzha);
    EXPECT_EQ(tray->mergedTab(T::wordMeanings), 1);
    EXPECT_EQ(tray->currentPage(), eight.indexOf(T::wordMeanings) + 1);

    tray->openTool(T::audio);
    EXPECT_EQ(tray->cardTools().size(), 9);
    EXPECT_EQ(tray->cardTools().last(), T::audio);
    // The appended page is reached on a later pass of the event loop, so the events are run before
    // the page is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(tray->currentPage(), 9);
    // There is room for one extra card. The next extra tool takes the place of the last, so the
    // page number stays 9 while its card changes from audio to qa.
    tray->openTool(T::qa);
    QCoreApplication::processEvents();
    EXPECT_EQ(tray->cardTools().last(), T::qa);
    EXPECT_FALSE(tray->cardTools().contains(T::audio));
    EXPECT_EQ(tray->currentPage(), 9);
    // The encyclopedia's topics have no card of their own.
    tray->openTool(T::mawsuah);
    EXPECT_EQ(tray->currentPage(), eight.indexOf(T::topics) + 1);
    EXPECT_EQ(tray->mergedTab(T::topics), 0);
}

// back() returns true when it used the press itself and false when the caller may close the tray.
// The same call therefore gives false with no tray, true on card 2 and false once the first card
// is reached.
TEST_F(AyahTrayTest, BackReturnsToTheFirstCardThenLetsTheReaderCloseTheTray) {
    EXPECT_FALSE(AyahTrayCards::back());
    AyahActionCarouselOverlay* tray = open();
    tray->jumpToCard(2);
    EXPECT_EQ(tray->currentPage(), 2);
    EXPECT_TRUE(AyahTrayCards::back());
    EXPECT_EQ(tray->currentPage(), 0);
    EXPECT_FALSE(AyahTrayCards::back());
    // An open menu is closed first, and the card it stood over stays.
    tray->jumpToCard(2);
    tray->openMenuFrom(TrayMenu::textSize, nullptr);
    EXPECT_TRUE(AyahTrayCards::back());
    EXPECT_FALSE(tray->openMenu().has_value());
    EXPECT_EQ(tray->currentPage(), 2);
}

TEST_F(AyahTrayTest, AnotherTrayTakesTheBackHookAndTheOldOneLeavesItAlone) {
    open(2, 255);
    AyahActionCarouselOverlay* second = open(2, 256);
    second->jumpToCard(1);
    // The older tray goes while the newer one holds the hook. Its destructor must give up the hook
    // only if it is still its own, or back() would find nothing here.
    trays.erase(trays.begin());
    EXPECT_TRUE(AyahTrayCards::back());
    EXPECT_EQ(second->currentPage(), 0);
}

TEST_F(AyahTrayTest, WalkingToTheNextAyahKeepsTheCarriedCardAndReloadsAllButTheBookList) {
    AyahActionCarouselOverlay* tray = open(2, 255);
    tray->jumpToCard(4);
    // The first round is finished first, so the requests counted from here on belong to the move
    // alone.
    asked.gate.open();
    const size_t before = asked.calls.size();
    // What the reader does before it walks the tray.
    AyahTrayCards::carriedCard() = AyahTrayCards::currentCard();
    tray->setConfig(config(2, 256));
    EXPECT_EQ(tray->currentPage(), 4);
    EXPECT_EQ(AyahTrayCards::currentCard(), 4);
    // One request fewer than at opening: the list of tafsir books is the same for the next ayah
    // and stays at a count of 1.
    EXPECT_EQ(asked.calls.size() - before, size_t(kTrayLoaderCount - 1));
    EXPECT_EQ(asked.count(L::tafsirBooks), 1);
    // Heights were fitted to the last ayah's content, so they are forgotten with it. The key joins
    // surah, ayah and generation.
    EXPECT_TRUE(tray->fittedHeights().isEmpty());
    EXPECT_EQ(tray->trayKey(), QStringLiteral("2:256:1"));
    // The tray stays fully present and does not enter a second time.
    EXPECT_EQ(tray->presence(), 1);
}

// The ayah is unchanged, so no request is added and the card stays. The width fraction is worked
// out again: 1200 by 800 counts as wide, and its shorter side passes 600.
TEST_F(AyahTrayTest, ANewSizeAloneRestartsNoLoad) {
    AyahActionCarouselOverlay* tray = open();
    tray->jumpToCard(3);
    AyahTrayConfig c = config(2, 255);
    c.size = QSizeF(1200, 800);
    area.resize(1200, 800);
    tray->setConfig(c);
    EXPECT_EQ(asked.calls.size(), size_t(kTrayLoaderCount));
    EXPECT_EQ(tray->currentPage(), 3);
    EXPECT_NEAR(tray->viewportFraction(), ayahTrayCarouselViewportFraction(false, true, true, 1200), 1e-9);
    EXPECT_EQ(tray->ayahGeneration(), 0);
}

// Page 5 shows before[4]. With before[2] hidden, the tools after it move up one place, so index 4
// now holds before[5] while the page number does not change.
TEST_F(AyahTrayTest, HidingAToolKeepsThePageIndexSoTheNextToolMovesUnderIt) {
    AyahActionCarouselOverlay* tray = open();
    tray->jumpToCard(5);
    const QList<TrayTool> before = tray->cardTools();
    TrayTools::setShown(before[2], false);
    EXPECT_EQ(tray->currentPage(), 5);
    EXPECT_EQ(tray->cardTools()[4], before[5]);
}

TEST_F(AyahTrayTest, AnotherTranslationReloadsOnlyTheTranslation) {
    AyahActionCarouselOverlay* tray = open();
    asked.gate.open();
    // The refresh announces the selection to its listeners. One new request follows, the
    // translation's second, and its state turns back to loading at once because the gate holds the
    // answer.
    QuranTranslationRepository::selection().refresh();
    EXPECT_EQ(asked.count(L::translation), 2);
    EXPECT_EQ(asked.calls.size(), size_t(kTrayLoaderCount + 1));
    EXPECT_TRUE(tray->load(L::translation).loading);
}

// A label is cut beyond 30 characters, so 31 become 30 and an ellipsis while exactly 30 stay
// whole. The 90 characters of the ayah's text also pass uncut.
TEST_F(AyahTrayTest, LabelsAreCutAndSurahNamesFallBackToNumerals) {
    AyahTrayConfig c = config(2, 255);
    c.ayahLabel = QString(31, QLatin1Char('a'));
    c.ayahText = QString(90, QLatin1Char('b'));
    trays.push_back(std::make_unique<AyahActionCarouselOverlay>(c, &area, fakeSources(&asked)));
    AyahActionCarouselOverlay* tray = trays.back().get();
    EXPECT_EQ(tray->shortLabel(), QString(30, QLatin1Char('a')) + QStringLiteral("…"));
    EXPECT_EQ(tray->shortText(), QString(90, QLatin1Char('b')));
    c.ayahLabel = QString(30, QLatin1Char('a'));
    tray->setConfig(c);
    EXPECT_EQ(tray->shortLabel(), c.ayahLabel);
    // No Quran store in this test: the number, as the user writes numbers.
    EXPECT_FALSE(tray->surahName(2).isEmpty());
    EXPECT_EQ(tray->surahName(2).size(), 1);
}

// The sheet moves with the finger, so a drag of 40 lowers its target top by 40. On release the
// speed decides: at 100 it springs back with the drag at 0, at 900 it dismisses.
TEST_F(AyahTrayTest, TheDockedSheetFollowsTheDragAndAFlingDismissesIt) {
    area.show();
    AyahActionCarouselOverlay* tray = open();
    tray->resize(area.size());
    ASSERT_TRUE(tray->layoutNow().onFoot);
    ASSERT_TRUE(tray->grabLayer()->isVisibleTo(tray));
    const double top = tray->detailLayer()->target().top();
    tray->sheetDragUpdate(40);
    EXPECT_DOUBLE_EQ(tray->detailLayer()->target().top(), top + 40);
    tray->sheetDragEnd(100);
    EXPECT_EQ(dismissed, 0);
    EXPECT_DOUBLE_EQ(tray->sheetDrag(), 0);
    tray->sheetDragUpdate(20);
    tray->sheetDragEnd(900);
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(AyahActionCarouselOverlay::exitVelocity(), 900);
    // The exit speed is static and would otherwise carry over to trays of later tests.
    AyahActionCarouselOverlay::exitVelocity() = 0;
}

TEST_F(AyahTrayTest, EveryToolCardBuildsItsOwnFaceAndTheAllToolsCardOpensEach) {
    area.show();
    AyahActionCarouselOverlay* tray = open();
    auto faceOf = [&](int page) {
        return tray->carousel()->pageWidget(page)->findChild<QLabel*>(QStringLiteral("tray-card-face"));
    };
    for (int page = 1; page < tray->cardCount(); ++page) EXPECT_FALSE(faceOf(page)) << page;
    asked.gate.open();
    // The all-tools card opens every one of the eight.
    for (TrayTool t : tray->cardTools()) {
        auto* cell =
            tray->carousel()->pageWidget(0)->findChild<TrayToolCell*>(QStringLiteral("tray-cell-") + trayToolName(t));
        ASSERT_TRUE(cell) << trayToolName(t).toStdString();
        // The cell leads to its own tool's page, index plus 1. The jump back to 0 restores the
        // card that holds the next cell to be clicked.
        cell->click();
        EXPECT_EQ(tray->currentPage(), tray->cardTools().indexOf(t) + 1);
        tray->jumpToCard(0);
    }
    // Every tool's card, not only the eight: none falls back to a stand-in.
    for (T t : TrayTools::defaultOrder()) {
        tray->openTool(t);
        // Tools outside the eight are appended as an extra card, whose page is reached only after
        // the events have run.
        QCoreApplication::processEvents();
        EXPECT_FALSE(faceOf(tray->currentPage())) << trayToolName(t).toStdString();
    }
}

// Each change of the note is saved as it comes, for the ayah it was typed
// on. While a save is under way the changes typed meanwhile wait and only
// the newest follows it, also after the tray has closed; a save that fails
// leaves the note owed, and the next change saves the newest text.
TEST_F(AyahTrayTest, TheNoteIsSavedAtEachChangeForTheAyahItWasTypedOn) {
    struct Save {
        int surah, ayah;
        QString text;
        bool operator==(const Save&) const = default;
    };
    // Shared, so the record lives as long as a save still holds it, even one that finishes after
    // its tray was deleted.
    auto saves = std::make_shared<std::vector<Save>>();
    Gate held;
    bool hold = false;
    bool fail = false;
    TrayContentSources sources = fakeSources(&asked);
    // The flags are read when the save starts and again after the wait. Setting hold to false
    // before opening the gate lets the follow-up saves run straight through.
    sources.saveNote = [saves, &held, &hold, &fail](int s, int a, QString t) -> QCoro::Task<void> {
        if (hold) co_await GateWait{&held};
        if (fail) throw std::runtime_error("disk I/O error");
        saves->push_back({s, a, t});
    };
    const auto openWith = [&](int surah, int ayah) {
        trays.push_back(std::make_unique<AyahActionCarouselOverlay>(config(surah, ayah), &area, sources));
        return trays.back().get();
    };
    AyahActionCarouselOverlay* tray = openWith(2, 255);
    asked.gate.open();
    tray->noteChanged(QStringLiteral("a"));
    tray->noteChanged(QStringLiteral("ab"));
    EXPECT_EQ(*saves, (std::vector<Save>{{2, 255, "a"}, {2, 255, "ab"}}));
    EXPECT_FALSE(tray->notePending());

    hold = true;
    // The first of the three is on its way when the others come. "abcd" is overwritten in the
    // queue by "abcde", so two saves follow and not three.
    tray->noteChanged(QStringLiteral("abc"));
    tray->noteChanged(QStringLiteral("abcd"));
    tray->noteChanged(QStringLiteral("abcde"));
    EXPECT_TRUE(tray->notePending());
    hold = false;
    held.open();
    EXPECT_EQ(*saves, (std::vector<Save>{{2, 255, "a"}, {2, 255, "ab"}, {2, 255, "abc"}, {2, 255, "abcde"}}));
    EXPECT_FALSE(tray->notePending());

    // Typed on one ayah, saved on it when the tray moves on and closes.
    saves->clear();
    hold = true;
    tray->noteChanged(QStringLiteral("على الآية الأولى"));
    tray->noteChanged(QStringLiteral("على الآية الأولى!"));
    // One save for 2:255 is running and one is queued when the tray moves on. The queue must
    // remember the ayah with the text, or the second would be written to 2:256.
    tray->setConfig(config(2, 256));
    asked.gate.open();
    tray->noteChanged(QStringLiteral("قبل الإغلاق"));
    trays.clear();
    hold = false;
    held.open();
    // The closed tray still gets its last text written, and the order of typing holds across both
    // ayahs.
    EXPECT_EQ(*saves, (std::vector<Save>{
                          {2, 255, "على الآية الأولى"}, {2, 255, "على الآية الأولى!"}, {2, 256, "قبل الإغلاق"}}));

    // A failed save is owed until a later change saves the newest text.
    saves->clear();
    tray = openWith(3, 1);
    asked.gate.open();
    fail = true;
    tray->noteChanged(QStringLiteral("x"));
    // A failed save is not tried again by itself. The text stays pending, and the next change
    // writes "xy" alone, as it already contains the lost "x".
    EXPECT_TRUE(tray->notePending());
    fail = false;
    tray->noteChanged(QStringLiteral("xy"));
    EXPECT_EQ(*saves, (std::vector<Save>{{3, 1, "xy"}}));
    EXPECT_FALSE(tray->notePending());
}

// The fake answer for the books carries a text and not a list of books, so the card ends its
// loading with an empty list. It then shows the message and leaves out the picker and the expand
// button, which need a book.
TEST_F(AyahTrayTest, WithoutTafsirBooksTheCardSaysSoAndOffersNoBook) {
    area.show();
    AyahActionCarouselOverlay* tray = open();
    const int page = tray->cardTools().indexOf(T::tafsir) + 1;
    asked.gate.open();
    const TafsirTrayCard* tafsir = tray->roomCard<TafsirTrayCard>();
    ASSERT_TRUE(tafsir);
    EXPECT_TRUE(tafsir->books().isEmpty());
    EXPECT_FALSE(tafsir->book());
    EXPECT_FALSE(tafsir->loading());
    QWidget* card = tray->carousel()->pageWidget(page);
    auto* none = card->findChild<QLabel*>(QStringLiteral("tray-tafsir-none"));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->text(), QStringLiteral("كتب التفسير غير مثبّتة على هذا الجهاز."));
    EXPECT_FALSE(card->findChild<QWidget*>(QStringLiteral("tray-tafsir-picker")));
    EXPECT_FALSE(card->findChild<QWidget*>(QStringLiteral("tray-card-expand")));
    // The books menu still offers the tafsir under the ayahs.
    tray->openMenuFrom(TrayMenu::books, nullptr);
    ASSERT_TRUE(tray->menuPanel());
    EXPECT_EQ(tray->menuPanel()->findChildren<QWidget*>(QStringLiteral("tray-menu-book")).size(), 0);
    EXPECT_TRUE(tray->menuPanel()->findChild<QWidget*>(QStringLiteral("tray-menu-under-ayahs")));
    EXPECT_FALSE(tray->menuPanel()->findChild<QWidget*>(QStringLiteral("tray-menu-copy-tafsir")));
}

TEST_F(AyahTrayTest, ALongBookListScrollsWithinTheRoomBesideItsAnchor) {
    area.resize(393, 420);
    area.show();
    TrayContentSources sources = fakeSources(&asked);
    // This load answers without the gate, so the thirty books are there while the others still
    // wait.
    sources[L::tafsirBooks] = [](TrayAyah) -> QCoro::Task<TrayAnswer> {
        QList<LibraryBook> books;
        for (int i = 0; i < 30; ++i) {
            LibraryBook b;
            b.id = QStringLiteral("book-%1").arg(i);
            b.titleAr = QStringLiteral("تفسير %1").arg(i);
            books << b;
        }
        co_return TrayAnswer{QVariant::fromValue(books), static_cast<int>(books.size())};
    };
    trays.push_back(std::make_unique<AyahActionCarouselOverlay>(config(2, 255), &area, sources));
    AyahActionCarouselOverlay* tray = trays.back().get();
    tray->setGeometry(area.rect());
    tray->show();
    asked.gate.open();
    ASSERT_EQ(tray->roomCard<TafsirTrayCard>()->books().size(), 30);
    tray->openMenuFrom(TrayMenu::books, nullptr);
    QApplication::processEvents();
    QWidget* panel = tray->menuPanel();
    ASSERT_TRUE(panel);
    // The panel keeps within the tray, and every book stays reachable.
    EXPECT_LE(panel->geometry().bottom(), tray->height() - 8);
    EXPECT_GE(panel->geometry().top(), 8);
    auto* scroll = panel->findChild<QScrollArea*>(QStringLiteral("tray-menu-scroll"));
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->widget()->findChildren<QWidget*>(QStringLiteral("tray-menu-book")).size(), 30);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
}

TEST_F(AyahTrayTest, AWideWindowWithoutASpreadHidesTheRailAndTheFirstCardCarriesTheActions) {
    area.resize(1200, 800);
    AyahTrayConfig c = config(2, 255);
    c.size = QSizeF(area.size());
    int copied = 0;
    // An action is offered only when the reader supplied its callback. Copy alone is set here, so
    // the play and bookmark buttons must be absent.
    c.onCopy = [&] { ++copied; };
    trays.push_back(std::make_unique<AyahActionCarouselOverlay>(c, &area, fakeSources(&asked)));
    AyahActionCarouselOverlay* tray = trays.back().get();
    ASSERT_TRUE(tray->layoutNow().wide);
    ASSERT_TRUE(tray->layoutNow().railHidden);
    EXPECT_FALSE(tray->railLayer()->isVisibleTo(tray));
    // The search starts at the card's content, so the buttons found belong to the card itself and
    // not to the frame around it.
    QWidget* first = static_cast<TrayCardFrame*>(tray->carousel()->pageWidget(0))->content();
    // Only the actions the reader gave: copy, not play, share or save.
    EXPECT_FALSE(first->findChild<TrayGlyphButton*>(QStringLiteral("tray-button-play")));
    EXPECT_FALSE(first->findChild<TrayGlyphButton*>(QStringLiteral("tray-button-bookmark")));
    auto* copy = first->findChild<TrayGlyphButton*>(QStringLiteral("tray-button-copy"));
    ASSERT_TRUE(copy);
    copy->click();
    EXPECT_EQ(copied, 1);
    // In the wide layout neighbouring cards show whole beside the current one.
    EXPECT_NEAR(tray->viewportFraction(), ayahTrayCarouselViewportFraction(false, true, true, 1200), 1e-9);
}

TEST_F(AyahTrayTest, TheRecitationCardNamesTheReciterOrFallsBackWhenTheCatalogueLacksHim) {
    const auto nameOn = [&](AyahActionCarouselOverlay* tray) {
        tray->openTool(TrayTool::audio);
        QApplication::processEvents();
        const int page = static_cast<int>(tray->cardTools().indexOf(TrayTool::audio)) + 1;
        auto* name = tray->carousel()->pageWidget(page)->findChild<QLabel*>(QStringLiteral("tray-reciter-name"));
        // A missing label yields a text that no card shows, so the comparison fails with a
        // readable message in place of a null pointer.
        return name ? name->text() : QStringLiteral("(no card)");
    };
    // No recitation engine: the fallback name, and the player says so.
    AyahActionCarouselOverlay* bare = open();
    EXPECT_EQ(nameOn(bare), QStringLiteral("القارئ"));
    const int page = static_cast<int>(bare->cardTools().indexOf(TrayTool::audio)) + 1;
    bool said = false;
    for (QLabel* l : bare->carousel()->pageWidget(page)->findChildren<QLabel*>())
        said = said || l->text() == QStringLiteral("مشغل التلاوة غير مهيأ");
    EXPECT_TRUE(said);

    // A catalogue without the selected reciter: the card still builds.
    Registry::instance().put<QuranAudioSourceProvider>(
        std::make_shared<QuranAudioSourceProvider>(nullptr, QList<Recitation>{}));
    EXPECT_EQ(nameOn(open(3, 4)), QStringLiteral("القارئ"));
    // The built-in one: his riwayah under the name.
    Registry::instance().remove<QuranAudioSourceProvider>(true);
    Registry::instance().put<QuranAudioSourceProvider>(
        std::shared_ptr<QuranAudioSourceProvider>(QuranAudioSourceProvider::qaloonDefaults(nullptr)));
    AyahActionCarouselOverlay* known = open(3, 5);
    nameOn(known);
    const int knownPage = static_cast<int>(known->cardTools().indexOf(TrayTool::audio)) + 1;
    bool riwayah = false;
    for (QLabel* l : known->carousel()->pageWidget(knownPage)->findChildren<QLabel*>())
        riwayah = riwayah || l->text().contains(QStringLiteral("قالون"));
    EXPECT_TRUE(riwayah);
    // The registry is shared by the whole process, so the provider is taken out again and later
    // tests start without one.
    Registry::instance().remove<QuranAudioSourceProvider>(true);
}

// The same button is pressed without and with a hold action. The 700 ms wait outlasts the hold,
// after which the release must not count as a tap: one hold, still one tap. The next short click
// taps again, so the hold leaves nothing behind.
TEST(TrayFaButtonTest, ALongPressRunsTheHoldInsteadOfTheTap) {
    int taps = 0;
    int holds = 0;
    TrayFaButton button(faSolid(0xF051), QStringLiteral("الآية التالية"), {}, [&] { ++taps; });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    button.setHoldAction([&] { ++holds; });
    QTest::mousePress(&button, Qt::LeftButton);
    QTest::qWait(700);
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_EQ(holds, 1);
    EXPECT_EQ(taps, 1);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(taps, 2);
    // A busy button takes no tap.
    button.setBusy(true);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(taps, 2);
}

TEST_F(AyahTrayTest, OpeningTheGroupsBringsTheToggleToTheTopOfTheList) {
    area.resize(393, 620);
    area.show();
    AyahTrayCards::allToolsExpanded() = false;
    AyahActionCarouselOverlay* tray = open();
    tray->setGeometry(area.rect());
    tray->show();
    QApplication::processEvents();
    // Looked up at each use, because opening the groups may replace the page and leave an older
    // pointer dangling.
    const auto first = [&] { return tray->carousel()->pageWidget(0); };
    auto* toggle = first()->findChild<QAbstractButton*>(QStringLiteral("tray-all-tools-toggle"));
    ASSERT_TRUE(toggle);
    // A bar across the list that says whether the groups are open.
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_GE(toggle->height(), 50);
    EXPECT_EQ(toggle->width(), first()->findChild<QWidget*>(QStringLiteral("tray-eight-grid"))->width());
    QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
    ASSERT_TRUE(AyahTrayCards::allToolsExpanded());
    QScrollArea* list = nullptr;
    QAbstractButton* shown = nullptr;
    // The scroll comes some time after the click, so the widgets are fetched again on each try
    // until the list has moved. Leaving the lambda with both set also protects the lines below
    // from null.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            list = first()->findChild<QScrollArea*>(QStringLiteral("tray-card-body"));
            shown = first()->findChild<QAbstractButton*>(QStringLiteral("tray-all-tools-toggle"));
            return list && shown && list->verticalScrollBar()->value() > 0;
        },
        2000));
    EXPECT_TRUE(shown->isChecked());
    const int top = shown->mapTo(list->widget(), QPoint(0, 0)).y();
    // The toggle stands at the top unless the list ends sooner: at 400 in a list that scrolls to
    // 300 at most, the value is 300.
    EXPECT_EQ(list->verticalScrollBar()->value(), std::min(top, list->verticalScrollBar()->maximum()));
    AyahTrayCards::allToolsExpanded() = false;
}

TEST_F(AyahTrayTest, TheToolCellsFitTheirRoomAtEveryTextSizeAndTheListFadesOnlyWhenItScrolls) {
    struct Case {
        QSize area;
        double scale;
        bool expanded;
    };
    const Case cases[] = {
        {{393, 852}, 1.0, false}, {{393, 852}, 1.5, false}, {{393, 852}, 1.5, true},
        {{1100, 800}, 1.5, true}, {{393, 480}, 1.5, false}, {{320, 420}, 1.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.area.width() << "×" << c.area.height() << " at " << c.scale
                                        << (c.expanded ? " open" : " closed"));
        // The scale and the expanded flag must be set before the tray opens, since the first card
        // is built in its constructor.
        StudyTextScale::current().set(c.scale);
        AyahTrayCards::allToolsExpanded() = c.expanded;
        area.resize(c.area);
        area.show();
        AyahActionCarouselOverlay* tray = open();
        tray->setGeometry(area.rect());
        tray->show();
        asked.gate.open();
        QApplication::processEvents();
        QWidget* card = tray->carousel()->pageWidget(0);
        auto* frame = card->findChild<TrayFadedToolList*>();
        ASSERT_TRUE(frame);
        auto* list = card->findChild<QScrollArea*>(QStringLiteral("tray-card-body"));
        const AllToolsGrid& g = frame->grid();
        const QList<TrayToolCell*> cells = toolCells(card);
        ASSERT_FALSE(cells.isEmpty());
        for (TrayToolCell* cell : cells) {
            SCOPED_TRACE(cell->objectName().toStdString());
            // The title grows with the text size until its widest word
            // would no longer fit a cell.
            EXPECT_LE(cell->titlePixels(), 12.5 * c.scale + 1e-9);
            // Each word is measured alone in the title's size and weight, with 6 pixels of the
            // cell's width kept free. A title may wrap between words but not inside one.
            QFont f = cell->font();
            setLogicalPixelSize(f, cell->titlePixels());
            f.setWeight(QFont::DemiBold);
            for (const QString& word : cell->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
                EXPECT_LE(QFontMetricsF(f).horizontalAdvance(word), cell->width() - 6) << word.toStdString();
            // Room for two lines at 1.2 times the title's size. A title of 12.5 gives 30, so a
            // compact cell is 70 high and a full one 81. With small titles the minimum heights of
            // 66 and 78 take over.
            const double lines = 2 * 1.2 * cell->titlePixels();
            EXPECT_EQ(cell->height(), qRound(g.compact ? std::max(40 + lines, 66.0) : std::max(51 + lines, 78.0)));
        }
        const QScrollBar* bar = list->verticalScrollBar();
        // The fade shows while more than 24 pixels remain below: with 100 left it shows, with 24
        // or less it does not.
        EXPECT_EQ(frame->fading(), bar->maximum() - bar->value() > 24);
        // The tray goes before the next case changes the size and scale, so it does not react to
        // them.
        trays.clear();
        QApplication::processEvents();
    }
    // The scale is shared by the process and is put back for the tests that follow.
    StudyTextScale::current().set(1.0);
}

// Closed groups show neither tools nor actions. Open ones add both, and the range action appears
// only where the reader can begin one. The order of the actions is part of what is checked.
TEST_F(AyahTrayTest, TheAllToolsCardOpensItsGroupsThenTheTraysOwnActions) {
    struct Case {
        bool expanded, canRange;
        QStringList actions;
    };
    const Case cases[] = {
        {false, true, {}},
        {true, true, {"choose", "range", "note"}},
        {true, false, {"choose", "note"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.expanded << c.canRange);
        AyahTrayCards::allToolsExpanded() = c.expanded;
        AyahTrayConfig conf = config(2, 255);
        if (c.canRange) conf.onBeginRange = [] {};
        trays.push_back(std::make_unique<AyahActionCarouselOverlay>(conf, &area, fakeSources(&asked)));
        AyahActionCarouselOverlay* tray = trays.back().get();
        asked.gate.open();
        QWidget* card = tray->carousel()->pageWidget(0);
        QWidget* actionGrid = card->findChild<QWidget*>(QStringLiteral("tray-action-grid"));
        EXPECT_EQ(actionGrid != nullptr, c.expanded);
        QStringList actions;
        if (actionGrid)
            for (const TrayToolCell* cell : toolCells(actionGrid))
                actions << cell->objectName().mid(QStringLiteral("tray-cell-").size());
        EXPECT_EQ(actions, c.actions);
        // The toggle counts the cells of the groups, shown or not.
        int grouped = 0;
        for (const TrayToolGroup& g : TrayTools::restOfEight())
            for (TrayTool tool : g.tools)
                grouped += trayCompactRow(tool, tray->toolRows(), trayShownParts(tool), {}) ? 1 : 0;
        const QWidget* toggle = card->findChild<QWidget*>(QStringLiteral("tray-all-tools-toggle"));
        ASSERT_TRUE(toggle);
        EXPECT_TRUE(toggle->accessibleName().contains(QString::number(grouped)))
            << toggle->accessibleName().toStdString();
        QWidget* grids = card->findChild<QWidget*>(QStringLiteral("tray-eight-grid"))->parentWidget();
        // Closed, the grids hold the cells of the eight alone. Open, they hold those, the grouped
        // tools and the actions, with nothing doubled or lost.
        EXPECT_EQ(toolCells(grids).size(),
                  static_cast<int>(TrayTools::eightTools().size()) + (c.expanded ? grouped + actions.size() : 0));
        trays.clear();
    }
}

TEST_F(AyahTrayTest, TheQuickRailCarriesTheAyahsActionsAndMovesTheCarousel) {
    struct Case {
        QSize area;
        bool bookmarked;
        QString rail, bookmark;
    };
    const Case cases[] = {
        {{393, 852}, false, "tray-foot-rail", "حفظ الآية"},
        {{393, 852}, true, "tray-foot-rail", "إزالة علامة الآية"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bookmark.toStdString());
        area.resize(c.area);
        int shared = 0;
        AyahTrayConfig conf = config(2, 255);
        // The flag changes the name of the bookmark button, so a screen reader says what the next
        // press will do.
        conf.bookmarked = c.bookmarked;
        conf.onShare = [&shared] { ++shared; };
        trays.push_back(std::make_unique<AyahActionCarouselOverlay>(conf, &area, fakeSources(&asked)));
        AyahActionCarouselOverlay* tray = trays.back().get();
        ASSERT_TRUE(tray->findChild<QWidget*>(c.rail));
        const auto button = [&](const char* name) { return tray->findChild<TrayFaButton*>(QString::fromLatin1(name)); };
        ASSERT_TRUE(button("tray-rail-bookmark"));
        EXPECT_EQ(button("tray-rail-bookmark")->accessibleName(), c.bookmark);
        button("tray-rail-share")->click();
        EXPECT_EQ(shared, 1);
        button("tray-rail-tafsir")->click();
        // value() gives a default for an index outside the list, so a jump that did not happen
        // fails the comparison and does not crash the test.
        EXPECT_EQ(tray->cardTools().value(tray->currentPage() - 1), T::tafsir);
        button("tray-rail-tools")->click();
        EXPECT_EQ(tray->currentPage(), 0);
        trays.clear();
    }
}

// Each step either asks for a menu or changes the size, then checks which menu is open, the scale,
// the panel and the mask. The steps build on each other and must stay in this order.
TEST_F(AyahTrayTest, OneMenuAtATimeAndTheTextSizeStepsAlongItsLadderWithinItsEnds) {
    area.show();
    AyahActionCarouselOverlay* tray = open();
    tray->setGeometry(area.rect());
    tray->show();
    struct Step {
        std::optional<TrayMenu> toggle;
        int sizeStep;
        std::optional<TrayMenu> open;
        double scale;
    };
    // A scale between two rungs. One step up lands on 1.5 and the next one finds no rung above.
    StudyTextScale::current().set(1.42);
    const Step steps[] = {
        {TrayMenu::textSize, 0, TrayMenu::textSize, 1.42}, {std::nullopt, 1, TrayMenu::textSize, 1.5},
        {std::nullopt, 1, TrayMenu::textSize, 1.5},  // the top of the ladder
        {TrayMenu::books, 0, TrayMenu::books, 1.5},  // the other menu takes its place
        {TrayMenu::books, 0, std::nullopt, 1.5},     // the open one closes
    };
    for (const Step& s : steps) {
        if (s.toggle) tray->openMenuFrom(*s.toggle, nullptr);
        if (s.sizeStep) tray->changeTrayFontLevel(s.sizeStep);
        QApplication::processEvents();
        EXPECT_EQ(tray->openMenu(), s.open);
        EXPECT_DOUBLE_EQ(StudyTextScale::current().value(), s.scale);
        EXPECT_EQ(tray->menuPanel() != nullptr, s.open.has_value());
        // While a menu is open, the whole tray takes the pointer to close it.
        EXPECT_EQ(tray->mask() == QRegion(tray->rect()), s.open.has_value());
    }
    StudyTextScale::current().set(1.0);
}

// Adds no set-up of its own; the separate name groups the tests that go through the host.
class AyahTrayHostTest : public AyahTrayTest {};

TEST_F(AyahTrayHostTest, EscapeStepsBackThenClosesAndAClickOffTheTextCloses) {
    area.show();
    AyahTrayHost host(&area, fakeSources(&asked));
    host.selectAyah(1, 2, 1);
    ASSERT_TRUE(host.tray());
    host.tray()->jumpToCard(2);
    // The key goes to the area, not to the tray, so the host has to catch it there. From card 2
    // the first press returns to card 0 and the second closes the tray.
    QTest::keyClick(&area, Qt::Key_Escape);
    ASSERT_TRUE(host.tray());
    EXPECT_EQ(host.tray()->currentPage(), 0);
    QTest::keyClick(&area, Qt::Key_Escape);
    EXPECT_FALSE(host.tray());
    EXPECT_FALSE(AyahTrayCards::hasBackHook());

    host.selectAyah(1, 3, 1);
    QPointer<AyahActionCarouselOverlay> live = host.tray();
    // A tap with no region under it means a click off the text, which dismisses the tray.
    host.select(MushafAyahTap{1, nullptr, QPointF(5, 5), {}});
    EXPECT_FALSE(host.tray());
    QCoreApplication::processEvents();
    // Plain processEvents() does not carry out deleteLater() at this level, so the deferred
    // deletes are sent by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(live);
}

// A tap on another ayah keeps the same tray object and changes its config. With true as the second
// argument the host puts a new tray in its place, even though one is open.
TEST_F(AyahTrayHostTest, AnotherAyahMovesTheLiveTrayUnlessAFreshOneIsAsked) {
    area.show();
    AyahTrayHost host(&area, fakeSources(&asked));
    host.selectAyah(1, 2, 1);
    AyahActionCarouselOverlay* first = host.tray();
    auto region = std::make_shared<MushafAyahRegion>();
    region->surah = 1;
    region->ayah = 3;
    host.select(MushafAyahTap{1, region, area.mapToGlobal(QPointF(100, 200)), {}});
    EXPECT_EQ(host.tray(), first);
    EXPECT_EQ(first->config().ayah, 3);
    region->ayah = 4;
    host.select(MushafAyahTap{1, region, area.mapToGlobal(QPointF(100, 200)), {}}, true);
    EXPECT_NE(host.tray(), first);
    EXPECT_EQ(host.tray()->config().ayah, 4);
}

// The serial goes up when a tray opens from nothing. A move or a replacement keeps it at 1 and
// changes only the page; after a dismissal the next opening makes it 2.
TEST_F(AyahTrayHostTest, TheOpenSerialCountsOpeningsAndMarksTheRecitationsOwnTray) {
    area.show();
    AyahTrayHost host(&area, fakeSources(&asked));
    EXPECT_EQ(host.trayOpenSerial(), 0);
    EXPECT_FALSE(host.trayPage());
    host.selectAyah(1, 2, 1);
    EXPECT_EQ(host.trayOpenSerial(), 1);
    EXPECT_EQ(host.trayPage(), 1);
    // Moving the open tray, or a fresh tray in its place, is the same opening.
    auto region = std::make_shared<MushafAyahRegion>();
    region->surah = 1;
    region->ayah = 3;
    host.select(MushafAyahTap{2, region, area.mapToGlobal(QPointF(100, 200)), {}});
    host.select(MushafAyahTap{2, region, area.mapToGlobal(QPointF(100, 200)), {}}, true);
    EXPECT_EQ(host.trayOpenSerial(), 1);
    EXPECT_EQ(host.trayPage(), 2);
    host.dismiss();
    EXPECT_FALSE(host.trayPage());
    EXPECT_EQ(host.recitationTraySerial(), 0);
    // The recitation hands the tray on: that opening is its own.
    host.markNextOpeningByRecitation();
    host.selectAyah(1, 4, 1);
    EXPECT_EQ(host.trayOpenSerial(), 2);
    EXPECT_EQ(host.recitationTraySerial(), 2);
    EXPECT_FALSE(host.nextOpeningByRecitation());
    host.dismiss();
    host.selectAyah(1, 5, 1);
    EXPECT_EQ(host.trayOpenSerial(), 3);
    EXPECT_EQ(host.recitationTraySerial(), 2);
}

TEST_F(AyahTrayHostTest, ATrayOverTheWholeReaderIsVeiledAndTheVeilLetsItGo) {
    area.show();
    AyahTrayHost host(&area, fakeSources(&asked));
    auto region = std::make_shared<MushafAyahRegion>();
    region->surah = 1;
    region->ayah = 3;
    const MushafAyahTap tap{1, region, area.mapToGlobal(QPointF(100, 200)), {}};
    // A page's own tray has no veil.
    host.select(tap);
    EXPECT_FALSE(host.scrim());
    host.dismiss();
    // The continuous scroll's, in a tall window and then a wide one.
    host.select(tap, true);
    ASSERT_TRUE(host.scrim());
    // The veil's own paint, without the window's ground under it.
    const auto alpha = [&] {
        QImage drawn(host.scrim()->size(), QImage::Format_ARGB32);
        drawn.fill(Qt::transparent);
        // Drawing the children flag alone leaves out the window background, so the pixel holds the
        // veil's colour over transparency and its alpha can be read directly.
        host.scrim()->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        return drawn.pixelColor(5, 5).alpha();
    };
    // 0.3 of 255 is 76.5, rounded to 77, with one step allowed for the blending. The wide window's
    // 0.4 gives 102.
    EXPECT_NEAR(alpha(), qRound(255 * 0.3), 1);
    host.dismiss();
    EXPECT_FALSE(host.tray());
    area.resize(900, 500);
    host.select(tap, true);
    ASSERT_TRUE(host.scrim());
    EXPECT_NEAR(alpha(), qRound(255 * 0.4), 1);
    EXPECT_EQ(host.scrim()->geometry(), area.rect());
    // A click on the veil away from the tray closes it.
    QTest::mouseClick(host.scrim(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(host.tray());
    // The veil goes by deferred deletion, as the tray does, so it disappears only after these are
    // sent.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(host.scrim());
}

TEST_F(AyahTrayHostTest, OverTheReflowedTextAPassageCannotBeginAndTheTraySaysSo) {
    area.show();
    AyahTrayHost host(&area, fakeSources(&asked));
    auto region = std::make_shared<MushafAyahRegion>();
    region->surah = 1;
    region->ayah = 3;
    // The third argument marks the text as reflowed. The callback for a range is still there, but
    // it closes the tray and shows a message in place of starting a selection.
    host.select(MushafAyahTap{1, region, area.mapToGlobal(QPointF(100, 200)), {}}, true, true);
    ASSERT_TRUE(host.tray() && host.tray()->config().onBeginRange);
    // The message needs a host for overlays on this area, attached before the callback runs.
    OverlayHost::attach(&area);
    host.tray()->config().onBeginRange();
    EXPECT_FALSE(host.tray());
    ASSERT_TRUE(QTest::qWaitFor([] { return AppToast::current() && AppToast::current()->isMounted(); }, 3000));
    EXPECT_EQ(AppToast::current()->widget()->accessibleName(),
              QStringLiteral("تحديد عدة آيات في الخط الكبير غير متاح حالياً"));
    // The message is reached through a static and must not stay up for the next test.
    AppToast::current()->remove();
}

TEST_F(AyahTrayHostTest, ADockedTrayOverTheContinuousListRaisesItUntilTheAyahStandsAbove) {
    area.show();
    AyahTrayHost host(&area, fakeSources(&asked));
    auto region = std::make_shared<MushafAyahRegion>();
    region->surah = 1;
    region->ayah = 3;
    // An ayah low in a tall phone window, as the click measured it.
    MushafAyahTap tap{1, region, area.mapToGlobal(QPointF(150, 730)), {}};
    const QRectF low(20, 700, 300, 60);
    tap.globalAyahRect = QRectF(area.mapToGlobal(low.topLeft()), low.size());
    // The expected lift comes from the same function for the same rect, so the test checks how the
    // host applies it and not the figure itself.
    const double lift = ayahTrayFootLift(low, QMarginsF(), QSizeF(area.size()));
    ASSERT_GT(lift, 0);
    // A page's own tray leaves the list where it is.
    host.select(tap);
    EXPECT_EQ(host.trayLift().target(), 0);
    host.dismiss();
    // Starts at -1, a value no lift takes, so a callback that never ran cannot pass for a lift of
    // 0.
    double drawn = -1;
    host.trayLift().onChanged = [&](double v) { drawn = v; };
    host.select(tap, true);
    EXPECT_DOUBLE_EQ(host.trayLift().target(), lift);
    EXPECT_DOUBLE_EQ(drawn, lift) << "reduced motion: at once";
    ASSERT_TRUE(host.tray());
    // The list has moved up by the lift, so the tray must be given the rect and the anchor where
    // they now stand. One pixel is allowed for the mapping to global coordinates and back.
    EXPECT_NEAR(host.tray()->config().ayahRect.top(), low.top() - lift, 1.0);
    EXPECT_NEAR(host.tray()->config().anchor.y(), 730 - lift, 1.0);
    host.dismiss();
    EXPECT_EQ(host.trayLift().target(), 0);
    EXPECT_EQ(drawn, 0);
}

TEST(TrayLift, EachLiftIsReachedOnTheTraysSpringFromWhereItStands) {
    // This test needs the spring to run, so motion is turned on here and the override removed at
    // the end.
    setReducedMotionForTesting(false);
    TrayLift lift;
    std::vector<double> steps;
    lift.onChanged = [&](double v) { steps.push_back(v); };
    lift.setLift(120);
    // Setting a target does not move the lift by itself; the value changes as the event loop runs.
    EXPECT_EQ(lift.value(), 0);
    QTest::qWait(200);
    const double midway = lift.value();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 120);
    // Let go on the way: it turns back from where it stands.
    lift.setLift(0);
    // The new target must not cause a jump: the value stays where the spring was, and the way back
    // to 0 begins there.
    EXPECT_DOUBLE_EQ(lift.value(), midway);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lift.value() == 0; }, 1000));
    // Only the first three steps are compared, as they belong to the rise; later ones fall again
    // after the target went back to 0.
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.begin() + 3));
    setReducedMotionForTesting(std::nullopt);
}

}  // namespace
