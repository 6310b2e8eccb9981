/*
 * Draws single glyphs of the icon font as filled outlines, for widgets and for ready-made icons.
 * Both ways end in the static paint(), which picks the face through drawnFace(), centres the
 * outline and lays the shadows under it. A widget without its own size walks up its parents for a
 * dynamic property that IconTheme sets. That size is read again at each paint, but the widget's
 * fixed box changes only when resize() runs.
 */
#include "ui/widgets/fa_icon.h"

#include "ui/theme/app_fonts.h"
#include "ui/theme/app_text_style.h"
#include "ui/widgets/blur.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

namespace {

constexpr char kIconSizeProperty[] = "sabelune_iconThemeSize";

}  // namespace

void IconTheme::setSize(QWidget* scope, std::optional<qreal> size) {
    if (!scope) return;
    // An invalid QVariant removes the dynamic property, so the lookup passes through this scope to
    // its parents again. Icons already inside are not told and keep their box until their resize()
    // runs.
    scope->setProperty(kIconSizeProperty, size ? QVariant(*size) : QVariant());
}

std::optional<qreal> IconTheme::sizeOf(const QWidget* context) {
    for (const QWidget* w = context; w; w = w->parentWidget()) {
        const QVariant v = w->property(kIconSizeProperty);
        if (v.isValid()) return v.toDouble();
    }
    return std::nullopt;
}

FaIcon::FaIcon(std::optional<FaGlyph> icon, std::optional<qreal> size, QColor color, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_size(size), m_color(std::move(color)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setLayoutDirection(Qt::LeftToRight);
    resize();
}

void FaIcon::setIcon(std::optional<FaGlyph> icon) {
    m_icon = icon;
    update();
}

void FaIcon::setIconSize(std::optional<qreal> size) {
    m_size = size;
    resize();
}

void FaIcon::setColor(const QColor& color) {
    m_color = color;
    update();
}

void FaIcon::setShadows(QList<FaShadow> shadows) {
    m_shadows = std::move(shadows);
    update();
}

qreal FaIcon::resolvedSize() const {
    if (m_size) return *m_size;
    if (auto ambient = IconTheme::sizeOf(parentWidget())) return *ambient;
    return 14;
}

QSize FaIcon::sizeHint() const {
    // Rounds up so that a fractional size still fits: 14.5 gives a box of 15 by 15.
    const int s = qCeil(resolvedSize());
    return {s, s};
}

void FaIcon::resize() {
    setFixedSize(sizeHint());
    updateGeometry();
    update();
}

bool FaIcon::event(QEvent* e) {
    // The ambient size may change when the icon moves to another subtree.
    if (e->type() == QEvent::ParentChange && !m_size) resize();
    return QWidget::event(e);
}

QFont FaIcon::fontFor(FaFace face, qreal size) {
    QFont f(face == FaFace::brands ? AppFonts::iconBrands : AppFonts::iconFree);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferAntialias));
    // Solid and regular share one family, so the weight and the style name together tell them
    // apart.
    f.setWeight(face == FaFace::solid ? QFont::Black : QFont::Normal);
    f.setStyleName(face == FaFace::solid ? QStringLiteral("Solid") : QStringLiteral("Regular"));
    setLogicalPixelSize(f, size);
    return f;
}

FaFace FaIcon::drawnFace(const FaGlyph& glyph) {
    if (glyph.face != FaFace::regular) return glyph.face;
    // Keeps one answer per code point for the whole run, which spares building a raw font at each
    // paint. The icon fonts must be loaded before the first lookup, since its answer stays.
    static QHash<char32_t, bool> known;
    auto it = known.find(glyph.codePoint);
    if (it == known.end()) {
        const QRawFont raw = QRawFont::fromFont(fontFor(FaFace::regular, 16));
        it = known.insert(glyph.codePoint, raw.isValid() && raw.supportsCharacter(uint(glyph.codePoint)));
    }
    return it.value() ? FaFace::regular : FaFace::solid;
}

void FaIcon::paint(QPainter& painter, const QRectF& box, const FaGlyph& glyph, qreal size, const QColor& color,
                   const QList<FaShadow>& shadows) {
    if (glyph.isNull() || size <= 0) return;
    const QFont font = fontFor(drawnFace(glyph), size);
    const QFontMetricsF fm(font);
    const QString text = glyph.text();
    const qreal advance = fm.horizontalAdvance(text);
    // Text is placed by its baseline, which lies below the centre by half of ascent minus descent.
    // With ascent 18 and descent 2 in a box 20 tall it falls at 10 + 8 = 18, so the line fills the
    // box from 0 to 20.
    const QPointF baseline(box.center().x() - advance / 2, box.center().y() + (fm.ascent() - fm.descent()) / 2);
    QPainterPath path;
    path.addText(baseline, font, text);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setLayoutDirection(Qt::LeftToRight);
    for (const FaShadow& shadow : shadows) {
        if (shadow.blurRadius <= 0) {
            painter.fillPath(path.translated(shadow.offset), shadow.color);
            continue;
        }
        // Leaves room for the blur to fade out before the image ends: a radius of 6 blurs with 3
        // and pads by 12 on each side.
        const qreal pad = shadow.blurRadius * 2;
        const QRectF area = path.boundingRect().adjusted(-pad, -pad, pad, pad);
        const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        // Sized in device pixels, with one spare each way because toSize() may round down. The
        // ratio set next lets the drawing below stay in logical units.
        QImage img((area.size() * dpr).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(dpr);
        img.fill(Qt::transparent);
        {
            // The inner scope ends this painter before the image is read for blurring.
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.fillPath(path.translated(-area.topLeft()), shadow.color);
        }
        // A shadow's blur radius is about twice the Gaussian's sigma.
        painter.drawImage(area.topLeft() + shadow.offset, gaussianBlurred(img, shadow.blurRadius / 2));
    }
    painter.fillPath(path, color.isValid() ? color : painter.pen().color());
    painter.restore();
}

QIcon FaIcon::icon(const FaGlyph& glyph, qreal box, qreal size, const QColor& color, qreal ratio) {
    // A box of 24 at ratio 2 takes 48 device pixels a side, while painting still works in 24
    // logical units.
    QPixmap pixmap(QSize(qCeil(box * ratio), qCeil(box * ratio)));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(painter, QRectF(0, 0, box, box), glyph, size, color);
    return QIcon(pixmap);
}

void FaIcon::paintEvent(QPaintEvent*) {
    if (!m_icon) return;
    QPainter p(this);
    const qreal s = resolvedSize();
    // An unset colour is looked up at paint time, so it follows the palette.
    const QColor c = m_color.isValid() ? m_color : palette().color(QPalette::WindowText);
    FaIcon::paint(p, QRectF(0, 0, s, s), *m_icon, s, c, m_shadows);
}
