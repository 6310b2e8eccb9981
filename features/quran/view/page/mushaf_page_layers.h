#pragma once

#include <QPointF>
#include <QTimer>
#include <QWidget>

#include <optional>

class MushafPage;
class QAccessibleInterface;

// The box the layers share: it lays the page out at every resize and takes
// the double tap and the mouse's hover.
class MushafPageBody : public QWidget {
public:
    static constexpr int kLongPressMs = 500;

    explicit MushafPageBody(MushafPage* page);

    MushafPage* page() const { return m_page; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // A click that did not pan the page selects what is under it; the
    // press and release still go on to the zoom viewer. A press held still
    // is a long press, and its release is no click.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool pinching() const;
    void held();

    MushafPage* m_page;
    std::optional<QPointF> m_pressAt;
    QPointF m_pressGlobal;
    bool m_longPressed = false;
    QTimer m_hold;
    // A click waiting out the double-click interval (see
    // MushafPageGestures::doubleTapChangesView).
    QTimer m_pendingTap;
    QPointF m_tapAt, m_tapGlobal;
};

// The layers over the page drawing: crease, edge line, hover glow and
// highlights. It never takes the pointer.
class MushafPageOverlay : public QWidget {
public:
    explicit MushafPageOverlay(MushafPage* page, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    MushafPage* m_page;
};

// The page body as assistive technologies see it, for QAccessible's list of
// factories.
QAccessibleInterface* mushafPageAccessibleFactory(const QString& className, QObject* object);
