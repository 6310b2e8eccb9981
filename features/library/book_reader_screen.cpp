/*
 * Opens a book behind a spinner, loads it in a coroutine, then shows it as a list of rows built on
 * demand beneath a floating app bar and toolbar. Prose lives in m_content with its rows in
 * m_layout; tafsir lives in m_tafsir as a head row followed by one row per entry. After a load the
 * reader page is shown, the overlays are placed and the rows are laid again, in that order. Layout
 * changes then schedule a scan that names the bar after the row at the reading line. Sheets hand
 * back a target and its row to goTo, which saves the place and scrolls there while m_jumping stops
 * rows passed on the way from saving theirs.
 */
#include "features/library/book_reader_screen.h"

#include "ui/layout/adaptive_lane.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_text_styles.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/gold_spinner.h"
#include "ui/widgets/gradient_sliver_app_bar.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/tap_target.h"
#include "ui/widgets/thin_scroll_bars.h"
#include "data/library/library_repository.h"
#include "features/library/book_search_text.h"
#include "ui/widgets/indexed_row_list.h"
#include "features/library/library_faces.h"
#include "features/tafsir/tafsir_block_text.h"
#include "features/tafsir/tafsir_book_bar.h"
#include "features/tafsir/tafsir_reader_sheets.h"
#include "core/services/registry.h"
#include "data/quran/quran_repository.h"
#include "platform/prefs/preferences.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

using namespace book_reader;

namespace {

// Alpha is written as a fraction with three decimals, so black with alpha 128 of 255 becomes
// rgba(0,0,0,0.502).
QString css(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 3);
}

// Values are unscaled: the reader's font and line scales are applied later, in richLabel. The
// height is a multiple of the font size, not pixels.
struct BlockStyle {
    qreal size;
    qreal height;
    int weight;
    QColor color;
};

// A paragraph leaves the switch and takes the last return, as would a value outside the enum.
// There is no default case, so a compiler that warns about switches can point out a type added
// later.
BlockStyle styleFor(ContentBlockType type, const QColor& text) {
    switch (type) {
    case ContentBlockType::heading:
        return {20, 1.8, 700, AppColors::gold()};
    case ContentBlockType::quote:
        return {20, 2.05, 600, withOpacity(text, 0.9)};
    case ContentBlockType::reference:
        return {15, 1.75, 700, withOpacity(AppColors::gold(), 0.9)};
    case ContentBlockType::footnote:
        return {14, 1.75, 400, withOpacity(text, 0.58)};
    case ContentBlockType::paragraph:
        break;
    }
    return {19, 2.05, 400, withOpacity(text, 0.8)};
}

// Plain text with the highlight ranges that fall inside [from, to).
void appendHighlighted(QString& out, const QString& text, int from, int to, const QList<QPair<int, int>>& ranges) {
    // Joiners on both sides of a highlight keep the letters of a word that
    // it cuts in their joined forms.
    const QString zwj(QChar(0x200D));
    // First character not yet written. The ranges must come in ascending order without overlap,
    // because text before this point has already gone out and would be written twice.
    int at = from;
    for (const auto& [start, end] : ranges) {
        // Clips the range to this stretch. With from 10 and to 20, the ranges 5-12 and 18-25
        // become 10-12 and 18-20, and 12-18 goes out plain between them.
        const int s = qMax(start, from), e = qMin(end, to);
        // A range wholly outside the stretch comes out empty or reversed after clipping and is
        // passed over; another call for a neighbouring stretch may pick it up.
        if (s >= e) continue;
        // Slices are escaped after cutting, so offsets count characters of the plain text and not
        // of the longer HTML.
        if (s > at) out += text.mid(at, s - at).toHtmlEscaped() + zwj;
        out += QStringLiteral("<span style=\"background-color:%1\">").arg(css(withOpacity(AppColors::gold(), 0.28))) +
               zwj + text.mid(s, e - s).toHtmlEscaped() + zwj + QStringLiteral("</span>");
        // The text after the highlight needs a joiner on its own side of the tag too; at the end
        // of the stretch nothing follows, so none is added.
        if (e < to) out += zwj;
        at = e;
    }
    if (at < to) out += text.mid(at, to - at).toHtmlEscaped();
}

// A stretch between Quran passages: footnote numerals small and bold.
void appendStretch(QString& out, const QString& text, int from, int to, const QList<QPair<int, int>>& ranges,
                   const BookTextTone& tone) {
    // Matches a single digit that follows white space or the start and stands before a stop,
    // comma, semicolon, colon, question mark or the end. In "12." neither digit qualifies: 1 is
    // followed by another digit and 2 has no space before it.
    static const QRegularExpression numeral(QStringLiteral("(^|\\s)([0-9\u0660-\u0669])(?=[.\u060C\u061B:\u061F]|$)"));
    // Matching on a copy makes the start and end anchors mean the edges of the stretch, so a digit
    // directly after a Quran passage counts. Positions found here are relative and need from added
    // back.
    const QString stretch = text.mid(from, to - from);
    int at = 0;
    auto it = numeral.globalMatch(stretch);
    while (it.hasNext()) {
        const auto m = it.next();
        // The second group is the digit alone; the space before it stays in the plain text written
        // just below.
        const int digit = int(m.capturedStart(2));
        appendHighlighted(out, text, from + at, from + digit, ranges);
        // Without a valid tone colour the span names none, and the numeral takes the colour of the
        // text around it.
        const QString colour =
            tone.color.isValid() ? QStringLiteral("color:%1;").arg(css(withOpacity(tone.color, 0.74))) : QString();
        // The numeral is left out of both neighbouring calls, so it carries no highlight even when
        // a range runs across it.
        out += QStringLiteral("<span style=\"font-size:46%;font-weight:700;%1\">").arg(colour) + m.captured(2) +
               QStringLiteral("</span>");
        at = digit + 1;
    }
    // Writes what follows the last numeral, or the whole stretch when there was none.
    appendHighlighted(out, text, from + at, to, ranges);
}

}  // namespace

// Turns plain book text into HTML for richLabel. Highlight ranges are found once over the whole
// text, then clipped by each stretch between Quran passages, so their offsets stay those of the
// original text. Passages themselves are written in their own font and gold colour without
// highlight. The result has no surrounding paragraph.
QString bookTextHtml(const QString& text, const std::optional<QString>& highlight, bool quranStyle,
                     const BookTextTone& tone) {
    QList<QPair<int, int>> ranges;
    if (highlight && !highlight->isEmpty()) ranges = BookSearchText(text).ranges(*highlight, int(text.size()));
    QString out;
    // Text without an opening ornate bracket needs no search for passages and goes out as one
    // stretch.
    if (quranStyle && text.contains(QChar(0xFD3F))) {
        // A passage needs both brackets. An opening one that is never closed does not match and
        // stays in the ordinary text; line breaks inside a passage are allowed.
        static const QRegularExpression passage(QStringLiteral("\uFD3F[^\uFD3E]*\uFD3E"));
        int at = 0;
        auto it = passage.globalMatch(text);
        while (it.hasNext()) {
            const auto m = it.next();
            appendStretch(out, text, at, int(m.capturedStart()), ranges, tone);
            // Passages are set two pixels larger than the text around them: a scaled size of 22.8
            // gives 24.8, rounded to 25px. A tone without a size leaves the font size to the
            // label.
            const QString size =
                tone.size > 0 ? QStringLiteral("font-size:%1px;").arg(qRound(tone.size + 2)) : QString();
            out += QStringLiteral("<span style=\"font-family:'%1','%2';color:%3;%4\">")
                       .arg(AppFonts::hafs, AppFonts::quran, css(AppColors::gold()), size) +
                   m.captured().toHtmlEscaped() + QStringLiteral("</span>");
            // Moves past the closing bracket, so that the next stretch starts with the character
            // after it.
            at = int(m.capturedEnd());
        }
        appendStretch(out, text, at, int(text.size()), ranges, tone);
    } else {
        appendStretch(out, text, 0, int(text.size()), ranges, tone);
    }
    // Done last, over the finished HTML, so that breaks inside passages are covered too. The tags
    // written above contain no line breaks of their own, so nothing but text is changed.
    return out.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

namespace {

// Expects HTML, so plain text has to be escaped by the caller. The scales multiply the style's
// base size and height, which is why styles are passed in unscaled.
QLabel* richLabel(const QString& html, const BlockStyle& style, qreal fontScale, qreal lineScale, Qt::Alignment align,
                  bool selectable) {
    auto* label = new QLabel;
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    QFont f = AppTextStyles::bookText(style.size * fontScale, style.height * lineScale, style.weight).font();
    label->setFont(f);
    // Whatever is not justified is set to the right, the starting side of the right-to-left
    // paragraph.
    const QString alignAttr = align & Qt::AlignJustify ? QStringLiteral("justify") : QStringLiteral("right");
    // The colour and the body go in through one arg call, so a "%1" occurring in the book's text
    // is not mistaken for a placeholder. The line height is a percentage: 2.05 at scale 1 becomes
    // 205%.
    label->setText(QStringLiteral("<p dir=\"rtl\" align=\"%1\" style=\"line-height:%2%;color:%3;margin:0\">%4</p>")
                       .arg(alignAttr)
                       .arg(qRound(style.height * lineScale * 100))
                       .arg(css(style.color), html));
    label->setAlignment(align | Qt::AlignTop);
    if (selectable) label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setLayoutDirection(Qt::RightToLeft);
    return label;
}

// The page label between two hairlines.
class PageMarker : public QWidget {
public:
    PageMarker(QString label, QColor text) : m_label(std::move(label)), m_color(withOpacity(text, 0.42)) {
        setObjectName(QStringLiteral("bookPageMarker"));
        setFixedHeight(34);
    }
    const QString& label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QFont f = bodyFont(12, 600);
        p.setFont(f);
        // The added 24 leaves 12 pixels of air on both sides of the label. In a row 200 wide with
        // a label of 76, w is 100 and the hairlines run from 0 to 50 and from 150 to 200.
        const int w = QFontMetrics(f).horizontalAdvance(m_label) + 24;
        const QRect r = rect();
        p.setPen(QPen(withOpacity(m_color, 0.5), 1));
        const int mid = r.center().y();
        p.drawLine(QPoint(0, mid), QPoint((r.width() - w) / 2, mid));
        p.drawLine(QPoint((r.width() + w) / 2, mid), QPoint(r.width(), mid));
        p.setPen(m_color);
        p.drawText(r, Qt::AlignCenter, m_label);
    }

private:
    QString m_label;
    QColor m_color;
};

// Gives the host its vertical layout and passes that back through the out parameter. A widget
// holds one layout, so this is called at most once for a host.
QWidget* column(QWidget* host, QVBoxLayout** layout, QMargins margins) {
    *layout = new QVBoxLayout(host);
    (*layout)->setContentsMargins(margins);
    (*layout)->setSpacing(0);
    return host;
}

}  // namespace

// Builds the pages and bars first and starts loading last. refreshChrome writes to the title, the
// toolbar and its labels, and load runs up to its first wait at once, using the stack and the
// loading page, so both have to come after everything they touch.
BookReaderScreen::BookReaderScreen(LibraryBook book, std::shared_ptr<LibraryRepository> repository, QWidget* parent)
    : QWidget(parent), m_book(std::move(book)), m_repository(std::move(repository)) {
    setObjectName(QStringLiteral("bookReaderScreen"));
    setLayoutDirection(Qt::RightToLeft);
    setFocusPolicy(Qt::StrongFocus);
    m_settings = BookReaderDisplaySettings::load(Preferences::instance());
    // The first widget added becomes the current one, so the spinner shows until a load succeeds
    // or fails.
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    m_loading = new QWidget;
    auto* loadingColumn = new QVBoxLayout(m_loading);
    loadingColumn->addStretch(1);
    loadingColumn->addWidget(new GoldSpinner(36), 0, Qt::AlignHCenter);
    loadingColumn->addStretch(1);
    m_stack->addWidget(m_loading);

    m_reader = new QWidget;
    m_stack->addWidget(m_reader);
    // The list, app bar and toolbar are children of the reader page without a layout, because they
    // overlap; placeOverlays gives them their geometry.
    m_list = new IndexedRowList(180, m_reader);
    m_list->setObjectName(QStringLiteral("bookReaderRows"));
    useThinScrollBars(m_list);
    // Rows read settings, highlight and colours at the moment they are built. A change to one of
    // these shows in existing rows after relayRows has had them built again.
    m_list->setBuilder([this](int row, bool continuing) { return buildRow(row, continuing); });
    connect(m_list, &IndexedRowList::laidOut, this, [this] { scheduleScan(); });

    // The app bar: back button, the reading line's heading in a pill.
    auto* titlePill = new QWidget;
    titlePill->setObjectName(QStringLiteral("bookReaderTitlePill"));
    auto* pillRow = new QHBoxLayout(titlePill);
    pillRow->setContentsMargins(14, 6, 14, 6);
    pillRow->setSpacing(8);
    auto* bookIcon = new FaIcon(faSolid(0xF518), 14, AppColors::gold());
    pillRow->addWidget(bookIcon);
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("bookReaderTitle"));
    m_title->setFont(bodyFont(15, 700));
    // The same 285 is the elision width in refreshChrome; the two must change together or the
    // title is cut off without an ellipsis.
    m_title->setMaximumWidth(285);
    pillRow->addWidget(m_title);
    titlePill->setAttribute(Qt::WA_StyledBackground);
    // With Maximum the size hint is the upper limit, so a short title gets a short pill instead of
    // a stretched one.
    titlePill->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // The bar gives its title the whole middle; the pill sits centred in it.
    auto* titleSlot = new QWidget;
    auto* slotRow = new QHBoxLayout(titleSlot);
    slotRow->setContentsMargins(0, 0, 0, 0);
    slotRow->addStretch(1);
    slotRow->addWidget(titlePill);
    slotRow->addStretch(1);
    m_appBar = new GradientSliverAppBar(
        GradientSliverAppBar::Options{.titleView = titleSlot,
                                      .leading = new GlassBackButton([this] { RouteNavigator::maybePop(this); }, 42),
                                      .centerTitle = true});
    m_appBar->setParent(m_reader);

    // The bottom toolbar.
    m_toolbar = new QWidget(m_reader);
    m_toolbar->setObjectName(QStringLiteral("bookReaderToolbar"));
    auto* bar = new QHBoxLayout(m_toolbar);
    bar->setContentsMargins(12, 8, 12, 8);
    bar->setSpacing(8);
    auto* end = new AdaptiveIconButton(
        faSolid(0xF00D), [this] { endSearch(); }, QCoreApplication::translate("BookReaderScreen", "إنهاء البحث"), 16,
        40, AppColors::gold());
    end->setObjectName(QStringLiteral("bookReaderEndSearch"));
    m_endSearch = end;
    bar->addWidget(end);
    // Makes an icon and text button. The label is handed back when labelOut is given, for a text
    // that changes later; a caller with a fixed text passes nullptr.
    auto toolbarButton = [this](FaGlyph glyph, const QString& text, const QString& name, std::function<void()> action,
                                QLabel** labelOut) {
        auto* button = new TapTarget(std::move(action));
        button->setObjectName(name);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(button);
        row->setContentsMargins(12, 6, 12, 6);
        row->setSpacing(8);
        auto* icon = new FaIcon(glyph, 15, AppTheme::of(this).onSurface);
        // The icon and the label let the mouse through, so a press on either reaches the button
        // beneath.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(icon);
        auto* label = new QLabel(text);
        label->setFont(bodyFont(14, 600));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(label, 1);
        button->setAccessibleName(text);
        if (labelOut) *labelOut = label;
        return button;
    };
    bar->addWidget(toolbarButton(
                       faSolid(0xF002), QCoreApplication::translate("BookReaderScreen", "بحث"),
                       QStringLiteral("bookReaderSearch"), [this] { openSearch(); }, nullptr),
                   1);
    // Starts without text: refreshChrome writes the current page label into it, or the word for
    // the index. Its stretch of 2 gives it a larger share of the bar than search, since page
    // labels vary in length.
    bar->addWidget(
        toolbarButton(
            faSolid(0xF03A), QString(), QStringLiteral("bookReaderIndex"), [this] { openToc(); }, &m_pageButtonLabel),
        2);
    // Decided once, here: a book brought in later by runSwitchBook neither adds nor removes the
    // button.
    if (isTafsir()) {
        auto* bookmarks = new AdaptiveIconButton(
            faRegular(0xF02E), [this] { openBookmarks(); },
            QCoreApplication::translate("BookReaderScreen", "محفوظات التفسير"), 16, 40, AppColors::gold());
        bookmarks->setObjectName(QStringLiteral("bookReaderBookmarks"));
        m_bookmarksButton = bookmarks;
        bar->addWidget(bookmarks);
    }
    auto* settings = new AdaptiveIconButton(
        faSolid(0xF29A), [this] { openDisplaySettings(); },
        QCoreApplication::translate("BookReaderScreen", "إعدادات القراءة والوصول"), 16, 40, AppColors::gold());
    settings->setObjectName(QStringLiteral("bookReaderSettings"));
    bar->addWidget(settings);
    m_toolbar->setAttribute(Qt::WA_StyledBackground);

    refreshChrome();
    startDetached(load());
}

BookReaderScreen::~BookReaderScreen() = default;

// Both loads begin here, which also makes it the place where the face of an earlier failure is
// taken down before a retry can add another.
void BookReaderScreen::showLoadingFace() {
    m_failed = false;
    if (m_errorFace) {
        m_stack->removeWidget(m_errorFace);
        // Deletion is put off because the retry action of this very face may be what is running;
        // deleting it at once would destroy the caller.
        m_errorFace->deleteLater();
        m_errorFace = nullptr;
    }
    m_stack->setCurrentWidget(m_loading);
}

// Overwrites m_errorFace, so the previous face must already be gone; showLoadingFace at the start
// of a load sees to that.
void BookReaderScreen::showErrorFace(const QString& title, const QString& detail) {
    m_failed = true;
    m_error = detail;
    // The retry goes through load again, which picks the prose or tafsir path anew.
    m_errorFace = libraryErrorFace(
        title, m_error, [this] { startDetached(load()); }, this);
    m_stack->addWidget(m_errorFace);
    m_stack->setCurrentWidget(m_errorFace);
}

// Loads prose itself and hands tafsir to loadTafsir. The screen can be closed during any wait, so
// self is tested after a wait before members are touched, in the error path as well.
QCoro::Task<void> BookReaderScreen::load() {
    if (isTafsir()) {
        co_await loadTafsir();
        co_return;
    }
    std::weak_ptr<int> alive = m_life;
    QPointer<BookReaderScreen> self(this);
    showLoadingFace();
    // The repository and the book are held by the coroutine, so the requests below do not depend
    // on members of a screen that may be gone by then.
    std::shared_ptr<LibraryRepository> repository = m_repository;
    const LibraryBook book = m_book;
    try {
        BookContent content = co_await repository->getBookContent(book);
        if (!self) co_return;
        std::optional<QString> last;
        try {
            last = co_await repository->getLastReadBlockId(book.id);
        } catch (const std::exception&) {
            // Without the stored place the book opens at its start.
        }
        if (!self) co_return;
        // Place and content are set together with no wait between them, so the first layout never
        // sees one without the other.
        m_initialBlockId = last;
        m_initialReady = true;
        m_content = std::move(content);
    } catch (const std::exception& e) {
        if (!self) co_return;
        qDebug().noquote()
            << QStringLiteral("library: book %1 did not open — %2").arg(book.id, QString::fromUtf8(e.what()));
        showErrorFace(QCoreApplication::translate("BookReaderScreen", "تعذّر فتح الكتاب"), QString::fromUtf8(e.what()));
        co_return;
    }
    // The reader page is shown before its rows are laid because a scan of the reading line gives
    // up while the list is hidden.
    m_stack->setCurrentWidget(m_reader);
    placeOverlays();
    relayRows();
    // The stored place is applied after the first successful load alone; a failed attempt leaves
    // m_restored unset, so a retry still gets there.
    if (!m_restored) startDetached(restoreInitialPosition());
}

// The tafsir counterpart of load. It reads its own display settings and, through the chooser, lets
// the last passage read decide which entry comes first into view.
QCoro::Task<void> BookReaderScreen::loadTafsir() {
    QPointer<BookReaderScreen> self(this);
    showLoadingFace();
    std::shared_ptr<LibraryRepository> repository = m_repository;
    const LibraryBook book = m_book;
    // Stays null when no Quran repository is registered; the shared pointer below then holds null,
    // and the load goes on with it. When there is one, the empty deleter leaves ownership with the
    // registry.
    auto* quran =
        Registry::instance().isRegistered<QuranRepository>() ? &Registry::instance().find<QuranRepository>() : nullptr;
    // The registry keeps the Quran text store for the whole run.
    std::shared_ptr<QuranRepository> quranText(quran, [](QuranRepository*) {});
    // The passage last read opens first; any of its merged ids finds it.
    std::function chooser = [repository, book](const QList<TafsirReadingEntry>& entries) -> QCoro::Task<int> {
        std::optional<QString> last;
        try {
            last = co_await repository->getLastReadBlockId(book.id);
        } catch (const std::exception&) {}
        // No stored place, a failed lookup and an id that no longer matches all lead to entry 0,
        // the start of the book.
        if (!last) co_return 0;
        // The first entry that matches wins. An entry merged from passages a, b and c is found by
        // b as well as by its own id. The result counts entries, not rows.
        for (int i = 0; i < entries.size(); ++i)
            if (entries.at(i).ayah.id == *last || entries.at(i).ayahIds.contains(*last)) co_return i;
        co_return 0;
    };
    try {
        m_tafsirSettings = co_await ReaderDisplaySettings::load();
        TafsirReaderData data = co_await readTafsirBook(book, repository, quranText, chooser);
        if (!self) co_return;
        // Shared and constant, so an open sheet can go on using this data after the screen has
        // moved to another book.
        m_tafsir = std::make_shared<const TafsirReaderData>(std::move(data));
    } catch (const std::exception& e) {
        if (!self) co_return;
        qDebug().noquote()
            << QStringLiteral("library: tafsir %1 did not open — %2").arg(book.id, QString::fromUtf8(e.what()));
        showErrorFace(
            QCoreApplication::translate("BookReaderScreen", "تعذّر تحميل التفسير. أعد فتح التطبيق بعد اكتمال التحديث."),
            QString::fromUtf8(e.what()));
        co_return;
    }
    m_stack->setCurrentWidget(m_reader);
    placeOverlays();
    relayRows();
    // Entry 0 already stands at the top under the head row, so no scroll is needed. Unlike the
    // prose path this runs after every successful load, so a switched book opens at its own place.
    if (!m_tafsir->entries.isEmpty() && m_tafsir->initialIndex > 0) {
        // The head takes row 0, so entry 4 is row 5.
        const int target = m_tafsir->initialIndex + 1;
        QTimer::singleShot(0, this, [self, target] {
            if (self) self->m_list->scrollToIndex(target, 0, 320);
        });
    }
}

// Row 0 is the head with the book bar and row n shows entry n - 1. The index must lie between 0
// and the number of entries, which buildRow checks before calling.
QWidget* BookReaderScreen::buildTafsirRow(int index) {
    auto* host = new QWidget;
    host->setLayoutDirection(Qt::RightToLeft);
    host->setProperty("row", index);
    QVBoxLayout* col = nullptr;
    if (index == 0) {
        host->setObjectName(QStringLiteral("bookReaderTafsirHead"));
        column(host, &col, {0, 8, 0, 20});
        col->addWidget(new TafsirBookBar(m_book, [this] { switchBook(); }));
        // A book without entries still has its head row, so the message appears beneath the bar
        // from which another book can be chosen.
        if (m_tafsir->entries.isEmpty()) {
            auto* none = new QLabel(QCoreApplication::translate("BookReaderScreen", "لا يحوي هذا التفسير نصوصاً بعد."));
            none->setObjectName(QStringLiteral("bookReaderTafsirEmpty"));
            none->setFont(bodyFont(15));
            none->setAlignment(Qt::AlignCenter);
            none->setMinimumHeight(200);
            col->addWidget(none);
        }
        return host;
    }
    const TafsirReadingEntry& entry = m_tafsir->entries.at(index - 1);
    host->setObjectName(QStringLiteral("block-") + entry.ayah.id);
    column(host, &col, {0, 0, 0, 26});
    const ReaderDisplaySettings& s = m_tafsirSettings;
    AppTextStyle style = AppTextStyles::bookText(19 * s.fontScale, 2.0 * s.lineHeightScale);
    style.color = withOpacity(AppTheme::of(this).onSurface, 0.86);
    auto* text =
        new TafsirBlockText(TafsirBlockText::Params{.text = entry.ayah.textAr,
                                                    .style = style,
                                                    .accent = AppColors::gold(),
                                                    .heading = entry.positionLabel(),
                                                    .textAlign = s.justifyText ? Qt::AlignJustify : Qt::AlignRight});
    col->addWidget(text);
    // Once per view, after the frame it first appears in.
    QPointer<QWidget> view(host);
    // Copied out of the entry, because m_tafsir may be replaced before the timer fires.
    const QString id = entry.ayah.id;
    const QString bookId = m_book.id;
    std::shared_ptr<LibraryRepository> repository = m_repository;
    QPointer<BookReaderScreen> self(this);
    // The host is the timer's context, so a row destroyed before the next turn of the event loop
    // is not marked as read. Rows that appear during a jump are left out too, or they would
    // overwrite the place goTo has saved.
    QTimer::singleShot(0, host, [view, self, id, bookId, repository] {
        if (view && self && !self->m_jumping) startDetached(repository->markBlockRead(id, bookId));
    });
    return host;
}

// Discards the rows and has them built anew from the current data and settings. It is the common
// last step after a load, a settings change, a new highlight or a new palette, and does nothing
// before a book is loaded.
void BookReaderScreen::relayRows() {
    if (m_tafsir) {
        // One more than the entries, for the head row; an empty book therefore still has one row.
        m_list->reset(int(m_tafsir->entries.size()) + 1);
        refreshChrome();
        return;
    }
    if (!m_content) return;
    // Rows and contexts are replaced together, since the scan uses the list's row numbers to look
    // into both.
    m_layout = layOut(m_book, *m_content, m_settings.showPageMarkers);
    m_list->reset(int(m_layout.rows.size()));
    refreshChrome();
    scheduleScan();
}

// Returns null for a row outside the current layout. For prose, continuing changes nothing in how
// the row looks; it holds back the mark that the block was read. Tafsir rows do not use it.
QWidget* BookReaderScreen::buildRow(int index, bool continuing) {
    // The upper bound is included because the head row shifts the entries by one: with 10 entries,
    // rows 0 to 10 exist.
    if (m_tafsir) return index >= 0 && index <= m_tafsir->entries.size() ? buildTafsirRow(index) : nullptr;
    if (!m_content || index < 0 || index >= m_layout.rows.size()) return nullptr;
    const Row& row = m_layout.rows.at(index);
    const AppTheme& theme = AppTheme::of(this);
    const QColor text = theme.onSurface;
    auto* host = new QWidget;
    host->setObjectName(row.isTarget() ? row.key : QStringLiteral("bookReaderRow"));
    host->setProperty("row", index);
    host->setLayoutDirection(Qt::RightToLeft);
    QVBoxLayout* col = nullptr;
    switch (row.kind) {
    case RowKind::meta: {
        column(host, &col, {0, 12, 0, 20});
        col->setSpacing(10);
        // The app bar shows the short title when there is one, so the full title is given here;
        // otherwise the bar has it already.
        if (m_book.shortTitleAr) {
            auto* full = new QLabel(m_book.titleAr);
            full->setObjectName(QStringLiteral("book-reader-full-title"));
            full->setFont(AppTextStyles::bookText(19, 1.4, 800).font());
            full->setAlignment(Qt::AlignCenter);
            full->setWordWrap(true);
            col->addWidget(full);
        }
        auto* author = new QLabel(m_book.authorAr.value_or(QString()));
        author->setFont(AppTextStyles::bookText(14, 1.4, 700).font());
        author->setStyleSheet(
            QStringLiteral("QLabel { color: %1; background: %2; border-radius: 12px; padding: 4px 14px; }")
                .arg(css(AppColors::gold()), css(withOpacity(AppColors::gold(), 0.12))));
        col->addWidget(author, 0, Qt::AlignHCenter);
        break;
    }
    case RowKind::chapter: {
        column(host, &col, {0, 28, 0, 18});
        auto* title = new QLabel(m_content->chapters.at(row.chapter).titleAr.trimmed());
        title->setFont(AppTextStyles::bookText(24, 1.5, 700).font());
        title->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(css(AppColors::gold())));
        title->setAlignment(Qt::AlignCenter);
        title->setWordWrap(true);
        col->addWidget(title);
        auto* accent = new QWidget;
        accent->setFixedSize(48, 3);
        accent->setStyleSheet(QStringLiteral("background: %1; border-radius: 1px;").arg(css(AppColors::gold())));
        col->addSpacing(8);
        col->addWidget(accent, 0, Qt::AlignHCenter);
        break;
    }
    case RowKind::section: {
        const BookSection& section = m_content->chapters.at(row.chapter).sections.at(row.section);
        // The row keeps its place at zero height. Dropping it here would shift the rows after it
        // away from the numbers in m_layout and in the sheets' entries.
        if (section.untitled) {
            host->setFixedHeight(0);
            break;
        }
        column(host, &col, {0, 8, 0, 12});
        if (row.pageMarker) col->addWidget(new PageMarker(row.label, text));
        auto* title = new QLabel(section.titleAr.trimmed());
        title->setFont(AppTextStyles::bookText(18, 1.6, 700).font());
        title->setWordWrap(true);
        // Leading means the right edge here, because the label takes over the host's right-to-left
        // direction.
        title->setAlignment(Qt::AlignLeading | Qt::AlignTop);
        col->addWidget(title);
        break;
    }
    case RowKind::block: {
        // These indices were made by layOut from the same m_content, so new content needs a new
        // layout before rows are built from it.
        const ContentBlock& block = m_content->chapters.at(row.chapter).sections.at(row.section).blocks.at(row.block);
        // The type worked out from the block decides the look, not the stored one, which may
        // differ.
        const ContentBlockType type = effectiveBlockType(block);
        const BlockStyle style = styleFor(type, text);
        const bool heading = type == ContentBlockType::heading;
        const bool indented = type == ContentBlockType::reference || type == ContentBlockType::footnote;
        // A heading leaves half the usual space below it, which keeps it close to the text it
        // introduces.
        column(host, &col, {0, 0, 0, heading ? 8 : 16});
        if (row.pageMarker && !row.label.isEmpty()) col->addWidget(new PageMarker(row.label, text));
        // Headings, references and footnotes keep to the leading edge even when justified text is
        // chosen.
        const bool justify =
            m_settings.justifyText && (type == ContentBlockType::paragraph || type == ContentBlockType::quote);
        // The tone needs the scaled size because bookTextHtml writes pixels for Quran passages,
        // while richLabel gets the unscaled style and scales it itself: a paragraph of 19 at scale
        // 1.2 passes 22.8 in the tone and 19 in the style.
        QLabel* body = richLabel(bookTextHtml(block.textAr, m_highlight, m_book.hafsScript,
                                              BookTextTone{style.color, style.size * m_settings.fontScale}),
                                 style, m_settings.fontScale, m_settings.lineHeightScale,
                                 justify ? Qt::AlignJustify : Qt::AlignLeading, true);
        body->setObjectName(QStringLiteral("bookBlockText"));
        if (type == ContentBlockType::quote) {
            auto* box = new QWidget;
            box->setObjectName(QStringLiteral("bookQuoteBox"));
            box->setAttribute(Qt::WA_StyledBackground);
            // The rule names the box by its object name, so the border and background do not
            // spread to the label inside it.
            box->setStyleSheet(
                QStringLiteral("#bookQuoteBox { background: %1; border: 1px solid %2; border-radius: 14px; }")
                    .arg(css(withOpacity(AppColors::gold(), 0.08)), css(withOpacity(AppColors::gold(), 0.18))));
            auto* inner = new QVBoxLayout(box);
            inner->setContentsMargins(16, 10, 16, 10);
            inner->addWidget(body);
            col->addWidget(box);
        } else if (indented) {
            auto* line = new QHBoxLayout;
            line->setContentsMargins(0, 0, 14, 0);  // the start edge: right in a right-to-left row
            line->addWidget(body);
            col->addLayout(line);
        } else {
            col->addWidget(body);
        }
        // A reference of nothing but white space counts as none and leaves no gap.
        if (block.reference && !block.reference->trimmed().isEmpty()) {
            col->addSpacing(6);
            // Escaped here, since this text does not pass through bookTextHtml; for the same
            // reason it shows no search highlight.
            QLabel* reference =
                richLabel(block.reference->toHtmlEscaped(), {13.5, 1.4, 700, withOpacity(AppColors::gold(), 0.88)},
                          m_settings.fontScale, m_settings.lineHeightScale, Qt::AlignLeading, true);
            reference->setObjectName(QStringLiteral("bookBlockReference"));
            col->addWidget(reference);
        }
        if (!continuing) {
            // Once per view, after the frame it first appears in.
            QPointer<QWidget> view(host);
            // Id and book are copied because the content, and the book with it, may change before
            // the timer fires.
            const QString id = block.id;
            const QString bookId = m_book.id;
            std::shared_ptr<LibraryRepository> repository = m_repository;
            QPointer<BookReaderScreen> self(this);
            QTimer::singleShot(0, host, [view, self, id, bookId, repository] {
                if (view && self && !self->m_jumping) startDetached(repository->markBlockRead(id, bookId));
            });
        }
        break;
    }
    }
    return host;
}

// Folds several requests within one turn of the event loop into a single scan, since one layout
// pass can be followed by another.
void BookReaderScreen::scheduleScan() {
    if (m_scanScheduled || !hasContent()) return;
    m_scanScheduled = true;
    QPointer<BookReaderScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        // Cleared before the scan, so that a layout change caused by the scan itself can ask for a
        // new one.
        self->m_scanScheduled = false;
        self->scanReadingLine();
    });
}

// Finds the section or block at the reading line and passes its heading and page label to the
// chrome. The line lies below the app bar by 12% of the screen's height, so 96 pixels on a screen
// 800 high.
void BookReaderScreen::scanReadingLine() {
    if (m_tafsir) {
        scanTafsirLine();
        return;
    }
    if (!m_content || m_layout.contexts.isEmpty() || !m_list->isVisible()) return;
    const qreal line = GradientSliverAppBar::kToolbarHeight + 0.12 * height();
    // Row rectangles are relative to the viewport, while the line is measured on the screen
    // widget; this offset brings both into one system.
    const QPoint origin = m_list->viewport()->mapTo(this, QPoint(0, 0));
    std::optional<int> smallest, candidate;
    int candidateTop = std::numeric_limits<int>::min();
    for (auto it = m_list->builtRows().cbegin(); it != m_list->builtRows().cend(); ++it) {
        // The opening row and chapter titles are passed over, since they are not targets.
        if (!it.value() || !m_layout.rows.at(it.key()).isTarget()) continue;
        const QRect r = m_list->rowRect(it.key()).translated(origin);
        // QRect's bottom is the last pixel inside, hence the + 1. A row of height 40 at -40 ends
        // exactly at 0 and counts as gone.
        if (r.bottom() + 1 <= 0) continue;
        if (!smallest || it.key() < *smallest) smallest = it.key();
        // Of the rows that start at or above the line, the lowest one wins. With the line at 150
        // and rows starting at -300, 40 and 500, it is the row at 40. The map's order does not
        // matter, as tops are compared.
        if (r.top() <= line && r.top() > candidateTop) {
            candidateTop = r.top();
            candidate = it.key();
        }
    }
    // If no row has reached the line, the reader is at the top; the first target on screen then
    // supplies the page label, while the heading is cleared.
    const bool atTop = !candidate;
    const std::optional<int> examined = candidate ? candidate : smallest;
    if (!examined) return;
    // A row need not have a context of its own, so the nearest one at or before it applies.
    // Finding none leaves the bar as it was.
    for (int row = *examined; row >= 0; --row) {
        const auto it = m_layout.contexts.constFind(row);
        if (it == m_layout.contexts.cend()) continue;
        updateReaderPosition(atTop, it->heading, it->label);
        return;
    }
}

// The passage at the reading line names the bar; above the first passage
// the bar shows the book.
void BookReaderScreen::scanTafsirLine() {
    if (!m_list->isVisible()) return;
    const qreal line = GradientSliverAppBar::kToolbarHeight + 0.12 * height();
    const QPoint origin = m_list->viewport()->mapTo(this, QPoint(0, 0));
    std::optional<int> candidate;
    int candidateTop = std::numeric_limits<int>::min();
    for (auto it = m_list->builtRows().cbegin(); it != m_list->builtRows().cend(); ++it) {
        // The head row names no passage; skipping it leaves the heading empty while nothing else
        // has reached the line.
        if (!it.value() || it.key() == 0) continue;
        const QRect r = m_list->rowRect(it.key()).translated(origin);
        if (r.top() <= line && r.top() > candidateTop) {
            candidateTop = r.top();
            candidate = it.key();
        }
    }
    // Row n stands for entry n - 1. The bound keeps a row number beyond the current entries from
    // being looked up.
    const QString heading = candidate && *candidate <= m_tafsir->entries.size()
                                ? m_tafsir->entries.at(*candidate - 1).positionLabel()
                                : QString();
    // Scrolling within one passage ends here and spares the bar a new round of text and style
    // sheets.
    if (heading == m_heading) return;
    m_heading = heading;
    refreshChrome();
}

// An empty label keeps the last page label, and an empty heading the last heading, so a block that
// knows neither does not blank the bar. At the top the heading is cleared on purpose, which brings
// the book's title back.
void BookReaderScreen::updateReaderPosition(bool atTop, const QString& heading, const QString& label) {
    const QString newLabel = label.isEmpty() ? m_pageLabel : label;
    const QString newHeading = atTop ? QString() : (heading.trimmed().isEmpty() ? m_heading : heading.trimmed());
    if (newLabel == m_pageLabel && newHeading == m_heading) return;
    m_pageLabel = newLabel;
    m_heading = newHeading;
    refreshChrome();
}

QString BookReaderScreen::appBarTitle() const {
    static const QRegularExpression fasl(QStringLiteral("^\\s*فصل:\\s*"));
    const QString heading = m_heading.trimmed();
    // Drops a leading "فصل:" for display, so "فصل: الصبر" shows as "الصبر". The removal works on a
    // copy, and m_heading keeps the full text for later comparisons.
    if (!heading.isEmpty()) return QString(heading).remove(fasl);
    return m_book.shortTitleAr.value_or(m_book.titleAr);
}

// Writes title, page button, search button and colours from the members alone, so whoever changes
// one of these calls it afterwards. It can run before a book is loaded, as the constructor does.
void BookReaderScreen::refreshChrome() {
    const AppTheme& theme = AppTheme::of(this);
    const QString title = appBarTitle();
    m_title->setText(QFontMetrics(m_title->font()).elidedText(title, Qt::ElideRight, 285));
    // Screen readers get the text without the ellipsis, and the full book title when no heading is
    // set, even if the bar shows the short one.
    m_title->setAccessibleName(m_heading.trimmed().isEmpty() ? m_book.titleAr : title);
    if (QWidget* pill = m_title->parentWidget())
        pill->setStyleSheet(
            QStringLiteral("#bookReaderTitlePill { background: %1; border: 1px solid %2; border-radius: 17px; }")
                .arg(css(withOpacity(theme.cardFill, 0.92)), css(theme.cardBorder)));
    m_pageButtonLabel->setText(m_pageLabel.isEmpty() ? (QCoreApplication::translate("BookReaderScreen", "الفهرس"))
                                                     : m_pageLabel);
    m_endSearch->setVisible(m_highlight.has_value());
    // Icons keep the colour they were given, so a change of theme has to be carried to them here.
    for (FaIcon* icon : m_toolbar->findChildren<FaIcon*>()) icon->setColor(theme.onSurface);
    m_toolbar->setStyleSheet(
        QStringLiteral("#bookReaderToolbar { background: %1; border: 1px solid %2; border-radius: 26px; }")
            .arg(css(withOpacity(theme.cardFill, 0.96)), css(theme.cardBorder)));
}

// Sizes everything from the reader page, so that page must have its final size first. The two bars
// are raised because they lie over the list as its siblings.
void BookReaderScreen::placeOverlays() {
    const int w = m_reader->width();
    m_list->setGeometry(m_reader->rect());
    const int side = qRound(qMax<qreal>(24, desktopLanePad(this, 820, 24)));
    m_list->setSideMargins(side, side);
    // The insets keep the first and last rows clear of the bars. The toolbar takes 56 pixels and
    // stands 16 above the edge, 72 in all, so the 112 below leaves 40 free.
    m_list->setInsets(int(GradientSliverAppBar::kToolbarHeight) + 8, 112);
    m_appBar->setGeometry(0, 0, w, int(GradientSliverAppBar::kToolbarHeight));
    m_appBar->raise();
    // At least 16 pixels stay free at both sides until the bar reaches 560. A reader 400 wide
    // gives a bar of 368; one 1000 wide gives 560, starting at 220.
    const int barWidth = qMin(w - 32, 560);
    m_toolbar->setGeometry((w - barWidth) / 2, m_reader->height() - 16 - 56, barWidth, 56);
    m_toolbar->raise();
}

void BookReaderScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The stack sizes the page it is showing, so a reader hidden behind the spinner would keep its
    // old size, and the overlays are measured from it.
    m_reader->resize(size());
    placeOverlays();
}

void BookReaderScreen::keyPressEvent(QKeyEvent* e) {
    // Escape counts as handled when a page was really closed; otherwise the key goes on to the
    // checks below and the base class.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && RouteNavigator::maybePop(this)) return;
    if (e->matches(QKeySequence::Find)) {
        openSearch();
        return;
    }
    QWidget::keyPressEvent(e);
}

void BookReaderScreen::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() != QEvent::PaletteChange || !m_title) return;
    // Loaded rows have their colours written into HTML and style sheets, so a new palette means
    // building them again; relayRows refreshes the chrome as well.
    if (hasContent())
        relayRows();
    else
        refreshChrome();
}

// Marks the attempt before checking anything, so even a book without a stored place is not tried
// again on a later load. An id that is no longer in the content leaves the book at its start.
QCoro::Task<void> BookReaderScreen::restoreInitialPosition() {
    m_restored = true;
    if (!m_initialReady || !m_initialBlockId || !m_content) co_return;
    const std::optional<int> row = rowIndexForBlock(m_book, *m_content, *m_initialBlockId);
    if (!row) co_return;
    QPointer<BookReaderScreen> self(this);
    const int target = *row;
    QTimer::singleShot(0, this, [self, target] {
        if (self) self->m_list->scrollToIndex(target, 0, 320);
    });
}

// Tafsir uses sheet 1 for search. While neither kind of content is loaded the call does nothing,
// so the coroutines behind it can rely on having data.
void BookReaderScreen::openSearch() {
    if (m_tafsir)
        startDetached(runTafsirSheet(1));
    else if (m_content)
        startDetached(runSearch());
}
void BookReaderScreen::openToc() {
    if (m_tafsir)
        startDetached(runTafsirSheet(0));
    else if (m_content)
        startDetached(runToc());
}
void BookReaderScreen::openBookmarks() {
    if (m_tafsir) startDetached(runTafsirSheet(2));
}
// Goes by the kind of book rather than by loaded data, so the settings open during a load or after
// a failure too.
void BookReaderScreen::openDisplaySettings() {
    if (isTafsir())
        startDetached(runTafsirSettings());
    else
        startDetached(runSettings());
}
void BookReaderScreen::switchBook() {
    if (isTafsir()) startDetached(runSwitchBook());
}

// Runs the index for 0, search for 1 and bookmarks for any other value, then jumps to the entry
// chosen.
QCoro::Task<void> BookReaderScreen::runTafsirSheet(int which) {
    QPointer<BookReaderScreen> self(this);
    // Held for as long as the sheet is open, both to keep the entries alive and to tell later
    // whether they are still the ones on screen.
    std::shared_ptr<const TafsirReaderData> data = m_tafsir;
    std::optional<int> chosen;
    if (which == 0)
        chosen = co_await showTafsirIndexSheet(this, data);
    else if (which == 1)
        chosen = co_await showTafsirSearchSheet(this, data);
    else
        chosen = co_await showTafsirBookmarksSheet(this, data, tafsirBookmarkIds(m_book.id));
    // A switch or reload during the wait replaces m_tafsir, and the chosen number would then point
    // into different entries, so it is dropped.
    if (!self || !chosen || self->m_tafsir != data) co_return;
    co_await goTo(data->entries.at(*chosen).ayah.id, *chosen + 1, 0);
}

QCoro::Task<void> BookReaderScreen::runTafsirSettings() {
    QPointer<BookReaderScreen> self(this);
    // Named, not a temporary of the awaited expression, which the compiler
    // destroys twice: the guard inside would give up a reference twice.
    std::function apply = [self](const ReaderDisplaySettings& next) {
        // Runs on changes while the sheet is still open, so the screen may be gone. Saving is not
        // waited for, and the rows show the new settings at once.
        if (!self) return;
        self->m_tafsirSettings = next;
        startDetached(next.save());
        self->relayRows();
    };
    QCoro::Task<void> sheet = showTafsirSettingsSheet(this, m_tafsirSettings, std::move(apply));
    co_await std::move(sheet);
}

QCoro::Task<void> BookReaderScreen::runSwitchBook() {
    QPointer<BookReaderScreen> self(this);
    std::optional<LibraryBook> chosen = co_await showTafsirBookSwitcher(this, m_book, m_repository, m_openPage);
    if (!self || !chosen) co_return;
    m_book = *chosen;
    // Dropping the old entries first means a sheet result still on its way no longer matches, and
    // rows of the old book cannot be built while the new one loads.
    m_tafsir.reset();
    // With the heading empty the bar shows the new book's title during the load, not a passage of
    // the old one.
    m_heading.clear();
    refreshChrome();
    co_await load();
}

// Removes the highlight and hides the end button through relayRows. The last query is kept, so the
// search sheet opens with it next time.
void BookReaderScreen::endSearch() {
    if (!m_highlight) return;
    m_highlight.reset();
    relayRows();
}

// Saves the target as the reading place, then scrolls to its row. The id is taken by value because
// a reference could be dangling after the first wait. The flag m_jumping covers the whole way,
// from before the save until the landing has settled.
QCoro::Task<void> BookReaderScreen::goTo(QString blockId, int row, qreal alignment) {
    QPointer<BookReaderScreen> self(this);
    std::shared_ptr<LibraryRepository> repository = m_repository;
    const QString bookId = m_book.id;
    m_jumping = true;
    // Tells overlapping jumps apart. If jump 7 starts while 6 is still under way, the end of 6
    // finds 7 here and leaves m_jumping set for the newer one.
    const quint64 jump = ++m_jumpNumber;
    try {
        // A failed save is logged and the scroll still takes place; the reader gets to the passage
        // either way.
        co_await repository->markBlockRead(blockId, bookId);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("library: reading place not saved — ") + QString::fromUtf8(e.what());
    }
    if (!self) co_return;
    // Focus goes to the list, so the keyboard acts on the text after a sheet has closed.
    self->m_list->setFocus();
    self->m_list->scrollToIndex(row, alignment, 420, [self, row, jump] {
        if (!self) return;
        self->m_list->flash(row);
        // The rows built on the last step of the scroll mark themselves
        // after this frame; the landing stays the place until the reader
        // scrolls on by hand.
        QTimer::singleShot(0, self, [self, jump] {
            if (self && self->m_jumpNumber == jump) self->m_jumping = false;
        });
    });
}

QCoro::Task<void> BookReaderScreen::runSearch() {
    QPointer<BookReaderScreen> self(this);
    // The entries are copied out of m_content before the sheet opens; openSearch has made sure
    // that there is content.
    auto chosen = co_await showBookSearchSheet(this, searchEntries(m_book, *m_content), m_lastQuery);
    if (!self || !chosen) co_return;
    // The query is kept as typed for the next visit to the sheet, while the highlight uses its
    // folded form.
    m_lastQuery = chosen->second;
    m_highlight = foldBookQuery(chosen->second);
    // The new layout builds its top rows first; they are not where the
    // reader is going.
    m_jumping = true;
    relayRows();
    // The row was numbered before the rows were laid again. It still fits, because the highlight
    // changes how rows look and not how many there are.
    co_await goTo(chosen->first.blockId, chosen->first.row, 0.5);
}

QCoro::Task<void> BookReaderScreen::runToc() {
    QPointer<BookReaderScreen> self(this);
    // Chapters and pages are prepared as two separate lists. Both carry row numbers of the same
    // layout, so the jump below treats a choice from either alike.
    auto chosen = co_await showBookTocSheet(this, tocEntries(m_book, *m_content), pageEntries(m_book, *m_content));
    if (!self || !chosen) co_return;
    co_await goTo(chosen->target, chosen->row, 0);
}

QCoro::Task<void> BookReaderScreen::runSettings() {
    QPointer<BookReaderScreen> self(this);
    auto chosen = co_await showBookSettingsSheet(this, m_settings);
    // Closing the sheet without a choice leaves the stored and the shown settings as they were.
    // Unlike the tafsir settings, these take effect once, after the sheet has closed.
    if (!self || !chosen) co_return;
    chosen->save(Preferences::instance());
    m_settings = *chosen;
    // Page markers are part of the layout and font scales part of the built rows, so both need the
    // rows laid again.
    relayRows();
}
