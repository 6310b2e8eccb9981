#pragma once

#include "data/study/ayah_note_stores.h"
#include "data/study/irab_repository.h"
#include "data/study/study_extras_repository.h"
#include "data/study_json/qiraat_repository.h"
#include "data/study_json/sayings_repository.h"
#include "features/quran_base/widgets/tray_card.h"
#include "features/study_cards/study_note_card.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Texts and groupings of the tray's language, readings and encyclopedia
// cards, kept apart from the widgets that show them.

// An i'rab text as the card shows it: stored "\r\n" and "\n" escapes become
// line breaks.
QString trayIrabBody(const QString& text);
// The credit of the built-in i'rab work.
QString trayIrabCredit();

// The books of the difficult-i'rab entries: each non-empty name once, in
// order of first appearance.
QStringList traySarfBooks(const QList<SarfEntry>& entries);
// "الآيات من <first> إلى <last>" for an entry shared by several ayahs.
std::optional<QString> traySarfPassage(const SarfEntry& entry);
QList<TrayCardSection> traySarfSections(const QList<SarfEntry>& entries);

// A balagha note's source: its own, else its book; none without either.
std::optional<QString> trayBalaghaSource(const BalaghaNote& note);
QList<TrayCardSection> trayBalaghaSections(const QList<BalaghaNote>& notes);

// The glosses of an ayah's words, one group per word: spellings that differ
// only in short vowels or tatweel meet, a gloss repeating the same book and
// meaning is dropped, and a word that normalises to nothing is skipped.
struct TrayMeaningGroup {
    QString word;
    QList<WordMeaning> glosses;
};
QList<TrayMeaningGroup> trayMeaningGroups(const QList<WordMeaning>& meanings);
// The short book name on a gloss's chip.
QString trayMeaningBookChip(const std::optional<QString>& bookName);
QList<TrayCardSection> trayMeaningSections(const QList<TrayMeaningGroup>& groups);

// The description of a corpus word or segment from its part of speech and
// features.
QString trayCorpusDescription(const std::optional<QString>& partOfSpeech, const std::optional<QString>& features);

// The readings of the tray's card.
inline const QString kQalunNarration = QStringLiteral("قالون عن نافع");
// "﴿ word ﴾", and " مع ما بعدها" for a word read with the next one.
QString trayQiraatWordLabel(const QiraaAshrWord& word);
bool trayQiraatIsQalun(const QiraaAshrRow& row);
// Whether the entry at `index` shows its word's tier chip and Qalun's
// statements: a word read alone, the first entry, or a new word.
bool trayQiraatShowsReading(const QList<QiraaAshrWord>& words, qsizetype index);
// The chip text of a word's tier; none when the word has no tier.
std::optional<QString> trayReadingTierLabel(const WordReading& reading);
// The number of words the card counts: every ten-readings entry once, else
// the distinct words of the grouped entries.
int trayQiraatWordCount(const QList<QiraaAshrWord>& ashr, const QList<QiraaEntry>& entries);
QList<TrayCardSection> trayQiraatAshrSections(const QList<QiraaAshrWord>& words);
QList<TrayCardSection> trayQiraatGroupedSections(const QList<QiraaEntry>& entries);

// The gharib words' level as an ordinal ("الأول" …), plain digits past four.
QString trayNuzhaLevel(int level);
// The library book of a level.
QString trayNuzhaBookId(int level);

// The number of sayings in all sections.
int traySayingCount(const QList<SayingSection>& sections);

// The note cards of the abrogation and rulings lists.
QList<StudyNoteItem> trayNasekhItems(const QList<NasekhEntry>& entries);
QList<StudyNoteItem> trayRulingItems(const QList<StudyNote>& notes);
QList<StudyNoteItem> trayFatwaItems(const QList<StudyNote>& notes);

// The footers of the encyclopedia cards.
QString trayEncyclopediaAddress();
QString trayEncyclopediaFooter();
QString trayNasekhFooter();
