#pragma once

#include "data/khatma/khatma_model.h"
#include "data/khatma/khatma_repository.h"
#include "features/khatma/khatma_facts.h"
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QMap>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class KhatmaCalendarSection;
class KhatmaDaySchedule;
class KhatmaPlanService;
class QVBoxLayout;

// The day on which a plan ends at one ward a day, today's ward counting
// while it is still open.
QDate khatmaProjectedFinish(const KhatmaModel& plan, bool doneToday, QDate today);

// One plan in full, where the user works on it: progress and pace, its
// facts, today's ward with its actions, the schedule of wards, four figures
// and the month of reading days. Its menu reschedules, renames, restarts or
// deletes the plan. Every change goes through the plan service (deletion
// through the store) and every saved change of any plan reloads it.
class KhatmaDetailScreen : public QWidget {
    Q_OBJECT

public:
    KhatmaDetailScreen(KhatmaModel plan, KhatmaNavigation navigation, QWidget* parent = nullptr);

    const KhatmaModel& plan() const { return m_khatma; }
    bool loading() const { return m_loading; }
    bool doneToday() const { return m_todayEntry && m_todayEntry->isCompleted; }
    const std::optional<KhatmaFacts>& facts() const { return m_facts; }
    int streak() const { return m_streak; }
    KhatmaDaySchedule* schedule() const { return m_schedule; }
    KhatmaCalendarSection* calendar() const { return m_calendar; }
    std::pair<int, int> shownMonth() const { return {m_year, m_month}; }

    QCoro::Task<void> readWard(int index);
    void startReading();
    QCoro::Task<void> markToday(bool done);
    QCoro::Task<void> wardActions(int index);
    QCoro::Task<void> openMenu();
    QCoro::Task<void> rename();
    QCoro::Task<void> remove();

protected:
    bool event(QEvent* e) override;

private:
    QCoro::Task<void> load();
    QCoro::Task<void> loadCalendar();
    void showMonth(int year, int month);
    void rebuild();
    void closeOnce();

    KhatmaNavigation m_navigation;
    std::shared_ptr<KhatmaRepository> m_store;
    std::shared_ptr<KhatmaPlanService> m_service;
    KhatmaModel m_khatma;
    std::optional<KhatmaDayEntry> m_todayEntry;
    QMap<QString, KhatmaDayEntry> m_monthEntries;
    int m_streak = 0;
    std::optional<KhatmaFacts> m_facts;
    bool m_loading = true;
    bool m_faded = false;
    bool m_closing = false;
    int m_year, m_month;

    QWidget* m_body = nullptr;
    QVBoxLayout* m_top = nullptr;
    QVBoxLayout* m_stats = nullptr;
    KhatmaDaySchedule* m_schedule = nullptr;
    KhatmaCalendarSection* m_calendar = nullptr;
    QWidget* m_spinner = nullptr;
    std::vector<Subscription> m_subscriptions;
};
