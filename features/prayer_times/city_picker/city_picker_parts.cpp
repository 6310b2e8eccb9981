/*
 * Paints the small widgets a picker page is assembled from and offers builder functions for
 * labels, waiting views and empty views. Card draws the background and border; PressableCard lets
 * it paint first, then adds ink and a focus ring, and leads mouse releases and activation keys
 * into one press(). Actions arrive as std::function callbacks, and an empty one is allowed and
 * does nothing. BusyRing ties its animation to being shown or hidden, while SearchStage wraps a
 * line edit and reports its clear button through a callback.
 */
#include "features/prayer_times/city_picker/city_picker_parts.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/tap_target.h"
#include "ui/widgets/settings/settings_group.h"
#include "ui/widgets/text_colour.h"

#include <QCoreApplication>
#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>

namespace city_picker {

namespace {

constexpr FaGlyph kSearchGlyph = faSolid(0xF002);
constexpr FaGlyph kClearGlyph = faSolid(0xF057);

}  // namespace

// Plain text mode shows a name or a typed query literally, even when it contains characters that
// look like markup. Without a parent, the label belongs to the caller until a layout or parent
// takes it.
QLabel* makeLabel(const QString& text, int pixelSize, int weight, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    return l;
}

// ----- cards

Card::Card(QWidget* parent) : QWidget(parent) {}

void Card::setSelected(bool selected) {
    // The page sets this again on each refresh, so an unchanged state returns before it costs a
    // repaint.
    if (selected == m_selected) return;
    m_selected = selected;
    update();
}

void Card::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = AppColors::isDark(this);
    QPainterPath path;
    // The inset is half of the 1.5 wide selected pen. A stroke straddles its path, so without the
    // inset its outer half would be cut off at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    path.addRoundedRect(box, m_radius, m_radius);
    p.fillPath(path, SettingsCard::fillFor(dark, AppColors::trueBlack()));
    if (m_selected) {
        // A translucent tint laid over the normal fill, so it has to come after it.
        p.fillPath(path, fadedBy(AppColors::gold(), dark ? 0.08 : 0.06));
        p.setPen(QPen(AppColors::gold(), 1.5));
    } else {
        p.setPen(QPen(SettingsCard::borderFor(this), 1));
    }
    p.drawPath(path);
}

PressableCard::PressableCard(std::function<void()> onPress, QWidget* parent)
    : Card(parent), m_onPress(std::move(onPress)), m_ink(this) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void PressableCard::press() {
    if (m_onPress) m_onPress();
}

void PressableCard::paintEvent(QPaintEvent* e) {
    // The base goes first because its fill would cover the ink and the ring. Its painter has also
    // ended by the time the second one opens on this widget.
    Card::paintEvent(e);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 20, 20);
    m_ink.paint(p, clip, fadedBy(AppTheme::of(this).onSurface, 0.08));
    if (hasFocus()) {
        p.setPen(QPen(fadedBy(AppColors::gold(), 0.8), 2));
        p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 18, 18);
    }
}

void PressableCard::mousePressEvent(QMouseEvent* e) {
    // QWidget ignores the press, which lets the parent receive it.
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    m_pressed = true;
    m_ink.press(e->position());
}

void PressableCard::mouseReleaseEvent(QMouseEvent* e) {
    m_ink.release();
    const bool inside = rect().contains(e->position().toPoint());
    if (m_pressed && inside && e->button() == Qt::LeftButton) {
        // Cleared before the action runs, and no member is touched after press(), because the
        // callback can run any code. A press counts when it began here and ends inside; dragging
        // off before letting go cancels it.
        m_pressed = false;
        press();
        return;
    }
    m_pressed = false;
}

void PressableCard::keyPressEvent(QKeyEvent* e) {
    if (isActivationKey(e)) {
        press();
        return;
    }
    QWidget::keyPressEvent(e);
}

void PressableCard::focusInEvent(QFocusEvent* e) {
    update();
    QWidget::focusInEvent(e);
}

void PressableCard::focusOutEvent(QFocusEvent* e) {
    update();
    QWidget::focusOutEvent(e);
}

// ----- chips

Chip::Chip(const QString& text, bool highlighted, std::function<void()> onPress, QWidget* parent)
    : QWidget(parent), m_text(text), m_highlighted(highlighted), m_onPress(std::move(onPress)) {
    // Set on the widget itself so that sizeHint() measures with the same font that paintEvent()
    // draws with.
    QFont f = font();
    f.setPixelSize(12);
    f.setWeight(highlighted ? QFont::Bold : QFont::DemiBold);
    setFont(f);
    setAccessibleName(text);
    if (m_onPress) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }
}

QSize Chip::sizeHint() const {
    const QFontMetrics fm(font());
    // Text 40 wide gives 68 by 32 with an action and 60 by 26 without one.
    return {fm.horizontalAdvance(m_text) + (m_onPress ? 28 : 20), m_onPress ? 32 : 26};
}

void Chip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor text = AppTheme::of(this).onSurface;
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal r = box.height() / 2;
    if (m_highlighted) {
        p.setBrush(fadedBy(AppColors::gold(), 0.16));
        p.setPen(QPen(fadedBy(AppColors::gold(), 0.5), 1));
    } else {
        p.setBrush(fadedBy(text, 0.06));
        // A chip without an action gets an outline of zero opacity, so it reads as a label and not
        // as a button.
        p.setPen(hasFocus() ? QPen(fadedBy(AppColors::gold(), 0.8), 1.5)
                            : QPen(fadedBy(text, m_onPress ? 0.12 : 0.0), 1));
    }
    p.drawRoundedRect(box, r, r);
    p.setPen(m_highlighted ? AppColors::accentInk(this) : fadedBy(text, 0.75));
    p.drawText(rect(), Qt::AlignCenter, m_text);
}

void Chip::mouseReleaseEvent(QMouseEvent* e) {
    if (m_onPress && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) m_onPress();
}

void Chip::keyPressEvent(QKeyEvent* e) {
    if (m_onPress && isActivationKey(e)) {
        m_onPress();
        return;
    }
    QWidget::keyPressEvent(e);
}

// ----- loading and empty states

BusyRing::BusyRing(int diameter, QWidget* parent) : QWidget(parent), m_diameter(diameter) {
    setFixedSize(diameter, diameter);
    m_spin.setStartValue(0.0);
    m_spin.setEndValue(360.0);
    m_spin.setDuration(1000);
    // Loops until hideEvent() stops it; each step stores the angle and asks for a repaint.
    m_spin.setLoopCount(-1);
    connect(&m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_turn = v.toReal();
        update();
    });
}

void BusyRing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A tenth of the diameter but at least 2: a ring of 18 gets 2, one of 32 gets 3.2.
    const qreal stroke = std::max<qreal>(2, m_diameter / 10.0);
    const QRectF box = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    p.setPen(QPen(fadedBy(AppColors::gold(), 0.18), stroke));
    p.drawEllipse(box);
    p.setPen(QPen(AppColors::gold(), stroke, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock. The minus sign
    // makes the arc turn clockwise: at m_turn 90 it starts at -1440, which is six o'clock, and
    // spans 100 degrees.
    p.drawArc(box, qRound(-m_turn * 16), 100 * 16);
}

// Starting here and stopping on hide keeps a hidden ring from ticking and repainting.
void BusyRing::showEvent(QShowEvent*) { m_spin.start(); }
void BusyRing::hideEvent(QHideEvent*) { m_spin.stop(); }

// Returned without a parent; the caller's layout takes it over when the view is added.
QWidget* emptyState(const QString& title, const QString& hint) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("resultsEmptyState"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 24, 12, 24);
    column->setSpacing(6);
    auto* heading = makeLabel(title, 16, QFont::Bold, box);
    heading->setAlignment(Qt::AlignCenter);
    heading->setObjectName(QStringLiteral("emptyTitle"));
    auto* text = makeLabel(hint, 13, QFont::Normal, box);
    text->setAlignment(Qt::AlignCenter);
    text->setObjectName(QStringLiteral("emptyHint"));
    setTextColour(text, AppColors::mutedText(box));
    column->addWidget(heading);
    column->addWidget(text);
    return box;
}

QWidget* centeredBusy() {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("centeredBusy"));
    box->setFixedHeight(220);
    auto* column = new QVBoxLayout(box);
    column->addWidget(new BusyRing(32, box), 0, Qt::AlignCenter);
    return box;
}

// ----- search field

SearchStage::SearchStage(const QString& hint, std::function<void()> onClear, QWidget* parent)
    : QLineEdit(parent), m_onClear(std::move(onClear)) {
    setLayoutDirection(Qt::RightToLeft);
    setPlaceholderText(hint);
    setFrame(false);
    // The field draws its own filled box under the text.
    QPalette pal = palette();
    // QLineEdit paints its base after the box drawn in paintEvent(), so an opaque base would hide
    // that box.
    pal.setColor(QPalette::Base, Qt::transparent);
    setPalette(pal);
    setMinimumHeight(48);
    setTextMargins(8, 0, 8, 0);
    QFont f = font();
    f.setPixelSize(15);
    setFont(f);
    addAction(FaIcon::icon(kSearchGlyph, 18, 14, AppColors::mutedText(this)), QLineEdit::LeadingPosition);
    m_clear = addAction(FaIcon::icon(kClearGlyph, 18, 14, AppColors::mutedText(this)), QLineEdit::TrailingPosition);
    m_clear->setToolTip(QCoreApplication::translate("CityPickerParts", "مسح"));
    m_clear->setVisible(false);
    // The field is emptied before the callback runs. clear() does not emit textEdited, so the
    // callback is how the owner learns that the query is gone.
    connect(m_clear, &QAction::triggered, this, [this] {
        clear();
        if (m_onClear) m_onClear();
    });
    // textChanged also fires for text set in code, so the button appears after putText() as well
    // as after typing.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) { m_clear->setVisible(!t.isEmpty()); });
}

// setText() does not emit textEdited, so a caller that listens to that signal has to pass the text
// on itself.
void SearchStage::putText(const QString& text) {
    setText(text);
    setCursorPosition(text.size());
}

void SearchStage::paintEvent(QPaintEvent* e) {
    {
        // The inner scope ends this painter before QLineEdit::paintEvent() opens its own; two
        // painters must not be active on one widget.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor text = AppTheme::of(this).onSurface;
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setBrush(fadedBy(text, 0.06));
        p.setPen(hasFocus() ? QPen(fadedBy(AppColors::gold(), 0.9), 1.5) : QPen(fadedBy(text, 0.08), 1));
        p.drawRoundedRect(box, 14, 14);
    }
    QLineEdit::paintEvent(e);
}

}  // namespace city_picker
