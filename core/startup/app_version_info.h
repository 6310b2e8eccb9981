#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

class AssetBundle;

// The program's version as the build manifest asset states it
// ("version: 1.2.3+45").
struct AppVersionInfo {
    static constexpr const char* kManifestAsset = "assets/version.yaml";

    QString appVersion;
    QString buildNumber;

    bool isEmpty() const { return appVersion.isEmpty() && buildNumber.isEmpty(); }

    // "الإصدار 1.2.3 (45)", or "الإصدار" alone when the version is empty.
    QString displayArabic() const;

    // Reads the manifest once per process: the first call starts the read,
    // every later call yields the same pending or finished result. Never
    // fails; any failure yields the empty record.
    static QCoro::Task<AppVersionInfo> load();

    // The record a manifest text gives: the first line matching
    // "^version:\s*(\S+)"; the part before the first "+" is the version, the
    // second part the build number ("0" without "+"). No match: empty.
    static AppVersionInfo parseManifest(const QString& text);

    // Tests: forget the result so the next load() reads again.
    static void resetForTesting();
};
