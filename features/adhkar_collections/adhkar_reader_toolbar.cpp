/*
 * Builds the row of four reader buttons from the dark flag and the current preferences, and builds
 * it again whenever one of these changes. Haptics is switched here directly in the preferences,
 * whose change comes back through the subscription and redraws the row. The other three buttons
 * only call the owner's actions; for dark mode the owner then answers with setDark(). Button
 * pointers taken from the getters are valid only until the next rebuild.
 */
#include "features/adhkar_collections/adhkar_reader_toolbar.h"

#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/adaptive_button.h"
#include "ui/widgets/round_glyph_button.h"
#include "features/adhkar_collections/adhkar_reader_prefs.h"

#include <QCoreApplication>
#include <QHBoxLayout>

namespace {

constexpr qreal kButton = 48;
constexpr qreal kGlyph = 18;

}  // namespace

AdhkarReaderToolbar::AdhkarReaderToolbar(Actions actions, bool dark, QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions)), m_dark(dark) {
    setObjectName(QStringLiteral("adhkarReaderToolbar"));
    setLayoutDirection(Qt::RightToLeft);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(10);
    // The row layout has to exist before this point, because a rebuild fills it.
    m_subscriptions = AdhkarReaderPrefs::all([this] { rebuild(); });
    rebuild();
}

void AdhkarReaderToolbar::setDark(bool dark) {
    // An unchanged flag keeps the present buttons, and with them any focus or press in progress.
    if (dark == m_dark) return;
    m_dark = dark;
    rebuild();
}

// Empties the row and creates all four buttons anew, so label, glyph, colour and object name can't
// disagree with the state.
void AdhkarReaderToolbar::rebuild() {
    while (QLayoutItem* item = m_row->takeAt(0)) {
        // A rebuild can start inside the haptics button's own click handler, so the button must
        // outlive this call; a plain delete would destroy it while it is still running. Stretch
        // items have no widget.
        if (QWidget* w = item->widget()) w->deleteLater();
        // takeAt() passes ownership of the layout item to the caller, and the item doesn't own its
        // widget, so both need releasing.
        delete item;
    }
    // The colour follows the bar's own flag and not the app's theme, so the two may differ.
    const QColor text = m_dark ? buildAppDarkTheme(false).onSurface : lightTheme().onSurface;
    const bool haptics = AdhkarReaderPrefs::haptics().value();
    const bool autoAdvance = AdhkarReaderPrefs::autoAdvance().value();
    const auto named = [](QWidget* w, const QString& prefix, bool state, const QString& label) {
        // The state is part of the object name, as in "buzz-true", so a lookup by name also tells
        // the state.
        w->setObjectName(prefix + (state ? QStringLiteral("true") : QStringLiteral("false")));
        w->setAccessibleName(label);
    };

    const QString themeLabel = m_dark ? QCoreApplication::translate("AdhkarReaderToolbar", "الوضع الفاتح")
                                      : QCoreApplication::translate("AdhkarReaderToolbar", "الوضع الداكن");
    m_theme = new AdaptiveIconButton(
        m_dark ? faSolid(0xF185) : faRegular(0xF186),
        [this] {
            // Calling an empty std::function would throw, so an action may be left unset.
            if (m_actions.toggleDark) m_actions.toggleDark();
        },
        themeLabel, kGlyph, kButton, text, this);
    named(m_theme, QStringLiteral("dark-"), m_dark, themeLabel);

    const QString hapticsLabel = haptics ? QCoreApplication::translate("AdhkarReaderToolbar", "إيقاف الاهتزاز مع العدّ")
                                         : QCoreApplication::translate("AdhkarReaderToolbar", "الاهتزاز مع العدّ");
    m_haptics = new AdaptiveIconButton(
        faSolid(0xF3CD), [haptics] { AdhkarReaderPrefs::setHaptics(!haptics); }, hapticsLabel, kGlyph, kButton,
        haptics ? text : withOpacity(text, 0.4), this);
    named(m_haptics, QStringLiteral("buzz-"), haptics, hapticsLabel);

    const QString autoLabel = autoAdvance
                                  ? QCoreApplication::translate("AdhkarReaderToolbar", "إيقاف الانتقال التلقائي")
                                  : QCoreApplication::translate("AdhkarReaderToolbar", "الانتقال التلقائي");
    AdaptiveButton::Options autoOptions;
    autoOptions.label = autoLabel;
    // Half of 48 gives a radius of 24, so the ends are fully round.
    autoOptions.radius = kButton / 2;
    autoOptions.width = autoAdvance ? 210 : 170;
    autoOptions.height = kButton;
    autoOptions.fontSize = 14;
    autoOptions.onPressed = [this] {
        if (m_actions.autoAdvance) m_actions.autoAdvance();
    };
    m_auto = new AdaptiveButton(autoOptions, this);
    // A flexible slot: it gives way on a narrow window.
    m_auto->setMinimumSize(96, int(kButton));
    // The wanted width becomes the upper limit, so the button can shrink from 210 or 170 down to
    // 96.
    m_auto->setMaximumWidth(int(*autoOptions.width));
    m_auto->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_auto->setCheckable(true);
    m_auto->setChecked(autoAdvance);
    named(m_auto, QStringLiteral("auto-"), autoAdvance, autoLabel);

    m_textSize = new AdaptiveIconButton(
        faSolid(0xF031),
        [this] {
            if (m_actions.textSize) m_actions.textSize();
        },
        QCoreApplication::translate("AdhkarReaderToolbar", "حجم النص"), kGlyph, kButton, text, this);
    m_textSize->setObjectName(QStringLiteral("adhkarTextSizeButton"));
    m_textSize->setAccessibleName(QCoreApplication::translate("AdhkarReaderToolbar", "حجم النص"));

    // Equal stretches at both ends centre the row; the automatic advance button shares the spare
    // width up to its maximum.
    m_row->addStretch(1);
    m_row->addWidget(m_theme);
    m_row->addWidget(m_haptics);
    m_row->addWidget(m_auto, 1);
    m_row->addWidget(m_textSize);
    m_row->addStretch(1);
}
