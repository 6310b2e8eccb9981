/*
 * Checks which Control keys WindowsCommandKeys takes and what each one sets off. A Recorder
 * supplies the callbacks and appends one word for each call, so a test compares a list of words
 * instead of watching real widgets. The first test calls handleKey() directly, row by row. The
 * second sends key clicks to a real line edit, so the keys pass through the application event
 * filter first. In both tests the Recorder is declared before the key object and so outlives it,
 * which the callbacks need.
 */
#include "features/shell/desktop_command_keys.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <QtTest/QTest>

namespace {

// Short names keep a table row on one line; combining them with | gives the Qt::KeyboardModifiers
// value that handleKey() takes.
constexpr auto kCtrl = Qt::ControlModifier;
constexpr auto kShift = Qt::ShiftModifier;
constexpr auto kAlt = Qt::AltModifier;
constexpr auto kMeta = Qt::MetaModifier;
constexpr auto kPad = Qt::KeypadModifier;

// Records what the commands asked for, so a table row can name its effect.
struct Recorder {
    QStringList calls;
    bool reader = false;

    // The callbacks capture this Recorder by address, so it must stay in place while they are in
    // use. With the default of five pages, "1" to "5" give page0 to page4, and "6" is the first
    // digit without a page.
    WindowsCommandKeys::Actions actions(int pageCount = 5) {
        WindowsCommandKeys::Actions a;
        a.pageCount = pageCount;
        a.onSelectPage = [this](int i) { calls << QStringLiteral("page%1").arg(i); };
        a.onToggleSidebar = [this] { calls << QStringLiteral("sidebar"); };
        a.onOpenSettings = [this] { calls << QStringLiteral("settings"); };
        a.onStopAdhan = [this] { calls << QStringLiteral("stop"); };
        // Read again at each call, so changing the flag later also changes what the zoom keys do.
        a.hasReader = [this] { return reader; };
        a.zoomIn = [this] { calls << QStringLiteral("in"); };
        a.zoomOut = [this] { calls << QStringLiteral("out"); };
        a.zoomReset = [this] { calls << QStringLiteral("reset"); };
        return a;
    }
};

// The input of one key press and its two expected results: whether the key was taken, and which
// word was recorded. Both are checked, since a key could be swallowed without effect or act and
// still pass on.
struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool reader;
    bool repeat;
    bool consumed;
    const char* effect;  // "" when nothing is asked
};

TEST(DesktopCommandKeysTest, KeyTable) {
    const KeyCase cases[] = {
        {"ctrl+2 shows the quran hub", Qt::Key_2, kCtrl, false, false, true, "page1"},
        {"ctrl+1 shows home", Qt::Key_1, kCtrl, false, false, true, "page0"},
        {"ctrl+5 shows the library", Qt::Key_5, kCtrl, false, false, true, "page4"},
        {"ctrl+6 has no page", Qt::Key_6, kCtrl, false, false, false, ""},
        {"ctrl+7 has no page", Qt::Key_7, kCtrl, false, false, false, ""},
        {"numpad digit is not a page key", Qt::Key_2, kCtrl | kPad, false, false, false, ""},
        {"digit without ctrl", Qt::Key_2, Qt::NoModifier, false, false, false, ""},
        {"ctrl+b toggles", Qt::Key_B, kCtrl, false, false, true, "sidebar"},
        {"ctrl+shift+b passes", Qt::Key_B, kCtrl | kShift, false, false, false, ""},
        {"ctrl+shift+2 passes", Qt::Key_2, kCtrl | kShift, false, false, false, ""},
        {"ctrl+comma opens settings", Qt::Key_Comma, kCtrl, false, false, true, "settings"},
        {"ctrl+period stops the adhan", Qt::Key_Period, kCtrl, false, false, true, "stop"},
        {"ctrl+alt+period does nothing", Qt::Key_Period, kCtrl | kAlt, false, false, false, ""},
        {"ctrl+meta+b does nothing", Qt::Key_B, kCtrl | kMeta, false, false, false, ""},
        {"ctrl+= zooms in", Qt::Key_Equal, kCtrl, true, false, true, "in"},
        {"ctrl+shift+= gives + and zooms in", Qt::Key_Plus, kCtrl | kShift, true, false, true, "in"},
        {"numpad plus zooms in", Qt::Key_Plus, kCtrl | kPad, true, false, true, "in"},
        {"ctrl+= without reader passes", Qt::Key_Equal, kCtrl, false, false, false, ""},
        {"ctrl+- zooms out", Qt::Key_Minus, kCtrl, true, false, true, "out"},
        {"numpad minus zooms out", Qt::Key_Minus, kCtrl | kPad, true, false, true, "out"},
        {"ctrl+0 resets", Qt::Key_0, kCtrl, true, false, true, "reset"},
        {"numpad 0 resets", Qt::Key_0, kCtrl | kPad, true, false, true, "reset"},
        {"ctrl+shift+0 passes", Qt::Key_0, kCtrl | kShift, true, false, false, ""},
        {"ctrl+0 without reader passes", Qt::Key_0, kCtrl, false, false, false, ""},
        {"held ctrl+= repeats are ignored", Qt::Key_Equal, kCtrl, true, true, false, ""},
        {"held ctrl+2 repeats are ignored", Qt::Key_2, kCtrl, false, true, false, ""},
        {"other keys pass", Qt::Key_K, kCtrl, true, false, false, ""},
    };
    for (const auto& c : cases) {
        // A new Recorder and key object for each row, so no calls carry over from the row before.
        Recorder r;
        r.reader = c.reader;
        WindowsCommandKeys keys(r.actions());
        EXPECT_EQ(keys.handleKey(c.key, c.modifiers, c.repeat), c.consumed) << c.name;
        // Joining the calls also catches a command that runs twice: it would give "in,in" where
        // the row expects "in".
        EXPECT_EQ(r.calls.join(u','), QString::fromLatin1(c.effect)) << c.name;
    }
}

// The commands are seen before the focused control, and a key that passes
// still reaches it; releases are never taken.
TEST(DesktopCommandKeysTest, SeenBeforeTheFocusedField) {
    Recorder r;
    QLineEdit field;
    field.show();
    field.activateWindow();
    field.setFocus();
    {
        WindowsCommandKeys keys(r.actions());
        QTest::keyClick(&field, Qt::Key_B, kCtrl);
        QTest::keyClick(&field, Qt::Key_2, kCtrl);
        // There is no seventh page among five, so this key passes on to the field, which must
        // neither record a call nor change its text.
        QTest::keyClick(&field, Qt::Key_7, kCtrl);
        QTest::keyClicks(&field, QStringLiteral("x"));
        // Each click sends a press and a release, so one entry for each command shows that the
        // release did not trigger it again.
        EXPECT_EQ(r.calls, QStringList({QStringLiteral("sidebar"), QStringLiteral("page1")}));
        EXPECT_EQ(field.text(), QStringLiteral("x"));
    }
    // Once the layout is gone the keys are no longer taken.
    QTest::keyClick(&field, Qt::Key_B, kCtrl);
    EXPECT_EQ(r.calls.size(), 2);
}

}  // namespace
