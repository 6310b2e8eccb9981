#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class QuranController;

// Which saved pages a search finds: the typed text, trimmed, is looked for
// as typed and in Western digits in "page surah juz" (the surah and juz from
// the reader's cached chrome of the page, empty when it is not known). An
// empty search finds every page.
QList<int> pageBookmarksMatching(const QList<int>& pages, const QString& search, const QuranController& quran);

// The reader's sheet of saved pages: a header with their count, a search
// field once there are more than eight, and one card a page (its surah in the
// print's lettering, its page and juz) that opens the page, with a button that
// removes the bookmark. It works on its own copy of the pages: a removal shows
// at once, and the reader reloads its own set through `reload`.
class PageBookmarksSheet : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSearchAbove = 8;

    PageBookmarksSheet(QList<int> pages, QuranController& quran, std::function<void(int page)> openPage,
                       std::function<void()> reload, QWidget* parent = nullptr);

    const QList<int>& pages() const { return m_pages; }
    QList<int> shownPages() const;
    QLineEdit* searchField() const { return m_search; }
    QLabel* countLabel() const { return m_count; }
    // The card of a page, or null when it is not listed.
    QWidget* card(int page) const;
    // What the list says when it has no card ("no pages", "no match"); empty
    // while cards show.
    QString emptyText() const;
    void setSearch(const QString& text);
    void remove(int page);

private:
    void rebuild();
    QWidget* buildCard(int page, bool dark);

    QList<int> m_pages;
    QuranController& m_quran;
    std::function<void(int)> m_openPage;
    std::function<void()> m_reload;
    QString m_searchText;
    QLabel* m_count = nullptr;
    QWidget* m_searchRow = nullptr;
    QLineEdit* m_search = nullptr;
    QToolButton* m_clear = nullptr;
    QLabel* m_empty = nullptr;
    QWidget* m_listHost = nullptr;
    QVBoxLayout* m_list = nullptr;
};
