#pragma once

#include "data/adhkar/adhkar_v2_model.h"
#include "features/adhkar_collections/adhkar_v2_pages.h"
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QWidget>

#include <vector>

class AdhkarV2Controller;
class AdhkarV2InsetColumn;
class AdhkarV2SearchField;
class QStackedLayout;
class QVBoxLayout;
class SliverScrollPage;

// The three part rows: side by side, equally wide and as tall as the
// tallest, when the lane is at least 720 px wide; stacked below that.
class AdhkarV2PartRows : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSideBySideWidth = 720;
    static constexpr int kGap = 10;

    explicit AdhkarV2PartRows(QList<QWidget*> rows, QWidget* parent = nullptr);
    bool isSideBySide() const { return width() >= kSideBySideWidth; }
    const QList<QWidget*>& rows() const { return m_rows; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    QList<QWidget*> m_rows;
};

// The scrolling page of the tab: header, search field, then either the
// pinned categories, the parts and the tiles, or the search results.
class AdhkarV2HomeScrollContent : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMinTextQuery = 2;

    AdhkarV2HomeScrollContent(AdhkarV2Controller& controller, AdhkarV2Routes routes, QWidget* parent = nullptr);

    // What the search field does on every edit: the query and the category
    // hits follow at once, the text search after it; a result that comes
    // back for an older query is dropped.
    void onSearchChanged(const QString& text);
    void rebuild();

    const QString& query() const { return m_query; }
    const QList<AdhkarV2SearchRow>& textHits() const { return m_textHits; }
    AdhkarV2SearchField* searchField() const { return m_search; }
    SliverScrollPage* scroll() const { return m_scroll; }
    // The block now shown under the search field.
    QWidget* results() const { return m_results; }
    QList<AdhkarV2Category> categoryHits() const;

private:
    QCoro::Task<void> searchText(QString query);
    void addHomeBlocks(QVBoxLayout* column);
    void addQueryBlocks(QVBoxLayout* column);
    QWidget* pinnedCard(const AdhkarV2Category& category);
    QWidget* categoryTile(const AdhkarV2Category& category, const QString& subtitle);
    QList<QWidget*> tiles();

    AdhkarV2Controller& m_controller;
    AdhkarV2Routes m_routes;
    QString m_query;
    QList<AdhkarV2SearchRow> m_textHits;
    SliverScrollPage* m_scroll;
    AdhkarV2SearchField* m_search;
    AdhkarV2InsetColumn* m_column;
    QWidget* m_results = nullptr;
    Subscription m_pins;
};

// The adhkar tab of the shell: a progress indicator while the first load
// runs, the scroll content once there are categories, an error block with
// a retry when a load ended with none.
class AdhkarV2HomeScreen : public QWidget {
    Q_OBJECT

public:
    enum class Face { loading, content, error };

    AdhkarV2HomeScreen(AdhkarV2Controller& controller, AdhkarV2Routes routes, QWidget* parent = nullptr);

    Face face() const { return m_face; }
    AdhkarV2HomeScrollContent* content() const { return m_content; }
    void retry();

private:
    void refresh();

    AdhkarV2Controller& m_controller;
    AdhkarV2Routes m_routes;
    QStackedLayout* m_stack;
    AdhkarV2HomeScrollContent* m_content = nullptr;
    QWidget* m_error;
    Face m_face = Face::loading;
    std::vector<Subscription> m_subscriptions;
};
