#pragma once

#include "features/adhkar/adhkar_quran_text.h"
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <variant>

struct AdhkarV2EntrySource;

// Cutting a dhikr's text into prose and Quran stretches, and matching the
// Quran stretches against the shipped table of known passages so they can
// be drawn as mushaf ayahs. Everything here is computation over text except
// the one load of the table.

struct AdhkarQuranPassage {
    QString id;
    QStringList ayahs;  // in order, each ending in its number in Arabic-Indic digits
    bool operator==(const AdhkarQuranPassage&) const = default;
};

struct AdhkarProsePiece {
    QList<AdhkarTextRun> runs;  // runs marked Quran are inline quotations
    QString text() const;
};

struct AdhkarQuranPiece {
    AdhkarQuranPassage passage;
    QString sourceText;              // the dhikr's own wording, trimmed, without its basmala
    std::optional<QString> basmala;  // the line to draw above the passage
};

using AdhkarPiece = std::variant<AdhkarProsePiece, AdhkarQuranPiece>;

class AdhkarQuranPassages {
public:
    static constexpr const char* kAssetName = "assets/data/adhkar_quran_passages.json";

    struct Record {
        bool basmala = false;
        QString key;
        QString passage;
        qint64 run = 0;
    };
    struct Match {
        AdhkarQuranPassage passage;
        bool basmala = false;
    };

    QHash<QString, AdhkarQuranPassage> passages;
    QHash<QString, QList<Record>> entries;
    QString basmala;

    // Throws AppError naming what breaks the format.
    static AdhkarQuranPassages fromJson(const QJsonValue& json);

    // Reads the shipped table once per process; later calls answer the kept
    // one, calls during the read share it. A missing or broken asset gives
    // the empty table (one debug line), which counts as loaded.
    static QCoro::Task<std::shared_ptr<const AdhkarQuranPassages>> load();
    static std::shared_ptr<const AdhkarQuranPassages> cached();
    static Observable<std::shared_ptr<const AdhkarQuranPassages>>& loaded();
    static void resetForTesting();

    std::optional<Match> passageFor(const std::optional<QString>& entryKey, qint64 runIndex,
                                    const QString& runText) const;
};

QList<AdhkarPiece> adhkarPieces(const QString& text, const std::optional<QString>& entryKey,
                                const AdhkarQuranPassages* table, bool wholeQuran = false);
QList<AdhkarTextRun> adhkarMushafRuns(const QList<AdhkarPiece>& pieces);
QString adhkarAyahForMushafFace(const QString& ayah);
std::optional<QString> adhkarCitationOf(const AdhkarV2EntrySource* source);
