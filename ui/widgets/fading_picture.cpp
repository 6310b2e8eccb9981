/*
 * Lays a picture over its parent, fades it out and then deletes itself. The constructor also
 * shows, raises and starts it, so a caller has nothing further to run.
 */
#include "ui/widgets/fading_picture.h"

#include <QPainter>
#include <QVariantAnimation>

FadingPicture::FadingPicture(QPixmap picture, const QRect& geometry, int durationMs, QEasingCurve curve,
                             QWidget* parent)
    : QWidget(parent), m_picture(std::move(picture)), m_curve(std::move(curve)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(geometry);
    auto* fade = new QVariantAnimation(this);
    fade->setDuration(durationMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        // Progress falls evenly from 1 to 0 and the curve shapes it, so the curve is walked
        // backwards: InQuad gives 0.25 at the halfway point.
        m_opacity = m_curve.valueForProgress(v.toReal());
        update();
    });
    connect(fade, &QVariantAnimation::finished, this, &QObject::deleteLater);
    show();
    raise();
    fade->start();
}

void FadingPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setOpacity(m_opacity);
    p.drawPixmap(rect(), m_picture);
}
