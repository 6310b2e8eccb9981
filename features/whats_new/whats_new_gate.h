#pragma once

#include "ui/notices/notice_sheets.h"
#include "core/whats_new/whats_new_catalogue.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/whats_new/whats_new_theme.h"
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class Preferences;

// Decides whether this launch shows the notes of a newly installed
// version, waits for a quiet screen, records the version as seen and
// presents the sheet. It settles the launch outcome the other notices wait
// for.
class WhatsNewGate {
public:
    static inline const QString kSeenKey = QStringLiteral("whats_new_seen_version");
    static constexpr int kQuietChecks = 3;
    static constexpr int kQuietIntervalMs = 400;
    static constexpr qreal kSheetSize = 0.9;

    // Shows a sheet: the body the builder makes from the sheet's context and
    // scroll controller, the height fraction, whether the user may dismiss
    // it. Completes when the sheet has closed.
    using Presenter = std::function<QCoro::Task<void>(QWidget* context, SmoothDraggableSheet::Builder builder,
                                                      qreal size, bool dismissible)>;

    struct Config {
        std::function<QCoro::Task<QString>()> installedVersion;
        std::function<WhatsNewTheme(const QWidget* context)> theme;
        QString assetPath = QString::fromLatin1(WhatsNewCatalogue::kAsset);
        Presenter presenter;
        // The id of the guided tour being shown, none while no tour runs.
        Observable<std::optional<QString>>* tourRunning = nullptr;
        QString onboardingKey = QStringLiteral("onboarding_complete");
        int quietWaitMs = 90000;
        NoticeDelay delay = realNoticeDelay();
        // Null: the process-wide store.
        Preferences* preferences = nullptr;
    };

    explicit WhatsNewGate(Config config);
    ~WhatsNewGate();

    // Loaded from the asset on first use and kept.
    QCoro::Task<WhatsNewCatalogue> catalogue();

    // The release to show, if any.
    static std::optional<WhatsNewRelease> decide(const WhatsNewCatalogue& catalogue, const QString& installed,
                                                 bool onboarded, const std::optional<QString>& seen);
    QCoro::Task<std::optional<WhatsNewRelease>> pending();
    // Starts pending() ahead of the launch decision; a failure is dropped.
    void preload();
    bool hasPreload() const { return m_preload != nullptr; }

    // The whole launch decision: true when a sheet was shown and closed.
    QCoro::Task<bool> showIfNeeded(QWidget* context);
    void skipLaunch() { settle(false); }
    // The launch outcome, once settled.
    static QCoro::Task<bool> shownThisLaunch();
    static std::optional<bool> launchShown();
    static bool showing();

    // The sheet of every release, opened in its archive view.
    QCoro::Task<void> showArchive(QWidget* context);

    bool quietNow(const QWidget* context) const;

private:
    struct Preload;
    QCoro::Task<bool> waitForQuiet(QPointer<QWidget> context);
    static void settle(bool shown);
    QCoro::Task<void> present(QPointer<QWidget> context, std::optional<WhatsNewRelease> release,
                              QList<WhatsNewRelease> earlier);
    Preferences& preferences() const;

    Config m_config;
    std::optional<WhatsNewCatalogue> m_catalogue;
    std::shared_ptr<Preload> m_preload;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
