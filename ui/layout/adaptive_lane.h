#pragma once

#include <QSizeF>
#include <QWidget>

#include <optional>

class QHBoxLayout;

// Small tools that adapt screens to the window: the tablet and landscape
// tests, the content lane (the width of the area beside the desktop
// sidebar), and the functions that centre or pad content inside it and count
// how many columns fit. The pure forms take sizes; the widget forms read the
// window and the nearest ContentLane.

namespace AppBreakpoints {
// The shortest side is at least 600 logical pixels.
bool isTablet(const QSizeF& screen);
bool isLandscape(const QSizeF& screen);
// Of the context's window.
bool isTablet(const QWidget* context);
bool isLandscape(const QWidget* context);
}  // namespace AppBreakpoints

// The lane in which a subtree's content lies. The shell's desktop layout
// wraps its page stack in one; its width is the width offered to that area
// (its own width unless set). Dependents listen to laneWidthChanged.
class ContentLane : public QWidget {
    Q_OBJECT

public:
    explicit ContentLane(QWidget* child = nullptr, QWidget* parent = nullptr);

    qreal laneWidth() const;
    // Fixes the lane width (std::nullopt: follow this widget's own width).
    void setLaneWidth(std::optional<qreal> width);
    void setChild(QWidget* child);

    // The nearest enclosing lane, or nullptr.
    static ContentLane* of(const QWidget* context);
    // Its width, or the window's width when there is none.
    static qreal widthOf(const QWidget* context);

signals:
    void laneWidthChanged(qreal width);

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void publish();

    QHBoxLayout* m_layout;
    std::optional<qreal> m_fixed;
    qreal m_published = -1;
};

// The width a centred lane gives its child: nullopt (unchanged) when the lane
// is at most maxWidth + 1 wide, else maxWidth.
std::optional<qreal> centredLaneWidth(qreal laneWidth, qreal maxWidth = 1080);

// Wraps a child so that it is at most maxWidth wide and aligned to the top
// centre whenever the lane is wider than maxWidth + 1; otherwise the child
// fills the wrapper.
class CentredLane : public QWidget {
    Q_OBJECT

public:
    explicit CentredLane(QWidget* child, qreal maxWidth = 1080, QWidget* parent = nullptr);
    bool isConstrained() const { return m_constrained; }

protected:
    bool event(QEvent* e) override;

private:
    void refresh();

    QWidget* m_child;
    qreal m_maxWidth;
    bool m_constrained = false;
    QMetaObject::Connection m_laneConnection;
};

QWidget* centredLane(QWidget* child, qreal maxWidth = 1080);

// Side padding that centres content of at most contentMaxWidth in the lane:
// (L - contentMaxWidth) / 2 when contentMaxWidth < L - 2·base, else base.
// Off the desktop it is base.
qreal desktopLanePad(qreal laneWidth, qreal contentMaxWidth, qreal base = 16, bool desktop = true);
qreal desktopLanePad(const QWidget* context, qreal contentMaxWidth, qreal base = 16);

// floor(width / laneWidth) clamped to 1..max.
int laneCount(qreal width, qreal laneWidth = 420, int max = 3);

// Side padding that centres content in a lane of 1080 (desktop) or 720.
qreal centredContentHPad(qreal width, qreal base, bool desktop = true);
