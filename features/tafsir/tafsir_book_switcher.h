#pragma once

#include "data/library/library_model.h"

#include <qcoro/qcorotask.h>

#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class LibraryRepository;
class SheetScrollController;

// Pushes a page over `from` and completes when it has closed.
using TafsirPageOpener = std::function<QCoro::Task<void>(QWidget* from, QWidget* page)>;

// The entry at the end of the switcher that leads to the tafsir packs.
inline const QString kMoreTafsirBooksId = QStringLiteral("__more_books__");
LibraryBook moreTafsirBooksEntry();

// The available tafsir books of the index: the muyassar tafsir first, then
// by sort order (installed packs come after the shipped books).
QCoro::Task<QList<LibraryBook>> tafsirSwitcherBooks(std::shared_ptr<LibraryRepository> repository);

// The author and the death year: "author · ت ٧٧٤ هـ"; empty without both.
QString tafsirAuthorLine(const LibraryBook& book);
// "ت ٧٧٤ هـ", two years joined by "و"; none without a known year.
std::optional<QString> tafsirDeathLabel(const LibraryBook& book);

// A tafsir book's small cover: its image, or a gold open-book placeholder.
class TafsirBookThumb : public QWidget {
    Q_OBJECT

public:
    TafsirBookThumb(const LibraryBook& book, qreal width, qreal height, QWidget* parent = nullptr);
    bool hasImage() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage m_image;
    QSizeF m_size;
};

// The sheet's list: one row per book, the current one marked, then the way
// to more books. Closes its sheet with the chosen book's id.
class TafsirBookSwitcherSheet : public QWidget {
    Q_OBJECT

public:
    TafsirBookSwitcherSheet(QList<LibraryBook> books, QString currentId, SheetScrollController* controller,
                            QWidget* parent = nullptr);
};

// Lets the user pick another tafsir book. Gives the new book (remembered
// for next time), or none when nothing changed; the last entry opens the
// tafsir packs page through `openPage` and then gives none.
QCoro::Task<std::optional<LibraryBook>> showTafsirBookSwitcher(QWidget* context, LibraryBook current,
                                                               std::shared_ptr<LibraryRepository> repository,
                                                               TafsirPageOpener openPage);
