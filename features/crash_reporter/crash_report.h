#pragma once

#include "features/crash_reporter/crash_text.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// One fault as it is queued and uploaded: no personal data, and a
// fingerprint that stays the same for the same fault.
struct CrashReport {
    QString fingerprint;
    QString type;
    QString message;
    QString stack;
    QDateTime at;
    bool fatal = false;
    int count = 1;
    // "<version>+<build>" of the program when the error happened.
    std::optional<QString> installed;

    static CrashReport from(const CrashError& error, const QString& stack, const QDateTime& at,
                            const std::optional<QString>& installed,
                            const QStringList& ownPackages = defaultOwnCrashPackages());

    // Compact JSON in the fixed key order; "installed" only when present and
    // asked for (the queue keeps it, the upload groups by it instead).
    QByteArray toJson(bool withInstalled = true) const;
    // None when a required field is missing or of the wrong type.
    static std::optional<CrashReport> fromJson(const QJsonObject& json);

    // A copy with the count clamped to 1..50.
    CrashReport withCount(int n) const;

    bool operator==(const CrashReport&) const = default;
};
