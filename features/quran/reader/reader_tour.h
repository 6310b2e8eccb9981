#pragma once

#include "ui/guide/guide_targets.h"
#include "ui/guide/guide_tour.h"
#include "platform/base/observable.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class MushafReaderScreen;

// The reader's tour. Its steps follow the layout in use: the double-click
// step only where auto-scroll can run, with the wording of the continuous
// layout when it is in effect. `desktop` chooses the mouse wording ("انقر",
// clicks); otherwise the touch wording with the page-turn, zoom and
// recitation steps of a touch screen.
GuideTour readerGuideTour(bool autoScrollControlsAvailable, bool continuousLayout, bool desktop = true,
                          bool searchPullEnabled = false);

// What the tour needs from a live reader: the targets of its bars and page
// chrome and of the open tray, the actions that set the scene for a step,
// the state the live steps watch, and when the tour plays: once by itself
// after onboarding, and whenever the help page asks for it. While any tour
// runs the bars never hide by themselves. Lives as long as its reader.
class ReaderGuide : public QObject {
    Q_OBJECT

public:
    static constexpr int kStartDelayMs = 1400;
    static constexpr int kRequestDelayMs = 650;
    static inline const QString kTourId = QStringLiteral("reader");
    static inline const QString kOnboardingKey = QStringLiteral("onboarding_complete");

    explicit ReaderGuide(MushafReaderScreen* reader);

    // The tour for the reader as it is now.
    GuideTour tour() const;
    // The first-time start (after the start delay): only after onboarding,
    // with nothing selected, on a content page, with the reader in view.
    void maybeShow();
    const QTimer& startTimer() const { return m_start; }

private:
    void takeRequest();
    void followRunning(const std::optional<QString>& running);
    void registerTargets();

    QPointer<MushafReaderScreen> m_reader;
    QTimer m_start;
    GuideRegistrations m_registrations;
    Subscription m_requests;
    Subscription m_running;
};
