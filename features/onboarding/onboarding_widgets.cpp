/*
 * Paints the onboarding controls by hand with QPainter, so the measuring in the size methods has
 * to agree with the painting. Setters store what to show and ask for a repaint; the paint methods
 * then work out layout and colours from that state. Animations write plain numbers, such as a
 * scale, a turn or a fraction, into members that painting reads. Reading direction is handled
 * while painting: boxes are computed from the start side and mirrored for right-to-left widgets.
 */
#include "features/onboarding/onboarding_widgets.h"

#include "ui/theme/color_contrast.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_text_style.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/ink_ripple.h"
#include "ui/widgets/text_lines.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

const QColor kSuccess(0x2E, 0x9E, 0x5B);

QColor onSurface(const QWidget* w) { return AppTheme::of(w).onSurface; }

// Text painted on one line, elided, aligned to the start side of `box` (the
// painter mirrors a leading alignment in a right-to-left widget).
void drawLine(QPainter& p, const QRectF& box, const QString& text, Qt::Alignment align) {
    const QString shown = QFontMetricsF(p.font()).elidedText(text, Qt::ElideRight, box.width());
    p.drawText(box, int(align | Qt::AlignVCenter | Qt::TextSingleLine), shown);
}

// Qt counts arc angles in sixteenths of a degree, counter-clockwise, so the negated turn makes the
// arc run clockwise: a turn of 0.25 starts it at -1440, a quarter turn on. The span of 270 degrees
// leaves a gap that makes the motion visible.
void drawSpinner(QPainter& p, const QRectF& box, const QColor& color, qreal turn) {
    p.save();
    QPen pen(color, 2.2);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawArc(box.adjusted(1.5, 1.5, -1.5, -1.5), qRound(-turn * 360 * 16), 270 * 16);
    p.restore();
}

// The start side of a widget's reading direction, as an absolute alignment
// so that nothing mirrors it a second time.
Qt::Alignment startAlignment(const QWidget* w) {
    return Qt::AlignAbsolute | (w->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
}

// A 0..1 animation that writes its value into `value` and repaints `owner`;
// endless when `loop` is set (the spinners).
void driveProgress(QVariantAnimation& anim, QWidget* owner, qreal* value, int ms, bool loop) {
    // `value` is written through a bare pointer, so it must live as long as `owner`; callers here
    // pass a member of the owner. Using the owner as context also ends the connection with it.
    anim.setDuration(ms);
    anim.setStartValue(0.0);
    anim.setEndValue(1.0);
    // Loops keep the default linear easing, so a spinner turns evenly, and since 1 and 0 are the
    // same angle the wrap does not show. A single run slows towards its end.
    if (loop)
        anim.setLoopCount(-1);
    else
        anim.setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(&anim, &QVariantAnimation::valueChanged, owner, [owner, value](const QVariant& v) {
        *value = v.toReal();
        owner->update();
    });
}

void runSpinner(QVariantAnimation& spinner, bool on) {
    if (on && spinner.state() != QAbstractAnimation::Running) spinner.start();
    if (!on) spinner.stop();
}

}  // namespace

// Mirrors about the parent's current width, so the result is stale once the parent is resized. In
// a 400-wide right-to-left parent a rectangle at x 16, 100 wide, lands at 400 - 16 - 100 = 284.
QRect placeFromStart(const QWidget* parent, const QRect& r) {
    if (parent->layoutDirection() != Qt::RightToLeft) return r;
    return QRect(parent->width() - r.x() - r.width(), r.y(), r.width(), r.height());
}

// ----- OnboardingButton

OnboardingButton::OnboardingButton(OnboardingButtonTone tone, QWidget* parent)
    : QAbstractButton(parent), m_tone(tone), m_ink(new InkRipple(this)) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(56);
    m_press.setDuration(110);
    m_press.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_press, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_scale = v.toReal();
        update();
    });
    driveProgress(m_spinner, this, &m_spin, 900, true);
}

OnboardingButton::~OnboardingButton() = default;

void OnboardingButton::setLabel(const QString& label) {
    if (label == text()) return;
    setText(label);
    setAccessibleName(label);
    update();
}

void OnboardingButton::setLeadingIcon(std::optional<FaGlyph> glyph) {
    m_leading = glyph;
    update();
}

void OnboardingButton::setTrailingIcon(std::optional<FaGlyph> glyph) {
    m_trailing = glyph;
    update();
}

// Busy wins over having an action: with both set the button is disabled, and the base class then
// ignores clicks. paintEvent tells the two disabled cases apart by m_busy.
void OnboardingButton::setState(bool hasAction, bool busy) {
    m_busy = busy;
    setEnabled(hasAction && !busy);
    runSpinner(m_spinner, busy);
    update();
}

QSize OnboardingButton::sizeHint() const {
    // Must be the font paintEvent draws with, or the width asked for would not suit the label.
    const QFontMetrics fm(interfaceFont(16, QFont::DemiBold));
    return {fm.horizontalAdvance(text()) + 72, 56};
}

void OnboardingButton::keyPressEvent(QKeyEvent* event) {
    // animateClick lowers the button briefly and then emits clicked. It does not pass through the
    // mouse handlers below, so a key press gives no ripple and no shrinking. Auto-repeats skip
    // this branch and go to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        if (isEnabled()) animateClick();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void OnboardingButton::mousePressEvent(QMouseEvent* event) {
    // The base class goes first because it decides whether the press counts: a press with another
    // mouse button leaves a raised button up, and then neither ripple nor shrinking starts.
    QAbstractButton::mousePressEvent(event);
    if (!isDown()) return;
    m_ink->press(event->position());
    m_press.stop();
    // Starting at the current scale avoids a jump when a press comes while the button is still
    // growing back.
    m_press.setStartValue(m_scale);
    m_press.setEndValue(0.97);
    m_press.start();
}

void OnboardingButton::mouseReleaseEvent(QMouseEvent* event) {
    m_ink->release();
    m_press.stop();
    m_press.setStartValue(m_scale);
    m_press.setEndValue(1.0);
    m_press.start();
    // Last, because this emits clicked and a connected handler may change or even delete the
    // button.
    QAbstractButton::mouseReleaseEvent(event);
}

void OnboardingButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = AppColors::isDark(this);
    const QRectF full = QRectF(rect()).adjusted(1, 1, -1, -1);
    // Moving the centre to the origin and back scales about the middle. At 0.97 a 198-wide shape
    // becomes about 192, losing 3 on each side.
    p.translate(full.center());
    p.scale(m_scale, m_scale);
    p.translate(-full.center());

    QColor fill, ink;
    // A busy button is disabled too, but keeps the colours of its tone so that the spinner stays
    // clear.
    const bool greyed = !isEnabled() && !m_busy;
    if (m_tone == OnboardingButtonTone::primary) {
        fill = AppColors::gold();
        ink = QColor(0x1A, 0x14, 0x08);
    } else {
        fill = withOpacity(onSurface(this), dark ? 0.10 : 0.06);
        ink = AppColors::mutedText(this);
    }
    if (greyed) {
        fill = withOpacity(onSurface(this), dark ? 0.08 : 0.07);
        ink = withOpacity(onSurface(this), 0.38);
    }
    QPainterPath shape;
    shape.addRoundedRect(full, kRadius, kRadius);
    p.fillPath(shape, fill);
    m_ink->paint(p, shape, withOpacity(ink, 0.12));
    if (hasFocus()) {
        // The keyboard user needs to see which button Enter or Space presses.
        p.setPen(QPen(m_tone == OnboardingButtonTone::primary ? onSurface(this) : AppColors::gold(), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(full.adjusted(1, 1, -1, -1), kRadius - 1, kRadius - 1);
    }

    if (m_busy) {
        const QRectF box(full.center() - QPointF(10, 10), QSizeF(20, 20));
        drawSpinner(p, box, ink, m_spin);
        return;
    }
    p.setFont(interfaceFont(16, QFont::DemiBold));
    p.setPen(ink);
    const QFontMetricsF fm(p.font());
    const qreal iconSize = 17, gap = 10;
    const qreal iconsWidth = (m_leading ? iconSize + gap : 0) + (m_trailing ? iconSize + gap : 0);
    // The label gives way first: in a 200-wide button `full` is 198, and with both icons 198 - 32
    // - 54 leaves it 112 at most, after which drawLine cuts it.
    const qreal textWidth = std::min(fm.horizontalAdvance(text()), full.width() - 32 - iconsWidth);
    const qreal total = textWidth + iconsWidth;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Laid out from the start side: leading icon, label, trailing icon.
    qreal x = full.center().x() - total / 2;
    // Each call moves x on, so the calls must follow reading order, with the gaps added between
    // them. With both icons and an 80-wide label in a 200-wide button, x starts at 100 - 67 = 33:
    // leading icon 33 to 50, label 60 to 140, trailing icon 150 to 167. Right to left, the leading
    // icon is mirrored to 1 + 199 - 33 - 17 = 150.
    auto nextBox = [&](qreal w) {
        const QRectF box(rtl ? full.left() + full.right() - x - w : x, full.top(), w, full.height());
        x += w;
        return box;
    };
    if (m_leading) {
        FaIcon::paint(p, nextBox(iconSize), *m_leading, iconSize, ink);
        x += gap;
    }
    const QRectF label = nextBox(textWidth);
    drawLine(p, label, text(), Qt::AlignHCenter);
    if (m_trailing) {
        x += gap;
        FaIcon::paint(p, nextBox(iconSize), *m_trailing, iconSize, ink);
    }
}

// ----- StepCounter

StepCounter::StepCounter(QWidget* parent) : QWidget(parent) {
    setFixedSize(84, 8);
    m_anim.setDuration(320);
    m_anim.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_fraction = v.toReal();
        update();
    });
}

void StepCounter::setStep(int index, int count, bool english) {
    // Named before the early return below, so a change of language is picked up even when the step
    // stays the same.
    setAccessibleName((english ? QStringLiteral("Step ") : QStringLiteral("الخطوة ")) + QString::number(index + 1) +
                      (english ? QStringLiteral(" of ") : QStringLiteral(" من ")) + QString::number(count));
    // `index` counts from 0: index 1 of 4 gives 0.5, a fill of 42 in the 84-wide track. A count of
    // 0 gives an empty track instead of a division by zero.
    const qreal target = count > 0 ? qreal(index + 1) / count : 0;
    if (qFuzzyCompare(target, m_target) && m_anim.state() != QAbstractAnimation::Running) return;
    m_target = target;
    m_anim.stop();
    // A hidden counter jumps to its value, so it does not sweep when it is next shown.
    if (!isVisible()) {
        m_fraction = target;
        update();
        return;
    }
    m_anim.setStartValue(m_fraction);
    m_anim.setEndValue(target);
    m_anim.start();
}

void StepCounter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(onSurface(this), AppColors::isDark(this) ? 0.16 : 0.10));
    p.drawRoundedRect(track, 4, 4);
    const qreal w = track.width() * m_fraction;
    const QRectF fill = layoutDirection() == Qt::RightToLeft ? QRectF(track.right() - w, 0, w, track.height())
                                                             : QRectF(0, 0, w, track.height());
    p.setBrush(AppColors::gold());
    p.drawRoundedRect(fill, 4, 4);
}

// ----- ClampedText

ClampedText::ClampedText(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Lets layouts know that the height depends on the width, so that they ask heightForWidth.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ClampedText::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void ClampedText::setStyle(const QFont& font, const QColor& color, int maxLines, qreal lineHeight) {
    m_font = font;
    m_color = color;
    m_maxLines = maxLines;
    m_lineHeight = lineHeight;
    updateGeometry();
    update();
}

int ClampedText::heightForWidth(int width) const {
    // Breaks the text with the same arguments as paintEvent, so that the height reserved is the
    // height drawn. Two lines of a font 20 high at 1.3 need 52; rounding up keeps the last line
    // from being cut.
    const TextLines lines = breakTextLines(m_text, m_font, width, m_maxLines);
    return qCeil(lines.lines.size() * QFontMetricsF(m_font).height() * m_lineHeight);
}

// Answers for the current width, so it means something only once the widget has been laid out.
bool ClampedText::elided() const { return breakTextLines(m_text, m_font, width(), m_maxLines).elided; }

void ClampedText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(m_font);
    p.setPen(m_color);
    const TextLines lines = breakTextLines(m_text, m_font, width(), m_maxLines);
    const qreal lineHeight = QFontMetricsF(m_font).height() * m_lineHeight;
    qreal y = 0;
    for (const QString& line : lines.lines) {
        p.drawText(QRectF(0, y, width(), lineHeight), int(startAlignment(this) | Qt::AlignVCenter | Qt::TextSingleLine),
                   line);
        y += lineHeight;
    }
}

// ----- LearningPill

LearningPill::LearningPill(FaGlyph icon, QString text, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_text(std::move(text)) {
    setAccessibleName(m_text);
}

// The dark flag and the colours come from the caller, not from the theme, so a theme change
// reaches the pill only through another call.
void LearningPill::setLook(const QColor& textColor, const QColor& iconColor, bool dark, qreal height,
                           qreal maxTextWidth, const QFont& font) {
    m_textColor = textColor;
    m_iconColor = iconColor;
    m_dark = dark;
    m_height = height;
    m_maxTextWidth = maxTextWidth;
    m_font = font;
    updateGeometry();
    update();
}

QSize LearningPill::sizeHint() const {
    // The extra 1 gives room for fractional widths, so that a label that should fit is not elided.
    // At height 38 the icon is 15.96, and a text of 100 makes 16 + 15.96 + 8 + 101 + 16 = 156.96,
    // so 157.
    const qreal textWidth = std::min(QFontMetricsF(m_font).horizontalAdvance(m_text) + 1, m_maxTextWidth);
    const qreal icon = m_height * 0.42;
    return {qCeil(16 + icon + 8 + textWidth + 16), qCeil(m_height)};
}

void LearningPill::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    p.setPen(QPen(withOpacity(m_iconColor, m_dark ? 0.22 : 0.26), 1));
    p.setBrush(withOpacity(m_iconColor, m_dark ? 0.10 : 0.08));
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), box.height() / 2, box.height() / 2);
    const qreal icon = m_height * 0.42;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF iconBox(rtl ? box.right() - 16 - icon : 16, 0, icon, box.height());
    FaIcon::paint(p, iconBox, m_icon, icon, m_iconColor);
    const qreal textX = 16 + icon + 8;
    // Matches sizeHint: 157 - 39.96 - 16 leaves 101.04 for the text. Right to left the text box
    // starts at 16 and the icon lies 8 beyond its end.
    const QRectF textBox(rtl ? 16 : textX, 0, box.width() - textX - 16, box.height());
    p.setFont(m_font);
    p.setPen(m_textColor);
    drawLine(p, textBox, m_text, startAlignment(this));
}

// ----- PermissionResultChip

PermissionResultChip::PermissionResultChip(QWidget* parent) : QWidget(parent) {
    setFixedHeight(56);
    driveProgress(m_enter, this, &m_progress, 260, false);
}

void PermissionResultChip::setResult(const QString& text, bool success) {
    m_text = text;
    m_success = success;
    setAccessibleName(text);
    update();
}

void PermissionResultChip::playEntrance() {
    // Set at once so that a repaint before the first animation step does not flash the finished
    // chip.
    m_progress = 0;
    m_enter.start();
}

void PermissionResultChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_progress);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal scale = 0.95 + 0.05 * m_progress;
    p.translate(box.center());
    p.scale(scale, scale);
    p.translate(-box.center());
    const QColor ink = m_success ? kSuccess : AppColors::mutedText(this);
    p.setPen(Qt::NoPen);
    p.setBrush(m_success ? withOpacity(kSuccess, 0.14)
                         : withOpacity(onSurface(this), AppColors::isDark(this) ? 0.10 : 0.06));
    p.drawRoundedRect(box, OnboardingButton::kRadius, OnboardingButton::kRadius);
    p.setFont(interfaceFont(15, QFont::DemiBold));
    const QFontMetricsF fm(p.font());
    const qreal icon = 17, gap = 8;
    const qreal textWidth = std::min(fm.horizontalAdvance(m_text) + 1, box.width() - 32 - icon - gap);
    // Centres icon, gap and text as one group: in a 300-wide chip a text box of 100 gives 150 -
    // 62.5 = 87.5.
    const qreal x = box.center().x() - (icon + gap + textWidth) / 2;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF iconBox(rtl ? box.left() + box.right() - x - icon : x, box.top(), icon, box.height());
    const QRectF textBox(rtl ? box.left() + box.right() - x - icon - gap - textWidth : x + icon + gap, box.top(),
                         textWidth, box.height());
    FaIcon::paint(p, iconBox, m_success ? faRegular(0xF058) : faRegular(0xF017), icon, ink);
    p.setPen(ink);
    drawLine(p, textBox, m_text, Qt::AlignHCenter);
}

// ----- StatusLine

StatusLine::StatusLine(QWidget* parent) : QWidget(parent) { driveProgress(m_spinner, this, &m_spin, 900, true); }

void StatusLine::setStatus(const QString& text, bool spinning) {
    m_text = text;
    m_spinning = spinning;
    setAccessibleName(text);
    runSpinner(m_spinner, spinning);
    updateGeometry();
    update();
}

int StatusLine::heightForWidth(int width) const {
    if (m_text.isEmpty()) return 0;
    const QFont font = interfaceFont(13);
    const TextLines lines = breakTextLines(m_text, font, width - 24, 3);
    // At least one line is counted, which keeps room for the icon. A font 16 high gives rows of
    // 20, so two lines need 44, with the added 4 leaving 2 above and 2 below.
    return qCeil(std::max<qsizetype>(lines.lines.size(), 1) * QFontMetricsF(font).height() * 1.25) + 4;
}

void StatusLine::paintEvent(QPaintEvent*) {
    if (m_text.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = withOpacity(onSurface(this), 0.62);
    const QFont font = interfaceFont(13);
    const qreal lineHeight = QFontMetricsF(font).height() * 1.25;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // As high as one row, so the icon sits beside the first line when the text wraps.
    const QRectF iconBox(rtl ? width() - 16 : 0, 2, 16, lineHeight);
    // The insets cut the box to a 12 by 12 square: in a row of 20, 2 off each side and 4 off top
    // and bottom.
    if (m_spinning)
        drawSpinner(p, iconBox.adjusted(2, (lineHeight - 12) / 2, -2, -(lineHeight - 12) / 2), ink, m_spin);
    else
        FaIcon::paint(p, iconBox, faSolid(0xF06A), 13, ink);
    p.setFont(font);
    p.setPen(ink);
    const TextLines lines = breakTextLines(m_text, font, width() - 24, 3);
    qreal y = 2;
    for (const QString& line : lines.lines) {
        p.drawText(QRectF(rtl ? 0 : 24, y, width() - 24, lineHeight),
                   int(startAlignment(this) | Qt::AlignVCenter | Qt::TextSingleLine), line);
        y += lineHeight;
    }
}

// ----- PhonePreview

PhonePreview::PhonePreview(QWidget* parent) : QWidget(parent) {}

void PhonePreview::setPicture(const QImage& image, FaGlyph fallback) {
    m_image = image;
    m_fallback = fallback;
    update();
}

void PhonePreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool dark = AppColors::isDark(this);
    const QRectF box(rect());
    if (m_image.isNull()) {
        // A screen that has no picture yet shows its icon in the frame.
        const qreal radius = std::min(box.width(), box.height()) * 0.09;
        p.setPen(QPen(withOpacity(onSurface(this), dark ? 0.18 : 0.12), 1.5));
        p.setBrush(withOpacity(AppColors::gold(), dark ? 0.08 : 0.06));
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), radius, radius);
        const qreal icon = std::min(box.width(), box.height()) * 0.22;
        FaIcon::paint(p, box, m_fallback, icon, withOpacity(AppColors::gold(), 0.85));
        return;
    }
    // Scaled to fit, aligned to the top centre.
    QSizeF shown = QSizeF(m_image.size()).scaled(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.center().x() - shown.width() / 2, box.top(), shown.width(), shown.height());
    const qreal radius = shown.width() * 0.09;
    QPainterPath clip;
    clip.addRoundedRect(target, radius, radius);
    p.setClipPath(clip);
    p.drawImage(target, m_image);
    // Clipping ends before the frame is drawn, so its stroke is not cut at the rounded edge; the
    // inset of 0.75, half the pen, keeps it within the picture.
    p.setClipping(false);
    p.setPen(QPen(withOpacity(onSurface(this), dark ? 0.22 : 0.14), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(target.adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
}
