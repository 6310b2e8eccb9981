/*
 * Carries the shared parts of the collections' pages: route handlers that may be unset, the split
 * of categories into tab parts, the rules for labelling, counting and opening a category or
 * collection, and the layout widgets the pages are built from. Daily-grid entries take precedence
 * throughout: label, count and open each ask dailyGridOpen first and use the category's own data
 * only when it finds nothing. Opening ends in AdhkarV2Routes, as a named route with arguments or
 * as a pushed page. AdhkarV2PartScreen ties these together on the fading scaffold.
 */
#include "features/adhkar_collections/adhkar_v2_pages.h"

#include "core/l10n/numerals.h"
#include "ui/layout/adaptive_lane.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/gold_spinner.h"
#include "ui/widgets/elided_line.h"
#include "ui/widgets/gradient_sliver_app_bar.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/sliver_scroll_page.h"
#include "data/adhkar/adhkar_v2_day_counts.h"
#include "data/adhkar/adhkar_v2_repository.h"
#include "features/adhkar_collections/adhkar_v2_cards.h"
#include "features/adhkar_collections/adhkar_v2_chapters_screen.h"
#include "features/adhkar_collections/adhkar_v2_chrome.h"
#include "features/adhkar_collections/adhkar_v2_controller.h"
#include "features/adhkar_collections/adhkar_v2_navigation.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Matches on routineId, not on the id of the category the reader will open, and returns a copy.
std::optional<AdhkarV2DailyGridOpen> dailyGridOpen(const QString& id) {
    for (const AdhkarV2DailyGridOpen& open : adhkarV2DailyGrid())
        if (open.routineId == id) return open;
    return std::nullopt;
}

QStringList ids(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* id : list) out << QString::fromLatin1(id);
    return out;
}

}  // namespace

// ----- routes

void AdhkarV2Routes::named(QWidget* from, const QString& route, const QVariantMap& arguments) const {
    // Without a handler the call does nothing, so a page can be built with empty routes.
    if (pushNamed) pushNamed(from, route, arguments);
}

// The caller gives the page up here and must not use the pointer afterwards: with no handler to
// pass it to, it is deleted at once.
void AdhkarV2Routes::page(QWidget* from, QWidget* page) const {
    if (pushPage)
        pushPage(from, page);
    else
        delete page;
}

void AdhkarV2Routes::reader(QWidget* from, const AdhkarV2ReaderRequest& request) const {
    if (openReader) openReader(from, request);
}

// ----- parts and categories

// Built on each call, so that the titles follow the interface language.
QList<AdhkarV2TabPart> adhkarV2TabParts() {
    // AdhkarV2PartScreen asks the controller for exactly the ids listed in its part, so a new
    // category needs its id here to get a row; a glyph in the navigation table is not enough. The
    // last field is the noun that the part's counts are worded with.
    return {
        {QStringLiteral("adhkar"), QCoreApplication::translate("AdhkarV2Pages", "الأذكار"),
         QCoreApplication::translate("AdhkarV2Pages", "الصباح والمساء والصلاة والنوم وأحوال اليوم"), faSolid(0xF6C4),
         ids({"cat_sabah",        "cat_masaa",    "cat_after_salah_daily",
              "cat_sleep",        "cat_wakeup",   "cat_wudu",
              "cat_duviz",        "cat_istiftah", "cat_ruku",
              "cat_ruku_rise",    "cat_sujud",    "cat_between_sujud",
              "cat_before_salam", "cat_qunut",    "cat_sujud_tilawah",
              "cat_mosque",       "cat_home",     "cat_food",
              "cat_clothing",     "cat_khala",    "cat_majlis",
              "cat_travel",       "cat_weather",  "cat_sneeze",
              "cat_praise",       "cat_misc"}),
         AdhkarV2Noun::dhikr},
        {QStringLiteral("dua"), QCoreApplication::translate("AdhkarV2Pages", "الأدعية"),
         QCoreApplication::translate("AdhkarV2Pages", "من القرآن والسنة، ولكل حال دعاؤها"), faSolid(0xF684),
         ids({"cat_quran_duas", "cat_prophet_duas", "cat_hajj_duas", "cat_istighfar_dua", "cat_distress",
              "cat_sickness", "cat_istikhara", "cat_protection", "cat_social", "cat_family", "cat_dua_deceased",
              "cat_deceased", "cat_salaf_duas"}),
         AdhkarV2Noun::dua},
        {QStringLiteral("fadail"), QCoreApplication::translate("AdhkarV2Pages", "الفضائل"),
         QCoreApplication::translate("AdhkarV2Pages", "فضل الذكر والصلاة على النبي، ومكة والمدينة"), faRegular(0xF005),
         ids({"cat_fadl_doziv", "cat_fadl_salawat", "cat_fadl_makka", "cat_fadl_madina"}), AdhkarV2Noun::text},
    };
}

QString adhkarV2CategoryLabel(const AdhkarV2Category& category) {
    // The grid title comes first, then the public title for the id, and the category's own titleAr
    // last.
    if (const auto open = dailyGridOpen(category.id)) return open->title;
    return AdhkarV2Navigation::publicCategoryTitleAr(category.id, category.titleAr);
}

QString adhkarV2CategoryCountLine(const AdhkarV2Controller& controller, const AdhkarV2Category& category,
                                  AdhkarV2Noun unit) {
    int count = 0;
    if (dailyGridOpen(category.id)) {
        // The controller works out the grid count; the category's itemCount is not looked at for
        // these.
        count = controller.dailyGridDisplayCount(category.id);
    } else {
        count = category.itemCount;
        // A category without items of its own may stand for another one that the reader opens, so
        // the count is taken from there. With an itemCount of 0 and a resolved category of 12, the
        // line counts 12; if nothing resolves, the count stays 0.
        if (count < 1) {
            const auto resolved = controller.categoryById(controller.resolveReaderCategoryId(category.id));
            count = resolved ? resolved->itemCount : 0;
        }
    }
    // A count of 0 gives an empty string instead of a line saying zero.
    return count > 0 ? adhkarV2Counted(unit, count) : QString();
}

void adhkarV2OpenCategory(QWidget* from, const AdhkarV2Routes& routes, const AdhkarV2Category& category) {
    // A grid category opens under readerCategoryId, which may differ from its own id.
    if (const auto open = dailyGridOpen(category.id)) {
        QVariantMap arguments{{QStringLiteral("categoryId"), open->readerCategoryId},
                              {QStringLiteral("title"), open->title}};
        // The duas from the Quran read as their book, so the whole book can
        // be exported from them.
        if (open->readerCategoryId == QLatin1String("cat_book_quran")) {
            arguments.insert(QStringLiteral("collectionId"), QStringLiteral("quranic_duas"));
            arguments.insert(QStringLiteral("collectionTitleAr"), open->title);
        }
        routes.named(from, AdhkarV2Routes::kCategoryRoute, arguments);
        return;
    }
    routes.named(
        from, AdhkarV2Routes::kCategoryRoute,
        {{QStringLiteral("categoryId"), category.id}, {QStringLiteral("title"), adhkarV2CategoryLabel(category)}});
}

std::optional<QString> adhkarV2DirectReaderCategoryForCollection(const QString& collectionId) {
    // The same pairing of quranic_duas and cat_book_quran is written out in adhkarV2OpenCategory;
    // keep the two in agreement.
    if (collectionId == QLatin1String("quranic_duas")) return QStringLiteral("cat_book_quran");
    return std::nullopt;
}

bool adhkarV2CollectionUsesChapterBrowser(const QString& collectionId) {
    return collectionId == QLatin1String("hisn_almuslim") || collectionId == QLatin1String("harvello_100");
}

void adhkarV2OpenCollection(QWidget* from, const AdhkarV2Routes& routes, const AdhkarV2Controller& controller,
                            const AdhkarV2Collection& collection, const QString& title) {
    // A direct reader category would win over the chapter browser. The two sets have no id in
    // common now, so the second test matters only if an id is added to both.
    if (adhkarV2CollectionUsesChapterBrowser(collection.id) &&
        !adhkarV2DirectReaderCategoryForCollection(collection.id)) {
        // The new screen has no parent; routes.page takes it over or deletes it.
        routes.page(from, new AdhkarV2ChaptersScreen(collection, controller.sharedRepository(), routes));
        return;
    }
    // quranic_duas becomes cat_book_quran here, while any other collection reaching this line uses
    // its own id as the category id. The collection's real id still travels in collectionId.
    const QString category = adhkarV2DirectReaderCategoryForCollection(collection.id).value_or(collection.id);
    routes.named(from, AdhkarV2Routes::kCategoryRoute,
                 {{QStringLiteral("categoryId"), category},
                  {QStringLiteral("title"), title},
                  {QStringLiteral("collectionId"), collection.id},
                  {QStringLiteral("collectionTitleAr"), collection.titleAr}});
}

// ----- inset column

AdhkarV2InsetColumn::AdhkarV2InsetColumn(qreal base, int top, int bottom, int spacing, QWidget* parent)
    : QWidget(parent), m_base(base) {
    m_column = new QVBoxLayout(this);
    // A first inset from the base alone; applyInset replaces the side margins once it has a lane
    // width to work with.
    m_column->setContentsMargins(int(base), top, int(base), bottom);
    m_column->setSpacing(spacing);
}

int AdhkarV2InsetColumn::laneWidth() const {
    const QMargins m = m_column->contentsMargins();
    // The width left between the side margins, held at 0 while the widget is narrower than they
    // are. A width of 1600 with insets of 112 leaves 1376.
    return std::max(0, width() - m.left() - m.right());
}

void AdhkarV2InsetColumn::applyInset() {
    // Rounds to the nearest pixel: a lane of 1401 with base 12 gives 12.5, which becomes 13.
    const int inset = int(std::lround(adhkarV2DesktopSideInset(this, m_base)));
    // Resizes that leave the inset unchanged stop here, so margins are not set again and listeners
    // are not called for nothing.
    if (inset == m_inset) return;
    m_inset = inset;
    QMargins m = m_column->contentsMargins();
    m_column->setContentsMargins(inset, m.top(), inset, m.bottom());
    // Emitted after the margins are in place, so a listener that calls laneWidth() gets the new
    // value.
    emit insetChanged();
}

void AdhkarV2InsetColumn::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    applyInset();
}

void AdhkarV2InsetColumn::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Worked out again on show, because the last resize may have come before the column was placed
    // in its window.
    applyInset();
}

// ----- detail scaffold

AdhkarV2FadingDetailScaffold::AdhkarV2FadingDetailScaffold(QString title, QString subtitle, QWidget* parent)
    : QWidget(parent) {
    setLayoutDirection(Qt::RightToLeft);
    setAutoFillBackground(true);
    // The order of addition matters: the scrolling page is index 0 and the spinner index 1, and
    // setLoading switches by these numbers.
    m_stack = new QStackedLayout(this);

    auto* heading = new QWidget;
    auto* lines = new QVBoxLayout(heading);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    // One line, cut with an ellipsis when the bar is narrower.
    auto* titleLabel = new ElidedLine(title);
    titleLabel->setObjectName(QStringLiteral("adhkarV2DetailTitle"));
    titleLabel->setFont(AppToolbarMetrics::browseTitle(QColor()).font());
    titleLabel->setAlignment(Qt::AlignCenter);
    lines->addWidget(titleLabel);
    auto* sub = new QLabel(subtitle);
    sub->setObjectName(QStringLiteral("adhkarV2DetailSubtitle"));
    QFont subFont(AppFonts::interface);
    subFont.setPixelSize(12);
    subFont.setWeight(QFont::DemiBold);
    sub->setFont(subFont);
    sub->setAlignment(Qt::AlignCenter);
    QPalette pal = sub->palette();
    QColor muted = AppTheme::of(this).onSurface;
    muted.setAlphaF(0.55f);
    pal.setColor(QPalette::WindowText, muted);
    sub->setPalette(pal);
    sub->setVisible(!subtitle.isEmpty());
    lines->addWidget(sub);
    m_subtitle = sub;

    GradientSliverAppBar::Options bar;
    bar.titleView = heading;
    bar.leading = new GlassBackButton({}, 42);
    // The title and the back button fade in once, after the page's first
    // frame, so the page does not appear with its bar already drawn.
    m_fade = new QVariantAnimation(this);
    m_fade->setDuration(420);
    m_fade->setEasingCurve(QEasingCurve::OutCubic);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    // Both effects start at 0 and follow the one animation, so title and back button stay
    // invisible until showEvent starts it. This has to happen while bar still holds the button,
    // since bar is moved into the app bar further down.
    for (QWidget* faded : {static_cast<QWidget*>(heading), bar.leading}) {
        auto* effect = new QGraphicsOpacityEffect(faded);
        effect->setOpacity(0.0);
        faded->setGraphicsEffect(effect);
        // The effect is the connection's context, so the link ends when the effect is destroyed
        // with its widget.
        connect(m_fade, &QVariantAnimation::valueChanged, effect,
                [effect](const QVariant& v) { effect->setOpacity(v.toReal()); });
    }
    bar.leadingWidth = 56;
    bar.centerTitle = true;
    m_scroll = new SliverScrollPage;
    m_scroll->setHeader(new GradientSliverAppBar(std::move(bar)));
    auto* body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 120);
    m_body->setSpacing(0);
    m_scroll->contentLayout()->addWidget(body);
    // The stretch takes the spare height, which keeps a short body at the top of the page.
    m_scroll->contentLayout()->addStretch(1);
    m_stack->addWidget(m_scroll);

    auto* waiting = new QWidget;
    auto* centre = new QVBoxLayout(waiting);
    centre->addWidget(new GoldSpinner(36), 0, Qt::AlignCenter);
    m_stack->addWidget(waiting);
}

void AdhkarV2FadingDetailScaffold::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show starts the fade; a page hidden and shown again keeps its bar fully
    // drawn.
    if (m_faded) return;
    m_faded = true;
    // The zero timer fires once control is back in the event loop. With m_fade as its context, the
    // start is dropped if the scaffold, which owns the animation, is deleted before that.
    QTimer::singleShot(0, m_fade, [fade = m_fade] { fade->start(); });
}

// The cast relies on m_subtitle being the QLabel that the constructor made, as does setSubtitle.
QString AdhkarV2FadingDetailScaffold::subtitle() const { return static_cast<QLabel*>(m_subtitle)->text(); }

void AdhkarV2FadingDetailScaffold::setSubtitle(const QString& subtitle) {
    static_cast<QLabel*>(m_subtitle)->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

void AdhkarV2FadingDetailScaffold::setLoading(bool loading) {
    m_loading = loading;
    m_stack->setCurrentIndex(loading ? 1 : 0);
}

// ----- part screen

AdhkarV2PartScreen::AdhkarV2PartScreen(AdhkarV2TabPart part, AdhkarV2Controller& controller, AdhkarV2Routes routes,
                                       QWidget* parent)
    : AdhkarV2FadingDetailScaffold(part.title, {}, parent), m_part(std::move(part)), m_routes(std::move(routes)) {
    // The base class is initialised before the members, so part.title is read before part is moved
    // into m_part. From here on only m_part holds the data.
    setObjectName(QStringLiteral("adhkarV2PartScreen"));
    // Room at the bottom: the last row scrolls clear of the window's edge.
    auto* rows = new AdhkarV2InsetColumn(12, 4, 120, 10);
    // The rows are made once, here, from what the controller returns at this moment; nothing in
    // this constructor subscribes to later changes.
    for (const AdhkarV2Category& category : controller.categoriesByIds(m_part.categoryIds)) {
        // The click handler keeps its own copy of the category, since the loop variable is gone by
        // then, but reads m_routes through this.
        rows->column()->addWidget(new AdhkarV2SectionRow(
            adhkarV2CategoryLabel(category), adhkarV2CategoryCountLine(controller, category, m_part.unit),
            AdhkarV2Navigation::iconForCategory(category.id),
            [this, category] { adhkarV2OpenCategory(this, m_routes, category); }));
    }
    body()->addWidget(rows);
}
