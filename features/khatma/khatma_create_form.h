#pragma once

#include "core/khatma/khatma_ayah_index.h"
#include "core/khatma/khatma_kinds.h"
#include "data/khatma/khatma_repository.h"
#include "features/khatma/khatma_plan_service.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

// What a new plan covers: the whole Quran, a run of divisions or surahs
// (numbers from 1), or a run of ayahs (positions in the ayah index).
struct KhatmaScopeChoice {
    KhatmaScopeKind kind = KhatmaScopeKind::quran;
    int from = 1;
    int to = 1;

    // The first and last ayah position; none when an end does not exist.
    std::optional<KhatmaIndexRange> range(const KhatmaAyahIndex& index) const;
    bool operator==(const KhatmaScopeChoice&) const = default;
};

// The thumns of one division of a scope kind: 16 for a juz, 8 for a hizb,
// 2 for a rub, 1 for a thumn; 0 for the other kinds.
int khatmaScopeThumns(KhatmaScopeKind kind);

enum class KhatmaHowMuch { amount, days, special };

// The wards a form would make: where each begins, over which range.
struct KhatmaFormPlan {
    KhatmaIndexRange scopeRange;
    QList<int> wardStarts;
    KhatmaSnap snap = KhatmaSnap::none;
};

// The whole-Quran plans offered ready made.
struct KhatmaSpecialPlan {
    int dayCount;
    const char16_t* tileTitle;
    KhatmaSnap snap;
};
const std::array<KhatmaSpecialPlan, 8>& khatmaSpecialPlans();

// The daily-amount units offered as chips, in order, with their largest
// amount and their one-word name.
const QList<KhatmaUnit>& khatmaChipUnits();
int khatmaUnitMax(KhatmaUnit unit);
QString khatmaUnitChip(KhatmaUnit unit);
QString khatmaUnitOne(KhatmaUnit unit);

// "الختمة الأولى" … "الختمة الخامسة", then the number.
QString khatmaAutoTitle(int number);
// How a special plan reads the Quran: whole surahs each day, the surahs it
// spreads over several days, or the companions' division.
QString khatmaSpecialDescription(const KhatmaMushaf& mushaf, const QList<int>& wardStarts, KhatmaSnap snap);

// The fields of the create page and everything derived from them, computed
// anew whenever asked; only the special plans' wards are kept once made.
class KhatmaCreateForm {
public:
    static constexpr int kMaxWards = 1000;
    static constexpr int kMaxDays = 1000;

    explicit KhatmaCreateForm(int number) : number(number) {}

    int number;
    std::shared_ptr<const KhatmaMushaf> mushaf;
    KhatmaScopeChoice scope;
    KhatmaHowMuch howMuch = KhatmaHowMuch::amount;
    KhatmaUnit unit = KhatmaUnit::juz;
    int amount = 1;
    int days = 30;
    bool snapToDivisions = true;
    int specialDays = 7;
    bool startTomorrow = false;
    bool continuous = false;

    std::optional<KhatmaFormPlan> plan();
    static bool valid(const std::optional<KhatmaFormPlan>& plan);
    KhatmaSnap autoSnap(const KhatmaIndexRange& range) const;
    static QString snapName(KhatmaSnap snap);
    QString scopeFacts(const KhatmaIndexRange& range) const;
    // The scope as the field shows it.
    QString scopeText();
    // The preview's lines; only the warning for a plan of too many wards.
    QStringList preview(const KhatmaFormPlan& plan, QDate start) const;
    static bool previewWarns(const KhatmaFormPlan& plan) { return plan.wardStarts.size() > kMaxWards; }
    QList<int> specialStarts(const KhatmaSpecialPlan& special);

    void chooseUnit(KhatmaUnit next);
    bool canStepAmount(int delta) const;
    void stepAmount(int delta);
    bool canStepDays(int delta) const;
    void stepDays(int delta);
    bool offersSpecial() const { return scope.kind == KhatmaScopeKind::quran; }
    // A new scope; leaves the special plans when it is not the whole Quran.
    void chooseScope(const KhatmaScopeChoice& choice);
    // The title the name field is given after a scope is chosen.
    QString suggestedName();
    QDate startDate(QDate today) const { return startTomorrow ? today.addDays(1) : today; }

    // What is stored: the plan's wards and the form's choices; the name is
    // the automatic title when left blank. No reminder where the platform
    // cannot deliver one.
    KhatmaNewPlan newPlan(const KhatmaFormPlan& plan, const QString& nameText, QDate today) const;

private:
    QHash<int, QList<int>> m_specialStarts;
};
