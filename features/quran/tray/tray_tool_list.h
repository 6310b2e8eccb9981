#pragma once

#include "features/quran/tray/tray_rows.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>

class QGraphicsOpacityEffect;
class QGridLayout;
class QLabel;
class QScrollArea;
class TrayMorePill;
class TrayToolCell;

// The all-tools card's list in its frame. It lays the cells of its grids out
// for the room the list is given (allToolsGrid at the study text scale, again
// on every resize and scale change), fades the list's last `fadeExtent` while
// more than 24 of it lies below the view, and floats the "المزيد" pill over
// the card. It lives as long as the card it is made for.
class TrayFadedToolList : public QObject {
    Q_OBJECT

public:
    // A grid of cells; the first grid given is the eight chosen tools.
    // `columns` 0 follows the list's column count.
    struct Grid {
        QGridLayout* layout = nullptr;
        QList<TrayToolCell*> cells;
        int columns = 0;
    };
    // A grid of cells for the rows, in `fixedColumns` or the list's.
    static Grid makeGrid(const QList<CardActionRow>& rows, int fixedColumns, QColor ink);
    // The place of the section label over the eight: the label, or a gap of
    // 8 where it gives way.
    static QWidget* labelSlot(QLabel* label);

    TrayFadedToolList(QScrollArea* list, QList<Grid> grids, QWidget* sectionLabel, bool dark, double fadeExtent,
                      double moreAfter, QWidget* card);

    // The card's ayah text, two lines high unless the card is short;
    // `hafsLine` when a Hafs number line stands under it.
    void setHeadline(QLabel* text, bool hafsLine);

    const AllToolsGrid& grid() const { return m_grid; }
    // Whether the list's bottom fades out: only while there is more below.
    bool fading() const;
    TrayMorePill* pill() const { return m_pill; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fit();
    void fitHeadline();
    void follow();

    QScrollArea* m_list;
    QList<Grid> m_grids;
    QPointer<QWidget> m_label;
    QWidget* m_card;
    QPointer<QLabel> m_headline;
    bool m_hafsLine = false;
    double m_fadeExtent;
    QGraphicsOpacityEffect* m_fade;
    TrayMorePill* m_pill;
    AllToolsGrid m_grid;
};
