/*
 * Supplies the look of the notice sheets: a lookup from icon keys to glyphs and a builder that
 * fills a theme value for light or dark. forContext reads the current brightness and passes it to
 * build, which depends only on its two flags for the colours. The result is a snapshot, so a
 * change of brightness needs a newly built theme.
 */
#include "features/whats_new/whats_new_theme.h"

#include "core/l10n/numerals.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "platform/assets/asset_bundle.h"
#include "ui/theme/color_contrast.h"

#include <QHash>

FaGlyph WhatsNewTheme::icon(const QString& key) {
    // Built once, on the first call. The lookup never inserts, and "star" has the same glyph as
    // the fallback.
    static const QHash<QString, FaGlyph> table = {
        {QStringLiteral("books"), faSolid(0xF518)},      {QStringLiteral("tafsir"), faSolid(0xF5DA)},
        {QStringLiteral("quran"), faSolid(0xF687)},      {QStringLiteral("roots"), faSolid(0xF0E8)},
        {QStringLiteral("names"), faSolid(0xF0C0)},      {QStringLiteral("grammar"), faSolid(0xF891)},
        {QStringLiteral("question"), faRegular(0xF059)}, {QStringLiteral("translate"), faSolid(0xF1AB)},
        {QStringLiteral("words"), faSolid(0xF031)},      {QStringLiteral("hold"), faRegular(0xF25A)},
        {QStringLiteral("download"), faSolid(0xF019)},   {QStringLiteral("scale"), faSolid(0xF24E)},
        {QStringLiteral("similar"), faRegular(0xF24D)},  {QStringLiteral("tour"), faRegular(0xF25A)},
        {QStringLiteral("page"), faRegular(0xF15C)},     {QStringLiteral("volume"), faSolid(0xF028)},
        {QStringLiteral("tablet"), faSolid(0xF3FA)},     {QStringLiteral("search"), faSolid(0xF002)},
        {QStringLiteral("fix"), faSolid(0xF7D9)},        {QStringLiteral("star"), faRegular(0xF005)},
        {QStringLiteral("moon"), faRegular(0xF186)},     {QStringLiteral("announce"), faSolid(0xF0A1)},
    };
    return table.value(key, faRegular(0xF005));
}

WhatsNewTheme WhatsNewTheme::forContext(const QWidget* context) {
    return build(AppColors::isDark(context), AppColors::trueBlack());
}

WhatsNewTheme WhatsNewTheme::build(bool dark, bool trueBlack) {
    WhatsNewTheme t;
    t.dark = dark;
    // Only recorded for the users of the theme; no colour below depends on it.
    t.trueBlack = trueBlack;
    t.appIconPath = AssetBundle::root().filePath(QStringLiteral("assets/images/splash_app_icon.png"));
    t.accent = QColor::fromRgba(0xFFC5A059);
    t.onAccent = QColor::fromRgba(0xFF2E251B);
    t.accentText = QColor::fromRgba(dark ? 0xFFD4B46A : 0xFF85652A);
    t.titleText = QColor::fromRgba(dark ? 0xFFF0EDE6 : 0xFF241D14);
    t.bodyText = QColor::fromRgba(dark ? 0xFFBDB3A3 : 0xFF5C5245);
    // Both glows are the accent colour made translucent, fainter on dark: 0.08 against 0.12 for
    // the wash.
    t.glowWash = withOpacity(argb(0xFFC5A059), dark ? 0.08 : 0.12);
    t.glowBlob = withOpacity(argb(0xFFC5A059), dark ? 0.13 : 0.17);
    // In light mode the fill stays unset, which readers of the optional have to handle.
    if (dark) t.sheetFill = QColor::fromRgba(0xFF1D1A15);
    t.cornerRadius = 20;
    t.fontFamily = AppFonts::interface;
    // The numerals are looked up at each call, so a theme built earlier still follows a later
    // choice of digits.
    t.formatNumber = [](const QString& text) { return formatNumerals(text); };
    return t;
}
