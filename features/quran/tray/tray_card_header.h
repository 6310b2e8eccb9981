#pragma once

#include "features/quran_base/widgets/tray_card.h"

#include <functional>

class QWidget;

// What leads a card's header: its icon and title, nothing (a header of
// buttons alone), or room only, on a part of a merged card whose tab shows
// the icon and title.
enum class TrayHeaderLead { iconAndTitle, none, stretch };

// The header a tray card wears: its lead, a subtitle where no button
// stands, the text-size button (which calls `onTextSize` with itself), ⤢
// when the card offers a full screen, then the card's own controls.
QWidget* trayCardHeader(const TrayCardHeading& heading, TrayHeaderLead lead, const TrayCardColours& inks,
                        std::function<void(QWidget*)> onTextSize, QWidget* parent);
