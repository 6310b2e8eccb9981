#pragma once

#include "data/study_json/study_content_repository.h"
#include "features/study_tools/study_navigation.h"
#include "features/study_tools/study_page.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Preferences;

inline const QColor kWordQuizAccent = QColor::fromRgb(0x2E8B7A);

// The quiz's texts, digits as the settings say.
namespace WordQuizCopy {
QString questions(qint64 n);
QString stage(int n);
QString question(const QString& words);
QString progress(int i, int n);
QString score(int s, int n);
}  // namespace WordQuizCopy

// Questions grouped by surah, and a surah's by stage, in the order of the
// asset; a surah's stages sorted by their stored numbers.
struct WordQuizSurah {
    int surah = 0;
    QList<QuizQuestion> questions;
};
QList<WordQuizSurah> wordQuizSurahs(const QList<QuizQuestion>& all);
struct WordQuizStage {
    int stage = 0;
    QList<QuizQuestion> questions;
};
QList<WordQuizStage> wordQuizStages(const QList<QuizQuestion>& ofSurah);

// The three meanings in the order shown: the right one and the two wrong
// ones, shuffled by a generator seeded from the question's place, so a
// question always shows them in the same order.
QStringList wordQuizOptions(const QuizQuestion& question);
// The asked words as the ayah has them: from `word` on, at most `wordCount`
// of them; the stored phrase when the ayah is shorter than `word`.
QString wordQuizAskedWords(const QuizQuestion& question, const QStringList& ayahWords);

// The best result of each finished stage, under "surah:stage", kept as one
// JSON object in the preferences.
namespace WordQuizBests {
inline constexpr const char* kKey = "word_quiz_best_v1";
QString stageKey(int surah, int stage);
// Empty when absent or not an object of integers.
QHash<QString, int> read(Preferences& store);
// Stored only when higher than what is kept; true when it was stored.
bool save(Preferences& store, const QString& key, int score);
}  // namespace WordQuizBests

// The surahs that have questions.
class WordQuizSurahsScreen : public StudyPage {
    Q_OBJECT

public:
    explicit WordQuizSurahsScreen(StudyNavigation navigation, QWidget* parent = nullptr);
    QList<WordQuizSurah> surahs() const { return m_surahs; }

private:
    void render();

    StudyNavigation m_navigation;
    QList<WordQuizSurah> m_surahs;
    QHash<int, QString> m_names;
    bool m_loaded = false;
};

// The stages of one surah with their best results.
class WordQuizStagesScreen : public StudyPage {
    Q_OBJECT

public:
    WordQuizStagesScreen(int surah, QString title, QList<QuizQuestion> questions, StudyNavigation navigation,
                         QWidget* parent = nullptr);
    void openStage(int position);

protected:
    bool event(QEvent* e) override;

private:
    void render();

    int m_surah;
    QList<WordQuizStage> m_stages;
    StudyNavigation m_navigation;
    QHash<QString, int> m_bests;
    bool m_shownOnce = false;
};

// One run of a stage: the questions one after another, then the score.
class WordQuizRunScreen : public StudyPage {
    Q_OBJECT

public:
    // `position` counts the surah's stages from 1; the title is the surah's
    // title and that stage's name.
    WordQuizRunScreen(int surah, int stage, QString surahTitle, int position, QList<QuizQuestion> questions,
                      std::optional<QList<QuizQuestion>> next, StudyNavigation navigation, QWidget* parent = nullptr);

    int index() const { return m_index; }
    int score() const { return m_score; }
    QStringList options() const { return m_options; }
    std::optional<int> picked() const { return m_picked; }
    QStringList ayahWords() const { return m_words; }
    bool hasNextStage() const { return m_next.has_value(); }
    void pick(int option);
    void next();
    void restart();
    void goToNextStage();

private:
    void prepare();
    void render();

    int m_surah, m_stage;
    QString m_surahTitle;
    int m_position;
    QList<QuizQuestion> m_questions;
    std::optional<QList<QuizQuestion>> m_next;
    StudyNavigation m_navigation;
    int m_index = 0;
    int m_score = 0;
    QStringList m_options;
    std::optional<int> m_picked;
    QStringList m_words;
    int m_generation = 0;
};
