/*
 * Turns a list of library books into a searchable, scrolling screen of tiles, each with a cover,
 * titles and a status chip. Plain functions in library_lists work out a book's colour, texts and
 * search match, and the widgets below draw from those results. Typing in the field stores the
 * query and rebuilds the rows from the filtered books, and a tap on a tile hands its book to the
 * callback the screen was given. The column count is shared state: a rebuild sets it, the margins
 * are chosen from it, and a resize rebuilds the tiles only when it changes.
 */
#include "features/hadith/library_book_lists.h"

#include "core/l10n/numerals.h"
#include "ui/layout/adaptive_lane.h"
#include "core/startup/platform_flags.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/gradient_sliver_app_bar.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/screen_headers.h"
#include "ui/widgets/sliver_scroll_page.h"
#include "features/hadith/hadith_widgets.h"
#include "platform/assets/asset_bundle.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace library_lists {

// Category ids are compared exactly, case included, and an id not listed here falls through to
// green, so a new category still gets a cover colour.
CoverSeed coverSeedFor(const LibraryBook& book) {
    const QString& c = book.categoryId;
    if (c == QLatin1String("adhkar") || c == QLatin1String("seerah")) return CoverSeed::maroon;
    if (c == QLatin1String("fiqh")) return CoverSeed::brown;
    if (c == QLatin1String("aqidah")) return CoverSeed::navy;
    return CoverSeed::green;
}

// Green leaves the switch and shares the final return, so a value outside the enum would get the
// green colour too.
QColor coverBaseColor(CoverSeed seed) {
    switch (seed) {
    case CoverSeed::maroon:
        return QColor(0x6E, 0x2D, 0x2D);
    case CoverSeed::navy:
        return QColor(0x25, 0x35, 0x4F);
    case CoverSeed::brown:
        return QColor(0x6A, 0x4A, 0x28);
    case CoverSeed::green:
        break;
    }
    return QColor(0x26, 0x4D, 0x3A);
}

// The list tile's 58 wide cover falls under the limit and gets 9.5, while a cover of exactly 60
// already gets 12.
qreal drawnCoverTitleSize(qreal coverWidth) { return coverWidth >= 60 ? 12 : 9.5; }

// The checks run from the strongest state down: a book that is not available never shows its
// count, nor does one that is not installed. A count of zero or less is treated as unknown and
// gives the plain available text. matchesBook searches this text as well, so a change of wording
// here also changes what a search finds.
QString metaFor(const LibraryBook& book) {
    if (book.status != LibraryBookStatus::available) return QCoreApplication::translate("LibraryBookLists", "قريباً");
    if (book.notInstalled) return QCoreApplication::translate("LibraryBookLists", "غير مثبّت");
    if (book.itemCount <= 0) return QCoreApplication::translate("LibraryBookLists", "متاح");
    const QString count = QString::number(book.itemCount);
    const QString unit = book.displayUnitAr.value_or(QString()).trimmed();
    // The book's own unit wins over the unit implied by its type; a unit of blanks only counts as
    // none. With 40 items and the unit " باب " the text passed to formatNumerals is "40 باب".
    if (!unit.isEmpty()) return formatNumerals(count + QLatin1Char(' ') + unit);
    switch (book.type) {
    case LibraryBookType::hadithCollection:
        return formatNumerals(QCoreApplication::translate("LibraryBookLists", "%1 حديث").arg(count));
    case LibraryBookType::tafsirBook:
        return formatNumerals(QCoreApplication::translate("LibraryBookLists", "%1 آية").arg(count));
    default:
        return formatNumerals(QCoreApplication::translate("LibraryBookLists", "%1 مقاطع").arg(count));
    }
}

QString hadithBookNotInstalledText(const LibraryBook& book) {
    return QCoreApplication::translate(
               "LibraryBookLists",
               "«%1» غير مثبّت على هذا الجهاز. يُضاف حين تُثبَّت قاعدة بيانات الحديث (hadith.db) في مجلد "
               "بيانات التطبيق.")
        .arg(book.titleAr);
}

// The fields are joined with single spaces and the query must occur as one unbroken run, so its
// words have to be adjacent and in order, though a run may cross from one field into the next.
// Both sides are lowercased. The query is expected trimmed, as filteredBooks passes it, since a
// trailing space would have to match too.
bool matchesBook(const LibraryBook& book, const QString& trimmedQuery) {
    const QString hay = QStringList{book.titleAr,
                                    book.shortTitleAr.value_or(QString()),
                                    book.subtitleAr,
                                    book.authorAr.value_or(QString()),
                                    book.displayUnitAr.value_or(QString()),
                                    metaFor(book)}
                            .join(QLatin1Char(' '))
                            .toLower();
    return hay.contains(trimmedQuery.toLower());
}

QString displayTitle(const LibraryBook& book) { return book.shortTitleAr ? *book.shortTitleAr : book.titleAr; }

// An author that is absent or only blanks gives way to the subtitle, so the result is empty only
// when both are blank. The tile then leaves the line out.
QString identityText(const LibraryBook& book) {
    const QString author = book.authorAr.value_or(QString()).trimmed();
    return author.isEmpty() ? book.subtitleAr.trimmed() : author;
}

// A blank query returns the whole list without testing a book; otherwise the matches keep their
// original order.
QList<LibraryBook> filteredBooks(const QList<LibraryBook>& books, const QString& query) {
    const QString q = query.trimmed();
    if (q.isEmpty()) return books;
    QList<LibraryBook> out;
    for (const LibraryBook& b : books)
        if (matchesBook(b, q)) out.append(b);
    return out;
}

}  // namespace library_lists

using namespace library_lists;

namespace {

void paintShadows(QPainter& p, const QRectF& box, bool dark) {
    // Two soft layers under the cover, drawn as widening translucent rings.
    p.setPen(Qt::NoPen);
    // The six rings run from 2 inside the box to 3 outside it, with radii from 12 to 17. Each has
    // a low alpha, 13 when dark and 5 when light, and they add up where they overlap, so the
    // shadow fades towards its edge.
    for (int i = 0; i < 6; ++i) {
        p.setBrush(QColor(0, 0, 0, int((dark ? 0.42 : 0.16) * 255 / 8)));
        p.drawRoundedRect(box.translated(0, 7).adjusted(2 - i, 2 - i, -2 + i, -2 + i), 12 + i, 12 + i);
    }
    // The second layer is tight and stronger, with alpha 76 when dark and 25 when light, and marks
    // the edge just under the cover.
    p.setBrush(QColor(0, 0, 0, int((dark ? 0.30 : 0.10) * 255)));
    p.drawRoundedRect(box.translated(0, 1.5), 12, 12);
}

}  // namespace

LibraryBookCover::LibraryBookCover(const LibraryBook& book, QSizeF size, QWidget* parent)
    : QWidget(parent), m_title(displayTitle(book)), m_seed(coverSeedFor(book)), m_size(size) {
    setObjectName(QStringLiteral("libraryBookCover"));
    // The extra 8 by 12 leaves room for the shadow around the box, which paintEvent places at (4,
    // 2). For a 58 by 82 cover the widget is 66 by 94: the box ends at 84, and the widest ring,
    // moved down 7 and grown by 3, ends at exactly 94. Change these numbers together with
    // paintShadows or the shadow gets cut.
    setFixedSize(qCeil(size.width()) + 8, qCeil(size.height()) + 12);
    // Mouse events pass through to the tile, so a press on the cover counts as a press on the
    // book.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A missing or broken image leaves the drawn cover.
    if (book.coverAsset && AssetBundle::root().contains(*book.coverAsset))
        m_image.load(AssetBundle::root().filePath(*book.coverAsset));
}

// Shadows come first, as both kinds of cover are painted over them. A loaded image returns early,
// and everything after that branch is the drawn cover.
void LibraryBookCover::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = AppTheme::of(this).dark;
    const QRectF box(4, 2, m_size.width(), m_size.height());
    paintShadows(p, box, dark);
    QPainterPath clip;
    clip.addRoundedRect(box, 12, 12);
    if (!m_image.isNull()) {
        p.save();
        p.setClipPath(clip);
        // The image is enlarged or reduced until it fills the box, then clipped. A 200 by 400
        // image in a 58 by 82 box becomes 58 by 116: the top edge is kept and the lower 34 are
        // cut. An image that is too wide loses the same amount on both sides.
        const QSizeF scaled = m_image.size().scaled(box.size().toSize(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(box.center().x() - scaled.width() / 2, box.top(), scaled.width(), scaled.height()), m_image);
        p.restore();
        // The border is drawn after the clip is lifted, otherwise the outer half of its line would
        // be cut away.
        p.setPen(QPen(dark ? QColor(255, 255, 255, 26) : QColor(0, 0, 0, 20), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(clip);
        return;
    }
    const QColor base = coverBaseColor(m_seed);
    QLinearGradient fill(box.topRight(), box.bottomLeft());
    QColor a = base, b = base;
    // Both ends of the gradient are translucent, so the shadow already painted inside the box
    // darkens the colour, more so towards the bottom left.
    a.setAlphaF(0.96);
    b.setAlphaF(0.72);
    fill.setColorAt(0, a);
    fill.setColorAt(1, b);
    p.setPen(QPen(QColor(0xD7, 0xBC, 0x76, 140), 1));
    p.setBrush(fill);
    p.drawPath(clip);
    const QRectF frame = box.adjusted(7, 7, -7, -7);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xE6, 0xD3, 0x9B, 115), 1));
    p.drawRoundedRect(frame, 8, 8);
    QFont f = AppTheme::of(this).text.bodyMedium.font();
    setLogicalPixelSize(f, drawnCoverTitleSize(m_size.width()));
    f.setWeight(QFont::Bold);
    p.setFont(f);
    p.setPen(QColor(0xF8, 0xE8, 0xB7));
    // The frame takes 7 and this inset 5 on each side, so a 58 by 82 cover leaves 34 by 58 for the
    // title.
    const QRectF textBox = frame.adjusted(5, 5, -5, -5);
    // At most three lines, the last cut with an ellipsis.
    QFontMetricsF fm(f);
    QStringList lines;
    QString rest = m_title;
    const qreal lineHeight = fm.height() * 1.18;
    // Each pass fills one line with as many words as fit and leaves the others in rest.
    while (!rest.isEmpty() && lines.size() < 3) {
        QString line;
        const QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        int used = 0;
        for (const QString& w : words) {
            const QString next = line.isEmpty() ? w : line + QLatin1Char(' ') + w;
            // The first word of a line is accepted even when it is too wide. Without that test a
            // long word would never be used up and the cover would show blank lines instead of a
            // title.
            if (fm.horizontalAdvance(next) > textBox.width() && !line.isEmpty()) break;
            line = next;
            ++used;
        }
        rest = words.mid(used).join(QLatin1Char(' '));
        // On the third line the leftover words are joined back on, so that the text is too long
        // and gets its ellipsis. Without this the title would just stop as if it were complete.
        if (lines.size() == 2 && !rest.isEmpty())
            line = fm.elidedText(line + QLatin1Char(' ') + rest, Qt::ElideRight, textBox.width());
        // This cut matters for a single word wider than the box; a line that already fits stays as
        // it is.
        lines.append(fm.elidedText(line, Qt::ElideRight, textBox.width()));
    }
    // The lines are centred as a block, so a short title sits in the middle of the cover rather
    // than at its top.
    const qreal total = lineHeight * lines.size();
    qreal y = textBox.center().y() - total / 2;
    QTextOption option(Qt::AlignCenter);
    option.setTextDirection(Qt::RightToLeft);
    for (const QString& line : lines) {
        p.drawText(QRectF(textBox.left(), y, textBox.width(), lineHeight), line, option);
        y += lineHeight;
    }
}

// ----- tiles

namespace {

// The height is capped at maxLines lines of the label's own font, plus 2 spare pixels. Wrapped
// text beyond that is clipped, with no ellipsis.
QLabel* tileLabel(const QString& text, qreal size, int weight, const QColor& color, int maxLines) {
    auto* l = hadithLabel(text, bodyFont(size, weight), color);
    l->setMaximumHeight(int(QFontMetricsF(l->font()).lineSpacing() * maxLines + 2));
    return l;
}

// The book's meta text in a rounded chip.
QWidget* statusChip(const LibraryBook& book, const QColor& neutral) {
    // The colour follows the status alone: an available book that is not installed keeps the
    // neutral chip, and only its text differs. Other statuses turn gold with stronger opacities.
    const bool available = book.status == LibraryBookStatus::available;
    const QColor base = available ? neutral : AppColors::gold();
    auto* chip = new QLabel(metaFor(book));
    chip->setObjectName(QStringLiteral("libraryStatusChip"));
    chip->setFont(bodyFont(12, 700));
    chip->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The colours are written with their alpha channel, since the plain name of a QColor drops it
    // and the pale background would become solid.
    chip->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3; border-radius: 11px; "
                                       "padding: 3px 10px; }")
                            .arg(withOpacity(base, available ? 0.62 : 1.0).name(QColor::HexArgb),
                                 withOpacity(base, available ? 0.06 : 0.10).name(QColor::HexArgb),
                                 withOpacity(base, available ? 0.10 : 0.18).name(QColor::HexArgb)));
    return chip;
}

}  // namespace

// The tile keeps its own copy of the book, so it does not depend on the list it was built from.
LibraryListTile::LibraryListTile(const LibraryBook& book, std::function<void()> onTap, QWidget* parent)
    : TapTarget(std::move(onTap), parent), m_book(book) {
    setObjectName(QStringLiteral("libraryListTile"));
    setProperty("bookId", book.id);
    // Assistive tools get the full title, even when the tile shows the short one.
    setAccessibleName(book.titleAr);
    const AppTheme& theme = AppTheme::of(parent);
    const QColor muted = AppColors::mutedTextFor(theme.dark);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    row->addWidget(new LibraryBookCover(book, {58, 82}), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* title = tileLabel(displayTitle(book), 19, 700, theme.onSurface, 2);
    title->setObjectName(QStringLiteral("libraryTileTitle"));
    title->setAccessibleName(book.titleAr);
    texts->addWidget(title);
    // The full title gets its own line only beside a short one; without a short title the line
    // above already shows it.
    if (book.shortTitleAr) texts->addWidget(tileLabel(book.titleAr, 13, 400, muted, 2));
    const QString identity = identityText(book);
    if (!identity.isEmpty()) texts->addWidget(tileLabel(identity, 13.5, 400, muted, 2));
    // The stretch takes up spare height, so the texts stay level with the top of the cover.
    texts->addStretch(1);
    row->addLayout(texts, 1);
    row->addWidget(statusChip(book, theme.onSurface), 0, Qt::AlignTop);
}

void LibraryListTile::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset centres the 1 pixel border on whole pixels, which keeps its straight
    // edges sharp and inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(theme.cardBorder, 1));
    p.setBrush(isHeld() ? withOpacity(AppColors::gold(), 0.10) : theme.cardFill);
    p.drawRoundedRect(box, 18, 18);
    // The focus ring lies one pixel further in, with its radius reduced by the same amount to stay
    // parallel to the card's edge.
    if (hasKeyboardFocus()) {
        p.setPen(QPen(AppColors::gold(), 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 17, 17);
    }
}

// ----- list screens

LibraryBookListScreen::LibraryBookListScreen(QString title, QString hint, QList<LibraryBook> books, bool autofocus,
                                             Open open, QWidget* parent)
    : QWidget(parent), m_books(std::move(books)), m_open(std::move(open)), m_autofocus(autofocus) {
    setObjectName(QStringLiteral("libraryBookListScreen"));
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new SliverScrollPage(this);
    outer->addWidget(m_scroll);
    m_scroll->setHeader(new GradientSliverAppBar(GradientSliverAppBar::Options{.title = title, .implyLeading = true}));
    const AppTheme& theme = AppTheme::of(this);
    m_fieldBox = new QWidget;
    m_fieldBox->setObjectName(QStringLiteral("librarySearchBox"));
    m_fieldBox->setAttribute(Qt::WA_StyledBackground);
    // The rule names the box by its object name, so the field and the icons inside do not inherit
    // the background and border.
    m_fieldBox->setStyleSheet(
        QStringLiteral("#librarySearchBox { background: %1; border: 1px solid %2; border-radius: 16px; }")
            .arg(theme.cardFill.name(QColor::HexArgb), theme.cardBorder.name(QColor::HexArgb)));
    auto* fieldRow = new QHBoxLayout(m_fieldBox);
    fieldRow->setContentsMargins(14, 6, 10, 6);
    fieldRow->addWidget(new FaIcon(faSolid(0xF002), 15, AppColors::mutedTextFor(theme.dark)));
    m_field = new QLineEdit;
    m_field->setObjectName(QStringLiteral("libraryListSearch"));
    m_field->setPlaceholderText(hint);
    m_field->setFrame(false);
    m_field->setFont(bodyFont(15));
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    fieldRow->addWidget(m_field, 1);
    auto* clear = new AdaptiveIconButton(
        faSolid(0xF00D), [this] { m_field->clear(); }, QCoreApplication::translate("LibraryBookLists", "مسح"), 12, 28);
    clear->setObjectName(QStringLiteral("libraryListClear"));
    m_clear = clear;
    fieldRow->addWidget(clear);
    auto* fieldHolder = new QWidget;
    auto* holderRow = new QHBoxLayout(fieldHolder);
    holderRow->addWidget(m_fieldBox);
    // The layout is kept rather than its widget, because placeMargins changes the field's side
    // margins on each resize.
    m_fieldHolder = holderRow;
    m_scroll->contentLayout()->addWidget(fieldHolder);
    auto* rowsHost = new QWidget;
    m_rows = new QVBoxLayout(rowsHost);
    m_scroll->contentLayout()->addWidget(rowsHost);
    m_scroll->contentLayout()->addStretch(1);
    // textChanged also fires when the clear button empties the field, so typing and clearing share
    // this one path.
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_query = text;
        rebuild();
    });
    // The first rows are built by hand, as no text change has happened yet. This must stay last,
    // because rebuild uses the clear button, the field's layout and the rows layout created above.
    rebuild();
}

// The screen is returned without a parent, so the caller has to give it one or delete it. The
// field is not focused on opening, unlike in forSearch.
LibraryBookListScreen* LibraryBookListScreen::forCategory(const LibraryCategory& category, QList<LibraryBook> books,
                                                          Open open) {
    return new LibraryBookListScreen(
        category.titleAr, QCoreApplication::translate("LibraryBookLists", "ابحث في %1...").arg(category.titleAr),
        std::move(books), false, std::move(open));
}

LibraryBookListScreen* LibraryBookListScreen::forSearch(QList<LibraryBook> books, Open open) {
    return new LibraryBookListScreen(QCoreApplication::translate("LibraryBookLists", "بحث المكتبة"),
                                     QCoreApplication::translate("LibraryBookLists", "ابحث عن كتاب..."),
                                     std::move(books), true, std::move(open));
}

QList<LibraryBook> LibraryBookListScreen::shownBooks() const { return filteredBooks(m_books, m_query); }

// Rows are discarded and created anew for each query change and each new column count, so no
// pointer to a tile should be kept across a call.
void LibraryBookListScreen::rebuild() {
    clearLayout(m_rows);
    // The untrimmed query decides here: a field holding only spaces shows the clear button while
    // the list is still complete.
    m_clear->setVisible(!m_query.isEmpty());
    const bool desktop = kIsDesktop();
    // The lane limits 1400 and 16 recur in resizeEvent and placeMargins, and have to change in all
    // three together.
    const qreal side = desktop ? desktopLanePad(this, 1400, 16) : 16;
    const int laneWidth = int(ContentLane::widthOf(this));
    m_columns = desktop ? laneCount(laneWidth - 2 * side) : 1;
    m_builtColumns = m_columns;
    // placeMargins reads m_columns, so it must come after the count is set.
    placeMargins();
    const QList<LibraryBook> books = shownBooks();
    // An empty source list and a query without matches end in the same message.
    if (books.isEmpty()) {
        auto* none = hadithLabel(QCoreApplication::translate("LibraryBookLists", "لا توجد نتائج"), bodyFont(15),
                                 AppColors::mutedTextFor(AppTheme::of(this).dark), Qt::AlignCenter);
        none->setObjectName(QStringLiteral("libraryListEmpty"));
        none->setMinimumHeight(160);
        m_rows->addWidget(none);
        return;
    }
    auto tile = [this](const LibraryBook& b) {
        // The book is captured by value, because the list in this function is gone by the time of
        // a tap. The screen passes itself along as the widget the book is opened from.
        return new LibraryListTile(b, [this, b] {
            if (m_open) m_open(this, b);
        });
    };
    if (m_columns == 1) {
        for (const LibraryBook& b : books) m_rows->addWidget(tile(b));
        return;
    }
    // Five books in two columns give rows starting at 0, 2 and 4, the last with a single cell. The
    // row still receives the full column count. The step needs m_columns above zero, or the loop
    // would not advance.
    for (int i = 0; i < books.size(); i += m_columns) {
        QList<QWidget*> cells;
        for (int j = i; j < qMin(int(books.size()), i + m_columns); ++j) cells.append(tile(books.at(j)));
        auto* row = new LaneGridRow(m_columns, cells, 16);
        row->setObjectName(QStringLiteral("libraryGridRow"));
        m_rows->addWidget(row);
    }
}

void LibraryBookListScreen::keyPressEvent(QKeyEvent* e) {
    // Only a plain Escape that really closes a route is consumed; with a modifier, or with nothing
    // to pop, the key goes on to the base class.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && RouteNavigator::maybePop(this)) return;
    QWidget::keyPressEvent(e);
}

void LibraryBookListScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const bool desktop = kIsDesktop();
    const qreal side = desktop ? desktopLanePad(this, 1400, 16) : 16;
    const int columns = desktop ? laneCount(ContentLane::widthOf(this) - 2 * side) : 1;
    // Tiles are recreated only when the column count changes; otherwise moving the margins is
    // enough, which spares the work during a drag of the window edge. rebuild places the margins
    // itself.
    if (columns != m_builtColumns)
        rebuild();
    else
        placeMargins();
}

// The search field keeps to a narrower lane of 560 while the rows may spread to 1400. A grid gets
// a top margin of 24 and gaps of 16, a single column 16 and 8.
void LibraryBookListScreen::placeMargins() {
    const bool desktop = kIsDesktop();
    const int fieldPad = int(desktop ? desktopLanePad(this, 560, 16) : 16);
    const int side = int(desktop ? desktopLanePad(this, 1400, 16) : 16);
    m_scroll->contentLayout()->setContentsMargins(0, 8, 0, 0);
    m_scroll->contentLayout()->setSpacing(0);
    m_fieldHolder->setContentsMargins(fieldPad, 0, fieldPad, 0);
    m_rows->setContentsMargins(side, m_columns > 1 ? 24 : 16, side, 118);
    m_rows->setSpacing(m_columns > 1 ? 16 : 8);
}

void LibraryBookListScreen::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The focus is set once control is back in the event loop, after this show event has been
    // handled. With the field as the timer's context, the call is dropped if the field is
    // destroyed first.
    if (m_autofocus) QTimer::singleShot(0, m_field, [f = m_field] { f->setFocus(); });
}
