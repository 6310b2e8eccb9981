/*
 * Picks the noun form the Arabic plural rules name for a count, writes the count into it and puts
 * the digits in the chosen style.
 */
#include "core/l10n/arabic_count.h"

#include "core/l10n/app_localizations.h"
#include "core/l10n/numerals.h"

QString arabicCount(qint64 count, const ArabicCounted& noun) {
    const QString* form = &noun.other;
    switch (pluralFormFor(QStringLiteral("ar"), count)) {
    case PluralForm::zero:
        form = &noun.zero;
        break;
    case PluralForm::one:
        form = &noun.one;
        break;
    case PluralForm::two:
        form = &noun.two;
        break;
    case PluralForm::few:
        form = &noun.few;
        break;
    case PluralForm::many:
        form = &noun.many;
        break;
    case PluralForm::other:
        break;
    }
    QString text = *form;
    // A form without a place for the number, such as the one for 2, would make arg() log a
    // warning.
    if (text.contains(QLatin1String("%1"))) text = text.arg(count);
    return formatNumerals(text);
}
