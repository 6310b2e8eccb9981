#pragma once

#include "features/home/layout/home_feed_section.h"

#include <QList>
#include <QPair>
#include <QWidget>

class QVBoxLayout;

// Runs of the dashboard: the date and the hero each stand alone at full
// width; the sections between them form runs laid out in columns.
struct HomeDashboardBlock {
    bool fullWidth = false;
    QList<int> entries;  // indexes into the dashboard's entries

    bool operator==(const HomeDashboardBlock&) const = default;
};
QList<HomeDashboardBlock> homeDashboardBlocks(const QList<HomeFeedSection>& sections);

// The wide desktop form of the home feed: full-width date and hero, the
// other sections in a masonry of one to three columns by the width.
class HomeDashboard : public QWidget {
    Q_OBJECT

public:
    using Entry = QPair<HomeFeedSection, QWidget*>;

    HomeDashboard(QList<Entry> entries, qreal initialWidth, int gap = 12, QWidget* parent = nullptr);
    // Gives the entries back to `newParent` before the dashboard goes.
    void releaseEntries(QWidget* newParent);

    int columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void build(int columns);

    QList<Entry> m_entries;
    int m_gap;
    int m_columns = 0;
    QVBoxLayout* m_column;
    QList<QWidget*> m_holders;
};
