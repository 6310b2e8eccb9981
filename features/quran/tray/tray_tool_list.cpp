/*
 * Arranges grids of tool cells inside a scroll area and fades its lower edge while more tools lie
 * below. makeGrid gives the cells a first placement, and fit then sizes and places them again from
 * the room available. Resizing the list or its viewport runs fit and then follow, scrolling runs
 * follow alone, and resizing the card adjusts the headline. Cells are moved within their grids and
 * not rebuilt.
 */
#include "features/quran/tray/tray_tool_list.h"

#include "core/l10n/numerals.h"
#include "core/services/study_text_scale.h"
#include "ui/theme/app_text_style.h"
#include "features/quran/tray/tray_widgets.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

// Builds one panel of cells in reading order, so with four columns the sixth cell lands in row 1,
// column 1. A fixedColumns of zero or less leaves the number of columns to fit. The panel has no
// parent yet and is reached through the returned layout's parentWidget().
TrayFadedToolList::Grid TrayFadedToolList::makeGrid(const QList<CardActionRow>& rows, int fixedColumns, QColor ink) {
    auto* panel = new QWidget;
    Grid grid{new QGridLayout(panel), {}, fixedColumns};
    grid.layout->setContentsMargins(0, 0, 0, 0);
    grid.layout->setSpacing(0);
    // Laid in four until the list knows its width.
    const int columns = fixedColumns > 0 ? fixedColumns : 4;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const CardActionRow& row = rows[i];
        auto* cell = new TrayToolCell(row.glyph, row.title, ink, row.onTap);
        cell->setObjectName(QStringLiteral("tray-cell-") + row.key);
        if (const std::optional<int> badge = row.badge()) cell->setBadge(formatNumerals(QString::number(*badge)));
        cell->setDimmed(row.dimmed);
        cell->setToolTip(row.subtitle);
        cell->setAccessibleDescription(row.subtitle);
        grid.layout->addWidget(cell, static_cast<int>(i / columns), static_cast<int>(i % columns));
        grid.cells << cell;
    }
    for (int c = 0; c < columns; ++c) grid.layout->setColumnStretch(c, 1);
    return grid;
}

QWidget* TrayFadedToolList::labelSlot(QLabel* label) {
    auto* slot = new QWidget;
    // The slot keeps this height when the label inside it is hidden, so a small gap remains
    // between the sections.
    slot->setMinimumHeight(8);
    auto* column = new QVBoxLayout(slot);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(label);
    return slot;
}

TrayFadedToolList::TrayFadedToolList(QScrollArea* list, QList<Grid> grids, QWidget* sectionLabel, bool dark,
                                     double fadeExtent, double moreAfter, QWidget* card)
    : QObject(card), m_list(list), m_grids(std::move(grids)), m_label(sectionLabel), m_card(card),
      m_fadeExtent(fadeExtent), m_fade(new QGraphicsOpacityEffect(list->viewport())),
      m_pill(new TrayMorePill(list, dark, moreAfter, card)) {
    // The mask rides on the viewport, so the fade stays at the bottom of the
    // view while the tools scroll through it.
    m_fade->setOpacity(1);
    // The effect stays off until follow finds enough left to scroll.
    m_fade->setEnabled(false);
    list->viewport()->setGraphicsEffect(m_fade);
    // The list and its viewport are both watched because fit uses the height of the one and the
    // width of the other. The card's height decides the headline.
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    card->installEventFilter(this);
    QScrollBar* bar = list->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &TrayFadedToolList::follow);
    connect(bar, &QScrollBar::rangeChanged, this, &TrayFadedToolList::follow);
    fit();
}

void TrayFadedToolList::setHeadline(QLabel* text, bool hafsLine) {
    m_headline = text;
    m_hafsLine = hafsLine;
    fitHeadline();
}

bool TrayFadedToolList::fading() const { return m_fade->isEnabled(); }

bool TrayFadedToolList::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == m_card) {
            fitHeadline();
        } else {
            fit();
            follow();
        }
    }
    return QObject::eventFilter(watched, event);
}

// Chooses one scale, cell height and column count for the whole list, then applies them to each
// grid. Titles of the first grid go into both word lists, those of later grids into the second
// alone.
void TrayFadedToolList::fit() {
    QStringList eight, all;
    for (qsizetype i = 0; i < m_grids.size(); ++i)
        for (const TrayToolCell* cell : m_grids[i].cells) {
            if (i == 0) eight << cell->text();
            all << cell->text();
        }
    QFont font = m_list->font();
    font.setWeight(QFont::DemiBold);
    // Measures in the weight set above, at the size the cells will get for that scale. Rounding up
    // and adding 2 leaves a little slack: 40.3 becomes 43.
    const auto widthOf = [&font](const QString& word, double scale) {
        setLogicalPixelSize(font, 12.5 * scale);
        return std::ceil(QFontMetricsF(font).horizontalAdvance(word)) + 2;
    };
    const AllToolsGrid g = allToolsGrid(std::max(1, m_list->viewport()->width()), double(m_list->height()),
                                        StudyTextScale::current().value(), eight, all, widthOf);
    m_grid = g;
    for (const Grid& grid : m_grids) {
        // A grid made with a fixed number of columns keeps it, whatever the fit chooses for the
        // others.
        const int columns = grid.columns > 0 ? grid.columns : g.columns;
        for (qsizetype i = 0; i < grid.cells.size(); ++i) {
            TrayToolCell* cell = grid.cells[i];
            cell->setFit(g.compact, qRound(g.cellHeight()), 12.5 * g.scale);
            const auto row = static_cast<int>(i / columns), column = static_cast<int>(i % columns);
            int r = -1, c = -1, rs = 0, cs = 0;
            grid.layout->getItemPosition(grid.layout->indexOf(cell), &r, &c, &rs, &cs);
            // Cells already in place are left alone. Going from four columns to three, the fourth
            // cell moves from row 0, column 3 to row 1, column 0, while the first three stay.
            if (r == row && c == column) continue;
            grid.layout->removeWidget(cell);
            grid.layout->addWidget(cell, row, column);
        }
        // QGridLayout does not drop columns that have been emptied, so their stretch is set to
        // zero. Otherwise a grid cut from four columns to three would still give a share of its
        // width to the fourth.
        for (int c = 0; c < std::max(columns, grid.layout->columnCount()); ++c)
            grid.layout->setColumnStretch(c, c < columns ? 1 : 0);
        if (QWidget* panel = grid.layout->parentWidget()) panel->setProperty("columns", columns);
    }
    if (m_label) m_label->setVisible(g.label);
}

void TrayFadedToolList::fitHeadline() {
    // The card can be resized before setHeadline has supplied a label.
    if (!m_headline) return;
    const bool isShort = allToolsCardShort(double(m_card->height()), StudyTextScale::current().value(), m_hafsLine);
    // One line of the ayah's text, or two.
    m_headline->setMaximumHeight(isShort ? 30 : 56);
}

void TrayFadedToolList::follow() {
    const QScrollBar* bar = m_list->verticalScrollBar();
    // The last 24 pixels do not count: with a maximum of 300, the fade shows at 270 and is gone at
    // 276.
    const bool more = bar->maximum() - bar->value() > 24;
    m_fade->setEnabled(more);
    if (!more) return;
    const double height = m_list->viewport()->height();
    // The share of the view that stays fully opaque. A view 400 high with a fade of 80 gives 0.8,
    // and a fade taller than the view gives 0, so the mask thins out from the very top.
    const double f = height > 0 ? std::clamp((height - m_fadeExtent) / height, 0.0, 1.0) : 1.0;
    QLinearGradient mask(0, 0, 0, 1);
    // The stops are fractions of the painted area and not pixels, so f has to be worked out again
    // when the height changes, which is why a resize ends in follow.
    mask.setCoordinateMode(QGradient::ObjectBoundingMode);
    mask.setColorAt(0, Qt::black);
    mask.setColorAt(f, Qt::black);
    mask.setColorAt(1, Qt::transparent);
    m_fade->setOpacityMask(mask);
}
