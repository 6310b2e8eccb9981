#pragma once

#include "features/quran/tray/ayah_tray_content.h"
#include "features/quran/tray/tray_rows.h"

#include <QList>
#include <QPointer>

#include <functional>

class QColor;
class QLabel;
class QWidget;
class TrayCarousel;

// What the tray's built pages show of the loads as they answer, without
// building the pages again: the waiting face of a card whose own view
// comes with its content, the all-tools cells' counts and dims, the cards'
// summaries, and the dots under every card.
class TrayCardFaces {
public:
    // The face of the card of `tool` until its content comes; kept until
    // the pages are built again.
    QLabel* waitingFace(TrayTool tool, QColor ink, QWidget* parent);
    // The pages are built again: their faces with them.
    void forget() { m_waiting.clear(); }

    // Brings every face of `carousel`'s pages up to the loads (`loading`
    // tells a load that still runs), the rows and whether the ayah has a
    // note; the dots mark `current`.
    void refresh(TrayCarousel* carousel, const TrayRows& rows, const std::function<bool(TrayLoader)>& loading,
                 bool hasNote, int current);

private:
    QList<QPointer<QLabel>> m_waiting;
};
