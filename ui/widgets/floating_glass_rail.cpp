/*
 * Lays out and paints a vertical capsule of five slots, with a highlight and icon scales that
 * animate when the selection changes. All geometry derives from the widget's size and the insets:
 * the lane gives the slot height, the slot height gives the capsule, and the capsule places the
 * glass panel that holds the highlight and the slots. The rail keeps the options and the glide
 * position, and its child widgets read them back as they paint. A click only reports an index
 * through onSelect; the selection moves when setSelectedIndex() is called, which starts the glide
 * and the slots' scale animations together.
 */
#include "ui/widgets/floating_glass_rail.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/app_text_style.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/blur.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/glass_surface.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kCapsuleWidth = 72;
// Half the capsule's width, so both ends are semicircles.
constexpr qreal kCapsuleRadius = 36;
// The 72 of the capsule plus the 8 and 12 that laneRect() takes off the sides; the end inset comes
// on top.
constexpr qreal kRailWidth = 92;
constexpr int kGlideMs = 320;
constexpr int kIconScaleMs = 220;
const QColor kAccent = QColor::fromRgba(0xFFC5A059);

// The curve starts at (0, 0) by itself, and its one segment has to end at (1, 1) for an animation
// to land on its end value.
QEasingCurve easeOutCubic() {
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0.215, 0.61), QPointF(0.355, 1), QPointF(1, 1));
    return c;
}

}  // namespace

// The glide highlight, under the slots.
class FloatingGlassRail::Highlight : public QWidget {
public:
    Highlight(FloatingGlassRail* rail, QWidget* parent) : QWidget(parent), m_rail(rail) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // This widget covers the whole panel, so the rectangle, which is in panel coordinates, can
        // move without the widget moving.
        const QRectF r = m_rail->highlightRect();
        QPainterPath stadium;
        stadium.addRoundedRect(r, r.height() / 2, r.height() / 2);
        p.fillPath(stadium, QColor(255, 255, 255, qRound((m_rail->isDark() ? 0.12 : 0.50) * 255)));
    }

private:
    FloatingGlassRail* m_rail;
};

// One slot: the icon over its label, one button for accessibility.
class FloatingGlassRail::Slot : public QWidget {
public:
    // The rail's options must be in place before a slot is built, since the label and the selected
    // state are read from them here. The scale is set directly, so the slot selected at the start
    // appears at 1.08 without animating.
    Slot(FloatingGlassRail* rail, int index, QWidget* parent) : QWidget(parent), m_rail(rail), m_index(index) {
        setAccessibleName(rail->m_options.labels.value(index));
        setCursor(Qt::PointingHandCursor);
        m_scale.setDuration(kIconScaleMs);
        m_scale.setEasingCurve(easeOutCubic());
        connect(&m_scale, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_currentScale = v.toReal();
            update();
        });
        m_currentScale = selected() ? 1.08 : 1.0;
    }

    bool selected() const { return m_rail->m_options.selectedIndex == m_index; }
    qreal scale() const { return m_currentScale; }

    // Starts from the scale drawn now, so a change in mid-animation doesn't make the icon jump. A
    // slot that stays unselected just runs from 1 to 1.
    void selectionChanged() {
        setAccessibleDescription(selected() ? QStringLiteral("selected") : QString());
        m_scale.stop();
        m_scale.setStartValue(m_currentScale);
        m_scale.setEndValue(selected() ? 1.08 : 1.0);
        m_scale.start();
        update();
    }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->pos()) && m_rail->m_options.onSelect)
            m_rail->m_options.onSelect(m_index);
    }
    // Accepting the press makes this slot the mouse grabber, so the release comes here too; an
    // ignored press would go on to the parent.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const bool dark = m_rail->isDark();
        const QColor color = selected() ? kAccent : (dark ? QColor(Qt::white) : QColor(0xFF1A2C2E));

        QFont font = p.font();
        setLogicalPixelSize(font, 10.5);
        font.setWeight(selected() ? QFont::ExtraBold : QFont::DemiBold);
        const QString label = m_rail->m_options.labels.value(m_index);
        const QFontMetricsF fm(font);
        const qreal room = width() - 8;
        const qreal textWidth = fm.horizontalAdvance(label);
        // A label that fits keeps its size. In a slot 72 wide the room is 64, so a text 80 wide is
        // scaled by 64 / 80 = 0.8 and its line height drops from 10.5 to 8.4.
        const qreal shrink = textWidth > room && textWidth > 0 ? room / textWidth : 1;
        const qreal labelHeight = 10.5 * shrink;  // line height 1.0
        const qreal iconSize = 21;
        const qreal total = iconSize + 5 + labelHeight;
        const qreal top = (height() - total) / 2;

        const QRectF iconBox(width() / 2.0 - iconSize / 2, top, iconSize, iconSize);
        p.save();
        // Scales about the icon's own centre. The layout above counts the unscaled 21, so the
        // label stays put while the icon grows to 22.68.
        p.translate(iconBox.center());
        p.scale(m_currentScale, m_currentScale);
        p.translate(-iconBox.center());
        const RailIcon icon = m_rail->m_options.icons.value(m_index);
        if (icon.glyph)
            FaIcon::paint(p, iconBox, *icon.glyph, iconSize, color);
        else if (!icon.icon.isNull())
            icon.icon.paint(&p, iconBox.toAlignedRect());
        p.restore();

        p.save();
        p.setFont(font);
        p.setPen(color);
        const QRectF labelBox(4, top + iconSize + 5, width() - 8, labelHeight);
        p.translate(labelBox.center());
        p.scale(shrink, shrink);
        p.translate(-labelBox.center());
        QTextOption opt(Qt::AlignCenter);
        opt.setTextDirection(Qt::RightToLeft);
        opt.setWrapMode(QTextOption::NoWrap);
        // The text is laid out at full size and shrunk by the painter, so the box is widened
        // equally on both sides: the centre stays the same and a long label has room before
        // scaling.
        p.drawText(labelBox.adjusted(-textWidth, -fm.height(), textWidth, fm.height()), label, opt);
        p.restore();
    }

private:
    FloatingGlassRail* m_rail;
    int m_index;
    QVariantAnimation m_scale;
    qreal m_currentScale = 1;
};

FloatingGlassRail::FloatingGlassRail(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)) {
    m_panel = new LiquidGlassPanel(nullptr, kCapsuleRadius, QColor(), this);
    // Children stack in order of creation, so the highlight has to be made before the slots to lie
    // under them.
    m_highlight = new Highlight(this, m_panel);
    for (int i = 0; i < kSlots; ++i) m_slots.append(new Slot(this, i, m_panel));
    m_glide.setDuration(kGlideMs);
    m_glide.setEasingCurve(easeOutCubic());
    connect(&m_glide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_highlightTop = v.toReal();
        m_highlight->update();
    });
    m_panel->setTint(railColor(AppTheme::of(this).dark, AppColors::trueBlack()));
}

qreal FloatingGlassRail::slotHeightFor(qreal laneHeight) { return std::clamp((laneHeight - 16) / kSlots, 50.0, 62.0); }

QColor FloatingGlassRail::railColor(bool darkTheme, bool trueBlack) {
    if (!darkTheme) return QColor::fromRgba(0xFFF7F5F0);
    return trueBlack ? QColor(Qt::black) : QColor::fromRgba(0xFF15130F);
}

bool FloatingGlassRail::isDark() const {
    return isDarkColor(railColor(AppTheme::of(this).dark, AppColors::trueBlack()));
}

QSize FloatingGlassRail::sizeHint() const { return QSize(qCeil(m_options.endInset + kRailWidth), 600); }

QRectF FloatingGlassRail::laneRect() const {
    return QRectF(8, m_options.topInset + 8, width() - 8 - (m_options.endInset + 12),
                  height() - (m_options.topInset + 8) - (m_options.bottomInset + 8));
}

// The 16 is 8 of padding above the first slot and 8 below the last. Slots of 62 give a height of
// 326; a lane under 266 holds the slots at 50, and the capsule then reaches past the lane equally
// at both ends.
QRectF FloatingGlassRail::capsuleRect() const {
    const QRectF lane = laneRect();
    const qreal h = slotHeightFor(lane.height());
    const QSizeF size(kCapsuleWidth, kSlots * h + 16);
    return QRectF(lane.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

// Inset by 6 at the sides and 3 above and below within the slot. With slots of 62, index 4 gives a
// top of 8 + 248 + 3 = 259 and a height of 56.
QRectF FloatingGlassRail::targetHighlightRect() const {
    const qreal h = slotHeightFor(laneRect().height());
    return QRectF(6, 8 + m_options.selectedIndex * h + 3, kCapsuleWidth - 12, h - 6);
}

// Only the top is animated. At rest the rectangle comes from the current layout, so a resize needs
// no update of m_highlightTop.
QRectF FloatingGlassRail::highlightRect() const {
    QRectF r = targetHighlightRect();
    if (m_glide.state() == QAbstractAnimation::Running) r.moveTop(m_highlightTop);
    return r;
}

qreal FloatingGlassRail::iconScale(int index) const { return m_slots.value(index) ? m_slots[index]->scale() : 1; }

void FloatingGlassRail::setSelectedIndex(int index) {
    if (index == m_options.selectedIndex) return;
    // Taken before the index changes, because at rest highlightRect() is computed from the
    // selected index. During a glide it is the position reached so far, so a new selection carries
    // on from there.
    const qreal from = highlightRect().top();
    m_options.selectedIndex = index;
    m_glide.stop();
    m_glide.setStartValue(from);
    m_glide.setEndValue(targetHighlightRect().top());
    m_highlightTop = from;
    m_glide.start();
    for (Slot* s : m_slots) s->selectionChanged();
}

void FloatingGlassRail::layoutCapsule() {
    const QRectF capsule = capsuleRect();
    m_panel->setGeometry(capsule.toRect());
    m_highlight->setGeometry(m_panel->rect());
    const qreal h = slotHeightFor(laneRect().height());
    // Each slot is rounded from its exact position, so the rounding doesn't add up. At 56.8 the
    // tops are 8, 65, 122, 178 and 235.
    for (int i = 0; i < kSlots; ++i) m_slots[i]->setGeometry(QRectF(0, 8 + i * h, kCapsuleWidth, h).toRect());
}

void FloatingGlassRail::resizeEvent(QResizeEvent*) { layoutCapsule(); }

// The panel stores its tint, so it has to be handed the new one; the shadow, highlight and slots
// ask isDark() as they paint.
void FloatingGlassRail::changeEvent(QEvent* e) {
    if (e->type() == QEvent::PaletteChange)
        m_panel->setTint(railColor(AppTheme::of(this).dark, AppColors::trueBlack()));
    QWidget::changeEvent(e);
}

void FloatingGlassRail::paintEvent(QPaintEvent*) {
    // The lift shadow, only outside the capsule.
    const QRectF capsule = capsuleRect();
    const bool dark = isDark();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(capsule, kCapsuleRadius, kCapsuleRadius);
    QPainterPath clip;
    // With the odd-even rule the capsule counts twice, once in the rectangle and once in the
    // outline, and so falls outside the clip.
    clip.setFillRule(Qt::OddEvenFill);
    // The margin of 80 has to hold the widest shadow: a blur of 30 needs a pad of 54, plus 10 of
    // downward shift, which makes 64.
    clip.addRect(capsule.adjusted(-80, -80, 80, 80));
    clip.addPath(outline);
    p.setClipPath(clip);
    struct Layer {
        qreal opacity, blur, dy;
    };
    const Layer layers[2] = {dark ? Layer{0.30, 4, 1} : Layer{0.07, 4, 1},
                             dark ? Layer{0.45, 30, 10} : Layer{0.13, 30, 10}};
    for (const Layer& l : layers) {
        // Turns the blur radius into a Gaussian sigma; three sigmas of padding give the blur room
        // to fade out. A blur of 4 gives about 2.81 and a pad of 9, one of 30 about 17.82 and a
        // pad of 54.
        const qreal sigma = l.blur * 0.57735 + 0.5;
        const int pad = qCeil(3 * sigma);
        QImage img((capsule.size() + QSizeF(2 * pad, 2 * pad)).toSize(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            QPainter ip(&img);
            ip.setRenderHint(QPainter::Antialiasing);
            QPainterPath shape;
            shape.addRoundedRect(QRectF(pad, pad, capsule.width(), capsule.height()), kCapsuleRadius, kCapsuleRadius);
            ip.fillPath(shape, QColor(0, 0, 0, qRound(l.opacity * 255)));
        }
        p.drawImage(capsule.topLeft() + QPointF(-pad, -pad + l.dy), gaussianBlurred(img, sigma));
    }
    QPainterPath grownOutline;
    // Grown by half the pen's width, so the one-pixel line lies just outside the capsule, where
    // the clip still lets it through.
    grownOutline.addRoundedRect(capsule.adjusted(-0.5, -0.5, 0.5, 0.5), kCapsuleRadius + 0.5, kCapsuleRadius + 0.5);
    p.setPen(QPen(dark ? QColor(255, 255, 255, qRound(0.10 * 255)) : QColor(0, 0, 0, qRound(0.06 * 255)), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(grownOutline);
}
