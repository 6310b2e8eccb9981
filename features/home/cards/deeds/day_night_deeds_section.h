/*
 * Groups two feed widgets under one parent and gives access to each through a pointer.
 */
#pragma once

#include <QVariantMap>
#include <QWidget>

#include <functional>

class DayNightDeedsCard;
class PrayerTimesController;
class TravelAdhkarPrompt;

// The feed's day-and-night section: the travel prompt above the deeds card.
class DayNightDeedsSection : public QWidget {
    Q_OBJECT

public:
    using PushNamed = std::function<void(const QString& route, const QVariantMap& arguments)>;

    DayNightDeedsSection(PrayerTimesController& controller, PushNamed pushNamed, QWidget* parent = nullptr);

    TravelAdhkarPrompt* travelPrompt() const { return m_travel; }
    DayNightDeedsCard* deedsCard() const { return m_deeds; }

private:
    // Both are created in the constructor and deleted by Qt as children, so users of the accessors
    // must not delete them.
    TravelAdhkarPrompt* m_travel = nullptr;
    DayNightDeedsCard* m_deeds = nullptr;
};
