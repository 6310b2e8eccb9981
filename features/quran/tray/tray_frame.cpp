/*
 * Places the tray's three layers for a given layout and drives how they come in. springIn() steps
 * the presence towards 1, and each step calls back to the tray, which is expected to lay out again
 * through place(). The sheet drag adds its offset to the docked layers, and a release that does
 * not dismiss leaves its own curve for the moves that follow. The layers and the ticker are
 * children of the tray, not owned here.
 */
#include "features/quran/tray/tray_frame.h"

#include "ui/theme/reduced_motion.h"
#include "ui/widgets/sheets/frame_ticker.h"
#include "features/quran/tray/tray_widgets.h"

#include <QTimer>

#include <algorithm>

TrayFrame::TrayFrame(QWidget* tray, std::function<void()> changed)
    : m_tray(tray), m_changed(std::move(changed)), m_detail(new TrayLayer(QStringLiteral("detail"), tray)),
      m_rail(new TrayLayer(QStringLiteral("rail"), tray)), m_grab(new TrayLayer(QStringLiteral("grab"), tray)),
      m_ticker(new FrameTicker(tray)) {}

// The ticker must still exist here, so the frame has to go before the tray deletes its children.
TrayFrame::~TrayFrame() { m_ticker->stop(); }

void TrayFrame::springIn() {
    m_ticker->stop();
    if (platformReducesMotion()) {
        setPresence(1);
        m_landed = true;
        return;
    }
    const SpringSimulation sim(TraySpring::description(), m_presence, 1, 0);
    // The ticker is the tray's child and stops with this frame: it never
    // outlives it.
    m_ticker->start([this, sim](qreal seconds) {
        if (sim.isDone(seconds)) {
            m_ticker->stop();
            // Set before the last step, so that a layout run from the callback already sees the
            // sheet as landed.
            m_landed = true;
            setPresence(1);
            return;
        }
        setPresence(sim.x(seconds));
    });
}

void TrayFrame::setPresence(double value) {
    m_presence = std::clamp(value, 0.0, 1.0);
    if (m_changed) m_changed();
}

// Only resets; springIn() has to follow for the tray to come in. The landed flag stays, so a
// docked sheet gets its rise from the foot only until it first lands.
void TrayFrame::restart() {
    m_drag.reset();
    setPresence(0);
}

void TrayFrame::place(const AyahTrayLayout& l, QSizeF size, double anchorY) {
    const AyahTraySpringCurve curve = m_motion;
    // While the tray comes in, the entry carries the movement, and during a drag the sheet must
    // keep to the finger, so the layers go to their places at once in both cases.
    const bool animate = m_presence >= 1 && !m_drag.dragging();
    const double W = size.width();
    const double H = size.height();
    // A layer at or below the anchor gets 1 and one above it gets -1, so the two sides of the ayah
    // enter from opposite directions.
    const auto direction = [anchorY](double top) { return top >= anchorY ? 1.0 : -1.0; };

    if (l.wide) {
        m_detail->moveTo(QRectF(0, l.wideDetailTop, W, l.cardHeight), animate, curve);
        m_detail->setEntry(m_presence, l.placement.detailAbove ? -0.75 : 0.75, false, 0);
        m_detail->setVisible(true);
        const bool rail = !l.railHidden;
        m_rail->setVisible(rail);
        if (rail) {
            m_rail->moveTo(QRectF(l.panelLeft, l.wideRailTop, l.panelWidth, l.railHeight), animate, curve);
            m_rail->setEntry(m_presence, l.placement.detailAbove ? -0.75 : 0.75, false, 0);
        }
        m_grab->setVisible(false);
    } else if (l.onFoot) {
        const double rise = m_landed ? 0 : H - l.detailTop;
        // A floating sheet with an inset of 16 gets a side of 10; with no other insets, a tray 400
        // wide leaves it 380.
        const double side = l.sheet.floating ? std::max(0.0, l.sheet.inset - 6) : l.sideMargin;
        const double left = l.insets.left() + side;
        const double width = W - left - (l.insets.right() + side);
        const double drag = m_drag.offset();
        m_detail->moveTo(QRectF(left, l.detailTop + drag, width, l.detailLayerHeight + l.footInset),
                         animate && !m_drag.dragging(), curve);
        m_detail->setEntry(m_presence, 1, true, rise);
        m_detail->setVisible(true);
        // The grab band reaches 26 above the sheet's top and 18 into it: for a top of 200 it runs
        // from 174 to 218.
        m_grab->moveTo(QRectF(left, l.detailTop - 26 + drag, width, 44), animate && !m_drag.dragging(), curve);
        m_grab->setEntry(m_presence, 1, true, rise);
        m_grab->setVisible(true);
        m_rail->setVisible(false);
    } else {
        const bool rail = !l.railHidden;
        m_rail->setVisible(rail);
        if (rail) {
            const double left = l.insets.left() + l.sideMargin + l.railSideInset;
            m_rail->moveTo(QRectF(left, l.placement.railTop,
                                  W - left - (l.insets.right() + l.sideMargin + l.railSideInset), l.railHeight),
                           animate, curve);
            m_rail->setEntry(m_presence, direction(l.placement.railTop), false, 0);
        }
        m_detail->setVisible(l.detailShown);
        if (l.detailShown) {
            // A tray of 800 by 600 still lets the cards' layer run edge to edge; at 800 by 599 the
            // side margins apply.
            const bool edge = std::min(W, H) >= 600;
            const double left = edge ? 0 : l.insets.left() + l.sideMargin;
            const double right = edge ? 0 : l.insets.right() + l.sideMargin;
            m_detail->moveTo(QRectF(left, l.detailTop, W - left - right, l.detailLayerHeight), animate, curve);
            m_detail->setEntry(m_presence, direction(l.detailTop), false, 0);
        }
        m_grab->setVisible(false);
    }
    // The grab band overlaps the cards' layer, so it has to lie above it to get the pointer.
    m_rail->raise();
    m_grab->raise();
}

QRegion TrayFrame::layersRegion() const {
    QRegion region;
    for (TrayLayer* layer : {m_detail, m_rail, m_grab})
        if (layer->isVisibleTo(m_tray)) region += layer->target().toAlignedRect().adjusted(-14, -14, 14, 22);
    return region;
}

// Only the offset changes here and in dragEnd(); the layers move at the next place(), which the
// caller has to bring about.
void TrayFrame::dragUpdate(double dy) { m_drag.update(dy); }

TrayFrame::Release TrayFrame::dragEnd(double velocity) {
    const AyahTraySheetDrag::Release release = m_drag.end(velocity);
    if (release.dismiss) return {true, release.exitVelocity};
    m_motion = release.springBack;
    // Later moves go back to the default curve once this spring is over.
    QTimer::singleShot(AyahTraySpringCurve::kDefaultSpanMs, m_tray, [this, tray = QPointer<QWidget>(m_tray)] {
        if (tray) m_motion = AyahTraySpringCurve();
    });
    return {};
}
