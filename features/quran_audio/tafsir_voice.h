#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// A recorded reading of a tafsir book, played like a recitation: its own
// folders of audio and timings on the maker's audio server.
struct TafsirVoice {
    QString id;
    QString nameAr;
    QString nameEn;
    QString book;
    // Who recites the ayahs inside the reading, and in which riwayah.
    QString versesBy;
    QString versesRiwayah;
    QString server;
    QString timings;
    QList<int> surahs;
    QMap<int, qint64> sizes;
    QMap<int, QString> files;

    bool operator==(const TafsirVoice&) const = default;

    QJsonObject toJson() const;
};

// The tafsir voices the program knows. The voices' names are content the
// maker supplies; none are shipped with this build.
const QList<TafsirVoice>& builtInTafsirVoices();

// The voice's surname for its drawn placeholder: the last word of its
// Arabic name when it has two words or more, else the whole name; none for
// an id not in `voices`.
std::optional<QString> tafsirVoiceSurname(const QString& id, const QList<TafsirVoice>& voices = builtInTafsirVoices());
