/*
 * Shows the tafsir books of the library index as a searchable page of tiles, in one column or, on
 * the desktop, in as many as the width calls for. The constructor builds the page around a spinner
 * and starts load(), which stores the index, swaps the spinner for the search box and calls
 * rebuild(). From then on, each change of the query, the column count or the palette goes through
 * rebuild(), which makes the tiles anew from m_index and m_query. Until m_loaded is set, rebuild()
 * does nothing. A tapped tile, or Enter with a single result, passes the book to the m_open
 * callback.
 */
#include "features/tafsir/tafsir_books_screen.h"

#include "ui/layout/adaptive_lane.h"
#include "core/startup/detached_task.h"
#include "core/startup/platform_flags.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/gold_spinner.h"
#include "ui/widgets/gradient_sliver_app_bar.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/screen_headers.h"
#include "ui/widgets/sliver_scroll_page.h"
#include "data/library/library_repository.h"
#include "features/tafsir/tafsir_ui.h"
#include "platform/assets/asset_bundle.h"
#include "ui/widgets/text_colour.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Generated-cover colours of the tafsir books that ship with the program,
// by book id; the others take the default pair. No tafsir book ships yet.
const QMap<QString, std::pair<QColor, QColor>>& coverColours() {
    static const QMap<QString, std::pair<QColor, QColor>> table;
    return table;
}

std::pair<QColor, QColor> coverColoursFor(const QString& id) {
    return coverColours().value(id, {QColor(0x25, 0x4D, 0x3C), QColor(0x0D, 0x4F, 0x5C)});
}

// Four stacked rectangles fade outward, each with alpha 8 (0.14 * 255 / 4 = 8.9, cut to an
// integer). They reach 3 pixels past the sides and 6 below, so the caller must leave that much
// room around the box.
void paintCoverShadow(QPainter& p, const QRectF& box) {
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        p.setBrush(QColor(0, 0, 0, int(0.14 * 255 / 4)));
        p.drawRoundedRect(box.translated(0, 3).adjusted(-i, -i, i, i), 6 + i, 6 + i);
    }
}

// Up to three lines of the title, the last cut with an ellipsis.
QStringList coverLines(const QString& title, const QFontMetricsF& fm, qreal width) {
    // Fills each line greedily with as many words as fit. If two words fit per line, a title of
    // seven gives words 1-2, then 3-4, then 5-7 cut with an ellipsis. An empty title gives no
    // lines.
    QStringList lines;
    QStringList words = title.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    while (!words.isEmpty() && lines.size() < 3) {
        QString line = words.takeFirst();
        while (!words.isEmpty() && fm.horizontalAdvance(line + QLatin1Char(' ') + words.first()) <= width)
            line += QLatin1Char(' ') + words.takeFirst();
        // The third line takes all the words left over, so that the ellipsis shows the title goes
        // on.
        if (lines.size() == 2 && !words.isEmpty())
            line = fm.elidedText(line + QLatin1Char(' ') + words.join(QLatin1Char(' ')), Qt::ElideRight, width);
        // Cuts a single word wider than the cover, which the loop above takes without measuring; a
        // line that fits is unchanged.
        lines.append(fm.elidedText(line, Qt::ElideRight, width));
    }
    return lines;
}

// One book in the list, with its texts and label colours fixed at construction. The background is
// painted from the current theme.
class BookTile : public TapTarget {
public:
    BookTile(const LibraryBook& book, std::function<void()> action) : TapTarget(std::move(action)) {
        setObjectName(QStringLiteral("tafsirBookTile"));
        setProperty("bookId", book.id);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(book.titleAr);
        setLayoutDirection(Qt::RightToLeft);
        // A fixed height keeps tiles side by side in a desktop row level, whether their titles
        // take one line or two.
        if (kIsDesktop()) setFixedHeight(114);
        const AppTheme& theme = AppTheme::of(nullptr);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 12, 16, 12);
        row->setSpacing(16);
        row->addWidget(new TafsirBookCover(book));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(5);
        texts->addStretch(1);
        auto* title = new QLabel(book.titleAr);
        title->setObjectName(QStringLiteral("tafsirBookTileTitle"));
        title->setFont(bodyFont(19, 800));
        title->setWordWrap(true);
        // Allows two wrapped lines of the title and no more.
        title->setMaximumHeight(QFontMetrics(title->font()).lineSpacing() * 2 + 2);
        texts->addWidget(title);
        auto* identity = new QLabel;
        identity->setObjectName(QStringLiteral("tafsirBookTileIdentity"));
        identity->setFont(bodyFont(12.5));
        identity->setText(QFontMetrics(identity->font()).elidedText(tafsirBookIdentity(book), Qt::ElideRight, 380));
        setTextColour(identity, AppColors::mutedTextFor(theme.dark));
        texts->addWidget(identity);
        texts->addStretch(1);
        row->addLayout(texts, 1);
        row->addWidget(new FaIcon(faSolid(0xF053), 13, withOpacity(theme.onSurface, 0.36)));
        // Needs the cover, labels and arrow to be in place, so it follows all of them.
        tafsir_ui::passPressesThrough(this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = AppTheme::of(this);
        tafsir_ui::paintTile(this, 12, isHeld() ? theme.cardFill.darker(108) : theme.cardFill, theme.cardBorder,
                             hasKeyboardFocus());
    }
};

}  // namespace

bool tafsirBookMatches(const LibraryBook& book, const QString& query) {
    // The fields are joined with spaces into one string, so a query may run from the end of the
    // title into the subtitle. Both sides are lowered before a plain substring search, and an
    // empty query matches each book.
    const QString haystack =
        (book.titleAr + QLatin1Char(' ') + book.subtitleAr + QLatin1Char(' ') + book.authorAr.value_or(QString()))
            .toLower();
    return haystack.contains(query.toLower());
}

QString tafsirBookIdentity(const LibraryBook& book) {
    // The subtitle stands in only when the author is absent or blank; the result is empty when
    // both are.
    const QString author = book.authorAr.value_or(QString()).trimmed();
    return author.isEmpty() ? book.subtitleAr.trimmed() : author;
}

// Unlike the switcher's list, this one does not look at the status, so tafsir books that are not
// available appear too, and none is moved to the front.
QList<LibraryBook> listedTafsirBooks(const LibraryIndex& index, const QString& query) {
    // Trimmed so that a query of spaces lists all tafsir books, and spaces around a word do not
    // spoil its match.
    const QString q = query.trimmed();
    QList<LibraryBook> out;
    for (const LibraryBook& b : index.books)
        if (b.type == LibraryBookType::tafsirBook && (q.isEmpty() || tafsirBookMatches(b, q))) out.append(b);
    // Books with equal sort orders keep their index order, so the list does not shuffle between
    // rebuilds.
    std::stable_sort(out.begin(), out.end(),
                     [](const LibraryBook& a, const LibraryBook& b) { return a.sortOrder < b.sortOrder; });
    return out;
}

// ----- cover

TafsirBookCover::TafsirBookCover(const LibraryBook& book, QWidget* parent)
    : QWidget(parent), m_title(book.titleAr), m_colours(coverColoursFor(book.id)) {
    setObjectName(QStringLiteral("tafsirBookCover"));
    // The cover itself is 58 by 82; the rest is margin for the shadow, which paintEvent relies on
    // when it places the box at (3, 2).
    setFixedSize(58 + 6, 82 + 10);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A missing or broken image leaves the generated cover.
    if (book.coverAsset && !book.coverAsset->isEmpty() && AssetBundle::root().contains(*book.coverAsset))
        m_image.load(AssetBundle::root().filePath(*book.coverAsset));
}

void TafsirBookCover::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(3, 2, 58, 82);
    paintCoverShadow(p, box);
    QPainterPath clip;
    clip.addRoundedRect(box, 6, 6);
    // A loaded image replaces the generated cover entirely, title included.
    if (!m_image.isNull()) {
        p.save();
        p.setClipPath(clip);
        // The image is kept at its full size and scaled at each paint to cover the box. It is
        // centred across and aligned to the top, so the clip trims the sides equally, or else the
        // bottom.
        const QSizeF scaled = QSizeF(m_image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(box.center().x() - scaled.width() / 2, box.top(), scaled.width(), scaled.height()), m_image);
        p.restore();
        return;
    }
    QLinearGradient fill(box.topRight(), box.bottomLeft());
    fill.setColorAt(0, m_colours.first);
    fill.setColorAt(1, m_colours.second);
    p.setBrush(fill);
    p.setPen(QPen(withOpacity(QColor(0xD7, 0xBC, 0x76), 0.55), 1));
    p.drawPath(clip);
    // Each inset narrows the space: the 58 by 82 box gives a 46 by 70 frame, and that gives a 40
    // by 64 area for the title.
    const QRectF frame = box.adjusted(6, 6, -6, -6);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withOpacity(QColor(0xE6, 0xD3, 0x9B), 0.36), 1));
    p.drawRoundedRect(frame, 3, 3);
    QFont f = bodyFont(9.5, 800);
    p.setFont(f);
    p.setPen(QColor(0xF8, 0xE8, 0xB7));
    const QFontMetricsF fm(f);
    const QRectF textBox = frame.adjusted(3, 3, -3, -3);
    const QStringList lines = coverLines(m_title, fm, textBox.width());
    const qreal lineHeight = fm.height() * 1.18;
    // Starts half the block's height above the centre. With a font height of 12, a line takes
    // 14.16, so three lines start 21.24 above the middle.
    qreal y = textBox.center().y() - lines.size() * lineHeight / 2;
    for (const QString& line : lines) {
        p.drawText(QRectF(textBox.left(), y, textBox.width(), lineHeight), Qt::AlignCenter, line);
        y += lineHeight;
    }
}

// ----- screen

TafsirBooksScreen::TafsirBooksScreen(std::shared_ptr<LibraryRepository> repository, Open open, QWidget* parent)
    : QWidget(parent), m_repository(std::move(repository)), m_open(std::move(open)) {
    // Builds the whole page first and loads afterwards: the spinner, the search box and the rows
    // share one column, and load() later decides which of them show.
    setObjectName(QStringLiteral("tafsirBooksScreen"));
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new SliverScrollPage(this);
    outer->addWidget(m_scroll);
    auto* back = new GlassBackButton([this] { RouteNavigator::maybePop(this); }, 42);
    m_scroll->setHeader(new GradientSliverAppBar(GradientSliverAppBar::Options{
        .title = QCoreApplication::translate("TafsirBooksScreen", "التفاسير"), .leading = back}));
    const AppTheme& theme = AppTheme::of(this);

    m_spinner = new QWidget;
    auto* spinColumn = new QVBoxLayout(m_spinner);
    spinColumn->addStretch(1);
    spinColumn->addWidget(new GoldSpinner(36), 0, Qt::AlignHCenter);
    spinColumn->addStretch(1);
    m_spinner->setMinimumHeight(320);

    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("tafsirBooksSearchBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    m_fieldBox = box;
    // Needs m_fieldBox, set just above. The magnifier is created further down and takes its first
    // colour from its own constructor.
    styleField();
    auto* fieldRow = new QHBoxLayout(box);
    fieldRow->setContentsMargins(16, 6, 10, 6);
    m_magnifier = new FaIcon(faSolid(0xF002), 15, AppColors::mutedTextFor(theme.dark));
    fieldRow->addWidget(m_magnifier);
    m_field = new QLineEdit;
    m_field->setObjectName(QStringLiteral("tafsirBooksSearch"));
    m_field->setPlaceholderText(QCoreApplication::translate("TafsirBooksScreen", "ابحث عن تفسير..."));
    m_field->setFrame(false);
    m_field->setLayoutDirection(Qt::RightToLeft);
    m_field->setFont(bodyFont(15));
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    fieldRow->addWidget(m_field, 1);
    // Clearing the field emits textChanged, which empties m_query and rebuilds the list, so
    // nothing else has to be reset here.
    auto* clear = new AdaptiveIconButton(
        faSolid(0xF00D), [this] { m_field->clear(); }, QCoreApplication::translate("TafsirBooksScreen", "مسح"), 12, 28);
    clear->setObjectName(QStringLiteral("tafsirBooksClear"));
    m_clear = clear;
    fieldRow->addWidget(clear);
    m_fieldHolder = new QWidget;
    auto* holder = new QHBoxLayout(m_fieldHolder);
    holder->setContentsMargins(24, 16, 24, 0);
    holder->addWidget(box);

    auto* rowsHost = new QWidget;
    m_rows = new QVBoxLayout(rowsHost);
    // Initial values only; placeMargins() sets them again at each rebuild and resize.
    m_rows->setContentsMargins(24, 24, 24, 118);
    m_rows->setSpacing(8);

    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    columnLayout->addWidget(m_spinner);
    columnLayout->addWidget(m_fieldHolder);
    columnLayout->addWidget(rowsHost);
    m_scroll->contentLayout()->addWidget(column);
    m_scroll->contentLayout()->addStretch(1);
    // Hidden until load() ends, so there is no searching before there is a list.
    m_fieldHolder->hide();
    // The query is kept as typed, and trimming is left to listedTafsirBooks().
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_query = text;
        rebuild();
    });
    // Enter opens a book only when the search has narrowed the list to exactly one, so it never
    // guesses between several.
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        const QList<LibraryBook> books = shownBooks();
        if (books.size() == 1 && m_open) m_open(this, books.first());
    });
    // Must stay last: a QCoro task starts running at once, and with no repository load() reaches
    // its end without waiting, using the spinner, the field and the rows.
    startDetached(load());
}

QCoro::Task<void> TafsirBooksScreen::load() {
    // The screen may be closed while the index loads, so the coroutine watches it weakly and holds
    // its own reference to the repository instead of going through the member.
    QPointer<TafsirBooksScreen> self(this);
    std::shared_ptr<LibraryRepository> repository = m_repository;
    // Stays empty when there is no repository or loading throws; the page then leaves the spinner
    // and shows the text for no books.
    std::optional<LibraryIndex> index;
    try {
        if (repository) index = co_await repository->getIndex();
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("tafsir: the library index did not load — ") + QString::fromUtf8(e.what());
    }
    // Nothing after the wait may touch a member before this check.
    if (!self) co_return;
    m_index = std::move(index);
    // Set before rebuild(), which otherwise returns at once, and set after a failure too, so that
    // the spinner never stays for good.
    m_loaded = true;
    m_spinner->hide();
    m_fieldHolder->show();
    rebuild();
}

QList<LibraryBook> TafsirBooksScreen::shownBooks() const {
    return m_index ? listedTafsirBooks(*m_index, m_query) : QList<LibraryBook>();
}

// The lane is asked for at 1032, which is 1080 less 24 on each side, and the padding never falls
// below 24.
int TafsirBooksScreen::sidePad() const {
    // On the desktop the content keeps to a centred lane of at most 1080.
    return kIsDesktop() ? qRound(qMax<qreal>(24, desktopLanePad(this, 1080 - 48, 24))) : 24;
}

int TafsirBooksScreen::columnCount() const {
    if (!kIsDesktop()) return 1;
    const int width = this->width() - 2 * sidePad();
    // Columns at most 560 wide, 8 apart.
    return qMax(1, (width + 8 + 567) / 568);
}

// Replaces the rows with new ones for the current index, query, width and theme. It can be called
// at any time, since it does nothing before the load ends.
void TafsirBooksScreen::rebuild() {
    if (!m_loaded) return;
    placeMargins();
    clearLayout(m_rows);
    // Looks at the untrimmed query: typed spaces alone still show the button, although they filter
    // nothing.
    m_clear->setVisible(!m_query.isEmpty());
    const QList<LibraryBook> books = shownBooks();
    // Stored before the empty case returns, so resizeEvent() has a current count to compare with
    // even when no tiles are shown.
    m_builtColumns = columnCount();
    if (books.isEmpty()) {
        // An empty list without a query means no book at all, not a search
        // that found nothing.
        auto* none = new QLabel(m_query.trimmed().isEmpty()
                                    ? tafsir_ui::noTafsirBooksText()
                                    : QCoreApplication::translate("TafsirBooksScreen", "لا توجد نتائج مطابقة."));
        none->setObjectName(QStringLiteral("tafsirBooksEmpty"));
        none->setFont(bodyFont(15));
        none->setAlignment(Qt::AlignCenter);
        none->setMinimumHeight(240);
        setTextColour(none, AppColors::mutedTextFor(AppTheme::of(this).dark));
        m_rows->addWidget(none);
        return;
    }
    QPointer<TafsirBooksScreen> self(this);
    // Each tile's callback owns a copy of its book, because the local list is gone by the time of
    // a tap, and holds the screen weakly.
    auto tile = [self](const LibraryBook& b) {
        return new BookTile(b, [self, b] {
            if (self && self->m_open) self->m_open(self, b);
        });
    };
    // Steps one row at a time. Five books in two columns give rows of 2, 2 and 1; the last still
    // tells LaneGridRow that there are two columns.
    for (int i = 0; i < books.size(); i += m_builtColumns) {
        QList<QWidget*> cells;
        for (int j = i; j < qMin(int(books.size()), i + m_builtColumns); ++j) cells.append(tile(books.at(j)));
        if (m_builtColumns == 1)
            m_rows->addWidget(cells.first());
        else
            m_rows->addWidget(new LaneGridRow(m_builtColumns, cells, 8));
    }
}

// Gives the search box and the rows the same side padding, so their edges line up.
void TafsirBooksScreen::placeMargins() {
    const int side = sidePad();
    m_rows->setContentsMargins(side, 24, side, 118);
    m_fieldHolder->layout()->setContentsMargins(side, 16, side, 0);
}

// Sets the colours that do not follow the theme by themselves: the box's style sheet and the
// magnifier. It runs once during construction and again on a palette change.
void TafsirBooksScreen::styleField() {
    const bool dark = AppTheme::of(this).dark;
    m_fieldBox->setStyleSheet(
        QStringLiteral("#tafsirBooksSearchBox { background: %1; border-radius: 22px; }")
            .arg(dark ? QStringLiteral("rgba(255,255,255,0.06)") : QStringLiteral("rgba(255,255,255,0.82)")));
    if (m_magnifier) m_magnifier->setColor(AppColors::mutedTextFor(dark));
}

void TafsirBooksScreen::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // A palette change can arrive before the search box exists, when there is nothing to restyle
    // yet.
    if (e->type() != QEvent::PaletteChange || !m_fieldBox) return;
    // The tiles take their colours when built.
    styleField();
    rebuild();
}

void TafsirBooksScreen::keyPressEvent(QKeyEvent* e) {
    // If there is no page to leave, maybePop() gives false and the key goes on to the default
    // handling below.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && RouteNavigator::maybePop(this)) return;
    if (e->matches(QKeySequence::Find)) {
        m_field->setFocus();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TafsirBooksScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Before the load there are no rows to arrange, and the first rebuild() places the margins
    // itself.
    if (!m_loaded) return;
    // Tiles are made again only when the column count changes; within the same count, moving the
    // margins is enough and keeps the existing tiles.
    if (columnCount() != m_builtColumns)
        rebuild();
    else
        placeMargins();
}
