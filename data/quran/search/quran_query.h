#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>

#include <memory>
#include <optional>
#include <utility>

// A query pattern compiled once (PCRE2, 16-bit code units, no UTF mode, so
// classes and lengths count UTF-16 code units, case-sensitive, JIT where the
// machine has it). Matching reuses one match block: a pattern is used on one
// thread at a time.
class QuranPattern {
public:
    // Throws StateError when the text does not compile (never for the
    // patterns the queries build, which are made of escaped letters and fixed
    // classes).
    explicit QuranPattern(const QString& pattern);
    ~QuranPattern();
    QuranPattern(const QuranPattern&) = delete;
    QuranPattern& operator=(const QuranPattern&) = delete;

    struct Match {
        qsizetype start = 0;
        qsizetype end = 0;
        // The match took a form the pattern accepts only loosely (a heh for
        // a teh marbuta or the reverse): it never counts as the whole word.
        bool loose = false;
    };
    // The first match at or after `from` in `text`, as [start, end). The
    // pattern's capturing groups mark its loose forms.
    std::optional<Match> find(QStringView text, qsizetype from = 0) const;
    const QString& text() const { return m_text; }

private:
    QString m_text;
    struct Compiled;
    std::unique_ptr<Compiled> m_compiled;
};

enum class QuranMatchShape { wholeWord, partial };

// "QuranMatchShape." followed by the value's name.
QString toString(QuranMatchShape shape);

// What the user typed, cleaned, with its one compiled pattern over the
// canonical search text.
class QuranQuery {
public:
    // Nothing when the cleaned query is empty.
    static std::optional<QuranQuery> compile(const QString& raw);

    const QString& text() const { return m_text; }
    const QuranPattern& pattern() const { return *m_pattern; }
    bool isPhrase() const { return m_text.contains(QChar(u' ')); }
    // Runs of index letters that every match holds side by side once the
    // skippable units between them are passed over: one for each typed
    // letter outside the optional positions.
    const QStringList& requiredRuns() const { return m_runs; }

    // The pattern text of a cleaned query.
    static QString patternFor(const QString& cleaned);

private:
    QuranQuery(QString text, std::shared_ptr<const QuranPattern> pattern, QStringList runs)
        : m_text(std::move(text)), m_pattern(std::move(pattern)), m_runs(std::move(runs)) {}

    QString m_text;
    std::shared_ptr<const QuranPattern> m_pattern;
    QStringList m_runs;
};

// Marks, tatweel and direction marks removed, white space collapsed and
// trimmed, Arabic-Indic digits turned ASCII.
QString cleanQuranQuery(const QString& raw);
// Two or more code units besides spaces, or one ASCII digit.
bool isSearchableQuranQuery(const QString& raw);
// Whether a canonical unit may stand between any two letters of a match.
bool isSkippableQuranUnit(char16_t u);

// The shape of one match [start, end) of a canonical text.
QuranMatchShape shapeOfMatch(QStringView canonical, qsizetype start, qsizetype end);
// The letters a canonical unit is filed under in the verse index: for every
// typed letter whose pattern accepts the unit, the one letter that typed
// letter is looked up by.
using QuranIndexLetters = QVarLengthArray<char16_t, 2>;
QuranIndexLetters quranIndexLettersOf(char16_t unit);
// How the query occurs in one verse's canonical text: the first whole-word
// match decides; nothing when it does not occur.
std::optional<QuranMatchShape> matchShapeIn(QStringView canonical, const QuranQuery& query);
// The source ranges to highlight in a verse text as stored, in match order.
QList<std::pair<int, int>> findQuranMatches(const QString& verseText, const QuranQuery& query);
