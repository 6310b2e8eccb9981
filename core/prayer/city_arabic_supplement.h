#pragma once

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QJsonValue>
#include <QString>

#include <optional>

// Arabic city names shipped beside the prayer database, keyed by city code.
// Loaded once per process (start-up starts it and later waits for it) and
// read synchronously afterwards; until it has loaded, lookups find nothing.
// A failed load leaves an empty map for the rest of the process. UI thread.
class CityArabicSupplement {
public:
    static inline const QString kAssetPath = QStringLiteral("assets/data/city_arabic_supplement.json");

    // Every caller shares the one load; completes once the map is set, also
    // after a failure.
    static QCoro::Task<void> load();
    // The name of the code (any case), or none.
    static std::optional<QString> lookup(const QString& cityCode);
    static bool isLoaded();
    static bool loadFailed();

    // An object's members with their names upper-cased; anything else is empty.
    static QHash<QString, QString> parse(const QJsonValue& value);
    // Empty or all-white text is an empty map; otherwise decoded and parsed.
    // Bad JSON throws ContentFormatError.
    static QHash<QString, QString> parseText(const QString& text);

    // Tests: forget the map, the failure and any pending load.
    static void resetForTesting();
};
