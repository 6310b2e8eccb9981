#pragma once

#include "data/adhkar/adhkar_model.h"
#include "platform/base/observable.h"

#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QWidget>

#include <vector>

class AdhkarController;
class AdhkarThinProgress;
class QVariantAnimation;
class QScrollArea;
class QVBoxLayout;

// An item's text as the list shows it: rich text, its Quran in the Quran
// face (passages of the loaded table as their ayahs), prose as written.
QString adhkarListTextHtml(const DhikrItem& item);

// The items whose text, source or reference holds the trimmed query as it
// is typed (no folding of letters or marks); all of them for an empty one.
QList<DhikrItem> adhkarItemsMatching(const QList<DhikrItem>& items, const QString& query);

// A rounded search field of the adhkar readers, right to left, with the
// magnifier at the start and a gold border while it has the focus.
class AdhkarReaderSearchField : public QLineEdit {
    Q_OBJECT

public:
    AdhkarReaderSearchField(const QString& hint, bool translucent, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;

private:
    bool m_translucent;
};

// A fully rounded pill of bold gold text on a faint gold fill.
class AdhkarSoftMetricPill : public QLabel {
    Q_OBJECT

public:
    explicit AdhkarSoftMetricPill(const QString& text, QWidget* parent = nullptr);
};

// A whole classic category as one list: the search, the summary of what is
// done today, and every item (also those left out of the wird) with its
// save button. It counts nothing.
class AdhkarScrollReaderBody : public QWidget {
    Q_OBJECT

public:
    AdhkarScrollReaderBody(QString title, AdhkarController& controller, QWidget* parent = nullptr);
    ~AdhkarScrollReaderBody() override;

    AdhkarReaderSearchField* searchField() const { return m_search; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // The cards shown now, in order.
    QList<QWidget*> cards() const;
    // "done/all" of the summary, in the user's numerals.
    QString summaryText() const;
    // The line shown when a search keeps nothing.
    QLabel* noResultsLine() const { return m_noResults; }

private:
    void rebuild();
    void refreshSummary();

    QString m_title;
    AdhkarController& m_controller;
    QString m_query;
    AdhkarReaderSearchField* m_search = nullptr;
    AdhkarSoftMetricPill* m_metric = nullptr;
    AdhkarThinProgress* m_progress = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_list = nullptr;
    QLabel* m_noResults = nullptr;
    std::vector<Subscription> m_subscriptions;
    bool m_rebuildQueued = false;
};

// A thin gold bar with rounded ends that animates to its value.
class AdhkarThinProgress : public QWidget {
    Q_OBJECT

public:
    explicit AdhkarThinProgress(int animationMs, QWidget* parent = nullptr);
    void setValue(double value);
    double value() const { return m_target; }
    QSize sizeHint() const override { return {100, 5}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QVariantAnimation* m_anim;
    double m_shown = 0;
    double m_target = 0;
    bool m_first = true;
};

// The whole category as a page of its own, with a back button; opened by
// the card reader's "عرض الكل".
class AdhkarScrollViewPage : public QWidget {
    Q_OBJECT

public:
    AdhkarScrollViewPage(QString title, AdhkarController& controller, QWidget* parent = nullptr);
    AdhkarScrollReaderBody* body() const { return m_body; }

private:
    AdhkarScrollReaderBody* m_body;
};
