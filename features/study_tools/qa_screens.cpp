/*
 * Shows the question sets, and for a chosen set its questions as cards that reveal an answer or
 * mark a chosen option. Both screens draw at once, load their rows in a detached coroutine and
 * draw again when these arrive. Each render() empties its layout and rebuilds it from the members,
 * so data, theme and state changes go through the same path. The list screen also records visits:
 * of the set when no particular question was asked for, of a question when its card is opened, and
 * of the topmost one when scrolling comes to rest.
 */
#include "features/study_tools/qa_screens.h"

#include "core/l10n/numerals.h"
#include "core/startup/detached_task.h"
#include "core/study_marks/study_marks.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/sliver_scroll_page.h"
#include "ui/widgets/tap_target.h"
#include "data/library/library_packs.h"
#include "data/study/study_extras_db.h"
#include "features/khatma/khatma_labels.h"
#include "features/quran_base/controller/study_text_utils.h"
#include "features/study_tools/browse_widgets.h"
#include "features/study_tools/corpus_widgets.h"
#include "features/study_tools/study_marks_views.h"
#include "features/study_tools/study_scroll.h"
#include "features/study_tools/study_tool.h"
#include "features/study_tools/study_widgets.h"

#include <QCoreApplication>
#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QLabel* richText(const QString& text, const QColor& colour, qreal scale) {
    QLabel* label = browseRichLabel(browseRuns(StudyTextUtils::buildWaqafatRichText(text, colour), scale), true, false);
    label->setObjectName(QStringLiteral("qaText"));
    return label;
}

// An outlined option: its fill tells right (green) and wrong (red) once
// the question is answered.
class QaOption : public QAbstractButton {
public:
    QaOption(const QString& text, qreal scale, QColor ink, QColor border, QWidget* parent = nullptr)
        : QAbstractButton(parent), m_ink(std::move(ink)), m_border(std::move(border)) {
        setObjectName(QStringLiteral("qaOption"));
        setText(text);
        setAccessibleName(text);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        m_font = studyFont(14 * scale);
        // A fixed vertical policy with height-for-width gives the button exactly the height its
        // wrapped text needs, with no stretching in a tall column.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    void setFill(QColor fill) {
        m_fill = std::move(fill);
        update();
    }
    QColor fill() const { return m_fill; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        // The 32 and 22 are the text insets of paintEvent(), 16 on each side and 11 above and
        // below; change them together or the text will be cut. Text that wraps to 40 pixels gives
        // a button 62 high. The 10000 only leaves room for wrapping, and qMax keeps the width
        // positive when the button is narrower than its insets.
        const QRect box =
            QFontMetrics(m_font).boundingRect(QRect(0, 0, qMax(1, width - 32), 10000), Qt::TextWordWrap, text());
        return box.height() + 22;
    }
    QSize sizeHint() const override { return {320, heightForWidth(320)}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setLayoutDirection(Qt::RightToLeft);
        // Moved in by half of the widest pen, 1.5, so the focus frame is not clipped at the
        // widget's edge.
        const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        p.setPen(QPen(hasFocus() ? kStudyGold : m_border, hasFocus() ? 1.5 : 1));
        // An invalid colour means that no fill was set, which is the state of an option until it
        // is marked right or wrong.
        p.setBrush(m_fill.isValid() ? m_fill : QColor(Qt::transparent));
        p.drawRoundedRect(box, 10, 10);
        p.setFont(m_font);
        QColor ink = m_ink;
        // Once the question is answered every option is disabled; those left unmarked fade, while
        // the coloured ones keep their full ink.
        if (!isEnabled() && !m_fill.isValid()) ink.setAlphaF(0.7);
        p.setPen(ink);
        // The painter runs right to left, where Qt would mirror AlignRight to the left;
        // AlignAbsolute keeps the text at the right edge.
        p.drawText(rect().adjusted(16, 11, -16, -11),
                   Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter | Qt::TextWordWrap, text());
    }

private:
    QFont m_font;
    QColor m_ink, m_border, m_fill;
};

QWidget* sourceLine(const QWidget* context) {
    // The server's host is named only when an address is set; otherwise the line closes up without
    // it.
    const QString host = libraryPacksServerAddress().host();
    QColor faded = khatmaSubtle(context);
    faded.setAlphaF(0.7);
    auto* text = new StudyText(QStringLiteral("المصدر: الموسوعة القرآنية") +
                                   (host.isEmpty() ? QString() : QStringLiteral(" ") + host) +
                                   QStringLiteral("، القرآن سؤال وجواب"),
                               studyFont(11), faded, std::nullopt, Qt::AlignHCenter);
    text->setObjectName(QStringLiteral("qaSource"));
    return text;
}

// What the page says when the study database is not there.
QWidget* studyDatabaseNotice(const QWidget* context) {
    // Missing and failed get different texts: the first names the file to install, the second
    // passes on the database's own error. Any other state gives null, so callers must test the
    // result before adding it.
    const StudyExtrasDb& db = StudyExtrasDb::instance();
    if (db.state() == StudyExtrasDb::State::missing)
        return studyMissingNotice(
            QCoreApplication::translate("QaScreens", "قاعدة بيانات الدراسة غير مثبّتة على هذا الجهاز"),
            QStringLiteral("لا تُعرض مجموعات الأسئلة حتى تُثبَّت قاعدة بياناتها (") + QLatin1String(StudyExtrasDb::kAsset) +
                QStringLiteral(")."),
            context);
    if (db.state() == StudyExtrasDb::State::failed)
        return studyMissingNotice(QCoreApplication::translate("QaScreens", "تعذّر فتح قاعدة بيانات الدراسة"),
                                  db.problem().value_or(QString()), context);
    return nullptr;
}

}  // namespace

QString qaQuestionCount(qint64 count) {
    if (count == 1) return QStringLiteral("سؤال واحد");
    if (count == 2) return QStringLiteral("سؤالان");
    // The noun follows the last two digits: 105 leaves 5 and takes the plural, 111 leaves 11 and
    // takes the accusative singular. Remainders 0, 1 and 2, as in 100, 201 or 302, keep the plain
    // singular, and so does a count of 0. Exactly 1 and 2 were already put in words without a
    // digit.
    const qint64 m = count % 100;
    QString noun = QStringLiteral("سؤال");
    if (m >= 3 && m <= 10)
        noun = QStringLiteral("أسئلة");
    else if (m >= 11)
        noun = QStringLiteral("سؤالًا");
    return formatNumerals(QString::number(count)) + QLatin1Char(' ') + noun;
}

// ---- card ------------------------------------------------------------------

QaCard::QaCard(QaItem item, qreal scale, std::optional<QaSet> set, std::function<void()> onOpened, QWidget* parent)
    : QWidget(parent), m_item(std::move(item)), m_scale(scale), m_set(std::move(set)), m_onOpened(std::move(onOpened)) {
    setObjectName(QStringLiteral("qaCard"));
    setLayoutDirection(Qt::RightToLeft);
    // Only a card with a hidden answer is itself a target for clicks and keys; on a choice card
    // the option buttons take them.
    if (!isChoice()) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    // Must be in place before render(), which casts layout() to this type without checking.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    render();
}

QList<QAbstractButton*> QaCard::optionButtons() const {
    QList<QAbstractButton*> out;
    // Finds the options by the object name QaOption gives itself, so the two names must stay the
    // same.
    for (QAbstractButton* b : findChildren<QAbstractButton*>(QStringLiteral("qaOption"))) out.append(b);
    return out;
}

void QaCard::toggle() {
    if (isChoice()) return;
    m_revealed = !m_revealed;
    render();
    // Called on revealing only; hiding the answer again reports nothing. It comes after render(),
    // so the card already shows its new state.
    if (m_revealed && m_onOpened) m_onOpened();
}

void QaCard::choose(int option) {
    // The first choice is final. `m_chosen` is tested for having a value, not for being nonzero,
    // so choosing option 0 also locks the card. An index outside the options is ignored.
    if (!isChoice() || m_chosen || option < 0 || option >= m_item.options.size()) return;
    m_chosen = option;
    render();
    if (m_onOpened) m_onOpened();
}

// Rebuilds the whole card from the item, `m_chosen` and the revealed state. Nothing worth keeping
// may live in the child widgets, since they are replaced on every toggle, choice and palette
// change.
void QaCard::render() {
    auto* column = static_cast<QVBoxLayout*>(layout());
    clearLayout(column);
    const QColor fg = khatmaFg(this), subtle = khatmaSubtle(this);
    auto* first = new QHBoxLayout;
    first->setSpacing(8);
    QLabel* question = richText(m_item.question, fg, m_scale);
    question->setObjectName(QStringLiteral("qaQuestion"));
    first->addWidget(question, 1);
    // A saved place names the set as well as the question, so a card made without a set offers no
    // save button.
    if (m_set) {
        // Copied into the lambda so that building the place does not depend on this card or its
        // members.
        const QaSet set = *m_set;
        const QaItem item = m_item;
        auto* save = new StudySaveButton(
            [set, item] {
                return StudyPlaces::qaItem(int(set.id), set.title, int(set.count), int(item.id), item.question);
            },
            15, kQaAccent, true);
        save->setObjectName(QStringLiteral("qaSave"));
        first->addWidget(save, 0, Qt::AlignTop);
    }
    column->addLayout(first);
    if (isChoice()) {
        column->addSpacing(8);
        // QColor::darker() with a factor under 100 lightens. In the dark theme a brightness of 60
        // becomes 60 * 100 / 60 = 100; in the light one 230 becomes 230 * 100 / 115 = 200. The
        // border thus stands out from the card in both.
        const QColor border = StudyPalette::of(khatmaIsDark(this)).divider.darker(khatmaIsDark(this) ? 60 : 115);
        for (int i = 0; i < m_item.options.size(); ++i) {
            auto* option = new QaOption(m_item.options[i], m_scale, fg, border);
            if (m_chosen) {
                option->setEnabled(false);
                // The right option is tested first, so a right choice turns green and not red.
                // With option 2 correct and option 0 chosen, 2 turns green, 0 turns red and the
                // others stay without a fill.
                if (m_item.correct && *m_item.correct == i)
                    option->setFill(QColor::fromRgbF(0x4C / 255.0, 0xAF / 255.0, 0x50 / 255.0, 0.15));
                else if (*m_chosen == i)
                    option->setFill(QColor::fromRgbF(0xF4 / 255.0, 0x43 / 255.0, 0x36 / 255.0, 0.12));
            } else {
                // Connected only while the question is open; the index is captured by value
                // because `i` goes on changing.
                connect(option, &QAbstractButton::clicked, this, [this, i] { choose(i); });
            }
            column->addWidget(option);
            // The gap goes between options only, so none is left hanging after the last.
            if (i + 1 < m_item.options.size()) column->addSpacing(6);
        }
    }
    if (isAnswerShown()) {
        // An empty answer adds neither label nor spacing, so a choice question can show just its
        // marks and an explanation.
        if (!m_item.answer.isEmpty()) {
            column->addSpacing(8);
            QColor faded = fg;
            faded.setAlphaF(0.85);
            QLabel* answer = richText(m_item.answer, faded, m_scale);
            answer->setObjectName(QStringLiteral("qaAnswer"));
            column->addWidget(answer);
        }
        if (m_item.explanation) {
            column->addSpacing(6);
            QLabel* explanation = richText(*m_item.explanation, subtle, m_scale);
            explanation->setObjectName(QStringLiteral("qaExplanation"));
            column->addWidget(explanation);
        }
    } else if (!isChoice()) {
        // Reached only by a card that is not a choice and whose answer is still hidden; the hint
        // goes away with the next render() after the reveal.
        column->addSpacing(8);
        auto* hint = new StudyText(QCoreApplication::translate("QaScreens", "اضغط لإظهار الجواب"), studyFont(12, 700),
                                   kQaAccent, 1);
        hint->setObjectName(QStringLiteral("qaHint"));
        column->addWidget(hint);
    }
    // The question may hold HTML, which a screen reader should not read out.
    setAccessibleName(StudyTextUtils::stripHtml(m_item.question));
}

void QaCard::mouseReleaseEvent(QMouseEvent* e) {
    // No test for choice cards is needed, since toggle() does nothing on them.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) toggle();
    QWidget::mouseReleaseEvent(e);
}

void QaCard::keyPressEvent(QKeyEvent* e) {
    // The choice test comes first so that on a choice card the activation keys still reach the
    // base class instead of being swallowed here.
    if (!isChoice() && isActivationKey(e)) {
        toggle();
        return;
    }
    QWidget::keyPressEvent(e);
}

void QaCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const StudyPalette palette = StudyPalette::of(khatmaIsDark(this));
    p.setPen(QPen(hasFocus() ? kStudyGold : palette.divider, hasFocus() ? 1.5 : 1));
    p.setBrush(palette.card);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 12, 12);
}

void QaCard::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The labels get their colours when they are built, so a new palette needs a rebuild. A
    // revealed answer or a choice survives it, being kept in members.
    if (e->type() == QEvent::PaletteChange) render();
}

// ---- sets ------------------------------------------------------------------

QaSetsScreen::QaSetsScreen(StudyNavigation navigation, QWidget* parent)
    : StudyPage(QCoreApplication::translate("QaScreens", "القرآن سؤال وجواب"), 20, parent),
      m_navigation(std::move(navigation)) {
    setObjectName(QStringLiteral("qaSetsScreen"));
    setFooter(sourceLine(this));
    // Header, footer and body are all remade because their colours are fixed when they are built.
    setOnThemeChange([this] {
        setHeader(title());
        setFooter(sourceLine(this));
        render();
    });
    // Draws the banner and the intro at once, before the sets have been read.
    render();
    // The page is passed as a parameter, not captured: parameters are copied into the coroutine's
    // frame, while captures would die with the temporary lambda at the first suspension.
    startDetached([](QPointer<QaSetsScreen> self) -> QCoro::Task<void> {
        QList<QaSet> sets = co_await StudyExtrasRepository::instance().qaSets();
        // The page may have been closed during the read; the guarded pointer is then null and the
        // result is dropped.
        if (!self) co_return;
        self->m_sets = std::move(sets);
        // Set before render(), which shows the database notice only once loading has ended.
        self->m_loaded = true;
        self->render();
    }(QPointer<QaSetsScreen>(this)));
}

void QaSetsScreen::render() {
    QVBoxLayout* column = body();
    clearLayout(column);
    column->addWidget(new StudyResumeBanner(QStringLiteral("qa")));
    auto* intro =
        new StudyText(QCoreApplication::translate("QaScreens", "أسئلة وأجوبة في علوم القرآن وتفسيره وأحكامه."),
                      studyFont(13), khatmaSubtle(this));
    intro->setObjectName(QStringLiteral("qaIntro"));
    column->addWidget(intro);
    if (m_loaded)
        if (QWidget* notice = studyDatabaseNotice(this)) {
            column->addSpacing(12);
            column->addWidget(notice);
        }
    column->addSpacing(16);
    const StudyPalette palette = StudyPalette::of(khatmaIsDark(this));
    for (const QaSet& set : m_sets) {
        // Opened without a question, so the list starts at its top and records a visit to the set
        // itself. The set is copied because the list it comes from is gone from the loop's reach
        // by the time of the tap.
        auto* card = new StudyTapCard([this, set] { m_navigation.push(this, new QaListScreen(set, std::nullopt)); },
                                      palette.card, palette.divider, 12);
        card->setObjectName(QStringLiteral("qaSetCard"));
        card->setAccessibleName(set.title);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(16, 16, 16, 16);
        row->setSpacing(12);
        auto* icon = new FaIcon(faRegular(0xF059), 20, kQaAccent);
        // Lets clicks on the icon fall through to the card beneath; the chevron below does the
        // same.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(icon, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(3);
        texts->addWidget(new StudyText(set.title, studyFont(15, 800), khatmaFg(this), 2));
        QStringList parts;
        // The description is optional and skipped when empty, so the separator appears only when
        // there are two parts to join.
        if (set.description && !set.description->isEmpty()) parts.append(*set.description);
        parts.append(qaQuestionCount(set.count));
        auto* sub = new StudyText(parts.join(QStringLiteral(" · ")), studyFont(12.5), khatmaSubtle(this), 2);
        sub->setObjectName(QStringLiteral("qaSetLine"));
        texts->addWidget(sub);
        row->addLayout(texts, 1);
        auto* chevron = new FaIcon(faSolid(0xF053), 11, khatmaSubtle(this));
        chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(chevron, 0, Qt::AlignVCenter);
        column->addWidget(card);
        column->addSpacing(8);
    }
}

// ---- list ------------------------------------------------------------------

QaListScreen::QaListScreen(QaSet set, std::optional<qint64> item, QWidget* parent)
    : StudyPage(set.title, 20, parent), m_set(std::move(set)), m_item(item) {
    // The base class is built before the members, so it has read set.title before `set` is moved
    // into `m_set`; from here on only `m_set` may be used.
    setObjectName(QStringLiteral("qaListScreen"));
    setFooter(sourceLine(this));
    m_settle = new QTimer(this);
    // Single shot, so one pause in scrolling calls settled() once.
    m_settle->setSingleShot(true);
    m_settle->setInterval(kSettleMs);
    connect(m_settle, &QTimer::timeout, this, [this] { settled(); });
    // Each stop of the scrolling starts the wait again.
    connect(scroll()->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // start() on a running timer begins the interval anew, so only the last move of a scroll
        // counts. While no questions are loaded there is nothing to record.
        if (!m_items.isEmpty()) m_settle->start();
    });
    setOnThemeChange([this] {
        setHeader(title());
        setFooter(sourceLine(this));
        render();
    });
    // When a question was asked for, the set as a whole is not recorded as visited.
    if (!m_item)
        startDetached(StudyMarks::instance().visit(StudyPlaces::qaSet(int(m_set.id), m_set.title, int(m_set.count))));
    startDetached([](QPointer<QaListScreen> self, qint64 setId) -> QCoro::Task<void> {
        QList<QaItem> items = co_await StudyExtrasRepository::instance().qaItems(setId);
        if (!self) co_return;
        self->m_items = std::move(items);
        // The cards must exist before the scrolling below, which looks up the wanted one in
        // `m_cards`.
        self->render();
        if (!self->m_item) co_return;
        int position = -1;
        for (int i = 0; i < self->m_items.size(); ++i)
            if (self->m_items[i].id == *self->m_item) position = i;
        // Position -1 means the question is no longer in the set, and 0 that it is already at the
        // top; neither needs scrolling.
        if (position < 1) co_return;
        co_await scrollToStudyItem(QPointer<QScrollArea>(self->scroll()), int(self->m_items.size()), position,
                                   self->m_cards.value(*self->m_item));
    }(QPointer<QaListScreen>(this), m_set.id));
}

// Gives null for an unknown id as well as for a card that has since been deleted, because the map
// holds guarded pointers.
QaCard* QaListScreen::card(qint64 id) const { return qobject_cast<QaCard*>(m_cards.value(id).data()); }

void QaListScreen::render() {
    QVBoxLayout* column = body();
    clearLayout(column);
    // Cleared together with the layout, so card() and settled() see only the cards of the present
    // build.
    m_cards.clear();
    if (QWidget* notice = studyDatabaseNotice(this)) column->addWidget(notice);
    for (const QaItem& item : m_items) {
        const QaSet set = m_set;
        // The callback runs when the card is revealed or answered and records a visit to that
        // question. It holds copies of set and item, so it does not lean on the loop's references.
        // Cards made here start closed and unanswered.
        auto* card = new QaCard(item, 1.0, set, [set, item] {
            startDetached(StudyMarks::instance().visit(
                StudyPlaces::qaItem(int(set.id), set.title, int(set.count), int(item.id), item.question)));
        });
        m_cards.insert(item.id, card);
        column->addWidget(card);
        column->addSpacing(8);
    }
}

void QaListScreen::settled() {
    // Asks which card is topmost in the visible part of the page; when there is none, nothing is
    // recorded.
    const auto top = topmostStudyItem(m_cards, scroll()->viewport(), 56);
    if (!top) return;
    // The map gives only an id, so the item is looked up again for the question text that the
    // place carries.
    for (const QaItem& item : m_items)
        if (item.id == *top) {
            startDetached(StudyMarks::instance().visit(
                StudyPlaces::qaItem(int(m_set.id), m_set.title, int(m_set.count), int(item.id), item.question)));
            return;
        }
}
