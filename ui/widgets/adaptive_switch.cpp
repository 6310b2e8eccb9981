/*
 * Paints two looks of a switch and a checkbox, and hosts the switch in a widget that picks the
 * look once it has a parent. A click changes nothing shown: it reports the opposite of the current
 * value, and the owner answers with setValue, which moves the thumb or the check mark.
 * AdaptiveSwitch passes values and the enabled state on to the switches it has built, and keeps
 * them in its options for a build that is still to come.
 */
#include "ui/widgets/adaptive_switch.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/native_view_guard.h"
#include "ui/widgets/scope_markers.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

PaintedSwitch::PaintedSwitch(Look look, bool value, std::function<void(bool)> onChanged, QWidget* parent)
    : QAbstractButton(parent), m_look(look), m_value(value) {
    setCheckable(true);
    setChecked(value);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    // The thumb is put at its end position directly, so a switch that starts on does not slide
    // there.
    m_thumb.setValue(value ? 1 : 0);
    connect(&m_thumb, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::clicked, this, [this] {
        // nextCheckState does nothing, so the checked state does not flip on a click and the new
        // value comes from m_value. Two clicks on an off switch both report true if the owner has
        // not set the value in between.
        if (m_onChanged) m_onChanged(!m_value);
    });
    setOnChanged(std::move(onChanged));
}

void PaintedSwitch::setValue(bool value) {
    if (value == m_value) return;
    m_value = value;
    setChecked(value);
    // Both directions start from where the thumb is now: turned back at 0.4, it needs only 0.4 of
    // the 160 ms, which is 64 ms.
    value ? m_thumb.forward() : m_thumb.reverse();
}

// An empty callback also disables the button, so the ability to act and the enabled state cannot
// drift apart.
void PaintedSwitch::setOnChanged(std::function<void(bool)> onChanged) {
    m_onChanged = std::move(onChanged);
    setEnabled(bool(m_onChanged));
}

QSize PaintedSwitch::sizeHint() const { return m_look == Look::standard ? QSize(52, 32) : QSize(51, 31); }

void PaintedSwitch::paintEvent(QPaintEvent*) {
    const bool dark = AppColors::isDark(this);
    const QColor accent = argb(AppColors::kAccentGold);
    const qreal t = m_thumb.curved(QEasingCurve::OutCubic, QEasingCurve::OutCubic);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.45);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal r = track.height() / 2;
    QPainterPath shape;
    shape.addRoundedRect(track, r, r);
    // The thumb travels towards the reading end when on.
    const qreal pos = rtl ? 1 - t : t;
    if (m_look == Look::standard) {
        const QColor off = dark ? withOpacity(Qt::white, 0.16) : argb(0xFFE3DED3);
        p.fillPath(shape, mixColors(off, withOpacity(accent, 0.45), t));
        // The outline belongs to the off state and fades with the thumb's travel: its alpha is
        // 0.35 at t = 0, 0.175 halfway, and it is gone at 1.
        if (t < 1) {
            p.setPen(QPen(withOpacity(dark ? QColor(Qt::white) : argb(0xFF4E4538), 0.35 * (1 - t)), 1.5));
            p.drawPath(shape);
        }
        const qreal d = 16 + 8 * t;
        // In the 52 by 32 form the track is 50 by 30, so the centre runs from 16 to 36 while the
        // thumb grows from 16 to 24 across.
        const qreal cx = track.left() + r + (track.width() - 2 * r) * pos;
        p.setPen(Qt::NoPen);
        p.setBrush(mixColors(dark ? argb(0xFFB0ACA2) : argb(0xFF7A7468), accent, t));
        p.drawEllipse(QPointF(cx, track.center().y()), d / 2, d / 2);
    } else {
        const QColor off = dark ? withOpacity(Qt::white, 0.2) : argb(0xFFE9E9EA);
        p.fillPath(shape, mixColors(off, accent, t));
        const qreal d = track.height() - 4;
        // Here the thumb keeps its size and a gap of 2 to the track. At 51 by 31 it is 25 across
        // and its centre runs from 15.5 to 35.5.
        const qreal cx = track.left() + 2 + d / 2 + (track.width() - 4 - d) * pos;
        p.setPen(QPen(QColor(0, 0, 0, 30), 0.5));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(cx, track.center().y()), d / 2, d / 2);
    }
}

AdaptiveSwitch::AdaptiveSwitch(Options options, QWidget* parent) : QWidget(parent), m_options(std::move(options)) {
    setFixedSize(sizeHint());
    // build looks at the enclosing widgets to choose the form, so without a parent it waits for
    // event.
    if (parent) build();
}

QSize AdaptiveSwitch::sizeHint() const { return {52, 32}; }

// Folds the enabled flag and the callback into one value: an empty result is what makes
// PaintedSwitch disable itself.
std::function<void(bool)> AdaptiveSwitch::effectiveAction() const {
    if (!m_options.enabled || !m_options.onChanged) return {};
    return m_options.onChanged;
}

bool AdaptiveSwitch::event(QEvent* e) {
    // Runs at the first reparenting or show that finds a parent. m_built makes the choice final,
    // so moving the switch into or out of a sheet later does not change its form.
    if (!m_built && (e->type() == QEvent::ParentChange || e->type() == QEvent::Show) && parentWidget()) build();
    return QWidget::event(e);
}

void AdaptiveSwitch::build() {
    m_built = true;
    const bool inSheet = ScopeMarkers::encloses(this, ScopeMarkers::kSheetGuard);
    m_native = m_options.nativePreferred && LiquidGlassControlsScope::resolve(this) &&
               (!inSheet || m_options.nativeAllowedInSheets);
    if (m_native) {
        auto* native = new PaintedSwitch(PaintedSwitch::Look::standard, m_options.value, effectiveAction());
        auto* fallback = new PaintedSwitch(PaintedSwitch::Look::rounded, m_options.value, effectiveAction());
        // Both switches start with the same value and action and stay in the list, so later
        // changes reach the hidden one as well.
        m_switches = {native, fallback};
        m_view = guardNativeView(this, native, fallback);
    } else {
        auto* plain = new PaintedSwitch(PaintedSwitch::Look::standard, m_options.value, effectiveAction());
        m_switches = {plain};
        m_view = plain;
    }
    m_view->setParent(this);
    m_view->setGeometry(rect());
    // Qt leaves a child hidden when it is added to a parent that is already visible, so it has to
    // be shown explicitly.
    m_view->show();
}

void AdaptiveSwitch::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (m_view) m_view->setGeometry(rect());
}

void AdaptiveSwitch::setValue(bool value) {
    // Stored even before anything is built, because build reads the starting value from the
    // options.
    m_options.value = value;
    for (auto& s : m_switches)
        if (s) s->setValue(value);
}

void AdaptiveSwitch::setEnabledState(bool enabled) {
    m_options.enabled = enabled;
    for (auto& s : m_switches)
        if (s) s->setOnChanged(effectiveAction());
}

PaintedSwitch* AdaptiveSwitch::shownSwitch() const {
    // isVisibleTo ignores whether the window itself is showing, so this also answers before the
    // first show. Before build the list is empty and the result is null.
    for (auto& s : m_switches)
        if (s && s->isVisibleTo(const_cast<AdaptiveSwitch*>(this))) return s;
    return nullptr;
}

AdaptiveCheckbox::AdaptiveCheckbox(bool value, std::function<void(bool)> onChanged, QWidget* parent)
    : QAbstractButton(parent), m_value(value), m_onChanged(std::move(onChanged)) {
    setCheckable(true);
    setChecked(value);
    setLayoutDirection(Qt::LeftToRight);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    // Without a callback the checkbox is disabled and only displays its value.
    setEnabled(bool(m_onChanged));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onChanged) m_onChanged(!m_value);
    });
}

void AdaptiveCheckbox::setValue(bool value) {
    m_value = value;
    setChecked(value);
    update();
}

void AdaptiveCheckbox::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.45);
    const QRectF box(3, 3, 18, 18);
    if (m_value) {
        p.setPen(Qt::NoPen);
        p.setBrush(argb(AppColors::kAccentGold));
        p.drawRoundedRect(box, 2, 2);
        QPainterPath check;
        // With the box from 3 to 21, the mark runs from (7, 12) down to (10.5, 16) and up to
        // (17.5, 8).
        check.moveTo(box.left() + 4, box.center().y());
        check.lineTo(box.left() + 7.5, box.bottom() - 5);
        check.lineTo(box.right() - 3.5, box.top() + 5);
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(check);
    } else {
        p.setPen(QPen(withOpacity(theme.onSurface, 0.6), 2));
        p.setBrush(Qt::NoBrush);
        // Half of the 2-wide pen falls outside its path, so the inset of 1 gives the empty box the
        // same outer size as the filled one.
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
    }
}
