#include "ui/guide/guide_overlay.h"

#include "ui/guide/guide_paint.h"
#include "ui/widgets/animation_controller.h"

#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QRegion>

// The band around a resting spotlight, shown as a picture.

bool GuideOverlay::stillAllowed() const {
    // An outline that tightens and a hint that drags light the inside of
    // the spotlight: those steps are painted as they were.
    return m_window && m_hintLayer && m_shown && !m_restingSince && !m_closing && !m_busy && !m_engaged &&
           m_appear->value() >= 1 && m_tighten->value() <= 0 && step().gesture != GuideGesture::holdDrag &&
           (!m_pointerMs || nowMs() - *m_pointerMs >= kPointerRestMs);
}

bool GuideOverlay::showStill() {
    const qreal radius = cornerRadius(step().shape, *m_shown);
    // The card lies above this layer with live buttons: it is never
    // pictured, and the pulse it covers is not seen anyway.
    QRegion band;
    for (const QRect& piece : guideBandPieces(*m_shown, radius, kBandReach, rect())) band += piece;
    // Where the hint reaches out over the scrim, the screen below is as
    // still as the band's.
    QRegion hint;
    for (int i = 0; i < 48; ++i) {
        const auto pose = GuidePose::of(step().gesture, *m_shown, step().hintAlignment, i / 48.0);
        if (!pose) break;
        hint += hintReach(*pose);
    }
    band += (hint - m_shown->toAlignedRect()) & rect();
    if (m_card && m_card->isVisible()) band -= m_card->geometry();
    const std::vector<QRect> pieces(band.begin(), band.end());
    if (band.isEmpty()) return false;
    const QRect outer = band.boundingRect();
    const qreal dpr = devicePixelRatioF();
    QImage picture((QSizeF(outer.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(dpr);
    // A widget that leaves its background unpainted (a scroll bar's
    // groove) shows the window's own colour there, not black.
    picture.fill(m_window->palette().color(m_window->backgroundRole()));
    // What shows under the band, this layer's still parts included, with
    // the pieces drawing nothing meanwhile.
    for (const auto& piece : m_stills)
        if (piece) piece->setPicture({});
    m_capturing = true;
    m_window->render(&picture, QPoint(), band.translated(mapTo(m_window, QPoint())),
                     QWidget::DrawWindowBackground | QWidget::DrawChildren);
    m_capturing = false;
    while (m_stills.size() < pieces.size())
        m_stills.push_back(new GuideStill(
            [this](QPainter& p, const QRect& within) { paintMoving(p, QRectF(within), true); }, m_hintLayer));
    for (size_t i = 0; i < m_stills.size(); ++i) {
        GuideStill* piece = m_stills[i];
        if (!piece) continue;
        if (i >= pieces.size()) {
            piece->hide();
            continue;
        }
        const QRect at = pieces[i];
        // Opaque, the picture is copied rather than blended each frame.
        QImage part = picture
                          .copy(QRect(((QPointF(at.topLeft() - outer.topLeft())) * dpr).toPoint(),
                                      (QSizeF(at.size()) * dpr).toSize()))
                          .convertToFormat(QImage::Format_RGB32);
        part.setDevicePixelRatio(dpr);
        piece->setGeometry(at);
        piece->setPicture(std::move(part));
        piece->show();
    }
    m_stillShown = true;
    m_stillTakenMs = nowMs();
    m_hintLayer->show();
    if (m_window->children().constLast() != m_hintLayer) m_hintLayer->raise();
    return true;
}

void GuideOverlay::dropStill() {
    if (!m_stillShown) return;
    m_stillShown = false;
    // Hidden, the pieces let the live screen below be painted again.
    for (const auto& piece : m_stills) {
        if (!piece) continue;
        piece->hide();
        piece->setPicture({});
    }
}

void GuideOverlay::notePointer() {
    m_pointerMs = nowMs();
    dropStill();
}
