/*
 * Finds the string table for a language code and the plural form for a count. Tables and ICU rules
 * are function-local statics, built on first use and kept until the process ends, so callers may
 * hold the references. A table's pluralForm settles 0, 1 and 2 itself and passes other counts to
 * pluralFormFor, which translates ICU's keyword. An unknown code makes the table lookup throw but
 * merely yields the "other" form for plurals.
 */
#include "core/l10n/app_localizations.h"

#include "core/l10n/arabic_count.h"

#include "core/l10n/app_localizations_ar.h"
#include "core/l10n/app_localizations_en.h"
#include "platform/base/errors.h"

#include <unicode/locid.h>
#include <unicode/plurrule.h>

#include <limits>

namespace {

std::unique_ptr<icu::PluralRules> makeRules(const char* language) {
    UErrorCode status = U_ZERO_ERROR;
    // Owned before the status is checked, so nothing leaks on failure. The null returned then
    // makes pluralFormFor answer "other".
    std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(icu::Locale(language), status));
    if (U_FAILURE(status)) return nullptr;
    return rules;
}

// Built once per language: loading rules reads ICU's data.
const icu::PluralRules* rulesFor(const QString& language) {
    static const auto arabic = makeRules("ar");
    static const auto english = makeRules("en");
    if (language == QLatin1String("ar")) return arabic.get();
    if (language == QLatin1String("en")) return english.get();
    return nullptr;
}

PluralForm formFromKeyword(const icu::UnicodeString& keyword) {
    if (keyword == UNICODE_STRING_SIMPLE("zero")) return PluralForm::zero;
    if (keyword == UNICODE_STRING_SIMPLE("one")) return PluralForm::one;
    if (keyword == UNICODE_STRING_SIMPLE("two")) return PluralForm::two;
    if (keyword == UNICODE_STRING_SIMPLE("few")) return PluralForm::few;
    if (keyword == UNICODE_STRING_SIMPLE("many")) return PluralForm::many;
    return PluralForm::other;
}

}  // namespace

// Must name the same codes as lookupAppLocalizations: AppL10nContext::l10n asks here first so that
// the lookup cannot throw during a paint.
bool AppLocalizations::supports(const QString& languageCode) {
    return languageCode == QLatin1String("ar") || languageCode == QLatin1String("en");
}

PluralForm AppLocalizations::pluralForm(qint64 count) const {
    // English rules would call 0 and 2 "other"; the exact checks let a table word them separately.
    if (count == 0) return PluralForm::zero;
    if (count == 1) return PluralForm::one;
    if (count == 2) return PluralForm::two;
    return pluralFormFor(m_localeName, count);
}

PluralForm pluralFormFor(const QString& language, qint64 count) {
    const icu::PluralRules* rules = rulesFor(language);
    if (!rules) return PluralForm::other;
    // Narrowing a larger count would change its value: 4294967299 would typically wrap to 3, which
    // is "few" in Arabic, though its last two digits, 99, call for "many".
    const bool fitsInt = count >= std::numeric_limits<int32_t>::min() && count <= std::numeric_limits<int32_t>::max();
    return formFromKeyword(fitsInt ? rules->select(static_cast<int32_t>(count))
                                   : rules->select(static_cast<double>(count)));
}

const AppLocalizations& lookupAppLocalizations(const QString& languageCode) {
    static const AppLocalizationsAr arabic;
    static const AppLocalizationsEn english;
    if (languageCode == QLatin1String("ar")) return arabic;
    if (languageCode == QLatin1String("en")) return english;
    throw StateError(
        QStringLiteral("Unsupported interface locale \"%1\"; the interface has Arabic (ar) and English (en).")
            .arg(languageCode));
}
