#pragma once

#include "features/hadith/hadith_texts.h"
class Subscription;

#include <QAbstractListModel>
#include <QHash>
#include <QListView>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <vector>

struct AppTheme;

class HadithController;
class QLabel;
class QLineEdit;
class QStackedLayout;
class QVariantAnimation;
class AdaptiveIconButton;

// The rows of the list: section headers and hadiths.
class HadithRowsModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;
    void setRows(hadith_texts::Rows rows, QString query);
    const hadith_texts::Rows& rows() const { return m_rows; }
    const QString& query() const { return m_query; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    hadith_texts::Rows m_rows;
    QString m_query;
};

// The hadith rows painted as cards, built only as they come into view.
class HadithRowsView : public QListView {
    Q_OBJECT

public:
    enum class Part { none, text, favourite, open, share };

    explicit HadithRowsView(HadithController& controller, QWidget* parent = nullptr);
    HadithRowsModel& rowsModel() const { return *m_model; }
    // Where a point of a row falls.
    Part partAt(const QModelIndex& index, const QPoint& at) const;
    QRect partRect(const QModelIndex& index, Part part) const;
    // Scrolls a row to the top, then lights it up (250 ms in, 3 s, 250 ms out).
    void scrollToRowAndHighlight(int row);
    int highlightedRow() const { return m_highlightRow; }
    qreal highlightLevel() const { return m_highlight; }
    // The view paints on a transparent background, so its own palette says
    // nothing about the theme: the rows take it from the page holding them.
    const AppTheme& theme() const;

    std::function<void(const HadithModel&)> onOpen;
    std::function<void(const HadithModel&)> onFavourite;
    std::function<void(const HadithModel&, QRect anchor)> onShare;

protected:
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void keyboardSearch(const QString&) override {}

private:
    HadithController& m_controller;
    HadithRowsModel* m_model;
    int m_highlightRow = -1;
    qreal m_highlight = 0;
    QPointer<QVariantAnimation> m_highlightAnimation;
};

// The hadiths of the open collection under section headers, with a search
// inside the collection and an index of the sections.
class HadithListScreen : public QWidget {
    Q_OBJECT

public:
    explicit HadithListScreen(HadithController& controller, QWidget* parent = nullptr);
    ~HadithListScreen() override;

    HadithRowsView* view() const { return m_view; }
    QLineEdit* searchField() const { return m_search; }
    QString subtitle() const;
    QString title() const;
    const hadith_texts::Rows& rows() const;
    bool indexEnabled() const;

    void setQuery(const QString& query);
    void openSectionIndex();

protected:
    void keyPressEvent(QKeyEvent*) override;
    void changeEvent(QEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    QCoro::Task<void> runSectionIndex(QList<hadith_texts::Section> sections);
    QCoro::Task<void> open(HadithModel hadith);
    void rebuild();
    void applyPad();
    const QString& searchBlobFor(const HadithModel& hadith);

    HadithController& m_controller;
    QString m_query;
    QHash<qint64, QString> m_searchBlobCache;
    std::optional<QString> m_cacheCollectionName;
    bool m_cacheNamed = false;
    QString m_rowsCacheKey;
    bool m_rowsCached = false;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    AdaptiveIconButton* m_index = nullptr;
    QLineEdit* m_search = nullptr;
    QWidget* m_searchBox = nullptr;
    HadithRowsView* m_view = nullptr;
    QWidget* m_face = nullptr;
    QStackedLayout* m_stack = nullptr;
    QWidget* m_body = nullptr;
    std::vector<Subscription> m_subscriptions;
};
