// The tray's own cards: a tool's card and the tabs of a merged one, the
// header every card wears, and the rows of the tools from what the loads
// left.

#include "features/quran/tray/ayah_tray_overlay.h"

#include "core/l10n/numerals.h"
#include "core/quran/ayah_number_maps.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/reduced_motion.h"
#include "ui/widgets/fa_icon.h"
#include "data/study/ayah_note_stores.h"
#include "data/study/irab_repository.h"
#include "data/study/study_extras_repository.h"
#include "data/study/study_note.h"
#include "features/quran/tray/ayah_tray_cards.h"
#include "features/quran/tray/tray_card_header.h"
#include "features/study_cards/tray_card_texts.h"
#include "features/quran/tray/tray_tool_chooser.h"
#include "features/quran/tray/tray_widgets.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSequentialIterable>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

TrayRowFacts AyahActionCarouselOverlay::rowFacts() const {
    TrayRowFacts f = m_loads.rowFacts();
    f.surahName = surahName(m_config.surah);
    f.sayingsInstalled = m_sayingsInstalled;
    return f;
}

TrayRows AyahActionCarouselOverlay::toolRows() {
    QPointer<AyahActionCarouselOverlay> self(this);
    return trayToolRows(rowFacts(), [self](TrayTool tool) {
        if (self) self->openTool(tool);
    });
}

QWidget* AyahActionCarouselOverlay::cardHeader(FaGlyph icon, const QString& title, const QString& subtitle,
                                               bool fontStepper, QWidget* parent, QWidget* trailing,
                                               std::function<void()> onExpand, bool showIconAndTitle) {
    // A part of a merged card leaves its icon and title to the tab.
    const TrayHeaderLead lead = m_buildingPart     ? TrayHeaderLead::stretch
                                : showIconAndTitle ? TrayHeaderLead::iconAndTitle
                                                   : TrayHeaderLead::none;
    QPointer<AyahActionCarouselOverlay> self(this);
    return trayCardHeader(
        {icon, title, subtitle, fontStepper, trailing, std::move(onExpand)}, lead, m_cardHost->colours(),
        [self](QWidget* control) {
            if (self) self->openMenuFrom(TrayMenu::textSize, control);
        },
        parent);
}

QWidget* AyahActionCarouselOverlay::buildToolCard(TrayTool tool) {
    auto* card = new QWidget;
    card->setLayoutDirection(Qt::RightToLeft);
    card->setProperty("trayTool", trayToolName(tool));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 10, 16, 0);
    column->setSpacing(4);
    QPointer<AyahActionCarouselOverlay> self(this);
    const auto mergedTabs = [&](TrayTool head, QWidget* parent) {
        return m_tabs.strip(
            head, trayToolRows(rowFacts(), {}), m_cardHost->colours(),
            [self] {
                if (self) self->rebuild();
            },
            parent);
    };
    // A merged head shows its chosen part under the tabs; the part's header
    // leaves its icon and title to the tab.
    if (QWidget* tabs = mergedTabs(tool, card)) {
        const TrayTool part = trayShownParts(tool).value(tabs->property("selected").toInt(), tool);
        column->addWidget(tabs);
        m_buildingPart = true;
        const bool built = buildStudyCard(part, column, card);
        m_buildingPart = false;
        if (built) return card;
        delete tabs;
    } else if (buildStudyCard(trayShownParts(tool).value(0, tool), column, card)) {
        return card;
    }
    const TrayRows rows = trayToolRows(rowFacts(), {});
    const auto row = trayCompactRow(tool, rows, trayShownParts(tool), {});
    column->addWidget(
        cardHeader(row ? row->icon : faSolid(0xF518), row ? row->title : trayToolLabel(tool), QString(), true, card));
    TrayTool shown = tool;
    if (QWidget* tabs = mergedTabs(tool, card)) {
        column->addWidget(tabs);
        shown = trayShownParts(tool).value(tabs->property("selected").toInt(), tool);
    }
    const auto own = rows.find(shown);
    if (own != rows.end()) {
        QLabel* summary = trayLabel(own->second.subtitle, m_palette.muted, 12, QFont::Normal, card);
        summary->setObjectName(QStringLiteral("tray-card-summary"));
        summary->setProperty("trayTool", trayToolName(shown));
        column->addWidget(summary);
    }
    // The card's own view comes with its content; until then the card says
    // so instead of showing something it is not.
    column->addWidget(m_faces.waitingFace(shown, m_palette.muted, card), 1);
    return card;
}
