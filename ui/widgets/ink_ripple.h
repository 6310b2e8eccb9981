#pragma once

#include <QColor>
#include <QObject>
#include <QPainterPath>
#include <QPointF>
#include <QVariantAnimation>

class QPainter;
class QWidget;

// The press feedback of drawn controls: a circle that spreads from the press
// point over 200 ms and fades out after release, clipped to the control.
class InkRipple : public QObject {
    Q_OBJECT

public:
    explicit InkRipple(QWidget* owner);

    void press(const QPointF& at);
    void release();
    void paint(QPainter& painter, const QPainterPath& clip, const QColor& ink) const;
    bool isActive() const { return m_opacity > 0; }

private:
    QWidget* m_owner;
    QPointF m_center;
    qreal m_spread = 0;
    qreal m_opacity = 0;
    QVariantAnimation m_grow;
    QVariantAnimation m_fade;
};
