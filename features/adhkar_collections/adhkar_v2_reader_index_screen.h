#pragma once

#include "data/adhkar/adhkar_v2_model.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QScrollArea;
class QVBoxLayout;
class AdhkarV2IndexEntryCard;

// The looks of an index card's badges: its place, the state while not done
// (neutral), the current mark (accent), the entry's title (category) and
// the done mark (done).
enum class AdhkarV2BadgeStyle { neutral, accent, category, done };
class AdhkarV2SwipeToDelete;

// The index of a reading: a search field, the day's progress of the list and
// one card per entry. Reading it, a tap on a card closes the page and hands
// back the entry's place. Managing a user collection, the cards cannot be
// tapped; a card dragged toward the right edge (or Delete on a focused card)
// leaves the list at once and is removed through the action, and comes back
// in its place when the removal fails.
class AdhkarV2ReaderIndexScreen : public QWidget {
    Q_OBJECT

public:
    using RemoveAction = std::function<QCoro::Task<void>(AdhkarV2CategoryEntry)>;

    struct Item {
        AdhkarV2CategoryEntry entry;
        int originalIndex = 0;
    };

    AdhkarV2ReaderIndexScreen(QString title, QList<AdhkarV2CategoryEntry> entries, int currentIndex,
                              QHash<qint64, int> doneCounts, RemoveAction onRemove = {},
                              std::function<void(int)> onChosen = {}, QWidget* parent = nullptr);

    // The entries whose text, title, citation or reference hold the trimmed
    // query, with their places in the list as it is now.
    QList<Item> filtered() const;
    void setQuery(const QString& query);
    const QList<AdhkarV2CategoryEntry>& entries() const { return m_entries; }
    bool isManaging() const { return bool(m_onRemove); }
    // "done/total" in the user's digits and the bar's fraction.
    QString progressCount() const;
    double progress() const;
    QString messageText() const;
    QLineEdit* searchField() const { return m_search; }
    QList<AdhkarV2IndexEntryCard*> cards() const;
    // Managing: what lets the card at a place be swiped away.
    AdhkarV2SwipeToDelete* swipeOf(AdhkarV2IndexEntryCard* card) const;
    // Removes an entry in the managing role: at once from the list, then
    // through the action.
    QCoro::Task<void> handleRemove(AdhkarV2CategoryEntry entry);

private:
    bool isDone(const AdhkarV2CategoryEntry& entry) const;
    void rebuild();
    void choose(int originalIndex);

    QString m_title;
    QList<AdhkarV2CategoryEntry> m_given;
    QList<AdhkarV2CategoryEntry> m_entries;
    int m_current;
    QHash<qint64, int> m_done;
    RemoveAction m_onRemove;
    std::function<void(int)> m_onChosen;
    QString m_query;
    QWidget* m_lane = nullptr;
    QLineEdit* m_search = nullptr;
    QLabel* m_count = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_hint = nullptr;
    QLabel* m_message = nullptr;
    QVBoxLayout* m_cards = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_topBar = nullptr;

protected:
    void resizeEvent(QResizeEvent*) override;
};

// One card of the index: "n/total", the title, "الحالي" on the current
// entry and its state, then the text and, under a hairline, the source line.
class AdhkarV2IndexEntryCard : public QWidget {
    Q_OBJECT

public:
    struct Options {
        int number = 1;
        int total = 1;
        bool current = false;
        bool done = false;
        int target = 1;
        int doneCount = 0;
        QString title;
        QString text;
        QString sourceLine;
        std::function<void()> onTap;  // reading: jump there; none while managing
    };

    explicit AdhkarV2IndexEntryCard(Options options, QWidget* parent = nullptr);

    const Options& options() const { return m_options; }
    QString stateText() const;
    QStringList badges() const;
    QList<std::pair<QString, AdhkarV2BadgeStyle>> styledBadges() const;

protected:
    void mouseReleaseEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    Options m_options;
    bool m_pressed = false;
};

// The state line of an index card: "مكتمل ✓", "غير مكتمل" for a single
// recitation, else "done/target×" in the user's digits.
QString adhkarV2IndexStateText(bool done, int doneCount, int target);
