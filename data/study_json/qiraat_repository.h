#pragma once

#include "data/study_json/study_text_cleaner.h"
#include "data/study_json/word_readings.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class StudyExtrasRepository;

struct QiraaAshrRow {
    QString readers;
    QStringList tags;  // "قالون عن نافع" and/or "حفص عن عاصم"
    QString text;
};

struct QiraaAshrWord {
    QString text;  // the spoken word, or it with the next one
    QString kind;  // "word" or "two"
    QList<QiraaAshrRow> rows;
    int word = 0;
    WordReading reading;
};

struct QiraaEntry {
    QString label;
    QString text;
    QString readers;
};

// The Arabic text of a mushaf ayah, none when it is not at hand.
using VerseTextSource = std::function<QCoro::Task<std::optional<QString>>(int surah, int ayah)>;

// The ayah text read through the registered Quran text store; none when
// that store is not registered or lacks the ayah.
VerseTextSource registeredVerseText();

// The readings of an ayah as flat display entries.
class QiraatRepository {
public:
    QiraatRepository(StudyExtrasRepository& extras, StudyTextCleaner clean);

    QCoro::Task<QList<QiraaEntry>> getReadings(int surah, int ayah);
    // Whether the readings are not installed on this computer.
    bool isMissing();

private:
    StudyExtrasRepository& m_extras;
    StudyTextCleaner m_clean;
};
