#pragma once

#include <QString>

// The form of a counted noun, as plural rules name them.
enum class PluralForm { zero, one, two, few, many, other };

// The interface's string table: one member per string, a text or a function
// of the values it takes. Each screen adds its own members here and in both
// tables. A table holds nothing but its locale name.
class AppLocalizations {
public:
    virtual ~AppLocalizations() = default;

    // "ar" or "en".
    const QString& localeName() const { return m_localeName; }

    // Whether a table exists for this canonical language code.
    static bool supports(const QString& languageCode);

    // --- Notifications ---

    // The prayer's name by its key ("fajr" ... "isha", "jumuah"); a generic
    // word for any other key.
    virtual QString notifPrayerName(const QString& key) const = 0;
    // A number of minutes; countText is count already in the chosen digits.
    virtual QString notifMinutes(qint64 count, const QString& countText) const = 0;
    // The notice that planned prayer alerts run out: dayWord is "tonight"
    // or "tomorrow", time is a formatted clock time.
    virtual QString notifRenewBody(const QString& dayWord, const QString& time) const = 0;
    // The Hijri month's name by "m1" ... "m12"; empty for any other key.
    virtual QString notifHijriMonth(const QString& key) const = 0;

protected:
    explicit AppLocalizations(QString localeName) : m_localeName(std::move(localeName)) {}

    // An exact 0, 1 or 2 takes the zero, one or two form; any other count
    // takes the form the language's plural rules give it.
    PluralForm pluralForm(qint64 count) const;

private:
    QString m_localeName;
};

// The table for "ar" or "en". Throws StateError for any other code.
const AppLocalizations& lookupAppLocalizations(const QString& languageCode);
