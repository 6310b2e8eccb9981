/*
 * These tests drive the reader preferences, the toolbar and the slider sheets against a real
 * preference store in a temporary folder and a recorder in place of the device feedback. The
 * fixture swaps both into process-wide slots before a test and takes them out after it, since the
 * preferences and the zoom keep static state that would leak from one test to the next. Sheet
 * tests start the sheet's coroutine, look for the sheet in the window while it is open, act on it,
 * and then wait for the coroutine to end. Checks go both to the live value and to the stored key.
 */
#include "features/adhkar_collections/adhkar_reader_prefs.h"

#include "core/services/registry.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/adaptive_button.h"
#include "ui/widgets/adaptive_switch.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/adhkar/adhkar_reader_zoom.h"
#include "features/adhkar_collections/adhkar_reader_toolbar.h"
#include "features/adhkar_collections/adhkar_slider_sheet.h"
#include "features/tasbih/tasbih_feedback.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"
#include "testing/await_task.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QSlider>
#include <QAccessible>
#include <QLabel>
#include <QTest>

namespace {

// What the reader asked the platform to do, in order.
class RecordingFeedback final : public TasbihFeedback {
public:
    // Holds clicks and haptics in one list, so a test can check their order relative to each
    // other.
    QStringList events;
    void click() override { events << QStringLiteral("click"); }
    void haptic(TasbihHaptic kind) override {
        static const char* names[] = {"light", "medium", "heavy", "selection"};
        // The enum value indexes the table, so the names must stay in the order of TasbihHaptic. A
        // kind added beyond the fourth would read past the array unless it gets a name here.
        events << QString::fromLatin1(names[int(kind)]);
    }
};

// The static state is reset on both sides of each test: before, so that earlier code in the
// process has no influence, and after, so that nothing keeps pointing at this fixture's store or
// recorder.
class AdhkarReaderPrefsTest : public ::testing::Test {
protected:
    // Fonts are installed once for the suite, from the assets folder under the directory named by
    // the environment variable.
    static void SetUpTestSuite() { AppFonts::install(qEnvironmentVariable("SABELUNE_DATA_DIR") + "/assets"); }
    void SetUp() override {
        // The store must be the current instance before a test calls load() or a setter, as the
        // tests read its keys to see what was written.
        store = std::make_unique<Preferences>(dir.file(QStringLiteral("prefs.json")));
        Preferences::setInstance(store.get());
        AdhkarReaderPrefs::resetForTesting();
        AdhkarReaderZoom::resetForTesting();
        Registry::instance().clear();
        feedback = std::make_shared<RecordingFeedback>();
        Registry::instance().put<TasbihFeedback>(feedback);
    }
    void TearDown() override {
        Registry::instance().clear();
        AdhkarReaderPrefs::resetForTesting();
        AdhkarReaderZoom::resetForTesting();
        // The instance is unset while the store still exists; the store is destroyed only later,
        // with the fixture's members.
        Preferences::setInstance(nullptr);
    }
    // An absent key gives an empty optional, which equals neither true nor false. Comparing the
    // result with false therefore also proves that the key was written.
    std::optional<bool> storedBool(const char* key) { return prefs::readBool(*store, QString::fromLatin1(key)); }

    // The body of the open sheet of the window.
    AdhkarSliderSheet* sheet(QWidget& window) {
        // Returns null if no sheet turns up within the time limit, so callers assert on the result
        // before using it. The two waits are in this order because a route that is still closing
        // could otherwise hand back the old sheet.
        AdhkarSliderSheet* found = nullptr;
        // A sheet closed before is gone first.
        (void)QTest::qWaitFor([&] { return window.findChildren<SheetRoute*>().size() <= 1; }, 3000);
        (void)QTest::qWaitFor(
            [&] {
                // The search goes by object name and the cast then checks the real type, so
                // another widget with this name would count as not found.
                found =
                    dynamic_cast<AdhkarSliderSheet*>(window.findChild<QWidget*>(QStringLiteral("adhkarSliderSheet")));
                return found != nullptr;
            },
            3000);
        return found;
    }
    // Sends Escape straight to the route, so it doesn't depend on which widget has the focus. The
    // assertion leaves only this helper, not the calling test.
    void dismiss(QWidget& window) {
        auto* route = window.findChild<SheetRoute*>();
        ASSERT_TRUE(route);
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(route, &esc);
    }

    // Members are destroyed in reverse order, so the store goes before the folder that holds its
    // file.
    TempDir dir;
    std::unique_ptr<Preferences> store;
    std::shared_ptr<RecordingFeedback> feedback;
};

TEST(AdhkarAdvancePace, NamesDelaysAndParsing) {
    // Listed in the order of kAll: index 1 waits 350 ms and index 4 waits 1600 ms.
    const int delays[] = {200, 350, 600, 1000, 1600};
    for (int i = 0; i < 5; ++i) {
        const AdhkarAdvancePace pace = adhkar_pace::kAll[i];
        EXPECT_EQ(adhkar_pace::delayMs(pace), delays[i]);
        // Whatever name() writes to the store, parse() must read back as the same pace.
        EXPECT_EQ(adhkar_pace::parse(adhkar_pace::name(pace)), pace) << i;
    }
    EXPECT_EQ(adhkar_pace::label(AdhkarAdvancePace::slow), QStringLiteral("متأنٍّ"));
    // Parsing takes the exact name only: an unknown word, an empty string, a capital letter and a
    // qualified name each fall back to normal.
    for (const char* other : {"fast", "", "Slow", "AdhkarAdvancePace.slow"})
        EXPECT_EQ(adhkar_pace::parse(QString::fromLatin1(other)), AdhkarAdvancePace::normal) << other;
}

TEST_F(AdhkarReaderPrefsTest, AnEmptyStoreGivesTheDefaultsAndStoredValuesLoadOncePerProcess) {
    awaitTask(AdhkarReaderPrefs::load());
    EXPECT_TRUE(AdhkarReaderPrefs::autoAdvance().value());
    EXPECT_EQ(AdhkarReaderPrefs::pace().value(), AdhkarAdvancePace::normal);
    EXPECT_TRUE(AdhkarReaderPrefs::haptics().value());
    EXPECT_FALSE(AdhkarReaderPrefs::sound().value());
    EXPECT_TRUE(AdhkarReaderPrefs::keepAwake().value());
    // No stored choice is a state of its own, different from a stored false.
    EXPECT_EQ(AdhkarReaderPrefs::readerDark().value(), std::nullopt);

    // A second load in the same process reads nothing.
    store->setString(QString::fromLatin1(AdhkarReaderPrefs::kPaceKey), QStringLiteral("slow"));
    awaitTask(AdhkarReaderPrefs::load());
    EXPECT_EQ(AdhkarReaderPrefs::pace().value(), AdhkarAdvancePace::normal);

    struct Case {
        const char* pace;
        AdhkarAdvancePace loaded;
        bool dark;
    };
    // The first round stores a valid pace and the second an unknown one, "fast", which must load
    // as normal. The dark flag differs between the rounds, so both stored values are seen to
    // arrive as a filled optional.
    for (const Case c : {Case{"slow", AdhkarAdvancePace::slow, false}, Case{"fast", AdhkarAdvancePace::normal, true}}) {
        // Without the reset the next load() would read nothing, and the round would see the values
        // of the one before.
        AdhkarReaderPrefs::resetForTesting();
        store->setString(QString::fromLatin1(AdhkarReaderPrefs::kPaceKey), QString::fromLatin1(c.pace));
        store->setBool(QString::fromLatin1(AdhkarReaderPrefs::kReaderDarkKey), c.dark);
        // Automatic advance and sound are stored as the opposite of their defaults, so a load that
        // skipped them would fail the checks below.
        store->setBool(QString::fromLatin1(AdhkarReaderPrefs::kAutoAdvanceKey), false);
        store->setBool(QString::fromLatin1(AdhkarReaderPrefs::kSoundKey), true);
        // A value of the wrong type keeps the default.
        store->setString(QString::fromLatin1(AdhkarReaderPrefs::kHapticsKey), QStringLiteral("yes"));
        awaitTask(AdhkarReaderPrefs::load());
        EXPECT_EQ(AdhkarReaderPrefs::pace().value(), c.loaded) << c.pace;
        EXPECT_EQ(AdhkarReaderPrefs::readerDark().value(), std::optional<bool>(c.dark)) << c.pace;
        EXPECT_FALSE(AdhkarReaderPrefs::autoAdvance().value());
        EXPECT_TRUE(AdhkarReaderPrefs::sound().value());
        EXPECT_TRUE(AdhkarReaderPrefs::haptics().value());
    }
}

TEST_F(AdhkarReaderPrefsTest, SettersChangeAtOnceAndWriteTheirKeys) {
    int fired = 0;
    // One callback listens to all the preferences. The returned subscriptions are held in a local
    // for the whole test.
    const auto subs = AdhkarReaderPrefs::all([&] { ++fired; });
    AdhkarReaderPrefs::setHaptics(false);
    EXPECT_EQ(fired, 1) << "listeners run before the setter returns";
    AdhkarReaderPrefs::setHaptics(true);
    EXPECT_EQ(storedBool(AdhkarReaderPrefs::kHapticsKey), true);
    // Five more setters follow the two haptics calls, each with a value that differs from the
    // current one, so the count reaches 2 + 5 = 7. For the dark choice, going from unset to false
    // counts as a change.
    AdhkarReaderPrefs::setPace(AdhkarAdvancePace::verySlow);
    AdhkarReaderPrefs::setReaderDark(false);
    AdhkarReaderPrefs::setSound(true);
    AdhkarReaderPrefs::setKeepAwake(false);
    AdhkarReaderPrefs::setAutoAdvance(false);
    EXPECT_EQ(fired, 7);
    EXPECT_EQ(prefs::readString(*store, QString::fromLatin1(AdhkarReaderPrefs::kPaceKey)), QStringLiteral("verySlow"));
    EXPECT_EQ(storedBool(AdhkarReaderPrefs::kReaderDarkKey), false);
    EXPECT_EQ(storedBool(AdhkarReaderPrefs::kSoundKey), true);
    EXPECT_EQ(storedBool(AdhkarReaderPrefs::kKeepAwakeKey), false);
    EXPECT_EQ(storedBool(AdhkarReaderPrefs::kAutoAdvanceKey), false);
    // What was written reads back in a new process.
    AdhkarReaderPrefs::resetForTesting();
    // With the in-process values reset and the store reloaded, the load below can't pass on values
    // left over from the setters.
    store->reload();
    awaitTask(AdhkarReaderPrefs::load());
    EXPECT_EQ(AdhkarReaderPrefs::pace().value(), AdhkarAdvancePace::verySlow);
    EXPECT_EQ(AdhkarReaderPrefs::readerDark().value(), std::optional<bool>(false));
}

TEST_F(AdhkarReaderPrefsTest, FeedbackFollowsHapticsAndSoundAsTheyAreNow) {
    struct Case {
        bool haptics, sound;
        // The expected list is the joined result of the three calls, not one entry per call: sound
        // adds a click to a count but nothing to a completion or an undo.
        QStringList expected;  // count, complete, undo
    };
    const Case cases[] = {
        {true, false, {"light", "medium", "selection"}},
        {true, true, {"light", "click", "medium", "selection"}},
        {false, true, {"click"}},
        {false, false, {}},
    };
    for (const Case& c : cases) {
        // The same recorder serves all four cases, so events of the previous case have to go
        // first.
        feedback->events.clear();
        AdhkarReaderPrefs::setHaptics(c.haptics);
        // Only the setters run between the cases, without a new load, which shows that the feel
        // functions read the preferences at the time of the call.
        AdhkarReaderPrefs::setSound(c.sound);
        AdhkarReaderPrefs::feelCount();
        AdhkarReaderPrefs::feelComplete();
        AdhkarReaderPrefs::feelUndo();
        EXPECT_EQ(feedback->events, c.expected) << c.haptics << c.sound;
    }
}

TEST(AdhkarTextSize, NearestStepPrefersTheLowerOnATie) {
    // 1.625 is the tie: it lies 0.125 above step 3, which is 1.5, and stays there, while 1.7 is
    // nearer to step 4. Zooms of 0.5 and 2.5 land on the first and last step.
    const std::pair<double, int> cases[] = {{1.0, 0}, {1.2, 1}, {1.625, 3}, {1.7, 4}, {2.5, 4}, {0.5, 0}};
    for (const auto& [zoom, step] : cases) EXPECT_EQ(adhkarNearestTextSize(zoom), step) << zoom;
}

// Opens the sheet twice: the first is dismissed and must leave pace and automatic advance alone,
// the second is confirmed and must change and store both.
TEST_F(AdhkarReaderPrefsTest, ThePaceSheetAppliesOnlyOnConfirmAndTurnsAutoAdvanceOn) {
    QWidget window;
    window.resize(480, 900);
    applyAppTheme(lightTheme(), &window);
    window.show();
    // Automatic advance starts off, so the switch to on after confirming can only come from the
    // sheet.
    AdhkarReaderPrefs::setAutoAdvance(false);
    AdhkarReaderPrefs::setPace(AdhkarAdvancePace::quick);
    {
        // The task doesn't end until the sheet closes, so it is kept running here while the test
        // works on the sheet.
        testing_support::Running<void> shown(showAdhkarPaceSheet(&window));
        AdhkarSliderSheet* s = sheet(window);
        ASSERT_TRUE(s);
        // The sheet opens on the stored pace: quick is at index 1 of kAll.
        EXPECT_EQ(s->index(), 1);
        // Five labels give a slider from 0 to 4.
        EXPECT_EQ(s->slider()->maximum(), 4);
        EXPECT_EQ(s->stepLabels().size(), 5);
        EXPECT_EQ(s->endGlyphs(), std::make_pair(faSolid(0xF554), faSolid(0xF70C)));
        s->choose(4);
        EXPECT_EQ(AdhkarReaderPrefs::pace().value(), AdhkarAdvancePace::quick) << "the slider alone changes nothing";
        EXPECT_TRUE(s->currentLine()->text().contains(QStringLiteral("متأنٍّ جدًا")));
        dismiss(window);
        shown.wait();
    }
    EXPECT_EQ(AdhkarReaderPrefs::pace().value(), AdhkarAdvancePace::quick);
    EXPECT_FALSE(AdhkarReaderPrefs::autoAdvance().value());
    // The first route must be gone before the second sheet opens, so that the next search can't
    // meet the dismissed one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.findChild<SheetRoute*>() == nullptr; }, 3000));
    {
        testing_support::Running<void> shown(showAdhkarPaceSheet(&window));
        AdhkarSliderSheet* s = sheet(window);
        ASSERT_TRUE(s);
        s->choose(3);
        // The click takes the full path: the button calls confirm(), which hands index 3 to onDone
        // and then closes the sheet, so the wait below can end.
        QTest::mouseClick(s->button(), Qt::LeftButton, {}, s->button()->rect().center());
        shown.wait();
    }
    EXPECT_EQ(AdhkarReaderPrefs::pace().value(), AdhkarAdvancePace::slow);
    EXPECT_TRUE(AdhkarReaderPrefs::autoAdvance().value());
    EXPECT_EQ(prefs::readString(*store, QString::fromLatin1(AdhkarReaderPrefs::kPaceKey)), QStringLiteral("slow"));
    EXPECT_EQ(storedBool(AdhkarReaderPrefs::kAutoAdvanceKey), true);
}

TEST_F(AdhkarReaderPrefsTest, TheTextSizeSheetResizesLiveAndCarriesTheSoundAndScreenSwitches) {
    QWidget window;
    window.resize(480, 900);
    applyAppTheme(lightTheme(), &window);
    window.show();
    // 1.7 isn't itself a step; the sheet opens on the nearest one, step 4, without changing the
    // zoom.
    AdhkarReaderZoom::set(1.7);
    testing_support::Running<void> shown(showAdhkarTextSizeSheet(&window));
    AdhkarSliderSheet* s = sheet(window);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->index(), 4);
    // Without an end glyph the start one is repeated, larger.
    EXPECT_EQ(s->endGlyphs().first, s->endGlyphs().second);
    EXPECT_LT(s->endGlyphSizes().first, s->endGlyphSizes().second);
    // Moving the slider is enough here: onChanged sets the zoom to that of step 3, which is 1.5,
    // with no confirmation.
    s->choose(3);
    EXPECT_DOUBLE_EQ(AdhkarReaderZoom::notifier().value(), 1.5);

    auto* block = dynamic_cast<AdhkarSoundAndScreen*>(s->findChild<QWidget*>(QStringLiteral("adhkarSoundAndScreen")));
    ASSERT_TRUE(block);
    EXPECT_FALSE(block->soundSwitch()->value());
    // The click has to go to the switch widget that is actually shown inside the adaptive one.
    QWidget* toggle = block->soundSwitch()->shownSwitch();
    QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
    EXPECT_TRUE(AdhkarReaderPrefs::sound().value());
    EXPECT_EQ(storedBool(AdhkarReaderPrefs::kSoundKey), true);
    // A change made elsewhere shows at once.
    AdhkarReaderPrefs::setKeepAwake(false);
    EXPECT_FALSE(block->keepAwakeSwitch()->value());
    // The next count clicks.
    feedback->events.clear();
    AdhkarReaderPrefs::feelCount();
    // Haptics are still on by default, so the count also records "light"; the test therefore looks
    // for the click instead of comparing the whole list.
    EXPECT_TRUE(feedback->events.contains(QStringLiteral("click")));
    // Assistive technology reads each row once, as its switch, and the
    // slider's step labels only through the slider.
    QStringList read;
    // Collects the texts of the labels that are still exposed to accessibility. Labels hidden from
    // it report the invisible state and are left out.
    for (QLabel* label : s->findChildren<QLabel*>()) {
        QAccessibleInterface* it = QAccessible::queryAccessibleInterface(label);
        ASSERT_NE(it, nullptr);
        if (!it->state().invisible) read << label->text();
    }
    for (const QString& quiet : adhkarTextSizeLabels() + QStringList{"صوت خفيف مع كل عدّة", "إبقاء الشاشة مضاءة"})
        EXPECT_FALSE(read.contains(quiet)) << quiet.toStdString();
    EXPECT_TRUE(read.contains(QStringLiteral("حجم النص"))) << "the title is still read";

    dismiss(window);
    shown.wait();
    EXPECT_DOUBLE_EQ(AdhkarReaderZoom::notifier().value(), 1.5) << "dismissing keeps the previewed size";
}

TEST_F(AdhkarReaderPrefsTest, TheToolbarFollowsThePreferencesAndReplacesAChangedButton) {
    int textSize = 0, autoAdvance = 0, dark = 0;
    // The callbacks are given in the order of the Actions struct: text size, automatic advance,
    // dark. Each only counts, so the bar's own effects stay separate from them.
    AdhkarReaderToolbar bar({[&] { ++textSize; }, [&] { ++autoAdvance; }, [&] { ++dark; }}, false);
    bar.resize(600, 60);
    bar.show();
    EXPECT_EQ(bar.themeButton()->toolTip(), QStringLiteral("الوضع الداكن"));
    EXPECT_EQ(bar.themeButton()->glyph(), faRegular(0xF186));
    EXPECT_EQ(bar.hapticsButton()->objectName(), QStringLiteral("buzz-true"));
    EXPECT_EQ(bar.hapticsButton()->accessibleName(), QStringLiteral("إيقاف الاهتزاز مع العدّ"));
    EXPECT_EQ(bar.autoAdvanceButton()->text(), QStringLiteral("إيقاف الانتقال التلقائي"));
    EXPECT_EQ(bar.autoAdvanceButton()->maximumWidth(), 210);
    EXPECT_TRUE(bar.autoAdvanceButton()->isChecked());

    // Keeps the old button's address. Its deletion is deferred, so the new button can't be placed
    // at the same address and the comparison below is meaningful.
    QWidget* haptics = bar.hapticsButton();
    QTest::mouseClick(haptics, Qt::LeftButton, {}, haptics->rect().center());
    EXPECT_FALSE(AdhkarReaderPrefs::haptics().value());
    EXPECT_NE(bar.hapticsButton(), haptics) << "a change of state replaces the button";
    EXPECT_EQ(bar.hapticsButton()->objectName(), QStringLiteral("buzz-false"));
    EXPECT_EQ(bar.hapticsButton()->toolTip(), QStringLiteral("الاهتزاز مع العدّ"));

    // Set through the preferences and not the bar: the subscription alone has to rebuild the
    // buttons.
    AdhkarReaderPrefs::setAutoAdvance(false);
    EXPECT_EQ(bar.autoAdvanceButton()->text(), QStringLiteral("الانتقال التلقائي"));
    EXPECT_EQ(bar.autoAdvanceButton()->maximumWidth(), 170);
    bar.setDark(true);
    EXPECT_EQ(bar.themeButton()->accessibleName(), QStringLiteral("الوضع الفاتح"));
    EXPECT_EQ(bar.themeButton()->glyph(), faSolid(0xF185));

    // Picks up the buttons after the last rebuild. The counting callbacks change no preference, so
    // these pointers stay valid through the loop.
    for (QWidget* w : {static_cast<QWidget*>(bar.textSizeButton()), static_cast<QWidget*>(bar.autoAdvanceButton()),
                       static_cast<QWidget*>(bar.themeButton())}) {
        // Children created after their parent was shown stay hidden until the layout shows them in
        // a later event pass, so they are shown here before the click.
        w->show();
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    // Each callback ran exactly once, so the earlier haptics click reached none of them.
    EXPECT_EQ(std::tuple(textSize, autoAdvance, dark), std::tuple(1, 1, 1));
}

}  // namespace
