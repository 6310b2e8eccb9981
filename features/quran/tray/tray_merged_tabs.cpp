/*
 * Remembers which part each merged card shows and builds the strip of chips that switches between
 * them. A strip takes its selection from the stored choice or, without one, from the first part
 * whose row is not dimmed, and notes what it showed for the next build. A tapped chip does not
 * restyle the strip; it stores the choice and calls back, so that the owner can build the card
 * again.
 */
#include "features/quran/tray/tray_merged_tabs.h"

#include "features/quran/tray/tray_faded_row.h"
#include "features/quran/tray/tray_tab_chip.h"
#include "ui/theme/app_colors.h"

#include <QBoxLayout>
#include <QPushButton>

#include <algorithm>
#include <utility>

std::optional<int> TrayMergedTabs::chosen(TrayTool head) const {
    const auto it = m_chosen.constFind(head);
    if (it == m_chosen.cend()) return std::nullopt;
    return *it;
}

void TrayMergedTabs::choose(TrayTool head, TrayTool tool) {
    QList<TrayTool> parts;
    for (TrayTool t : TrayTools::mergeGroup(head))
        if (TrayTools::isCardTool(t)) parts << t;
    // The stored number is a place among the group's card tools only. A tool not found there gives
    // -1, which becomes 0, the first part.
    m_chosen[head] = std::max<qsizetype>(0, parts.indexOf(tool));
}

QWidget* TrayMergedTabs::strip(TrayTool head, const TrayRows& rows, const TrayCardColours& inks,
                               std::function<void()> changed, QWidget* parent) {
    const QList<TrayTool> parts = trayShownParts(head);
    if (parts.size() < 2) return nullptr;
    const auto hasContent = [&rows](TrayTool t) {
        const auto it = rows.find(t);
        return it != rows.end() && !it->second.dimmed;
    };
    int selected = 0;
    if (const std::optional<int> stored = chosen(head)) {
        // A stored choice wins even when its part has no content.
        selected = *stored;
    } else {
        for (qsizetype i = 0; i < parts.size(); ++i)
            if (hasContent(parts[i])) {
                selected = static_cast<int>(i);
                break;
            }
    }
    // Guards the lookup against a stored index beyond the parts shown now: index 2 with two parts
    // becomes 1.
    selected = std::clamp(selected, 0, static_cast<int>(parts.size()) - 1);
    // The card is built afresh when its selection moves: the chips start
    // from the fills the last card showed and pass them on.
    const int before = m_shown.value(head, selected);
    m_shown[head] = selected;
    // The chips scroll sideways when the parts' names do not fit the card.
    auto* strip = new QWidget;
    strip->setLayoutDirection(Qt::RightToLeft);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(6);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const TrayTool part = parts[i];
        const auto it = rows.find(part);
        std::optional<int> n;
        if (it != rows.end()) n = leadingCount(it->second.subtitle);
        auto* chip = new TrayTabChip(trayPartLabel(part), n, strip);
        chip->setObjectName(QStringLiteral("tray-tab-") + trayToolName(part));
        chip->setChecked(i == selected);
        QColor fill = inks.text;
        fill.setAlphaF(inks.dark ? 0.14 : 0.07);
        // If part 0 was shown before and part 1 is now, chip 0 starts from gold and chip 1 from
        // the plain fill.
        const QColor fillBefore = i == before ? inks.gold : fill;
        if (i == selected)
            chip->setInks(inks.gold, Qt::white, Qt::white, fillBefore);
        else
            chip->setInks(fill, hasContent(part) ? inks.text : inks.muted, AppColors::accentInkFor(inks.dark),
                          fillBefore);
        const int index = static_cast<int>(i);
        // The handler lives as long as the strip and uses this object, which must therefore
        // outlive the strips it builds.
        QObject::connect(chip, &QPushButton::clicked, strip, [this, head, index, changed] {
            // Stored before the callback, so a strip built inside it already shows the new part.
            m_chosen[head] = index;
            if (changed) changed();
        });
        row->addWidget(chip);
    }
    row->addStretch();
    auto* tabs = new TrayFadedRow(strip, parent);
    tabs->setObjectName(QStringLiteral("tray-merged-tabs"));
    tabs->setProperty("selected", selected);
    return tabs;
}
