#pragma once

#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

class MushafReaderScreen;
struct ReaderMenuActions;

// What opens over the reader from its bars: the menu under its button, the
// reader's settings in a sheet, and the saved pages, which the page chrome's
// bookmark saves or unsaves and whose list opens in a sheet. Each is open
// once at a time; the bars step aside while a sheet is up.
class ReaderSheets {
public:
    explicit ReaderSheets(MushafReaderScreen& screen) : m_screen(screen) {}

    void openMenu();
    void runMenuAction(const QString& id);
    ReaderMenuActions menuActions();
    QWidget* menuPanel() const { return m_menuPanel.data(); }

    void openSettings();
    bool settingsOpen() const { return m_settingsOpen; }
    // The index over the reader at a tab (clamped to the five); the bars
    // step aside while it is open and come back as they were.
    void openIndex(int tab);

    // Reads the saved pages again (another reader may have changed them).
    void loadPageBookmarks();
    const QSet<int>& bookmarkedPages() const { return m_bookmarkedPages; }
    void togglePageBookmark(int page);
    void openBookmarksSheet();
    bool bookmarksOpen() const { return m_bookmarksOpen; }

private:
    MushafReaderScreen& m_screen;
    QPointer<QWidget> m_menuPanel;
    bool m_settingsOpen = false;
    QSet<int> m_bookmarkedPages;
    bool m_bookmarksOpen = false;
};
