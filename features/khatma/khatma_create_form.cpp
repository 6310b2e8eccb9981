/*
 * Turns the choices on the form for a new reading plan into a division of the chosen ayahs into
 * daily wards, and that division into the texts of the preview and the record to be stored. The
 * scope first becomes a range of ayah indexes with both ends included, then plan() has the planner
 * cut it, and the preview, the name and newPlan read from the result. A choice that cannot be
 * planned gives an empty optional instead of an error. Most text helpers read the mushaf without
 * testing it, so they may be called only once it is loaded.
 */
#include "features/khatma/khatma_create_form.h"

#include "core/khatma/khatma_planner.h"
#include "core/khatma/khatma_progress.h"
#include "core/l10n/numerals.h"
#include "features/khatma/khatma_labels.h"

#include <QMap>

#include <cmath>
#include <stdexcept>

namespace {

QString counted(int n, const char16_t* plural, const char16_t* singular, const char16_t* one, const char16_t* two) {
    return khatmaArabicCount(n, QString::fromUtf16(plural), QString::fromUtf16(singular), QString::fromUtf16(one),
                             QString::fromUtf16(two));
}

int roundHalfAway(double x) { return static_cast<int>(std::round(x)); }

}  // namespace

// The size of a division counted in thumns, which is how divisionRange is told what to look up. 0
// marks the kinds that are not such a division; range() handles those in cases of their own.
int khatmaScopeThumns(KhatmaScopeKind kind) {
    switch (kind) {
    case KhatmaScopeKind::juz:
        return 16;
    case KhatmaScopeKind::hizb:
        return 8;
    case KhatmaScopeKind::rub:
        return 2;
    case KhatmaScopeKind::thumn:
        return 1;
    default:
        return 0;
    }
}

// What `from` and `to` mean depends on the kind: surah numbers, ayah indexes counted from 0, or
// numbers of divisions. The result is in ayah indexes in each case, with the last ayah included.
std::optional<KhatmaIndexRange> KhatmaScopeChoice::range(const KhatmaAyahIndex& index) const {
    switch (kind) {
    case KhatmaScopeKind::quran:
        if (index.size() == 0) return std::nullopt;
        return KhatmaIndexRange{0, index.size() - 1};
    case KhatmaScopeKind::surah: {
        const auto a = index.surahRange(from), b = index.surahRange(to);
        if (!a || !b) return std::nullopt;
        return KhatmaIndexRange{a->first, b->last};
    }
    case KhatmaScopeKind::ayahs:
        if (from > to || to >= index.size() || from < 0) return std::nullopt;
        return KhatmaIndexRange{from, to};
    default: {
        const int size = khatmaScopeThumns(kind);
        const auto a = index.divisionRange(size, from), b = index.divisionRange(size, to);
        if (!a || !b) return std::nullopt;
        return KhatmaIndexRange{a->first, b->last};
    }
    }
}

// The day count doubles as the key: plan() finds a special plan by it and specialStarts caches by
// it. Each entry therefore needs a day count of its own, or the second of two would not be found.
const std::array<KhatmaSpecialPlan, 8>& khatmaSpecialPlans() {
    static const std::array<KhatmaSpecialPlan, 8> plans{{
        {7, u"ختمة الصحابة", KhatmaSnap::sahaba},
        {3, u"ختمة خاصة", KhatmaSnap::surah},
        {5, u"ختمة خاصة", KhatmaSnap::surah},
        {10, u"ختمة خاصة", KhatmaSnap::surah},
        {14, u"ختمة خاصة", KhatmaSnap::sahaba},
        {15, u"ختمة خاصة", KhatmaSnap::surah},
        {21, u"ختمة خاصة", KhatmaSnap::sahaba},
        {29, u"ختمة خاصة", KhatmaSnap::surah},
    }};
    return plans;
}

const QList<KhatmaUnit>& khatmaChipUnits() {
    static const QList<KhatmaUnit> units{KhatmaUnit::ayah, KhatmaUnit::page, KhatmaUnit::halfThumn, KhatmaUnit::thumn,
                                         KhatmaUnit::rub,  KhatmaUnit::hizb, KhatmaUnit::juz};
    return units;
}

// The highest `amount` for each unit. chooseUnit and canStepAmount keep the amount between 1 and
// this value, so half a thumn, with a maximum of 1, cannot be stepped at all.
int khatmaUnitMax(KhatmaUnit unit) {
    switch (unit) {
    case KhatmaUnit::ayah:
        return 100;
    case KhatmaUnit::page:
        return 60;
    case KhatmaUnit::halfThumn:
        return 1;
    case KhatmaUnit::thumn:
        return 15;
    case KhatmaUnit::rub:
        return 7;
    case KhatmaUnit::hizb:
        return 3;
    case KhatmaUnit::juz:
        return 15;
    case KhatmaUnit::days:
        return KhatmaCreateForm::kMaxDays;
    }
    return 1;
}

QString khatmaUnitChip(KhatmaUnit unit) {
    switch (unit) {
    case KhatmaUnit::ayah:
        return QStringLiteral("آيات");
    case KhatmaUnit::page:
        return QStringLiteral("صفحات");
    case KhatmaUnit::halfThumn:
        return QStringLiteral("نصف ثمن");
    case KhatmaUnit::thumn:
        return QStringLiteral("ثمن");
    case KhatmaUnit::rub:
        return QStringLiteral("ربع");
    case KhatmaUnit::hizb:
        return QStringLiteral("حزب");
    case KhatmaUnit::juz:
        return QStringLiteral("جزء");
    case KhatmaUnit::days:
        break;
    }
    return QString();
}

QString khatmaUnitOne(KhatmaUnit unit) {
    switch (unit) {
    case KhatmaUnit::ayah:
        return QStringLiteral("آية");
    case KhatmaUnit::page:
        return QStringLiteral("صفحة");
    case KhatmaUnit::days:
        return QStringLiteral("يوم");
    default:
        // The division names on the chips are singular already, so only ayah, page and day need a
        // word of their own.
        return khatmaUnitChip(unit);
    }
}

QString khatmaAutoTitle(int number) {
    static const std::array<const char16_t*, 5> ordinals{u"الأولى", u"الثانية", u"الثالثة", u"الرابعة", u"الخامسة"};
    // Ordinals are written out for 1 to 5; other numbers are shown in digits.
    const QString rest = number >= 1 && number <= 5 ? QString::fromUtf16(ordinals[number - 1]) : formatNumber(number);
    return QStringLiteral("الختمة ") + rest;
}

QString khatmaSpecialDescription(const KhatmaMushaf& mushaf, const QList<int>& wardStarts, KhatmaSnap snap) {
    const KhatmaAyahIndex& index = *mushaf.index;
    QList<int> order;
    QHash<int, int> spread;
    for (int s : wardStarts) {
        const KhatmaAyah& a = index[s];
        // A ward that starts at ayah 1 starts with a whole surah. Any other start means the surah
        // was begun the day before, so the first such start makes it two days and each further one
        // adds a day: starts at ayahs 1, 100 and 200 of one surah give three.
        if (a.ayah == 1) continue;
        if (!spread.contains(a.surah)) {
            order.append(a.surah);
            spread.insert(a.surah, 2);
        } else {
            spread[a.surah] += 1;
        }
    }
    // The text about the Companions is a claim about the division, so it is tested against the
    // real starts and not taken from `snap` alone. No surah may be split, the count must be a
    // multiple of 7, and a ward must begin at each of the seven surahs below.
    if (snap == KhatmaSnap::sahaba && order.isEmpty() && !wardStarts.isEmpty() && wardStarts.size() % 7 == 0) {
        bool companions = true;
        for (int surah : {1, 5, 10, 17, 26, 37, 50}) {
            const auto at = index.indexOf({surah, 1});
            if (!at || !wardStarts.contains(*at)) companions = false;
        }
        // How many days each of the seven parts takes: 7, 14 and 21 wards give 1, 2 and 3. Other
        // multiples get the general sentence.
        const int m = static_cast<int>(wardStarts.size() / 7);
        if (companions && m == 1)
            return QStringLiteral(
                "كما كان الصحابة يحزّبون القرآن: الفاتحة والبقرة وآل عمران والنساء، ثم خمس سور، ثم سبع، ثم تسع، ثم "
                "إحدى عشرة، ثم ثلاث عشرة، ثم المفصّل من ق إلى الناس. رواه أبو داود عن أوس بن حذيفة.");
        if (companions && m == 2) return QStringLiteral("في كل يومين ما كان الصحابة يقرؤونه في يوم، سورًا كاملة.");
        if (companions && m == 3) return QStringLiteral("في كل ثلاثة أيام ما كان الصحابة يقرؤونه في يوم، سورًا كاملة.");
    }
    if (order.isEmpty()) return QStringLiteral("سور كاملة كل يوم.");
    QStringList parts;
    for (int surah : order) {
        const int n = spread.value(surah);
        // Two days need the dual in the form that follows a preposition, so it is written out
        // here.
        parts << QStringLiteral("سورة ") + mushaf.surah(surah) + QStringLiteral(" في ") +
                     (n == 2 ? QStringLiteral("يومين") : khatmaDaysLabel(n));
    }
    return QStringLiteral("سور كاملة كل يوم، إلا ") + parts.join(QStringLiteral("، و")) + u'.';
}

// ----- the form

QList<int> KhatmaCreateForm::specialStarts(const KhatmaSpecialPlan& special) {
    // Special plans cut the whole Quran, so the day count is enough as a key. The cached starts
    // are ayah indexes of the mushaf they were cut from, which the key does not name.
    if (const auto it = m_specialStarts.constFind(special.dayCount); it != m_specialStarts.constEnd()) return *it;
    const KhatmaAyahIndex& index = *mushaf->index;
    const QList<int> starts = planWards(index, special.dayCount, 0, index.size() - 1, KhatmaUnit::days, special.snap);
    m_specialStarts.insert(special.dayCount, starts);
    return starts;
}

std::optional<KhatmaFormPlan> KhatmaCreateForm::plan() {
    if (!mushaf || !mushaf->index) return std::nullopt;
    const KhatmaAyahIndex& index = *mushaf->index;
    const auto range = scope.range(index);
    if (!range) return std::nullopt;
    try {
        // The starts of a special plan cover the whole Quran whatever the scope is, so they fit
        // `range` only while the scope is the whole Quran too. chooseScope keeps to that by
        // leaving the special mode for any other scope.
        if (howMuch == KhatmaHowMuch::special) {
            for (const KhatmaSpecialPlan& special : khatmaSpecialPlans())
                if (special.dayCount == specialDays)
                    return KhatmaFormPlan{*range, specialStarts(special), special.snap};
            return std::nullopt;
        }
        const bool isDays = howMuch == KhatmaHowMuch::days;
        // Without the thumn list there is nothing to cut by: the whole range
        // as one "juz" a day would be no plan at all.
        const bool byDivision = unit != KhatmaUnit::ayah && unit != KhatmaUnit::page;
        if (!isDays && byDivision && index.thumnStarts().isEmpty()) return std::nullopt;
        // Snapping applies only when the number of days is given. With an amount per day the unit
        // itself decides where the wards are cut.
        const KhatmaSnap snap = isDays && snapToDivisions ? autoSnap(*range) : KhatmaSnap::none;
        const QList<int> starts =
            planWards(index, isDays ? days : amount, range->first, range->last, isDays ? KhatmaUnit::days : unit, snap);
        // `starts` may hold more than kMaxWards here. The limit is tested by valid(), so that
        // preview() can still tell the user how long the plan came out.
        return KhatmaFormPlan{*range, starts, snap};
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    } catch (const std::out_of_range&) {
        return std::nullopt;
    }
}

bool KhatmaCreateForm::valid(const std::optional<KhatmaFormPlan>& plan) {
    return plan && !plan->wardStarts.isEmpty() && plan->wardStarts.size() <= kMaxWards;
}

KhatmaSnap KhatmaCreateForm::autoSnap(const KhatmaIndexRange& range) const {
    if (!mushaf || !mushaf->index || days < 1) return KhatmaSnap::none;
    int t = 0;
    for (int p : mushaf->index->thumnStarts())
        if (p > range.first && p <= range.last) ++t;
    const double x = double(t + 1) / days;
    if (x >= 16) return KhatmaSnap::juz;
    if (x >= 8) return KhatmaSnap::hizb;
    if (x >= 2) return KhatmaSnap::rub;
    if (x >= 1) return KhatmaSnap::thumn;
    return KhatmaSnap::none;
}

QString KhatmaCreateForm::snapName(KhatmaSnap snap) {
    switch (snap) {
    case KhatmaSnap::juz:
        return QStringLiteral("الأجزاء");
    case KhatmaSnap::hizb:
        return QStringLiteral("الأحزاب");
    case KhatmaSnap::rub:
        return QStringLiteral("الأرباع");
    case KhatmaSnap::thumn:
        return QStringLiteral("الأثمان");
    default:
        return QString();
    }
}

QString KhatmaCreateForm::scopeFacts(const KhatmaIndexRange& range) const {
    const KhatmaAyahIndex& index = *mushaf->index;
    const int ayahs = range.last - range.first + 1;
    // From the page on which the first ayah begins to the page on which the last one ends, both
    // counted: pages 10 to 12 are 3.
    const int pages = mushaf->lastPages.at(range.last) - index.pages().at(range.first) + 1;
    return counted(ayahs, u"آيات", u"آية", u"آية واحدة", u"آيتان") + QStringLiteral(" · ") +
           counted(pages, u"صفحات", u"صفحة", u"صفحة واحدة", u"صفحتان");
}

QString KhatmaCreateForm::scopeText() {
    const auto p = plan();
    if (!mushaf || !p) return QStringLiteral("القرآن كاملًا");
    const KhatmaAyahIndex& index = *mushaf->index;
    return mushaf->describe(index[p->scopeRange.first], index[p->scopeRange.last]);
}

QStringList KhatmaCreateForm::preview(const KhatmaFormPlan& plan, QDate start) const {
    const KhatmaAyahIndex& index = *mushaf->index;
    const int n = static_cast<int>(plan.wardStarts.size());
    // A plan that is too long gets only this message. Below it the ward count is a divisor, so the
    // plan must have at least one ward.
    if (n > kMaxWards)
        return {QStringLiteral("الخطة طويلة جدًا (") + khatmaWardsLabel(n) +
                QStringLiteral("). زد مقدار الورد، أو قلّل الأيام.")};
    const int ayahs = plan.scopeRange.last - plan.scopeRange.first + 1;
    const int pages = mushaf->lastPages.at(plan.scopeRange.last) - index.pages().at(plan.scopeRange.first) + 1;
    const double per = double(pages) / n;
    // Short wards are given in ayahs, since whole pages would be too coarse: 604 pages in 30 wards
    // are about 20 pages each, but 10 pages in 8 wards are 1.25 and switch to ayahs. From 1.5 on,
    // rounding gives at least 2 pages. The dual here differs from the one in scopeFacts because it
    // follows another word.
    const QString size = per >= 1.5 ? counted(roundHalfAway(per), u"صفحات", u"صفحة", u"صفحة واحدة", u"صفحتين")
                                    : counted(std::clamp(roundHalfAway(double(ayahs) / n), 1, ayahs), u"آيات", u"آية",
                                              u"آية واحدة", u"آيتين");
    // The first ward is read on the start date itself, so n wards end n - 1 days later: 30 wards
    // from 1 March end on 30 March.
    QStringList lines{khatmaWardsLabel(n) + QStringLiteral(" · ") + QStringLiteral("الورد نحو ") + size,
                      QStringLiteral("تختم بإذن الله يوم ") + khatmaArabicDate(khatmaAddDays(start, n - 1))};
    for (int i = 0; i < std::min(n, 3); ++i) {
        const int first = plan.wardStarts.at(i);
        // Only the starts are stored. A ward ends at the ayah before the next start, and the last
        // one at the end of the scope.
        const int last = i + 1 < n ? plan.wardStarts.at(i + 1) - 1 : plan.scopeRange.last;
        const KhatmaWardPages wardPages{index.pages().at(first), mushaf->lastPages.at(last)};
        lines << QStringLiteral("الورد ") + formatNumber(i + 1) + QStringLiteral(": ") +
                     mushaf->rangeLabel(index[first], index[last]) + QStringLiteral(" · ") +
                     KhatmaPlanService::pagesLabel(wardPages);
    }
    if (n > 3) lines << QStringLiteral("…");
    return lines;
}

void KhatmaCreateForm::chooseUnit(KhatmaUnit next) {
    unit = next;
    // The amount is kept if the new unit allows it and lowered otherwise: 60 pages become 7 when
    // the unit changes to rub.
    amount = std::clamp(amount, 1, khatmaUnitMax(next));
}

bool KhatmaCreateForm::canStepAmount(int delta) const {
    const int next = amount + delta;
    return next >= 1 && next <= khatmaUnitMax(unit);
}

void KhatmaCreateForm::stepAmount(int delta) {
    // A step that would pass a limit is refused whole, not shortened: from 98 ayahs a step of 5
    // leaves 98. canStepAmount answers the same question for a button, so the two agree.
    if (canStepAmount(delta)) amount += delta;
}

bool KhatmaCreateForm::canStepDays(int delta) const {
    const int next = days + delta;
    return next >= 1 && next <= kMaxDays;
}

void KhatmaCreateForm::stepDays(int delta) {
    if (canStepDays(delta)) days += delta;
}

void KhatmaCreateForm::chooseScope(const KhatmaScopeChoice& choice) {
    scope = choice;
    // Special plans exist only for the whole Quran, so a narrower scope falls back to an amount
    // per day.
    if (choice.kind != KhatmaScopeKind::quran && howMuch == KhatmaHowMuch::special) howMuch = KhatmaHowMuch::amount;
}

QString KhatmaCreateForm::suggestedName() {
    const KhatmaAyahIndex& index = *mushaf->index;
    const auto range = scope.range(index);
    // The range is compared, not the kind, so choosing every surah is named like the whole Quran.
    // A scope without a range gets the numbered title as well.
    if (!range || (range->first == 0 && range->last == index.size() - 1)) return khatmaAutoTitle(number);
    return QStringLiteral("ختمة ") + mushaf->describe(index[range->first], index[range->last]);
}

KhatmaNewPlan KhatmaCreateForm::newPlan(const KhatmaFormPlan& plan, const QString& nameText, QDate today) const {
    const KhatmaAyahIndex& index = *mushaf->index;
    QList<KhatmaAyah> starts;
    // Indexes become surah and ayah here, so the stored wards do not depend on positions in the
    // index.
    for (int s : plan.wardStarts) starts.append(index[s]);
    const QString title = nameText.trimmed();
    // A special plan is stored as a plan by days with its own day count, and the snap tells how it
    // was cut. `readThrough` is the page before the scope, so a scope that begins on page 50
    // starts with 49 and one on page 1 with 0. The start date is filled in only for a start
    // tomorrow.
    KhatmaNewPlan stored{
        .title = title.isEmpty() ? khatmaAutoTitle(number) : title,
        .scopeKind = scope.kind,
        .unit = howMuch == KhatmaHowMuch::amount ? unit : KhatmaUnit::days,
        .amount = howMuch == KhatmaHowMuch::amount ? amount
                  : howMuch == KhatmaHowMuch::days ? days
                                                   : specialDays,
        .snap = plan.snap,
        .wards = KhatmaWards(starts, index[plan.scopeRange.last]),
        .readThrough = index.pages().at(plan.scopeRange.first) - 1,
        .pagesLeft = mushaf->lastPages.at(plan.scopeRange.last) - index.pages().at(plan.scopeRange.first) + 1,
        .startDate = startTomorrow ? std::optional(khatmaDateKey(khatmaAddDays(today, 1))) : std::nullopt,
        .isContinuous = continuous,
    };
    // This build delivers no system notifications, so the form offers no
    // reminder: the plan keeps the default offset and no mode.
    stored.reminderMode = KhatmaReminderMode::none;
    stored.reminderOffsetMinutes = -5;
    return stored;
}
