#pragma once

#include "data/adhkar/adhkar_v2_model.h"
#include "features/adhkar_collections/adhkar_v2_pages.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class AdhkarV2CardGrid;
class AdhkarV2DiscoveryToolbox;
class AdhkarV2Repository;
class QLabel;

// A keyword filter of a book's chapters.
struct AdhkarV2ChapterFilterOption {
    QString id;
    QString label;
    std::function<bool(const QString& title, int count)> test;
};

namespace AdhkarV2ChapterFilters {
// Whether the title holds one of the keywords as plain characters.
bool containsAny(const QString& title, const QStringList& keywords);
bool matchAll(const QString& title, int count);
// The filters of a collection: "all" first, then the book's own.
QList<AdhkarV2ChapterFilterOption> optionsFor(const QString& collectionId);
}  // namespace AdhkarV2ChapterFilters

// The chapters of a curated book as cards with their entry counts, a
// chapter search and the book's keyword filters; a chapter opens the reader
// over its entries.
class AdhkarV2ChaptersScreen : public AdhkarV2FadingDetailScaffold {
    Q_OBJECT

public:
    static constexpr const char* kOverflowRowId = "harvello_quran_overflow";

    struct Row {
        std::optional<AdhkarV2CollectionChapter> chapter;
        QString specialId;
        QString title;
        int count = 0;
    };

    AdhkarV2ChaptersScreen(AdhkarV2Collection collection, std::shared_ptr<AdhkarV2Repository> repository,
                           AdhkarV2Routes routes, QWidget* parent = nullptr);

    const QList<Row>& rows() const { return m_rows; }
    QList<Row> visibleRows() const;
    const QString& query() const { return m_query; }
    const QString& selectedFilter() const { return m_selected; }
    const QList<AdhkarV2ChapterFilterOption>& filterOptions() const { return m_options; }
    AdhkarV2DiscoveryToolbox* toolbox() const { return m_toolbox; }
    AdhkarV2CardGrid* grid() const { return m_grid; }
    // Sets the query as the search field does (trimmed), or the filter.
    void setQuery(const QString& text);
    void selectFilter(const QString& id);
    AdhkarV2Noun countUnitFor(const Row& row) const;
    // Reads a row's entries and opens the reader, or says the chapter is empty.
    QCoro::Task<void> openChapter(Row row);

private:
    QCoro::Task<void> load();
    void rebuildCards();

    AdhkarV2Collection m_collection;
    std::shared_ptr<AdhkarV2Repository> m_repository;
    AdhkarV2Routes m_routes;
    QList<AdhkarV2ChapterFilterOption> m_options;
    QList<Row> m_rows;
    QString m_query;
    QString m_selected = QStringLiteral("all");
    int m_collectionCount = 0;
    AdhkarV2DiscoveryToolbox* m_toolbox;
    AdhkarV2InsetColumn* m_cardsColumn;
    AdhkarV2CardGrid* m_grid = nullptr;
    QLabel* m_empty;
};
