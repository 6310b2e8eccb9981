#pragma once

#include "platform/base/errors.h"

#include <qcoro/qcorotask.h>

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

class AssetBundle;

// -1, 0 or 1 as version text `a` is older than, equal to or newer than `b`.
// Versions are dotted numbers with an optional "+build"; missing numbers
// count as 0 and the builds decide only when both sides have one, so 1.2
// equals 1.2.0+31 while 1.2.0+31 is newer than 1.2.0+30.
int compareWhatsNewVersions(const QString& a, const QString& b);

// A catalogue value of the wrong JSON type.
class WhatsNewFormatError : public AppError {
public:
    using AppError::AppError;
};

struct WhatsNewItem {
    QString icon;
    QString title;
    QString subtitle;
    QString body;

    // Throws WhatsNewFormatError for a value that is not an object or a
    // field that is not a string (null counts as absent).
    static WhatsNewItem fromJson(const QJsonValue& value);
};

struct WhatsNewRelease {
    QString version;
    std::optional<QString> labelText;
    QList<WhatsNewItem> items;

    // The label when the catalogue gives one, else the version up to "+".
    QString label() const;

    static WhatsNewRelease fromJson(const QJsonValue& value);
};

// The release notes shipped with the program, newest first. Releases
// without a version or without items are left out.
class WhatsNewCatalogue {
public:
    static constexpr const char* kAsset = "assets/data/whats_new.json";

    QList<WhatsNewRelease> releases;

    bool isEmpty() const { return releases.isEmpty(); }

    // Reads the asset afresh; anything wrong with it gives the empty
    // catalogue. Never fails.
    static QCoro::Task<WhatsNewCatalogue> load(QString path = QString::fromLatin1(kAsset),
                                               AssetBundle* bundle = nullptr);
    // Throws WhatsNewFormatError when any value has the wrong type.
    static WhatsNewCatalogue fromJson(const QJsonValue& root);

    // The newest release the installed version covers.
    std::optional<WhatsNewRelease> latestFor(const QString& installed) const;
    // The releases older than `release`, newest first.
    QList<WhatsNewRelease> before(const WhatsNewRelease& release) const;
};
