#pragma once

#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/whats_new/whats_new_gate.h"
#include "features/whats_new/whats_new_theme.h"

#include <qcoro/qcorotask.h>

#include <QString>
#include <QWidget>

// The program's binding of the what's-new gate: its version, theme, sheet
// presenter and tour state, and the switch that keeps every notice quiet
// under the test harness.
class AppWhatsNew {
public:
    // The process's gate, registered on first use.
    static WhatsNewGate& gate();
    static void bind();

    // "<version>+<build>", or empty when the shipped manifest has no version.
    static QCoro::Task<QString> installedVersion();
    static WhatsNewTheme theme(const QWidget* context);
    static QCoro::Task<void> present(QWidget* context, SmoothDraggableSheet::Builder builder, qreal size,
                                     bool dismissible);

    // The splash's onboarding result for this launch.
    static void noteLaunch(bool onboarded);
    // Run by the shell once its first frame is drawn.
    static QCoro::Task<bool> showIfNeeded(QWidget* context);
    static QCoro::Task<void> whenClear();
    static QCoro::Task<void> showArchive(QWidget* context);

    // Under the test harness no notice shows.
    static bool testMode();

    // Tests: a fresh launch (outcome, open sheets, gate).
    static void resetForTesting();
};
