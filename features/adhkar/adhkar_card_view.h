#pragma once

#include "data/adhkar/adhkar_model.h"
#include "features/adhkar/adhkar_quran_passages.h"

#include <QString>
#include <QWidget>

#include <functional>

class AdhkarShareMenuButton;
class AdhkarThinProgress;
class QAbstractButton;

// The count a dhikr's card asks for: its own, at least once.
int adhkarCardTarget(const DhikrItem& item);

// Whether a classic item is Quran as a whole, and its text cut into pieces
// against the loaded table of known passages (none loaded: prose and
// inline Quran only).
bool adhkarItemIsWholeQuran(const DhikrItem& item);
QList<AdhkarPiece> adhkarItemPieces(const DhikrItem& item);
bool adhkarPiecesHoldQuran(const QList<AdhkarPiece>& pieces);

// One dhikr on screen: the progress bar, the card (one tap target) and
// the bar under it.
class AdhkarCardView : public QWidget {
public:
    struct State {
        DhikrItem item;
        int position = 0;
        int active = 0;
        int all = 0;
        bool customised = false;
        int done = 0;
        bool bookmarked = false;
        QString title;
    };
    struct Actions {
        std::function<void()> count, undo, next, picker, bookmark;
    };

    AdhkarCardView(const State& state, Actions actions, QWidget* parent);

    void apply(const State& s);

    QAbstractButton* card() const;
    // The motion of the bar: the position pill's words cross-fading, its
    // colour moving to or from gold, the previous button's opacity.
    bool positionWordsChanging() const;
    bool positionTintChanging() const;
    qreal previousButtonOpacity() const;

private:
    class CardSurface;
    class FittedText;
    class AutoFitDhikrText;
    class LiquidGlassPanel;
    class ReaderBarIcon;
    class PrimaryCountButton;
    class PositionLabel;

    AdhkarThinProgress* m_header;
    CardSurface* m_card;
    AutoFitDhikrText* m_text;
    PositionLabel* m_position;
    AdhkarShareMenuButton* m_share;
    ReaderBarIcon* m_previous;
    PrimaryCountButton* m_count;
    ReaderBarIcon* m_next;
    ReaderBarIcon* m_bookmark;
};
