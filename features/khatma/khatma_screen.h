#pragma once

#include "data/khatma/khatma_model.h"
#include "features/khatma/khatma_facts.h"
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class KhatmaPlanService;
class KhatmaRepository;
class QVBoxLayout;

// The user's reading plans: the active ones as cards with today's ward,
// progress, pace and streak, the completed ones in a folded section, an
// invitation when there is none; the plus button and the invitation open the
// create page, a card its plan's page. Every saved change reloads it.
class KhatmaScreen : public QWidget {
    Q_OBJECT

public:
    explicit KhatmaScreen(KhatmaNavigation navigation, QWidget* parent = nullptr);

    // Absent until the first load ends.
    const std::optional<QList<KhatmaModel>>& activePlans() const { return m_active; }
    const std::optional<QList<KhatmaModel>>& completedPlans() const { return m_completed; }
    bool completedExpanded() const { return m_expanded; }
    // The ordinal the create page gets for its automatic title.
    int nextNumber() const;

    void openCreate();
    void openDetail(const KhatmaModel& plan);

protected:
    bool event(QEvent* e) override;

private:
    QCoro::Task<void> load();
    void rebuild();

    KhatmaNavigation m_navigation;
    std::shared_ptr<KhatmaRepository> m_store;
    std::shared_ptr<KhatmaPlanService> m_service;
    std::optional<QList<KhatmaModel>> m_active, m_completed;
    bool m_expanded = false;
    QVBoxLayout* m_column = nullptr;
    std::vector<Subscription> m_subscriptions;
};

// One active plan's card: it loads its streak, today's record and its labels
// itself, and again whenever it is given a plan whose progress moved.
class ActiveKhatmaCard : public QWidget {
    Q_OBJECT

public:
    ActiveKhatmaCard(KhatmaModel plan, std::shared_ptr<KhatmaRepository> store,
                     std::shared_ptr<KhatmaPlanService> service, std::function<void()> onTap,
                     QWidget* parent = nullptr);

    const KhatmaModel& plan() const { return m_plan; }
    bool loaded() const { return m_facts.has_value(); }
    // The bottom line: today's ward, or why there is none.
    QString wardLine() const;

private:
    QCoro::Task<void> load();
    void build();

    KhatmaModel m_plan;
    std::shared_ptr<KhatmaRepository> m_store;
    std::shared_ptr<KhatmaPlanService> m_service;
    std::function<void()> m_onTap;
    int m_streak = 0;
    bool m_doneToday = false;
    std::optional<KhatmaFacts> m_facts;
};

// The plan's second line: its ward of its count, and the pace when it has one.
QString khatmaCardWardLine(const KhatmaModel& plan);
// The bottom line of a card from the plan's labels; "" while they load.
QString khatmaCardTodayLine(const std::optional<KhatmaFacts>& facts);
