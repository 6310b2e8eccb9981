#pragma once

#include "features/quran_audio/quran_audio_catalog.h"
#include "platform/base/observable.h"

#include <QStringList>

#include <optional>

// The user's own arrangement of the reciter catalogue: its layout and its
// order of recitations, kept in the preferences store with the time of each
// change (for account synchronisation). One object for the process; its
// values are the defaults until load() has read the preferences.
//
// Each accepted change is published first and written after; a failed
// write leaves the value in memory as it is.
class ReciterArrangement {
public:
    static ReciterArrangement& instance();

    static constexpr const char* kLayoutKey = "reciters_layout";
    static constexpr const char* kLayoutAtKey = "reciters_layout_at";
    static constexpr const char* kOrderKey = "reciters_order";
    static constexpr const char* kOrderAtKey = "reciters_order_at";

    Observable<ReciterLayout> layout{ReciterLayout::twoColumns};
    // None: no saved order, the catalogue's own order applies. Never an
    // empty list.
    Observable<std::optional<QStringList>> order;
    // Raised by one at every accepted change (not by loading).
    Observable<int> revision{0};

    // Reads the preferences the first time only.
    void load();
    bool loaded() const { return m_loaded; }
    // Reads the layout and the order again.
    void reload();
    void setOrder(const QStringList& ids);
    void setLayout(ReciterLayout next);
    void resetOrder();

    // Tests start from a fresh, unloaded object.
    void resetForTests();

private:
    ReciterArrangement() = default;
    bool m_loaded = false;
};
