#pragma once

#include "ui/widgets/fa_glyph.h"
#include "features/adhkar_collections/adhkar_v2_cards.h"
#include "data/adhkar/adhkar_v2_custom_collections.h"
#include "data/adhkar/adhkar_v2_model.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <optional>

class AdhkarV2Controller;
class QStackedLayout;
class QVariantAnimation;
class QVBoxLayout;
class SliverScrollPage;

// What a reader is opened with: the title, its entries, the category that
// scopes its counts and, for a curated collection, that collection.
struct AdhkarV2ReaderRequest {
    QString title;
    QList<AdhkarV2CategoryEntry> entries;
    std::optional<QString> categoryId;
    std::optional<QString> collectionId;
    std::optional<QString> collectionTitle;
    std::optional<int> collectionEntryCount;
    int initialIndex = 0;
    // Present exactly when the reader shows one of the user's own
    // collections: counts are then unscoped and the collection's own
    // actions are offered.
    std::optional<AdhkarV2CustomCollection> personalCollection;
};

// How the collections' screens reach other pages: named routes, plain pages
// of their own, and the deck reader. The program fills them in.
struct AdhkarV2Routes {
    static inline const QString kCategoryRoute = QStringLiteral("/adhkar/v2/category");
    static inline const QString kTasbihRoute = QStringLiteral("/tasbih");
    static inline const QString kClassicAdhkarRoute = QStringLiteral("/adhkar");

    std::function<void(QWidget* from, const QString& route, const QVariantMap& arguments)> pushNamed;
    // Takes the page; without a navigator the page is deleted.
    std::function<void(QWidget* from, QWidget* page)> pushPage;
    std::function<void(QWidget* from, const AdhkarV2ReaderRequest& request)> openReader;
    // The user's own collections.
    std::function<void(QWidget* from)> openMyCollections;

    void named(QWidget* from, const QString& route, const QVariantMap& arguments = {}) const;
    void page(QWidget* from, QWidget* page) const;
    void reader(QWidget* from, const AdhkarV2ReaderRequest& request) const;
};

// A part of the tab: a group of categories with its own page.
struct AdhkarV2TabPart {
    QString id;
    QString title;
    QString subtitle;
    FaGlyph icon;
    QStringList categoryIds;
    AdhkarV2Noun unit;
};

// The three parts in tab order: adhkar, duas, virtues.
QList<AdhkarV2TabPart> adhkarV2TabParts();

// The title a category is shown under: the daily-grid title for a grid id,
// else its public title.
QString adhkarV2CategoryLabel(const AdhkarV2Category& category);
// The count of the unit as a counted phrase, or "" for no entries.
QString adhkarV2CategoryCountLine(const AdhkarV2Controller& controller, const AdhkarV2Category& category,
                                  AdhkarV2Noun unit = AdhkarV2Noun::dhikr);
// The route that opens a category: a grid id opens its reader category
// under the grid title.
void adhkarV2OpenCategory(QWidget* from, const AdhkarV2Routes& routes, const AdhkarV2Category& category);
// The reader category of a collection that reads as one category.
std::optional<QString> adhkarV2DirectReaderCategoryForCollection(const QString& collectionId);
bool adhkarV2CollectionUsesChapterBrowser(const QString& collectionId);
// The two books open their chapters; any other collection opens its reader.
void adhkarV2OpenCollection(QWidget* from, const AdhkarV2Routes& routes, const AdhkarV2Controller& controller,
                            const AdhkarV2Collection& collection, const QString& title);

// A column whose side margins follow the window: the base inset, widened on
// a very wide window so that the content keeps a centred lane of 1400 px.
class AdhkarV2InsetColumn : public QWidget {
    Q_OBJECT

public:
    AdhkarV2InsetColumn(qreal base, int top, int bottom, int spacing, QWidget* parent = nullptr);
    QVBoxLayout* column() const { return m_column; }
    // The width inside the side margins for the current window.
    int laneWidth() const;

signals:
    void insetChanged();

protected:
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void applyInset();

    qreal m_base;
    QVBoxLayout* m_column;
    int m_inset = -1;
};

// The detail page of the part and chapters screens: a back button and the
// title (with an optional subtitle) over a scrolling body, or a progress
// indicator while loading.
class AdhkarV2FadingDetailScaffold : public QWidget {
    Q_OBJECT

public:
    AdhkarV2FadingDetailScaffold(QString title, QString subtitle = {}, QWidget* parent = nullptr);

    void setSubtitle(const QString& subtitle);
    void setLoading(bool loading);
    bool isLoading() const { return m_loading; }
    // The body under the app bar; the page adds 120 px at its end.
    QVBoxLayout* body() const { return m_body; }
    SliverScrollPage* scroll() const { return m_scroll; }
    QString subtitle() const;
    // Runs once, forward, after the first frame; 0 before.
    QVariantAnimation* fade() const { return m_fade; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QStackedLayout* m_stack;
    QVariantAnimation* m_fade = nullptr;
    bool m_faded = false;
    SliverScrollPage* m_scroll;
    QVBoxLayout* m_body;
    QWidget* m_subtitle;
    bool m_loading = false;
};

// The categories of one part, with their counts, each opening its reader.
class AdhkarV2PartScreen : public AdhkarV2FadingDetailScaffold {
    Q_OBJECT

public:
    AdhkarV2PartScreen(AdhkarV2TabPart part, AdhkarV2Controller& controller, AdhkarV2Routes routes,
                       QWidget* parent = nullptr);
    const AdhkarV2TabPart& part() const { return m_part; }

private:
    AdhkarV2TabPart m_part;
    AdhkarV2Routes m_routes;
};
