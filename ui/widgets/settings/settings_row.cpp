/*
 * Builds and paints settings rows from option structs. The row constructor decides which parts
 * exist, the colours are worked out from the theme at paint time, and a completed click or an
 * activation key ends in activate(), which runs the row's action. The switch row adds no input
 * handling of its own: it translates its options into plain row options with a switch as the
 * trailing widget. The values a row is built with stay fixed, and changes are reported through
 * callbacks.
 */
#include "ui/widgets/settings/settings_row.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/adaptive_switch.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/settings/settings_text.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr FaGlyph kChevronLeft = faSolid(0xF053);

// Only the font settings matter here, so the light theme serves for both; the row's texts get
// their colour from a function passed beside the style.
AppTextStyle rowStyle(qreal size, int weight) { return lightTheme().text.bodyMedium.withSize(size).withWeight(weight); }

}  // namespace

SettingsRowChevron::SettingsRowChevron(bool enabled, QWidget* parent) : QWidget(parent), m_enabled(enabled) {
    // Mouse events pass through to the row beneath, so a press on the chevron counts as a press on
    // the row.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(16, 20);
    setObjectName(QStringLiteral("settingsRowChevron"));
}

void SettingsRowChevron::paintEvent(QPaintEvent*) {
    QPainter p(this);
    FaIcon::paint(p, rect(), kChevronLeft, 13, SettingsRow::chevronColor(this, m_enabled));
}

SettingsIcon::SettingsIcon(FaGlyph glyph, std::optional<QColor> tint, bool enabled, QWidget* parent)
    : QWidget(parent), m_glyph(glyph), m_tint(tint.value_or(AppColors::gold())), m_enabled(enabled) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(kSize, kSize);
}

void SettingsIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fadedBy(m_tint, m_enabled ? 0.16 : 0.06));
    p.drawEllipse(QRectF(0, 0, kSize, kSize));
    FaIcon::paint(p, QRectF(0, 0, kSize, kSize), m_glyph, 21, m_enabled ? m_tint : fadedBy(m_tint, 0.35));
}

// This and the two colour functions below are static and take a context widget, so the text
// lambdas and the separate chevron widget can use them without holding a row.
QColor SettingsRow::titleColor(const QWidget* context, bool enabled) {
    return fadedBy(settingsTextColor(context), enabled ? 0.90 : 0.38);
}

QColor SettingsRow::valueColor(const QWidget* context, bool enabled) {
    return fadedBy(settingsTextColor(context), enabled ? 0.48 : 0.30);
}

QColor SettingsRow::chevronColor(const QWidget* context, bool enabled) {
    return fadedBy(settingsTextColor(context), enabled ? 0.30 : 0.16);
}

// Parts are added in reading order, and the layout direction decides which side they start from. A
// trailing widget wins over both value and chevron; a row with a trailing widget and an action is
// still pressable but shows no chevron.
SettingsRow::SettingsRow(SettingsRowOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_ink(this) {
    setObjectName(QStringLiteral("settingsRow"));
    setAccessibleName(m_options.title);
    const bool enabled = m_options.enabled;

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(0);

    if (!m_options.icon.isNull()) {
        m_icon = new SettingsIcon(m_options.icon, m_options.tint, enabled, this);
        row->addWidget(m_icon, 0, Qt::AlignVCenter);
        row->addSpacing(16);
    }

    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(8);
    m_title = new SettingsText(
        m_options.title, rowStyle(16, 600), [enabled](const QWidget* c) { return titleColor(c, enabled); }, 2);
    m_title->setObjectName(QStringLiteral("settingsRowTitle"));
    titleLine->addWidget(m_title, 1);
    if (m_options.badge) {
        m_options.badge->setParent(this);
        // Lets a tap on the badge reach the row instead of stopping at the badge.
        m_options.badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        titleLine->addWidget(m_options.badge, 0, Qt::AlignVCenter);
        // The title keeps only the width it needs so the badge follows it,
        // and gives up width first when the line is short.
        titleLine->setStretch(0, 0);
        titleLine->addStretch(1);
    }
    column->addLayout(titleLine);
    // An empty subtitle counts as absent, so it adds neither a widget nor the column spacing of 2.
    if (m_options.subtitle && !m_options.subtitle->isEmpty()) {
        m_subtitle = new SettingsText(
            *m_options.subtitle, rowStyle(13, 400),
            [enabled](const QWidget* c) {
                return enabled ? AppColors::mutedText(c) : fadedBy(settingsTextColor(c), 0.38);
            },
            2);
        m_subtitle->setObjectName(QStringLiteral("settingsRowSubtitle"));
        column->addWidget(m_subtitle);
    }
    row->addLayout(column, 1);

    if (m_options.trailing) {
        row->addSpacing(8);
        // Unlike the badge, the trailing widget keeps its mouse events here, so a control such as
        // a switch can handle its own clicks.
        m_options.trailing->setParent(this);
        row->addWidget(m_options.trailing, 0, Qt::AlignVCenter);
    } else if (m_options.value || m_options.onTap) {
        row->addSpacing(8);
        if (m_options.value) {
            m_value = new SettingsText(
                *m_options.value, rowStyle(14, 500), [enabled](const QWidget* c) { return valueColor(c, enabled); }, 2,
                Qt::AlignTrailing);
            m_value->setObjectName(QStringLiteral("settingsRowValue"));
            // Caps a long value so that it wraps to its second line, and is then cut, instead of
            // taking the title's room.
            m_value->setMaximumWidth(220);
            row->addWidget(m_value, 0, Qt::AlignVCenter);
        }
        if (m_options.onTap) {
            if (m_value) row->addSpacing(6);
            m_chevron = new SettingsRowChevron(enabled, this);
            row->addWidget(m_chevron, 0, Qt::AlignVCenter);
        }
    }

    setMinimumHeight(56);
    // Pressable means that an action exists, not that it may run: a disabled row with an action
    // comes here too, and gets no focus and a plain arrow.
    if (isPressable()) {
        setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
        setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
}

// Checks the enabled state itself because keyPressEvent() and outside callers reach it without
// testing that first.
void SettingsRow::activate() {
    if (m_options.onTap && m_options.enabled) m_options.onTap();
}

void SettingsRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRect(rect());
    m_ink.paint(p, clip, fadedBy(settingsTextColor(this), 0.08));
    if (hasFocus()) {
        p.setPen(QPen(fadedBy(AppColors::gold(), 0.8), 2));
        p.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on its path, so an inset of 2 puts the ring between 1 and
        // 3 from the edge, fully inside the row.
        p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 12, 12);
    }
}

void SettingsRow::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !isPressable() || !m_options.enabled) {
        QWidget::mousePressEvent(e);
        return;
    }
    m_pressed = true;
    m_ink.press(e->position());
}

void SettingsRow::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_pressed) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    // The pressed state and the ink are settled before the action runs, since the row may be gone
    // afterwards. A release outside the row stops here and so cancels the tap.
    m_pressed = false;
    m_ink.release();
    if (rect().contains(e->position().toPoint())) {
        // The action may rebuild the group holding this row.
        QPointer<SettingsRow> self(this);
        activate();
        if (!self) return;
    }
}

void SettingsRow::keyPressEvent(QKeyEvent* e) {
    if (isPressable() && isActivationKey(e)) {
        activate();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Static because it runs before the base class is constructed. The switch is created without a
// parent; the SettingsRow constructor adopts it as the trailing widget.
SettingsRowOptions SettingsSwitchRow::rowOptions(const SettingsSwitchRowOptions& options) {
    SettingsRowOptions row;
    row.title = options.title;
    row.subtitle = options.subtitle;
    row.icon = options.icon;
    row.tint = options.tint;
    row.enabled = options.enabled;
    row.badge = options.badge;
    const bool enabled = options.enabled;
    const bool value = options.value;
    auto changed = options.onChanged;
    auto* control = new AdaptiveSwitch(AdaptiveSwitch::Options{
        .value = value,
        .onChanged =
            [changed, enabled](bool next) {
                if (enabled && changed) changed(next);
            },
        .enabled = enabled,
    });
    row.trailing = control;
    // A tap on the row flips the switch; the trailing element takes the
    // place of the chevron, so the row shows none.
    row.onTap = [changed, enabled, value] {
        if (enabled && changed) changed(!value);
    };
    return row;
}

// The base is initialised before the members, so trailing() already returns the switch that
// rowOptions() created.
SettingsSwitchRow::SettingsSwitchRow(SettingsSwitchRowOptions options, QWidget* parent)
    : SettingsRow(rowOptions(options), parent), m_switch(qobject_cast<AdaptiveSwitch*>(trailing())),
      m_valueShown(options.value) {
    setObjectName(QStringLiteral("settingsSwitchRow"));
}

SettingsCheckMark::SettingsCheckMark(bool ticked, QWidget* parent) : QWidget(parent), m_ticked(ticked) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(24, 24);
    setObjectName(QStringLiteral("settingsCheckMark"));
}

void SettingsCheckMark::paintEvent(QPaintEvent*) {
    if (!m_ticked) return;
    QPainter p(this);
    FaIcon::paint(p, rect(), kSettingsCheck, 20, AppColors::gold());
}
