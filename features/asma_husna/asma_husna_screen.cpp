/*
 * Builds the main page of the names: a tab bar over a searchable grid or list, a view of Quran
 * sources, or an about card. buildPage() throws the old page away and creates it again from m_tab,
 * m_layout and m_query, which live in the screen and so survive the rebuild. Typing or a change of
 * width takes the lighter path through rebuildNames(), which filters into m_shown and replaces the
 * names alone. Tiles and rows carry an index into the full list, and openDetail() hands it to the
 * push callback received by the constructor.
 */
#include "features/asma_husna/asma_husna_screen.h"

#include "ui/layout/simple_boxes.h"
#include "ui/layout/adaptive_lane.h"
#include "core/l10n/numerals.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/adaptive_segmented_control.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/kit_pill.h"
#include "ui/widgets/gold_spinner.h"
#include "ui/widgets/gradient_sliver_app_bar.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/screen_headers.h"
#include "features/asma_husna/asma_husna_data.h"
#include "features/asma_husna/asma_husna_sources.h"
#include "features/asma_husna/asma_husna_widgets.h"
#include "ui/widgets/cards/home_card.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Serves both as the lane's maximum width and as the clamp in gridColumns(), so the columns are
// counted for the width the lane can really have.
constexpr qreal kLaneMax = 1100;
constexpr int kTileHeight = 132;

// The tab bar reads right to left: "المصدر" is the rightmost segment.
constexpr AsmaHusnaScreen::Tab kTabOrder[] = {AsmaHusnaScreen::Tab::source, AsmaHusnaScreen::Tab::names,
                                              AsmaHusnaScreen::Tab::quran};

// Reverses kTabOrder, turning a tab into its segment position: source gives 0, names 1 and quran
// 2. The fallback is the position of the names tab.
int tabIndex(AsmaHusnaScreen::Tab tab) {
    for (int i = 0; i < 3; ++i)
        if (kTabOrder[i] == tab) return i;
    return 1;
}

// The pill-shaped search field: a magnifier at the start, the field, and a
// clear button while there is text.
class AsmaSearchBar : public QWidget {
public:
    // Adding the field and the clear button to the row makes this bar their parent, so they are
    // destroyed with it when the page is rebuilt.
    AsmaSearchBar(bool dark, QLineEdit* field, QWidget* clear) : m_dark(dark) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 4, 8, 4);
        row->setSpacing(8);
        row->addWidget(new FaIcon(faSolid(0xF002), 15, AppColors::mutedTextFor(dark)), 0, Qt::AlignVCenter);
        row->addWidget(field, 1);
        row->addWidget(clear, 0, Qt::AlignVCenter);
        setFixedHeight(48);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(HomeCard::borderColorFor(m_dark, AppColors::trueBlack(), false), 1));
        p.setBrush(HomeCard::fillFor(m_dark, AppColors::trueBlack(), false));
        // The half pixel inset puts the 1 wide border on whole pixels and inside the widget. At
        // the fixed height of 48 the box is 47 high, which gives end caps with a radius of 23.5.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    }

private:
    bool m_dark;
};

}  // namespace

// Takes off the 16 margin that namesGrid() leaves on either side before counting. A lane width of
// 1400 is first clamped to 1100, so 1068 goes into the count. The margins there and the 32 here
// have to change together.
int AsmaHusnaScreen::gridColumns(qreal laneWidth) {
    const qreal w = qBound<qreal>(0, laneWidth, kLaneMax);
    return laneCount(w - 32, 170, 6);
}

// The outer layout has to exist before buildPage(), which adds the page to it. If the data is not
// loaded yet, the first page is the spinner and loadDescriptions() replaces it.
AsmaHusnaScreen::AsmaHusnaScreen(AsmaPush push, QWidget* parent) : QWidget(parent), m_push(std::move(push)) {
    setObjectName(QStringLiteral("asmaHusnaScreen"));
    // Every text here is Arabic, so the page reads right to left in the
    // English interface too.
    setLayoutDirection(Qt::RightToLeft);
    setFocusPolicy(Qt::StrongFocus);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_ready = AsmaHusnaData::isLoaded();
    buildPage();
    if (!m_ready) startDetached(loadDescriptions());
}

QCoro::Task<void> AsmaHusnaScreen::loadDescriptions() {
    // The screen may be closed while the load is pending; the guarded pointer is then null and the
    // coroutine ends without touching members.
    QPointer<AsmaHusnaScreen> self(this);
    co_await AsmaHusnaData::settle();
    if (!self) co_return;
    // Set whatever the outcome of the load. After a failure the page is still built, and
    // lastError() makes it show the note about missing descriptions.
    m_ready = true;
    buildPage();
}

// Replaces the whole page. The pointers into the old one are cleared first, so that
// rebuildNames(), takeFocus() and gridNeedsNewColumns() see null rather than deleted widgets on
// tabs that have no search field or names.
void AsmaHusnaScreen::buildPage() {
    delete m_page;
    m_page = nullptr;
    m_search = nullptr;
    m_namesColumn = nullptr;
    m_columns = 0;
    if (!m_ready) {
        m_page = centredInColumn(new GoldSpinner(36));
        m_page->setObjectName(QStringLiteral("asmaLoading"));
        layout()->addWidget(m_page);
        return;
    }
    const AppTheme& theme = AppTheme::of(this);
    auto* scroll = new SliverScrollPage;
    m_page = scroll;

    auto* actions = new QWidget;
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(8);
    auto addAction = [&](FaGlyph glyph, const QString& label, const QString& name, std::function<void()> action) {
        auto* button = new AdaptiveIconButton(glyph, std::move(action), label, 16, 38);
        button->setObjectName(name);
        button->setAccessibleName(label);
        actionRow->addWidget(button);
    };
    if (m_tab == Tab::names) {
        addAction(faSolid(0xF04B), QCoreApplication::translate("AsmaHusnaScreen", "التأمل التلقائي"),
                  QStringLiteral("asmaPlay"), [this] { openViewer(); });
        // The button shows the layout it switches to, not the current one: in the grid it offers
        // the list, and in the list the grid.
        const bool grid = m_layout == Layout::grid;
        addAction(grid ? faSolid(0xF03A) : faSolid(0xF00A),
                  grid ? QCoreApplication::translate("AsmaHusnaScreen", "عرض القائمة")
                       : QCoreApplication::translate("AsmaHusnaScreen", "عرض الشبكة"),
                  QStringLiteral("asmaLayout"), [this] { toggleLayout(); });
    }
    addAction(faSolid(0xF05A), QCoreApplication::translate("AsmaHusnaScreen", "عن القائمة"),
              QStringLiteral("asmaAbout"), [this] { showAsmaAboutSheet(this); });
    auto* back = new GlassBackButton({}, 42);
    back->setObjectName(QStringLiteral("asmaBack"));
    // The answer can change once the screen is placed in a navigator, so event() asks again when
    // the screen is shown or gets a new parent.
    back->setVisible(RouteNavigator::canPop(this));
    GradientSliverAppBar::Options bar;
    bar.title = QCoreApplication::translate("AsmaHusnaScreen", "أسماء الله الحسنى");
    bar.leading = back;
    bar.actions = {actions};
    scroll->setHeader(new GradientSliverAppBar(bar));

    auto* lane = new QWidget;
    lane->setObjectName(QStringLiteral("asmaLane"));
    lane->setMaximumWidth(static_cast<int>(kLaneMax));
    auto* column = new QVBoxLayout(lane);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(0);

    auto* tabsRow = new QWidget;
    auto* tabsPad = new QVBoxLayout(tabsRow);
    tabsPad->setContentsMargins(16, 0, 16, 0);
    AdaptiveSegmentedControl::Options tabs;
    tabs.labels = {QCoreApplication::translate("AsmaHusnaScreen", "المصدر"),
                   QCoreApplication::translate("AsmaHusnaScreen", "عرض الأسماء"),
                   QCoreApplication::translate("AsmaHusnaScreen", "في القرآن")};
    tabs.selectedIndex = tabIndex(m_tab);
    tabs.height = 42;
    tabs.fontSize = 13;
    tabs.fontWeight = 700;
    tabs.selectedFill = AppColors::accentMarkFor(theme.dark);
    // selectTab() rebuilds the page and so deletes this tab bar. Queuing the call lets the bar
    // finish its own callback first, and the tab is captured by value because the index is gone by
    // then. The clamp keeps the lookup inside the three entries of kTabOrder.
    tabs.onChanged = [this](int index) {
        const Tab chosen = kTabOrder[qBound(0, index, 2)];
        QMetaObject::invokeMethod(
            this, [this, chosen] { selectTab(chosen); }, Qt::QueuedConnection);
    };
    auto* tabBar = new AdaptiveSegmentedControl(tabs);
    tabBar->setObjectName(QStringLiteral("asmaTabs"));
    tabsPad->addWidget(tabBar);
    column->addWidget(tabsRow);
    column->addSpacing(14);

    if (m_tab == Tab::names) {
        m_search = new QLineEdit;
        m_search->setObjectName(QStringLiteral("asmaSearch"));
        m_search->setFrame(false);
        m_search->setPlaceholderText(QCoreApplication::translate("AsmaHusnaScreen", "ابحث في الأسماء..."));
        m_search->setAttribute(Qt::WA_MacShowFocusRect, false);
        m_search->setStyleSheet(QStringLiteral("background: transparent;"));
        m_search->setFont(studyFont(15, 500));
        // Restores the query after a rebuild, for example on returning from another tab. It is set
        // before textChanged is connected, so restoring it does not run the handler.
        m_search->setText(m_query);
        auto* clear =
            new AdaptiveIconButton(faSolid(0xF00D), {}, QCoreApplication::translate("AsmaHusnaScreen", "مسح"), 12, 28);
        clear->setObjectName(QStringLiteral("asmaSearchClear"));
        // Clearing the field emits textChanged, and that handler resets m_query, hides this button
        // and rebuilds the names.
        clear->setOnPressed([this] {
            if (m_search) m_search->clear();
        });
        clear->setVisible(!m_query.isEmpty());
        // Rebuilds the names and not the page, so the field being typed in survives along with its
        // focus and cursor.
        connect(m_search, &QLineEdit::textChanged, this, [this, clear](const QString& text) {
            m_query = text;
            clear->setVisible(!text.isEmpty());
            rebuildNames();
        });
        auto* searchRow = new QWidget;
        auto* searchPad = new QVBoxLayout(searchRow);
        searchPad->setContentsMargins(16, 0, 16, 0);
        searchPad->addWidget(new AsmaSearchBar(theme.dark, m_search, clear));
        column->addWidget(searchRow);
        column->addSpacing(12);
        if (AsmaHusnaData::lastError()) {
            auto* missing = asmaText(
                QCoreApplication::translate(
                    "AsmaHusnaScreen", "شروح الأسماء غير مثبّتة على هذا الجهاز، فتظهر الأسماء ومعانيها المختصرة فقط."),
                13, 500, AppColors::mutedTextFor(theme.dark));
            missing->setObjectName(QStringLiteral("asmaDescriptionsMissing"));
            auto* notePad = new QWidget;
            auto* noteLayout = new QVBoxLayout(notePad);
            noteLayout->setContentsMargins(16, 0, 16, 0);
            noteLayout->addWidget(missing);
            column->addWidget(notePad);
            column->addSpacing(12);
        }
        auto* names = new QWidget;
        m_namesColumn = new QVBoxLayout(names);
        m_namesColumn->setContentsMargins(0, 0, 0, 0);
        m_namesColumn->setSpacing(0);
        column->addWidget(names);
        // Fills the column created just above; without m_namesColumn the call would return at
        // once.
        rebuildNames();
    } else if (m_tab == Tab::quran) {
        column->addWidget(asmaQuranSourcesView(this));
    } else {
        column->addWidget(asmaAboutCard(this));
    }
    column->addSpacing(32);

    // The lane's stretch of 100 against 1 on each side gives it nearly the full width until it
    // reaches its maximum. Beyond that the side stretches share the rest equally: at 2000 the lane
    // takes 1100 and each side about 450.
    auto* centre = new QWidget;
    auto* centreRow = new QHBoxLayout(centre);
    centreRow->setContentsMargins(0, 0, 0, 0);
    centreRow->addStretch(1);
    centreRow->addWidget(lane, 100);
    centreRow->addStretch(1);
    scroll->contentLayout()->addWidget(centre);
    scroll->contentLayout()->addStretch(1);
    layout()->addWidget(scroll);
    // The old page took the focused tab with it: the search field or the
    // new tab bar takes the focus once shown, so Esc and the arrows still
    // reach this screen.
    if (isVisible()) QTimer::singleShot(0, this, [this] { takeFocus(); });
}

// Runs from a zero timer, so visibility is checked again in case the screen was hidden in the
// meantime. While the spinner is up there is neither a search field nor a tab bar, and the focus
// stays where it is.
void AsmaHusnaScreen::takeFocus() {
    if (!isVisible()) return;
    if (m_search) {
        m_search->setFocus(Qt::OtherFocusReason);
    } else if (auto* tabs = findChild<AdaptiveSegmentedControl*>(QStringLiteral("asmaTabs"))) {
        tabs->setFocus(Qt::OtherFocusReason);
    }
}

void AsmaHusnaScreen::rebuildNames() {
    if (!m_namesColumn) return;
    clearLayout(m_namesColumn);
    m_shown = filterAsmaNameIndices(m_query);
    // A query of spaces alone counts as no search, so it does not bring up the note about empty
    // results.
    if (!m_query.trimmed().isEmpty() && m_shown.isEmpty()) {
        m_namesColumn->addWidget(emptySearchNote());
        return;
    }
    // Remembers the column count the names were built for; gridNeedsNewColumns() compares later
    // widths with it.
    m_columns = gridColumns(ContentLane::widthOf(this));
    m_namesColumn->addWidget(m_layout == Layout::grid ? namesGrid() : namesList());
}

QWidget* AsmaHusnaScreen::namesGrid() {
    const bool dark = AppTheme::of(this).dark;
    const auto& names = AsmaHusnaData::names();
    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("asmaGrid"));
    auto* rows = new QVBoxLayout(grid);
    rows->setContentsMargins(16, 0, 16, 0);
    rows->setSpacing(8);
    // m_columns is 0 after a page reset, and a step of 0 would keep the loop below from ending.
    const int columns = qMax(1, m_columns);
    // Cuts the shown names into rows. With 8 names and 3 columns the rows start at 0, 3 and 6 and
    // hold 3, 3 and 2 tiles; the full column count goes to the short last row as well.
    for (int start = 0; start < m_shown.size(); start += columns) {
        QList<QWidget*> tiles;
        for (int k = start; k < qMin<int>(m_shown.size(), start + columns); ++k) {
            // This is the position in the full list, not among the search results. If a search
            // leaves indices 4 and 17, the second tile shows number 18 and opens index 17.
            const int index = m_shown[k];
            auto* content = new QWidget;
            auto* column = new QVBoxLayout(content);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(6);
            column->addStretch(1);
            column->addWidget(asmaText(names[index].name, 17, 700, AppTheme::of(this).onSurface, 3, Qt::AlignHCenter));
            column->addWidget(asmaText(formatNumerals(QString::number(index + 1)), 12, 500,
                                       AppColors::mutedTextFor(dark), 1, Qt::AlignHCenter));
            column->addStretch(1);
            auto* tile = new HomeCard(content, false, 12, [this, index] { openDetail(index); });
            tile->setObjectName(QStringLiteral("asmaTile"));
            tile->setFocusPolicy(Qt::StrongFocus);
            tile->setProperty("index", index);
            tile->setAccessibleName(names[index].name);
            tiles.append(tile);
        }
        auto* row = new LaneGridRow(columns, tiles, 8);
        row->setFixedHeight(kTileHeight);
        rows->addWidget(row);
    }
    return grid;
}

// Like namesGrid(), works from m_shown and keeps full-list indices, but adds the short meaning to
// each name and has no need of a column count.
QWidget* AsmaHusnaScreen::namesList() {
    const bool dark = AppTheme::of(this).dark;
    const auto& names = AsmaHusnaData::names();
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("asmaList"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(16, 0, 16, 0);
    rows->setSpacing(8);
    for (const int index : m_shown) {
        auto* content = new QWidget;
        auto* row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(14);
        auto* badge = new KitPill(QStringLiteral("asmaIndex"), formatNumerals(QString::number(index + 1)));
        badge->setFixedSize(36, 36);
        row->addWidget(badge, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(3);
        texts->addWidget(asmaText(names[index].name, 20, 600, AppTheme::of(this).onSurface, 1));
        texts->addWidget(asmaText(names[index].meaning, 13, 400, AppColors::mutedTextFor(dark), 2));
        row->addLayout(texts, 1);
        // The constructor fixes the direction to right to left, so this picks the same glyph that
        // the detail screen puts on its next button.
        auto* chevron = new FaIcon(layoutDirection() == Qt::RightToLeft ? faSolid(0xF053) : faSolid(0xF054), 12,
                                   AppColors::mutedTextFor(dark));
        row->addWidget(chevron, 0, Qt::AlignVCenter);
        auto* card = new HomeCard(content, false, 14, [this, index] { openDetail(index); });
        card->setObjectName(QStringLiteral("asmaRow"));
        card->setFocusPolicy(Qt::StrongFocus);
        card->setProperty("index", index);
        card->setAccessibleName(names[index].name);
        rows->addWidget(card);
    }
    return list;
}

QWidget* AsmaHusnaScreen::emptySearchNote() {
    const bool dark = AppTheme::of(this).dark;
    auto* note = new QWidget;
    note->setObjectName(QStringLiteral("asmaNoResults"));
    auto* column = new QVBoxLayout(note);
    column->setContentsMargins(16, 48, 16, 48);
    column->setSpacing(8);
    column->addWidget(new FaIcon(faSolid(0xF002), 28, AppColors::mutedTextFor(dark)), 0, Qt::AlignHCenter);
    column->addWidget(asmaText(QCoreApplication::translate("AsmaHusnaScreen", "لا توجد نتائج"), 16, 700,
                               AppTheme::of(this).onSurface, 1, Qt::AlignHCenter));
    column->addWidget(asmaText(QCoreApplication::translate("AsmaHusnaScreen", "جرّب اسمًا أو معنى مختلفًا"), 14, 400,
                               AppColors::mutedTextFor(dark), 2, Qt::AlignHCenter));
    return note;
}

void AsmaHusnaScreen::selectTab(Tab tab) {
    // Choosing the current tab again leaves the page alone, which keeps its scroll position and
    // focus.
    if (tab == m_tab) return;
    m_tab = tab;
    buildPage();
}

void AsmaHusnaScreen::toggleLayout() {
    m_layout = m_layout == Layout::grid ? Layout::list : Layout::grid;
    buildPage();
}

void AsmaHusnaScreen::openDetail(int index) {
    // Without a push callback a click does nothing. The index passed here is the argument from
    // which the detail route builds its screen.
    if (m_push) m_push(QString::fromLatin1(kAsmaDetailRoute), index);
}

void AsmaHusnaScreen::openViewer() {
    // The viewer starts at index 0, whatever the search shows at the moment.
    if (m_push) m_push(QString::fromLatin1(kAsmaViewerRoute), 0);
}

// True when the current width calls for a different number of columns than the grid was built
// with. A resize that stays within the same count therefore rebuilds nothing, and neither does one
// in the list layout or on a tab without names.
bool AsmaHusnaScreen::gridNeedsNewColumns() const {
    return m_layout == Layout::grid && m_namesColumn && gridColumns(ContentLane::widthOf(this)) != m_columns;
}

void AsmaHusnaScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The rebuild is queued so that widgets are not replaced in the middle of the resize. If the
    // page has changed before it runs, rebuildNames() works with the new column or returns when
    // there is none.
    if (gridNeedsNewColumns())
        QMetaObject::invokeMethod(
            this, [this] { rebuildNames(); }, Qt::QueuedConnection);
}

bool AsmaHusnaScreen::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::PaletteChange:
        // The widgets take their colours when they are built, so a palette change needs a new
        // page. While loading there is just the spinner, and loadDescriptions() will build the
        // page later.
        if (m_ready) buildPage();
        break;
    case QEvent::Show:
    case QEvent::ParentChange:
        // The enclosing lane can be a different one after a move, and the screen can be shown many
        // times. Dropping the earlier connection first keeps one live connection, to the current
        // lane.
        QObject::disconnect(m_laneConnection);
        if (ContentLane* lane = ContentLane::of(this))
            m_laneConnection = connect(lane, &ContentLane::laneWidthChanged, this, [this] {
                // The lane's width can change without a resize of this screen, so the column count
                // is checked here as well as in resizeEvent().
                if (gridNeedsNewColumns()) rebuildNames();
            });
        if (auto* back = findChild<GlassBackButton*>(QStringLiteral("asmaBack")))
            back->setVisible(RouteNavigator::canPop(this));
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(e);
        // Returning true marks Escape as handled once a pop has happened. If nothing could be
        // popped, or a modifier is held, the key continues to QWidget::event().
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && RouteNavigator::maybePop(this))
            return true;
        break;
    }
    default:
        break;
    }
    return QWidget::event(e);
}
