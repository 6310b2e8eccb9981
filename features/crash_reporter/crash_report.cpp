/*
 * Turns a caught error into a report and carries reports to and from JSON. from() derives the
 * type, message, trimmed stack and fingerprint, toJson() writes the fields in a fixed order, and
 * fromJson() is strict about what identifies a report and lenient about the rest. Counts are
 * limited in withCount(), not on reading.
 */
#include "features/crash_reporter/crash_report.h"

#include "data/support/ordered_json.h"

#include <algorithm>

CrashReport CrashReport::from(const CrashError& error, const QString& stack, const QDateTime& at,
                              const std::optional<QString>& installed, const QStringList& ownPackages) {
    CrashReport report;
    report.type = crashType(error);
    report.message = crashMessage(error);
    report.stack = trimCrashStack(stack);
    // Comes after the other fields because it is computed from them, with the trimmed stack rather
    // than the full one.
    report.fingerprint = crashFingerprint(report.type, report.stack, report.message, ownPackages);
    report.at = at;
    report.installed = installed;
    return report;
}

QByteArray CrashReport::toJson(bool withInstalled) const {
    OrderedJsonObject json;
    json.add(QStringLiteral("fingerprint"), fingerprint)
        .add(QStringLiteral("type"), type)
        .add(QStringLiteral("message"), message)
        .add(QStringLiteral("stack"), stack)
        .add(QStringLiteral("fatal"), fatal)
        .add(QStringLiteral("at"), at.toMSecsSinceEpoch())
        .add(QStringLiteral("count"), count);
    // Left out when unknown, and also when the caller asks for the report without it.
    if (withInstalled && installed) json.add(QStringLiteral("installed"), *installed);
    return json.bytes();
}

std::optional<CrashReport> CrashReport::fromJson(const QJsonObject& json) {
    const QJsonValue fingerprint = json.value(QStringLiteral("fingerprint"));
    const QJsonValue type = json.value(QStringLiteral("type"));
    const QJsonValue at = json.value(QStringLiteral("at"));
    // Without these three a report can be neither matched nor aged, so it is refused; other fields
    // fall back to defaults.
    if (!fingerprint.isString() || !type.isString() || !at.isDouble()) return std::nullopt;
    CrashReport report;
    report.fingerprint = fingerprint.toString();
    report.type = type.toString();
    report.message = json.value(QStringLiteral("message")).toString();
    report.stack = json.value(QStringLiteral("stack")).toString();
    report.at = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(at.toDouble()));
    // A missing value, or one such as 1 or "true", counts as not fatal.
    report.fatal = json.value(QStringLiteral("fatal")) == QJsonValue(true);
    const QJsonValue count = json.value(QStringLiteral("count"));
    // Kept as stored (not clamped), only held inside the integer range.
    report.count = count.isDouble() ? static_cast<int>(std::clamp(count.toDouble(), -2147483648.0, 2147483647.0)) : 1;
    const QJsonValue installed = json.value(QStringLiteral("installed"));
    if (installed.isString()) report.installed = installed.toString();
    return report;
}

// Returns a changed copy held between 1 and 50: raising 50 to 51 gives 50 again, and a stored
// count of 80 drops to 50 at its next bump.
CrashReport CrashReport::withCount(int n) const {
    CrashReport copy = *this;
    copy.count = std::clamp(n, 1, 50);
    return copy;
}
