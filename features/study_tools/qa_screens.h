#pragma once

#include "data/study/study_extras_repository.h"
#include "features/study_tools/study_navigation.h"
#include "features/study_tools/study_page.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QTimer;

inline const QColor kQaAccent = QColor::fromRgb(0x7A5BA6);

// "سؤال واحد", "سؤالان", then the number with "أسئلة" (3 to 10 modulo 100),
// "سؤالًا" (11 and up) or "سؤال" (0 to 2 modulo 100: 0, 100, 101, 102).
QString qaQuestionCount(qint64 count);

// One question. A question with options and a right index is answered by
// picking an option (final); any other is revealed and hidden by a tap on
// the card. With a set the card offers its save button; `onOpened` runs when
// an answer is first picked or the answer is revealed.
class QaCard : public QWidget {
    Q_OBJECT

public:
    QaCard(QaItem item, qreal scale = 1.0, std::optional<QaSet> set = std::nullopt, std::function<void()> onOpened = {},
           QWidget* parent = nullptr);

    const QaItem& item() const { return m_item; }
    bool isChoice() const { return !m_item.options.isEmpty() && m_item.correct.has_value(); }
    bool isAnswerShown() const { return m_revealed || (isChoice() && m_chosen.has_value()); }
    std::optional<int> chosen() const { return m_chosen; }
    QList<QAbstractButton*> optionButtons() const;
    // What a tap on the card does (nothing for a choice question).
    void toggle();
    void choose(int option);

protected:
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void render();

    QaItem m_item;
    qreal m_scale;
    std::optional<QaSet> m_set;
    std::function<void()> m_onOpened;
    bool m_revealed = false;
    std::optional<int> m_chosen;
};

// The question sets of the study database.
class QaSetsScreen : public StudyPage {
    Q_OBJECT

public:
    explicit QaSetsScreen(StudyNavigation navigation, QWidget* parent = nullptr);
    QList<QaSet> sets() const { return m_sets; }

private:
    void render();

    StudyNavigation m_navigation;
    QList<QaSet> m_sets;
    bool m_loaded = false;
};

// The questions of one set, optionally brought to one of them. The question
// at the top is recorded 400 ms after the scrolling stops.
class QaListScreen : public StudyPage {
    Q_OBJECT

public:
    static constexpr int kSettleMs = 400;

    QaListScreen(QaSet set, std::optional<qint64> item, QWidget* parent = nullptr);
    QList<QaItem> items() const { return m_items; }
    QaCard* card(qint64 id) const;
    QTimer* settleTimer() const { return m_settle; }

private:
    void render();
    void settled();

    QaSet m_set;
    std::optional<qint64> m_item;
    QList<QaItem> m_items;
    QHash<qint64, QPointer<QWidget>> m_cards;
    QTimer* m_settle;
};
