/*
 * Holds the state that must outlast a single tray, as statics handed out by reference, together
 * with one back hook and the address of its owner. Writes through the references notify nobody,
 * and nothing here is locked, so use belongs on one thread.
 */
#include "features/quran/tray/ayah_tray_cards.h"

namespace {
const void* s_hookOwner = nullptr;
AyahTrayCards::BackHook s_hook;
}  // namespace

std::optional<int>& AyahTrayCards::currentCard() {
    static std::optional<int> value;
    return value;
}

std::optional<int>& AyahTrayCards::carriedCard() {
    static std::optional<int> value;
    return value;
}

std::optional<TrayTool>& AyahTrayCards::extraTool() {
    static std::optional<TrayTool> value;
    return value;
}

bool& AyahTrayCards::allToolsExpanded() {
    static bool value = false;
    return value;
}

bool AyahTrayCards::back() {
    if (!s_hook) return false;
    // A copy: the hook may close the tray that owns it.
    const BackHook hook = s_hook;
    return hook();
}

void AyahTrayCards::setBackHook(const void* owner, BackHook hook) {
    s_hookOwner = owner;
    s_hook = std::move(hook);
}

void AyahTrayCards::clearBackHook(const void* owner) {
    // If tray B sets its hook before tray A clears, A finds another owner and leaves B's hook in
    // place.
    if (s_hookOwner != owner) return;
    s_hookOwner = nullptr;
    s_hook = nullptr;
}

bool AyahTrayCards::hasBackHook() { return static_cast<bool>(s_hook); }

void AyahTrayCards::resetForTesting() {
    currentCard().reset();
    carriedCard().reset();
    extraTool().reset();
    allToolsExpanded() = false;
    s_hookOwner = nullptr;
    s_hook = nullptr;
}
