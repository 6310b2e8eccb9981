/*
 * Splits the feed's sections into full-width blocks and runs, and lays them out under one another
 * in a single column. The constructor and each resize that changes the column count go through
 * build, which wraps a run in a holder widget of its own. The section widgets outlive these
 * layouts: build moves them from holder to holder, and releaseEntries hands them back before the
 * dashboard is deleted.
 */
#include "features/home/screen/home_dashboard.h"

#include "ui/layout/masonry_columns.h"
#include "features/home/layout/home_layout_controller.h"

#include <QVBoxLayout>

QList<HomeDashboardBlock> homeDashboardBlocks(const QList<HomeFeedSection>& sections) {
    QList<HomeDashboardBlock> blocks;
    HomeDashboardBlock run;
    // An empty run is dropped, so a hero right after the date leaves no empty block between them.
    const auto close = [&] {
        if (!run.entries.isEmpty()) blocks.append(run);
        run = {};
    };
    for (int i = 0; i < sections.size(); ++i) {
        if (sections[i] == HomeFeedSection::dateRow || sections[i] == HomeFeedSection::hero) {
            close();
            blocks.append(HomeDashboardBlock{true, {i}});
        } else {
            run.entries.append(i);
        }
    }
    close();
    return blocks;
}

HomeDashboard::HomeDashboard(QList<Entry> entries, qreal initialWidth, int gap, QWidget* parent)
    : QWidget(parent), m_entries(std::move(entries)), m_gap(gap) {
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(m_gap);
    build(homeDashboardColumns(initialWidth));
}

// Widgets still parented here would be deleted with the dashboard; clearing the list also keeps a
// later build from touching them.
void HomeDashboard::releaseEntries(QWidget* newParent) {
    for (auto& entry : m_entries) {
        entry.second->hide();
        entry.second->setParent(newParent);
    }
    m_entries.clear();
}

void HomeDashboard::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const int columns = homeDashboardColumns(width());
    if (columns != m_columns) build(columns);
}

void HomeDashboard::build(int columns) {
    m_columns = columns;
    // Take the sections out of the old blocks before those go.
    for (auto& entry : m_entries) entry.second->setParent(this);
    while (QLayoutItem* item = m_column->takeAt(0)) delete item;
    // The holders own only their layouts by now, so deleting them spares the sections.
    qDeleteAll(m_holders);
    m_holders.clear();
    QList<HomeFeedSection> sections;
    for (const auto& entry : m_entries) sections.append(entry.first);
    for (const HomeDashboardBlock& block : homeDashboardBlocks(sections)) {
        if (block.fullWidth) {
            m_column->addWidget(m_entries[block.entries.first()].second);
            continue;
        }
        auto* holder = new QWidget(this);
        m_holders.append(holder);
        QLayout* layout = nullptr;
        if (columns <= 1) {
            auto* v = new QVBoxLayout(holder);
            v->setSpacing(m_gap);
            layout = v;
        } else {
            layout = new MasonryColumns(columns, m_gap, holder);
        }
        layout->setContentsMargins(0, 0, 0, 0);
        for (int i : block.entries) layout->addWidget(m_entries[i].second);
        m_column->addWidget(holder);
    }
    // Changing a widget's parent hides it, so the moved sections must be shown again.
    for (auto& entry : m_entries) entry.second->show();
}
