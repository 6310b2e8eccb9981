#pragma once

#include "data/adhkar/adhkar_model.h"
#include "features/adhkar/adhkar_auto_fit.h"
#include "features/adhkar/adhkar_reading_mode_sheet.h"
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class AdhkarController;
class AdhkarCardView;
class QLabel;
class QVBoxLayout;
class QHBoxLayout;
class AdaptiveIconButton;
class AdhkarReadingSettings;

// The reader of one classic category: one dhikr per card counted by taps,
// moving on by itself when its count is reached and ending on the
// completion screen; or, in scroll mode, the whole category as a list.
// Counts, bookmarks and the wird's choice go through the controller, the
// reading mode through the settings store.
class AdhkarDetailScreen : public QWidget {
    Q_OBJECT

public:
    // The wait between a dhikr's last count and the next card.
    static constexpr int kAdvanceDelayMs = 280;
    static constexpr int kMaxBodyWidth = 820;

    // Puts a page of the screen's own (the whole category) on the
    // navigator that shows it.
    using PushPage = std::function<void(QWidget* from, QWidget* page)>;

    AdhkarDetailScreen(AdhkarController& controller, std::optional<qint64> categoryId, QString routeTitle = {},
                       PushPage pushPage = {}, QWidget* parent = nullptr);
    ~AdhkarDetailScreen() override;

    std::optional<qint64> categoryId() const { return m_categoryId; }
    // A new category from the parent: the screen loads it.
    void setCategoryId(std::optional<qint64> categoryId);

    AdhkarReadingMode mode() const;
    QString categoryTitle() const;
    int currentIndex() const { return m_currentIndex; }
    // A count being stored or the wait before the next card.
    bool isBusy() const { return m_saving || m_advancing; }
    std::optional<qint64> loadedCategoryId() const { return m_loadedCategoryId; }
    // What the body shows: "loading", "scroll", "empty", "completed" or "card".
    QString shownState() const { return m_shownState; }
    // The dhikr whose card is on screen.
    std::optional<qint64> shownItemId() const { return m_shownItemId; }

    QWidget* modeButton() const;
    QWidget* showAllButton() const;
    QLabel* titleLabel() const { return m_title; }

    QCoro::Task<void> primaryAction(DhikrItem item);
    // A count tap on the dhikr now shown.
    void countCurrent();
    QCoro::Task<void> undo(DhikrItem item);
    void goNext();
    void goBack();
    void openProgressionPicker();
    QCoro::Task<void> changeMode();

protected:
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // The in-window word that a count or an undo was not stored.
    void showSaveFailed();
    QCoro::Task<void> ensureCategoryLoaded();
    QCoro::Task<void> askForModeOnce();
    void syncIndexToLastOpened();
    void advanceToNextDhikr();
    void clampCurrentIndex();
    void openShowAll();
    std::optional<qint64> requestedCategoryId() const;
    AdhkarReadingSettings* settings() const;
    void scheduleRefresh();
    void refresh();
    void buildCard(const DhikrItem& item, bool animate);
    void updateCard();

    AdhkarController& m_controller;
    std::optional<qint64> m_categoryId;
    QString m_routeTitle;
    PushPage m_pushPage;
    int m_currentIndex = 0;
    std::optional<qint64> m_loadedCategoryId;
    // The count shown for a dhikr: what is stored, and the taps on it that
    // wait for the save in flight.
    int shownDone(qint64 itemId) const;

    bool m_saving = false;
    bool m_advancing = false;
    // Taps on the dhikr being saved that came during its save: shown at
    // once and stored one after another, so fast tapping loses none and
    // none lands on another dhikr.
    qint64 m_savingItemId = 0;
    int m_heldTaps = 0;
    bool m_askedForMode = false;
    bool m_refreshQueued = false;
    QString m_shownState;
    std::optional<qint64> m_shownItemId;

    QLabel* m_title = nullptr;
    AdaptiveIconButton* m_modeButton = nullptr;
    AdaptiveIconButton* m_showAll = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
    QHBoxLayout* m_bodyRow = nullptr;
    QWidget* m_body = nullptr;
    AdhkarCardView* m_card = nullptr;
    std::vector<Subscription> m_subscriptions;
};
