#pragma once

#include "ui/guide/guide_tour.h"
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

#include <QString>
#include <QWidget>

#include <optional>

class Preferences;

// Shows tours over the window, remembers which were seen, and carries tour
// requests from the help page to the screen that owns the tour.
class GuideService {
public:
    // The id of the tour being shown.
    static Observable<std::optional<QString>>& running();
    // The latest request not yet taken by its owner.
    static Observable<std::optional<QString>>& requested();

    static QString seenKey(const QString& tourId) { return QStringLiteral("guide_seen.") + tourId; }

    // Plays the tour in the overlay of the context's window and completes
    // when it has ended. Does nothing while a tour runs, for a tour without
    // steps, or without a window to cover.
    static QCoro::Task<void> show(QWidget* context, GuideTour tour);
    // As show, only when the tour was never seen.
    static QCoro::Task<void> showOnce(QWidget* context, GuideTour tour);
    static bool hasSeen(const GuideTour& tour);
    // Every end of a tour (done, skipped, Escape) marks it seen; a store that
    // cannot write leaves it unseen, so it is offered again.
    static void markSeen(const GuideTour& tour);
    // Listeners hear every request, a repeated one too.
    static void request(const QString& id);

    // The store used (tests); nullptr restores the process-wide one.
    static void setPreferences(Preferences* preferences);
};
