/*
 * Shows a signed value with its unit beside a pill holding a minus and a plus button. The value is
 * fixed at construction: a tap only reports the neighbouring value through onChanged, and the
 * label changes once a new stepper is built with it. Mouse and keyboard input both end in the same
 * tap method, which checks whether the button is enabled.
 */
#include "ui/widgets/settings/settings_inline_stepper.h"

#include "core/l10n/numerals.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/settings/settings_text.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr FaGlyph kMinus = faSolid(0xF068);
constexpr FaGlyph kPlus = faSolid(0x2B);

// The rounded pill behind the two buttons, in the text colour at 8 %.
class StepperPill : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(fadedBy(settingsTextColor(this), 0.08));
        p.drawRoundedRect(QRectF(rect()), 12, 12);
        // The 1 × 22 separator between the buttons.
        p.setBrush(fadedBy(settingsTextColor(this), 0.12));
        // With two buttons of 42 and a gap of 1 the pill is 85 wide, so the line starts at 42.5 -
        // 0.5 = 42 and fills exactly the gap. At a height of 36 it starts at y = 7.
        p.drawRect(QRectF(width() / 2.0 - 0.5, (height() - 22) / 2.0, 1, 22));
    }
};

}  // namespace

MiniStepButton::MiniStepButton(FaGlyph glyph, bool enabled, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_glyph(glyph), m_enabled(enabled), m_onTap(std::move(onTap)), m_ink(this) {
    setFixedSize(42, 36);
    // A button at its limit also leaves the tab order.
    setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
    setObjectName(QStringLiteral("miniStepButton"));
}

// Does nothing when disabled or without a callback, so the input handlers need not check for
// either.
void MiniStepButton::tap() {
    if (m_enabled && m_onTap) m_onTap();
}

void MiniStepButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 8, 8);
    // Painted before the glyph so that the press effect stays beneath it, and clipped to the
    // rounded corners.
    m_ink.paint(p, clip, fadedBy(settingsTextColor(this), 0.10));
    FaIcon::paint(p, rect(), m_glyph, 20, fadedBy(settingsTextColor(this), m_enabled ? 0.86 : 0.22));
    if (hasFocus()) {
        p.setPen(QPen(QColor::fromRgba(AppColors::kAccentGold), 1.5));
        p.setBrush(Qt::NoBrush);
        // The inset of 1 leaves room for the outer half of the 1.5 pen, 0.75, inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
}

void MiniStepButton::mousePressEvent(QMouseEvent* e) {
    // Leaves m_pressed false, so the matching release is ignored too.
    if (!m_enabled || e->button() != Qt::LeftButton) return;
    m_pressed = true;
    m_ink.press(e->position());
}

void MiniStepButton::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_pressed) return;
    m_pressed = false;
    m_ink.release();
    // Letting go outside the button cancels the tap. The callback runs last, after the pressed
    // state is cleared.
    if (rect().contains(e->position().toPoint())) tap();
}

void MiniStepButton::keyPressEvent(QKeyEvent* e) {
    if (isActivationKey(e)) {
        tap();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Writes the sign for positive values, as a number carries only its own minus: 3 gives +3, -3
// stays -3, and 0 has no sign.
QString SettingsInlineStepper::label(int value, const QString& unit) {
    QString text;
    if (value == 0)
        text = QStringLiteral("0 ") + unit;
    else if (value > 0)
        text = QStringLiteral("+%1 %2").arg(value).arg(unit);
    else
        text = QStringLiteral("%1 %2").arg(value).arg(unit);
    return formatNumerals(text);
}

SettingsInlineStepper::SettingsInlineStepper(Options options, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("settingsInlineStepper"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    const int value = options.value;
    const bool zero = value == 0;
    // Kept apart from the displayed text, so labelText() returns it as it was before
    // withIsolatedSignedNumber().
    m_labelText = label(value, options.unit);
    m_label = new SettingsText(
        withIsolatedSignedNumber(m_labelText), lightTheme().text.bodyMedium.withSize(14).withWeight(700),
        [zero](const QWidget* c) {
            // Zero is shown in faded text colour, so gold marks a value that differs from it.
            return zero ? fadedBy(settingsTextColor(c), 0.72) : QColor::fromRgba(AppColors::kAccentGold);
        },
        1, Qt::AlignTrailing, this);
    m_label->setObjectName(QStringLiteral("stepperLabel"));
    layout->addWidget(m_label, 0, Qt::AlignVCenter);

    m_pill = new StepperPill(this);
    auto* pill = new QHBoxLayout(m_pill);
    pill->setContentsMargins(0, 0, 0, 0);
    pill->setSpacing(1);
    // Both button callbacks hold their own copy, as options ends with the constructor. Each tests
    // it first because calling an empty std::function throws.
    auto changed = options.onChanged;
    m_minus = new MiniStepButton(
        kMinus, value > options.minimum,
        [changed, value] {
            if (changed) changed(value - 1);
        },
        m_pill);
    m_plus = new MiniStepButton(
        kPlus, value < options.maximum,
        [changed, value] {
            if (changed) changed(value + 1);
        },
        m_pill);
    // The pill keeps minus before plus in the reading direction.
    pill->addWidget(m_minus);
    pill->addWidget(m_plus);
    layout->addWidget(m_pill, 0, Qt::AlignVCenter);
}

QString SettingsInlineStepper::labelText() const { return m_labelText; }
