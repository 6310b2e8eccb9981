/*
 * Drives the tasbih counter in a real window, with a real controller over temporary folders and
 * fakes for the microphone, the decoder and the feedback. A screen case puts the controller into a
 * known state, clicks widgets found by object name or lets the fake decoder hear something, then
 * reads back the controller, the screen's accessors and the recorded feedback. Pop-ups and
 * animations advance on the event loop, so their outcome is polled with waitUntil, while the first
 * frame of an animation has to be read before events run again. The last cases need no window:
 * they check spoken texts, menu placement, animation curves and the click sound.
 */
#include "features/tasbih/tasbih_screen.h"

#include "core/startup/detached_task.h"
#include "ui/widgets/motion_effect.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/app_toast_overlay.h"
#include "ui/widgets/overlay_host.h"
#include "data/adhkar/adhkar_repository.h"
#include "data/database/bundled_database.h"
#include "features/adhkar/adhkar_controller.h"
#include "features/tasbih/tasbih_feedback.h"
#include "features/tasbih/tasbih_menus.h"
#include "features/tasbih/tasbih_texts.h"
#include "features/tasbih/tasbih_widgets.h"
#include "features/tasbih_voice/tasbih_voice_service.h"
#include "features/tasbih_voice/tasmee_texts.h"
#include "features/tasbih_voice/test_support/fake_speech.h"
#include "features/tasbih_voice/test_support/placed_model.h"
#include "platform/assets/asset_bundle.h"
#include "platform/audio/test_support/fake_audio_player.h"
#include "platform/paths/app_paths.h"
#include "platform/prefs/preferences.h"
#include "platform/sqlite/sqlite.h"
#include "testing/await_task.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"
#include "testing/event_wait.h"
#include "platform/base/teardown.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QVBoxLayout>
#include <QtEndian>

namespace {

// Runs the event loop in slices of 20 ms until the condition holds or the limit has passed. The
// condition is called many times, so it should only look at state and change nothing.
bool waitUntil(const std::function<bool()>& done, int limitMs = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs) testing_support::processEventsFor(20);
    // Asked once more after the loop, so a condition that became true during the last slice still
    // counts as met.
    return done();
}

// Keeps what the screen asked for instead of playing it. open() hands the fixture's one instance
// to the screen, so the numbers are running totals for the whole test and are not cleared between
// steps.
struct RecordingFeedback : TasbihFeedback {
    int clicks = 0;
    QList<TasbihHaptic> haptics;
    void click() override { ++clicks; }
    void haptic(TasbihHaptic h) override { haptics << h; }
    int count(TasbihHaptic h) const { return int(haptics.count(h)); }
};

// The assertion returns from this helper alone: a null widget marks the test as failed, but the
// caller carries on with its next line.
void click(QWidget* w) {
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Gives an empty string when no toast is mounted, so a test can compare with QString() to show
// that none appeared.
QString toastMessage() {
    const OverlayEntryRef entry = AppToast::current();
    return entry && entry->isMounted() ? entry->widget()->accessibleName() : QString();
}

// The toast now shown keeps clear of the footer's controls.
void expectToastClearOfFooter(TasbihScreen* screen, const char* what) {
    const OverlayEntryRef entry = AppToast::current();
    auto* toast = entry ? qobject_cast<AppToastOverlay*>(entry->widget()) : nullptr;
    ASSERT_TRUE(toast) << what;
    // The pill's rectangle is in the toast's own coordinates; moving it by the toast's position
    // puts it into those of the toast's parent, where the footer controls are measured too.
    // toAlignedRect rounds outwards, so a partly covered pixel counts as covered.
    const QRect pill = toast->pillRect().translated(toast->pos()).toAlignedRect();
    // The vibration toggle is left out because it is null on a desktop.
    for (QWidget* control : std::initializer_list<QWidget*>{screen->autoResetToggle(), screen->micButton()}) {
        // mapTo needs the toast's parent to be an ancestor of the control, so the toast has to be
        // hosted at or above the screen.
        const QRect footer(control->mapTo(toast->parentWidget(), QPoint()), control->size());
        EXPECT_FALSE(pill.intersects(footer))
            << what << ": the toast " << pill.top() << ".." << pill.bottom() << " over "
            << control->objectName().toStdString() << " " << footer.top() << ".." << footer.bottom();
    }
}

// The classic controller over a small content file, a voice service over a
// fake microphone and decoder, and a window with an overlay for the pop-ups.
class TasbihScreenTest : public ::testing::Test {
protected:
    // The folders are redirected before the controller is built, so that its repository finds the
    // fixture content and not the user's own. A fatal failure in here makes the test framework
    // skip the test body, yet TearDown still runs.
    void SetUp() override {
        AssetBundle::setRootFolder(m_assets.path());
        Sqlite::setDatabasesPath(m_databases.path());
        AppPaths::setOverride(AppPaths::Kind::documents, m_documents.path());
        m_prefs = std::make_unique<Preferences>(m_work.file(QStringLiteral("prefs.json")));
        const QString built = m_work.file(QStringLiteral("asset.db"));
        // The SQL fixture is first built into a database in the work folder; its bytes are then
        // written to the asset folder under the name the repository looks for.
        fixtures::buildDatabase(built,
                                fixtures::readSource(QStringLiteral("features/adhkar_home/adhkar_home_fixture.sql")));
        QFile f(built);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        m_assets.write(QString::fromLatin1(AdhkarRepository::kAssetName), f.readAll());
        // The second argument answers 05:00 for whatever date it is given, which keeps that input
        // the same on each run.
        controller =
            std::make_unique<AdhkarController>(std::make_shared<AdhkarRepository>(m_prefs.get()),
                                               [](const QDate& d) { return std::optional(QDateTime(d, QTime(5, 0))); });
        controller->onInit();
        // Loading is asynchronous, so the controller is awaited here; the tests may then set and
        // read its values straight away.
        awaitTask(controller->ready());
        window.resize(480, 800);
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
        OverlayHost::attach(&window);
    }
    // The order matters. The screen holds a plain reference to the controller and so goes first,
    // the databases are closed before their folders are given up, and the overrides are cleared
    // because they are global and would reach into the next test.
    void TearDown() override {
        // The pointer is a QPointer, so this does nothing if the screen was never opened or is
        // already gone.
        delete screen;
        QCoreApplication::processEvents();
        // As at the program's end: a menu's wait still running is woken.
        Teardown::run([] {});
        controller.reset();
        closeBundledDatabasesForTesting();
        AppPaths::setOverride(AppPaths::Kind::documents, {});
        Sqlite::setDatabasesPath({});
        AssetBundle::setRootFolder({});
    }

    // Builds a screen over the fixture's fakes and shows it. By default the model is installed and
    // the server address leads nowhere. A test that calls this twice must delete the earlier
    // screen first, since the store it points to is replaced here.
    TasbihScreen* open(bool modelInstalled = true, QUrl server = QUrl(QStringLiteral("https://127.0.0.1:1"))) {
        store = storeIn(m_model, modelInstalled, server);
        // Shared copies for the factory below, which the voice service may call at any later time;
        // the copies keep the store and the fakes alive for as long as the factory exists.
        auto s = store;
        auto cap = capture;
        auto dec = decoder;
        TasbihScreen::Services services;
        services.controller = controller.get();
        services.voice = std::make_unique<TasbihVoiceService>(store, [s, cap, dec](TasmeeAudioSink& sink) {
            return std::make_unique<TasmeeRecogniser>(sink, TasmeeRecogniser::Dependencies{s, cap, fakeDecoders(dec)});
        });
        // A plain pointer: the fixture's store member is what keeps the model store alive while
        // the screen uses it.
        services.store = store.get();
        services.feedback = feedback;
        screen = new TasbihScreen(std::move(services));
        window.layout()->addWidget(screen);
        window.show();
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns a pointer.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return screen;
    }
    // Finds a widget whether or not it is shown, which suits the fixed parts of the screen. For
    // pop-ups use visible().
    QWidget* named(const char* name) const { return window.findChild<QWidget*>(QString::fromLatin1(name)); }
    // Returns the first shown widget of that name, or null. Pop-ups reuse their names each time
    // they open, so one that is hidden but not yet deleted must not be taken for the present one.
    QWidget* visible(const char* name) const {
        for (QWidget* w : window.findChildren<QWidget*>(QString::fromLatin1(name)))
            if (w->isVisible()) return w;
        return nullptr;
    }

    TempDir m_assets, m_databases, m_documents, m_work, m_model;
    // Declared ahead of the controller so that it is destroyed after it, as the repository inside
    // the controller was given a plain pointer to it.
    std::unique_ptr<Preferences> m_prefs;
    std::unique_ptr<AdhkarController> controller;
    std::shared_ptr<TasmeeModelStore> store;
    // The fakes exist before open() is called, so a test can set them up first, as the refused
    // starts do with failStart.
    std::shared_ptr<FakeAudioCapture> capture = std::make_shared<FakeAudioCapture>();
    std::shared_ptr<FakeDecoderLog> decoder = std::make_shared<FakeDecoderLog>();
    std::shared_ptr<RecordingFeedback> feedback = std::make_shared<RecordingFeedback>();
    QWidget window;
    // The window's layout makes the screen a child of the window; the QPointer turns null once the
    // screen is destroyed from either side.
    QPointer<TasbihScreen> screen;
};

TEST_F(TasbihScreenTest, TapsCountAndTheEndOfACycleIsFeltWhateverTheVibrationSetting) {
    open();
    controller->setTasbihTarget(33);
    controller->setTasbihVibrate(false);
    // One short of the target, so a single tap crosses the boundary: 32 + 1 = 33 closes the cycle,
    // the count returns to 0 and the cycles go from 0 to 1.
    controller->restoreTasbih(32, 0);
    EXPECT_EQ(screen->countText(), QStringLiteral("32"));
    click(screen->countingArea());
    EXPECT_EQ(controller->tasbihCount.value(), 0);
    EXPECT_EQ(controller->tasbihCycles.value(), 1);
    EXPECT_EQ(screen->countText(), QStringLiteral("0"));
    // With vibration off the light pulse of an ordinary count is silent, but the heavy one that
    // marks the end of a cycle still comes.
    EXPECT_EQ(feedback->count(TasbihHaptic::heavy), 1);
    EXPECT_EQ(feedback->count(TasbihHaptic::light), 0);
    EXPECT_EQ(feedback->clicks, 1);

    // Without automatic reset: 33 closes a cycle, counting goes on, 66 the next.
    controller->setTasbihAutoReset(false);
    controller->setTasbihVibrate(true);
    controller->setTasbihSoundEnabled(false);
    // The same boundary with automatic reset off: the count stays at 33 instead of returning to 0,
    // and the cycle is still counted.
    controller->restoreTasbih(32, 0);
    screen->countingArea()->setFocus();
    QTest::keyClick(screen->countingArea(), Qt::Key_Space);
    EXPECT_EQ(controller->tasbihCount.value(), 33);
    EXPECT_EQ(controller->tasbihCycles.value(), 1);
    // Totals since the start of the test: this is the second heavy pulse, and the same key also
    // gave the first light one, because vibration is now on.
    EXPECT_EQ(feedback->count(TasbihHaptic::heavy), 2);
    EXPECT_EQ(feedback->count(TasbihHaptic::light), 1);
    QTest::keyClick(screen->countingArea(), Qt::Key_Return);
    EXPECT_EQ(controller->tasbihCount.value(), 34);
    EXPECT_EQ(feedback->count(TasbihHaptic::heavy), 2);
    // 66 is twice 33, so the next tap closes the second cycle and raises the cycles from 1 to 2.
    controller->restoreTasbih(65, 1);
    click(screen->countingArea());
    EXPECT_EQ(controller->tasbihCycles.value(), 2);
    EXPECT_EQ(feedback->count(TasbihHaptic::heavy), 3);
    EXPECT_EQ(feedback->clicks, 1) << "the sound is off";
    // The counting area speaks as one button.
    EXPECT_EQ(screen->countingArea()->accessibleName(), QStringLiteral("أَسْتَغْفِرُ الله"));
    EXPECT_TRUE(
        screen->countingArea()->accessibleDescription().startsWith(QStringLiteral("66 من 33، الدورات المكتملة 2")));
}

// Opened, the counting area holds the focus, so a key counts at once and no
// button wears the keyboard's ring; Tab then brings the ring to a button.
TEST_F(TasbihScreenTest, TheCountingAreaTakesTheFocusAndNoRingShowsUntilTab) {
    open();
    // QApplication::focusWidget() is null while the application has no active window, so
    // activation has to come before the focus checks.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::focusWidget(), screen->countingArea());
    const auto pressables = window.findChildren<TasbihPressable*>();
    ASSERT_FALSE(pressables.isEmpty());
    for (TasbihPressable* p : pressables) EXPECT_FALSE(p->keyboardFocus()) << p->objectName().toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(controller->tasbihCount.value(), 1);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    auto* tabbed = qobject_cast<TasbihPressable*>(QApplication::focusWidget());
    ASSERT_TRUE(tabbed);
    EXPECT_TRUE(tabbed->keyboardFocus());
}

TEST_F(TasbihScreenTest, AResetOffersUndoOnlyWhenThereWasSomethingToReset) {
    open();
    // At zero there is nothing to undo, so no toast appears, but the press is still answered with
    // a medium pulse.
    click(named("tasbihReset"));
    EXPECT_EQ(toastMessage(), QString());
    EXPECT_EQ(feedback->count(TasbihHaptic::medium), 1);

    // Both values are above zero, so that the undo further down must bring back the cycles as well
    // as the count.
    controller->restoreTasbih(7, 2);
    click(named("tasbihReset"));
    EXPECT_EQ(controller->tasbihCount.value(), 0);
    EXPECT_EQ(controller->tasbihCycles.value(), 0);
    ASSERT_EQ(toastMessage(), QStringLiteral("صُفّر العدّ"));
    auto* toast = qobject_cast<AppToastOverlay*>(AppToast::current()->widget());
    ASSERT_TRUE(toast && toast->hasAction());
    expectToastClearOfFooter(screen, "reset");
    QTest::qWait(300);
    toast->takeAction();
    EXPECT_EQ(controller->tasbihCount.value(), 7);
    EXPECT_EQ(controller->tasbihCycles.value(), 2);
    EXPECT_EQ(screen->countText(), QStringLiteral("7"));
}

TEST_F(TasbihScreenTest, TheOptionsMenuChangesTargetsAndSwitchesAndTheBarrierChangesNothing) {
    open();
    controller->setTasbihTarget(99);
    // Chosen for the change of target below. Under 99 it is a cycle in progress; under 33 it is
    // two full cycles and a rest, 70 = 2 × 33 + 4, which gives a count of 4 and 2 cycles.
    controller->restoreTasbih(70, 0);
    click(named("tasbihMore"));
    ASSERT_TRUE(waitUntil([&] { return visible("tasbihMenuLayer"); }));
    QStringList labels;
    QWidget* thirtyThree = nullptr;
    for (QWidget* row : visible("tasbihMenuLayer")->findChildren<QWidget*>(QStringLiteral("tasbihMenuRow"))) {
        labels << row->accessibleName();
        // The current target's row carries a check mark in front of its name, so this exact match
        // works only while 33 is not the target.
        if (row->accessibleName() == QStringLiteral("هدف الدورة: 33")) thirtyThree = row;
    }
    // A desktop menu has no vibration entry.
    EXPECT_EQ(labels, (QStringList{QStringLiteral("هدف الدورة: 33"), QStringLiteral("هدف الدورة: 34"),
                                   QStringLiteral("✓ هدف الدورة: 99"), QStringLiteral("هدف الدورة: 100"),
                                   QStringLiteral("هدف الدورة: 1000"), QStringLiteral("أغلق صوت العداد"),
                                   QStringLiteral("إيقاف العداد التلقائي"), QStringLiteral("المجموع: 0")}));
    click(thirtyThree);
    EXPECT_EQ(controller->tasbihTarget.value(), 33);
    EXPECT_EQ(controller->tasbihCount.value(), 4);
    EXPECT_EQ(controller->tasbihCycles.value(), 2);
    EXPECT_TRUE(waitUntil([&] { return !visible("tasbihMenuLayer"); }, 1000)) << "closed at once";

    // The barrier closes it after its reverse run and changes nothing.
    click(named("tasbihMore"));
    ASSERT_TRUE(waitUntil([&] { return visible("tasbihMenuLayer"); }));
    QWidget* layer = visible("tasbihMenuLayer");
    QTest::qWait(260);
    // Five pixels in from the lower left corner. The menu keeps at least 12 pixels from the left
    // edge, so this point lies on the barrier and not on a row.
    QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(5, layer->height() - 5));
    EXPECT_TRUE(waitUntil([&] { return !visible("tasbihMenuLayer"); }, 2000));
    EXPECT_EQ(controller->tasbihTarget.value(), 33);
    // These two were never set in this test, so they still have their initial value, which is on.
    EXPECT_TRUE(controller->tasbihAutoReset.value());
    EXPECT_TRUE(controller->tasbihSoundEnabled.value());

    // The sound entry switches the sound off.
    click(named("tasbihMore"));
    ASSERT_TRUE(waitUntil([&] { return visible("tasbihMenuLayer"); }));
    for (QWidget* row : visible("tasbihMenuLayer")->findChildren<QWidget*>(QStringLiteral("tasbihMenuRow")))
        if (row->accessibleName() == QStringLiteral("أغلق صوت العداد")) click(row);
    EXPECT_FALSE(controller->tasbihSoundEnabled.value());
}

TEST_F(TasbihScreenTest, TheCountAndThePopupsGrowIntoPlace) {
    // Null for a missing widget and also for one that carries no motion effect. The count, the
    // menu panel and the prompt card drop their effect when they come to rest, so a null here also
    // tells that the motion is over.
    const auto motion = [](QWidget* w) { return w ? dynamic_cast<MotionEffect*>(w->graphicsEffect()) : nullptr; };
    open();
    // The count grows from 90 % with the entrance; in place, it is drawn
    // plainly.
    QWidget* flash = named("tasbihCountFlash");
    // Must follow open() directly: any longer wait would let the entrance finish and take the
    // effect away.
    MotionEffect* count = motion(flash);
    ASSERT_TRUE(count) << "the entrance has just begun";
    EXPECT_GE(count->state().scale, 0.9);
    EXPECT_LT(count->state().scale, 1.0);
    EXPECT_TRUE(waitUntil([&] { return !flash->graphicsEffect(); }, 2000));

    // Another phrase cross-fades the phrase block, the old one out as the
    // new one comes in.
    MotionEffect* phrase = motion(named("tasbihPhrase")->parentWidget());
    ASSERT_TRUE(phrase);
    QTest::qWait(500);  // the entrance (480 ms) over
    controller->setTasbihPhrase(QStringLiteral("alhamdulillah"));
    // No events run between the change and these two lines, so they see the first frame: the new
    // phrase still invisible and the old one fully shown.
    EXPECT_EQ(phrase->state().opacity, 0);
    EXPECT_EQ(phrase->state().outgoingOpacity, 1);
    EXPECT_TRUE(waitUntil([&] { return phrase->state().opacity == 1 && phrase->state().outgoingOpacity == 0; }, 1000));

    // The menu's panel, rows and all, grows from 92 % about its top centre.
    click(named("tasbihMore"));
    ASSERT_TRUE(waitUntil([&] { return visible("tasbihMenuPanel"); }));
    QWidget* panel = visible("tasbihMenuPanel");
    MotionEffect* menu = motion(panel);
    ASSERT_TRUE(menu);
    // Upper bounds prove that the opening is still running; the lower bound on the scale proves
    // where it began.
    EXPECT_LT(menu->state().opacity, 1.0);
    EXPECT_LT(menu->state().scale, 1.0);
    EXPECT_GE(menu->state().scale, 0.92);
    EXPECT_EQ(menu->state().origin, QPointF(panel->width() / 2.0, 0));
    EXPECT_TRUE(waitUntil([&] { return !panel->graphicsEffect(); }, 1000));
    QTest::keyClick(visible("tasbihMenuLayer"), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !visible("tasbihMenuLayer"); }, 2000));

    // The voice prompt's card grows from 94 % about its centre, and fades
    // out once answered.
    click(screen->micButton());
    ASSERT_TRUE(waitUntil([&] { return visible("tasbihPromptCancel"); }));
    QWidget* card = visible("tasbihPromptCancel")->parentWidget();
    MotionEffect* prompt = motion(card);
    ASSERT_TRUE(prompt);
    EXPECT_LT(prompt->state().opacity, 1.0);
    EXPECT_GE(prompt->state().scale, 0.94);
    // The centre is taken from a QRectF, because QRect::center() rounds to whole pixels and would
    // miss by half a pixel on a card of even size.
    EXPECT_EQ(prompt->state().origin, QRectF(card->rect()).center());
    EXPECT_TRUE(waitUntil([&] { return !card->graphicsEffect(); }, 1000));
    // The prompt is deleted once it has faded out, so both widgets are watched through a QPointer,
    // which turns null instead of dangling.
    QPointer<QWidget> layer = visible("tasbihVoicePrompt");
    QPointer<QWidget> leaving = card;
    click(visible("tasbihPromptCancel"));
    ASSERT_TRUE(layer) << "it fades out before it goes";
    // The card lost its opening effect above, so finding one on it again shows that the closing
    // fade has begun.
    EXPECT_TRUE(waitUntil([&] { return leaving && motion(leaving); }, 1000));
    EXPECT_TRUE(waitUntil([&] { return !layer; }, 2000));
}

TEST_F(TasbihScreenTest, ThePhraseSheetMarksTheCurrentPhraseAndChangesIt) {
    open();
    // Started without being awaited, because the sheet is answered by the click further down in
    // this same test.
    startDetached(screen->openPhraseSheet());
    ASSERT_TRUE(waitUntil([&] { return visible("tasbihPhraseSheet"); }));
    const auto rows = visible("tasbihPhraseSheet")->findChildren<QWidget*>(QStringLiteral("tasbihPhraseRow"));
    ASSERT_EQ(rows.size(), 8);
    QStringList selected;
    for (QWidget* r : rows)
        if (r->property("selected").toBool()) selected << r->property("phraseId").toString();
    // Comparing the whole list checks two things at once: the current phrase is marked, and no
    // other row is.
    EXPECT_EQ(selected, QStringList{QStringLiteral("astaghfirullah")});
    click(rows.at(1));
    EXPECT_EQ(controller->tasbihPhraseId.value(), QStringLiteral("alhamdulillah"));
    // The voice service has to follow the choice too, or it would go on listening for the earlier
    // phrase.
    EXPECT_EQ(screen->voice()->phraseId(), QStringLiteral("alhamdulillah"));
    EXPECT_EQ(screen->phraseText(), QStringLiteral("الْحَمْدُ لِلَّه"));
    EXPECT_TRUE(waitUntil([&] { return !visible("tasbihPhraseSheet"); }, 1000));
}

TEST_F(TasbihScreenTest, VoiceCountingAsksOnceCountsWhatIsHeardAndStops) {
    open();
    controller->setTasbihPhrase(QStringLiteral("subhan_allah"));
    // Cancel: nothing starts, and the prompt comes again.
    click(screen->micButton());
    ASSERT_TRUE(waitUntil([&] { return visible("tasbihPromptCancel"); }));
    {
        // Cancel, then continue, in the row's reading order (cancel at the
        // right in Arabic), equally wide; the card, once it has faded in,
        // hides what is under it.
        QTest::qWait(400);
        QWidget* cancel = visible("tasbihPromptCancel");
        QWidget* go = visible("tasbihPromptContinue");
        ASSERT_TRUE(go);
        // The larger x is the one further right, so cancel stands to the right of continue
        // although the test application itself runs left to right.
        EXPECT_GT(cancel->mapToGlobal(QPoint()).x(), go->mapToGlobal(QPoint()).x());
        EXPECT_EQ(cancel->width(), go->width());
        QWidget* card = cancel->parentWidget();
        // The card is drawn onto a transparent image without a window background, so a spot that
        // the card itself leaves unpainted would show an alpha below 255. The two samples lie 12
        // pixels in from either side, 40 down.
        QImage drawn(card->size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        card->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        for (const QPoint at : {QPoint(12, 40), QPoint(card->width() - 12, 40)})
            EXPECT_EQ(qAlpha(drawn.pixel(at)), 255) << at.x();
    }
    click(visible("tasbihPromptCancel"));
    ASSERT_TRUE(waitUntil([&] { return !visible("tasbihVoicePrompt"); }));
    // The microphone must not have been touched before consent was given.
    EXPECT_EQ(capture->starts, 0);
    EXPECT_FALSE(screen->voicePromptAccepted());

    click(screen->micButton());
    ASSERT_TRUE(waitUntil([&] { return visible("tasbihPromptContinue"); }));
    click(visible("tasbihPromptContinue"));
    ASSERT_TRUE(waitUntil([&] { return controller->tasbihVoiceActive.value(); }));
    EXPECT_TRUE(screen->voicePromptAccepted());
    EXPECT_TRUE(screen->dotsShown());
    EXPECT_EQ(screen->micButton()->toolTip(), QStringLiteral("إيقاف العد الصوتي"));

    // The recogniser's spelling differs from the written phrase and still counts as one saying of
    // it; the heard line shows the text just as it was reported.
    decoder->hear(QStringLiteral("سبحنله"));
    EXPECT_EQ(controller->tasbihCount.value(), 1);
    EXPECT_EQ(screen->heardText(), QStringLiteral("سبحنله"));
    EXPECT_TRUE(screen->heardLineShown());
    {
        // The new line rises into place from below as it fades in.
        QWidget* line = named("tasbihHeard");
        // Read before events run again, so the effect is at its first frame: pushed down by three
        // tenths of the line's height and fully transparent.
        auto* rising = dynamic_cast<MotionEffect*>(line->graphicsEffect());
        ASSERT_TRUE(rising);
        EXPECT_NEAR(rising->state().shift.y(), 0.3 * line->height(), 0.01);
        EXPECT_EQ(rising->state().opacity, 0);
        EXPECT_TRUE(waitUntil([&] { return !line->graphicsEffect(); }, 1000)) << "at rest it is drawn plainly";
    }
    // The flash starts from zero and returns to zero, so it is polled for a level above zero and
    // not compared with a fixed value.
    EXPECT_TRUE(waitUntil([&] { return screen->flashLevel() > 0; }, 1000)) << "a voice count flashes the count";
    // The heard line goes 3 s after the last report.
    EXPECT_TRUE(waitUntil([&] { return !screen->heardLineShown(); }, 6000));

    decoder->endpoint();
    // This report is here to bring the heard line back, so that stopping has something to clear.
    decoder->hear(QStringLiteral("سبح"));
    EXPECT_TRUE(screen->heardLineShown());
    // Stopping clears the heard line at once; the prompt is not asked again.
    click(screen->micButton());
    ASSERT_TRUE(waitUntil([&] { return !controller->tasbihVoiceActive.value(); }));
    EXPECT_FALSE(screen->heardLineShown());
    EXPECT_FALSE(screen->dotsShown());
    EXPECT_EQ(capture->stops, 1);
    // Consent is remembered by the screen, so a second start goes straight to listening.
    click(screen->micButton());
    ASSERT_TRUE(waitUntil([&] { return controller->tasbihVoiceActive.value(); }));
    EXPECT_FALSE(visible("tasbihVoicePrompt"));
}

TEST_F(TasbihScreenTest, ARefusedStartSaysWhyAndLeavesVoiceCountingOff) {
    // Each row is one way for a start to fail. The first and last rows both name no server but
    // differ in their message: without a model the text speaks of the server, with one it is the
    // general sentence about this device.
    struct Case {
        const char* name;
        bool installed;
        bool failStart;
        QUrl server;
        QString message;
        bool prompt;  // whether the consent prompt comes first
    } cases[] = {
        // Nothing is asked, not even consent: the sentence names what this build lacks.
        {"model missing, no server named", false, false, QUrl(), TasmeeModelStore::noServerText(), false},
        // Port 1 on this computer: nothing listens there.
        {"model missing, the server refuses", false, false, QUrl(QStringLiteral("https://127.0.0.1:1")),
         tasmee_texts::connection(), true},
        {"microphone cannot start", true, true, QUrl(QStringLiteral("https://127.0.0.1:1")),
         QStringLiteral("العد الصوتي غير متاح على هذا الجهاز"), true},
        {"model installed, no server named", true, true, QUrl(), QStringLiteral("العد الصوتي غير متاح على هذا الجهاز"),
         true},
    };
    for (const Case& c : cases) {
        // A new screen for each row, because consent is kept in the screen and would otherwise
        // suppress the prompt in the later rows. In the first round the pointer is null and this
        // does nothing.
        delete screen;
        QCoreApplication::processEvents();
        // Assigned in every round, so the refusal of one row does not carry over into the next.
        capture->failStart = c.failStart;
        open(c.installed, c.server);
        click(screen->micButton());
        if (c.prompt) {
            ASSERT_TRUE(waitUntil([&] { return visible("tasbihPromptContinue"); })) << c.name;
            click(visible("tasbihPromptContinue"));
        }
        // Polled for the exact text, with a longer limit than usual, since one row has to wait for
        // a connection attempt to fail.
        EXPECT_TRUE(waitUntil([&] { return toastMessage() == c.message; }, 10000))
            << c.name << ": " << toastMessage().toStdString();
        expectToastClearOfFooter(screen, c.name);
        if (!c.prompt) {
            EXPECT_FALSE(visible("tasbihVoicePrompt")) << c.name;
        }
        EXPECT_FALSE(controller->tasbihVoiceActive.value()) << c.name;
        EXPECT_FALSE(screen->downloadingModel()) << c.name;
        // The tooltip must be back to the one that offers to start, not the one that offers to
        // stop.
        EXPECT_EQ(screen->micButton()->toolTip(), QStringLiteral("العد الصوتي")) << c.name;
    }
}

// Ink in the toggle's text band, left and right of its middle.
std::pair<int, int> inkLeftAndRight(QWidget* toggle) {
    // As in the program, where Arabic makes the whole application right to
    // left.
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    // grab() paints at once, so the picture is taken while the application runs right to left; the
    // direction is then put back for the rest of the tests.
    const QImage drawn = toggle->grab().toImage();
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    // One pixel near the top edge, in the middle, serves as the background colour to compare with.
    const QRgb chip = drawn.pixel(toggle->width() / 2, 3);
    // A pixel counts as ink when its grey differs from the background's by more than 40 of 255
    // levels, which leaves out faint edges. It is counted for the half its x falls in.
    int left = 0, right = 0;
    // Clear of the rounded ends, where the glyph and the border are.
    for (int x = 50; x < toggle->width() - 50; ++x)
        for (int y = 8; y < toggle->height() - 8; ++y)
            if (std::abs(qGray(drawn.pixel(x, y)) - qGray(chip)) > 40) ++(x < toggle->width() / 2 ? left : right);
    return {left, right};
}

TEST_F(TasbihScreenTest, TheFooterShowsTheAutomaticResetAndNoVibrationOnADesktop) {
    open();
    // The toggle takes the free width and its words stand next to its
    // glyph, at the start of the line: the right in Arabic.
    EXPECT_GT(screen->autoResetToggle()->width(), screen->width() / 2);
    const auto [left, right] = inkLeftAndRight(screen->autoResetToggle());
    EXPECT_GT(right, 0);
    // Words centred in the toggle would put ink in both halves, so zero on the left shows that
    // they start at the right.
    EXPECT_EQ(left, 0);
    // On a desktop the toggle is not created at all, so callers of the accessor must expect null.
    EXPECT_EQ(screen->vibrationToggle(), nullptr);
    EXPECT_EQ(screen->autoResetToggle()->label(), QStringLiteral("عداد تلقائي مفعّل"));
    EXPECT_EQ(screen->autoResetToggle()->detail(), QStringLiteral("يعود إلى الصفر عند 33"));
    click(screen->autoResetToggle());
    EXPECT_FALSE(controller->tasbihAutoReset.value());
    EXPECT_EQ(screen->autoResetToggle()->label(), QStringLiteral("عداد تلقائي متوقف"));
    EXPECT_EQ(screen->autoResetToggle()->detail(), QStringLiteral("يتابع العدّ بعد 33"));
    EXPECT_EQ(feedback->count(TasbihHaptic::selection), 1);
}

TEST(TasbihTexts, SpokenValuesPhrasesAndMenuPlacement) {
    // Without a target the spoken value is the bare count; the target and the cycles are added
    // only when there is one.
    EXPECT_EQ(tasbihCountValue(5, 0, 0), QStringLiteral("5"));
    EXPECT_EQ(tasbihCountValue(5, 1, 33), QStringLiteral("5 من 33، الدورات المكتملة 1"));
    EXPECT_EQ(tasbihCountValue(12, 2, 33), QStringLiteral("12 من 33، الدورات المكتملة 2"));
    EXPECT_EQ(tasbihPhraseDisplay(QStringLiteral("allahu_akbar")), QStringLiteral("اللهُ أَكْبَر"));
    // An unknown id falls back to a fixed phrase, so the screen has something to show.
    EXPECT_EQ(tasbihPhraseDisplay(QStringLiteral("no_such_phrase")), QStringLiteral("سبحان الله"));

    // Desktop menu: five targets, divider, sound, reset, divider, total.
    const auto desktop = tasbihMenuEntries(33, true, true, true, 4, true);
    // The count includes the dividers: 5 targets + divider + sound + reset + divider + total = 10.
    // The last argument selects the desktop form; with false the menu has one more entry, for
    // vibration, and is 46 taller, 446 against 400.
    EXPECT_EQ(desktop.size(), 10);
    EXPECT_DOUBLE_EQ(tasbihMenuHeight(desktop), 400);
    EXPECT_DOUBLE_EQ(tasbihMenuHeight(tasbihMenuEntries(33, true, true, true, 4, false)), 446);
    EXPECT_FALSE(desktop.back().enabled);

    const struct {
        QPointF origin;
        qreal windowW, windowH;
        qreal left, top;
    } cases[] = {
        {{400, 20}, 480, 800, 154, 70},              // below, right edges aligned
        {{40, 20}, 480, 800, 12, 70},                // kept 12 from the left
        {{400, 700}, 480, 800, 154, 700 - 400 - 8},  // above when below does not fit
        {{400, 200}, 480, 500, 154, 50},             // neither fits: centred
        {{100, 20}, 300, 800, 12, 70},               // a narrow window
    };
    for (const auto& c : cases) {
        // The menu's right edge follows the button's: 400 + 42 = 442, and a left of 154 means the
        // menu is 288 wide. From 40 the same sum gives 82 − 288 = −206, which is raised to the
        // margin of 12.
        EXPECT_DOUBLE_EQ(tasbihMenuLeft(c.origin, QSizeF(42, 42), c.windowW), c.left) << c.origin.x();
        // Below the button comes first, with a gap of 8: 20 + 42 + 8 = 70. From 700 that would end
        // at 1150 in a window of 800, so the menu goes above, at 292. In the window of 500, from
        // 200, neither 250 nor −208 fits, and centring gives (500 − 400) / 2 = 50.
        EXPECT_DOUBLE_EQ(tasbihMenuTop(c.origin, QSizeF(42, 42), 400, c.windowH), c.top) << c.origin.y();
    }
}

TEST(TasbihTexts, RevealAndFlashCurves) {
    EXPECT_DOUBLE_EQ(tasbihIntervalProgress(0.2, 0.26, 0.76), 0);
    EXPECT_DOUBLE_EQ(tasbihIntervalProgress(0.8, 0.26, 0.76), 1);
    EXPECT_GT(tasbihIntervalProgress(0.51, 0.26, 0.76), 0.5);  // ease-out passes half early
    // Here the interval's start lies after its end. The end decides: 0.3 is before it and gives 0,
    // while 0.4 has reached it and gives 1, although the start at 0.8 is still to come.
    EXPECT_DOUBLE_EQ(tasbihIntervalProgress(0.3, 0.8, 0.4), 0);
    EXPECT_DOUBLE_EQ(tasbihIntervalProgress(0.4, 0.8, 0.4), 1);
    EXPECT_DOUBLE_EQ(tasbihVoiceFlashLevel(0.3), 1);
    // The flash rises over the first 0.3 of its run and falls over the other 0.7, so it is at half
    // strength at 0.15 and again at 0.3 + 0.35 = 0.65.
    EXPECT_NEAR(tasbihVoiceFlashLevel(0.15), 0.5, 1e-9);
    EXPECT_NEAR(tasbihVoiceFlashLevel(0.65), 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(tasbihVoiceFlashLevel(1), 0);
}

// The click clip is a playable WAV of our own, loaded once and then played
// from its start at each click; a click during a play folds into one more.
TEST(TasbihFeedbackTest, TheClickIsOurOwnShortWavPlayedFromItsStart) {
    const QByteArray wav = tasbihClickWav();
    // A plain PCM WAV header takes 44 bytes. This check must come first, since the reads below use
    // fixed offsets into it.
    ASSERT_GE(wav.size(), 44);
    EXPECT_EQ(wav.left(4), QByteArray("RIFF"));
    EXPECT_EQ(wav.mid(8, 8), QByteArray("WAVEfmt "));
    EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 22), 1);       // mono
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 24), 44100u);  // rate
    // The length field of the data chunk. It must cover exactly what follows the header, or a
    // player would cut the clip short or read past its end.
    const quint32 data = qFromLittleEndian<quint32>(wav.constData() + 40);
    EXPECT_EQ(data, quint32(wav.size() - 44));
    // Two bytes per sample at 44100 samples a second: 30 ms is 1323 samples, or 2646 bytes.
    EXPECT_NEAR(data / 2.0 / 44100.0, 0.030, 0.001);
    // Not silent, and never clipped.
    qint16 peak = 0;
    // Steps over the 16-bit samples that follow the header; the test on i + 1 keeps the two-byte
    // read inside the array.
    for (int i = 44; i + 1 < wav.size(); i += 2)
        peak = std::max<qint16>(peak, qAbs(qFromLittleEndian<qint16>(wav.constData() + i)));
    EXPECT_GT(peak, 8000);
    EXPECT_LT(peak, 32767);

    // Declared before the feedback object, so the folder outlives the object that keeps its clip
    // there.
    TempDir dir;
    // Borrowed from the factory below, while the feedback object owns the player. It stays null
    // until the factory has run, which is why the first wait checks it before reading the call
    // count.
    FakeAudioPlayer* player = nullptr;
    DesktopTasbihFeedback feedback(dir.file(QStringLiteral("clips")), [&] {
        auto p = std::make_unique<FakeAudioPlayer>();
        player = p.get();
        return std::unique_ptr<AudioPlayer>(std::move(p));
    });
    feedback.haptic(TasbihHaptic::heavy);  // nothing to drive on a desktop
    feedback.click();
    ASSERT_TRUE(waitUntil([&] { return player && player->playCalls == 1; }));
    EXPECT_EQ(player->loadCalls, 1);
    QFile clip(feedback.clipPath());
    ASSERT_TRUE(clip.open(QIODevice::ReadOnly));
    EXPECT_EQ(clip.readAll(), wav);
    // Sent after the first play was seen, so it must lead to a play of its own, and the clip must
    // not be loaded a second time for it.
    feedback.click();
    ASSERT_TRUE(waitUntil([&] { return player->playCalls == 2; }));
    EXPECT_EQ(player->loadCalls, 1);
    ASSERT_FALSE(player->seeks.empty());
    // The last seek goes back to the beginning; without it a clip that has already played to its
    // end would have nothing left to sound.
    EXPECT_EQ(player->seeks.back(), std::chrono::milliseconds(0));
}

}  // namespace
