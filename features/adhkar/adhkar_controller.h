#pragma once

#include "data/adhkar/adhkar_model.h"
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class AdhkarRepository;

// The observable state of the classic adhkar and of the tasbih counter.
// Every change is written through the repository; the tasbih values live in
// its key-value state table.
//
// The day begins at fajr. Its key is worked out again at every count and
// every load, at the next fajr (a timer) and whenever the window comes back
// to the foreground, so a program left running in the tray for days never
// credits a count to the day before.
class AdhkarController : public QObject {
    Q_OBJECT

public:
    // Today's fajr instant on the given date, or none when the prayer times
    // are not known. Without one given, the registered prayer-times
    // controller is asked.
    using FajrSource = std::function<std::optional<QDateTime>(const QDate&)>;

    explicit AdhkarController(std::shared_ptr<AdhkarRepository> repository, FajrSource fajr = {},
                              QObject* parent = nullptr);
    ~AdhkarController() override;

    Observable<QList<DhikrCategory>> categories;
    Observable<QList<DhikrItem>> adhkar;
    Observable<QSet<qint64>> excludedItemIds;
    Observable<QHash<qint64, int>> doneCounts;
    Observable<QHash<qint64, double>> categoryProgress;
    Observable<QSet<qint64>> bookmarkedIds;
    Observable<QList<DhikrItem>> favoriteAdhkar;
    Observable<std::optional<qint64>> activeCategoryId;
    Observable<QString> dayKey;
    Observable<std::optional<qint64>> lastOpenedItemId;
    Observable<bool> isLoading{true};
    Observable<bool> isLoadingFavorites{false};
    Observable<int> tasbihCount{0};
    Observable<int> tasbihTarget{33};
    Observable<int> tasbihCycles{0};
    Observable<QString> tasbihPhraseId{QStringLiteral("astaghfirullah")};
    Observable<bool> tasbihVibrate{true};
    Observable<bool> tasbihAutoReset{true};
    Observable<bool> tasbihSoundEnabled{true};
    Observable<bool> tasbihVoiceActive{false};

    // Installed by the tasbih screen while it is shown.
    std::function<void()> onVoiceTick;

    // Starts loading categories and tasbih state without waiting, follows
    // the prayer times and the window's return to the foreground.
    void onInit();
    void onClose();
    // Completes when the start-up load has ended (also when it failed).
    QCoro::Task<void> ready();

    QCoro::Task<bool> loadAdhkar(qint64 categoryId);
    QList<DhikrItem> activeAdhkar() const;
    bool hasProgressionCustomization() const { return !excludedItemIds.value().isEmpty(); }
    bool isItemInProgression(qint64 itemId) const { return !excludedItemIds.value().contains(itemId); }
    QCoro::Task<bool> toggleItemInProgression(qint64 itemId);
    QCoro::Task<void> includeAllInProgression();
    int doneCountForItem(qint64 itemId) const { return doneCounts.value().value(itemId, 0); }
    QCoro::Task<void> setDoneCountForItem(DhikrItem item, int count);
    QCoro::Task<void> incrementDoneForItem(DhikrItem item);
    QCoro::Task<void> toggleBookmark(qint64 itemId);
    bool isItemBookmarked(qint64 itemId) const { return bookmarkedIds.value().contains(itemId); }
    QCoro::Task<void> loadFavoriteAdhkar();
    QCoro::Task<void> setLastOpenedItem(qint64 itemId);
    QString categoryNameById(qint64 categoryId) const;

    void incrementTasbih();
    void resetTasbih();
    void restoreTasbih(int count, int cycles);
    void setTasbihTarget(int target);
    void setTasbihVibrate(bool on);
    void setTasbihAutoReset(bool on);
    void setTasbihSoundEnabled(bool on);
    void setTasbihPhrase(const QString& phraseId);
    void setTasbihVoiceActive() { tasbihVoiceActive.set(true); }
    void stopTasbihVoice() { tasbihVoiceActive.set(false); }

    // The day key for an instant: the calendar date, or the day before while
    // the instant is earlier than that date's fajr.
    QString dayKeyAt(const QDateTime& now) const;
    // Works the day key out again; when the day has turned, reloads the
    // progress and the active category's counts. Runs at the fajr timer and
    // when the window comes back.
    QCoro::Task<void> refreshDay();
    // When the next day begins, as the timer is set for it.
    QDateTime nextDayBoundary(const QDateTime& now) const;
    const QTimer& dayBoundaryTimer() const { return m_dayTimer; }
    void noteApplicationState(Qt::ApplicationState state);

private:
    QCoro::Task<void> bootstrap();
    QCoro::Task<void> loadCategories();
    QCoro::Task<void> loadCategoriesOnce();
    QCoro::Task<void> loadCategoryProgress();
    QCoro::Task<void> refreshProgressForCurrentCategory();
    QCoro::Task<void> loadTasbihState();
    QCoro::Task<void> saveTasbihState();
    // True when the key changed.
    bool updateDayKey();
    // When the day turned since the last look, the active category's counts
    // are those of the new day before anything is counted.
    QCoro::Task<void> followDay();
    void armDayTimer();
    void saveTasbih();

    std::shared_ptr<AdhkarRepository> m_repository;
    FajrSource m_fajr;
    quint64 m_loadGeneration = 0;
    QTimer m_dayTimer;
    std::optional<QFuture<void>> m_bootstrap;
    std::vector<Subscription> m_subscriptions;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
