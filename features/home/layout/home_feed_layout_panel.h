#pragma once

#include "platform/base/observable.h"
#include "features/home/layout/home_feed_section.h"

#include <QMap>
#include <QPointF>
#include <QWidget>

class HomeLayoutController;
class QLabel;
class QScrollArea;

namespace home_layout_panel {
class LayoutHeader;
class TileColumn;
}  // namespace home_layout_panel

// The editor of the home layout: every section as a tile in the current
// order, with a visibility checkbox, move buttons and press-and-hold drag.
// Every change goes straight to the home layout controller.
class HomeFeedLayoutPanel : public QWidget {
public:
    explicit HomeFeedLayoutPanel(QWidget* parent = nullptr);
    ~HomeFeedLayoutPanel() override;

    // The list's own scroll area, for a hosting sheet that coordinates its
    // drag with the list's scrolling.
    QScrollArea* listScrollArea() const { return m_scroll; }

    // While a move made with the buttons animates: the two sections that
    // swapped places and their offsets in tile heights; empty at rest.
    const QMap<HomeFeedSection, QPointF>& slideOffsets() const { return m_slide; }

    // Moves with the slide animation, as the move buttons do.
    void moveWithSlide(HomeFeedSection section, int from, int to);

private:
    friend class home_layout_panel::TileColumn;

    void rebuild();

    HomeLayoutController& m_controller;
    home_layout_panel::LayoutHeader* m_header = nullptr;
    QScrollArea* m_scroll = nullptr;
    home_layout_panel::TileColumn* m_column = nullptr;
    QMap<HomeFeedSection, QPointF> m_slide;
    Subscription m_orderSub;
    Subscription m_hiddenSub;
    Subscription m_shownSub;
};
