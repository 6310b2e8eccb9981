#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

// Writes the shipped Quran text database and the English translation from
// the source files kept beside this tool. Any fault in a source (a missing
// field, a count that does not add up) stops the build with its reason;
// nothing is written then, and an earlier output stays as it was.
struct QuranDbInputs {
    QString qalunJson;          // the KFGQPC Qalun text, one object per ayah
    QString qalunLists;         // per-surah facts (Makki or Madani)
    QString hafsMap;            // Qalun-to-Hafs alignment table (Hafs ayah counts)
    QString translation;        // one line per Hafs ayah, in Hafs order
    QString outputDb;           // quran.db
    QString outputTranslation;  // quran_translation_en.json
    QString outputAlignment;    // quran_hafs_alignment.json
};

struct QuranDbResult {
    int surahs = 0;
    int verses = 0;
    int juzs = 0;
    int pages = 0;
    int translated = 0;
    int alignedHafs = 0;  // Hafs ayahs reached from the Qalun text
};

class QuranDbError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QuranDbResult buildQuranDatabase(const QuranDbInputs& in);
