#pragma once

#include "features/quran/tray/tray_tools.h"

#include <functional>
#include <optional>

// The tray's memory across trays, for the whole run and never stored: the
// page the live tray shows, the page the next tray (or the live tray's next
// ayah) opens on, the card tool appended beyond the eight, and the live
// tray's answer to the back action.
class AyahTrayCards {
public:
    static std::optional<int>& currentCard();
    static std::optional<int>& carriedCard();
    static std::optional<TrayTool>& extraTool();
    static bool& allToolsExpanded();

    // The back action while a tray is shown: false when no tray is live or
    // the live tray has nothing left to undo (the reader then closes it).
    static bool back();

    using BackHook = std::function<bool()>;
    // The owner is whoever set the hook; a closing tray clears it only when
    // it is still its own.
    static void setBackHook(const void* owner, BackHook hook);
    static void clearBackHook(const void* owner);
    static bool hasBackHook();

    static void resetForTesting();
};
