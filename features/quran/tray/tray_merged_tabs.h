#pragma once

#include "features/quran/tray/tray_rows.h"
#include "features/quran/tray/tray_tools.h"
#include "features/quran_base/widgets/tray_card.h"

#include <QHash>

#include <functional>
#include <optional>

class QWidget;

// The parts of the tray's merged cards, shown one at a time: the part each
// merged card shows, kept while the tray builds its cards again, and the
// strip of chips that chooses it.
class TrayMergedTabs {
public:
    // The part chosen on the merged card `head`; none before any choice.
    std::optional<int> chosen(TrayTool head) const;
    // Chooses the part of `head` that `tool` stands for.
    void choose(TrayTool head, TrayTool tool);

    // The chips of `head`, none for a card of one part; the property
    // "selected" holds the part shown. A part without content reads muted.
    // A chip tapped chooses its part, then `changed` runs.
    QWidget* strip(TrayTool head, const TrayRows& rows, const TrayCardColours& inks, std::function<void()> changed,
                   QWidget* parent);

private:
    QHash<TrayTool, int> m_chosen;
    // The part each merged card last showed selected.
    QHash<TrayTool, int> m_shown;
};
