#pragma once

#include <QVariantMap>
#include <QWidget>

#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

class HomeCard;
class PrayerTimesController;
class QVBoxLayout;

// The travel card: how far the user is from home, opening the travel
// adhkar when tapped, and a button that takes the present city as home.
class TravelAdhkarPromptView : public QWidget {
    Q_OBJECT

public:
    TravelAdhkarPromptView(const QString& homeName, double distanceKm, std::function<void()> onOpen,
                           std::function<void()> onSetHome, QWidget* parent = nullptr);

    // "أنت على بعد <n> كم من <home>"
    static QString distanceLine(const QString& homeName, double distanceKm);
    HomeCard* card() const { return m_card; }

private:
    HomeCard* m_card = nullptr;
};

// The prompt as placed at the top of the deeds section: learns the first
// city with coordinates as home, and shows the view while the selected city
// is 80 km or more from home during the day, the prompt is enabled and the
// travel category it opens has entries (never a card onto an empty page).
class TravelAdhkarPrompt : public QWidget {
    Q_OBJECT

public:
    using PushNamed = std::function<void(const QString& route, const QVariantMap& arguments)>;
    // How many entries the travel category holds; by default asked of the
    // collections database in the registry (none registered: 0).
    using EntryCount = std::function<QCoro::Task<int>()>;

    static constexpr const char* kCategoryId = "cat_travel";

    TravelAdhkarPrompt(PrayerTimesController& controller, PushNamed pushNamed, EntryCount entryCount = {},
                       QWidget* parent = nullptr);

    TravelAdhkarPromptView* view() const { return m_view; }
    void rebuild();

private:
    QCoro::Task<void> countEntries(EntryCount entryCount);

    PrayerTimesController& m_controller;
    PushNamed m_pushNamed;
    bool m_hasEntries = false;
    QVBoxLayout* m_layout = nullptr;
    TravelAdhkarPromptView* m_view = nullptr;
    bool m_learnPending = false;
    std::vector<Subscription> m_subscriptions;
};
