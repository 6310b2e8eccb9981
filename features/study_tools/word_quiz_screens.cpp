/*
 * Runs the word-meaning quiz through three pages: a list of surahs, the stages of one surah, and
 * the run through one stage's questions. The questions are loaded once by the first page, grouped
 * by surah and then by stage, and handed on by value, so the later pages don't load them again.
 * Each page keeps its state in members and rebuilds its whole body in render(), which runs after a
 * change of state or theme. A finished run writes its score to the preferences, and the stages
 * page reads it back when it is shown again.
 */
#include "features/study_tools/word_quiz_screens.h"

#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_text_styles.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/fa_icon.h"
#include "data/quran/quran_repository.h"
#include "data/study/study_extras_repository.h"
#include "features/khatma/khatma_labels.h"
#include "features/study_tools/browse_widgets.h"
#include "features/study_tools/corpus_widgets.h"
#include "features/study_tools/study_tool.h"
#include "features/study_tools/study_widgets.h"
#include "platform/assets/asset_bundle.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QCoreApplication>
#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace WordQuizCopy {
// One and two are words without a digit; 3 to 10 take the plural after the number, and larger
// counts the singular accusative.
QString questions(qint64 n) {
    if (n == 1) return QStringLiteral("سؤال واحد");
    if (n == 2) return QStringLiteral("سؤالان");
    return formatNumerals(QString::number(n)) + (n > 10 ? QStringLiteral(" سؤالًا") : QStringLiteral(" أسئلة"));
}
// The number is put in first and the finished sentence is then passed through formatNumerals, so
// the digits follow the setting whatever the translation puts around them.
QString stage(int n) { return formatNumerals(QCoreApplication::translate("WordQuizScreens", "المرحلة %1").arg(n)); }
QString question(const QString& words) {
    return QCoreApplication::translate("WordQuizScreens", "ما معنى «%1»؟").arg(words);
}
QString progress(int i, int n) {
    return formatNumerals(QCoreApplication::translate("WordQuizScreens", "السؤال %1 من %2").arg(i).arg(n));
}
QString score(int s, int n) {
    return formatNumerals(QCoreApplication::translate("WordQuizScreens", "أصبت %1 من %2").arg(s).arg(n));
}
}  // namespace WordQuizCopy

QList<WordQuizSurah> wordQuizSurahs(const QList<QuizQuestion>& all) {
    QList<WordQuizSurah> out;
    // Maps a surah to its index in the result. Groups come in the order their surahs first appear,
    // and a surah's questions need not be adjacent: surahs 2, 5, 2 give a group for 2 with two
    // questions, then one for 5.
    QHash<int, int> at;
    for (const QuizQuestion& q : all) {
        auto it = at.constFind(q.surah);
        if (it == at.constEnd()) {
            it = at.insert(q.surah, int(out.size()));
            out.append(WordQuizSurah{q.surah, {}});
        }
        // The iterator is valid on both paths, since a missing surah has just been inserted and
        // the iterator set to it.
        out[*it].questions.append(q);
    }
    return out;
}

QList<WordQuizStage> wordQuizStages(const QList<QuizQuestion>& ofSurah) {
    // The ordered map sorts the stages by number, while the questions inside a stage keep their
    // incoming order. Callers show a stage by its place in this list, which can differ from its
    // number: stages 1 and 3 become the first and the second.
    std::map<int, QList<QuizQuestion>> byStage;
    for (const QuizQuestion& q : ofSurah) byStage[q.stage].append(q);
    QList<WordQuizStage> out;
    for (auto& [stage, questions] : byStage) out.append(WordQuizStage{stage, questions});
    return out;
}

QStringList wordQuizOptions(const QuizQuestion& question) {
    // The answer starts in front and is shuffled along with the rest. Its final place isn't
    // returned, so callers recognise it by comparing texts.
    QStringList options{question.answer};
    options.append(question.wrong);
    // A small generator of our own (splitmix64), so the order is the same
    // on every computer and with every standard library.
    quint64 state = quint64(qint64(question.surah) * 1000003 + qint64(question.ayah) * 1009 + question.word);
    // The seed comes from the question's place alone: surah 2, ayah 5, word 3 gives 2000006 + 5045
    // + 3 = 2005054. The same question therefore shows its options in the same order on every run,
    // also after a restart. Changing the multipliers or the mixing reorders all quizzes.
    auto nextRandom = [&state] {
        quint64 z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    // A Fisher-Yates shuffle from the end. With three options it draws twice, first among three
    // places and then among the remaining two; an option may stay where it is.
    for (qsizetype i = options.size() - 1; i > 0; --i) {
        const qsizetype j = qsizetype(nextRandom() % quint64(i + 1));
        options.swapItemsAt(i, j);
    }
    return options;
}

QString wordQuizAskedWords(const QuizQuestion& question, const QStringList& ayahWords) {
    // Word positions count from 1. Without the ayah's words, or when the position lies beyond
    // them, the phrase stored with the question is used; this is what the run shows until the
    // verse has loaded.
    if (question.word < 1 || ayahWords.size() < question.word) return question.phrase;
    const qsizetype from = question.word - 1;
    // At least one word is taken and never more than the ayah has left: word 3 with a count of 2
    // in an ayah of three words gives the third word alone.
    const qsizetype count = qMin<qsizetype>(qMax(1, question.wordCount), ayahWords.size() - from);
    return ayahWords.mid(from, count).join(QLatin1Char(' '));
}

namespace WordQuizBests {
// The key holds the stage's own number, not its place on the screen: surah 2, stage 3 is "2:3".
// The reader and the writer of results must both use it.
QString stageKey(int surah, int stage) { return QStringLiteral("%1:%2").arg(surah).arg(stage); }

// Nothing stored, or text that isn't a JSON object, reads as no results at all.
QHash<QString, int> read(Preferences& store) {
    QHash<QString, int> out;
    const std::optional<QString> text = prefs::readString(store, QLatin1String(kKey));
    if (!text) return out;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    if (!document.isObject()) return out;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonValue v = it.value();
        const double d = v.toDouble();
        if (!v.isDouble() || d != std::trunc(d) || d < INT_MIN || d > INT_MAX) return {};
        out.insert(it.key(), int(d));
    }
    return out;
}

bool save(Preferences& store, const QString& key, int score) {
    // All results share one stored string, so the others are read first and written back with the
    // new one.
    QHash<QString, int> bests = read(store);
    // Only a better score is stored, and the return value tells whether it was. The default of -1
    // lets a first score of 0 count as a result; a second 7 after a 7 changes nothing.
    if (bests.value(key, -1) >= score) return false;
    bests.insert(key, score);
    QJsonObject object;
    for (auto it = bests.cbegin(); it != bests.cend(); ++it) object.insert(it.key(), it.value());
    store.setString(QLatin1String(kKey), QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    return true;
}
}  // namespace WordQuizBests

namespace {

// The colour is fixed when the line is built, so the pages make a new one when the theme changes.
QWidget* sourceLine(const QWidget* context) {
    QColor faded = khatmaSubtle(context);
    faded.setAlphaF(0.7);
    auto* text =
        new StudyText(QCoreApplication::translate(
                          "WordQuizScreens",
                          "الأسئلة من مركز تفسير للدراسات القرآنية، ومعانيها من كتاب «السراج في بيان غريب القرآن»."),
                      studyFont(11), faded, std::nullopt, Qt::AlignHCenter);
    text->setObjectName(QStringLiteral("wordQuizSource"));
    return text;
}

// A card with a title over a subtitle and a chevron, one tap target.
QWidget* row(const QString& title, const QString& subtitle, std::function<void()> action, const QWidget* context) {
    const StudyPalette palette = StudyPalette::of(khatmaIsDark(context));
    auto* card = new StudyTapCard(std::move(action), palette.card, palette.divider, 12);
    card->setObjectName(QStringLiteral("wordQuizRow"));
    // The card paints no text of its own, so the title is given to screen readers here.
    card->setAccessibleName(title);
    auto* layout = new QHBoxLayout(card);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* head = new StudyText(title, studyFont(14, 800), khatmaFg(context), 1);
    head->setObjectName(QStringLiteral("wordQuizRowTitle"));
    texts->addWidget(head);
    auto* sub = new StudyText(subtitle, studyFont(12), khatmaSubtle(context), 2);
    sub->setObjectName(QStringLiteral("wordQuizRowSubtitle"));
    texts->addWidget(sub);
    // The texts take all the spare width, which keeps the chevron at the row's far edge.
    layout->addLayout(texts, 1);
    auto* chevron = new FaIcon(faSolid(0xF053), 11, khatmaSubtle(context));
    // A tap on the icon has to reach the card beneath it.
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(chevron, 0, Qt::AlignVCenter);
    return card;
}

// A button filled with the accent, or outlined in it; `tint` fills an
// outlined one (the right and the wrong answers).
class QuizButton : public QAbstractButton {
public:
    // Colours are taken from the context widget, as the button is created without a parent and
    // only later placed in a layout. They stay fixed, so a theme change needs a new button. For
    // the border, darker() with a factor below 100 lightens: 60 makes the divider lighter on the
    // dark theme, while 115 darkens it on the light one.
    QuizButton(const QString& text, bool filled, const QWidget* context, qreal size = 14.5, QWidget* parent = nullptr)
        : QAbstractButton(parent), m_filled(filled), m_fg(khatmaFg(context)),
          m_border(StudyPalette::of(khatmaIsDark(context)).divider.darker(khatmaIsDark(context) ? 60 : 115)) {
        setText(text);
        setAccessibleName(text);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        m_font = studyFont(size, filled ? 700 : 400);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    void setTint(QColor tint) {
        m_tint = std::move(tint);
        update();
    }
    QColor tint() const { return m_tint; }
    bool hasHeightForWidth() const override { return true; }
    // The 32 px are the side margins of 16 that paintEvent leaves, and the two must change
    // together; the 10000 is just room for wrapping downwards. Text 20 px high gives 24 + 22 = 46,
    // while 15 px gives 40 and is raised to the minimum of 44.
    int heightForWidth(int width) const override {
        const QRect box =
            QFontMetrics(m_font).boundingRect(QRect(0, 0, qMax(1, width - 32), 10000), Qt::TextWordWrap, text());
        return qMax(44, int(box.height() * 1.2) + 22);
    }
    QSize sizeHint() const override { return {320, heightForWidth(320)}; }

protected:
    // The enabled state isn't consulted, so the options keep their full contrast when an answer
    // has disabled them.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setLayoutDirection(Qt::RightToLeft);
        // Half of the widest pen, the 1.5 px focus outline, so that it isn't cut at the widget's
        // edge.
        const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        QColor fill = m_filled ? kWordQuizAccent : (m_tint.isValid() ? m_tint : QColor(Qt::transparent));
        if (isDown()) fill = fill.darker(110);
        p.setPen(QPen(hasFocus() ? kStudyGold : (m_filled ? kWordQuizAccent : m_border), hasFocus() ? 1.5 : 1));
        p.setBrush(fill);
        p.drawRoundedRect(box, 10, 10);
        p.setFont(m_font);
        p.setPen(m_filled ? QColor(Qt::white) : m_fg);
        // In a right-to-left painter a plain AlignRight would be mirrored to the left;
        // AlignAbsolute keeps the options at the right edge.
        const Qt::Alignment align =
            m_filled ? Qt::AlignCenter : (Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
        p.drawText(rect().adjusted(16, 10, -16, -10), align | Qt::TextWordWrap, text());
    }

private:
    bool m_filled;
    QFont m_font;
    QColor m_fg, m_border, m_tint;
};

// The progress of the run: a teal bar on teal at 12 %.
class QuizProgress : public QWidget {
public:
    explicit QuizProgress(qreal value, QWidget* parent = nullptr) : QWidget(parent), m_value(value) {
        setObjectName(QStringLiteral("wordQuizProgress"));
        setFixedHeight(6);
        // The same value as a dynamic property, readable by name without knowing this local class.
        setProperty("value", value);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        QColor track = kWordQuizAccent;
        track.setAlphaF(0.12);
        p.setBrush(track);
        p.drawRoundedRect(rect(), 3, 3);
        p.setBrush(kWordQuizAccent);
        // Values outside 0 to 1 are held to the ends. A width of 200 at 0.25 gives a bar of 50 px
        // that starts at x = 150.
        const qreal w = width() * qBound(0.0, m_value, 1.0);
        // The bar fills from the reading start (the right).
        p.drawRoundedRect(QRectF(width() - w, 0, w, height()), 3, 3);
    }

private:
    qreal m_value;
};

// Returns null when the questions file is among the assets, so callers must check before adding
// the result to a layout.
QWidget* quizMissingNotice(const QWidget* context) {
    if (AssetBundle::root().contains(QLatin1String(StudyContentRepository::kQuizAsset))) return nullptr;
    return studyMissingNotice(QCoreApplication::translate("WordQuizScreens", "أسئلة الاختبار غير مثبّتة على هذا الجهاز"),
                              QStringLiteral("لا تُعرض السور ومراحلها حتى يُثبَّت ملف الأسئلة (") +
                                  QLatin1String(StudyContentRepository::kQuizAsset) + QStringLiteral(")."),
                              context);
}

}  // namespace

// ---- surahs ----------------------------------------------------------------

WordQuizSurahsScreen::WordQuizSurahsScreen(StudyNavigation navigation, QWidget* parent)
    : StudyPage(QCoreApplication::translate("WordQuizScreens", "اختبار معاني الكلمات"), 0, parent),
      m_navigation(std::move(navigation)) {
    setObjectName(QStringLiteral("wordQuizSurahsScreen"));
    setFooter(sourceLine(this));
    // Header, footer and body all hold colours from the time they were built, so each of them is
    // made again.
    setOnThemeChange([this] {
        setHeader(title());
        setFooter(sourceLine(this));
        render();
    });
    // The introduction shows at once; the surahs follow when the questions have arrived.
    render();
    // The page goes in as an argument, not as a capture: a coroutine keeps its parameters in its
    // own frame, while captures would vanish with this temporary lambda at its first suspension.
    // The QPointer turns null if the page is closed during the loading.
    startDetached([](QPointer<WordQuizSurahsScreen> self) -> QCoro::Task<void> {
        const QList<QuizQuestion> all = co_await StudyContentRepository::instance().quiz();
        QHash<int, QString> names;
        // Without a Quran repository the names stay empty and the rows show surah numbers instead.
        if (auto* quran = Registry::instance().tryFind<QuranRepository>())
            for (const SurahModel& s : co_await quran->getAllSurahs()) names.insert(s.num, s.nameAr);
        // Checked after the last wait and before the first use of the page; a further co_await
        // below this point would need the check again.
        if (!self) co_return;
        self->m_surahs = wordQuizSurahs(all);
        self->m_names = std::move(names);
        self->m_loaded = true;
        self->render();
    }(QPointer<WordQuizSurahsScreen>(this)));
}

void WordQuizSurahsScreen::render() {
    QVBoxLayout* column = body();
    clearLayout(column);
    auto* intro = new StudyText(
        QCoreApplication::translate("WordQuizScreens",
                                    "كلمة من الآية وثلاثة معانٍ، أحدها صحيح. الأسئلة مرتبة بالسور، وكل سورة مراحل."),
        studyFont(13), khatmaSubtle(this));
    intro->setObjectName(QStringLiteral("wordQuizIntro"));
    intro->setLineHeight(1.6);
    column->addWidget(intro);
    // Before the loading has ended an empty list says nothing about the file, so the notice waits
    // for it.
    if (m_loaded)
        if (QWidget* notice = quizMissingNotice(this)) {
            column->addSpacing(12);
            column->addWidget(notice);
        }
    column->addSpacing(16);
    for (const WordQuizSurah& group : m_surahs) {
        const QString name = m_names.value(group.surah);
        const QString title = name.isEmpty() ? formatNumerals(QString::number(group.surah)) : name;
        const QString subtitle = WordQuizCopy::questions(group.questions.size()) + QStringLiteral(" · ") +
                                 formatNumerals(QString::number(wordQuizStages(group.questions).size())) +
                                 QStringLiteral(" مراحل");
        // The action holds its own copies of the group and the title, so it doesn't depend on
        // m_surahs staying as it is.
        column->addWidget(row(
            title, subtitle,
            [this, group, title] {
                m_navigation.push(this, new WordQuizStagesScreen(group.surah, title, group.questions, m_navigation));
            },
            this));
        column->addSpacing(8);
    }
}

// ---- stages ----------------------------------------------------------------

WordQuizStagesScreen::WordQuizStagesScreen(int surah, QString title, QList<QuizQuestion> questions,
                                           StudyNavigation navigation, QWidget* parent)
    : StudyPage(std::move(title), 0, parent), m_surah(surah), m_stages(wordQuizStages(questions)),
      m_navigation(std::move(navigation)) {
    setObjectName(QStringLiteral("wordQuizStagesScreen"));
    setFooter(sourceLine(this));
    setOnThemeChange([this] {
        // Inside the constructor the bare name means the parameter, whose string has been moved
        // into the base class; the page's own title is asked for instead.
        setHeader(this->title());
        setFooter(sourceLine(this));
        render();
    });
    // Read before the first render(), which shows the best results in the rows.
    m_bests = WordQuizBests::read(Preferences::instance());
    render();
}

// Positions count from 1 and the list from 0, so m_stages[position] is already the following
// stage. With three stages, position 2 opens m_stages[1] and passes on the questions of
// m_stages[2]; position 3 passes on none, and that run offers no next stage.
void WordQuizStagesScreen::openStage(int position) {
    if (position < 1 || position > m_stages.size()) return;
    const WordQuizStage& stage = m_stages[position - 1];
    std::optional<QList<QuizQuestion>> next;
    if (position < m_stages.size()) next = m_stages[position].questions;
    m_navigation.push(
        this, new WordQuizRunScreen(m_surah, stage.stage, title(), position, stage.questions, next, m_navigation));
}

void WordQuizStagesScreen::render() {
    QVBoxLayout* column = body();
    clearLayout(column);
    for (int p = 1; p <= m_stages.size(); ++p) {
        const WordQuizStage& stage = m_stages[p - 1];
        const int count = int(stage.questions.size());
        QString subtitle = WordQuizCopy::questions(count);
        // The row is titled by its position, but the result is looked up by the stage's own
        // number, the same key under which the run saves it.
        const auto best = m_bests.constFind(WordQuizBests::stageKey(m_surah, stage.stage));
        if (best != m_bests.constEnd())
            subtitle +=
                QStringLiteral(" · ") +
                formatNumerals(
                    QCoreApplication::translate("WordQuizScreens", "أفضل نتيجة: %1 من %2").arg(*best).arg(count));
        column->addWidget(row(
            WordQuizCopy::stage(p), subtitle, [this, p] { openStage(p); }, this));
        column->addSpacing(8);
    }
}

bool WordQuizStagesScreen::event(QEvent* e) {
    // Back from a run (left or replaced by the next stage's): the results
    // are read again.
    if (e->type() == QEvent::Show) {
        // The constructor has already drawn the rows for the first showing, so only later ones
        // read the results and rebuild.
        if (m_shownOnce) {
            m_bests = WordQuizBests::read(Preferences::instance());
            render();
        }
        m_shownOnce = true;
    }
    return StudyPage::event(e);
}

// ---- run -------------------------------------------------------------------

WordQuizRunScreen::WordQuizRunScreen(int surah, int stage, QString surahTitle, int position,
                                     QList<QuizQuestion> questions, std::optional<QList<QuizQuestion>> next,
                                     StudyNavigation navigation, QWidget* parent)
    : StudyPage(surahTitle + QStringLiteral(" · ") + WordQuizCopy::stage(position), 0, parent), m_surah(surah),
      m_stage(stage), m_surahTitle(std::move(surahTitle)), m_position(position), m_questions(std::move(questions)),
      m_next(std::move(next)), m_navigation(std::move(navigation)) {
    // The page title was joined from the surah's title in the base initialiser, which runs before
    // m_surahTitle takes that string over.
    setObjectName(QStringLiteral("wordQuizRunScreen"));
    setFooter(sourceLine(this));
    setOnThemeChange([this] {
        setHeader(title());
        setFooter(sourceLine(this));
        render();
    });
    // Goes through prepare() rather than render(), because the first question needs its options
    // before it can be drawn.
    prepare();
}

// Sets up the question at m_index and must follow each change of it. The pick, the words and the
// options of the previous question are dropped first, so that nothing of them shows under the new
// one. With no questions the index is already at the end and the closing view is drawn.
void WordQuizRunScreen::prepare() {
    m_picked.reset();
    m_words.clear();
    m_options.clear();
    // Each preparation gets its own number. A verse that arrives late compares the number it was
    // started with and is dropped if another question, or the same one after a restart, has been
    // prepared since.
    const int generation = ++m_generation;
    if (m_index < m_questions.size()) {
        const QuizQuestion q = m_questions[m_index];
        m_options = wordQuizOptions(q);
        if (auto* quran = Registry::instance().tryFind<QuranRepository>()) {
            startDetached([](QPointer<WordQuizRunScreen> self, QuranRepository* quran, QuizQuestion q,
                             int generation) -> QCoro::Task<void> {
                const std::optional<VerseModel> verse = co_await quran->getVerse(q.surah, q.ayah);
                // A question left since (next, again) keeps its own words.
                if (!self || !verse || self->m_generation != generation) co_return;
                self->m_words = StudyExtrasRepository::spokenWords(verse->textAr);
                // An answer picked before the verse arrived survives this redraw, as it is kept in
                // m_picked and not in the widgets.
                self->render();
            }(QPointer<WordQuizRunScreen>(this), quran, q, generation));
        }
    }
    // Draws the question without waiting for the verse; until then it shows the stored phrase and
    // no ayah.
    render();
}

void WordQuizRunScreen::pick(int option) {
    // Only the first pick of a question counts, so the score can rise by at most one per question.
    if (m_picked || option < 0 || option >= m_options.size() || m_index >= m_questions.size()) return;
    m_picked = option;
    // The options are shuffled, so the right one is known by its text and not by its index.
    if (m_options[option] == m_questions[m_index].answer) ++m_score;
    render();
}

void WordQuizRunScreen::next() {
    // Moving on requires an answer. The index test makes a further call after the last question do
    // nothing, so the result isn't saved twice.
    if (!m_picked || m_index >= m_questions.size()) return;
    if (m_index + 1 < m_questions.size()) {
        ++m_index;
        prepare();
        return;
    }
    // Reached only from the last question: a run left halfway stores no result.
    WordQuizBests::save(Preferences::instance(), WordQuizBests::stageKey(m_surah, m_stage), m_score);
    // An index equal to the number of questions is what tells render() to draw the closing view.
    m_index = int(m_questions.size());
    render();
}

void WordQuizRunScreen::restart() {
    // Both must be reset before prepare(), which reads the index and redraws. A result already
    // saved stays and is replaced only by a better one.
    m_index = 0;
    m_score = 0;
    prepare();
}

void WordQuizRunScreen::goToNextStage() {
    // The emptiness test also guards the first() below, which requires at least one question.
    if (!m_next || m_next->isEmpty()) return;
    const QList<QuizQuestion> questions = *m_next;
    // The stage number comes from the questions themselves, because it forms the key of the saved
    // result; the position merely goes up by one for the title. After stage 1 with stages 1 and 3,
    // the page is titled as the second but saves under 3.
    m_navigation.replace(this, new WordQuizRunScreen(m_surah, questions.first().stage, m_surahTitle, m_position + 1,
                                                     questions, std::nullopt, m_navigation));
}

// Draws one of three views from the state: the closing one when the index has reached the end, the
// open question, or the answered question with its options marked and the button to go on.
void WordQuizRunScreen::render() {
    QVBoxLayout* column = body();
    clearLayout(column);
    const int count = int(m_questions.size());
    const QColor fg = khatmaFg(this), subtle = khatmaSubtle(this);
    if (m_index >= count) {
        column->addSpacing(24);
        auto* done = new StudyText(QCoreApplication::translate("WordQuizScreens", "انتهت المرحلة"), studyFont(20, 600),
                                   fg, 1, Qt::AlignHCenter);
        done->setObjectName(QStringLiteral("wordQuizDone"));
        column->addWidget(done);
        column->addSpacing(8);
        auto* result = new StudyText(WordQuizCopy::score(m_score, count), studyFont(16, 800), kWordQuizAccent, 1,
                                     Qt::AlignHCenter);
        result->setObjectName(QStringLiteral("wordQuizScore"));
        column->addWidget(result);
        column->addSpacing(20);
        auto* again = new QuizButton(QCoreApplication::translate("WordQuizScreens", "أعد المرحلة"), false, this);
        again->setObjectName(QStringLiteral("wordQuizAgain"));
        connect(again, &QAbstractButton::clicked, this, [this] { restart(); });
        column->addWidget(again);
        if (m_next) {
            column->addSpacing(8);
            auto* onward =
                new QuizButton(QCoreApplication::translate("WordQuizScreens", "المرحلة التالية"), true, this);
            onward->setObjectName(QStringLiteral("wordQuizNextStage"));
            connect(onward, &QAbstractButton::clicked, this, [this] { goToNextStage(); });
            column->addWidget(onward);
        }
        // Nothing below may run at the end, since the index no longer points at a question.
        return;
    }
    const QuizQuestion& q = m_questions[m_index];
    auto* progress = new StudyText(WordQuizCopy::progress(m_index + 1, count), studyFont(12), subtle, 1);
    progress->setObjectName(QStringLiteral("wordQuizProgressText"));
    column->addWidget(progress);
    column->addSpacing(6);
    // The bar moves on with the answer, not with the step to the next question: for the fourth of
    // ten it stands at 0.3 before the pick and at 0.4 after it.
    column->addWidget(new QuizProgress(m_picked ? qreal(m_index + 1) / count : qreal(m_index) / count));
    column->addSpacing(12);

    const StudyPalette palette = StudyPalette::of(khatmaIsDark(this));
    auto* card = new BrowseBox(palette.card, 12, palette.divider);
    card->setObjectName(QStringLiteral("wordQuizCard"));
    auto* inside = new QVBoxLayout(card);
    inside->setContentsMargins(16, 16, 16, 16);
    inside->setSpacing(0);
    if (!m_words.isEmpty()) {
        QColor ink = fg;
        ink.setAlphaF(0.85);
        const AppTextStyle plain = AppTextStyles::quranText(19, 400, 1.9).withColor(ink);
        const AppTextStyle marked = AppTextStyles::quranText(19, 700, 1.9).withColor(kWordQuizAccent);
        QString html;
        for (int i = 0; i < m_words.size(); ++i) {
            const int position = i + 1;
            // Word positions count from 1 and the end is exclusive: word 3 with a count of 2 marks
            // the third and fourth words.
            const bool asked = position >= q.word && position < q.word + q.wordCount;
            html += browseSpan(m_words[i] + QLatin1Char(' '), asked ? marked : plain, 1.0);
        }
        html += browseSpan(QStringLiteral("﴿") + formatNumerals(QString::number(q.ayah)) + QStringLiteral("﴾"),
                           plain.withSize(15), 1.0);
        QLabel* ayah = browseRichLabel(browseBlock(html, 19 * 1.9), true, false);
        ayah->setObjectName(QStringLiteral("wordQuizAyah"));
        ayah->setAlignment(Qt::AlignCenter);
        inside->addWidget(ayah);
        inside->addSpacing(16);
    }
    // Works with the words still empty, in which case the stored phrase is asked about.
    auto* asked = new StudyText(WordQuizCopy::question(wordQuizAskedWords(q, m_words)), studyFont(14, 800), fg,
                                std::nullopt, Qt::AlignHCenter);
    asked->setObjectName(QStringLiteral("wordQuizQuestion"));
    inside->addWidget(asked);
    column->addWidget(card);
    column->addSpacing(12);

    for (int i = 0; i < m_options.size(); ++i) {
        auto* option = new QuizButton(m_options[i], false, this);
        option->setObjectName(QStringLiteral("wordQuizOption"));
        // After the pick the right option turns green whether or not it was chosen, and a wrong
        // choice turns red. The green test comes first, so a right pick is never red; the options
        // left over stay untinted.
        if (m_picked) {
            option->setEnabled(false);
            if (m_options[i] == q.answer)
                option->setTint(QColor::fromRgbF(0x4C / 255.0, 0xAF / 255.0, 0x50 / 255.0, 0.15));
            else if (*m_picked == i)
                option->setTint(QColor::fromRgbF(0xF4 / 255.0, 0x43 / 255.0, 0x36 / 255.0, 0.12));
        } else {
            connect(option, &QAbstractButton::clicked, this, [this, i] { pick(i); });
        }
        column->addWidget(option);
        column->addSpacing(8);
    }
    if (m_picked) {
        column->addSpacing(8);
        auto* onward = new QuizButton(QCoreApplication::translate("WordQuizScreens", "التالي"), true, this);
        onward->setObjectName(QStringLiteral("wordQuizNext"));
        connect(onward, &QAbstractButton::clicked, this, [this] { next(); });
        column->addWidget(onward);
        // The options are disabled by now and can't hold the focus; with it on this button, the
        // space bar leads on to the next question.
        onward->setFocus();
    }
}
