/*
 * Checks the arrow-key rules at two levels. Two table tests call the pure functions for decoding
 * keys and finding a field's direction. Two more send real key clicks to editors while a filter
 * object is alive, one for keys it must leave alone and one for the Alt moves it supplies. Caret
 * positions are logical offsets into the string, so in Arabic text a higher number lies further
 * left on screen.
 */
#include "features/shell/rtl_text_arrow_keys.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QtTest/QTest>

namespace {

constexpr auto kShift = Qt::ShiftModifier;
constexpr auto kCtrl = Qt::ControlModifier;
constexpr auto kAlt = Qt::AltModifier;
constexpr auto kMeta = Qt::MetaModifier;

// Four letters long, so caret positions run from 0 to 4.
const QString kSalam = QString::fromUtf8("سلام");
// Thirteen characters long, with words starting at 0, 5 and 11; the expected positions below
// depend on these offsets.
const QString kPhrase = QString::fromUtf8("سلام عليكم يا");

TEST(RtlTextArrowKeysTest, ArrowMotionTable) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<ArrowMotion> motion;
    };
    // The motion fields are unit, extend and isLeft, in that order. The last three rows must give
    // no motion: Meta, a mix of Control and Alt, and a key that is neither Left nor Right.
    const Case cases[] = {
        {Qt::Key_Left, Qt::NoModifier, ArrowMotion{ArrowUnit::character, false, true}},
        {Qt::Key_Right, Qt::NoModifier, ArrowMotion{ArrowUnit::character, false, false}},
        {Qt::Key_Left, kShift, ArrowMotion{ArrowUnit::character, true, true}},
        {Qt::Key_Right, kCtrl, ArrowMotion{ArrowUnit::word, false, false}},
        {Qt::Key_Left, kCtrl | kShift, ArrowMotion{ArrowUnit::word, true, true}},
        {Qt::Key_Left, kAlt, ArrowMotion{ArrowUnit::lineEdge, false, true}},
        {Qt::Key_Right, kAlt | kShift, ArrowMotion{ArrowUnit::lineEdge, true, false}},
        {Qt::Key_Left, Qt::KeypadModifier, ArrowMotion{ArrowUnit::character, false, true}},
        {Qt::Key_Left, kMeta, std::nullopt},
        {Qt::Key_Right, kCtrl | kAlt, std::nullopt},
        {Qt::Key_Up, Qt::NoModifier, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(arrowMotionFor(c.key, c.modifiers), c.motion) << c.key << " " << c.modifiers;
}

TEST(RtlTextArrowKeysTest, FieldDirectionTable) {
    using D = Qt::LayoutDirection;
    struct Case {
        QString text;
        std::optional<D> own;
        D ambient;
        bool rtl;
    };
    // The ambient direction is mostly set against the expected answer, so a row passes only if the
    // text or the field's own direction decided. Arabic-Indic digits are not strong characters, so
    // the row that starts with them is settled by the "a" that follows and is left to right.
    const Case cases[] = {
        {kSalam, std::nullopt, Qt::LeftToRight, true},
        {QStringLiteral("abc ") + kSalam, std::nullopt, Qt::RightToLeft, false},
        {QString::fromUtf8("שלום"), std::nullopt, Qt::LeftToRight, true},
        {QStringLiteral("12, (") + kSalam, std::nullopt, Qt::LeftToRight, true},
        {QString::fromUtf8("١٢ abc"), std::nullopt, Qt::RightToLeft, false},
        {QString(), std::nullopt, Qt::RightToLeft, true},
        {QString(), Qt::LeftToRight, Qt::RightToLeft, false},
        {QStringLiteral("123"), Qt::RightToLeft, Qt::LeftToRight, true},
        {QString::fromUtf8("ﻻ"), std::nullopt, Qt::LeftToRight, true},  // presentation form
    };
    for (const auto& c : cases) EXPECT_EQ(fieldIsRightToLeft(c.text, c.own, c.ambient), c.rtl) << c.text.toStdString();
}

// The editors already move by the text's direction; the filter must leave
// those keys alone, or Arabic text would move the wrong way again.
TEST(RtlTextArrowKeysTest, EditorsOwnMovesStayAsTheyAre) {
    // Installs itself on the application for the length of the test and is removed by its
    // destructor, so filters do not pile up between tests.
    RtlTextArrowKeys filter;
    struct Case {
        QString text;
        int key;
        Qt::KeyboardModifiers modifiers;
        int from;
        int to;
        int selected;
    };
    // In the Control+Shift row the caret starts at 6, inside the second word, and lands at 11, the
    // start of the third, which selects 5 characters. The Meta row expects no movement at all.
    const Case cases[] = {
        {kSalam, Qt::Key_Left, Qt::NoModifier, 1, 2, 0},  // further into the word
        {kSalam, Qt::Key_Right, Qt::NoModifier, 2, 1, 0},
        {kSalam, Qt::Key_Left, kShift, 1, 2, 1},  // selects that letter
        {kPhrase, Qt::Key_Left, kCtrl | kShift, 6, 11, 5},
        {QStringLiteral("abc ") + kSalam, Qt::Key_Left, Qt::NoModifier, 2, 1, 0},
        {kSalam, Qt::Key_Left, kMeta, 2, 2, 0},
    };
    for (const auto& c : cases) {
        QLineEdit field;
        // The field is right to left for every row, yet the row starting with "abc" expects Left
        // to go from 2 to 1: the text's direction wins over the widget's.
        field.setLayoutDirection(Qt::RightToLeft);
        field.setText(c.text);
        field.show();
        field.setFocus();
        // Has to follow setText(), which puts the caret at the end of the text.
        field.setCursorPosition(c.from);
        QTest::keyClick(&field, Qt::Key(c.key), c.modifiers);
        EXPECT_EQ(field.cursorPosition(), c.to) << c.text.toStdString() << " " << c.key;
        EXPECT_EQ(field.selectedText().size(), c.selected) << c.text.toStdString();
    }
}

TEST(RtlTextArrowKeysTest, AltArrowGoesToTheLineEdgeItPointsAt) {
    RtlTextArrowKeys filter;
    QWidget window;
    // The three editors are children of the window on the stack and are destroyed with it.
    auto* line = new QLineEdit(&window);
    auto* plain = new QPlainTextEdit(&window);
    auto* rich = new QTextEdit(&window);
    window.show();
    // The filter compares the receiver with QApplication::focusWidget(), which needs an active
    // window; setFocus() in an inactive one would not make the editor count as focused.
    QApplication::setActiveWindow(&window);

    struct Case {
        QString text;
        int key;
        Qt::KeyboardModifiers modifiers;
        int to;
        int selected;
    };
    // Selected lengths follow from the starting caret: 6 in the phrase gives 13 - 6 = 7 to the
    // end, and 4 in "hello" gives 5 - 4 = 1.
    const Case cases[] = {
        {kPhrase, Qt::Key_Left, kAlt, 13, 0},  // the end, on screen the left edge
        {kPhrase, Qt::Key_Right, kAlt, 0, 0},
        {kPhrase, Qt::Key_Left, kAlt | kShift, 13, 7},
        {QStringLiteral("hello"), Qt::Key_Left, kAlt, 0, 0},
        {QStringLiteral("hello"), Qt::Key_Right, kAlt | kShift, 5, 1},
    };
    for (const auto& c : cases) {
        line->setText(c.text);
        line->setFocus();
        // Only "hello" has five characters, so the length tells the two texts apart. Both starting
        // points lie inside the text, so a move to either edge is visible.
        line->setCursorPosition(c.text.size() == 5 ? 4 : 6);
        QTest::keyClick(line, Qt::Key(c.key), c.modifiers);
        EXPECT_EQ(line->cursorPosition(), c.to) << c.text.toStdString();
        EXPECT_EQ(line->selectedText().size(), c.selected) << c.text.toStdString();

        // Exactly one of the two casts succeeds for each widget, which lets the same steps run on
        // both editors though they share no cursor interface.
        for (QWidget* w : {static_cast<QWidget*>(plain), static_cast<QWidget*>(rich)}) {
            auto* asPlain = qobject_cast<QPlainTextEdit*>(w);
            auto* asRich = qobject_cast<QTextEdit*>(w);
            if (asPlain)
                asPlain->setPlainText(c.text);
            else
                asRich->setPlainText(c.text);
            // textCursor() returns a copy, so the new position takes effect only once it is handed
            // back with setTextCursor().
            QTextCursor cur = asPlain ? asPlain->textCursor() : asRich->textCursor();
            cur.setPosition(c.text.size() == 5 ? 4 : 6);
            if (asPlain)
                asPlain->setTextCursor(cur);
            else
                asRich->setTextCursor(cur);
            w->setFocus();
            QTest::keyClick(w, Qt::Key(c.key), c.modifiers);
            // Fetched again because the earlier copy does not follow the caret the key press
            // moved.
            cur = asPlain ? asPlain->textCursor() : asRich->textCursor();
            EXPECT_EQ(cur.position(), c.to) << w->metaObject()->className();
            EXPECT_EQ(cur.selectedText().size(), c.selected) << w->metaObject()->className();
        }
    }
}

}  // namespace
