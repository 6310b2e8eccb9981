#include "features/home/daily_content/daily_content_reminder_source.h"

#include "features/home/daily_content/daily_content_pool.h"

#include <qcorofuture.h>

QCoro::Task<void> DailyContentReminderSource::load() {
    // A failed load rethrows here; the planner then keeps its plain texts.
    co_await DailyContentPool::instance().load();
}

QStringList DailyContentReminderSource::texts(const QString& collection) const {
    return DailyContentPool::instance().texts(collection);
}

int DailyContentReminderSource::dayIndex() const { return dailyContentIndex(); }
