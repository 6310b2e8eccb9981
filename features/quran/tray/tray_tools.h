#pragma once

#include "platform/base/observable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Preferences;

// The study tools the ayah tray offers, in their fixed order. A tool's
// stored form is its name ("wordMeanings").
enum class TrayTool {
    tafsir,
    audio,
    translation,
    asbab,
    irab,
    mutashabihat,
    wordMeanings,
    sarf,
    balagha,
    topics,
    mawsuah,
    waqafat,
    qiraat,
    surahInfo,
    nasekh,
    ahkam,
    fatwas,
    corpus,
    qa,
    sayings,
    nuzha,
};

inline constexpr int kTrayToolCount = 21;

QList<TrayTool> allTrayTools();
QString trayToolName(TrayTool tool);
std::optional<TrayTool> trayToolNamed(const QString& name);
QString trayToolLabel(TrayTool tool);
QString trayToolDescription(TrayTool tool);

// A titled group of the all-tools card.
struct TrayToolGroup {
    QString title;
    QList<TrayTool> tools;
    bool operator==(const TrayToolGroup&) const = default;
};

// Which tools the tray shows and in which order: the user's choice, kept in
// the preferences store and published to the open trays. Every change is
// published first and stored after; a store that fails leaves the published
// choice in force for the run. UI thread only.
class TrayTools {
public:
    static constexpr const char* kHiddenKey = "tray.hiddenTools";
    static constexpr const char* kOrderKey = "tray.toolOrder";
    // Set once the one-time change that shows the nuzha tool again has run.
    static constexpr const char* kNuzhaShownKey = "tray.nuzhaShownByDefault";

    // Every tool that has a card (all but the encyclopedia's topics, which
    // only live inside the topics card), in their default order.
    static const QList<TrayTool>& defaultOrder();
    static const QList<TrayTool>& defaultEight();
    static const QList<TrayToolGroup>& groups();
    // The parts of a merged card, head first; the tool alone otherwise.
    static QList<TrayTool> mergeGroup(TrayTool tool);
    static bool isMergedHead(TrayTool tool);
    static bool isCardTool(TrayTool tool);

    static Observable<QList<TrayTool>>& hidden();
    static Observable<QList<TrayTool>>& order();

    // Reads the stored choice, once per run. `store` defaults to the
    // process's.
    static void load(Preferences* store = nullptr);
    static bool loaded();

    // The card tools in the user's order; a tool missing from a stored order
    // takes its default place beside its default neighbour.
    static QList<TrayTool> ordered();
    // At most eight shown tools for the head of the all-tools card and the
    // carousel, a merged card counting once for all its parts.
    static QList<TrayTool> eightTools();
    static TrayTool compactOf(TrayTool tool);
    static QList<TrayTool> compactTools();
    // The groups with their shown tools that are not among the eight; empty
    // groups are kept.
    static QList<TrayToolGroup> restOfEight();

    static void setShown(TrayTool tool, bool shown, Preferences* store = nullptr);
    static void setOrder(const QList<TrayTool>& tools, Preferences* store = nullptr);
    static void resetOrder(Preferences* store = nullptr);

    // Back to a first start; for tests.
    static void resetForTesting();

private:
    static bool shownCompact(TrayTool tool);
    static bool headShown(TrayTool head);
};
