#pragma once

#include "features/quran/index/fahras_lists.h"
#include "features/quran/index/fahras_tiles.h"
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class FahrasTile;
class QLineEdit;
class QScrollArea;
class QToolButton;
class QuranController;
class QVBoxLayout;
class QAbstractButton;
class GlassBackButton;
class SheetRoute;
class KitHandle;
class QLabel;
class FaIcon;

// The Quran index: the Quran by surah, naqza, juz, hizb and thumn, one tab
// each, with a search field. Each list opens with the reader's row at its
// top (the rows before it are above, reached by scrolling up) and marks the
// reader's row as the reader moves. A row moves the reading position to
// the start of its division and opens the reader; a division the print's
// page map cannot place says so in a toast and the index stays.
class SurahListScreen : public QWidget {
    Q_OBJECT

public:
    using PushNamed = std::function<void(const QString& route)>;

    struct Options {
        // Run after a successful move instead of opening the reader.
        std::function<void()> onNavigated;
        bool showReaderButton = true;
        bool inSheet = false;
        std::optional<int> initialTab;
        PushNamed pushNamed;
    };

    explicit SurahListScreen(Options options, QWidget* parent = nullptr);
    ~SurahListScreen() override;

    FahrasTab tab() const { return m_tab; }
    const QString& query() const { return m_query; }
    const QStringList& tabLabels() const { return m_tabLabels; }
    void selectTab(FahrasTab tab);
    void setQuery(const QString& text);

    // What the shown list holds, in order; the row the list opened at.
    const std::vector<QPointer<FahrasTile>>& tiles() const { return m_tiles; }
    int anchor() const { return m_anchor; }
    int gridColumns() const { return m_columns; }
    // The text shown instead of rows, empty while rows are shown.
    QString emptyMessage() const;
    bool loading() const;
    QScrollArea* scrollArea() const { return m_scroll; }
    QLineEdit* searchField() const { return m_search; }
    QAbstractButton* tabButton(FahrasTab tab) const;
    QAbstractButton* readerButton() const { return m_readerButton; }
    // A sheet in a landscape window lower than 520 draws its head smaller.
    bool compactLandscapeSheet() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void changeEvent(QEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void snapshotReaderPosition();
    Fahras::ReaderPosition livePosition() const;
    void ensureJuzRows();
    QCoro::Task<void> loadJuzRows();
    QCoro::Task<void> loadTabLabels();
    void rebuildList();
    void refreshCurrentMarks();
    void applyAnchor();
    void clearQuery();
    void navigated();
    void openRow(FahrasTile* tile, std::function<QCoro::Task<bool>()> action);
    FahrasTile* thumnTile(const ThumunModel& thumn, int number, const QString& fallbackTitle, const QString& subtitle,
                          QList<FahrasSubtitleSpan> spans = {});
    int wantedColumns() const;
    void applyScrollBarColours();
    void setContent(QWidget* content, bool rows);
    void applyCompactness();

    Options m_options;
    QuranController* m_controller = nullptr;
    FahrasTab m_tab = FahrasTab::surah;
    QString m_query;
    QStringList m_tabLabels;
    std::optional<QList<JuzStartRow>> m_juzRows;
    bool m_juzRowsLoading = false;
    Fahras::ReaderPosition m_snapshot;

    QList<QAbstractButton*> m_tabButtons;
    QAbstractButton* m_readerButton = nullptr;
    GlassBackButton* m_back = nullptr;
    KitHandle* m_handle = nullptr;
    QLabel* m_title = nullptr;
    FaIcon* m_searchIcon = nullptr;
    QLineEdit* m_search = nullptr;
    QToolButton* m_clear = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QString m_empty;
    std::vector<QPointer<FahrasTile>> m_tiles;
    std::vector<std::function<bool(const Fahras::ReaderPosition&)>> m_isCurrent;
    int m_anchor = 0;
    int m_columns = 0;
    bool m_anchorPending = false;
    std::vector<Subscription> m_subscriptions;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The index over the reader, at a tab (clamped to the five): a bottom sheet
// 0.95 of a window lower than 700, 0.9 of one at least 860 high, else 0.92.
// A row that moves the reader closes it, and while it is open it turns to
// any tab the reader asks for.
double quranIndexSheetHeight(int windowHeight);
SheetRoute* openQuranIndexSheet(QWidget* context, int tab);
