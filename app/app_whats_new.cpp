/*
 * Ties the what's-new gate to the program. bind() registers a gate that is made on first use, and
 * gate() binds on demand, so callers need no set-up order. noteLaunch() records the onboarding
 * result and may start the loading; showIfNeeded() later lets the gate decide. The launch calls
 * check testMode() first, while showArchive() goes straight to the gate.
 */
#include "app/app_whats_new.h"

#include "app/app_notices.h"

#include "ui/guide/guide_service.h"
#include "core/services/registry.h"
#include "core/startup/app_version_info.h"
#include "core/startup/detached_task.h"
#include "core/startup/platform_flags.h"
#include "ui/notices/notice_sheets.h"
#include "features/app_notices/fixed_notice_sheet.h"

void AppWhatsNew::bind() {
    Registry& registry = Registry::instance();
    if (registry.isRegistered<WhatsNewGate>()) return;
    registry.lazyPut<WhatsNewGate>([] {
        WhatsNewGate::Config config;
        config.installedVersion = &AppWhatsNew::installedVersion;
        config.theme = &AppWhatsNew::theme;
        config.presenter = &AppWhatsNew::present;
        // Passed as an address, so the gate can follow the tour's current state instead of a copy
        // taken here.
        config.tourRunning = &GuideService::running();
        return std::make_shared<WhatsNewGate>(std::move(config));
    });
}

WhatsNewGate& AppWhatsNew::gate() {
    bind();
    return Registry::instance().find<WhatsNewGate>();
}

QCoro::Task<QString> AppWhatsNew::installedVersion() {
    const AppVersionInfo info = co_await AppVersionInfo::load();
    // Without this the result would be a bare "+" and build number; version 1.2.0 with build 7
    // gives "1.2.0+7".
    if (info.appVersion.isEmpty()) co_return QString();
    co_return info.appVersion + QLatin1Char('+') + info.buildNumber;
}

WhatsNewTheme AppWhatsNew::theme(const QWidget* context) { return WhatsNewTheme::forContext(context); }

QCoro::Task<void> AppWhatsNew::present(QWidget* context, SmoothDraggableSheet::Builder builder, qreal size,
                                       bool dismissible) {
    // A required update is the one notice only its own buttons close.
    if (!dismissible) {
        QCoro::Task<void> fixed = presentFixedNoticeSheet(context, std::move(builder), size);
        co_await std::move(fixed);
        co_return;
    }
    QCoro::Task<void> shown = presentNoticeSheet(context, std::move(builder), size);
    co_await std::move(shown);
}

bool AppWhatsNew::testMode() { return isUnderTestHarness(); }

void AppWhatsNew::noteLaunch(bool onboarded) {
    NoticeLaunch::instance().onboarded = onboarded;
    // The result is recorded in every case, but a launch still in its first-start flow loads
    // nothing ahead.
    if (onboarded && !testMode()) {
        gate().preload();
        AppNotices::prefetch();
    }
}

QCoro::Task<bool> AppWhatsNew::showIfNeeded(QWidget* context) {
    if (testMode()) {
        // The gate is told of the skip because the other launch notices wait for its outcome.
        gate().skipLaunch();
        co_return false;
    }
    co_return co_await gate().showIfNeeded(context);
}

QCoro::Task<void> AppWhatsNew::whenClear() {
    if (testMode()) co_return;
    QCoro::Task<void> clear = NoticeSheets::whenClear(realNoticeDelay());
    co_await std::move(clear);
}

QCoro::Task<void> AppWhatsNew::showArchive(QWidget* context) { co_await gate().showArchive(context); }

void AppWhatsNew::resetForTesting() {
    NoticeLaunch::resetForTesting();
    Registry& registry = Registry::instance();
    // Removal has to come before bind(), which returns early while a gate is registered.
    if (registry.isRegistered<WhatsNewGate>()) registry.remove<WhatsNewGate>(true);
    bind();
}
