#pragma once

#include "data/library/library_model.h"
#include "ui/widgets/tap_target.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLineEdit;
class QVBoxLayout;
class SliverScrollPage;

// What the library home shares with its two full lists: covers, the short
// meta text of a book, the book search match, list tiles and the lists.
namespace library_lists {

enum class CoverSeed { green, maroon, navy, brown };

CoverSeed coverSeedFor(const LibraryBook& book);
QColor coverBaseColor(CoverSeed seed);
// The drawn cover's title size for a cover width.
qreal drawnCoverTitleSize(qreal coverWidth);
QString metaFor(const LibraryBook& book);
// What a listed hadith book says when its collection is not on this
// computer: that it is not installed, and how it would be.
QString hadithBookNotInstalledText(const LibraryBook& book);
bool matchesBook(const LibraryBook& book, const QString& trimmedQuery);
// The short title when the book has one (even empty), else the title.
QString displayTitle(const LibraryBook& book);
// The trimmed author, else the trimmed subtitle.
QString identityText(const LibraryBook& book);
QList<LibraryBook> filteredBooks(const QList<LibraryBook>& books, const QString& query);

}  // namespace library_lists

// A book's cover: the shipped image when it loads, else a cover drawn from
// the title in the colour of the book's category.
class LibraryBookCover : public QWidget {
    Q_OBJECT

public:
    LibraryBookCover(const LibraryBook& book, QSizeF size, QWidget* parent = nullptr);
    bool isDrawn() const { return m_image.isNull(); }
    library_lists::CoverSeed seed() const { return m_seed; }
    QSize sizeHint() const override { return m_size.toSize(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_title;
    library_lists::CoverSeed m_seed;
    QSizeF m_size;
    QImage m_image;
};

// One book in a list: cover, titles, identity line and status chip.
class LibraryListTile : public TapTarget {
    Q_OBJECT

public:
    LibraryListTile(const LibraryBook& book, std::function<void()> onTap, QWidget* parent = nullptr);
    const LibraryBook& book() const { return m_book; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    LibraryBook m_book;
};

// A full list of books with a search field: a category's books, or the
// whole library.
class LibraryBookListScreen : public QWidget {
    Q_OBJECT

public:
    using Open = std::function<void(QWidget* from, const LibraryBook& book)>;

    LibraryBookListScreen(QString title, QString hint, QList<LibraryBook> books, bool autofocus, Open open,
                          QWidget* parent = nullptr);

    static LibraryBookListScreen* forCategory(const LibraryCategory& category, QList<LibraryBook> books, Open open);
    static LibraryBookListScreen* forSearch(QList<LibraryBook> books, Open open);

    QLineEdit* field() const { return m_field; }
    QList<LibraryBook> shownBooks() const;
    int columns() const { return m_columns; }

protected:
    void keyPressEvent(QKeyEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    void rebuild();
    void placeMargins();

    QList<LibraryBook> m_books;
    Open m_open;
    bool m_autofocus;
    QString m_query;
    SliverScrollPage* m_scroll = nullptr;
    QLineEdit* m_field = nullptr;
    QWidget* m_clear = nullptr;
    QWidget* m_fieldBox = nullptr;
    QHBoxLayout* m_fieldHolder = nullptr;
    QVBoxLayout* m_rows = nullptr;
    int m_columns = 1;
    int m_builtColumns = 0;
};
