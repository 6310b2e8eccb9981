#pragma once

#include <QWidget>

// Shows or hides a card of the home feed. A card is often built, and fills
// itself, before the feed takes it: shown while it has no parent it would
// open as a window of its own and take the activation (and the keyboard)
// from the program's window. Such a card is only marked to show with the
// parent it gets. (One already shown as a window of its own, as a test
// shows a card alone, stays one.)
inline void setShownInFeed(QWidget* card, bool shown) {
    if (card->parentWidget() || !shown || card->testAttribute(Qt::WA_WState_Created)) {
        card->setVisible(shown);
        return;
    }
    card->setAttribute(Qt::WA_WState_ExplicitShowHide, false);
}
