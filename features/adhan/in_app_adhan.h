#pragma once

#include "features/prayer_times/prayer_times_collaborators.h"

#include <QObject>
#include <QPointer>
#include <QString>

#ifndef Q_MOC_RUN
#include <qcoro/qcorotask.h>
#endif

class DuvizPlayer;

// One adhan inside the running application, as the prayer-times controller
// starts it: the banner is shown, the host is told "duvizStarted", the voice
// plays, and when it has ended for whatever reason the banner goes and the
// host is told "duvizStopped". While an adhan is under way another is
// refused and nothing is shown or sent, so the host sees exactly one
// "duvizStopped" after each "duvizStarted".
class InAppDuviz : public QObject, public InAppDuvizStarter {
    Q_OBJECT

public:
    // Over the shared player, or the given one (tests).
    explicit InAppDuviz(DuvizPlayer* player = nullptr, QObject* parent = nullptr);
    ~InAppDuviz() override;

    void startInAppDuviz(const InAppDuvizRequest& request) override;
    // False, doing nothing, while an adhan is under way.
    bool start(const QString& label, const DuvizSoundOption& sound);
    bool isActive() const { return m_active; }

private:
    DuvizPlayer& player();
    QCoro::Task<void> run(QString label, DuvizSoundOption sound);

    QPointer<DuvizPlayer> m_player;
    bool m_active = false;
};
