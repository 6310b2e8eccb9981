#pragma once

#ifndef Q_MOC_RUN
#include "data/quran/quran_notes_repository.h"
#endif

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

struct AyahNote;
class BrowseSearchField;
class QVBoxLayout;
class QuranController;

// The saved pages as stored: every entry that reads as a whole number,
// ascending; other entries are left out (and kept in the store).
QList<int> parseSavedPages(const QStringList& stored);
// The stored list without page `page`; entries that are not numbers stay.
QStringList withoutSavedPage(const QStringList& stored, int page);
// Which saved pages a query finds: with `q` the trimmed query in Western
// digits, those whose "page surah juz" (from the reader's cached chrome,
// empty when the page's chrome is not known) contains `q` or the trimmed
// query as typed.
QList<int> filterSavedPages(const QList<int>& pages, const QString& query, const QuranController* quran);
// Which notes a query finds: "surah ayah name note" containing the trimmed
// query, as typed (letters and marks compared exactly).
QList<AyahNote> filterAyahNotes(const QList<AyahNote>& notes, const QString& query, const QuranController* quran);

// The saved mushaf pages: searched, removed by a swipe towards the end
// edge (or the Delete key), and opened with a tap. From the reader it is
// given the reader's page turn and its reload of the saved pages.
class BookmarksScreen : public QWidget {
    Q_OBJECT

public:
    BookmarksScreen(std::function<void(int page)> onOpenPage = {}, std::function<void()> onBookmarksChanged = {},
                    QWidget* parent = nullptr);
    ~BookmarksScreen() override;

    const QList<int>& pages() const { return m_pages; }
    QList<int> shownPages() const;
    BrowseSearchField* searchField() const { return m_search; }
    QWidget* row(int page) const;
    void remove(int page);

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    void load();
    void rebuild();
    void open(int page);

    std::function<void(int)> m_onOpenPage;
    std::function<void()> m_onBookmarksChanged;
    QList<int> m_pages;
    bool m_loading = true;
    QString m_query;
    QWidget* m_subtitle = nullptr;
    BrowseSearchField* m_search = nullptr;
    QVBoxLayout* m_list = nullptr;
    QWidget* m_content = nullptr;
};

// The user's notes on ayahs, searched and opened at their ayah. Opened
// outside the reader it is given the way to bring the reader up.
class NotesScreen : public QWidget {
    Q_OBJECT

public:
    explicit NotesScreen(std::function<void(int page)> onOpenPage = {}, std::function<void()> onShowReader = {},
                         QWidget* parent = nullptr);
    ~NotesScreen() override;

    bool isLoading() const { return m_loading; }
    QList<AyahNote> shownNotes() const;
    BrowseSearchField* searchField() const { return m_search; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QCoro::Task<void> load();
    void rebuild();
    void open(const AyahNote& note);

    std::function<void(int)> m_onOpenPage;
    std::function<void()> m_onShowReader;
    std::optional<QList<AyahNote>> m_notes;
    bool m_loading = true;
    QString m_query;
    BrowseSearchField* m_search = nullptr;
    QVBoxLayout* m_list = nullptr;
    QWidget* m_header = nullptr;
    QVBoxLayout* m_column = nullptr;
};
