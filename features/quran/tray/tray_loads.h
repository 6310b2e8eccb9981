#pragma once

#include "features/quran/tray/ayah_tray_content.h"
#include "features/quran/tray/tray_rows.h"

#include <qcoro/qcorotask.h>

#include <array>
#include <functional>
#include <memory>

// The loads of a tray's cards: one per source, each running, answered, not
// installed or failed for the ayah the tray shows. An answer that comes
// back after the tray moved to another ayah, or closed, is dropped.
class TrayLoads {
public:
    // `started` is told as a load begins, `answered` as it comes back for
    // the ayah it began with.
    TrayLoads(std::array<TrayLoad, kTrayLoaderCount> sources, std::function<void(TrayLoader)> started,
              std::function<void(TrayLoader)> answered);
    ~TrayLoads();
    TrayLoads(const TrayLoads&) = delete;
    TrayLoads& operator=(const TrayLoads&) = delete;

    const TrayLoadState& state(TrayLoader which) const { return m_states[static_cast<size_t>(which)]; }

    // The loads are for `ayah` from now on; those still out for another
    // are dropped when they answer.
    void forAyah(TrayAyah ayah);
    // Starts every load, the tafsir books only when asked: their list is
    // the same for every ayah.
    void startAll(bool withTafsirBooks);
    void start(TrayLoader which);

    // What the loads left for each tool's row; the surah's name and the
    // sayings' install are the tray's to add.
    TrayRowFacts rowFacts() const;

private:
    QCoro::Task<void> run(TrayLoader which);

    std::array<TrayLoad, kTrayLoaderCount> m_sources;
    std::function<void(TrayLoader)> m_started, m_answered;
    std::array<TrayLoadState, kTrayLoaderCount> m_states;
    TrayAyah m_ayah;
    int m_round = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
