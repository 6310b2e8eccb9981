#pragma once

#include "features/quran_audio/recitation.h"
#include "platform/base/errors.h"

#include <QDateTime>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// A catalogue that does not have the shape of the envelope format.
class CatalogFormatError : public AppError {
public:
    using AppError::AppError;
};

struct Mp3QuranMoshaf {
    qint64 id = 0;
    QString name;
    QString server;
    QSet<int> surahs;
    QMap<int, SurahAudioIdentity> surahAudio;
    QSet<int> timingSurahs;
    std::optional<QString> slug;
    std::optional<QString> image;

    static Mp3QuranMoshaf fromJson(const QJsonObject& object);
};

struct Mp3QuranCatalogReciter {
    qint64 id = 0;
    QString name;
    QList<Mp3QuranMoshaf> moshaf;

    static Mp3QuranCatalogReciter fromJson(const QJsonObject& object);
};

struct Mp3QuranReadTiming {
    qint64 id = 0;
    QString riwayah;
    QString server;

    bool isQaloon() const;
    static Mp3QuranReadTiming fromJson(const QJsonObject& object);
};

struct ReciterRanking {
    QStringList popular;
    // In the order read.
    QList<std::pair<QString, QDateTime>> newUntil;
    QSet<QString> hidden;

    bool isEmpty() const { return popular.isEmpty() && newUntil.isEmpty() && hidden.isEmpty(); }
    bool isNew(const QString& id, const QDateTime& now) const;
    // Position of the id among the new marks, or -1.
    int newIndexOf(const QString& id) const;

    static std::optional<ReciterRanking> fromJson(const QJsonValue& value);
};

struct QuranAudioCatalog {
    QList<Mp3QuranCatalogReciter> reciters;
    QList<Mp3QuranReadTiming> reads;
    std::optional<ReciterRanking> ranking;
    std::optional<QMap<QString, std::optional<QString>>> portraits;

    QList<Recitation> toRecitations(const QSet<QString>& wordTimedIds = {},
                                    const QString& source = QStringLiteral("MP3Quran")) const;
};

// Reads the reciters envelope (and the reads one, or none). Throws
// CatalogFormatError where the format is strict.
QuranAudioCatalog quranAudioCatalogFromEnvelopes(const QJsonValue& reciters, const std::optional<QJsonValue>& reads);

class AssetBundle;

// The catalogues shipped with the program (folder
// "assets/data/quran_audio/catalog"): the public service's reciters with its
// timed reads, and the maker's reciters. A file that is missing or is not
// JSON gives none; a snapshot in a shape the envelopes refuse throws
// CatalogFormatError.
struct BundledQuranAudioCatalogs {
    std::optional<QuranAudioCatalog> mp3quran;
    std::optional<QuranAudioCatalog> selfHosted;
};
BundledQuranAudioCatalogs loadBundledQuranAudioCatalogs(const AssetBundle& bundle);

// Surahs with word timings on the maker's server, learnt from catalogues
// during this run.
void registerServerWordTimingCoverage(const QString& id, const QSet<int>& surahs);
QSet<int> serverWordTimingCoverage(const QString& id);

// Drops dot segments and one trailing "/", so equal folders compare equal.
QString normalizeMp3QuranServer(const QString& address);

// Lays `items` out in the user's saved order; items the order does not
// know yet follow the item the catalogue puts before them.
template <typename T>
QList<T> applyReaderOrder(const QList<T>& items, const QStringList& order,
                          const std::function<QString(const T&)>& idOf) {
    if (order.isEmpty()) return items;
    QHash<QString, T> byId;
    for (const T& item : items) byId.insert(idOf(item), item);
    QStringList result;
    QSet<QString> taken;
    for (const QString& id : order) {
        if (!byId.contains(id) || taken.contains(id)) continue;
        result.append(id);
        taken.insert(id);
    }
    std::optional<QString> previous;
    for (const T& item : items) {
        const QString id = idOf(item);
        if (!taken.contains(id)) {
            const qsizetype at = previous ? result.indexOf(*previous) + 1 : 0;
            result.insert(at, id);
            taken.insert(id);
        }
        previous = id;
    }
    QList<T> out;
    for (const QString& id : result) out.append(byId.value(id));
    return out;
}

QStringList moveReciter(const QStringList& order, int from, int to);

enum class ReciterLayout { twoColumns, threeColumns, list, names };

QString reciterLayoutWire(ReciterLayout layout);
std::optional<ReciterLayout> reciterLayoutFromWire(const QString& text);
