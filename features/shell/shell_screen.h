#pragma once

#include "features/shell/desktop_sidebar.h"

#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QHBoxLayout;
class QStackedWidget;
class WindowsCommandKeys;

// The screen behind "/home": the five main pages side by side with the
// desktop sidebar and the window-wide keyboard commands.
class ShellScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPageCount = 5;
    static constexpr int kCollapseBelowWidth = 920;
    static inline const QString kCollapsedKey = QStringLiteral("mac_sidebar_collapsed");

    struct Hooks {
        // Builds page `index` (0 home ... 4 library); a placeholder without it.
        std::function<QWidget*(int index, QWidget* parent)> buildPage;
        std::function<void(const QString& route, const QVariantMap& arguments)> pushNamed;
        // Stops the in-app adhan.
        std::function<void()> stopAdhan;
        // Runs once after the first frame: the home-ready notice, what's new,
        // update notices, broadcasts and the feedback prompt.
        std::function<void(QWidget* shell)> afterFirstFrame;
    };

    explicit ShellScreen(Hooks hooks = {}, QWidget* parent = nullptr);
    ~ShellScreen() override;

    static QString pageLabel(int index);
    static QList<DesktopSidebarDestination> destinations();

    int index() const { return m_index; }
    void applyPageIndex(int index);
    void toggleSidebarCollapsed();
    // The stored preference, or none before it was read.
    std::optional<bool> sidebarCollapsed() const { return m_sidebarCollapsed; }
    // Stored collapse, or a window narrower than 920.
    bool effectiveCollapsed() const;
    DesktopSidebar* sidebar() const { return m_sidebar; }
    QWidget* page(int index) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuildSidebar();
    void updateSidebar();

    Hooks m_hooks;
    int m_index = 0;
    std::optional<bool> m_sidebarCollapsed;
    QHBoxLayout* m_row = nullptr;
    QStackedWidget* m_pages = nullptr;
    DesktopSidebar* m_sidebar = nullptr;
    std::unique_ptr<WindowsCommandKeys> m_commands;
    bool m_dark = false;
    bool m_english = false;  // the language the sidebar was built in
    bool m_firstFrameDone = false;
};
