/*
 * Keeps the state of the adhkar screens in observable values and stores it through the repository:
 * categories, the open category with its counts, exclusions and bookmarks, and the tasbih counter.
 * Counts belong to a day that begins at fajr, so work that reads or writes them first brings
 * dayKey up to date and reloads when it has changed. The work runs in coroutines that may outlive
 * the controller; they hold a shared alive flag and test it after waiting, before they touch
 * members again. onInit starts the loading, and ready() lets others wait for it.
 */
#include "features/adhkar/adhkar_controller.h"

#include "core/content/shared_task.h"
#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "data/adhkar/adhkar_repository.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "platform/base/clock.h"
#include "platform/base/error_text.h"

#include <qcoro/qcorofuture.h>

#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QTimeZone>

#include <algorithm>

namespace {

const QString kLastCategory = QStringLiteral("last_opened_category_id");
const QString kLastItem = QStringLiteral("last_opened_item_id");

// Gives nothing for a missing value and for text that is not wholly a number, such as "12a", so a
// damaged saved id counts as no id.
std::optional<qint64> parseId(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    bool ok = false;
    const qint64 id = text->trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

int intOr(const std::optional<QString>& text, int fallback) {
    if (!text) return fallback;
    bool ok = false;
    const int v = text->trimmed().toInt(&ok);
    return ok ? v : fallback;
}

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// The default source of fajr. It looks the prayer controller up on each call, so it starts to
// answer once that controller is registered and has its times; until then the day changes at
// midnight.
std::optional<QDateTime> registeredFajr(const QDate& date) {
    auto* prayers = Registry::instance().tryFind<PrayerTimesController>();
    if (!prayers || !prayers->todayPrayers.value()) return std::nullopt;
    return prayers->todayPrayers.value()->timeForPrayer(PrayerName::fajr, date);
}

}  // namespace

AdhkarController::AdhkarController(std::shared_ptr<AdhkarRepository> repository, FajrSource fajr, QObject* parent)
    : QObject(parent), m_repository(std::move(repository)),
      m_fajr(fajr ? std::move(fajr) : FajrSource(registeredFajr)) {
    // Single shot, because each check of the day arms the timer again for the next boundary.
    m_dayTimer.setSingleShot(true);
    connect(&m_dayTimer, &QTimer::timeout, this, [this] { startDetached(refreshDay()); });
}

// Coroutines still waiting hold their own pointer to this flag, so they can read it after the
// controller is gone and stop there.
AdhkarController::~AdhkarController() { *m_alive = false; }

void AdhkarController::onInit() {
    // The bootstrap runs once and is shared as a future, so ready() can wait for the same run
    // instead of starting another.
    m_bootstrap = shareTask(bootstrap());
    QFuture<void> boot = *m_bootstrap;
    // The future is a parameter and not a capture: parameters are copied into the coroutine's
    // frame, while the captures of this temporary lambda would be gone at the first suspension.
    // This waiter is also the one that passes a bootstrap failure on.
    startDetached([](QFuture<void> boot) -> QCoro::Task<void> { co_await boot; }(boot));
    if (qGuiApp)
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &AdhkarController::noteApplicationState);
    // Today's prayer times arrive (or change with the city) after start-up.
    if (auto* prayers = Registry::instance().tryFind<PrayerTimesController>()) {
        m_subscriptions.push_back(
            prayers->todayPrayers.subscribe([this](const auto&) { startDetached(refreshDay()); }));
    }
}

// Stops what would start new work from the timer and the subscriptions. Coroutines already under
// way go on, since the alive flag changes only in the destructor.
void AdhkarController::onClose() {
    onVoiceTick = nullptr;
    m_dayTimer.stop();
    m_subscriptions.clear();
}

// Returns at once when onInit has not run. Otherwise it returns when the bootstrap has ended,
// whether it succeeded or failed, so it says nothing about success.
QCoro::Task<void> AdhkarController::ready() {
    if (!m_bootstrap) co_return;
    QFuture<void> boot = *m_bootstrap;
    try {
        co_await boot;
    } catch (...) {
        // reported through the uncaught-error chain by onInit
    }
}

void AdhkarController::noteApplicationState(Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) startDetached(refreshDay());
}

// The key names the date on which the current fajr-to-fajr day began. With fajr at 04:30, 03:00 on
// the 10th still gives the 9th, and 04:30 itself gives the 10th. Without a known fajr the calendar
// date is used. The zero padding keeps keys equal in length.
QString AdhkarController::dayKeyAt(const QDateTime& now) const {
    QDate day = now.date();
    if (const auto fajr = m_fajr(day); fajr && now < *fajr) day = day.addDays(-1);
    return QStringLiteral("%1-%2-%3")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

// Before today's fajr the boundary is that fajr, and after it tomorrow's. If the needed time is
// unknown, midnight serves, when the source is asked again for the new date.
QDateTime AdhkarController::nextDayBoundary(const QDateTime& now) const {
    const QDate today = now.date();
    if (const auto fajr = m_fajr(today)) {
        if (now < *fajr) return *fajr;
        if (const auto next = m_fajr(today.addDays(1)); next && *next > now) return *next;
    }
    return QDateTime(today.addDays(1), QTime(0, 0), now.timeZone());
}

// Returns true only for the call that changes the key, and that caller must reload what depends on
// the day, as nothing is reloaded here. The timer is armed even when the key stays the same, or
// the chain of checks would end.
bool AdhkarController::updateDayKey() {
    const QDateTime now = Clock::get().now();
    const QString key = dayKeyAt(now);
    armDayTimer();
    if (key == dayKey.value()) return false;
    dayKey.set(key);
    return true;
}

void AdhkarController::armDayTimer() {
    const QDateTime now = Clock::get().now();
    // A timer far ahead drifts with sleep; the window's return and every
    // count check the day again anyway.
    const qint64 ms = std::clamp<qint64>(now.msecsTo(nextDayBoundary(now)) + 1000, 1000, 6LL * 3600 * 1000);
    m_dayTimer.start(static_cast<int>(ms));
}

// Reloads the progress of the categories and the counts of the open one, but only when the day has
// really changed, so the timer, the window's return and new prayer times can all call it freely.
QCoro::Task<void> AdhkarController::refreshDay() {
    if (!updateDayKey()) co_return;
    auto alive = m_alive;
    co_await loadCategoryProgress();
    if (!*alive) co_return;
    if (const auto active = activeCategoryId.value()) {
        const QString day = dayKey.value();
        auto counts = co_await m_repository->getCompletionForDay(day, *active);
        // The day or the open category may have changed during the wait, and then these counts
        // belong to something no longer shown and are dropped.
        if (!*alive || day != dayKey.value() || activeCategoryId.value() != active) co_return;
        doneCounts.set(std::move(counts));
    }
}

QCoro::Task<void> AdhkarController::bootstrap() {
    auto alive = m_alive;
    // The key comes first because loadCategoryProgress does nothing while it is empty.
    updateDayKey();
    co_await loadCategories();
    if (!*alive) co_return;
    co_await loadTasbihState();
}

// The categories are published before their progress is read, since loadCategoryProgress walks the
// published list. Only the ids of the last category and item are restored; the items themselves
// come with loadAdhkar.
QCoro::Task<void> AdhkarController::loadCategoriesOnce() {
    auto alive = m_alive;
    auto list = co_await m_repository->getAllCategories();
    if (!*alive) co_return;
    categories.set(std::move(list));
    co_await loadCategoryProgress();
    if (!*alive) co_return;
    // Awaited into a local, not inside the condition: GCC 12 leaks a task
    // awaited in a condition, and crashes when that task has to wait.
    const auto lastCategory = parseId(co_await m_repository->getStateValue(kLastCategory));
    if (lastCategory && *alive) activeCategoryId.set(lastCategory);
    if (!*alive) co_return;
    const auto lastItem = parseId(co_await m_repository->getStateValue(kLastItem));
    if (lastItem && *alive) lastOpenedItemId.set(lastItem);
}

// Tries a second time only if the repository reports that it recovered from the first error. A
// standard exception ends up in the log and not with the caller, so bootstrap can go on to the
// tasbih state.
QCoro::Task<void> AdhkarController::loadCategories() {
    auto alive = m_alive;
    isLoading.set(true);
    QString failure;
    bool retry = false;
    try {
        co_await loadCategoriesOnce();
    } catch (const std::exception& e) {
        if (!*alive) co_return;
        retry = m_repository->recoverFrom(e);
        if (!retry) failure = errorText(e);
    }
    // The retry sits outside the handler because co_await is not allowed inside a catch block.
    if (retry && *alive) {
        try {
            co_await loadCategoriesOnce();
        } catch (const std::exception& again) {
            failure = errorText(again);
        }
    }
    if (!*alive) co_return;
    if (!failure.isEmpty()) qDebug().noquote() << QStringLiteral("adhkar categories failed to load: ") + failure;
    isLoading.set(false);
}

// One query brings the fractions of the categories together, and a further one is made only for a
// category with excluded items, whose fraction must leave them out. The finished map is published
// in one step, so no half-filled progress is seen.
QCoro::Task<void> AdhkarController::loadCategoryProgress() {
    const QString day = dayKey.value();
    if (day.isEmpty()) co_return;
    auto alive = m_alive;
    QHash<qint64, double> all = co_await m_repository->getCategoryProgressForDay(day);
    if (!*alive) co_return;
    QHash<qint64, double> out;
    // A copy, because the list may be replaced while the loop is waiting.
    const QList<DhikrCategory> list = categories.value();
    for (const DhikrCategory& c : list) {
        const QSet<qint64> excluded = co_await m_repository->getExcludedItemIds(c.id);
        if (!*alive) co_return;
        // The await stands on its own: the compiler mishandles one inside a
        // conditional expression.
        double fraction = all.value(c.id, 0.0);
        if (!excluded.isEmpty()) {
            fraction = co_await m_repository->getCategoryProgressFiltered(c.id, day, excluded);
            if (!*alive) co_return;
        }
        out.insert(c.id, fraction);
    }
    categoryProgress.set(std::move(out));
}

// Recalculates the open category alone and leaves the other entries as they are. It reads the
// exclusions from memory, so they must be set before this is called.
QCoro::Task<void> AdhkarController::refreshProgressForCurrentCategory() {
    const auto active = activeCategoryId.value();
    const QString day = dayKey.value();
    if (!active || day.isEmpty()) co_return;
    auto alive = m_alive;
    const double fraction = co_await m_repository->getCategoryProgressFiltered(*active, day, excludedItemIds.value());
    if (!*alive) co_return;
    categoryProgress.update([&](auto& map) { map.insert(*active, fraction); });
}

// Returns true only when everything was loaded and this was still the newest call. If category 5
// is requested while 4 is loading, the load of 4 sees a newer generation after its next wait and
// returns false without publishing more. Errors are passed to the caller.
QCoro::Task<bool> AdhkarController::loadAdhkar(qint64 categoryId) {
    const quint64 generation = ++m_loadGeneration;
    auto alive = m_alive;
    // The alive flag is tested first, so m_loadGeneration is not read once the controller is gone.
    const std::function current = [&] { return *alive && generation == m_loadGeneration; };
    isLoading.set(true);
    // The exclusions of the previous category must not filter the new items while its own are
    // still on their way.
    excludedItemIds.set({});
    try {
        // A load after fajr reads the new day's counts.
        if (updateDayKey()) co_await loadCategoryProgress();
        if (!current()) co_return false;
        auto items = co_await m_repository->getAdhkarByCategory(categoryId);
        if (!current()) co_return false;
        activeCategoryId.set(categoryId);
        QList<qint64> ids;
        QSet<qint64> loadedIds;
        for (const DhikrItem& item : items) {
            ids << item.id;
            loadedIds.insert(item.id);
        }
        adhkar.set(std::move(items));
        co_await m_repository->setStateValue(kLastCategory, QString::number(categoryId));
        if (!current()) co_return false;

        QSet<qint64> excluded = co_await m_repository->getExcludedItemIds(categoryId);
        if (!current()) co_return false;
        // Stored exclusions may name items that are not in this category's list; they are dropped,
        // so the set holds loaded items only.
        excluded.intersect(loadedIds);
        excludedItemIds.set(std::move(excluded));

        const auto marks = co_await m_repository->getBookmarksByItemIds(ids);
        if (!current()) co_return false;
        QSet<qint64> bookmarked;
        for (auto it = marks.begin(); it != marks.end(); ++it)
            if (it.value()) bookmarked.insert(it.key());
        // This replaces the whole set, so after a load it covers the items of this category only.
        bookmarkedIds.set(std::move(bookmarked));

        auto counts = co_await m_repository->getCompletionForDay(dayKey.value(), categoryId);
        if (!current()) co_return false;
        doneCounts.set(std::move(counts));
        isLoading.set(false);
        co_return true;
    } catch (...) {
        // A load that has been overtaken leaves the flag to the newer one, which is still running.
        if (current()) isLoading.set(false);
        throw;
    }
}

QList<DhikrItem> AdhkarController::activeAdhkar() const {
    QList<DhikrItem> out;
    for (const DhikrItem& item : adhkar.value())
        if (!excludedItemIds.value().contains(item.id)) out << item;
    return out;
}

// Takes an item out of the progression or puts it back. The choice is stored before it is
// published, so a failed write leaves the shown state unchanged. False means that nothing was
// changed or that the controller went away during the write.
QCoro::Task<bool> AdhkarController::toggleItemInProgression(qint64 itemId) {
    QSet<qint64> next = excludedItemIds.value();
    if (next.contains(itemId)) {
        next.remove(itemId);
    } else {
        // The last item still in the progression cannot be excluded, so at least one stays;
        // putting an item back has no such limit.
        if (activeAdhkar().size() <= 1) co_return false;
        next.insert(itemId);
    }
    const auto active = activeCategoryId.value();
    if (!active) co_return false;
    auto alive = m_alive;
    co_await m_repository->setExcludedItemIds(*active, next);
    if (!*alive) co_return false;
    excludedItemIds.set(std::move(next));
    co_await refreshProgressForCurrentCategory();
    co_return true;
}

QCoro::Task<void> AdhkarController::includeAllInProgression() {
    if (excludedItemIds.value().isEmpty()) co_return;
    const auto active = activeCategoryId.value();
    // Cleared in memory before the write, so the change shows at once, and also when no category
    // is open.
    excludedItemIds.set({});
    if (!active) co_return;
    auto alive = m_alive;
    co_await m_repository->setExcludedItemIds(*active, {});
    if (!*alive) co_return;
    co_await refreshProgressForCurrentCategory();
}

// The short form of refreshDay for use before counting: it reloads the counts of the open category
// but not the progress, which setDoneCountForItem recalculates at its end.
QCoro::Task<void> AdhkarController::followDay() {
    if (!updateDayKey() || !activeCategoryId.value()) co_return;
    auto alive = m_alive;
    auto counts = co_await m_repository->getCompletionForDay(dayKey.value(), *activeCategoryId.value());
    if (*alive) doneCounts.set(std::move(counts));
}

QCoro::Task<void> AdhkarController::setDoneCountForItem(DhikrItem item, int count) {
    auto alive = m_alive;
    // A count after fajr belongs to the new day, never to the one before.
    co_await followDay();
    if (!*alive) co_return;
    // With an item count of 33, a request for 34 gives 33 and one for -1 gives 0. The inner max
    // keeps the upper bound from falling below the lower one, which std::clamp does not allow.
    const int clamped = std::clamp(count, 0, std::max(item.count, 0));
    co_await m_repository->setCompletionForItem(dayKey.value(), clamped, item.id);
    if (!*alive) co_return;
    // A count of zero removes the entry, so the map holds only items that have been counted.
    doneCounts.update([&](auto& map) {
        if (clamped > 0)
            map.insert(item.id, clamped);
        else
            map.remove(item.id);
    });
    co_await m_repository->setStateValue(kLastItem, QString::number(item.id));
    if (!*alive) co_return;
    lastOpenedItemId.set(item.id);
    co_await loadCategoryProgress();
}

QCoro::Task<void> AdhkarController::incrementDoneForItem(DhikrItem item) {
    auto alive = m_alive;
    // The day is followed before the current count is read. Otherwise a count of 20 from yesterday
    // would be stored as 21 for the new day.
    co_await followDay();
    if (!*alive) co_return;
    const int next = doneCountForItem(item.id) + 1;
    co_await setDoneCountForItem(std::move(item), next);
}

QCoro::Task<void> AdhkarController::toggleBookmark(qint64 itemId) {
    // Decided before the wait, so the stored value and the set in memory change in the same
    // direction. favoriteAdhkar is not touched here and follows at its next load.
    const bool on = !isItemBookmarked(itemId);
    auto alive = m_alive;
    co_await m_repository->setBookmarked(itemId, on);
    if (!*alive) co_return;
    bookmarkedIds.update([&](auto& set) {
        if (on)
            set.insert(itemId);
        else
            set.remove(itemId);
    });
}

QCoro::Task<void> AdhkarController::loadFavoriteAdhkar() {
    auto alive = m_alive;
    isLoadingFavorites.set(true);
    try {
        auto items = co_await m_repository->getBookmarkedAdhkar();
        if (!*alive) co_return;
        QSet<qint64> ids;
        for (const DhikrItem& item : items) ids.insert(item.id);
        favoriteAdhkar.set(std::move(items));
        // Unlike a category load, this fills the set with the bookmarks from the whole collection.
        bookmarkedIds.set(std::move(ids));
    } catch (...) {
        if (*alive) isLoadingFavorites.set(false);
        throw;
    }
    isLoadingFavorites.set(false);
}

QCoro::Task<void> AdhkarController::setLastOpenedItem(qint64 itemId) {
    auto alive = m_alive;
    co_await m_repository->setStateValue(kLastItem, QString::number(itemId));
    if (*alive) lastOpenedItemId.set(itemId);
}

// An unknown id, or a call before the categories have arrived, gives the general title.
QString AdhkarController::categoryNameById(qint64 categoryId) const {
    for (const DhikrCategory& c : categories.value())
        if (c.id == categoryId) return c.nameAr;
    return QCoreApplication::translate("AdhkarController", "الأذكار");
}

// With automatic reset and a target of 33, the step from 32 goes straight to 0 and adds a cycle,
// so 33 is not shown. Without it the count runs on and a cycle is added at 33, 66 and so on. A
// target below 1 counts freely without cycles. The comparison uses >= because the count can
// already be past the target when automatic reset is turned on.
void AdhkarController::incrementTasbih() {
    const int c = tasbihCount.value();
    const int t = tasbihTarget.value();
    if (tasbihAutoReset.value() && t >= 1 && c + 1 >= t) {
        tasbihCount.set(0);
        tasbihCycles.set(tasbihCycles.value() + 1);
    } else {
        tasbihCount.set(c + 1);
        if (t >= 1 && (c + 1) % t == 0) tasbihCycles.set(tasbihCycles.value() + 1);
    }
    saveTasbih();
}

void AdhkarController::resetTasbih() {
    tasbihCount.set(0);
    tasbihCycles.set(0);
    saveTasbih();
}

void AdhkarController::restoreTasbih(int count, int cycles) {
    tasbihCount.set(count);
    tasbihCycles.set(cycles);
    saveTasbih();
}

// With automatic reset, a count that already reaches the new target is turned into cycles: 70 with
// a target of 33 adds 2 cycles and leaves 4. The test for a positive target also guards the
// division.
void AdhkarController::setTasbihTarget(int target) {
    tasbihTarget.set(target);
    const int count = tasbihCount.value();
    if (tasbihAutoReset.value() && target > 0 && count >= target) {
        tasbihCycles.set(tasbihCycles.value() + count / target);
        tasbihCount.set(count % target);
    }
    saveTasbih();
}

void AdhkarController::setTasbihVibrate(bool on) {
    tasbihVibrate.set(on);
    saveTasbih();
}

// The present count is left alone; if it is past the target, the next increment resets it.
void AdhkarController::setTasbihAutoReset(bool on) {
    tasbihAutoReset.set(on);
    saveTasbih();
}

void AdhkarController::setTasbihSoundEnabled(bool on) {
    tasbihSoundEnabled.set(on);
    saveTasbih();
}

void AdhkarController::setTasbihPhrase(const QString& phraseId) {
    tasbihPhraseId.set(phraseId);
    saveTasbih();
}

// Returns without waiting for the write. A QCoro task runs at once up to its first suspension, so
// the values are gathered before this returns and later changes do not mix in.
void AdhkarController::saveTasbih() { startDetached(saveTasbihState()); }

QCoro::Task<void> AdhkarController::saveTasbihState() {
    // One batch of the values current now: a refused write is one event,
    // and the newest batch is the one kept or written. The repository
    // outlives this call even when the controller goes.
    const auto repository = m_repository;
    QList<std::pair<QString, QString>> values;
    // These keys must match the ones loadTasbihState reads, or a setting falls back to its default
    // at the next start.
    values.append({QStringLiteral("tasbih_target"), QString::number(tasbihTarget.value())});
    values.append({QStringLiteral("tasbih_count"), QString::number(tasbihCount.value())});
    values.append({QStringLiteral("tasbih_cycles"), QString::number(tasbihCycles.value())});
    values.append({QStringLiteral("tasbih_vibrate"), flag(tasbihVibrate.value())});
    values.append({QStringLiteral("tasbih_phrase_id"), tasbihPhraseId.value()});
    values.append({QStringLiteral("tasbih_auto_reset"), flag(tasbihAutoReset.value())});
    values.append({QStringLiteral("tasbih_sound"), flag(tasbihSoundEnabled.value())});
    co_await repository->setStateValues(std::move(values));
    // No home-screen widgets on this desktop build to tell.
}

QCoro::Task<void> AdhkarController::loadTasbihState() {
    auto alive = m_alive;
    const std::function read = [&](const char* key) { return m_repository->getStateValue(QString::fromLatin1(key)); };
    const auto target = co_await read("tasbih_target");
    const auto count = co_await read("tasbih_count");
    const auto cycles = co_await read("tasbih_cycles");
    const auto vibrate = co_await read("tasbih_vibrate");
    const auto phrase = co_await read("tasbih_phrase_id");
    const auto autoReset = co_await read("tasbih_auto_reset");
    const auto sound = co_await read("tasbih_sound");
    // Nothing is set until the seven reads are done, so a read that throws leaves the earlier
    // values in place.
    if (!*alive) co_return;
    tasbihTarget.set(intOr(target, 33));
    tasbihCount.set(intOr(count, 0));
    tasbihCycles.set(intOr(cycles, 0));
    // Only a stored "0" turns a flag off; a missing value compares unequal and leaves it on, which
    // makes on the default for all three.
    tasbihVibrate.set(vibrate != QStringLiteral("0"));
    tasbihPhraseId.set(phrase.value_or(QStringLiteral("astaghfirullah")));
    tasbihAutoReset.set(autoReset != QStringLiteral("0"));
    tasbihSoundEnabled.set(sound != QStringLiteral("0"));
}
