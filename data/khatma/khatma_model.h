#pragma once

#include "core/khatma/khatma_ayah_index.h"
#include "core/khatma/khatma_kinds.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

#include <optional>

enum class KhatmaReminderMode { none, prayer, fixed };
enum class KhatmaReminderPrayer { fajr, dhuhr, asr, maghrib, isha };
// The daily quantity of an old page plan.
enum class KhatmaPlanType {
    thumnPerDay,
    quarterPerDay,
    twoQuartersPerDay,
    threeQuartersPerDay,
    hizbPerDay,
    hizbAndHalfPerDay,
    juzPerDay,
    custom
};

// Stored as the value's own name.
QString khatmaKey(KhatmaReminderMode mode);
QString khatmaKey(KhatmaReminderPrayer prayer);
QString khatmaKey(KhatmaPlanType type);
QString khatmaArabicName(KhatmaReminderPrayer prayer);
QString khatmaArabicLabel(KhatmaPlanType type);
int khatmaThumnsPerDay(KhatmaPlanType type);
// Unknown keys: fajr and custom.
KhatmaReminderPrayer khatmaReminderPrayerFromKey(const QString& key);
KhatmaPlanType khatmaPlanTypeFromKey(const QString& key);

struct KhatmaPace {
    int wardCount = 0;
    int wardsDone = 0;
    int dayNumber = 0;  // today's; 1 on the start date

    // Wards done beyond those due by the end of today.
    int ahead() const;
    // Wards of the days before today that are not done.
    int behind() const;
};

// The legacy plans reckon against a mushaf of this many pages.
inline constexpr int kKhatmaLegacyPageCount = 602;

// One stored reading plan, as read: a plan cut into wards (schema 2) or an
// old page plan (schema 1). Never written back whole: changes go to the store
// as column maps. "Today" is the clock's local date at each call.
class KhatmaModel {
public:
    qint64 id = 0;
    std::optional<QString> uid;
    int schema = 1;
    KhatmaScopeKind scopeKind = KhatmaScopeKind::quran;
    std::optional<QString> scopeFrom, scopeTo;
    std::optional<KhatmaUnit> unit;
    int amount = 0;
    KhatmaSnap snap = KhatmaSnap::none;
    std::optional<QString> wardStarts, doneWards;
    int readThrough = 0;
    int cycle = 0;
    std::optional<QString> mushafId;
    std::optional<int> pagesLeft;
    QString title, planType;
    int dailyPages = 0, dailyThumuns = 0, durationDays = 0;
    QString startDate;
    std::optional<QString> completedDate;
    int currentPage = 1;
    bool isActive = true;
    QString createdAt;
    bool isContinuous = false;
    KhatmaReminderMode reminderMode = KhatmaReminderMode::none;
    std::optional<KhatmaReminderPrayer> reminderPrayer;
    int reminderOffsetMinutes = -5;
    std::optional<QString> reminderTime;

    // Throws StateError naming the column when a required one is missing or
    // of another type.
    static KhatmaModel fromMap(const QVariantMap& row);
    KhatmaModel copyWith(bool active) const;

    // Decoded once from the stored starts and scope end; none for old plans
    // and for texts that do not decode.
    const std::optional<KhatmaWards>& wards() const;
    bool isScoped() const { return wards().has_value(); }
    int wardCount() const;
    KhatmaDoneSet done() const;
    std::optional<int> currentWard() const;
    int wardsDone() const;
    int wardNumber() const;
    double progress() const;
    int daysElapsed() const;
    int daysRemaining() const;
    int pagesRemaining() const;
    KhatmaPace pace() const;
    int dayNumberFor(QDate date) const;
    QDate startDateTime() const;

private:
    // The decoded wards, kept by this value only: a copy decodes its own, so
    // a copy whose texts are changed never answers with the old wards.
    struct WardsCache {
        std::optional<std::optional<KhatmaWards>> wards;
        WardsCache() = default;
        WardsCache(const WardsCache&) {}
        WardsCache& operator=(const WardsCache&) {
            wards.reset();
            return *this;
        }
    };

    int todayNumber() const;
    mutable WardsCache m_cache;
};
