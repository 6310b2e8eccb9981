#pragma once

#include "core/l10n/app_localizations.h"

#include <QString>

class QWidget;

// The interface strings as seen from a place in the widget tree. The root
// application marks its root widget with the language it was built in; every
// widget below it (dialogs with a parent included) reads that root's table,
// so a screen never mixes languages while a change is being rebuilt. A
// widget outside any marked root gets the current AppLanguage strings.
class AppL10nContext {
public:
    // The dynamic property that carries the root's language code.
    static constexpr const char* localeProperty = "sabeluneLanguageCode";

    // Marks root with a language code; throws StateError for a language the
    // interface has no table for. An empty code removes the mark.
    static void markRoot(QWidget* root, const QString& languageCode);

    // The table of the nearest marked ancestor (or widget itself);
    // AppLanguage::strings() when there is none or widget is null.
    static const AppLocalizations& l10n(const QWidget* widget);

    // The localeName of l10n(widget).
    static QString languageCode(const QWidget* widget);

    // Right to left when languageCode is "ar", else left to right.
    static Qt::LayoutDirection uiDirection(const QWidget* widget);
};
