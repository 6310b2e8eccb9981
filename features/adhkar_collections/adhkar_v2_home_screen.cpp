/*
 * Builds the adhkar tab as a screen that shows a spinner, an error block or the scrolling content,
 * depending on what the controller's observables hold. Changes to the loading state, the
 * categories or the custom collections lead to refresh(), which picks the face and creates the
 * content once or rebuilds it. The content keeps its search field in place and replaces the block
 * below it: pinned cards, part rows and tiles for an empty query, category and text hits
 * otherwise. Pin changes, query edits and finished text searches go through that same rebuild.
 * Taps on cards and rows leave through the routes or the adhkarV2Open helpers, with the data they
 * need copied into the handler.
 */
#include "features/adhkar_collections/adhkar_v2_home_screen.h"

#include "core/l10n/numerals.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_text_style.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/adaptive_button.h"
#include "ui/widgets/gold_spinner.h"
#include "ui/widgets/shell_large_title.h"
#include "ui/widgets/sliver_scroll_page.h"
#include "ui/widgets/tap_target.h"
#include "data/adhkar/adhkar_v2_custom_collections.h"
#include "features/adhkar_collections/adhkar_v2_cards.h"
#include "features/adhkar_collections/adhkar_v2_controller.h"
#include "features/adhkar_collections/adhkar_v2_navigation.h"
#include "features/adhkar_collections/adhkar_v2_toolbox.h"
#include "ui/widgets/text_colour.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Compared in pinnedCard(), where this category gets a card without progress.
const QString kQuranDuas = QStringLiteral("cat_quran_duas");

// The label has no parent yet; the layout it is added to gives it one, and with that an owner.
QLabel* label(const QString& text, QFont font, const QColor& color, Qt::Alignment alignment) {
    auto* l = new QLabel(text);
    l->setFont(font);
    l->setAlignment(alignment);
    l->setWordWrap(true);
    setTextColour(l, color);
    return l;
}

// The context only supplies the theme colour and does not become the parent. AlignAbsolute matters
// because these pages run right to left: without it Qt mirrors AlignRight and the heading lands on
// the left.
QLabel* heading(const QString& text, const QWidget* context) {
    auto* l = label(text, interfaceFont(15, 800), AppTheme::of(context).onSurface, Qt::AlignRight | Qt::AlignAbsolute);
    l->setObjectName(QStringLiteral("adhkarV2HomeHeading"));
    l->setAccessibleDescription(QStringLiteral("heading"));
    l->setContentsMargins(4, 6, 4, 0);
    return l;
}

// Scans the daily grid for the id; pinnedCard() uses the answer to choose where a card's count
// comes from.
bool isDailyGridId(const QString& id) {
    for (const auto& open : adhkarV2DailyGrid())
        if (open.routineId == id) return true;
    return false;
}

// One text hit: the entry's text in two lines over the category's title.
class TextHitRow : public TapTarget {
public:
    TextHitRow(const AdhkarV2SearchRow& hit, QString categoryTitle, std::function<void()> onTap)
        : TapTarget(std::move(onTap)) {
        setObjectName(QStringLiteral("adhkarV2TextHit"));
        setLayoutDirection(Qt::RightToLeft);
        // The two-argument form of arg() fills both places in one pass, so a percent sign followed
        // by a digit inside the dhikr text is not taken for a placeholder.
        setAccessibleName(
            QCoreApplication::translate("AdhkarV2HomeScreen", "%1. في %2").arg(hit.textAr, hit.categoryTitle));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(14, 8, 14, 8);
        column->setSpacing(3);
        const Qt::Alignment start = Qt::AlignRight | Qt::AlignAbsolute;
        // simplified() turns line breaks and runs of spaces into single spaces, so the two lines
        // allowed are spent on words and not on the entry's own line breaks.
        column->addWidget(new AdhkarV2ClampedText(hit.textAr.simplified(), interfaceFont(14.5),
                                                  AppTheme::of(this).onSurface, 2, start, this));
        column->addWidget(
            new AdhkarV2ClampedText(categoryTitle, interfaceFont(12, 600), AppColors::accentInk(this), 1, start, this));
        setMinimumHeight(56);
        // The height is fixed but depends on the width, because the dhikr text may wrap to one
        // line or two.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    // The layout's answer includes its margins; 56 is the floor that the minimum height also sets.
    // A layout that needs 48 px gives a row of 56, one that needs 70 gives 70.
    int heightForWidth(int width) const override { return std::max(56, layout()->heightForWidth(width)); }

protected:
    void paintEvent(QPaintEvent*) override {
        // An idle row paints nothing. Otherwise this draws the highlight behind the two child
        // texts: a hovered or focused row gets half the fill strength of a held one, and keyboard
        // focus alone adds the outline.
        if (!isHeld() && !underMouse() && !hasKeyboardFocus()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill(AppColors::kAccentGold);
        fill.setAlphaF(isHeld() ? 0.16f : 0.08f);
        p.setPen(hasKeyboardFocus() ? QPen(QColor(AppColors::kAccentGold), 1.4) : Qt::NoPen);
        p.setBrush(fill);
        // The inset of 1 px leaves room for the 1.4 px outline, which reaches 0.7 px outside the
        // path and would otherwise be clipped at the widget's edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    }
};

}  // namespace

// ----- part rows

AdhkarV2PartRows::AdhkarV2PartRows(QList<QWidget*> rows, QWidget* parent) : QWidget(parent), m_rows(std::move(rows)) {
    setObjectName(QStringLiteral("adhkarV2PartRows"));
    // As children the rows are destroyed with this widget; m_rows only records their order. The
    // loop reads the member because the parameter has already been moved from.
    for (QWidget* row : m_rows) row->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Must choose between the two arrangements by the same test and the same cell arithmetic as
// resizeEvent(), or the height given would not fit the rows placed. The early return for no rows
// also keeps the division below from dividing by zero.
int AdhkarV2PartRows::heightForWidth(int width) const {
    if (m_rows.isEmpty()) return 0;
    if (width >= kSideBySideWidth) {
        const int n = int(m_rows.size());
        // Three rows in 1000 px lose two gaps of 10 and share 980, so each is measured at 326 px.
        // The block is then as tall as the tallest of them.
        const int cell = std::max(0, (width - kGap * (n - 1)) / n);
        int tallest = 0;
        for (QWidget* row : m_rows) tallest = std::max(tallest, row->heightForWidth(cell));
        return tallest;
    }
    // Stacked rows have one gap fewer than there are rows: three rows add 20 px to the sum of
    // their heights.
    int total = kGap * int(m_rows.size() - 1);
    for (QWidget* row : m_rows) total += row->heightForWidth(width);
    return total;
}

// The height for the width the block has: its vertical policy is fixed, and
// a layout gives a fixed widget its hinted height whatever the width says,
// so a hint for the side-by-side width cut the stacked rows.
QSize AdhkarV2PartRows::sizeHint() const {
    // WA_Resized is set once the widget has been given an explicit size. Before that width() is
    // only Qt's default and says nothing about the lane, so the side-by-side width stands in for
    // it.
    const int w = testAttribute(Qt::WA_Resized) ? width() : kSideBySideWidth;
    return {kSideBySideWidth, heightForWidth(w)};
}

void AdhkarV2PartRows::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Nothing to place, and the cell width below divides by the number of rows.
    if (m_rows.isEmpty()) return;
    const int w = width();
    if (w >= kSideBySideWidth) {
        const int n = int(m_rows.size());
        // Whole pixels: every gap is exactly kGap and the cells are equal;
        // the last cell takes the pixels a division leaves over.
        const int cell = std::max(0, (w - kGap * (n - 1)) / n);
        // At 1000 px with three rows the cells are 326 px and 1000 - 20 - 978 leaves 2 spare.
        // Placed from the right, the rows start at x = 674, 338 and 0, the last one 328 px wide,
        // so the block is filled exactly.
        const int spare = std::max(0, w - kGap * (n - 1) - cell * n);
        const int h = heightForWidth(w);
        int right = w;
        for (int i = 0; i < n; ++i) {
            // The first part stands at the reading start, the right edge.
            const int width = cell + (i == n - 1 ? spare : 0);
            // Every row gets the common height h, so a row with less text still lines up with its
            // neighbours at the bottom.
            m_rows[i]->setGeometry(right - width, 0, width, h);
            right -= width + kGap;
        }
    } else {
        int y = 0;
        for (QWidget* row : m_rows) {
            const int h = row->heightForWidth(w);
            row->setGeometry(0, y, w, h);
            y += h + kGap;
        }
    }
    // A new width can call for another height, most plainly when it crosses the side-by-side
    // limit. updateGeometry() makes the parent layout ask for the hint again; the comparison ends
    // that cycle once the height granted is the one wanted.
    const int wanted = heightForWidth(w);
    if (wanted != height()) updateGeometry();
}

// ----- scroll content

AdhkarV2HomeScrollContent::AdhkarV2HomeScrollContent(AdhkarV2Controller& controller, AdhkarV2Routes routes,
                                                     QWidget* parent)
    : QWidget(parent), m_controller(controller), m_routes(std::move(routes)) {
    setObjectName(QStringLiteral("adhkarV2HomeScrollContent"));
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new SliverScrollPage(this);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setHeader(new ShellTabSliverHeader(QCoreApplication::translate("AdhkarV2HomeScreen", "الأذكار")));
    outer->addWidget(m_scroll);

    // The bottom room: the safe area (none on a desktop) plus 120.
    m_column = new AdhkarV2InsetColumn(12, 4, 120, 12);
    // The field sits in the column beside the replaceable block and not inside it, so a rebuild
    // during typing leaves the field and its text alone.
    m_search = new AdhkarV2SearchField(QCoreApplication::translate("AdhkarV2HomeScreen", "ابحث في الأذكار والأدعية"),
                                       [this](const QString& text) { onSearchChanged(text); });
    m_column->column()->addWidget(m_search);
    m_scroll->contentLayout()->addWidget(m_column);
    // Takes up the height left over, so a short list of results stays at the top of the page.
    m_scroll->contentLayout()->addStretch(1);

    // The field and column have to exist before this point, since rebuild() inserts its block into
    // the column. The direct call afterwards fills the page for the first time, with m_query still
    // empty.
    m_pins = m_controller.pinnedCategoryIds.subscribe([this](const QStringList&) { rebuild(); });
    rebuild();
}

// The query must be stored before the search starts, because searchText() compares its own copy
// with m_query. m_textHits is left untouched here; searchText() replaces it and rebuilds a second
// time when its result is in.
void AdhkarV2HomeScrollContent::onSearchChanged(const QString& text) {
    m_query = text.trimmed();
    rebuild();
    startDetached(searchText(m_query));
}

// The query is taken by value so that the coroutine owns it across the wait; a reference to the
// caller's string could dangle by then.
QCoro::Task<void> AdhkarV2HomeScrollContent::searchText(QString query) {
    // The page can be destroyed while the search is awaited, so the guard has to be set up before
    // the co_await.
    QPointer<AdhkarV2HomeScrollContent> self(this);
    QList<AdhkarV2SearchRow> hits;
    // A query under two characters skips the search and goes on with an empty list, which clears
    // the hits of the query before it.
    if (query.size() >= kMinTextQuery) hits = co_await m_controller.searchAdhkarText(query);
    // The guard is tested first because m_query is a member of an object that may be gone. If the
    // user typed "ab" and then "abc", the answer for "ab" finds m_query at "abc" and is dropped.
    if (!self || m_query != query) co_return;
    m_textHits = std::move(hits);
    rebuild();
}

// Replaces the whole block under the search field from the present query, pins and hits. It may be
// called at any time after the constructor has made the column, and pointers to the former block
// or its children must not be kept across it.
void AdhkarV2HomeScrollContent::rebuild() {
    // A tap inside the old block can lead here (a pin from its reader):
    // it goes once the event is done.
    if (m_results) {
        m_column->column()->removeWidget(m_results);
        // Leaving the layout does not hide a widget: until the deferred delete runs, the old block
        // would still be drawn in its last place, over or under the new one.
        m_results->hide();
        m_results->deleteLater();
    }
    // Filled before it joins the column. It has no parent meanwhile, which is why the blocks pass
    // the page itself, and not this widget, as the context for theme colours.
    m_results = new QWidget;
    m_results->setObjectName(m_query.isEmpty() ? QStringLiteral("adhkarV2HomeBlocks")
                                               : QStringLiteral("adhkarV2SearchResults"));
    auto* column = new QVBoxLayout(m_results);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    if (m_query.isEmpty())
        addHomeBlocks(column);
    else
        addQueryBlocks(column);
    m_column->column()->addWidget(m_results);
}

// Adds up to three groups in order: pinned cards, part rows, tiles. An empty pinned or part group
// is dropped together with its heading or spacing, so no gap is left for it.
void AdhkarV2HomeScrollContent::addHomeBlocks(QVBoxLayout* column) {
    const QList<AdhkarV2Category> pinned = m_controller.categoriesByIds(m_controller.pinnedCategoryIds.value());
    if (!pinned.isEmpty()) {
        column->addWidget(heading(QCoreApplication::translate("AdhkarV2HomeScreen", "المثبّتة"), this));
        QList<QWidget*> cards;
        for (const AdhkarV2Category& category : pinned) cards << pinnedCard(category);
        auto* grid = new AdhkarV2CardGrid(AdhkarV2CardGrid::Kind::paired, std::move(cards));
        grid->setObjectName(QStringLiteral("adhkarV2PinnedGrid"));
        column->addWidget(grid);
        column->addSpacing(4);
    }
    QList<QWidget*> parts;
    for (const AdhkarV2TabPart& part : adhkarV2TabParts()) {
        // A part none of whose categories the installed content holds would
        // open on an empty page: it is left out, as the tiles of missing
        // categories are.
        if (m_controller.categoriesByIds(part.categoryIds).isEmpty()) continue;
        // The part is captured by value, because the handler runs long after the loop's reference
        // has ended. The part page itself is only built on a tap.
        parts << new AdhkarV2SectionRow(
            part.title, part.subtitle, part.icon,
            [this, part] { m_routes.page(this, new AdhkarV2PartScreen(part, m_controller, m_routes)); }, true);
    }
    if (!parts.isEmpty()) {
        // The row widths follow the number of parts that remain, not a fixed three: with two left,
        // a 720 px lane gives each (720 - 10) / 2 = 355 px.
        column->addWidget(new AdhkarV2PartRows(std::move(parts)));
        column->addSpacing(2);
    }
    auto* grid = new AdhkarV2CardGrid(AdhkarV2CardGrid::Kind::paired, tiles());
    grid->setObjectName(QStringLiteral("adhkarV2TilesGrid"));
    column->addWidget(grid);
}

QWidget* AdhkarV2HomeScrollContent::pinnedCard(const AdhkarV2Category& category) {
    AdhkarV2GridCard::Options card;
    card.title = adhkarV2CategoryLabel(category);
    card.icon = AdhkarV2Navigation::iconForCategory(category.id);
    // Categories of the daily grid take their count from the controller; the others show the item
    // count stored with the category.
    card.count = isDailyGridId(category.id) ? m_controller.dailyGridDisplayCount(category.id) : category.itemCount;
    card.unit = AdhkarV2Noun::dhikr;
    // For this one category the progress is neither asked from the controller nor drawn.
    const bool quranDuas = category.id == kQuranDuas;
    card.progress = quranDuas ? 0 : m_controller.categoryProgress(category.id);
    card.showProgress = !quranDuas;
    card.onTap = [this, category] { adhkarV2OpenCategory(this, m_routes, category); };
    return new AdhkarV2GridCard(std::move(card));
}

// Unlike pinnedCard() this sets no progress and takes the stored item count directly, without the
// daily grid case.
QWidget* AdhkarV2HomeScrollContent::categoryTile(const AdhkarV2Category& category, const QString& subtitle) {
    AdhkarV2GridCard::Options card;
    card.title = adhkarV2CategoryLabel(category);
    card.subtitle = subtitle;
    card.icon = AdhkarV2Navigation::iconForCategory(category.id);
    card.count = category.itemCount;
    card.status = QString();
    card.onTap = [this, category] { adhkarV2OpenCategory(this, m_routes, category); };
    return new AdhkarV2GridCard(std::move(card));
}

// The order of appending is the order in the grid: the fixed tiles, then the books, then the
// collections. The cards have no parent until the grid receives them, so the caller must hand the
// list on.
QList<QWidget*> AdhkarV2HomeScrollContent::tiles() {
    QList<QWidget*> out;
    // A category the controller does not hold adds no tile, and the ones after it move up. The
    // subtitle arrives as a variable, which Qt's string extraction cannot see; QT_TRANSLATE_NOOP
    // at the calls marks the literals, and its context must match the one used in translate().
    const auto tileFor = [&](const char* id, const char* subtitle) {
        if (const auto category = m_controller.categoryById(QString::fromLatin1(id)))
            out << categoryTile(*category, QCoreApplication::translate("AdhkarV2HomeScreen", subtitle));
    };
    tileFor("cat_ruqya", QT_TRANSLATE_NOOP("AdhkarV2HomeScreen", "آيات وأدعية يُرقى بها"));
    {
        AdhkarV2GridCard::Options tasbih;
        tasbih.title = QCoreApplication::translate("AdhkarV2HomeScreen", "المسبّحة");
        tasbih.subtitle = QCoreApplication::translate("AdhkarV2HomeScreen", "عدّاد للتسبيح");
        tasbih.icon = faSolid(0xF1CE);
        tasbih.unit = AdhkarV2Noun::dhikr;
        tasbih.status = QString();
        tasbih.onTap = [this] { m_routes.named(this, AdhkarV2Routes::kTasbihRoute); };
        out << new AdhkarV2GridCard(std::move(tasbih));
    }
    tileFor("cat_hajj_days", QT_TRANSLATE_NOOP("AdhkarV2HomeScreen", "من الإحرام إلى طواف الوداع"));
    tileFor("cat_ramadan_eid", QT_TRANSLATE_NOOP("AdhkarV2HomeScreen", "ليلة القدر والعيد وسننه"));
    {
        // Read once so that the number on the card and the label in its status agree. A later
        // change reaches the tile through the screen's customCollections subscription, which
        // rebuilds the page.
        const int count = m_controller.customCollectionCount();
        AdhkarV2GridCard::Options mine;
        mine.title = QCoreApplication::translate("AdhkarV2HomeScreen", "أذكاري");
        mine.subtitle = QCoreApplication::translate("AdhkarV2HomeScreen", "مجموعاتك وأورادك الخاصة");
        mine.icon = faRegular(0xF004);
        mine.count = count;
        mine.unit = AdhkarV2Noun::dhikr;
        mine.status = adhkarV2CustomCollectionCountLabel(count);
        mine.onTap = [this] {
            // The route is optional: when it is not set, the tap does nothing.
            if (m_routes.openMyCollections) m_routes.openMyCollections(this);
        };
        out << new AdhkarV2GridCard(std::move(mine));
    }
    {
        // The classic adhkar: the book's chapters by section, the saved
        // adhkar and their reader with its reading modes.
        AdhkarV2GridCard::Options classic;
        classic.title = QCoreApplication::translate("AdhkarV2HomeScreen", "الأذكار والأدعية");
        classic.subtitle = QCoreApplication::translate("AdhkarV2HomeScreen", "أبواب الكتاب والأذكار المحفوظة");
        classic.icon = faSolid(0xF518);
        classic.onTap = [this] { m_routes.named(this, AdhkarV2Routes::kClassicAdhkarRoute); };
        out << new AdhkarV2GridCard(std::move(classic));
    }
    for (const PdfDuaBook& book : pdfDuaBooks()) {
        // A book whose duas are not installed would open an empty reader;
        // its tile waits until its texts ship.
        if (book.duas.isEmpty()) continue;
        AdhkarV2GridCard::Options card;
        card.title = book.title;
        // Chosen by book id; a book with an id not listed here gets the last glyph.
        card.icon = book.id == QLatin1String("jawami_dua")       ? faSolid(0xF0CB)
                    : book.id == QLatin1String("adiyya_nabawi")  ? faSolid(0xF678)
                    : book.id == QLatin1String("dua_arafah")     ? faSolid(0xF66B)
                    : book.id == QLatin1String("adiyyat_anbiya") ? faSolid(0xF687)
                                                                 : faSolid(0xF518);
        card.count = book.duaCount;
        card.unit = AdhkarV2Noun::dua;
        // Holds its own copy of the book and builds the reader's entries on the tap, so drawing
        // the grid does not prepare texts for books that are not opened.
        card.onTap = [this, book] {
            AdhkarV2ReaderRequest request;
            request.title = book.title;
            request.entries = PdfBooksNavigation::buildEntries(book);
            request.categoryId = PdfBooksNavigation::readerCategoryId(book);
            m_routes.reader(this, request);
        };
        out << new AdhkarV2GridCard(std::move(card));
    }
    // The list fixes both the choice and the order of these tiles, whatever order the controller's
    // collections have; an id not found there is skipped.
    for (const char* wanted : {"harvello_100", "hisn_almuslim"}) {
        const QString id = QString::fromLatin1(wanted);
        const auto& collections = m_controller.collections.value();
        const auto it = std::find_if(collections.begin(), collections.end(),
                                     [&](const AdhkarV2Collection& c) { return c.id == id; });
        if (it == collections.end()) continue;
        const AdhkarV2Collection collection = *it;
        // The hundred has its own title and a fixed count of 100. The other collection shows its
        // stored title, with a count of 0 and no unit.
        const bool hundred = id == QLatin1String("harvello_100");
        AdhkarV2GridCard::Options card;
        card.title = hundred ? QCoreApplication::translate("AdhkarV2HomeScreen", "مائة دعاء من الكتاب والسنة")
                             : collection.titleAr;
        card.icon = hundred ? faSolid(0xF0CB) : faSolid(0xF518);
        card.count = hundred ? 100 : 0;
        card.unit = hundred ? AdhkarV2Noun::dua : AdhkarV2Noun::none;
        // The title is copied into the handler before the card is moved from below, and the opened
        // page receives the same wording as the tile.
        card.onTap = [this, collection, title = card.title] {
            adhkarV2OpenCollection(this, m_routes, m_controller, collection, title);
        };
        out << new AdhkarV2GridCard(std::move(card));
    }
    return out;
}

// Searches the categories of the parts and the three that have tiles of their own, not everything
// the controller holds. A match is a plain substring of either the displayed label or the stored
// title, so a category can be found under both names. An empty query would match every candidate;
// rebuild() avoids that by showing the home blocks instead.
QList<AdhkarV2Category> AdhkarV2HomeScrollContent::categoryHits() const {
    QStringList candidates;
    for (const AdhkarV2TabPart& part : adhkarV2TabParts()) candidates += part.categoryIds;
    candidates << QStringLiteral("cat_ruqya") << QStringLiteral("cat_hajj_days") << QStringLiteral("cat_ramadan_eid");
    QList<AdhkarV2Category> hits;
    for (const AdhkarV2Category& category : m_controller.categoriesByIds(candidates))
        if (adhkarV2CategoryLabel(category).contains(m_query) || category.titleAr.contains(m_query)) hits << category;
    return hits;
}

// Category hits come first, then the text hits under a heading with their number; the message for
// no match appears when both are missing.
void AdhkarV2HomeScrollContent::addQueryBlocks(QVBoxLayout* column) {
    const QList<AdhkarV2Category> hits = categoryHits();
    for (const AdhkarV2Category& category : hits)
        column->addWidget(new AdhkarV2SectionRow(adhkarV2CategoryLabel(category),
                                                 adhkarV2CategoryCountLine(m_controller, category),
                                                 AdhkarV2Navigation::iconForCategory(category.id),
                                                 [this, category] { adhkarV2OpenCategory(this, m_routes, category); }));
    // The length is tested again because m_textHits may still belong to a longer query. When "ab"
    // is cut to "a", onSearchChanged() rebuilds before searchText() has cleared the old hits, and
    // this test keeps them off the page.
    const bool textHits = m_query.size() >= kMinTextQuery && !m_textHits.isEmpty();
    if (textHits) {
        column->addSpacing(6);
        column->addWidget(heading(QCoreApplication::translate("AdhkarV2HomeScreen", "في نصوص الأذكار (%1)")
                                      .arg(formatNumerals(QString::number(m_textHits.size()))),
                                  this));
        for (const AdhkarV2SearchRow& hit : m_textHits) {
            // One title serves both the row and the route, so the row and the page it opens carry
            // the same name.
            const QString title = AdhkarV2Navigation::publicCategoryTitleAr(hit.categoryId, hit.categoryTitle);
            // The hit is copied into the handler, since the next search replaces m_textHits while
            // the row may still exist.
            column->addWidget(new TextHitRow(hit, title, [this, hit, title] {
                // The entry key travels with the category, so the destination can tell which entry
                // was tapped and not just where it belongs.
                m_routes.named(this, AdhkarV2Routes::kCategoryRoute,
                               {{QStringLiteral("categoryId"), hit.categoryId},
                                {QStringLiteral("title"), title},
                                {QStringLiteral("entryKey"), hit.entryKey}});
            }));
        }
    }
    if (hits.isEmpty() && !textHits) {
        auto* none = label(QCoreApplication::translate("AdhkarV2HomeScreen", "لا شيء بهذا الاسم"), interfaceFont(14),
                           AppColors::mutedText(this), Qt::AlignCenter);
        none->setObjectName(QStringLiteral("adhkarV2NoMatch"));
        none->setContentsMargins(0, 40, 0, 0);
        column->addWidget(none);
    }
}

// ----- home screen

AdhkarV2HomeScreen::AdhkarV2HomeScreen(AdhkarV2Controller& controller, AdhkarV2Routes routes, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_routes(std::move(routes)) {
    setObjectName(QStringLiteral("adhkarV2HomeScreen"));
    setLayoutDirection(Qt::RightToLeft);
    m_stack = new QStackedLayout(this);

    auto* waiting = new QWidget;
    waiting->setObjectName(QStringLiteral("adhkarV2HomeLoading"));
    auto* centre = new QVBoxLayout(waiting);
    centre->addWidget(new GoldSpinner(36), 0, Qt::AlignCenter);
    // Has to be the first widget added: refresh() selects the spinner by index 0.
    m_stack->addWidget(waiting);

    m_error = new QWidget;
    m_error->setObjectName(QStringLiteral("adhkarV2HomeError"));
    auto* block = new QVBoxLayout(m_error);
    block->addStretch(1);
    block->addWidget(label(QCoreApplication::translate("AdhkarV2HomeScreen", "تعذر تحميل الأذكار"),
                           interfaceFont(17, 800), AppTheme::of(this).onSurface, Qt::AlignCenter));
    block->addWidget(label(QCoreApplication::translate("AdhkarV2HomeScreen", "حدث خطأ أثناء فتح قاعدة بيانات الأذكار."),
                           interfaceFont(14), AppColors::mutedText(this), Qt::AlignCenter));
    block->addSpacing(12);
    AdaptiveButton::Options retryButton;
    retryButton.label = QCoreApplication::translate("AdhkarV2HomeScreen", "إعادة المحاولة");
    retryButton.glyph = faSolid(0xF2F9);
    retryButton.onPressed = [this] { retry(); };
    auto* button = new AdaptiveButton(std::move(retryButton));
    button->setObjectName(QStringLiteral("adhkarV2HomeRetry"));
    block->addWidget(button, 0, Qt::AlignHCenter);
    block->addStretch(1);
    m_stack->addWidget(m_error);

    // Subscribed after the spinner and error pages exist, because refresh() switches between them,
    // and before a load may be restarted below, so that its changes are noticed.
    m_subscriptions.push_back(m_controller.isLoading.subscribe([this](const bool&) { refresh(); }));
    m_subscriptions.push_back(m_controller.categories.subscribe([this](const QList<AdhkarV2Category>&) { refresh(); }));
    m_subscriptions.push_back(
        m_controller.customCollections.subscribe([this](const QList<AdhkarV2CustomCollection>&) { refresh(); }));
    // The controller loads when it is made; this only restarts a load that
    // ended empty.
    if (m_controller.categories.value().isEmpty() && !m_controller.isLoading.value()) retry();
    // Sets the face from the state as it is now, for the case where the data was already there and
    // no change follows.
    refresh();
}

// Serves both the constructor and the error block's button. It does not touch the page itself; the
// face changes when the load alters the observables and refresh() runs.
void AdhkarV2HomeScreen::retry() { startDetached(m_controller.loadHomeData()); }

// Categories outrank the loading flag: a reload while some are held keeps the content visible
// instead of going back to the spinner. The error face is left for the case of no categories and
// no load running.
void AdhkarV2HomeScreen::refresh() {
    const bool loading = m_controller.isLoading.value();
    const bool any = !m_controller.categories.value().isEmpty();
    if (any) {
        if (!m_content) {
            // Made on the first arrival of categories and then kept, even if a later state hides
            // it. The stack becomes its owner on the next line.
            m_content = new AdhkarV2HomeScrollContent(m_controller, m_routes);
            m_stack->addWidget(m_content);
        } else {
            // The same page is refilled, so the typed query and its text hits survive a change in
            // the data.
            m_content->rebuild();
        }
        m_face = Face::content;
        m_stack->setCurrentWidget(m_content);
    } else if (loading) {
        m_face = Face::loading;
        m_stack->setCurrentIndex(0);
    } else {
        m_face = Face::error;
        m_stack->setCurrentWidget(m_error);
    }
}
