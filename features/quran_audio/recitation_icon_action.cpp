/*
 * Draws a single glyph as a button, with a gold ring for keyboard focus, and takes its whole
 * enabled state from whether an action was given.
 */
#include "features/quran_audio/recitation_icon_action.h"

#include "ui/widgets/fa_icon.h"
#include "features/quran_audio/recitation_views.h"

#include <QPainter>

namespace recitation_centre {

// The base always gets a callable function; m_enabled remembers whether it was a real one.
IconAction::IconAction(const QString& tooltip, FaGlyph glyph, QColor colour, std::function<void()> action)
    : TapTarget(action ? action : std::function<void()>([] {})), m_glyph(glyph), m_colour(colour),
      m_enabled(static_cast<bool>(action)) {
    setFixedSize(40, 40);
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setEnabled(m_enabled);
    setFocusPolicy(m_enabled ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(m_enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void IconAction::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor c = m_colour;
    // The fade multiplies the colour's own alpha: 1.0 becomes 0.35, and 0.5 becomes 0.175.
    if (!m_enabled) c.setAlphaF(c.alphaF() * 0.35);
    if (hasKeyboardFocus()) {
        p.setPen(QPen(recitationGold(), 1.6));
        p.drawEllipse(QRectF(rect()).adjusted(3, 3, -3, -3));
    }
    FaIcon::paint(p, QRectF(rect()), m_glyph, 16, c);
}

}  // namespace recitation_centre
