#include "features/crash_reporter/app_crash_reports.h"

#include "core/startup/app_version_info.h"
#include "core/startup/platform_flags.h"
#include "features/crash_reporter/crash_reporter.h"
#include "features/support/app_support.h"
#include "features/support/support_identity.h"

#include <memory>

namespace {

// Holds the reporter from install() to the program's end (release()),
// which comes while the application lives, so that it does not go with the
// process's statics after the application.
std::unique_ptr<CrashReporter>& process() {
    static std::unique_ptr<CrashReporter> reporter;
    return reporter;
}

bool& underHarness() {
    static bool on = false;
    return on;
}

std::optional<QString> metaText(const OrderedJsonFields& meta, const QString& key) {
    for (const auto& [name, value] : meta)
        if (name == key && value.isString()) return value.toString();
    return std::nullopt;
}

CrashReporterConfig appConfig() {
    CrashReporterConfig config;
    // Read when an upload starts: the host setting lives in the preferences,
    // which start-up loads after the reporter is in place.
    config.apiBase = [] { return AppSupport::configuredApiBase(); };
    config.supportFolder = [] { return AppSupport::supportFolder(); };
    config.installedVersion = []() -> QCoro::Task<std::optional<QString>> {
        const AppVersionInfo info = co_await AppVersionInfo::load();
        if (info.appVersion.isEmpty()) co_return std::nullopt;
        co_return info.appVersion + QLatin1Char('+') + info.buildNumber;
    };
    config.installId = []() -> QCoro::Task<std::optional<QString>> {
        std::optional<QString> id = co_await supportInstallId(AppSupport::supportFolder());
        co_return id;
    };
    config.device = [] {
        const OrderedJsonFields meta = supportDeviceMeta();
        return CrashDevice{metaText(meta, QStringLiteral("osVersion")), metaText(meta, QStringLiteral("deviceModel")),
                           metaText(meta, QStringLiteral("locale"))};
    };
    // Every screen and service of this build lives in the one application
    // library, so its frames are the program's own as well.
    config.ownPackages << QStringLiteral("app");
    return config;
}

}  // namespace

void AppCrashReports::install() {
    if (isUnderTestHarness() && !underHarness()) return;
    if (process()) return;
    process() = std::make_unique<CrashReporter>(appConfig());
    process()->install();
}

CrashReporter* AppCrashReports::reporter() { return process().get(); }

void AppCrashReports::release() { process().reset(); }

void AppCrashReports::installUnderTestHarnessForTesting(bool on) { underHarness() = on; }

void AppCrashReports::resetForTesting() {
    release();
    underHarness() = false;
}
