#pragma once

#include <QList>
#include <QString>

#include <optional>

// The text side of the Quran inside a dhikr: cutting it into prose and Quran
// runs, the letter skeleton runs are matched by, and the run key the table
// of known passages stores. Plain computation over Qt strings, so the tool
// that writes the table cuts and keys runs exactly as the readers do.

struct AdhkarTextRun {
    QString text;
    bool isQuran = false;
    bool operator==(const AdhkarTextRun&) const = default;
    // "Q" or "T" and the length, for test messages.
    QString debugText() const;
};

QList<AdhkarTextRun> adhkarQuranRuns(const QString& text, bool wholeQuran);
bool hasQuranicSpan(const QString& text);
QList<AdhkarTextRun> splitQuranicSpans(const QString& text);
QString adhkarRunKey(const QString& text);
QString adhkarQuranSkeleton(const QString& text);
std::optional<qsizetype> adhkarBasmalaEnd(const QString& text);
std::optional<qsizetype> adhkarTrailingBasmalaStart(const QString& text);
bool adhkarEntryIsWholeQuran(const std::optional<QString>& citation, const std::optional<QString>& entryKey,
                             const std::optional<QString>& sourceType);
bool adhkarCitationIsQuran(const std::optional<QString>& citation);
