#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class AdaptiveIconButton;
class AdaptiveSegmentedControl;
class QLineEdit;
class QVBoxLayout;
class SliverScrollPage;

// Opens a route of the application with its arguments.
using AsmaPush = std::function<void(const QString& path, const QVariant& arguments)>;

inline constexpr const char* kAsmaDetailRoute = "/asma-husna/detail";
inline constexpr const char* kAsmaViewerRoute = "/asma-husna/viewer";

// The Names of God ("/asma-husna"): the hundred names as a searchable grid
// or list, the verses and hadith on them, and where the list comes from.
// Every visit starts on the names, in the grid, with an empty search.
class AsmaHusnaScreen : public QWidget {
    Q_OBJECT

public:
    enum class Tab { names, quran, source };
    enum class Layout { grid, list };

    explicit AsmaHusnaScreen(AsmaPush push, QWidget* parent = nullptr);

    Tab tab() const { return m_tab; }
    Layout layoutMode() const { return m_layout; }
    bool isReady() const { return m_ready; }
    QLineEdit* searchField() const { return m_search; }
    // The indices shown on the names tab now, in order.
    const QList<int>& shownIndices() const { return m_shown; }

    void selectTab(Tab tab);
    void toggleLayout();
    void openDetail(int index);
    void openViewer();

    // Columns of the grid for a lane width on the desktop.
    static int gridColumns(qreal laneWidth);

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QCoro::Task<void> loadDescriptions();
    void buildPage();
    void rebuildNames();
    // The search field, or else the tab bar, takes the focus.
    void takeFocus();
    // The grid is shown and the lane's width now asks for another column count.
    bool gridNeedsNewColumns() const;
    QWidget* namesGrid();
    QWidget* namesList();
    QWidget* emptySearchNote();

    AsmaPush m_push;
    Tab m_tab = Tab::names;
    Layout m_layout = Layout::grid;
    QString m_query;
    bool m_ready = false;
    QList<int> m_shown;
    int m_columns = 0;
    QWidget* m_page = nullptr;
    QLineEdit* m_search = nullptr;
    QVBoxLayout* m_namesColumn = nullptr;
    QMetaObject::Connection m_laneConnection;
};
