#pragma once

#include <QEasingCurve>
#include <QPixmap>
#include <QWidget>

// A picture of a widget that has just gone, fading out where it stood over
// what took its place: the way a page or a card leaves without the widget
// itself living on. It takes no input, so every click reaches what lies
// beneath, and it deletes itself at the end. Its opacity runs from 1 to 0
// through `curve` taken backwards, as a reversed entrance does.
class FadingPicture : public QWidget {
public:
    FadingPicture(QPixmap picture, const QRect& geometry, int durationMs, QEasingCurve curve, QWidget* parent);

    qreal shownOpacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap m_picture;
    QEasingCurve m_curve;
    qreal m_opacity = 1;
};
