/*
 * Answers the notification wording in English by overriding the four lookups of the base class, to
 * which the constructor hands the language code "en".
 */
#pragma once

#include "core/l10n/app_localizations.h"

// The English string table.
class AppLocalizationsEn : public AppLocalizations {
public:
    AppLocalizationsEn() : AppLocalizations(QStringLiteral("en")) {}

    QString notifPrayerName(const QString& key) const override;
    QString notifMinutes(qint64 count, const QString& countText) const override;
    QString notifRenewBody(const QString& dayWord, const QString& time) const override;
    QString notifHijriMonth(const QString& key) const override;
};
