#pragma once

#include "ui/widgets/fa_glyph.h"
#include "data/study/study_extras_repository.h"

#include <QList>
#include <QString>

#include <optional>

// What the surah information shows and hands out: the facts of one surah,
// its sections in their fixed order, the reading of a section's stored
// lines into typed blocks, the marking of Quran quotations and hadith
// source notes, and the plain text that copy and share use. Pure, so every
// rule is checked without a screen.

// The source the information comes from, named under every view of it.
inline const QString kSurahInfoSourceAddress = QStringLiteral("quranpedia.net");
QString surahInfoSourceLine();

struct SurahInfoFacts {
    int surah = 0;
    QString name;  // the number in the user's digits when the name is missing
    std::optional<int> ayahCount;
    std::optional<SurahInfo> info;

    // Lines joined by "\n", no line break at the end: the title, the facts
    // line (in the user's digits), each section with its title after an
    // empty line, an empty line and the source line.
    QString plainText() const;
};

struct SurahInfoSection {
    QString title;
    QString chip;
    FaGlyph icon;
    QString body;  // trimmed

    // The six candidates in their fixed order, those with text.
    static QList<SurahInfoSection> of(const SurahInfo& info);
    // The introduction is drawn a little larger.
    bool isIntroduction() const;
};

enum class SurahInfoBlockKind { paragraph, point, item, reference };

struct SurahInfoBlock {
    SurahInfoBlockKind kind = SurahInfoBlockKind::paragraph;
    QString text;
    std::optional<QString> label;  // items only: Western digits or the ordinal word as written
    std::optional<int> firstAyah;  // items only, with lastAyah, in the text's (Hafs) numbering
    std::optional<int> lastAyah;
    bool operator==(const SurahInfoBlock&) const = default;
};

// One section body read line by line into blocks; never fails.
QList<SurahInfoBlock> readSurahInfoBlocks(const QString& body);

// A stretch of a paragraph, point or item as it is set.
enum class SurahInfoSpanKind { prose, quotation, sourceNote };
struct SurahInfoSpan {
    SurahInfoSpanKind kind = SurahInfoSpanKind::prose;
    QString text;  // prose and source notes in the user's digits; quotations as written
    bool operator==(const SurahInfoSpan&) const = default;
};
// Quotations between ornate parentheses or braces (always shown between
// ornate parentheses), and hadith source notes in the prose around them.
QList<SurahInfoSpan> surahInfoSpans(const QString& text);

// An ayah range chip: the text's Hafs ends mapped to the mushaf's numbers.
struct SurahInfoRange {
    int first = 0;
    int last = 0;
    QString label;  // "الآية N" or "الآيات F-L" in the user's digits
};
SurahInfoRange surahInfoRange(int surah, int first, int last);

// A number written in Western or Arabic-Indic digits.
int surahInfoNumber(const QString& digits);
// Whether a text ends a sentence, so the next prose line starts a new block.
bool surahInfoEndsSentence(const QString& text);
