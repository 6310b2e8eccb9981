#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class BroadcastNotice;
class FeedbackPrompt;
class UpdateNotice;

// The program's binding of the update notice, the broadcast notice and the
// feedback prompt: the maker's server from the support setting, the
// install id and push bridge of support, the guided tours, the notice
// sheet presenter and theme, the desktop's URL opener and the routes a
// broadcast may open.
class AppNotices {
public:
    // Registers the three, each made on first use and kept for the run.
    static void bind();
    static UpdateNotice& update();
    static BroadcastNotice& broadcast();
    static FeedbackPrompt& feedback();

    // During the splash, when notices may show in this launch: both server
    // notices begin their fetch.
    static void prefetch();
    // After the shell's first frame, behind the what's-new gate: the update
    // notice, the broadcast notice and the feedback prompt start in that
    // order and each goes its own way.
    static void start(QWidget* shell);

    // The maker's web site (a setting): where "update now" goes when the
    // announcement's own address cannot be opened.
    static QString storeUrl();
    // A broadcast button's place in the program, by its exact name.
    static QCoro::Task<bool> openRoute(QWidget* context, QString route);
    // The support chat, opened with `text` waiting in its composer.
    static QCoro::Task<void> openSupport(QWidget* context, QString text);
    // Whether the screen is free of guided tours.
    static bool noTourRunning();
    // The feedback prompt's own quiet condition: no guided tour, and no
    // recitation playing or on its way.
    static bool feedbackQuiet();

    // Tests: a fresh launch (the run's flags).
    static void resetForTesting();
};
