#pragma once

#include "ui/widgets/fa_glyph.h"
#include "data/adhkar/adhkar_v2_model.h"

#include <QList>
#include <QString>

class QWidget;

// Icons and public titles of the collections' categories and chapters.
namespace AdhkarV2Navigation {

// The glyph of a category or daily-grid id; any other id takes the open book.
FaGlyph iconForCategory(const QString& categoryId);
// The first word rule the title contains gives the glyph; a title without
// one takes a glyph of an eight-glyph cycle by its index.
FaGlyph iconForChapterTitle(const QString& title, int index);
// The title a category is shown under, else the fallback.
QString publicCategoryTitleAr(const QString& categoryId, const QString& fallback);

}  // namespace AdhkarV2Navigation

// The side inset that keeps the collections' screens in a centred lane of
// at most 1400 px on a wide window.
qreal adhkarV2DesktopSideInset(qreal laneWidth, qreal base);
qreal adhkarV2DesktopSideInset(const QWidget* context, qreal base);

// One dua of a built-in dua book, numbered from 1 in book order.
struct PdfDua {
    int number = 0;
    QString text;
    QString reference;  // empty: no source
};

struct PdfDuaBook {
    QString id;
    QString title;
    int duaCount = 0;  // as the book lists them
    QList<PdfDua> duas;
};

// The four built-in dua books in home-screen order, with their titles and
// the number of their duas. The duas themselves are content that must be
// installed; the list here carries none.
const QList<PdfDuaBook>& pdfDuaBooks();

namespace PdfBooksNavigation {
// The reader id of a book, which also scopes its counts: "pdf:<id>".
QString readerCategoryId(const PdfDuaBook& book);
// One entry per dua, keyed "pdf:<book>:<number>".
QList<AdhkarV2CategoryEntry> buildEntries(const PdfDuaBook& book);
}  // namespace PdfBooksNavigation
