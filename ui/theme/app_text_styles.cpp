/*
 * Builds the recurring text styles in two ways. The Quran, book and hadith styles are put together
 * by family() and carry no colour, while the others copy a text role of a theme and override some
 * of its fields. The styles that take a context look up the theme at the time of the call, so ask
 * for them again after a theme change.
 */
#include "ui/theme/app_text_styles.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"

namespace {

AppTextStyle family(QStringList families, qreal size, int weight, qreal height) {
    AppTextStyle s;
    s.families = std::move(families);
    s.size = size;
    s.weight = weight;
    s.height = height;
    return s;
}

}  // namespace

AppTextStyle AppTextStyles::quranText(qreal size, int fontWeight, qreal height) {
    return family({AppFonts::quran}, size, fontWeight, height);
}

AppTextStyle AppTextStyles::hafsText(qreal size, qreal height) {
    // Tried in order: the second family serves glyphs that the first lacks.
    return family({AppFonts::hafs, AppFonts::quran}, size, 400, height);
}

AppTextStyle AppTextStyles::bookText(qreal size, qreal height, int fontWeight) {
    return family({AppFonts::book, AppFonts::bookMarks}, size, fontWeight, height);
}

AppTextStyle AppTextStyles::hadithText(qreal size, qreal height) {
    return family({AppFonts::hadith}, size, 400, height);
}

AppTextStyle AppTextStyles::metaMuted(const QWidget* context) {
    AppTextStyle s = AppTheme::of(context).text.bodySmall;
    s.size = 13;
    s.weight = 600;
    s.height = 1.35;
    s.color = AppColors::mutedText(context);
    return s;
}

AppTextStyle AppTextStyles::captionMuted(const QWidget* context) {
    return AppTheme::of(context).text.labelSmall.withColor(AppColors::mutedText(context));
}

AppTextStyle AppTextStyles::muted(const QWidget* context) {
    return AppTheme::of(context).text.bodySmall.withColor(AppColors::mutedText(context));
}

AppTextStyle AppTextStyles::shellTabTitle(const QColor& color) {
    // The light theme serves as the base in dark mode too. Only the families, features and spacing
    // remain from it, and textTheme gives those the same values in each theme.
    AppTextStyle s = lightTheme().text.headlineLarge;
    s.size = 26;
    s.weight = 800;
    s.height = 1.15;
    s.color = color;
    return s;
}

AppTextStyle AppTextStyles::fahrasTabLabel(const QColor& color, int weight, qreal size) {
    AppTextStyle s = lightTheme().text.bodySmall;
    s.color = color;
    s.weight = weight;
    s.size = size;
    s.height = 1.2;
    s.features.clear();
    return s;
}
