#include "features/khatma/khatma_plan_service.h"

#include "core/services/registry.h"
#include "core/services/settings_collaborators.h"
#include "data/khatma/khatma_repository.h"
#include "platform/base/clock.h"


namespace {

QString today() { return khatmaDateKey(Clock::get().now().toLocalTime().date()); }

int pagesLeftOf(const QList<KhatmaWardPages>& wards, const KhatmaDoneSet& done, int readThrough) {
    const auto expected = khatmaExpectedPage(wards, done, readThrough);
    if (!expected || wards.isEmpty()) return 0;
    return std::max(0, wards.last().lastPage - *expected + 1);
}

}  // namespace

KhatmaPlanService::KhatmaPlanService(std::shared_ptr<KhatmaRepository> store, MushafLoader loader)
    : m_store(std::move(store)), m_loader(std::move(loader)) {}

bool KhatmaPlanService::readsHere(const KhatmaModel& plan) {
    return !plan.mushafId || *plan.mushafId == QLatin1String(KhatmaRepository::kMushafId);
}

QCoro::Task<std::shared_ptr<const KhatmaMushaf>> KhatmaPlanService::mushaf() {
    if (!m_mushaf) {
        auto built = std::make_shared<const KhatmaMushaf>(co_await m_loader());
        // An empty description (content not yet readable) is built again next time.
        if (built->index && built->index->size() > 0) m_mushaf = built;
        co_return built;
    }
    co_return m_mushaf;
}

QCoro::Task<std::optional<QList<KhatmaWardPages>>> KhatmaPlanService::wardPages(KhatmaModel plan) {
    if (!plan.wards() || !readsHere(plan)) co_return std::nullopt;
    const QString key = plan.mushafId.value_or(QString()) + QLatin1Char('|') + plan.wardStarts.value_or(QString()) +
                        QLatin1Char('|') + plan.scopeTo.value_or(QString());
    if (const auto it = m_wardPages.constFind(key); it != m_wardPages.constEnd()) co_return *it;
    const auto book = co_await mushaf();
    if (!book->index) co_return std::nullopt;
    QList<KhatmaWardPages> pages;
    for (int i = 0; i < plan.wards()->count(); ++i) {
        const auto range = plan.wards()->rangeIn(*book->index, i);
        if (!range) co_return std::nullopt;
        pages.append({book->index->pages().at(range->first), book->lastPages.at(range->last)});
    }
    m_wardPages.insert(key, pages);
    co_return pages;
}

QCoro::Task<void> KhatmaPlanService::creditPages(QList<int> pages, bool dwell) {
    if (pages.isEmpty()) co_return;
    try {
        co_await credit(std::move(pages), dwell);
    } catch (...) {
        // Crediting never reports; what was saved before the failure stays.
    }
}

QCoro::Task<void> KhatmaPlanService::credit(QList<int> pages, bool dwell) {
    bool saved = false;
    for (const KhatmaModel& plan : co_await m_store->getActiveKhatmas()) {
        const auto wards = co_await wardPages(plan);
        if (!wards) continue;
        KhatmaDoneSet done = plan.done();
        QList<int> candidates;
        for (int p : pages)
            if (!dwell || khatmaDwellMayCredit(done, p, plan.readThrough, *wards)) candidates.append(p);
        if (candidates.isEmpty()) continue;
        const KhatmaCredit credit = creditKhatmaPages(done, candidates, plan.readThrough, *wards);
        if (credit.pagesCredited == 0) continue;
        co_await m_store->recordDay(plan.id, today(), static_cast<int>(credit.wardsCompleted.size()),
                                    credit.pagesCredited);
        co_await save(plan, *wards, done, credit.readThrough);
        saved = true;
    }
    if (!saved) co_return;
    KhatmaRepository::revision().set(KhatmaRepository::revision().value() + 1);
    if (auto* reminders = Registry::instance().tryFind<KhatmaReminderPlanner>())
        co_await reminders->rescheduleKhatmaReminders();
}

QCoro::Task<void> KhatmaPlanService::save(const KhatmaModel& plan, const QList<KhatmaWardPages>& wards,
                                          const KhatmaDoneSet& done, int readThrough) {
    QVariantMap values;
    if (done.isComplete() && plan.isActive) {
        if (plan.isContinuous) {
            const int start = wards.isEmpty() ? 0 : std::max(0, wards.first().firstPage - 1);
            const KhatmaDoneSet fresh(plan.wardCount());
            values = {{QStringLiteral("done_wards"), fresh.encode()},
                      {QStringLiteral("read_through"), start},
                      {QStringLiteral("current_page"), start + 1},
                      {QStringLiteral("cycle"), plan.cycle + 1},
                      {QStringLiteral("start_date"), khatmaDateKey(khatmaAddDays(Clock::get().now().toLocalTime().date(), 1))},
                      {QStringLiteral("pages_left"), pagesLeftOf(wards, fresh, start)}};
        } else {
            values = {{QStringLiteral("done_wards"), done.encode()},
                      {QStringLiteral("read_through"), readThrough},
                      {QStringLiteral("current_page"), readThrough + 1},
                      {QStringLiteral("is_active"), 0},
                      {QStringLiteral("completed_date"), today()},
                      {QStringLiteral("pages_left"), 0}};
        }
    } else {
        values = {{QStringLiteral("done_wards"), done.encode()},
                  {QStringLiteral("read_through"), readThrough},
                  {QStringLiteral("current_page"), readThrough + 1},
                  {QStringLiteral("pages_left"), pagesLeftOf(wards, done, readThrough)}};
    }
    co_await m_store->updateKhatma(plan.id, values);
}
