/*
 * Moves the caret of the focused text editor to the edge of its line when Alt is held with Left or
 * Right. An application-wide event filter decodes each key press into a motion and acts on
 * line-edge motions alone; character and word motions pass through to the editor. The text's
 * direction is worked out first, then compared with the arrow to choose start or end. A handled
 * key is consumed, and an unhandled one carries on to the widget.
 */
#include "features/shell/rtl_text_arrow_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

#include <functional>

namespace {

// The attribute is set only by an explicit setLayoutDirection(). Without this test an inherited
// direction would pass for the field's own and the ambient one would never be consulted.
std::optional<Qt::LayoutDirection> ownDirectionOf(const QWidget* widget) {
    if (!widget->testAttribute(Qt::WA_SetLayoutDirection)) return std::nullopt;
    return widget->layoutDirection();
}

// Works on a copy of the cursor, so the editor's caret changes only through apply. The callback is
// there because QTextEdit and QPlainTextEdit share no base class with setTextCursor().
bool moveTextCursor(QTextCursor cursor, bool forward, bool extend,
                    const std::function<void(const QTextCursor&)>& apply) {
    // A paragraph's direction decides, as it does for the editors' own moves.
    if (!cursor.block().layout() || !cursor.block().layout()->preeditAreaText().isEmpty()) return false;
    // These operations stop at the edge of the laid-out line, so in a wrapped paragraph the caret
    // stays on its row. KeepAnchor leaves the anchor in place, which grows the selection.
    cursor.movePosition(forward ? QTextCursor::EndOfLine : QTextCursor::StartOfLine,
                        extend ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    apply(cursor);
    // True even if the caret was already at the edge, so the key is still consumed.
    return true;
}

}  // namespace

std::optional<ArrowMotion> arrowMotionFor(int key, Qt::KeyboardModifiers modifiers) {
    if (key != Qt::Key_Left && key != Qt::Key_Right) return std::nullopt;
    // Arrow keys may arrive flagged as keypad keys; that is no modifier.
    modifiers &= ~Qt::KeypadModifier;
    const bool extend = modifiers.testFlag(Qt::ShiftModifier);
    // With Shift taken out, the rest is compared for equality, so Control+Alt matches no branch
    // and yields no motion. Alt+Shift+Left leaves Alt and gives lineEdge with extend and isLeft
    // both true.
    const Qt::KeyboardModifiers rest = modifiers & ~Qt::ShiftModifier;
    ArrowMotion motion{ArrowUnit::character, extend, key == Qt::Key_Left};
    if (rest == Qt::NoModifier) return motion;
    if (rest == Qt::ControlModifier) {
        motion.unit = ArrowUnit::word;
        return motion;
    }
    if (rest == Qt::AltModifier) {
        motion.unit = ArrowUnit::lineEdge;
        return motion;
    }
    return std::nullopt;
}

bool fieldIsRightToLeft(const QString& text, std::optional<Qt::LayoutDirection> ownDirection,
                        Qt::LayoutDirection ambient) {
    // UCS-4 keeps a letter stored as a surrogate pair whole, so it is classified by its real
    // direction.
    for (const char32_t c : text.toUcs4()) {
        switch (QChar::direction(c)) {
        case QChar::DirL:
            return false;
        case QChar::DirR:
        case QChar::DirAL:
            return true;
        default:
            break;
        }
    }
    // Reached only when the text is empty or has no strong character: "123" in a field set right
    // to left is true even if the application runs left to right.
    return ownDirection.value_or(ambient) == Qt::RightToLeft;
}

RtlTextArrowKeys::RtlTextArrowKeys(QObject* parent) : QObject(parent) {
    // Needs the application object to exist already; otherwise nothing is installed and the filter
    // stays idle.
    if (auto* app = QCoreApplication::instance()) app->installEventFilter(this);
}

RtlTextArrowKeys::~RtlTextArrowKeys() {
    if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool RtlTextArrowKeys::moveToLineEdge(QWidget* field, const ArrowMotion& motion) {
    const Qt::LayoutDirection ambient = QGuiApplication::layoutDirection();
    if (auto* line = qobject_cast<QLineEdit*>(field)) {
        // While an input method composes it takes the arrow keys itself,
        // before they reach the widget.
        const bool forward =
            movesForward(motion.isLeft, fieldIsRightToLeft(line->text(), ownDirectionOf(line), ambient));
        // Alt+Left in Arabic text has isLeft and right-to-left both true, so it goes to the end;
        // in "hello" they differ, so it goes home.
        if (forward)
            line->end(motion.extend);
        else
            line->home(motion.extend);
        return true;
    }
    if (auto* edit = qobject_cast<QTextEdit*>(field)) {
        const QTextCursor cursor = edit->textCursor();
        // Only the caret's own paragraph is examined, so the same key can go to opposite logical
        // edges in an Arabic and a Latin paragraph of one document.
        const bool forward =
            movesForward(motion.isLeft, fieldIsRightToLeft(cursor.block().text(), ownDirectionOf(edit), ambient));
        return moveTextCursor(cursor, forward, motion.extend, [edit](const QTextCursor& c) { edit->setTextCursor(c); });
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) {
        const QTextCursor cursor = plain->textCursor();
        const bool forward =
            movesForward(motion.isLeft, fieldIsRightToLeft(cursor.block().text(), ownDirectionOf(plain), ambient));
        return moveTextCursor(cursor, forward, motion.extend,
                              [plain](const QTextCursor& c) { plain->setTextCursor(c); });
    }
    return false;
}

bool RtlTextArrowKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const auto motion = arrowMotionFor(key->key(), key->modifiers());
        // Only the focused editor's own delivery counts, not the window's or
        // the parents' turns with the same event.
        auto* focus = QApplication::focusWidget();
        if (motion && motion->unit == ArrowUnit::lineEdge && watched == focus) {
            if (moveToLineEdge(focus, *motion)) return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
