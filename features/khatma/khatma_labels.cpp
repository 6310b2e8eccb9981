/*
 * Turns plan data into Arabic text and picks the colours of the khatma screens. Amounts, day
 * counts and pace pass through count, which hands a table of noun forms to khatmaArabicCount,
 * where the number selects the form. Plan labels build on the amount and day labels and add
 * wording for the way the plan is divided. The numerals follow formatNumerals at the time of the
 * call, so a label kept by a caller does not change with a later setting. Colours depend on the
 * widget passed in and on the global true-black switch.
 */
#include "features/khatma/khatma_labels.h"

#include "core/l10n/numerals.h"
#include "ui/theme/app_colors.h"

#include <algorithm>
#include <array>

namespace {

// The tables below are filled by position, so the order of these fields must stay as it is.
struct Forms {
    const char16_t* plural;
    const char16_t* singular;
    const char16_t* one;
    const char16_t* two;
    const char16_t* manyAcc;  // null: none
};

QString count(int n, const Forms& f) {
    return khatmaArabicCount(n, QString::fromUtf16(f.plural), QString::fromUtf16(f.singular), QString::fromUtf16(f.one),
                             QString::fromUtf16(f.two),
                             f.manyAcc ? std::optional<QString>(QString::fromUtf16(f.manyAcc)) : std::nullopt);
}

constexpr Forms kDays{u"أيام", u"يوم", u"يوم واحد", u"يومان", u"يومًا"};
constexpr Forms kWards{u"أوراد", u"ورد", u"ورد واحد", u"وردان", u"وردًا"};
// After the preposition "ب", where one ward is bare and two are genitive.
constexpr Forms kPaceWards{u"أوراد", u"ورد", u"ورد", u"وردين", u"وردًا"};

// Returns null for halfThumn and days, which have no table here; khatmaAmountLabel handles both
// before it dereferences the result.
const Forms* unitForms(KhatmaUnit unit) {
    static constexpr Forms ayah{u"آيات", u"آية", u"آية واحدة", u"آيتان", nullptr};
    static constexpr Forms page{u"صفحات", u"صفحة", u"صفحة واحدة", u"صفحتان", nullptr};
    static constexpr Forms thumn{u"أثمان", u"ثمن", u"ثمن", u"ثمنان", u"ثمنًا"};
    static constexpr Forms rub{u"أرباع", u"ربع", u"ربع", u"ربعان", u"ربعًا"};
    static constexpr Forms hizb{u"أحزاب", u"حزب", u"حزب", u"حزبان", u"حزبًا"};
    static constexpr Forms juz{u"أجزاء", u"جزء", u"جزء", u"جزءان", u"جزءًا"};
    switch (unit) {
    case KhatmaUnit::ayah:
        return &ayah;
    case KhatmaUnit::page:
        return &page;
    case KhatmaUnit::thumn:
        return &thumn;
    case KhatmaUnit::rub:
        return &rub;
    case KhatmaUnit::hizb:
        return &hizb;
    case KhatmaUnit::juz:
        return &juz;
    case KhatmaUnit::halfThumn:
    case KhatmaUnit::days:
        break;
    }
    return nullptr;
}

}  // namespace

QString khatmaArabicCount(int n, const QString& plural, const QString& singular, const QString& one, const QString& two,
                          const std::optional<QString>& manyAcc) {
    // One and two return before a number is built, as their noun forms stand without a digit.
    if (n == 1) return one;
    if (n == 2) return two;
    // Only the last two digits choose the form: 103 gives 3 and takes the plural, 111 gives 11 and
    // takes the accusative. 0, 100, 101 and 102 fall through to the singular.
    const int r = n % 100;
    const QString number = formatNumerals(QString::number(n)) + u' ';
    if (r >= 3 && r <= 10) return number + plural;
    if (r >= 11 && r <= 99) return number + manyAcc.value_or(singular);
    return number + singular;
}

QString khatmaDaysLabel(int days) { return count(days, kDays); }
QString khatmaWardsLabel(int wards) { return count(wards, kWards); }

QString khatmaAmountLabel(KhatmaUnit unit, int amount) {
    if (unit == KhatmaUnit::halfThumn) return QStringLiteral("نصف ثمن");
    if (unit == KhatmaUnit::days) return khatmaDaysLabel(amount);
    return count(amount, *unitForms(unit));
}

QString khatmaPlanLabel(const KhatmaModel& plan) {
    // A plan without a unit is described by its stored plan type alone; its amount is not used.
    if (!plan.unit) return khatmaArabicLabel(khatmaPlanTypeFromKey(plan.planType));
    if (*plan.unit != KhatmaUnit::days) return khatmaAmountLabel(*plan.unit, plan.amount) + QStringLiteral(" يوميًا");
    const int days = plan.amount;
    switch (plan.snap) {
    case KhatmaSnap::sahaba:
        if (days == 7) return QStringLiteral("ختمة الصحابة في ") + khatmaDaysLabel(7);
        return QStringLiteral("تحزيب الصحابة في ") + khatmaDaysLabel(days);
    case KhatmaSnap::surah:
        return QStringLiteral("سور كاملة في ") + khatmaDaysLabel(days);
    default:
        return QStringLiteral("في ") + khatmaDaysLabel(days);
    }
}

std::optional<QString> khatmaPaceLabel(const KhatmaPace& pace) {
    // Today's ward is not yet due, hence the day number less one. On day 3 with nothing read, 2
    // wards are due and the plan is 2 behind; on day 40 of a 5-ward plan the cap keeps it at 5.
    const int due = std::min(pace.wardCount, pace.dayNumber - 1);
    // The preposition is written joined to what follows, so no blank comes before the count.
    if (pace.wardsDone < due) return QStringLiteral("متأخر ب") + count(due - pace.wardsDone, kPaceWards);
    if (const int ahead = pace.ahead(); ahead >= 1) return QStringLiteral("متقدم ب") + count(ahead, kPaceWards);
    return std::nullopt;
}

std::optional<QString> khatmaPaceLabel(const KhatmaModel& plan) { return khatmaPaceLabel(plan.pace()); }

QString khatmaShortDate(QDate date) {
    // The date is assembled first and converted once, so day, month and year share one kind of
    // numeral.
    return formatNumerals(twoDigits(date.day()) + u'-' + twoDigits(date.month()) + u'-' + QString::number(date.year()));
}

QString khatmaArabicDate(QDate date) {
    // dayOfWeek is 1 for Monday .. 7 for Sunday; the names start on Sunday.
    static const std::array<QString, 7> names{
        QStringLiteral("الأحد"),  QStringLiteral("الاثنين"), QStringLiteral("الثلاثاء"), QStringLiteral("الأربعاء"),
        QStringLiteral("الخميس"), QStringLiteral("الجمعة"),  QStringLiteral("السبت")};
    // The date is isolated left to right: inside an Arabic sentence its
    // parts would otherwise be laid out year first.
    return names[date.dayOfWeek() % 7] + u' ' + QChar(0x2066) + khatmaShortDate(date) + QChar(0x2069);
}

bool khatmaIsDark(const QWidget* context) { return AppColors::isDark(context); }

QColor khatmaBackground(const QWidget* context) {
    // The light colour is settled first, so true black affects dark widgets only.
    if (!khatmaIsDark(context)) return QColor::fromRgb(0xF4EFE5u);
    return AppColors::trueBlack() ? QColor::fromRgb(0x000000u) : QColor::fromRgb(0x15130Fu);
}

QColor khatmaSurface(const QWidget* context) {
    if (!khatmaIsDark(context)) return QColor::fromRgb(0xFFFFFFu);
    return AppColors::trueBlack() ? QColor::fromRgb(0x0A0A0Au) : QColor::fromRgb(0x1E1C18u);
}

QColor khatmaFg(const QWidget* context) {
    return khatmaIsDark(context) ? QColor::fromRgb(0xF0EDE6u) : QColor::fromRgb(0x1A2C2Eu);
}

QColor khatmaSubtle(const QWidget* context) {
    if (!khatmaIsDark(context)) return QColor::fromRgb(0x5C7A7Eu);
    return AppColors::trueBlack() ? QColor::fromRgb(0xA3A3A3u) : QColor::fromRgb(0xA29E94u);
}
