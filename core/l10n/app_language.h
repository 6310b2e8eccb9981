#pragma once

#include "core/l10n/app_localizations.h"
#include "platform/base/observable.h"

#include <QCoroTask>
#include <QList>
#include <QLocale>
#include <QString>

#include <functional>
#include <vector>

// The process-wide interface language. Its value is a canonical language
// code, only ever "ar" or "en"; the interface is Arabic at every start and no
// choice is stored.
class AppLanguage {
public:
    static constexpr QLatin1String arabic{"ar"};
    static constexpr QLatin1String english{"en"};

    // A reaction to a change of the interface language, given the new code.
    using Effect = std::function<QCoro::Task<void>(const QString& languageCode)>;

    // The current language code; listeners hear only of real changes.
    static Observable<QString>& notifier();

    // Makes Arabic the interface language (start-up).
    static QCoro::Task<void> load();

    // Sets the language from a locale's language code through normalize().
    // Runs no effect.
    static void adopt(const QLocale& locale);

    // "en" when the code, lower-cased, starts with "en"; "ar" for every
    // other code and for none (a null or empty string).
    static QString normalize(const QString& languageCode);

    // The canonical code of a locale's language.
    static QString languageCodeOf(const QLocale& locale);

    static bool isArabic();
    static Qt::LayoutDirection uiDirection();

    // The string table of the current language.
    static const AppLocalizations& strings();

    // Locale resolution for the root application: whatever the system
    // prefers, the current interface language.
    static QLocale resolve(const QList<QLocale>& systemLocales = {});

    // Appends effect to the list and returns a function that removes that
    // same effect again (calling it more than once is harmless).
    static std::function<void()> onChanged(Effect effect);

    // The registered effects in the order they were added.
    static std::vector<Effect> effects();
};
