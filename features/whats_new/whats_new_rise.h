#pragma once

#include <QWidget>

class QGraphicsOpacityEffect;

// How far the item at `index` of a sheet's list has entered (0 hidden, 1 in
// place) when the entrance controller stands at `value` (0..1): items start
// 40 ms apart, each runs 420 ms of the 980 ms entrance with an ease-out
// cubic, and items from the fifteenth on start together.
qreal whatsNewRiseProgress(qreal value, int index);

// One entering item: it fades in and slides up from 0.12 of its own height
// below its place.
class WhatsNewRise : public QWidget {
    Q_OBJECT

public:
    // The whole entrance: the fifteenth item's start and its run.
    static constexpr int kEntranceMs = 40 * 14 + 420;

    WhatsNewRise(QWidget* child, int index, QWidget* parent = nullptr);
    int index() const { return m_index; }
    QWidget* child() const { return m_child; }
    void setEntrance(qreal value);
    qreal progress() const { return m_progress; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void place();

    QWidget* m_child;
    int m_index;
    qreal m_progress = 1;
    QGraphicsOpacityEffect* m_fade = nullptr;
};
