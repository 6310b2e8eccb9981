/*
 * Builds the light and dark themes and puts one in force. Each builder fills in the colours, then
 * finishShared derives the text styles from them. A theme reaches widgets as a QPalette:
 * applyAppTheme sets it, and AppTheme::of judges the Window colour of a widget's palette to choose
 * among three themes built once. The two dark themes look alike to that test and are told apart by
 * the flag in AppColors, which applyAppTheme therefore keeps in step.
 */
#include "ui/theme/app_theme.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/color_contrast.h"

#include <QApplication>
#include <QToolTip>
#include <QWidget>

namespace {

// A height of 0 leaves the line height to the font, as the bar styles in finishShared do.
AppTextStyle interfaceStyle(qreal size, int weight, qreal height, QStringList features = {}, qreal spacing = 0) {
    AppTextStyle s;
    s.families = {AppFonts::interface, AppFonts::interfaceLatin};
    s.size = size;
    s.weight = weight;
    s.height = height;
    s.features = std::move(features);
    s.letterSpacing = spacing;
    return s;
}

AppTextTheme textTheme(const QColor& body) {
    const QStringList ss01{QStringLiteral("ss01")};
    AppTextTheme t;
    t.displayLarge = interfaceStyle(36, 700, 1.3, ss01);
    t.headlineLarge = interfaceStyle(24, 700, 1.4, ss01);
    t.headlineMedium = interfaceStyle(20, 600, 1.4, ss01);
    t.headlineSmall = interfaceStyle(17, 600, 1.5, ss01);
    t.bodyLarge = interfaceStyle(16, 400, 1.6);
    t.bodyMedium = interfaceStyle(14, 400, 1.6);
    t.bodySmall = interfaceStyle(13, 500, 1.5);
    t.labelLarge = interfaceStyle(13, 500, 1.4, {}, 0.2);
    t.labelSmall = interfaceStyle(12, 500, 1.4);
    // Each role is listed by hand. One added to AppTextTheme but not here would keep an invalid
    // colour.
    for (AppTextStyle* s : {&t.displayLarge, &t.headlineLarge, &t.headlineMedium, &t.headlineSmall, &t.bodyLarge,
                            &t.bodyMedium, &t.bodySmall, &t.labelLarge, &t.labelSmall})
        s->color = body;
    return t;
}

// Call this last in a builder: it copies colours into the text styles, so a colour changed
// afterwards would not reach the text.
void finishShared(AppTheme& t) {
    t.text = textTheme(t.onSurface);
    t.appBarTitle = interfaceStyle(18, 600, 0, {QStringLiteral("ss01")}).withColor(t.appBarForeground);
    t.bottomBarLabel = interfaceStyle(12, 500, 0).withColor(t.bottomBarUnselected);
    t.bottomBarLabelSelected = interfaceStyle(12, 600, 0).withColor(t.bottomBarSelected);
}

AppTheme buildLight() {
    AppTheme t;
    t.dark = false;
    t.trueBlack = false;
    t.primary = argb(0xFF0D4F5C);
    t.onPrimary = Qt::white;
    t.secondary = argb(0xFFC5A059);
    t.onSecondary = Qt::white;
    t.error = argb(0xFFE74C3C);
    t.onError = Qt::white;
    t.surface = Qt::white;
    t.onSurface = argb(0xFF1A2C2E);
    t.background = Qt::white;
    t.onBackground = Qt::black;
    t.scaffoldBackground = argb(0xFFF7F5F0);
    t.appBarBackground = argb(0xFFF7F5F0);
    t.appBarForeground = argb(0xFF1A2C2E);
    t.cardFill = Qt::white;
    t.cardBorder = argb(0xFFE8E4DC);
    t.bottomBarBackground = Qt::white;
    t.bottomBarSelected = argb(0xFF0D4F5C);
    t.bottomBarUnselected = argb(0xFF3D5558);
    t.mutedText = argb(0xFF3D5558);
    finishShared(t);
    return t;
}

}  // namespace

// Built on the first call. The reference stays valid for the rest of the process, so callers may
// keep it.
const AppTheme& lightTheme() {
    static const AppTheme theme = buildLight();
    return theme;
}

AppTheme buildAppDarkTheme(bool trueBlack) {
    AppTheme t;
    t.dark = true;
    t.trueBlack = trueBlack;
    t.primary = argb(0xFFC5A059);
    t.onPrimary = argb(0xFF2E251B);
    t.secondary = argb(0xFFC5A059);
    t.onSecondary = Qt::white;
    t.error = argb(0xFFE74C3C);
    t.onError = Qt::black;
    t.surface = trueBlack ? argb(0xFF0A0A0A) : argb(0xFF1E1C18);
    t.onSurface = argb(0xFFF0EDE6);
    t.background = argb(0xFF121212);
    t.onBackground = Qt::white;
    t.scaffoldBackground = trueBlack ? QColor(Qt::black) : argb(0xFF15130F);
    // This and the bottom bar's colours copy fields set above them, so the order of these
    // assignments matters.
    t.appBarBackground = t.scaffoldBackground;
    t.appBarForeground = argb(0xFFF0EDE6);
    t.cardFill = trueBlack ? argb(0xFF121212) : argb(0xFF25221E);
    t.cardBorder = trueBlack ? argb(0xFF1F1F1F) : argb(0xFF36342E);
    t.bottomBarBackground = t.surface;
    t.bottomBarSelected = argb(0xFFC5A059);
    t.mutedText = trueBlack ? argb(0xFFB0B0B0) : argb(0xFFB0ACA2);
    t.bottomBarUnselected = t.mutedText;
    finishShared(t);
    return t;
}

QPalette AppTheme::palette() const {
    QPalette p;
    // The groups start out equal, so a window keeps its colours when it loses focus.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, scaffoldBackground);
        p.setColor(group, QPalette::WindowText, onSurface);
        p.setColor(group, QPalette::Base, cardFill);
        p.setColor(group, QPalette::AlternateBase, surface);
        p.setColor(group, QPalette::Text, onSurface);
        p.setColor(group, QPalette::Button, cardFill);
        p.setColor(group, QPalette::ButtonText, onSurface);
        p.setColor(group, QPalette::BrightText, onPrimary);
        p.setColor(group, QPalette::Highlight, primary);
        p.setColor(group, QPalette::HighlightedText, onPrimary);
        p.setColor(group, QPalette::ToolTipBase, surface);
        p.setColor(group, QPalette::ToolTipText, onSurface);
        p.setColor(group, QPalette::PlaceholderText, mutedText);
        p.setColor(group, QPalette::Link, AppColors::accentInkFor(dark));
        p.setColor(group, QPalette::Mid, cardBorder);
        p.setColor(group, QPalette::Light, surface);
        p.setColor(group, QPalette::Dark, cardBorder);
    }
    // Has to follow the loop, which would otherwise overwrite the faded text with the full colour.
    p.setColor(QPalette::Disabled, QPalette::WindowText, withOpacity(onSurface, 0.38));
    p.setColor(QPalette::Disabled, QPalette::Text, withOpacity(onSurface, 0.38));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, withOpacity(onSurface, 0.38));
    return p;
}

const AppTheme& AppTheme::of(const QWidget* context) {
    const QPalette p = context ? context->palette() : QGuiApplication::palette();
    // For example, a black page has luminance 0, and 0.05 squared is 0.0025, well below the 0.15
    // limit, so it reads as dark. A page colour near that limit could select the wrong theme.
    if (!isDarkColor(p.color(QPalette::Window))) return lightTheme();
    // Both variants are kept because a reference is returned, and the flag picks one at each call.
    // The result is one of these standard themes, even if a modified theme was passed to
    // applyAppTheme.
    static const AppTheme warm = buildAppDarkTheme(false);
    static const AppTheme black = buildAppDarkTheme(true);
    return AppColors::trueBlack() ? black : warm;
}

void applyAppTheme(const AppTheme& theme, QWidget* target) {
    // Set before the palette, because setting that sends change events whose handlers may call
    // AppTheme::of. A light theme leaves the flag alone, so the earlier dark choice is still there
    // on the way back.
    if (theme.dark) AppColors::setTrueBlack(theme.trueBlack);
    const QFont font = theme.text.bodyMedium.font();
    if (target) {
        target->setPalette(theme.palette());
        target->setFont(font);
    } else {
        QApplication::setPalette(theme.palette());
        QApplication::setFont(font);
        // Tooltips keep a palette of their own.
        QToolTip::setPalette(theme.palette());
    }
}

// Takes the family and features from the body role, then replaces size and weight. Fractional
// sizes survive here, while interfaceFont rounds them. A size of zero or less is ignored by
// setLogicalPixelSize, which leaves the role's 14 pixels.
QFont bodyFont(qreal pixels, int weight) {
    QFont f = AppTheme::of(nullptr).text.bodyMedium.font();
    setLogicalPixelSize(f, pixels);
    f.setWeight(QFont::Weight(weight));
    return f;
}
