/*
 * Lists each prayer's pictures by number and picks one for a given day. A pick starts from the
 * full list, so both the fixed and the rotating choice need that list to hold at least one entry.
 */
#include "features/home/hero/prayer_visual_assets.h"

const QString PrayerVisualAssets::kFallback = QStringLiteral("assets/images/home/prayer_hero/dhuhr_1.jpg");

QStringList PrayerVisualAssets::pictures(PrayerName prayer) {
    int count = 0;
    switch (prayer) {
    case PrayerName::fajr:
        count = 2;
        break;
    case PrayerName::shurouq:
        count = 3;
        break;
    case PrayerName::dhuhr:
        count = 5;
        break;
    case PrayerName::asr:
        count = 3;
        break;
    case PrayerName::maghrib:
        count = 2;
        break;
    case PrayerName::isha:
        count = 4;
        break;
    }
    QStringList out;
    for (int n = 1; n <= count; ++n) {
        out.append(QStringLiteral("assets/images/home/prayer_hero/%1_%2.jpg").arg(prayerNameKey(prayer)).arg(n));
    }
    // A value outside the cases leaves count at 0. The fallback keeps first() and the modulo in
    // hero() valid.
    if (out.isEmpty()) out.append(kFallback);
    return out;
}

qint64 PrayerVisualAssets::dayIndex(const QDateTime& now) {
    const QDateTime epoch(QDate(2020, 1, 1), QTime(0, 0));
    return epoch.msecsTo(now) / (24LL * 3600 * 1000);
}

QString PrayerVisualAssets::hero(PrayerName prayer, bool rotateDaily, const QDateTime& now) {
    const QStringList list = pictures(prayer);
    if (!rotateDaily) return list.first();
    // A clock set before 2020 gives a negative index: wrap it into the list.
    const qint64 n = list.size();
    // With five pictures, day 7 gives 2; day -1 gives -1, then 4, the last picture.
    return list.at(int(((dayIndex(now) % n) + n) % n));
}
