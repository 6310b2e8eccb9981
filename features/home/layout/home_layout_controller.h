#pragma once

#include "platform/base/observable.h"
#include "features/home/layout/home_feed_section.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// The order of the home feed and the sections the user has hidden, kept in
// the preferences under "home_feed_layout_v6" (older versions are read and
// migrated once, never written or removed).
class HomeLayoutController {
public:
    static constexpr const char* kPrefKey = "home_feed_layout_v6";

    HomeLayoutController() = default;
    HomeLayoutController(const HomeLayoutController&) = delete;
    HomeLayoutController& operator=(const HomeLayoutController&) = delete;

    // The registered controller; creates, registers and initialises one
    // first when there is none.
    static HomeLayoutController& ensureRegistered();

    // Starts loading the stored layout without waiting for it.
    void onInit();

    // Empty until the load has run; then every section exactly once.
    Observable<QList<HomeFeedSection>> order;
    // Only true entries mean hidden; a section without an entry is visible.
    Observable<QMap<HomeFeedSection, bool>> hidden;
    // The sections the live home page shows now, in order (a section that
    // is not hidden may still have nothing to show); none while no home
    // page is up.
    Observable<std::optional<QList<HomeFeedSection>>> shownOnHome;

    bool isHidden(HomeFeedSection section) const;
    void setHidden(HomeFeedSection section, bool hide);

    // Moves the section at oldIndex so that it lands before the item that
    // sat at newIndex before the move (newIndex may be the list's length).
    void reorder(int oldIndex, int newIndex);

    // Default order, nothing hidden; completes once stored.
    QCoro::Task<void> resetToDefaults();

    static QList<HomeFeedSection> defaultOrder();
    static void pinDateRowFirst(QList<HomeFeedSection>& list);

    // Reads (and, from an older version, migrates) the stored layout.
    QCoro::Task<void> load();
    QCoro::Task<void> save();

private:
    void applyDefaults();
    void saveInBackground();
};

// Columns of the multi-column home dashboard for a finite width: a column
// needs 340 plus a gap of 12; one to three columns.
int homeDashboardColumns(double width);
