/*
 * Turns the wards of a reading plan into page ranges and labels, and writes progress back to the
 * repository. Pages from the reader pass through creditPages to credit, which first converts old
 * page plans, then works out and saves each active plan's new state. Changes asked by the user
 * start from the plan as the caller last read it, so a stale copy would overwrite newer progress.
 * Both paths meet in saveValues, which decides whether a plan goes on, closes or begins another
 * round, and then in afterChange. The described mushaf and the ward pages are kept in the service
 * and shared by its coroutines.
 */
#include "features/khatma/khatma_plan_service.h"
#include "platform/base/copy_of.h"

#include "core/content/shared_task.h"
#include "core/khatma/khatma_planner.h"
#include "core/l10n/numerals.h"
#include "data/khatma/khatma_repository.h"
#include "platform/base/clock.h"

#include <qcoro/qcorofuture.h>

#include <QDebug>

#include <array>
#include <cmath>
#include <stdexcept>

namespace {

// The local calendar date, so a reading day turns over at local midnight and not at midnight UTC.
QDate todayDate() { return Clock::get().now().toLocalTime().date(); }
QString today() { return khatmaDateKey(todayDate()); }

// Counts from the next page due to the last ward's last page, both included. With wards on pages
// 1, 2 to 3 and 4 to 5 and page 4 due, that is 5 - 4 + 1 = 2. When no page is due, nothing is
// left.
int pagesLeftOf(const QList<KhatmaWardPages>& wards, const KhatmaDoneSet& done, int readThrough) {
    const auto expected = khatmaExpectedPage(wards, done, readThrough);
    if (!expected || wards.isEmpty()) return 0;
    return std::max(0, wards.last().lastPage - *expected + 1);
}

// The page before the plan's first one, which is where a plan stands with nothing read: 49 for a
// plan that begins on page 50, and 0 for one that begins on page 1 or has no known pages.
int firstReadThrough(const std::optional<QList<KhatmaWardPages>>& wards) {
    return wards && !wards->isEmpty() ? std::max(0, wards->first().firstPage - 1) : 0;
}

void bumpRevision() { KhatmaRepository::revision().set(KhatmaRepository::revision().value() + 1); }

// An old page plan's daily thumns as the largest whole division.
std::pair<KhatmaUnit, int> legacyUnit(const KhatmaModel& plan) {
    // The largest division must be tried first, since a multiple of 16 also divides by 8 and 2. So
    // 32 becomes 2 juz, 24 becomes 3 hizb, 12 becomes 6 rub and 3 stays 3 thumns.
    const int t = plan.dailyThumuns;
    if (t > 0) {
        if (t % 16 == 0) return {KhatmaUnit::juz, t / 16};
        if (t % 8 == 0) return {KhatmaUnit::hizb, t / 8};
        if (t % 2 == 0) return {KhatmaUnit::rub, t / 2};
        return {KhatmaUnit::thumn, t};
    }
    // Without a daily amount the plan is split by its days; a duration below 1 becomes 30, so the
    // amount handed to the planner is at least 1.
    return {KhatmaUnit::days, plan.durationDays < 1 ? 30 : plan.durationDays};
}

// Puts the plan back into row form, so that runUpgrade can lay the ward fields over it and read
// the result as a model before anything is saved. The mushaf is filled in because an old plan may
// name none.
QVariantMap legacyRow(const KhatmaModel& plan) {
    return {{QStringLiteral("id"), plan.id},
            {QStringLiteral("title"), plan.title},
            {QStringLiteral("plan_type"), plan.planType},
            {QStringLiteral("daily_pages"), plan.dailyPages},
            {QStringLiteral("daily_thumuns"), plan.dailyThumuns},
            {QStringLiteral("duration_days"), plan.durationDays},
            {QStringLiteral("start_date"), plan.startDate},
            {QStringLiteral("completed_date"), plan.completedDate ? QVariant(*plan.completedDate) : QVariant()},
            {QStringLiteral("current_page"), plan.currentPage},
            {QStringLiteral("is_active"), plan.isActive ? 1 : 0},
            {QStringLiteral("created_at"), plan.createdAt},
            {QStringLiteral("is_continuous"), plan.isContinuous ? 1 : 0},
            {QStringLiteral("mushaf_id"), QString::fromLatin1(KhatmaRepository::kMushafId)}};
}

}  // namespace

// ----- the mushaf's names for ranges

QString KhatmaMushaf::rangeLabel(const KhatmaAyah& from, const KhatmaAyah& to) const {
    // A surah without a printed name is shown by its number, so a label never has a gap.
    auto name = [this](int s) {
        const QString n = surah(s);
        return n.isEmpty() ? QString::number(s) : n;
    };
    // A single ayah is written once, a range inside one surah names the surah once, and a range
    // across surahs names both. The digits are converted together when the text is finished.
    QString text;
    if (from.surah == to.surah && from.ayah == to.ayah)
        text = name(from.surah) + u' ' + QString::number(from.ayah);
    else if (from.surah == to.surah)
        text =
            name(from.surah) + u' ' + QString::number(from.ayah) + QStringLiteral(" إلى ") + QString::number(to.ayah);
    else
        text = name(from.surah) + u' ' + QString::number(from.ayah) + QStringLiteral(" إلى ") + name(to.surah) + u' ' +
               QString::number(to.ayah);
    return formatNumerals(text);
}

// Tries the names from the broadest to the narrowest and takes the first that fits exactly: the
// whole Quran, a division, whole surahs, then one ayah to another.
QString KhatmaMushaf::describe(const KhatmaAyah& from, const KhatmaAyah& to) const {
    // An ayah that the index lacks, or a mushaf without an index, leaves no positions to compare,
    // so the plain range is returned.
    const auto first = index ? index->indexOf(from) : std::nullopt;
    const auto last = index ? index->indexOf(to) : std::nullopt;
    if (!first || !last) return rangeLabel(from, to);
    if (*first == 0 && *last == index->size() - 1) return QStringLiteral("القرآن كاملًا");

    struct Division {
        int size;
        const char16_t* label;
    };
    // Sizes are counted in thumns and run from the largest, so a range that matches two divisions
    // takes the name of the larger one.
    static constexpr std::array<Division, 4> divisions{{{16, u"الجزء"}, {8, u"الحزب"}, {2, u"الربع"}, {1, u"الثمن"}}};
    const int thumns = static_cast<int>(index->thumnStarts().size());
    for (const Division& d : divisions) {
        // Rounded up so that a short last division is tried too: 20 thumns give (20 + 15) / 16 = 2
        // juz. An index without thumn starts gives 0 and the loop is passed over.
        const int count = (thumns + d.size - 1) / d.size;
        for (int n = 1; n <= count; ++n) {
            const auto range = index->divisionRange(d.size, n);
            if (!range || range->first != *first || range->last != *last) continue;
            if (d.size == 16 && n == 30) return QStringLiteral("جزء عمّ");
            return QString::fromUtf16(d.label) + u' ' + formatNumber(n);
        }
    }

    // Both ends have to fall on surah borders: the first ayah of one surah and the last ayah, by
    // the index, of the same or another.
    if (from.ayah == 1 && to.ayah == index->ayahCount(to.surah)) {
        if (from.surah == to.surah) return QStringLiteral("سورة ") + surah(from.surah);
        return QStringLiteral("من سورة ") + surah(from.surah) + QStringLiteral(" إلى سورة ") + surah(to.surah);
    }
    // Each end is labelled as a range of one ayah, which repeats the surah name on both sides even
    // when they share it.
    return QStringLiteral("من ") + rangeLabel(from, from) + QStringLiteral(" إلى ") + rangeLabel(to, to);
}

// ----- the service

KhatmaPlanService::KhatmaPlanService(std::shared_ptr<KhatmaRepository> store, MushafLoader loader)
    : m_store(std::move(store)), m_loader(std::move(loader)) {}

bool KhatmaPlanService::readsHere(const KhatmaModel& plan) {
    return !plan.mushafId || *plan.mushafId == QLatin1String(KhatmaRepository::kMushafId);
}

// Moves the loader's result behind a shared pointer to const, so that callers hold one description
// and cannot change it.
QCoro::Task<std::shared_ptr<const KhatmaMushaf>> KhatmaPlanService::loadOnce() {
    co_return std::make_shared<const KhatmaMushaf>(co_await m_loader());
}

QCoro::Task<std::shared_ptr<const KhatmaMushaf>> KhatmaPlanService::mushaf() {
    if (m_mushaf) co_return copyOf(m_mushaf);
    if (!m_loading) m_loading = shareTask(loadOnce());
    // The future is copied out of the member because another waiter may reset m_loading while this
    // one is suspended.
    QFuture<std::shared_ptr<const KhatmaMushaf>> pending = *m_loading;
    std::shared_ptr<const KhatmaMushaf> built;
    try {
        built = co_await pending;
    } catch (...) {
        // A failed description (content not readable yet) is not kept: the
        // next caller builds it again.
        m_loading.reset();
        throw;
    }
    m_loading.reset();
    // An empty description is built again next time too.
    if (built->index && built->index->size() > 0) m_mushaf = built;
    co_return built;
}

QCoro::Task<std::optional<QList<KhatmaWardPages>>> KhatmaPlanService::wardPages(KhatmaModel plan) {
    if (!plan.wards() || !readsHere(plan)) co_return std::nullopt;
    // The key holds what the page ranges depend on and leaves out the plan's id and progress.
    // Plans divided alike share an entry, and crediting pages does not make it stale.
    const QString key = plan.mushafId.value_or(QString()) + QLatin1Char('|') + plan.wardStarts.value_or(QString()) +
                        QLatin1Char('|') + plan.scopeTo.value_or(QString());
    if (const auto it = m_wardPages.constFind(key); it != m_wardPages.constEnd()) co_return *it;
    const auto book = co_await mushaf();
    if (!book->index) co_return std::nullopt;
    QList<KhatmaWardPages> pages;
    for (int i = 0; i < plan.wards()->count(); ++i) {
        const auto range = plan.wards()->rangeIn(*book->index, i);
        // One ward that cannot be placed drops the whole list, so an entry's position is the
        // ward's number wherever a list exists. Nothing is stored in that case, and the next call
        // tries again.
        if (!range) co_return std::nullopt;
        // A ward ends on the page its last ayah's text reaches, which can be later than the page
        // that ayah begins on. Neighbouring wards may therefore share a page.
        pages.append({book->index->pages().at(range->first), book->lastPages.at(range->last)});
    }
    m_wardPages.insert(key, pages);
    co_return pages;
}

QCoro::Task<std::optional<KhatmaAyah>> KhatmaPlanService::wardStart(KhatmaModel plan, int ward) {
    if (!plan.wards() || ward < 0 || ward >= plan.wardCount()) co_return std::nullopt;
    co_return plan.wards()->starts().at(ward);
}

QCoro::Task<QString> KhatmaPlanService::wardLabel(KhatmaModel plan, int ward) {
    if (!plan.wards() || ward < 0 || ward >= plan.wardCount()) co_return QString();
    const auto book = co_await mushaf();
    if (!book->index) co_return QString();
    const auto range = plan.wards()->rangeIn(*book->index, ward);
    if (!range) co_return QString();
    co_return book->rangeLabel((*book->index)[range->first], (*book->index)[range->last]);
}

QString KhatmaPlanService::pagesLabel(const KhatmaWardPages& pages) {
    if (pages.firstPage == pages.lastPage)
        return formatNumerals(QStringLiteral("ص ") + QString::number(pages.firstPage));
    return formatNumerals(QStringLiteral("ص %1 إلى %2").arg(pages.firstPage).arg(pages.lastPage));
}

// A plan whose scope is missing or does not parse is taken as the whole Quran, and that answer
// needs no mushaf.
QCoro::Task<QString> KhatmaPlanService::scopeLabel(KhatmaModel plan) {
    const auto from = KhatmaAyah::parse(plan.scopeFrom);
    const auto to = KhatmaAyah::parse(plan.scopeTo);
    if (!from || !to) co_return QStringLiteral("القرآن كاملًا");
    const auto book = co_await mushaf();
    co_return book->describe(*from, *to);
}

// ----- crediting

QCoro::Task<void> KhatmaPlanService::creditPages(QList<int> pages, bool dwell) {
    if (pages.isEmpty()) co_return;
    try {
        co_await credit(std::move(pages), dwell);
    } catch (const std::exception& e) {
        // Crediting never reports to the reader; each plan's day and progress
        // are written together, so what was saved before the failure is whole.
        qDebug().noquote() << QStringLiteral("khatma: pages not credited — ") + QString::fromUtf8(e.what());
    } catch (...) {
        qDebug().noquote() << QStringLiteral("khatma: pages not credited — unknown error");
    }
}

QCoro::Task<void> KhatmaPlanService::credit(QList<int> pages, bool dwell) {
    // Has to come before the active plans are read: an old page plan has no wards, so it would be
    // skipped below and lose these pages.
    co_await upgradeLegacy();
    bool saved = false;
    for (const KhatmaModel& plan : co_await m_store->getActiveKhatmas()) {
        const auto wards = co_await wardPages(plan);
        if (!wards) continue;
        KhatmaDoneSet done = plan.done();
        QList<int> candidates;
        // A dwell is filtered against the state before this call. Other reports go on whole, and
        // creditKhatmaPages decides which of the pages come in order.
        for (int p : pages)
            if (!dwell || khatmaDwellMayCredit(done, p, plan.readThrough, *wards)) candidates.append(p);
        if (candidates.isEmpty()) continue;
        // Marks the wards it completes in the done set passed to it, which is then saved together
        // with the new read-through.
        const KhatmaCredit credit = creditKhatmaPages(done, candidates, plan.readThrough, *wards);
        // A page ahead of the one due, such as page 3 while page 1 is unread, ends here: no row is
        // written and no change is announced.
        if (credit.pagesCredited == 0) continue;
        co_await m_store->recordDayAndUpdate(plan.id, today(), static_cast<int>(credit.wardsCompleted.size()),
                                             credit.pagesCredited, saveValues(plan, wards, done, credit.readThrough));
        saved = true;
    }
    // Told once after the loop, however many plans took the pages, so listeners refresh a single
    // time.
    if (saved) co_await afterChange();
}

// ----- changes asked by the user

QCoro::Task<void> KhatmaPlanService::markWard(KhatmaModel plan, int ward, bool done) {
    const auto wards = co_await wardPages(plan);
    KhatmaDoneSet set = plan.done();
    // The range is checked before the set is read. A ward already in the wanted state returns
    // without a write, so repeating a mark does not count it twice for the day.
    if (ward < 0 || ward >= plan.wardCount() || set[ward] == done) co_return;
    int readThrough = plan.readThrough;
    if (done) {
        // Marking can move the read-through forward to the ward's last page; marking an earlier
        // ward leaves it where it is.
        if (wards) readThrough = markKhatmaWard(set, ward, readThrough, *wards);
        // Marked here as well for a plan whose wards have no known pages, which skips the step
        // above.
        set.mark(ward, true);
        // Counts one ward and no pages for today, because a mark does not say that the pages were
        // read now.
        co_await m_store->recordDayAndUpdate(plan.id, today(), 1, 0, saveValues(plan, wards, set, readThrough));
    } else {
        set.mark(ward, false);
        // Falls back to the page before the unmarked ward, and never forward. Unmarking a ward
        // that begins on page 2 after reading through page 3 gives min(3, 1) = 1.
        if (wards) readThrough = std::min(readThrough, wards->at(ward).firstPage - 1);
        co_await m_store->unrecordDayWard(plan.id, today());
        co_await save(plan, wards, set, std::max(0, readThrough));
    }
    co_await afterChange();
}

QCoro::Task<void> KhatmaPlanService::setPosition(KhatmaModel plan, int n) {
    const auto wards = co_await wardPages(plan);
    // Starts from an empty set, so wards from n onward lose their marks. An n below 1 marks none,
    // and one past the end marks them all, on which saveValues finishes the round.
    KhatmaDoneSet set(plan.wardCount());
    for (int i = 0; i < std::min(n, plan.wardCount()); ++i) set.mark(i, true);
    int readThrough = plan.readThrough;
    // Ward n is the next to read, so reading stands one page before it: with n = 2 and that ward
    // beginning on page 4, the read-through is 3.
    if (wards && n >= 0 && n < wards->size()) readThrough = std::max(0, wards->at(n).firstPage - 1);
    co_await save(plan, wards, set, readThrough);
    co_await afterChange();
}

QCoro::Task<void> KhatmaPlanService::restart(KhatmaModel plan) {
    const auto wards = co_await wardPages(plan);
    KhatmaModel active = plan.copyWith(true);
    // An empty set takes the unfinished branch of saveValues, which leaves the start, the active
    // flag and the completion date alone; they are added below.
    QVariantMap values = saveValues(active, wards, KhatmaDoneSet(plan.wardCount()), firstReadThrough(wards));
    values.insert(QStringLiteral("start_date"), today());
    values.insert(QStringLiteral("is_active"), 1);
    values.insert(QStringLiteral("completed_date"), QVariant());
    co_await m_store->updateKhatma(plan.id, values);
    co_await afterChange();
}

QCoro::Task<void> KhatmaPlanService::rename(KhatmaModel plan, QString title) {
    QVariantMap values;
    values.insert(QStringLiteral("title"), title);
    co_await m_store->updateKhatma(plan.id, values);
    co_await afterChange();
}

QCoro::Task<void> KhatmaPlanService::reschedule(KhatmaModel plan) {
    // One ward falls due each day, so with 2 wards done the start is set two days back and the
    // third ward is due today.
    const QDate start = khatmaAddDays(todayDate(), -plan.wardsDone());
    QVariantMap values;
    values.insert(QStringLiteral("start_date"), khatmaDateKey(start));
    co_await m_store->updateKhatma(plan.id, values);
    co_await afterChange();
}

// ----- saving

QVariantMap KhatmaPlanService::saveValues(const KhatmaModel& plan, const std::optional<QList<KhatmaWardPages>>& wards,
                                          const KhatmaDoneSet& done, int readThrough) const {
    // A set of no wards is complete by count alone; such a plan has nothing
    // to finish and stays as it is.
    if (done.isComplete() && plan.isActive && done.size() > 0) {
        // A continuous plan stays active: its marks are cleared, the read-through returns to
        // before its first page and the cycle goes up by one. The new round starts tomorrow, since
        // today's reading closed the last one.
        if (plan.isContinuous) {
            const int start = firstReadThrough(wards);
            const KhatmaDoneSet fresh(plan.wardCount());
            return {{QStringLiteral("done_wards"), fresh.encode()},
                    {QStringLiteral("read_through"), start},
                    {QStringLiteral("current_page"), start + 1},
                    {QStringLiteral("cycle"), plan.cycle + 1},
                    {QStringLiteral("start_date"), khatmaDateKey(khatmaAddDays(todayDate(), 1))},
                    {QStringLiteral("pages_left"), wards ? QVariant(pagesLeftOf(*wards, fresh, start)) : QVariant()}};
        }
        // A plan read once is closed with today's date, and its pages left are 0 whatever the
        // read-through says, because wards can be marked without reading.
        return {{QStringLiteral("done_wards"), done.encode()},     {QStringLiteral("read_through"), readThrough},
                {QStringLiteral("current_page"), readThrough + 1}, {QStringLiteral("is_active"), 0},
                {QStringLiteral("completed_date"), today()},       {QStringLiteral("pages_left"), 0}};
    }
    QVariantMap values{{QStringLiteral("done_wards"), done.encode()},
                       {QStringLiteral("read_through"), readThrough},
                       {QStringLiteral("current_page"), readThrough + 1}};
    // Left out when the ward pages are unknown, so the stored count is kept and not replaced by a
    // guess.
    if (wards) values.insert(QStringLiteral("pages_left"), pagesLeftOf(*wards, done, readThrough));
    return values;
}

QCoro::Task<void> KhatmaPlanService::save(const KhatmaModel& plan, const std::optional<QList<KhatmaWardPages>>& wards,
                                          const KhatmaDoneSet& done, int readThrough) {
    co_await m_store->updateKhatma(plan.id, saveValues(plan, wards, done, readThrough));
}

// Callers await this after their write, so whoever reacts to the revision or runs in the hook
// reads the saved plans. The hook may be unset, and calling an empty std::function would throw.
QCoro::Task<void> KhatmaPlanService::afterChange() {
    bumpRevision();
    if (m_onPlansChanged) co_await m_onPlansChanged();
    // The home-screen widgets of other platforms follow the plans here; the
    // desktop has none.
}

// ----- old page plans

QCoro::Task<void> KhatmaPlanService::upgradeLegacy() {
    if (!m_upgrading) m_upgrading = shareTask(runUpgrade());
    // Copied for the same reason as in mushaf: the first waiter to resume clears the member. After
    // a failure it is cleared as well, so the next call starts a new run.
    QFuture<void> pending = *m_upgrading;
    try {
        co_await pending;
    } catch (...) {
        m_upgrading.reset();
        throw;
    }
    m_upgrading.reset();
}

QCoro::Task<void> KhatmaPlanService::runUpgrade() {
    QList<KhatmaModel> legacy;
    for (const KhatmaModel& plan : co_await m_store->getAllKhatmas())
        if (!plan.wards() && readsHere(plan)) legacy.append(plan);
    // Returns before the mushaf is loaded. Crediting calls this each time, and once the old plans
    // are converted it costs one read of the plans.
    if (legacy.isEmpty()) co_return;
    const auto book = co_await mushaf();
    // Without any text there is nothing to divide, so the plans stay old and are found again by
    // the next run.
    if (!book->index || book->index->size() == 0) co_return;
    const KhatmaAyahIndex& index = *book->index;
    const int last = index.size() - 1;
    for (const KhatmaModel& plan : legacy) {
        const auto [unit, amount] = legacyUnit(plan);
        QList<KhatmaAyah> starts;
        for (int s : planWards(index, amount, 0, last, unit)) starts.append(index[s]);
        const KhatmaWards wards(starts, index[last]);  // throws for no start
        // The old current page is the next to read, so page 31 means read through page 30; pages 0
        // and 1 mean nothing read.
        const int readThrough = plan.currentPage >= 2 ? plan.currentPage - 1 : 0;

        QVariantMap row = legacyRow(plan);
        row.insert(QStringLiteral("schema"), 2);
        row.insert(QStringLiteral("ward_starts"), wards.encodeStarts());
        row.insert(QStringLiteral("scope_from"), starts.first().toString());
        row.insert(QStringLiteral("scope_to"), index[last].toString());
        // wardPages needs a model that already has its wards, so one is built from the merged row
        // while the stored plan is still unchanged.
        const KhatmaModel provisional = KhatmaModel::fromMap(row);
        const auto pages = co_await wardPages(provisional);

        KhatmaDoneSet done(wards.count());
        // A finished plan gets every ward marked, even where its last page number would not cover
        // them.
        if (!plan.isActive) {
            for (int i = 0; i < wards.count(); ++i) done.mark(i, true);
        } else if (pages) {
            // Stops at the first ward that ends after the read-through. With wards of ten pages
            // and page 30 read, three are done; a ward read in part stays undone.
            for (int i = 0; i < pages->size() && pages->at(i).lastPage <= readThrough; ++i) done.mark(i, true);
        }
        const QVariantMap values{
            {QStringLiteral("schema"), 2},
            {QStringLiteral("scope_kind"), QStringLiteral("quran")},
            {QStringLiteral("scope_from"), starts.first().toString()},
            {QStringLiteral("scope_to"), index[last].toString()},
            {QStringLiteral("unit"), khatmaKey(unit)},
            {QStringLiteral("amount"), amount},
            {QStringLiteral("snap"), QStringLiteral("none")},
            {QStringLiteral("ward_starts"), wards.encodeStarts()},
            {QStringLiteral("done_wards"), done.encode()},
            {QStringLiteral("read_through"), readThrough},
            {QStringLiteral("mushaf_id"), QString::fromLatin1(KhatmaRepository::kMushafId)},
            {QStringLiteral("duration_days"), wards.count()},
            {QStringLiteral("pages_left"), pages ? QVariant(pagesLeftOf(*pages, done, readThrough)) : QVariant()}};
        // Each plan is saved by itself, so a failure part way keeps those already converted, and
        // the rest still count as old in the next run.
        co_await m_store->updateKhatma(plan.id, values);
    }
    bumpRevision();
}
