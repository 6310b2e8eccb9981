#include "core/l10n/app_l10n_context.h"

#include "core/l10n/app_language.h"

#include <QWidget>

void AppL10nContext::markRoot(QWidget* root, const QString& languageCode) {
    if (!root) return;
    if (languageCode.isEmpty()) {
        root->setProperty(localeProperty, QVariant());
        return;
    }
    lookupAppLocalizations(languageCode);  // refuses an unsupported code here, not at paint time
    root->setProperty(localeProperty, languageCode);
}

const AppLocalizations& AppL10nContext::l10n(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant code = w->property(localeProperty);
        // A mark made by hand with a language the interface lacks is passed
        // over rather than thrown from a paint or build.
        if (code.isValid() && AppLocalizations::supports(code.toString()))
            return lookupAppLocalizations(code.toString());
    }
    return AppLanguage::strings();
}

QString AppL10nContext::languageCode(const QWidget* widget) { return l10n(widget).localeName(); }

Qt::LayoutDirection AppL10nContext::uiDirection(const QWidget* widget) {
    return languageCode(widget) == AppLanguage::arabic ? Qt::RightToLeft : Qt::LeftToRight;
}
