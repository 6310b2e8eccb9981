#pragma once

#include <QList>
#include <QString>

#include <optional>

// An ayah place in the Hafs numbering; a single ayah has fromAyah == toAyah.
struct HafsPlace {
    int surah = 0;
    int fromAyah = 0;
    int toAyah = 0;

    // Comma-separated "surah:ayah" or "surah:first-last" items; items that
    // do not match are skipped.
    static QList<HafsPlace> parse(const QString& text);

    friend bool operator==(const HafsPlace&, const HafsPlace&) = default;
};

// An image, video or source link attached to a study note.
struct StudyNoteMedia {
    QString type;  // "image", "youtube" or "website"; empty when missing
    std::optional<QString> url;
    std::optional<QString> file;

    bool isVideo() const { return type == QLatin1String("youtube"); }
    // The link to hand to the external browser: an embedded video becomes
    // its watch page. Only http and https links are ever opened: anything
    // else (file:, javascript:, custom schemes) gives none.
    std::optional<QString> openUrl() const;

    // A JSON array of {"type", "url", "file"} objects; any decoding or shape
    // error gives an empty list.
    static QList<StudyNoteMedia> parse(const QString& text);

    friend bool operator==(const StudyNoteMedia&, const StudyNoteMedia&) = default;
};

// An encyclopedia note as the study cards show it.
struct StudyNote {
    qint64 id = 0;
    std::optional<QString> title;
    QString text;
    std::optional<QString> source;
    QList<StudyNoteMedia> media;
    QList<HafsPlace> ayahs;

    // A talk: a short caption (under 150 UTF-16 units) with a video link.
    static bool isTalkNote(const QString& text, const QList<StudyNoteMedia>& media);
    // A short title for a talk note made from its caption: ayah and surah
    // references, digits and separators are taken out.
    static QString talkTitle(const QString& text, const QString& fallback = QStringLiteral("من أحكام القرآن"));

    friend bool operator==(const StudyNote&, const StudyNote&) = default;
};
