/*
 * Builds a fixed-size tile for one draft file and paints it. The constructor decodes and scales an
 * image once, so paintEvent draws from the stored copy. A null m_thumb is what sends painting to
 * the tinted tile with a kind glyph.
 */
#include "features/support/support_draft_chip.h"

#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "features/support/support_tap_label.h"
#include "features/support/support_ui.h"

#include <QPainter>
#include <QPainterPath>

SupportDraftChip::SupportDraftChip(const SupportDraftFile& draft, const SupportStyle& style,
                                   std::function<void()> onRemove, QWidget* parent)
    : QWidget(parent), m_draft(draft), m_style(style) {
    // The 52-pixel tile starts at 6,6 and so ends exactly at 58; the 20-pixel button at 0,0
    // overlaps its corner by 14.
    setFixedSize(58, 58);
    if (draft.kind == SupportFileKind::image) {
        const QImage image(draft.file);
        // Expanding fills the tile and lets the longer side overflow: 200×100 becomes 104×52. An
        // unreadable image leaves m_thumb null.
        if (!image.isNull()) m_thumb = image.scaled(52, 52, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    }
    setAccessibleName(draft.name);
    m_remove = new SupportTapLabel(QString(), std::move(onRemove), this);
    m_remove->setAccessibleName(QCoreApplication::translate("SupportDraftChip", "إزالة %1").arg(draft.name));
    m_remove->setFixedSize(20, 20);
    m_remove->setAlignment(Qt::AlignCenter);
    m_remove->setFont(FaIcon::fontFor(FaFace::solid, 12));
    m_remove->setText(faSolid(0xF00D).text());
    m_remove->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 10px;")
                                .arg(style.background.name(QColor::HexArgb), style.text.name(QColor::HexArgb)));
    // Over the top-left corner of the tile, whatever the direction.
    m_remove->move(0, 0);
}

void SupportDraftChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(6, 6, 52, 52);
    QPainterPath clip;
    clip.addRoundedRect(tile, 8, 8);
    if (!m_thumb.isNull()) {
        p.save();
        p.setClipPath(clip);
        // Centred on 32,32, a 104×52 thumbnail starts at x = -20, and the clip trims both sides.
        p.drawImage(QPointF(tile.center().x() - m_thumb.width() / 2.0, tile.center().y() - m_thumb.height() / 2.0),
                    m_thumb);
        p.restore();
        return;
    }
    p.fillPath(clip, fadedBy(m_style.accent, 0.12));
    FaIcon::paint(p, tile, support_ui::kindGlyph(m_draft.kind), 22, m_style.accent);
}
