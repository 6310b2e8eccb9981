#pragma once

#include <QObject>
#include <QString>
#include <Qt>

#include <optional>

class QWidget;

// Arrow keys in right-to-left text fields. Qt's line and text editors
// already move by the text's own direction: in Arabic text the left arrow
// goes forward (towards the end) by character and, with Control, by word,
// with Shift extending the selection. Mirroring those again would undo it, so
// this filter only supplies what the editors lack: Alt with an arrow goes to
// the edge of the line in the direction the arrow points on screen.

enum class ArrowUnit { character, word, lineEdge };

struct ArrowMotion {
    ArrowUnit unit = ArrowUnit::character;
    bool extend = false;  // Shift held: the selection grows
    bool isLeft = false;

    bool operator==(const ArrowMotion&) const = default;
};

// The motion a Left or Right key asks for with exactly these modifiers:
// none, Shift, Control, Control+Shift, Alt or Alt+Shift. Anything with Meta,
// or another mix, is not an arrow motion.
std::optional<ArrowMotion> arrowMotionFor(int key, Qt::KeyboardModifiers modifiers);

// Whether a field is right-to-left: decided by the first character with a
// strong direction (digits, spaces and punctuation do not count), the same
// rule the editors use; without one, by the field's own direction if it set
// one, else the application's.
bool fieldIsRightToLeft(const QString& text, std::optional<Qt::LayoutDirection> ownDirection,
                        Qt::LayoutDirection ambient);

// The logical direction an arrow moves in: in right-to-left text the left
// arrow moves forward.
inline bool movesForward(bool isLeft, bool rightToLeft) { return isLeft == rightToLeft; }

class RtlTextArrowKeys : public QObject {
    Q_OBJECT

public:
    explicit RtlTextArrowKeys(QObject* parent = nullptr);
    ~RtlTextArrowKeys() override;

    // Moves the caret of a line edit, text edit or plain text edit to the
    // edge of its line; false when the widget is none of them, or is
    // composing input.
    static bool moveToLineEdge(QWidget* field, const ArrowMotion& motion);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
