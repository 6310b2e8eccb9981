#pragma once

#include "core/constants/adhan_sounds.h"
#include "core/constants/prayer_name.h"
#include "core/prayer/city_model.h"
#include "core/prayer/prayer_time_model.h"

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

// The services the prayer-times controller reaches. Each is looked up in the
// Registry under its own type when needed; one that is not registered is
// skipped, so the controller runs before and without it.

// Which prayers of today get the in-app adhan, as the last planning pass
// decided. Empty (nothing plays) until a pass has run.
struct InAppAdhanPlan {
    QMap<PrayerName, bool> prayers;
    bool firstFajr = false;
};

// One planning pass of every prayer alert. The controller serialises passes
// and hands each one today's record and the plan it may rewrite; whatever
// the pass changed in the plan stays, also when it fails afterwards.
class PrayerPlanningPass {
public:
    virtual ~PrayerPlanningPass() = default;
    virtual QCoro::Task<void> run(std::optional<PrayerTimeModel> today, std::shared_ptr<InAppAdhanPlan> plan) = 0;
    // Whether the alerts planned last are all still pending with the system.
    virtual QCoro::Task<bool> plannedAlertsIntact() = 0;
};

// The adhan inside the running application: it shows the banner with its
// stop action, tells the host, plays, and undoes both when playing ends.
struct InAppAdhanRequest {
    PrayerName prayer = PrayerName::fajr;
    QDateTime instant;
    QString label;  // the plain Arabic name, or "الفجر الأول"
    AdhanSoundOption sound;
    bool firstFajr = false;
};

class InAppAdhanStarter {
public:
    virtual ~InAppAdhanStarter() = default;
    // Starts without waiting; failures are the starter's own to report.
    virtual void startInAppAdhan(const InAppAdhanRequest& request) = 0;
};

// Home-screen widgets and a paired watch.
class PrayerWidgetPush {
public:
    virtual ~PrayerWidgetPush() = default;
    virtual QCoro::Task<void> push(CityModel city) = 0;
};
