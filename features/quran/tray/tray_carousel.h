#pragma once

#include <QPointF>
#include <QRegion>
#include <QWidget>

#include <vector>

class AyahActionCarouselOverlay;
class FrameTicker;

// The carousel of the tray's cards: pages side by side, right to left
// (page 0 rightmost), a viewport fraction wide each so that neighbours show
// beside the current card in a wide tray. A horizontal drag or the arrow
// keys move between cards; a jump springs there in 320 ms.
class TrayCarousel : public QWidget {
public:
    TrayCarousel(AyahActionCarouselOverlay* tray, QWidget* parent);

    void setPages(std::vector<QWidget*> pages);
    // Puts a new widget in place of one page.
    void replacePage(int page, QWidget* widget);
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    QWidget* pageWidget(int page) const;
    void setFraction(double fraction);
    double fraction() const { return m_fraction; }
    double position() const { return m_position; }
    bool scrolling() const;
    void jumpTo(int page);
    void animateTo(int page, int ms = 320);
    // Where the cards beside the current one show, in the carousel's
    // coordinates: the tray lets the pointer in there too.
    QRegion sideCards() const;
    // Whether a vertical drag on the cards moves the sheet.
    void setSheetDrag(bool on) { m_sheetDrag = on; }

protected:
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;

private:
    void place();
    void setPosition(double position);
    void settle(double velocityPages);
    int pageAt(QPointF at) const;

    AyahActionCarouselOverlay* m_tray;
    std::vector<QWidget*> m_pages;
    double m_fraction = 0.94;
    double m_position = 0;
    FrameTicker* m_ticker = nullptr;
    bool m_animating = false;
    // Pointer tracking: a press decides between a page swipe and a sheet
    // drag once it has moved far enough.
    enum class Drag { none, pending, horizontal, vertical };
    Drag m_dragKind = Drag::none;
    QPointF m_pressAt;
    QPointF m_lastAt;
    double m_pressPosition = 0;
    qint64 m_lastMs = 0;
    double m_velocityX = 0;
    double m_velocityY = 0;
    bool m_sheetDrag = false;
};
