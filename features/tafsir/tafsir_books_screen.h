#pragma once

#include "data/library/library_model.h"
#include "ui/widgets/tap_target.h"

#include <qcoro/qcorotask.h>

#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class FaIcon;
class LibraryRepository;
class QLineEdit;
class QVBoxLayout;
class SliverScrollPage;

// Whether a tafsir book's title, subtitle or author holds the query,
// ignoring case.
bool tafsirBookMatches(const LibraryBook& book, const QString& query);
// The line under a tile's title: the author, else the subtitle.
QString tafsirBookIdentity(const LibraryBook& book);
// Every tafsir book of the index, whatever its status, by sort order, and
// only those matching a non-blank query.
QList<LibraryBook> listedTafsirBooks(const LibraryIndex& index, const QString& query);

// A tafsir book's cover: its image, or a gradient cover with its title in
// the book's own colours.
class TafsirBookCover : public QWidget {
    Q_OBJECT

public:
    explicit TafsirBookCover(const LibraryBook& book, QWidget* parent = nullptr);
    bool isGenerated() const { return m_image.isNull(); }
    std::pair<QColor, QColor> colours() const { return m_colours; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_title;
    std::pair<QColor, QColor> m_colours;
    QImage m_image;
};

// The chooser of a tafsir book to read from its beginning: every tafsir
// book of the library with its cover, title and author, filtered by a
// search text.
class TafsirBooksScreen : public QWidget {
    Q_OBJECT

public:
    using Open = std::function<void(QWidget* from, const LibraryBook& book)>;

    TafsirBooksScreen(std::shared_ptr<LibraryRepository> repository, Open open, QWidget* parent = nullptr);

    bool isLoaded() const { return m_loaded; }
    QList<LibraryBook> shownBooks() const;
    QLineEdit* searchField() const { return m_field; }

protected:
    void keyPressEvent(QKeyEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;

private:
    QCoro::Task<void> load();
    void rebuild();
    int columnCount() const;
    int sidePad() const;
    void placeMargins();
    void styleField();

    std::shared_ptr<LibraryRepository> m_repository;
    Open m_open;
    std::optional<LibraryIndex> m_index;
    bool m_loaded = false;
    QString m_query;
    int m_builtColumns = 0;
    SliverScrollPage* m_scroll = nullptr;
    QWidget* m_spinner = nullptr;
    QWidget* m_fieldHolder = nullptr;
    QWidget* m_fieldBox = nullptr;
    FaIcon* m_magnifier = nullptr;
    QLineEdit* m_field = nullptr;
    QWidget* m_clear = nullptr;
    QVBoxLayout* m_rows = nullptr;
};
