/*
 * Reads the program's version from the manifest asset and turns it into a record and an Arabic
 * label. load() keeps the shared read in one static future before awaiting it, so calls made
 * meanwhile join that read. A failed read becomes an empty record, which is kept like any other
 * result.
 */
#include "core/startup/app_version_info.h"

#include "core/content/content_loader.h"
#include "core/content/shared_task.h"

#include <qcoro/qcorofuture.h>

#include <QFuture>
#include <QRegularExpression>

#include <optional>

namespace {

std::optional<QFuture<AppVersionInfo>>& pendingLoad() {
    static std::optional<QFuture<AppVersionInfo>> future;
    return future;
}

QCoro::Task<AppVersionInfo> readManifest() {
    try {
        // Awaited inside the try, so a failure that arrives after waiting is caught too.
        co_return AppVersionInfo::parseManifest(
            co_await loadContentString(QString::fromLatin1(AppVersionInfo::kManifestAsset)));
    } catch (...) {
        co_return AppVersionInfo{};
    }
}

}  // namespace

QString AppVersionInfo::displayArabic() const {
    const QString word = QStringLiteral("الإصدار");
    if (appVersion.isEmpty()) return word;
    return word + QLatin1Char(' ') + appVersion + QStringLiteral(" (") + buildNumber + QLatin1Char(')');
}

AppVersionInfo AppVersionInfo::parseManifest(const QString& text) {
    // Unicode classes: the manifest pattern treats any Unicode space as
    // white space, as the build tools that write the manifest do.
    static const QRegularExpression line(QStringLiteral("^version:\\s*(\\S+)"),
                                         QRegularExpression::MultilineOption |
                                             QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = line.match(text);
    if (!match.hasMatch()) return {};
    const QStringList parts = match.captured(1).split(QLatin1Char('+'));
    AppVersionInfo info;
    info.appVersion = parts.at(0);
    // "1.2.3+45+6" gives build "45"; "1.2.3+" gives an empty build, not "0".
    info.buildNumber = parts.size() > 1 ? parts.at(1) : QStringLiteral("0");
    return info;
}

QCoro::Task<AppVersionInfo> AppVersionInfo::load() {
    auto& pending = pendingLoad();
    if (!pending) pending = shareTask(readManifest());
    // A copy, because resetForTesting() may empty the static while this call is waiting.
    QFuture<AppVersionInfo> future = *pending;
    co_return co_await future;
}

void AppVersionInfo::resetForTesting() { pendingLoad().reset(); }
