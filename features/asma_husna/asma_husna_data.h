#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// One of the Names of God: the vocalised name as displayed, its one-line
// meaning, and the longer description once the descriptions are read.
struct HusnaName {
    QString name;
    QString meaning;
    std::optional<QString> description{};

    // The description, or the meaning where there is none.
    const QString& text() const { return description ? *description : meaning; }
};

// The one source of the Names of God. The list is built in; the longer
// descriptions come from a shipped asset that may be missing. An entry's
// index (0..99) is its identity everywhere; the number shown is index + 1.
class AsmaHusnaData {
public:
    static const QString kDescriptionsAsset;  // "assets/data/asma_husna/descriptions.json"

    // The built-in 100 entries, without descriptions.
    static const QList<HusnaName>& baseNames();
    // The loaded list once a load succeeded, else the built-in one.
    static const QList<HusnaName>& names();
    static bool isLoaded();
    // True once a load has finished, whether or not it succeeded: the
    // screens show the names then, with or without descriptions.
    static bool hasSettled();
    // Why the last load failed (while the descriptions are not loaded).
    static std::optional<QString> lastError();

    // Reads the descriptions once. Callers that come while it runs share the
    // one read. A failed read is not kept: the next call reads again, so a
    // screen opened later retries rather than waiting on an old failure.
    // Throws the read's or the format's error.
    static QCoro::Task<void> ensureLoaded();
    // ensureLoaded for a screen: a failure is logged, not thrown, and the
    // screen goes on with the built-in list.
    static QCoro::Task<void> settle();

    // The loaded list from the asset's JSON: an array of exactly as many
    // objects as built-in names, paired by order, each "text" a string or
    // null (blank or null keeps the meaning). Throws ContentFormatError.
    static QList<HusnaName> withDescriptions(const QJsonValue& root);

    static void resetForTesting();
};

// The indices of the names whose name, meaning, description, number or
// number in the user's digits contain the query, all compared in the Quran
// search's normalised form; every index for an empty normalised query.
QList<int> filterAsmaNameIndices(const QString& query);
