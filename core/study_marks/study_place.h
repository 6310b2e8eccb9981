#pragma once

#include "core/study_marks/browse_feature.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// One place in a study tool: what the user was reading or chose to keep.
// Two places with the same id are the same place.
struct StudyPlace {
    QString tool;
    QString key;
    QString title;
    std::optional<QString> subtitle;
    QJsonObject args;  // what the tool needs to reopen the place
    QDateTime at;      // local time, whole milliseconds
    std::optional<QString> note;

    QString id() const { return tool + QLatin1Char('|') + key; }

    // The stored object text, keys in the order t, k, ti, s, a, at, n; "s",
    // "a" and "n" are left out when there is nothing in them.
    QString toJsonText() const;
    QJsonObject toJson() const;
    // Nothing unless "t", "k" and "ti" are texts and "at" is an integer.
    static std::optional<StudyPlace> fromJson(const QJsonValue& value);

    // The same place with the note replaced (never the old note kept).
    StudyPlace copyWith(std::optional<QString> note = std::nullopt, bool clearNote = false) const;

    bool operator==(const StudyPlace&) const = default;
};

// The integer and text arguments of a place: none when the argument is
// missing or of another kind.
std::optional<qint64> studyIntArg(const StudyPlace& place, const QString& name);
std::optional<QString> studyTextArg(const StudyPlace& place, const QString& name);

// The short first line of a question: markup and emphasis marks dropped,
// white space made single, and at most 90 characters, cut at a word end
// when one is near, with "…" after a cut.
QString studyExcerpt(const QString& text);

// The builders every tool uses to describe its places; each stamps the
// place with the current local time.
namespace StudyPlaces {
StudyPlace tafsir(const QString& bookId, const QString& bookTitleAr, int surah, const QString& surahName, int ayah,
                  const QString& ayahId);
StudyPlace browse(BrowseFeature feature, int surah, const QString& surahName, int ayah);
StudyPlace root(const QString& root);
StudyPlace name(int id, const QString& name);
StudyPlace nahw(int id, const QString& title);
StudyPlace qaSet(int setId, const QString& setTitle, int count);
StudyPlace qaItem(int setId, const QString& setTitle, int count, int itemId, const QString& question);
}  // namespace StudyPlaces

// How long ago a time was, in Arabic ("الآن", "منذ 5 دقائق", "أمس", ...),
// with Western digits for the caller to convert.
QString studyAgoArabic(const QDateTime& time);
