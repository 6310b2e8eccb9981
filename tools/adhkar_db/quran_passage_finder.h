#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// Finds which adhkar are passages of the Quran by matching their letters
// against the Qalun text the program's mushaf is set from, and writes the
// table of known passages the readers draw them from. A run counts only when
// it is whole ayahs of one surah, letter for letter after the skeleton
// folding the readers use and the named spelling pairs below; nothing is
// matched by likeness.

struct QalunAyah {
    int surah = 0;
    int ayah = 0;
    QString text;  // with its marks and its number
};

// Throws std::runtime_error on a file that is missing or not the Qalun list.
QList<QalunAyah> readQalunText(const QString& path);

struct AdhkarSourceText {
    QString key;
    QString text;
};

struct FoundPassage {
    QString entryKey;
    qint64 run = 0;  // the run's index as the reader cuts the text
    QString runKey;
    int surah = 0;
    int firstAyah = 0;
    int lastAyah = 0;
    bool basmala = false;     // the run opens with a basmala the passage leaves out
    bool wholeEntry = false;  // the entry is Quran after its prose head, with no brackets of its own
    QString passageId() const;
};

struct QuranPassageTable {
    QList<FoundPassage> found;
    QString basmala;  // the Qalun wording of the basmala
    QStringList wholeQuranKeys() const;
    // The table in the format the readers load.
    QJsonObject toJson(const QList<QalunAyah>& quran) const;
};

QuranPassageTable findQuranPassages(const QList<AdhkarSourceText>& entries, const QList<QalunAyah>& quran);

// The letters two spellings of one ayah are compared by: the readers'
// skeleton with the spelling pairs the adhkar books and the Qalun text write
// differently made one.
QString quranMatchFolding(const QString& text);

// Writes the table to <path>.part and renames it over path.
void writeQuranPassageTable(const QuranPassageTable& table, const QList<QalunAyah>& quran, const QString& path);
