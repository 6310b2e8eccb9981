/*
 * The animation runs between show and hide events, and each step stores the turn, from 0 to 1, in
 * m_turn for paintEvent to draw.
 */
#pragma once

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

// An indeterminate circular progress indicator: an arc that turns.
class HomeProgressRing : public QWidget {
    Q_OBJECT

public:
    explicit HomeProgressRing(QColor color, int diameter = 36, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    QColor m_color;
    qreal m_turn = 0;
    QVariantAnimation m_spin;
};
