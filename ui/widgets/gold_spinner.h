#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// A gold arc turning while something loads. It turns only while shown, so
// a spinner left in a hidden page costs nothing. On a gold fill (a busy
// button) it takes another colour.
class GoldSpinner : public QWidget {
public:
    explicit GoldSpinner(int diameter = 36, QWidget* parent = nullptr);
    void setColor(const QColor& color);
    QColor color() const { return m_color; }

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    QTimer m_timer;
    int m_angle = 0;
    QColor m_color;
};
