#pragma once

#include "core/study_marks/study_place.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QVariantAnimation;
class QVBoxLayout;
class SliverScrollPage;
class Subscription;

// The switch between the two lists: a rounded bar of equal segments, the
// chosen one on a light gold fill. Arrow keys and clicks choose; the fill
// slides over 180 ms while the choice takes effect at once.
class StudyTabs : public QWidget {
    Q_OBJECT

public:
    StudyTabs(QStringList labels, int selected, std::function<void(int)> onChange, QWidget* parent = nullptr);
    void setLabels(const QStringList& labels);
    int selected() const { return m_selected; }
    void select(int index);
    QRect segmentRect(int index) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    QStringList m_labels;
    int m_selected;
    qreal m_indicator;
    std::function<void(int)> m_onChange;
    QVariantAnimation* m_slide;
};

// The saved places (grouped by tool, each with its note and a way to remove
// it, which can be undone) and the places read lately.
class StudySavedScreen : public QWidget {
    Q_OBJECT

public:
    explicit StudySavedScreen(int initialTab = 0, QWidget* parent = nullptr);
    ~StudySavedScreen() override;
    int tab() const { return m_tab; }
    StudyTabs* tabs() const { return m_tabs; }

    // Removes a saved place as the row's bookmark does: the place goes, a
    // tafsir place's ayah leaves its book's bookmarks, and a toast offers
    // to undo both.
    void removePlace(const StudyPlace& place);
    // Asks for the place's note in a dialog, and stores what comes back.
    void editNote(const StudyPlace& place);

    static QString tafsirBookmarksKey(const QString& bookId);

protected:
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void rebuild();
    void applyPad();
    void buildSaved(QVBoxLayout* layout);
    void buildRecent(QVBoxLayout* layout);

    int m_tab;
    SliverScrollPage* m_scroll;
    StudyTabs* m_tabs;
    QWidget* m_list;
    QVBoxLayout* m_listLayout;
    QVBoxLayout* m_columnLayout = nullptr;
    std::unique_ptr<Subscription> m_subscription;
};

// The tafsir reader's bookmark of a tafsir place: added or removed in the
// book's sorted list of ayah ids. Other places are left alone.
void forgetTafsirBookmark(const StudyPlace& place);
void rememberTafsirBookmark(const StudyPlace& place);
