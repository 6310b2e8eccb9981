/*
 * Lists the available tafsir books, formats their author and death-year lines, draws their small
 * covers and runs the sheet in which the user picks another one. showTafsirBookSwitcher loads the
 * books, opens the sheet and waits for the id with which it closes. Each row closes the sheet with
 * its book's id, and the last button with a reserved id that leads to the packs page. The id is
 * then matched against the same list that was shown, and the choice is saved before it is
 * returned. Widgets used after a wait are held through QPointer, since they may be destroyed
 * meanwhile.
 */
#include "features/tafsir/tafsir_book_switcher.h"

#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "ui/widgets/sheets/spring_draggable_scrollable_sheet.h"
#include "ui/widgets/tap_target.h"
#include "ui/widgets/text_colour.h"
#include "ui/widgets/thin_scroll_bars.h"
#include "data/library/library_json_data_source.h"
#include "data/library/library_packs.h"
#include "data/library/library_repository.h"
#include "features/library_packs/library_packs_screen.h"
#include "features/tafsir/tafsir_book_memory.h"
#include "features/tafsir/tafsir_ui.h"
#include "platform/assets/asset_bundle.h"

#include <QCoreApplication>
#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Binds the parts of the death label together, so that a wrapped author line cannot break inside
// it.
const QChar kNoBreak(0x00A0);

// Authors' death years (hijri) of the tafsir books that ship with the
// program, by book id. No tafsir book ships yet: installed packs bring
// theirs from the catalogue.
const QMap<QString, QList<int>>& shippedDeathYears() {
    // Being empty, the table yields an empty list for each id, and tafsirDeathLabel goes on to the
    // installed packs.
    static const QMap<QString, QList<int>> years;
    return years;
}

}  // namespace

// Carries the reserved id as both id and slug and has no title, so whoever shows it must supply
// the wording. The placeholder source kind sets it apart from a book with content.
LibraryBook moreTafsirBooksEntry() {
    LibraryBook b;
    b.id = kMoreTafsirBooksId;
    b.slug = kMoreTafsirBooksId;
    b.categoryId = QStringLiteral("tafsir");
    b.type = LibraryBookType::tafsirBook;
    b.status = LibraryBookStatus::available;
    b.sourceKind = LibrarySourceKind::placeholder;
    return b;
}

// The shared pointer is taken by value, so the coroutine's own copy keeps the repository alive
// while it waits for the index.
QCoro::Task<QList<LibraryBook>> tafsirSwitcherBooks(std::shared_ptr<LibraryRepository> repository) {
    const LibraryIndex index = co_await repository->getIndex();
    QList<LibraryBook> books;
    for (const LibraryBook& b : index.books)
        if (b.type == LibraryBookType::tafsirBook && b.status == LibraryBookStatus::available) books.append(b);
    // Being stable, the sort leaves books with equal sort orders in index order. With orders 1, 1
    // and 5, the last being tafsir_muyassar, the result is the book with 5, then the two others as
    // they stood.
    std::stable_sort(books.begin(), books.end(), [](const LibraryBook& a, const LibraryBook& b) {
        const bool aFirst = a.id == QLatin1String("tafsir_muyassar"), bFirst = b.id == QLatin1String("tafsir_muyassar");
        if (aFirst != bFirst) return aFirst;
        return a.sortOrder < b.sortOrder;
    });
    co_return books;
}

// A shipped entry wins over an installed one, and the two are never mixed. The shipped table can
// hold several years for a book, whereas a pack gives at most one.
std::optional<QString> tafsirDeathLabel(const LibraryBook& book) {
    QList<int> years = shippedDeathYears().value(book.id);
    if (years.isEmpty()) {
        const std::optional<int> installed = downloadedTafsirDeaths().value(book.id);
        if (installed) years.append(*installed);
    }
    if (years.isEmpty()) return std::nullopt;
    QStringList parts;
    for (int y : years) parts.append(formatNumerals(QString::number(y)));
    // The years 864 and 911 give "ت 864 و911 هـ", with no-break spaces at each gap and the digits
    // as formatNumerals writes them.
    return QStringLiteral("ت") + kNoBreak + parts.join(QString(kNoBreak) + QStringLiteral("و")) + kNoBreak +
           QStringLiteral("هـ");
}

QString tafsirAuthorLine(const LibraryBook& book) {
    // Joining a list puts the dot only between two present parts: an author without a year, or a
    // year without an author, stands without a separator.
    QStringList parts;
    const QString author = book.authorAr.value_or(QString()).trimmed();
    if (!author.isEmpty()) parts.append(author);
    if (const auto death = tafsirDeathLabel(book)) parts.append(*death);
    return parts.join(QStringLiteral(" · "));
}

// ----- thumbnail

TafsirBookThumb::TafsirBookThumb(const LibraryBook& book, qreal width, qreal height, QWidget* parent)
    : QWidget(parent), m_size(width, height) {
    setObjectName(QStringLiteral("tafsirBookThumb"));
    // The extra 4 by 6 pixels make room for the shadow. A 28 by 40 cover gets a 32 by 46 widget;
    // its box starts at (2, 1), and the shadow reaches 2 pixels to each side and 4 below.
    setFixedSize(qCeil(width) + 4, qCeil(height) + 6);
    // Presses on the cover go to the widget underneath, so the whole row or bar stays one target.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A missing or broken image leaves the placeholder.
    if (book.coverAsset && !book.coverAsset->isEmpty() && AssetBundle::root().contains(*book.coverAsset)) {
        QImage image(AssetBundle::root().filePath(*book.coverAsset));
        if (!image.isNull()) {
            const qreal ratio = devicePixelRatioF();
            // Scaling to device pixels keeps the cover sharp: at a ratio of 2, a width of 28
            // becomes 56 pixels, which the next line declares to be 28 logical ones again.
            m_image = image.scaledToWidth(qRound(width * ratio), Qt::SmoothTransformation);
            m_image.setDevicePixelRatio(ratio);
        }
    }
}

void TafsirBookThumb::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(2, 1, m_size.width(), m_size.height());
    QPainterPath clip;
    clip.addRoundedRect(box, 4, 4);
    // The placeholder is drawn flat; it returns before the shadow, which belongs to real covers.
    if (m_image.isNull()) {
        p.fillPath(clip, withOpacity(AppColors::gold(), 0.14));
        FaIcon::paint(p, box, faSolid(0xF518), m_size.width() * 0.42, AppColors::gold());
        return;
    }
    p.setPen(Qt::NoPen);
    // Three faint rectangles, each one pixel larger all round than the one before, overlap into a
    // soft edge. Each has alpha 10, from 0.12 * 255 / 3 = 10.2 cut to an integer.
    for (int i = 0; i < 3; ++i) {
        p.setBrush(QColor(0, 0, 0, int(0.12 * 255 / 3)));
        p.drawRoundedRect(box.translated(0, 2).adjusted(-i, -i, i, i), 4 + i, 4 + i);
    }
    // Set only after the shadow, which lies partly outside the cover and would be cut off by the
    // clip.
    p.setClipPath(clip);
    const QSizeF logical = QSizeF(m_image.size()) / m_image.devicePixelRatio();
    // Grows the image until it covers the box. A 28 by 35 image in a 28 by 40 box becomes 32 by
    // 40, and the clip trims 2 pixels from each side; an image that is too tall loses its bottom,
    // since it is aligned to the top.
    const QSizeF scaled = logical.scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    p.drawImage(QRectF(box.center().x() - scaled.width() / 2, box.top(), scaled.width(), scaled.height()), m_image);
}

// ----- the sheet

namespace {

// One book in the sheet's list. Its contents and the current mark are fixed at construction; only
// the background follows the held and focus state.
class BookRow : public TapTarget {
public:
    BookRow(const LibraryBook& book, bool current, std::function<void()> action)
        : TapTarget(std::move(action)), m_current(current) {
        setObjectName(QStringLiteral("tafsirBookRow"));
        setProperty("bookId", book.id);
        setProperty("current", current);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(book.titleAr);
        setLayoutDirection(Qt::RightToLeft);
        const AppTheme& theme = AppTheme::of(nullptr);
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(16, 8, 16, 8);
        line->setSpacing(16);
        line->addWidget(new TafsirBookThumb(book, 34, 48));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(3);
        auto* title = new QLabel;
        title->setObjectName(QStringLiteral("tafsirBookRowTitle"));
        title->setFont(bodyFont(16, 800));
        // Cut to a fixed width of 460 rather than to the row's real width, which is not known
        // before layout.
        title->setText(QFontMetrics(title->font()).elidedText(book.titleAr, Qt::ElideRight, 460));
        setTextColour(title, current ? AppColors::gold() : theme.onSurface);
        texts->addWidget(title);
        const QString authorLine = tafsirAuthorLine(book);
        if (!authorLine.isEmpty()) {
            auto* author = new QLabel(authorLine);
            author->setObjectName(QStringLiteral("tafsirBookRowAuthor"));
            author->setFont(bodyFont(13));
            author->setWordWrap(true);
            author->setMaximumHeight(QFontMetrics(author->font()).lineSpacing() * 2 + 4);
            setTextColour(author, withOpacity(theme.onSurface, 0.58));
            texts->addWidget(author);
        }
        line->addLayout(texts, 1);
        // Rows other than the current one get an icon without a glyph. Its fixed size keeps the
        // text column equally wide in all rows.
        auto* check = new FaIcon(current ? std::optional(faSolid(0xF058)) : std::nullopt, 20, AppColors::gold());
        check->setFixedSize(22, 22);
        line->addWidget(check);
        tafsir_ui::passPressesThrough(this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const QColor onSurface = AppTheme::of(this).onSurface;
        // The current row keeps its gold tint even while held; the others darken from 0.032 to
        // 0.07 opacity.
        tafsir_ui::paintTile(this, 12,
                             m_current ? withOpacity(AppColors::gold(), 0.12)
                                       : withOpacity(onSurface, isHeld() ? 0.07 : 0.032),
                             {}, hasKeyboardFocus());
    }

private:
    bool m_current;
};

}  // namespace

TafsirBookSwitcherSheet::TafsirBookSwitcherSheet(QList<LibraryBook> books, QString currentId,
                                                 SheetScrollController* controller, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("tafsirBookSwitcher"));
    setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 24);
    column->setSpacing(0);
    auto* title = new QLabel(QCoreApplication::translate("TafsirBookSwitcher", "اختر التفسير"));
    title->setFont(bodyFont(20, 600));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    column->addSpacing(16);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    useThinScrollBars(scroll);
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    // The row and button callbacks hold the sheet weakly, so one that runs after the sheet is gone
    // does nothing.
    QPointer<QWidget> self(this);
    for (const LibraryBook& book : books) {
        // Copied for the callback, because the loop's reference does not outlive the constructor.
        const QString id = book.id;
        rows->addWidget(new BookRow(book, book.id == currentId, [self, id] {
            if (self) SmoothDraggableSheet::close(self, id);
        }));
    }
    auto* more = new QPushButton(QCoreApplication::translate("TafsirBookSwitcher", "تفاسير أخرى للتنزيل"));
    more->setObjectName(QStringLiteral("tafsirMoreBooks"));
    more->setFlat(true);
    more->setCursor(Qt::PointingHandCursor);
    more->setFont(bodyFont(15, 700));
    more->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; padding: 10px; }").arg(AppColors::gold().name()));
    // Leaves by the same route as a book row, so the code awaiting the sheet has a single result
    // to examine.
    QObject::connect(more, &QPushButton::clicked, this, [self] {
        if (self) SmoothDraggableSheet::close(self, kMoreTafsirBooksId);
    });
    auto* moreRow = new QHBoxLayout;
    moreRow->addStretch(1);
    moreRow->addWidget(new FaIcon(faSolid(0xF019), 14, AppColors::gold()));
    moreRow->addWidget(more);
    moreRow->addStretch(1);
    rows->addLayout(moreRow);
    // Takes up the spare height when the list is shorter than the sheet, keeping the rows together
    // at the top.
    rows->addStretch(1);
    scroll->setWidget(list);
    // Hands the scroll area to the sheet's controller once its content is in place; without a
    // controller the list simply scrolls by itself.
    if (controller) controller->attach(scroll);
    column->addWidget(scroll, 1);
}

QCoro::Task<std::optional<LibraryBook>> showTafsirBookSwitcher(QWidget* context, LibraryBook current,
                                                               std::shared_ptr<LibraryRepository> repository,
                                                               TafsirPageOpener openPage) {
    // The calling widget may be destroyed during either wait below, so it is checked again before
    // each use.
    QPointer<QWidget> origin(context);
    const QList<LibraryBook> books = co_await tafsirSwitcherBooks(repository);
    // With no books the sheet is not opened at all, so the button to the packs page is not offered
    // here either.
    if (!origin || books.isEmpty()) co_return std::nullopt;
    AdaptiveSheetOptions options;
    const QString currentId = current.id;
    // The builder owns copies of the list and the id, so it does not depend on this coroutine's
    // locals when it is called.
    options.scrollableBuilder = [books, currentId](QWidget*, SheetScrollController* controller) -> QWidget* {
        return new TafsirBookSwitcherSheet(books, currentId, controller);
    };
    const QVariant chosen = co_await showAdaptiveSheet(origin, 0.62, std::move(options));
    // A sheet closed without a choice is expected to give an invalid QVariant, which converts to
    // an empty string and ends as none below.
    const QString id = chosen.toString();
    if (id == kMoreTafsirBooksId) {
        if (origin && openPage) {
            // Uses the packs object in the registry if there is one, and the shared instance
            // otherwise.
            LibraryPacks* packs = Registry::instance().tryFind<LibraryPacks>();
            // Waiting here means the caller resumes only after the packs page has closed, and can
            // then look at the books afresh.
            co_await openPage(
                origin, new LibraryPacksScreen(LibraryPackKind::tafsir, packs ? *packs : LibraryPacks::instance()));
        }
        co_return std::nullopt;
    }
    // Picking the book already open counts as no change, and the stored choice is not written
    // again.
    if (id.isEmpty() || id == current.id) co_return std::nullopt;
    for (const LibraryBook& b : books)
        if (b.id == id) {
            // Saved only for an id found in the list, so an unknown id is neither remembered nor
            // returned.
            TafsirBookMemory::save(b.id);
            co_return b;
        }
    co_return std::nullopt;
}
