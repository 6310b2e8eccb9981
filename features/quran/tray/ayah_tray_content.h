#pragma once

#include "features/quran/tray/tray_tools.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPair>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>

// The sixteen loads the tray starts for its ayah, all together, each
// answering on its own. What each one answers is what its card reads.
enum class TrayLoader {
    tafsirBooks,
    translation,
    asbab,
    note,
    mutashabihat,
    irab,
    wordMeanings,
    sarf,
    balagha,
    ayahTopics,
    waqafat,
    qiraat,
    mukhtasarExtras,
    studyExtras,
    sayings,
    nuzha,
};
inline constexpr int kTrayLoaderCount = 16;

// The order the loads start in when a tray opens.
const std::array<TrayLoader, kTrayLoaderCount>& trayLoaderOrder();
// The loads a tool's card waits for; none for a card that loads nothing.
std::optional<TrayLoader> trayLoaderOf(TrayTool tool);

// The ayah a load began with.
struct TrayAyah {
    int surah = 0;
    int ayah = 0;
    QList<int> hafsAyahs;
    bool operator==(const TrayAyah&) const = default;
};

// Thrown by a source whose store is not installed in this program; the card
// then shows its unavailable face.
struct TrayStoreMissing {};

// What a load answers: the data its card reads and how many items it holds
// (0: nothing for this ayah).
struct TrayAnswer {
    QVariant data;
    int count = 0;
};

using TrayLoad = std::function<QCoro::Task<TrayAnswer>(TrayAyah)>;

// Where every load goes. The program's stores by default; tests give their
// own. A source must not capture anything the tray owns: a load can outlive
// the tray that started it.
struct TrayContentSources {
    std::array<TrayLoad, kTrayLoaderCount> loads;
    // Where the user's note of an ayah is written (an empty text deletes it).
    std::function<QCoro::Task<void>(int surah, int ayah, QString text)> saveNote;
    // Whether a note the disk refused is still kept in memory, not on disk.
    std::function<bool()> noteOwed;
    // The ayahs of a topic of the topics card, in the mushaf numbering.
    std::function<QCoro::Task<QList<QPair<int, int>>>(qint64 topicId)> topicAyahs;
    TrayLoad& operator[](TrayLoader which) { return loads[static_cast<size_t>(which)]; }
    const TrayLoad& operator[](TrayLoader which) const { return loads[static_cast<size_t>(which)]; }
    static TrayContentSources standard();
};

// One load's state in the tray.
struct TrayLoadState {
    bool loading = false;
    bool loadedOnce = false;
    bool missing = false;
    // The last load threw (a missing store included).
    bool failed = false;
    TrayAnswer answer;
    // An empty answer: no content for this ayah.
    bool empty() const { return answer.count == 0; }
};
