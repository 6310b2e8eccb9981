#pragma once

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

class AsmaPager;
class QLabel;
class StudyText;
struct HusnaName;

// A run of a description: plain, or a Quran quotation between ﴿ and ﴾.
struct AsmaTextRun {
    QString text;
    bool quotation = false;
    bool operator==(const AsmaTextRun&) const = default;
};
QList<AsmaTextRun> asmaDescriptionRuns(const QString& text);

// What sharing a name sends: the name, an empty line, its description (or
// its meaning).
QString asmaShareText(const HusnaName& entry);

// Whether a name's page carries the credit line: only for a description of
// its own, not one that repeats the meaning.
bool asmaShowsCredit(const HusnaName& entry);

// The neighbouring name in the detail screen's bottom bar, with a chevron
// on its outer side; empty space when there is no neighbour.
class AsmaNavNameButton : public QAbstractButton {
    Q_OBJECT

public:
    AsmaNavNameButton(bool next, QColor color, QWidget* parent = nullptr);
    void setName(const QString& name, bool enabled);
    QString name() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool m_next;
    StudyText* m_label;
};

// The Names one per page in a pager opened at `initialIndex` (clamped), with
// a bar that steps to the neighbours and shares the name in view. Always
// right to left.
class AsmaHusnaDetailScreen : public QWidget {
    Q_OBJECT

public:
    explicit AsmaHusnaDetailScreen(int initialIndex, QWidget* parent = nullptr);

    bool isReady() const { return m_ready; }
    int currentIndex() const { return m_index; }
    AsmaPager* pager() const { return m_pager; }
    AsmaNavNameButton* previousButton() const { return m_previous; }
    AsmaNavNameButton* nextButton() const { return m_next; }
    QAbstractButton* shareButton() const { return m_share; }

    void goTo(int index);
    void goNext() { goTo(m_index + 1); }
    void goPrevious() { goTo(m_index - 1); }

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    QCoro::Task<void> loadDescriptions();
    void build();
    QWidget* buildPage(int index);
    void refreshBar();

    int m_initial;
    int m_index;
    bool m_ready = false;
    QWidget* m_body = nullptr;
    AsmaPager* m_pager = nullptr;
    AsmaNavNameButton* m_previous = nullptr;
    AsmaNavNameButton* m_next = nullptr;
    QAbstractButton* m_share = nullptr;
};

// The page colour of the detail screen and the viewer.
QColor asmaPageColour(bool dark);
