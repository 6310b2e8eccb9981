#include "data/khatma/khatma_model.h"

#include "core/khatma/khatma_progress.h"
#include "platform/base/clock.h"
#include "platform/base/errors.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<const char*, 5> kPrayerKeys{"fajr", "dhuhr", "asr", "maghrib", "isha"};
constexpr std::array<const char*, 8> kPlanTypeKeys{
    "thumn_per_day", "quarter_per_day",       "two_quarters_per_day", "three_quarters_per_day",
    "hizb_per_day",  "hizb_and_half_per_day", "juz_per_day",          "custom"};
constexpr std::array<int, 8> kPlanTypeThumns{1, 2, 4, 6, 8, 12, 16, 0};

bool isInteger(const QVariant& v) {
    const int type = v.metaType().id();
    return type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::UInt ||
           type == QMetaType::ULongLong || type == QMetaType::Bool;
}

const QVariant& required(const QVariantMap& row, const char* column, bool text) {
    const auto at = row.constFind(QLatin1String(column));
    if (at == row.cend() || !at->isValid() || (text ? at->metaType().id() != QMetaType::QString : !isInteger(*at)))
        throw StateError(QStringLiteral("type error: the column %1 is missing or not %2")
                             .arg(QLatin1String(column), text ? QStringLiteral("text") : QStringLiteral("an integer")));
    return *at;
}

qint64 requiredInt(const QVariantMap& row, const char* column) { return required(row, column, false).toLongLong(); }
QString requiredText(const QVariantMap& row, const char* column) { return required(row, column, true).toString(); }

std::optional<QString> optionalText(const QVariantMap& row, const char* column) {
    const QVariant v = row.value(QLatin1String(column));
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toString();
}

std::optional<qint64> optionalInt(const QVariantMap& row, const char* column) {
    const QVariant v = row.value(QLatin1String(column));
    if (!v.isValid() || v.isNull() || !isInteger(v)) return std::nullopt;
    return v.toLongLong();
}

int intOr(const QVariantMap& row, const char* column, int fallback) {
    return static_cast<int>(optionalInt(row, column).value_or(fallback));
}

}  // namespace

QString khatmaKey(KhatmaReminderMode mode) {
    switch (mode) {
    case KhatmaReminderMode::prayer:
        return QStringLiteral("prayer");
    case KhatmaReminderMode::fixed:
        return QStringLiteral("fixed");
    case KhatmaReminderMode::none:
        break;
    }
    return QStringLiteral("none");
}

QString khatmaKey(KhatmaReminderPrayer prayer) { return QString::fromLatin1(kPrayerKeys[static_cast<int>(prayer)]); }
QString khatmaKey(KhatmaPlanType type) { return QString::fromLatin1(kPlanTypeKeys[static_cast<int>(type)]); }

QString khatmaArabicName(KhatmaReminderPrayer prayer) {
    static const std::array<QString, 5> names{QStringLiteral("الفجر"), QStringLiteral("الظهر"), QStringLiteral("العصر"),
                                              QStringLiteral("المغرب"), QStringLiteral("العشاء")};
    return names[static_cast<int>(prayer)];
}

QString khatmaArabicLabel(KhatmaPlanType type) {
    static const std::array<QString, 8> labels{QStringLiteral("ثمن يوميًا"),   QStringLiteral("ربع حزب يوميًا"),
                                               QStringLiteral("ربعان يوميًا"), QStringLiteral("٣ أرباع حزب يوميًا"),
                                               QStringLiteral("حزب يوميًا"),   QStringLiteral("حزب ونصف يوميًا"),
                                               QStringLiteral("جزء يوميًا"),   QStringLiteral("مخصص")};
    return labels[static_cast<int>(type)];
}

int khatmaThumnsPerDay(KhatmaPlanType type) { return kPlanTypeThumns[static_cast<int>(type)]; }

KhatmaReminderPrayer khatmaReminderPrayerFromKey(const QString& key) {
    for (size_t i = 0; i < kPrayerKeys.size(); ++i)
        if (key == QLatin1String(kPrayerKeys[i])) return static_cast<KhatmaReminderPrayer>(i);
    return KhatmaReminderPrayer::fajr;
}

KhatmaPlanType khatmaPlanTypeFromKey(const QString& key) {
    for (size_t i = 0; i < kPlanTypeKeys.size(); ++i)
        if (key == QLatin1String(kPlanTypeKeys[i])) return static_cast<KhatmaPlanType>(i);
    return KhatmaPlanType::custom;
}

int KhatmaPace::ahead() const {
    const int due = std::clamp(dayNumber, 0, std::max(wardCount, 0));
    return wardsDone > due ? wardsDone - due : 0;
}

int KhatmaPace::behind() const {
    const int due = std::min(dayNumber - 1, wardCount);
    return wardsDone < due ? due - wardsDone : 0;
}

KhatmaModel KhatmaModel::fromMap(const QVariantMap& row) {
    KhatmaModel m;
    m.id = requiredInt(row, "id");
    m.title = requiredText(row, "title");
    m.planType = requiredText(row, "plan_type");
    m.dailyPages = static_cast<int>(requiredInt(row, "daily_pages"));
    m.durationDays = static_cast<int>(requiredInt(row, "duration_days"));
    m.startDate = requiredText(row, "start_date");
    m.currentPage = static_cast<int>(requiredInt(row, "current_page"));
    m.isActive = requiredInt(row, "is_active") == 1;
    m.createdAt = requiredText(row, "created_at");

    m.uid = optionalText(row, "uid");
    m.schema = intOr(row, "schema", 1);
    m.scopeKind = khatmaScopeKindFromKey(optionalText(row, "scope_kind").value_or(QString()));
    m.scopeFrom = optionalText(row, "scope_from");
    m.scopeTo = optionalText(row, "scope_to");
    m.unit = khatmaUnitFromKey(optionalText(row, "unit").value_or(QString()));
    m.amount = intOr(row, "amount", 0);
    m.snap = khatmaSnapFromKey(optionalText(row, "snap").value_or(QString()));
    m.wardStarts = optionalText(row, "ward_starts");
    m.doneWards = optionalText(row, "done_wards");
    m.readThrough = intOr(row, "read_through", 0);
    m.cycle = intOr(row, "cycle", 0);
    m.mushafId = optionalText(row, "mushaf_id");
    if (const auto left = optionalInt(row, "pages_left")) m.pagesLeft = static_cast<int>(*left);
    m.dailyThumuns = intOr(row, "daily_thumuns", 0);
    m.completedDate = optionalText(row, "completed_date");
    m.isContinuous = intOr(row, "is_continuous", 0) == 1;
    const auto mode = optionalText(row, "reminder_mode");
    m.reminderMode = mode == QStringLiteral("prayer")  ? KhatmaReminderMode::prayer
                     : mode == QStringLiteral("fixed") ? KhatmaReminderMode::fixed
                                                       : KhatmaReminderMode::none;
    if (const auto prayer = optionalText(row, "reminder_prayer"))
        m.reminderPrayer = khatmaReminderPrayerFromKey(*prayer);
    m.reminderOffsetMinutes = intOr(row, "reminder_offset_minutes", -5);
    m.reminderTime = optionalText(row, "reminder_time");
    return m;
}

KhatmaModel KhatmaModel::copyWith(bool active) const {
    KhatmaModel copy = *this;
    copy.isActive = active;
    return copy;
}

const std::optional<KhatmaWards>& KhatmaModel::wards() const {
    if (!m_cache.wards) m_cache.wards.emplace(schema < 2 ? std::nullopt : KhatmaWards::decode(wardStarts, scopeTo));
    return *m_cache.wards;
}

int KhatmaModel::wardCount() const { return wards() ? wards()->count() : durationDays; }

KhatmaDoneSet KhatmaModel::done() const { return KhatmaDoneSet::decode(doneWards, wardCount()); }

std::optional<int> KhatmaModel::currentWard() const {
    if (!wards()) return std::nullopt;
    return done().firstUndone();
}

int KhatmaModel::wardsDone() const { return wards() ? done().count() : 0; }

int KhatmaModel::todayNumber() const { return dayNumberFor(Clock::get().localToday()); }

int KhatmaModel::wardNumber() const {
    if (wards()) {
        const auto current = currentWard();
        return current ? *current + 1 : wardCount();
    }
    if (durationDays < 1) return 1;
    return std::clamp(todayNumber(), 1, durationDays);
}

double KhatmaModel::progress() const {
    if (wards()) {
        const int n = wardCount();
        return n == 0 ? 0.0 : double(wardsDone()) / n;
    }
    return std::clamp(double(currentPage) / kKhatmaLegacyPageCount, 0.0, 1.0);
}

int KhatmaModel::daysElapsed() const { return std::clamp(todayNumber() - 1, 0, std::max(durationDays, 0)); }

int KhatmaModel::daysRemaining() const {
    if (wards()) return wardCount() - wardsDone();
    return std::clamp(durationDays - daysElapsed(), 0, std::max(durationDays, 0));
}

int KhatmaModel::pagesRemaining() const {
    if (wards()) return pagesLeft.value_or(0);
    return std::clamp(kKhatmaLegacyPageCount - currentPage, 0, kKhatmaLegacyPageCount);
}

KhatmaPace KhatmaModel::pace() const { return KhatmaPace{wardCount(), wardsDone(), todayNumber()}; }

int KhatmaModel::dayNumberFor(QDate date) const { return khatmaDayNumber(startDate, date); }

QDate KhatmaModel::startDateTime() const { return khatmaParseDate(startDate); }
