#pragma once

#include <QEventPoint>
#include <QList>
#include <QPointF>
#include <QWidget>

#include <functional>

class QTouchEvent;

// Takes the taps of the leaf overview over the shrunken leaves, and the
// fingers that pinch it (spread apart, they close it); nothing shows through
// it but the leaves beneath.
class OverviewTapCatcher : public QWidget {
public:
    struct Pinch {
        std::function<bool()> start;
        std::function<void(double scale)> update;
        std::function<void(double velocity)> end;
    };

    OverviewTapCatcher(std::function<void(QPointF)> onTap, Pinch pinch, QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    static double spanOf(const QList<QEventPoint>& points);
    void touch(QTouchEvent* event);

    std::function<void(QPointF)> m_onTap;
    Pinch m_pinch;
    bool m_pinching = false;
    double m_startSpan = 0;
};
