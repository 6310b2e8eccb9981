/*
 * Builds the two Qt screens that list dhikr categories: the main one with a daily dhikr, a search
 * field and category cards, and a second one for the further categories alone. Both lay out their
 * fixed parts once in the constructor and leave the variable part to rebuild(), which empties
 * m_sections and refills it from the controller's current values and m_query. Typing, a controller
 * change, a new column count and a palette change each lead back to rebuild(). Taps leave through
 * the navigation callbacks, and the second screen hands its taps back to the first.
 */
#include "features/adhkar_home/adhkar_categories_screen.h"

#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/adaptive_icon_group.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/gold_spinner.h"
#include "ui/widgets/gradient_sliver_app_bar.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/shell_large_title.h"
#include "ui/widgets/sliver_scroll_page.h"
#include "ui/widgets/tap_target.h"
#include "features/adhkar/adhkar_controller.h"
#include "features/adhkar_home/adhkar_favorites_screen.h"
#include "features/adhkar_home/adhkar_home_rules.h"
#include "features/adhkar_home/adhkar_home_widgets.h"
#include "features/tasbih/misbaha_art.h"
#include "ui/widgets/text_colour.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <array>

using namespace adhkar_home;

namespace {

// The label is returned without a parent; the layout it is added to gives it one. `context` serves
// only to look up the theme colour at the time of the call.
QLabel* noResults(const QWidget* context) {
    auto* none = new QLabel(QCoreApplication::translate("AdhkarCategoriesScreen", "لا توجد نتائج"));
    none->setObjectName(QStringLiteral("adhkarNoResults"));
    none->setAlignment(Qt::AlignCenter);
    none->setFont(adhkarHomeFont(14, 500));
    setTextColour(none, AppTheme::of(context).mutedText);
    return none;
}

// The header's pair of actions, also reachable by keyboard: Tab focuses the
// pair, the arrow keys move between its two segments and Space or Return
// runs the one marked.
class HeaderActions : public QWidget {
public:
    HeaderActions(std::function<void()> favorites, std::function<void()> tasbih) {
        setObjectName(QStringLiteral("adhkarHeaderActions"));
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(88, 42);
        m_misbaha = new MisbahaGlyph(23, AppTheme::of(this).onSurface);
        // The order matters: m_current indexes both this array and the group's segments, so
        // favourites must be 0 and tasbih 1 here and in `items`. Sharing the callbacks makes a
        // click and a key press run the same action.
        m_actions = {std::move(favorites), std::move(tasbih)};
        QList<AdaptiveIconButtonGroupItem> items{
            {.glyph = faSolid(0xE0BB),
             .onPressed = m_actions[0],
             .label = QCoreApplication::translate("AdhkarCategoriesScreen", "المحفوظات")},
            {.customIcon = m_misbaha,
             .onPressed = m_actions[1],
             .label = QCoreApplication::translate("AdhkarCategoriesScreen", "المسبّحة")}};
        m_group = new AdaptiveSegmentedIconActionGroup(items, 88, 42, 20, this);
        m_group->setObjectName(QStringLiteral("adhkarHeaderGroup"));
        setToolTip(AdaptiveSegmentedIconActionGroup::tooltipFor(items));
        setAccessibleName(toolTip());
    }
    QSize sizeHint() const override { return {88, 42}; }
    AdaptiveSegmentedIconActionGroup* group() const { return m_group; }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right) {
            // With two segments either arrow means "the other one": 0 becomes 1 and 1 becomes 0,
            // so the index never leaves m_actions.
            m_current = 1 - m_current;
            updateRing();
            return;
        }
        // Returning without the base call leaves the event accepted, so the key does not travel on
        // to the parent widget. Keys not handled here go to the base class, which lets them pass.
        if (isActivationKey(e)) {
            m_actions[m_current]();
            return;
        }
        QWidget::keyPressEvent(e);
    }
    void focusInEvent(QFocusEvent* e) override {
        QWidget::focusInEvent(e);
        m_focus = true;
        updateRing();
    }
    void focusOutEvent(QFocusEvent* e) override {
        QWidget::focusOutEvent(e);
        m_focus = false;
        updateRing();
    }
    void changeEvent(QEvent* e) override {
        QWidget::changeEvent(e);
        // The glyph was given a fixed colour when it was made, so a theme change has to hand it
        // the new one.
        if (e->type() == QEvent::PaletteChange) m_misbaha->setColor(AppTheme::of(this).onSurface);
    }
    // The ring is painted by a child lying over the group, not by this widget, so the direct
    // children are what must be repainted. The ring reads the focus and the current segment only
    // while painting; without this call a change would not show.
    void updateRing() {
        for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->update();
    }

public:
    bool focusRingShown() const { return m_focus; }
    int current() const { return m_current; }

private:
    MisbahaGlyph* m_misbaha;
    AdaptiveSegmentedIconActionGroup* m_group;
    std::array<std::function<void()>, 2> m_actions;
    // Survives a loss of focus, so tabbing back marks the segment that was last chosen.
    int m_current = 0;
    bool m_focus = false;
};

// The focus ring of the marked segment, drawn above the group.
class SegmentRing : public QWidget {
public:
    // The owner is also the Qt parent and deletes the ring. Its geometry is taken just once, which
    // is enough because the owner has a fixed size. It covers the whole group, so it must let
    // mouse events through or the buttons beneath could not be clicked.
    explicit SegmentRing(HeaderActions* owner) : QWidget(owner), m_owner(owner) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(owner->rect());
        raise();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!m_owner->focusRingShown()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor::fromRgba(kGold), 2));
        p.setBrush(Qt::NoBrush);
        // The 2 px pen reaches 1 px to each side of its path, so an inset of 2 keeps the stroke
        // inside the segment. A segment 42 high gives a ring 38 high with radius 19, which makes
        // its ends half circles.
        const QRectF r = m_owner->group()->segmentRect(m_owner->current()).adjusted(2, 2, -2, -2);
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    }

private:
    HeaderActions* m_owner;
};

}  // namespace

AdhkarCategoriesScreen::AdhkarCategoriesScreen(AdhkarController& controller, AdhkarHomeNavigation navigation,
                                               QWidget* parent)
    : QWidget(parent), m_controller(controller), m_navigation(std::move(navigation)) {
    setObjectName(QStringLiteral("adhkarCategoriesScreen"));
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    m_progress = new GoldSpinner(36);
    m_progress->setObjectName(QStringLiteral("adhkarProgress"));
    outer->addWidget(m_progress, 1, Qt::AlignCenter);

    m_scroll = new SliverScrollPage(this);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    outer->addWidget(m_scroll, 1);
    auto* actions = new HeaderActions([this] { openFavorites(); }, [this] { openTasbih(); });
    // Not stored, as its parent owns it and updateRing() finds it among the direct children.
    new SegmentRing(actions);
    m_actions = actions;
    m_scroll->setHeader(new ShellTabSliverHeader(
        QCoreApplication::translate("AdhkarCategoriesScreen", "الأذكار والأدعية"), {actions}, true, 20));

    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("adhkarCategoriesBody"));
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(16, 8, 16, 0);
    column->setSpacing(14);
    m_hero = new AdhkarDailyDhikrHero(m_controller, [this](const DhikrCategory& c) { openCategory(c); });
    column->addWidget(m_hero);
    m_search = new AdhkarSearchBar;
    column->addWidget(m_search);
    // Only this inner column is emptied by rebuild(). The search field must stay outside it: its
    // own textChanged starts the rebuild, and it has to keep its text and focus while the user
    // types.
    auto* sections = new QWidget;
    m_sections = new QVBoxLayout(sections);
    m_sections->setContentsMargins(0, 0, 0, 0);
    m_sections->setSpacing(12);
    column->addWidget(sections);
    // The bottom spacer: the safe area (none on a desktop) plus 108.
    column->addSpacing(108);
    m_scroll->contentLayout()->addWidget(m_body);
    m_scroll->contentLayout()->addStretch(1);

    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_query = text;
        rebuild();
    });
    m_subscriptions.push_back(m_controller.isLoading.subscribe([this](bool) { rebuild(); }));
    // Sets the first state, spinner or lists, without waiting for a change. It must come after
    // m_progress, m_scroll and m_sections exist.
    rebuild();
}

AdhkarCategoriesScreen::~AdhkarCategoriesScreen() = default;

// Asks isHidden() because isVisible() would also be false while the screen itself is not shown
// yet.
bool AdhkarCategoriesScreen::showsProgress() const { return !m_progress->isHidden(); }

void AdhkarCategoriesScreen::rebuild() {
    const bool loading = m_controller.isLoading.value();
    m_progress->setVisible(loading);
    m_scroll->setVisible(!loading);
    // Leaves before clearing, so the sections and m_columns stay as they were behind the spinner
    // until loading ends and this runs again.
    if (loading) return;
    clearLayout(m_sections);
    const QList<DhikrCategory> all = m_controller.categories.value();
    const QHash<qint64, double> progress = m_controller.categoryProgress.value();
    // The trimmed text only decides whether a search is on: a query of two spaces counts as none.
    // The filters get m_query as typed.
    const QString query = m_query.trimmed();
    const auto comprehensive = visibleComprehensiveCategory(all, m_query);
    if (comprehensive) {
        // The callback outlives this function, so it holds its own copy of the category and not a
        // reference to a local.
        const DhikrCategory c = *comprehensive;
        m_sections->addWidget(
            new AdhkarComprehensiveDuaCard(c, progressOf(progress, c.id), [this, c] { openCategory(c); }));
    }
    // isMain() is tested first, so a category that meets both tests lands in `mains` alone, and
    // one that meets neither appears in no grid.
    QList<DhikrCategory> mains, further;
    for (const DhikrCategory& c : filteredCategories(all, m_query)) {
        if (c.isMain())
            mains.push_back(c);
        else if (isFurther(c))
            further.push_back(c);
    }
    auto open = [this](const DhikrCategory& c) { openCategory(c); };
    if (!mains.isEmpty()) m_sections->addWidget(new AdhkarCategoryGrid(mains, progress, 0, open));
    // Without a search the further categories shrink to one card with their number, say 12, that
    // opens the second screen. With a search the matches are listed right here.
    if (query.isEmpty() && !further.isEmpty()) {
        m_sections->addWidget(new AdhkarMoreCategoriesEntryCard(int(further.size()), [this] { openMoreCategories(); }));
    } else if (!query.isEmpty() && !further.isEmpty()) {
        // The third argument carries the accents on from the first grid: after 6 main cards this
        // one starts at 6.
        auto* grid = new AdhkarCategoryGrid(further, progress, int(mains.size()), open);
        grid->setObjectName(QStringLiteral("adhkarFurtherGrid"));
        m_sections->addWidget(grid);
    }
    // Needs a search: with no query and no categories the column is simply left empty.
    if (!query.isEmpty() && mains.isEmpty() && further.isEmpty() && !comprehensive)
        m_sections->addWidget(noResults(this));
    // Remembers the column count the grids were built for; resizeEvent() compares against it.
    m_columns = AdhkarCategoryGrid::columnsFor(width());
}

void AdhkarCategoriesScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Dragging a window edge sends many resize events, so the cards are made anew only when the
    // number of columns changes.
    if (AdhkarCategoryGrid::columnsFor(width()) != m_columns) rebuild();
}

void AdhkarCategoriesScreen::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // Widgets such as the "no results" label take their colour when created, so they are replaced.
    // rebuild() clears m_sections, hence the test for it.
    if (e->type() == QEvent::PaletteChange && m_sections) rebuild();
}

// The shared way out for the hero, the cards and the second screen. Without a pushNamed callback a
// tap does nothing.
void AdhkarCategoriesScreen::openCategory(const DhikrCategory& category) {
    if (m_navigation.pushNamed)
        m_navigation.pushNamed(
            this, QStringLiteral("/adhkar/detail"),
            {{QStringLiteral("title"), category.nameAr}, {QStringLiteral("categoryId"), category.id}});
}

void AdhkarCategoriesScreen::openFavorites() {
    // Checked before the page is created, since a page that is never pushed would have no owner.
    if (!m_navigation.pushPage) return;
    m_navigation.pushPage(this, new AdhkarFavoritesScreen(m_controller, m_navigation));
}

void AdhkarCategoriesScreen::openTasbih() {
    if (m_navigation.pushNamed) m_navigation.pushNamed(this, QStringLiteral("/tasbih"), {});
}

void AdhkarCategoriesScreen::openMoreCategories() {
    if (!m_navigation.pushPage) return;
    // The callback lives in the pushed page and could be called after this screen is gone; the
    // QPointer then reads null and the tap is dropped.
    QPointer<AdhkarCategoriesScreen> self(this);
    m_navigation.pushPage(this, new AdhkarMoreCategoriesScreen(m_controller, [self](const DhikrCategory& c) {
                              if (self) self->openCategory(c);
                          }));
}

// ----- further categories

AdhkarMoreCategoriesScreen::AdhkarMoreCategoriesScreen(AdhkarController& controller,
                                                       std::function<void(const DhikrCategory&)> onOpen,
                                                       QWidget* parent)
    : QWidget(parent), m_controller(controller), m_onOpen(std::move(onOpen)) {
    setObjectName(QStringLiteral("adhkarMoreCategoriesScreen"));
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new SliverScrollPage(this);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    outer->addWidget(scroll);
    scroll->setHeader(new GradientSliverAppBar(
        GradientSliverAppBar::Options{.title = QCoreApplication::translate("AdhkarCategoriesScreen", "المزيد"),
                                      .centerTitle = false,
                                      .implyLeading = true}));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 8, 16, 0);
    column->setSpacing(14);
    m_search = new AdhkarSearchBar;
    column->addWidget(m_search);
    auto* sections = new QWidget;
    m_sections = new QVBoxLayout(sections);
    m_sections->setContentsMargins(0, 0, 0, 0);
    column->addWidget(sections);
    column->addSpacing(32);
    scroll->contentLayout()->addWidget(body);
    scroll->contentLayout()->addStretch(1);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_query = text;
        rebuild();
    });
    // This screen has no spinner, so it follows the category list itself and refills when that
    // changes. Progress is only read during a rebuild.
    m_subscriptions.push_back(m_controller.categories.subscribe([this](const auto&) { rebuild(); }));
    rebuild();
}

AdhkarMoreCategoriesScreen::~AdhkarMoreCategoriesScreen() = default;

void AdhkarMoreCategoriesScreen::rebuild() {
    clearLayout(m_sections);
    QList<DhikrCategory> further;
    for (const DhikrCategory& c : filteredCategories(m_controller.categories.value(), m_query))
        if (isFurther(c)) further.push_back(c);
    // Unlike the main screen, this shows the "no results" label for any empty list, even when
    // nothing was typed.
    if (further.isEmpty()) {
        m_sections->addWidget(noResults(this));
    } else {
        // Its accents continue as if fourteen cards came before.
        m_sections->addWidget(new AdhkarCategoryGrid(further, m_controller.categoryProgress.value(), 14, m_onOpen));
    }
    m_columns = AdhkarCategoryGrid::columnsFor(width());
}

void AdhkarMoreCategoriesScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (AdhkarCategoryGrid::columnsFor(width()) != m_columns) rebuild();
}

void AdhkarMoreCategoriesScreen::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::PaletteChange && m_sections) rebuild();
}
