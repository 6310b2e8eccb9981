#pragma once

#include <QVariantMap>
#include <QWidget>

#include "platform/base/observable.h"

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
// is 80 km or more from home during the day and the prompt is enabled.
class TravelAdhkarPrompt : public QWidget {
    Q_OBJECT

public:
    using PushNamed = std::function<void(const QString& route, const QVariantMap& arguments)>;

    TravelAdhkarPrompt(PrayerTimesController& controller, PushNamed pushNamed, QWidget* parent = nullptr);

    TravelAdhkarPromptView* view() const { return m_view; }
    void rebuild();

private:
    PrayerTimesController& m_controller;
    PushNamed m_pushNamed;
    QVBoxLayout* m_layout = nullptr;
    TravelAdhkarPromptView* m_view = nullptr;
    bool m_learnPending = false;
    std::vector<Subscription> m_subscriptions;
};
