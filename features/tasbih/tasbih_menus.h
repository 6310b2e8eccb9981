#pragma once

#include "ui/widgets/fa_glyph.h"
#include "features/tasbih/tasbih_palette.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

// One entry of the options menu: a divider (no label) or an action.
struct TasbihMenuEntry {
    bool divider = false;
    QString label;
    FaGlyph glyph;
    QVariant value;  // an integer target or a string id
    bool enabled = true;

    static TasbihMenuEntry line() { return {true, {}, {}, {}, false}; }
};

// The targets offered per cycle.
const QList<int>& tasbihTargets();

// The options menu as the values stand: the five targets (the current one
// ticked), a divider, vibration (not on a desktop), sound, automatic reset,
// a divider and the total of cycles, which cannot be chosen.
QList<TasbihMenuEntry> tasbihMenuEntries(int target, bool vibrate, bool sound, bool autoReset, int cycles,
                                         bool desktop);
// Where the 288 wide menu goes for a button at `origin` of `size` in a
// window of `window`: its right edge under the button's, kept 12 from the
// sides; below the button when it fits, else above, else centred.
qreal tasbihMenuHeight(const QList<TasbihMenuEntry>& entries);
qreal tasbihMenuLeft(QPointF origin, QSizeF size, qreal windowWidth);
qreal tasbihMenuTop(QPointF origin, QSizeF size, qreal menuHeight, qreal windowHeight);

// Awaitable end of a pop-up, with what it answered.
class TasbihPopupDone : public QObject {
    Q_OBJECT
public:
    void finish(std::optional<bool> answer) {
        if (m_finished) return;
        m_finished = true;
        m_answer = answer;
        emit finished();
    }
    bool isFinished() const { return m_finished; }
    std::optional<bool> answer() const { return m_answer; }

signals:
    void finished();

private:
    bool m_finished = false;
    std::optional<bool> m_answer;
};

// The options menu in the window's overlay, over a barrier. Choosing an
// enabled entry closes it at once and calls `onSelected` with its value; a
// tap on the barrier (or Escape) closes it over 220 ms and changes nothing.
// Completes after the 220 ms opening, whether or not it is still open.
QCoro::Task<void> showTasbihMenu(QWidget* context, QPointF origin, QSizeF size, QList<TasbihMenuEntry> entries,
                                 std::function<void(const QVariant&)> onSelected, TasbihPalette palette);

// The phrase sheet: the eight phrases, the current one marked; a tap on a
// row calls `onChosen` with its id and closes the sheet. Completes when it
// closes.
QCoro::Task<void> showTasbihPhraseSheet(QWidget* context, QString currentPhraseId,
                                        std::function<void(const QString&)> onChosen, TasbihPalette palette);

// The voice prompt: true for "متابعة", false for "إلغاء" or a tap outside,
// none when it was closed otherwise (Escape, the page going away).
QCoro::Task<std::optional<bool>> showTasbihVoicePrompt(QWidget* context, TasbihPalette palette);
