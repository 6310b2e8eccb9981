#pragma once

#include <QStringList>

// Ids of the thirteen Islamic occasions, in catalogue order. Each names the
// preference "occasion_enabled_" + id that holds the user's switch.
inline const QStringList& islamicOccasionIds() {
    static const QStringList ids{
        QStringLiteral("muharram"),        QStringLiteral("tasua"),    QStringLiteral("ashura"),
        QStringLiteral("shaban_fasting"),  QStringLiteral("ramadan"),  QStringLiteral("last_ten"),
        QStringLiteral("zakat_fitr"),      QStringLiteral("eid_fitr"), QStringLiteral("shawwal_six"),
        QStringLiteral("dhul_hijjah_ten"), QStringLiteral("arafah"),   QStringLiteral("eid_adha"),
        QStringLiteral("tashreeq")};
    return ids;
}
