/*
 * Drives a real HostWindow against an in-memory platform, so closing, exiting, the icon menu, the
 * stored placement and the desktop channel can be checked without a real system window. Tests act
 * from two sides: they raise system events through the pointer the host registers with the
 * platform, and they send method calls over the engine's messenger as the application would. What
 * the host does in return is read from the fake's log and fields. The fixture's start() must come
 * first, because it builds the window and registers those events.
 */
#include "host/host_window.h"
#include "testing/event_wait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <qcoro/qcorotask.h>

// Readable failure output for texts and lists of texts.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
// gtest finds PrintTo through argument-dependent lookup, so both overloads stay in the global
// namespace beside Qt's own types. Inside the unnamed namespace below they would not be found.
static void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace {

// Repeats the text from the unnamed namespace of host_window.cpp, which a test cannot reach. The
// balloon is compared whole, so both copies have to change together. The text is shorter than 255
// units, so the host passes it on uncut.
const QString closeText =
    QStringLiteral("ما زال Sabelune يعمل هنا ليرفع الأذان في وقته. للخروج، انقر بزر الفأرة الأيمن.");
// The host has no wording of its own for the stop item. The label arrives with the call that
// reports a started adhan, and the tests send this one.
const QString stopText = QStringLiteral("إيقاف الأذان");

// Records every system call the host makes, in order, and plays the window
// and the registry back from plain fields.
class FakePlatform : public HostPlatform {
public:
    // Many tests compare the whole list, so both the order and the absence of other entries count.
    // Reads, quitting, menus, adding the icon and sign-in changes are not logged; logging one of
    // them would break those comparisons.
    QStringList log;
    HostWindowEvents* events = nullptr;
    bool exists = false;
    bool visible = false;
    bool minimized = false;
    bool trayAvailable = true;
    // Only rectOnAnyMonitor looks at this list. With the single default monitor the visible
    // columns are 0 to 1919.
    QList<QRect> monitors{QRect(0, 0, 1920, 1080)};
    WindowPlacement placement;
    std::optional<WindowPlacement> appliedPlacement;
    QHash<QString, QVariant> registry;
    // Makes both write methods return false and store nothing. The attempt is still logged, so a
    // test can tell a failed write from one that was never tried.
    bool registryWritesFail = false;
    // Stands for the command run at sign-in; no value means there is no entry, which differs from
    // an entry with an empty command.
    std::optional<QString> signIn;
    bool signInWritesFail = false;
    QString exePath = QStringLiteral("/opt/sabelune/Sabelune");
    QList<QList<IconMenuItem>> menus;
    bool quitCalled = false;

    void setEvents(HostWindowEvents* e) override { events = e; }
    QRect primaryWorkArea() const override { return QRect(0, 0, 1920, 1040); }
    int dpiForRect(const QRect&) const override { return 96; }
    int dpiNearPoint(QPoint) const override { return 96; }
    // One shared pixel is enough. A window at x 1800 with width 800 still touches the default
    // monitor, while one at x 2500 does not.
    bool rectOnAnyMonitor(const QRect& r) const override {
        for (const QRect& m : monitors)
            if (m.intersects(r)) return true;
        return false;
    }
    // The window exists from here on but stays invisible, as the host expects of a new window. The
    // rectangle also feeds clientSize(), which gives the size handed to the view factory.
    bool createWindow(const QString&, const QRect& r) override {
        exists = true;
        placement.setNormalRect(r);
        return true;
    }
    // The event goes out while `exists` is still true, because the host stores the placement from
    // windowDestroyed() and savePlacement() returns early without a window. Clearing the flag
    // first would lose that last write. Clearing it afterwards also turns the second onDestroyed()
    // of an exit into a step that writes nothing.
    void destroyWindow() override {
        log << QStringLiteral("destroy");
        if (events) events->windowDestroyed();
        exists = visible = false;
    }
    bool windowExists() const override { return exists; }
    bool isWindowVisible() const override { return visible; }
    bool isWindowMinimized() const override { return minimized; }
    QSize clientSize() const override { return placement.normalRect().size(); }
    // The mode's number indexes the names, so the array has to follow the order of the ShowMode
    // enumerators. A minimised window still counts as visible, which is why the host asks about
    // both states before it decides on a balloon.
    void showWindow(ShowMode mode) override {
        static const char* names[] = {"normal", "maximized", "minimized", "restore", "previous"};
        log << QStringLiteral("show ") + QLatin1String(names[int(mode)]);
        visible = true;
        minimized = mode == ShowMode::minimized;
    }
    void hideWindow() override {
        log << QStringLiteral("hide");
        visible = false;
    }
    void bringToForeground() override { log << QStringLiteral("foreground"); }
    void attachContent(QWidget*) override {}
    // Returns nothing without a window, so a placement can be stored only between createWindow()
    // and the end of destroyWindow().
    std::optional<WindowPlacement> windowPlacement() const override {
        if (!exists) return std::nullopt;
        return placement;
    }
    // Only records what was asked for and leaves `placement` alone, so a test can tell a restored
    // placement from the window's current one, and an unset value proves that nothing was applied.
    bool setWindowPlacement(const WindowPlacement& p) override {
        appliedPlacement = p;
        return true;
    }
    void setDarkTitleBar(bool dark) override { log << QStringLiteral("dark %1").arg(dark); }
    void quit() override { quitCalled = true; }
    bool addTrayIcon(const QString&) override { return trayAvailable; }
    bool trayIconAvailable() const override { return trayAvailable; }
    void removeTrayIcon() override { log << QStringLiteral("remove icon"); }
    void setTrayTip(const QString& tip) override { log << QStringLiteral("tip %1").arg(tip); }
    void showBalloon(const QString& title, const QString& text, bool quiet) override {
        log << QStringLiteral("balloon %1|%2|%3").arg(title, text, quiet ? u"quiet" : u"loud");
    }
    void showIconMenu(const QList<IconMenuItem>& items) override { menus << items; }
    // A value of another type reads as missing, just like an absent name. Tests must therefore
    // store a quint32: a plain int under the same name would not be found.
    std::optional<quint32> readDword(const QString& name) const override {
        if (!registry.contains(name) || registry[name].metaType().id() != QMetaType::UInt) return std::nullopt;
        return registry[name].toUInt();
    }
    bool writeDword(const QString& name, quint32 value) override {
        log << QStringLiteral("write %1=%2").arg(name).arg(value);
        if (registryWritesFail) return false;
        registry[name] = QVariant::fromValue(value);
        return true;
    }
    std::optional<QByteArray> readBinary(const QString& name) const override {
        if (!registry.contains(name) || registry[name].metaType().id() != QMetaType::QByteArray) return std::nullopt;
        return registry[name].toByteArray();
    }
    bool writeBinary(const QString& name, const QByteArray& value) override {
        log << QStringLiteral("write ") + name;
        if (registryWritesFail) return false;
        registry[name] = value;
        return true;
    }
    // No value means the system states no preference, and the host then leaves the title bar
    // untouched.
    std::optional<quint32> appsUseLightTheme() const override {
        return registry.contains(u"AppsUseLightTheme"_qs) ? std::optional(registry[u"AppsUseLightTheme"_qs].toUInt())
                                                          : std::nullopt;
    }
    std::optional<QString> signInEntry() const override { return signIn; }
    bool writeSignInEntry(const QString& command) override {
        if (signInWritesFail) return false;
        signIn = command;
        return true;
    }
    bool removeSignInEntry() override {
        if (signInWritesFail) return false;
        signIn.reset();
        return true;
    }
    QString executablePath() const override { return exePath; }
};

// Shows a separator as "-", so the expected menus can be written as flat lists that also pin where
// the separators stand.
QStringList menuTexts(const QList<IconMenuItem>& items) {
    QStringList out;
    for (const auto& item : items) out << (item.isSeparator() ? QStringLiteral("-") : item.text);
    return out;
}

// Runs the event loop in slices of 5 ms until at least `ms` have passed. Replies, timers and frame
// callbacks get their turn here.
void pump(int ms = 20) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) testing_support::processEventsFor(5);
}

class HostWindowTest : public ::testing::Test {
protected:
    // Declared before `window` and so destroyed after it. The host keeps a reference to the
    // platform, and its destructor still destroys the window, removes the icon and clears the
    // event pointer through it.
    FakePlatform platform;
    std::unique_ptr<HostWindow> window;

    void start(bool startHidden = false) {
        // When a test starts a second time, this assignment destroys the earlier host, whose
        // destructor sets the platform's event pointer to null. create() registers the new host
        // only after that, so the two steps cannot be swapped or merged into the constructor.
        window = std::make_unique<HostWindow>(platform, EngineProject{}, startHidden,
                                              [](const EngineProject& project, QSize size) {
                                                  // Takes the place of ViewController::load, the
                                                  // host's default, so that no application library is
                                                  // needed and the tests can answer on the channel
                                                  // themselves.
                                                  return std::make_unique<ViewController>(project, size, nullptr);
                                              });
        ASSERT_TRUE(window->create(QStringLiteral("Sabelune"), QPoint(410, 110), QSize(1100, 820)));
    }

    // The first frame comes after the view's first paint, which takes a
    // while on a busy machine.
    void pastFirstFrame() {
        QElapsedTimer timer;
        timer.start();
        // Stops once a frame is painted, when the view is gone, or after 3 seconds. Running into
        // the limit raises no failure here; the expectations that follow have to catch it.
        while (window->viewController() && window->viewController()->paintedFrames() == 0 && timer.elapsed() < 3000)
            pump(5);
        // The painted frame alone is not enough: this gives the host's next-frame callback time to
        // run before the test looks at the log.
        pump();
    }

    // The application's end of the desktop channel.
    MethodResult call(const QString& method, const QVariant& argument = {}) {
        // Sends from the engine's side of the messenger, so the call passes through the codec and
        // the handler installed in onCreated() instead of reaching handleDesktopCall() directly.
        // waitFor() keeps the event loop running until the answer is there, so other pending
        // events may run during a call too.
        MethodChannel app(window->viewController()->engine()->messenger(), desktopChannelName);
        return QCoro::waitFor(app.invokeMethod(method, argument));
    }

    // The default length is the one restorePlacement() accepts; any other value makes it refuse
    // the bytes. The flag is set on purpose, so that a test can see it cleared in the placement
    // that gets applied.
    void storePlacement(quint32 showCommand, QRect normal, quint32 length = 44) {
        WindowPlacement p;
        p.length = length;
        p.showCommand = showCommand;
        p.flags = WindowPlacement::restoreToMaximized;
        p.setNormalRect(normal);
        platform.registry[QStringLiteral("WindowPlacement")] = p.toBytes();
    }
};

TEST_F(HostWindowTest, FirstCloseHidesThenExplainsOnceAndLaterClosesOnlyHide) {
    start();
    platform.visible = true;
    platform.log.clear();

    EXPECT_FALSE(platform.events->closeRequested());
    // The order matters as well as the content: the placement is stored before hiding, and the
    // explanation is marked as given only after the balloon was shown.
    EXPECT_EQ(platform.log,
              QStringList({u"write WindowPlacement"_qs, u"hide"_qs, u"balloon Sabelune|"_qs + closeText + u"|quiet"_qs,
                           u"write TrayExplained=1"_qs}));
    EXPECT_TRUE(platform.exists);

    platform.visible = true;
    platform.log.clear();
    EXPECT_FALSE(platform.events->closeRequested());
    EXPECT_EQ(platform.log, QStringList({u"write WindowPlacement"_qs, u"hide"_qs}));
}

// The host keeps no memory of its own that it has explained itself; it reads the stored value on
// each close. While writing fails the value stays missing, so both closes show the balloon.
TEST_F(HostWindowTest, BalloonReturnsWhileTrayExplainedCannotBeWritten) {
    start();
    platform.registryWritesFail = true;
    for (int i = 0; i < 2; ++i) {
        platform.log.clear();
        platform.events->closeRequested();
        EXPECT_EQ(platform.log.filter(u"balloon"_qs).size(), 1) << i;
    }
    platform.registryWritesFail = false;
    platform.registry[u"TrayExplained"_qs] = QVariant::fromValue(0u);  // 0 counts as not yet explained
    platform.log.clear();
    platform.events->closeRequested();
    EXPECT_EQ(platform.log.filter(u"balloon"_qs).size(), 1);
}

TEST_F(HostWindowTest, WithoutANotificationAreaCloseMinimisesAndBackgroundStartStaysHidden) {
    platform.trayAvailable = false;
    start(/*startHidden=*/true);
    pastFirstFrame();
    // An empty log shows that the first frame did not open the window, even though there is no
    // icon to open it from.
    EXPECT_TRUE(platform.log.isEmpty()) << platform.log.join(u", "_qs).toStdString();
    EXPECT_FALSE(platform.visible);
    // Starting the program again opens it.
    window->anotherStart({});
    EXPECT_TRUE(platform.log.contains(u"show normal"_qs)) << platform.log.join(u", "_qs).toStdString();

    platform.log.clear();
    EXPECT_FALSE(platform.events->closeRequested());
    EXPECT_EQ(platform.log, QStringList({u"write WindowPlacement"_qs, u"show minimized"_qs}));
    // Minimising explains nothing, so the value stays unset and the balloon is still due at the
    // first close that really hides the window.
    EXPECT_FALSE(platform.registry.contains(u"TrayExplained"_qs));
}

TEST_F(HostWindowTest, MenuOffersTheStopItemFirstOnlyWhileAnAdhanPlaysWithALabel) {
    start();
    const QStringList plain{u"فتح Sabelune"_qs, u"-"_qs, u"خروج"_qs};
    const QStringList withStop{stopText, u"-"_qs, u"فتح Sabelune"_qs, u"-"_qs, u"خروج"_qs};
    struct Case {
        const char* name;
        std::function<void()> step;
        QStringList expected;
    };
    // The steps build on each other in one window, so their order is part of the test. A map
    // always replaces the label, even with an empty one, while an argument that is not a map
    // leaves it as it was. Stopping hides the item but keeps the label.
    const QList<Case> cases{
        {"idle", [] {}, plain},
        {"started without label",
         [&] {
             call(u"duvizStarted"_qs, QVariantMap{{u"title"_qs, u"t"_qs}, {u"stopLabel"_qs, u""_qs}});
         },
         plain},
        {"started with label",
         [&] {
             call(u"duvizStarted"_qs, QVariantMap{{u"stopLabel"_qs, stopText}});
         },
         withStop},
        {"started again without a map keeps the label", [&] { call(u"duvizStarted"_qs, u"x"_qs); }, withStop},
        {"stopped", [&] { call(u"duvizStopped"_qs); }, plain},
    };
    for (const Case& c : cases) {
        c.step();
        platform.events->iconEvent(IconEvent::contextMenu);
        ASSERT_FALSE(platform.menus.isEmpty());
        EXPECT_EQ(menuTexts(platform.menus.last()), c.expected) << c.name;
        const auto& items = platform.menus.last();
        const auto open = std::find_if(items.begin(), items.end(), [](auto& i) { return i.isDefault; });
        ASSERT_NE(open, items.end());
        // 1 is openCommand. The default entry has to stay "open" also when the stop item stands
        // above it.
        EXPECT_EQ(open->id, 1) << c.name;
    }
    EXPECT_EQ(window->stopLabel(), stopText);
    EXPECT_FALSE(window->adhanPlaying());
}

TEST_F(HostWindowTest, StopItemSendsStopAdhanWithoutWaitingForAnAnswer) {
    start();
    QStringList received;
    // An application that takes the call and never answers it.
    window->viewController()->engine()->messenger().setMessageHandler(
        desktopChannelName, [&](const QByteArray& bytes, BinaryReply) {
            const MethodCall c = StandardMethodCodec::decodeMethodCall(bytes);
            // Records whether an argument came along: the stop call carries none, so "(null)" is
            // expected.
            received << c.method + (c.arguments.isNull() ? u"(null)"_qs : u"(value)"_qs);
        });
    platform.events->menuCommand(HostWindow::stopCommand);
    pump();
    EXPECT_EQ(received, QStringList({u"stopDuviz(null)"_qs}));

    // The host goes on answering the application.
    window->viewController()->engine()->messenger().setMessageHandler(desktopChannelName, {});
    EXPECT_TRUE(call(u"duvizStopped"_qs).isSuccess());
}

// With no adhan playing, exitProgram() finishes at once, so no events need to run before the
// checks. onDestroyed() runs twice, from windowDestroyed() and again from finishExit(), yet the
// log holds one write and one icon removal: the second pass finds no window and the icon flag
// already cleared.
TEST_F(HostWindowTest, ExitStoresThePlacementRemovesTheIconAndQuits) {
    start();
    window->setQuitOnDestroy(true);
    platform.visible = true;
    platform.log.clear();
    platform.events->menuCommand(HostWindow::exitCommand);
    EXPECT_TRUE(window->quitting());
    EXPECT_EQ(platform.log, QStringList({u"destroy"_qs, u"write WindowPlacement"_qs, u"remove icon"_qs}));
    EXPECT_TRUE(platform.quitCalled);
    EXPECT_FALSE(platform.exists);
    EXPECT_EQ(window->desktopChannel(), nullptr);
    EXPECT_EQ(window->viewController(), nullptr);
}

TEST_F(HostWindowTest, ExitStopsAPlayingAdhanBeforeTheEngineGoes) {
    struct Case {
        const char* name;
        bool answers;  // the application answers "stopDuviz"
        int before;    // at most this long in milliseconds until the window is gone
    };
    // The limits tell the two ways out apart. An answer must end the program within 500 ms, well
    // before the 1500 ms timer could do it. Without an answer only the timer can, and 1500 + 1000
    // = 2500 ms leaves a margin for a slow machine.
    for (const Case& c : {Case{"answering application", true, 500},
                          Case{"silent application", false, HostWindow::kStopOnExitMs + 1000}}) {
        start();
        platform.quitCalled = false;
        ASSERT_TRUE(call(u"duvizStarted"_qs, QVariantMap{{u"stopLabel"_qs, u"إيقاف الأذان"_qs}}).isSuccess());
        QStringList received;
        auto& appSide = window->viewController()->engine()->messenger();
        appSide.setMessageHandler(desktopChannelName, [&, c](const QByteArray& bytes, BinaryReply reply) {
            received << StandardMethodCodec::decodeMethodCall(bytes).method;
            if (c.answers) reply(StandardMethodCodec::encodeSuccessEnvelope({}));
        });
        platform.events->menuCommand(HostWindow::exitCommand);
        // Checked before any event is processed. At this point the host has only sent the stop
        // call, and the window and engine must last until the reply or the timer arrives.
        EXPECT_TRUE(platform.exists) << c.name << ": the engine went before the adhan was stopped";
        QElapsedTimer timer;
        timer.start();
        while (platform.exists && timer.elapsed() < c.before) pump(10);
        EXPECT_FALSE(platform.exists) << c.name;
        EXPECT_EQ(received, QStringList{u"stopDuviz"_qs}) << c.name;
        // setQuitOnDestroy() was not called here, so the quit comes from finishExit() and not from
        // windowDestroyed().
        EXPECT_TRUE(platform.quitCalled) << c.name;
        EXPECT_EQ(window->viewController(), nullptr) << c.name;
    }
}

TEST_F(HostWindowTest, AnotherStartOpensTheWindowUnlessItAskedForTheBackground) {
    start(/*startHidden=*/true);
    pump();
    platform.log.clear();
    window->anotherStart({u"--background"_qs});
    EXPECT_TRUE(platform.log.isEmpty());
    // An argument other than the background one does not keep the window closed. Since it was
    // never shown before, it opens through firstShow() and is then brought forward.
    window->anotherStart({u"--x"_qs});
    EXPECT_EQ(platform.log, QStringList({u"show normal"_qs, u"foreground"_qs}));
}

TEST_F(HostWindowTest, SavedPlacementIsNeverMinimised) {
    start();
    struct Case {
        quint32 showCommand;
        quint32 flags;
        quint32 stored;
    };
    // A minimised state turns into maximised when the flag says so and into normal otherwise; both
    // minimised commands are covered. States that are not minimised pass through unchanged. The
    // flags and the normal rectangle are stored as they are in every row.
    for (const Case& c :
         {Case{WindowPlacement::showMinimized, WindowPlacement::restoreToMaximized, WindowPlacement::showMaximized},
          Case{WindowPlacement::minimize, WindowPlacement::restoreToMaximized, WindowPlacement::showMaximized},
          Case{WindowPlacement::showMinimized, 0, WindowPlacement::showNormal},
          Case{WindowPlacement::showMaximized, 0, WindowPlacement::showMaximized},
          Case{WindowPlacement::showNormal, 0, WindowPlacement::showNormal}}) {
        platform.placement.showCommand = c.showCommand;
        platform.placement.flags = c.flags;
        window->savePlacement();
        const auto stored = WindowPlacement::fromBytes(platform.registry.value(u"WindowPlacement"_qs).toByteArray());
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->showCommand, c.stored) << c.showCommand << " " << c.flags;
        EXPECT_EQ(stored->flags, c.flags);
        EXPECT_EQ(stored->normalRect(), platform.placement.normalRect());
    }
}

TEST_F(HostWindowTest, RestoreIgnoresMissingForeignAndLostMonitorPlacements) {
    start();
    struct Case {
        const char* name;
        std::function<void()> store;
    };
    // Each row fails at a different check: no value, 43 bytes where 44 are needed, a length field
    // of 40, a rectangle beyond column 1919, and a value that is not binary.
    const QList<Case> cases{
        {"nothing stored", [] {}},
        {"short value", [&] { platform.registry[u"WindowPlacement"_qs] = QByteArray(43, '\0'); }},
        {"wrong length field", [&] { storePlacement(3, QRect(100, 100, 800, 600), 40); }},
        {"monitor gone", [&] { storePlacement(3, QRect(2500, 100, 800, 600)); }},
        {"stored as a number", [&] { platform.registry[u"WindowPlacement"_qs] = QVariant::fromValue(44u); }},
    };
    for (const Case& c : cases) {
        // Clears what the row before stored, so that each row meets only its own value.
        platform.registry.remove(u"WindowPlacement"_qs);
        c.store();
        EXPECT_FALSE(window->restorePlacement()) << c.name;
        EXPECT_FALSE(platform.appliedPlacement) << c.name;
        // The maximised state is taken over only after all checks have passed, so a refused
        // placement cannot influence the first show.
        EXPECT_FALSE(window->startMaximized()) << c.name;
    }
}

TEST_F(HostWindowTest, BackgroundStartStaysHiddenThenOpensAtTheStoredMaximisedPlacement) {
    start(/*startHidden=*/true);
    // The window covers columns 1800 to 2599, of which 1800 to 1919 are on the monitor. That is
    // enough to accept it, and the rectangle is applied unchanged.
    storePlacement(WindowPlacement::showMaximized, QRect(1800, 50, 800, 600));  // partly on the monitor
    ASSERT_TRUE(window->restorePlacement());
    ASSERT_TRUE(platform.appliedPlacement);
    // The placement is applied hidden, or a background start would flash up. The maximised state
    // is remembered apart from it and used when the window is first opened.
    EXPECT_EQ(platform.appliedPlacement->showCommand, WindowPlacement::showHide);
    EXPECT_EQ(platform.appliedPlacement->flags, 0u);
    EXPECT_EQ(platform.appliedPlacement->normalRect(), QRect(1800, 50, 800, 600));

    platform.log.clear();
    pastFirstFrame();  // the first frame
    EXPECT_TRUE(platform.log.isEmpty()) << platform.log.join(u", ").toStdString();
    EXPECT_FALSE(window->shownOnce());

    platform.events->menuCommand(HostWindow::openCommand);
    EXPECT_EQ(platform.log, QStringList({u"show maximized"_qs, u"foreground"_qs}));

    // Hidden again, the window comes back in its previous state; minimised,
    // it is restored; visible, it is only brought forward.
    platform.events->closeRequested();
    platform.log.clear();
    platform.events->iconEvent(IconEvent::select);
    platform.minimized = true;
    platform.events->iconEvent(IconEvent::balloonClick);
    platform.minimized = false;
    platform.events->iconEvent(IconEvent::select);
    platform.events->iconEvent(IconEvent::other);
    EXPECT_EQ(platform.log, QStringList({u"show previous"_qs, u"foreground"_qs, u"show restore"_qs, u"foreground"_qs,
                                         u"foreground"_qs}));
}

TEST_F(HostWindowTest, FirstFrameShowsTheWindowWhenNotStartedHidden) {
    start();
    platform.log.clear();
    pastFirstFrame();
    // The first frame shows the window without a "foreground" entry, because onFirstFrame() calls
    // firstShow() directly and not showAndFocus().
    EXPECT_EQ(platform.log, QStringList({u"show normal"_qs}));
    EXPECT_TRUE(window->shownOnce());
}

TEST_F(HostWindowTest, TitleBarFollowsTheLightThemeValue) {
    start();
    platform.log.clear();
    platform.events->themeChanged();  // no value: untouched
    platform.registry[u"AppsUseLightTheme"_qs] = 0u;
    platform.events->themeChanged();
    platform.registry[u"AppsUseLightTheme"_qs] = 1u;
    platform.events->themeChanged();
    // The stored value speaks of the light theme and the title bar call of the dark one, so 0
    // gives "dark 1" and 1 gives "dark 0". The first event, without a value, leaves no entry.
    EXPECT_EQ(platform.log, QStringList({u"dark 1"_qs, u"dark 0"_qs}));
}

TEST_F(HostWindowTest, AdhanBalloonOnlyWhileHiddenOrMinimisedWithCutTexts) {
    start();
    // Without this the window's first show could fall into one of the calls below and add an entry
    // to its log.
    pastFirstFrame();  // past the first frame, which shows the window
    const QString longTitle = QString(70, QLatin1Char('t'));
    const QString longBody = QString(300, QLatin1Char('b'));
    // A title whose 63rd unit starts a surrogate pair loses the whole pair.
    const QString pairTitle = QString(62, QLatin1Char('p')) + QString::fromUcs4(U"\U0001F319") + u"x"_qs;
    struct Case {
        const char* name;
        bool visible;
        bool minimized;
        QString title;
        QString expected;  // empty: no balloon
    };
    // The pair title has 62 + 2 + 1 = 65 units. Cutting at 63 would land between the two halves of
    // the pair, so the cut moves back to 62. The plain title goes from 70 to 63 units and the body
    // from 300 to 255. The minimised row is also visible, which shows that being minimised is
    // enough for a balloon.
    const QList<Case> cases{
        {"hidden", false, false, longTitle,
         u"balloon "_qs + QString(63, QLatin1Char('t')) + u"|"_qs + QString(255, QLatin1Char('b')) + u"|loud"_qs},
        {"minimised", true, true, u"أذان الفجر"_qs,
         u"balloon أذان الفجر|"_qs + QString(255, QLatin1Char('b')) + u"|loud"_qs},
        {"split pair", false, false, pairTitle,
         u"balloon "_qs + QString(62, QLatin1Char('p')) + u"|"_qs + QString(255, QLatin1Char('b')) + u"|loud"_qs},
        {"visible", true, false, longTitle, {}},
    };
    for (const Case& c : cases) {
        platform.visible = c.visible;
        platform.minimized = c.minimized;
        platform.log.clear();
        const MethodResult r =
            call(u"duvizStarted"_qs,
                 QVariantMap{{u"title"_qs, c.title}, {u"body"_qs, longBody}, {u"stopLabel"_qs, stopText}});
        EXPECT_TRUE(r.isSuccess()) << c.name;
        EXPECT_TRUE(r.value.isNull()) << c.name;
        EXPECT_EQ(platform.log, c.expected.isEmpty() ? QStringList() : QStringList{c.expected}) << c.name;
        // Holds for the row without a balloon too: the playing state does not depend on whether
        // anything was shown.
        EXPECT_TRUE(window->adhanPlaying());
    }
    // Missing or non-text values become empty texts, and the label is emptied.
    platform.visible = false;
    platform.log.clear();
    call(u"duvizStarted"_qs, QVariantMap{{u"title"_qs, 5}, {u"stopLabel"_qs, true}});
    // The balloon appears even with both texts empty, since only the window's state and "notified"
    // decide about it.
    EXPECT_EQ(platform.log, QStringList({u"balloon ||loud"_qs}));
    EXPECT_EQ(window->stopLabel(), QString());
    // An adhan the desktop's notification service already shows gets no
    // balloon, and its stop item stays in the menu.
    platform.log.clear();
    call(u"duvizStarted"_qs, QVariantMap{{u"title"_qs, u"t"_qs}, {u"stopLabel"_qs, stopText}, {u"notified"_qs, true}});
    // The window is still hidden here, so "notified" alone keeps the balloon away.
    EXPECT_TRUE(platform.log.isEmpty()) << platform.log.join(u", "_qs).toStdString();
    EXPECT_EQ(window->stopLabel(), stopText);
}

TEST_F(HostWindowTest, TheIconsTipFollowsTheNextPrayer) {
    start();
    platform.log.clear();
    EXPECT_TRUE(call(u"setTrayTip"_qs, u"العصر 15:44"_qs).isSuccess());
    EXPECT_TRUE(call(u"setTrayTip"_qs, u""_qs).isSuccess());
    EXPECT_FALSE(call(u"setTrayTip"_qs, 5).isSuccess());
    // Three calls leave two tips: the number is refused before the platform is reached. An empty
    // text leaves the program's name without a trailing line break.
    EXPECT_EQ(platform.log.filter(u"tip "_qs), QStringList({u"tip Sabelune\nالعصر 15:44"_qs, u"tip Sabelune"_qs}));
}

TEST_F(HostWindowTest, ChannelAnswersEachMethodAsAgreed) {
    start();
    // The path is put in quotation marks so that one with spaces stays a single argument. The host
    // compares the whole command, so an entry without the background switch would not count as
    // current either.
    const QString current = u"\"/opt/sabelune/Sabelune\" --background"_qs;
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString method;
        QVariant argument;
        MethodResult expected;
        // The sign-in entry expected once the call is done; no value means that none may be left.
        // It shows that refused or failed calls changed nothing.
        std::optional<QString> entryAfter;
    };
    auto success = [](QVariant v) { return MethodResult::success(v); };
    auto error = [](const char* code, const char* message) {
        return MethodResult::error(QString::fromLatin1(code), QString::fromLatin1(message));
    };
    // The rows share one platform and run in order, so each inherits what earlier rows left: the
    // failing writes last until a row switches them off, the entry carries over, and the path
    // stays empty from "no path" on. Inserting or moving a row can change the outcome of those
    // after it.
    const QList<Case> cases{
        {"no entry", [&] { platform.signIn.reset(); }, u"getLaunchAtSignIn"_qs, {}, success(false), std::nullopt},
        {"current entry", [&] { platform.signIn = current; }, u"getLaunchAtSignIn"_qs, {}, success(true), current},
        {"entry of another copy",
         [&] { platform.signIn = u"\"/old/place/Sabelune\" --background"_qs; },
         u"getLaunchAtSignIn"_qs,
         {},
         success(false),
         u"\"/old/place/Sabelune\" --background"_qs},
        {"switch on replaces another copy's entry", [] {}, u"setLaunchAtSignIn"_qs, true, success(true), current},
        {"switch on, write fails",
         [&] {
             platform.signInWritesFail = true;
             platform.signIn.reset();
         },
         u"setLaunchAtSignIn"_qs, true, success(false), std::nullopt},
        {"switch off",
         [&] {
             platform.signInWritesFail = false;
             platform.signIn = current;
         },
         u"setLaunchAtSignIn"_qs, false, success(true), std::nullopt},
        {"switch off when absent", [] {}, u"setLaunchAtSignIn"_qs, false, success(true), std::nullopt},
        {"switch off, delete fails",
         [&] {
             platform.signIn = current;
             platform.signInWritesFail = true;
         },
         u"setLaunchAtSignIn"_qs, false, success(false), current},
        {"integer 1", [&] { platform.signInWritesFail = false; }, u"setLaunchAtSignIn"_qs, 1,
         error("bad_args", "setLaunchAtSignIn expects a bool"), current},
        {"no argument",
         [] {},
         u"setLaunchAtSignIn"_qs,
         {},
         error("bad_args", "setLaunchAtSignIn expects a bool"),
         current},
        {"no path",
         [&] {
             platform.exePath.clear();
             platform.signIn.reset();
         },
         u"setLaunchAtSignIn"_qs, true, error("no_path", "could not read the executable's path"), std::nullopt},
        {"no path off still works", [&] { platform.signIn = current; }, u"setLaunchAtSignIn"_qs, false, success(true),
         std::nullopt},
        {"no path reads as off",
         [&] { platform.signIn = current; },
         u"getLaunchAtSignIn"_qs,
         {},
         success(false),
         current},
        {"unknown method", [] {}, u"ping"_qs, {}, MethodResult::notImplemented(), current},
        {"method names are exact", [] {}, u"DuvizStopped"_qs, {}, MethodResult::notImplemented(), current},
    };
    for (const Case& c : cases) {
        // Has to run before the call, and it changes only what the row needs, leaving the rest as
        // the row before left it.
        c.arrange();
        const MethodResult r = call(c.method, c.argument);
        EXPECT_EQ(r.kind, c.expected.kind) << c.name;
        // A switch that could not be written or removed is answered as success with the value
        // false, not as an error; errors are kept for a wrong argument type and an unreadable
        // path. Comparing kind and value apart keeps the two from being confused.
        EXPECT_EQ(r.value, c.expected.value) << c.name;
        EXPECT_EQ(r.errorCode, c.expected.errorCode) << c.name;
        EXPECT_EQ(r.errorMessage, c.expected.errorMessage) << c.name;
        EXPECT_TRUE(r.errorDetails.isNull()) << c.name;
        EXPECT_EQ(platform.signIn, c.entryAfter) << c.name;
    }
}

}  // namespace
