#pragma once

#include "ui/guide/guide_targets.h"
#include "ui/guide/guide_tour.h"
#include "platform/base/observable.h"

#include <QObject>
#include <QPointer>

class HomeScreen;
class PrayerTimesController;

// The tour of the home page: the layout button, the city, the settings, the
// date card, the next prayer and the sections. `desktop` chooses the
// pointing verb ("انقر") and the mouse gesture; otherwise "المس" and a tap.
GuideTour homeGuideTour(bool desktop = true);

// What the home tour needs from a live home screen: its targets, the day it
// shows and the way back to today; and the tour played when it is
// requested. Lives as long as the screen it is given.
class HomeGuide : public QObject {
    Q_OBJECT

public:
    static constexpr int kRequestDelayMs = 450;

    HomeGuide(HomeScreen* screen, PrayerTimesController* controller);

private:
    void takeRequest();

    QPointer<HomeScreen> m_screen;
    GuideRegistrations m_registrations;
    Subscription m_requests;
};
