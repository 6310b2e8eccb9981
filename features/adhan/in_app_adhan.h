#pragma once

#include "features/prayer_times/prayer_times_collaborators.h"

#include <QObject>
#include <QPointer>
#include <QString>

#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

#include "features/adhan/adhan_desktop_notice.h"

#include <QDateTime>

class AdhanPlayer;

// One adhan inside the running application, as the prayer-times controller
// starts it: the banner is shown, the desktop's notice too where a
// notification service runs, the host is told "duvizStarted", the voice
// plays, and when it has ended for whatever reason the banner goes and the
// host is told "duvizStopped". While an adhan is under way another is
// refused and nothing is shown or sent, so the host sees exactly one
// "duvizStopped" after each "duvizStarted".
class InAppAdhan : public QObject, public InAppAdhanStarter {
    Q_OBJECT

public:
    // Over the shared player, or the given one (tests).
    explicit InAppAdhan(AdhanPlayer* player = nullptr, QObject* parent = nullptr);
    ~InAppAdhan() override;

    void startInAppAdhan(const InAppAdhanRequest& request) override;
    // False, doing nothing, while an adhan is under way. `instant` finds
    // the planned alert's texts for the desktop notice.
    bool start(const QString& label, const AdhanSoundOption& sound, const QDateTime& instant = {});
    bool isActive() const { return m_active; }

private:
    AdhanPlayer& player();
    QCoro::Task<void> run(QString label, AdhanSoundOption sound, QDateTime instant);

    QPointer<AdhanPlayer> m_player;
    AdhanDesktopNotice m_notice;
    bool m_active = false;
};
