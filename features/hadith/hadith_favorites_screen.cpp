/*
 * Shows the favourite hadiths as cards in one or more lanes under a summary of their count. The
 * first show starts the load; after that the controller's loading flag and favourites list drive
 * the page, since a change in either calls rebuild(), which throws the whole column away and
 * builds it anew. Tapping a card opens the reader, and when the reader closes the list is loaded
 * again. rebuild() also stores the side pad and lane count it used, so that a resize builds again
 * only when one of them changes.
 */
#include "features/hadith/hadith_favorites_screen.h"

#include "core/l10n/numerals.h"
#include "ui/layout/adaptive_lane.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_text_styles.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/gradient_sliver_app_bar.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/sliver_scroll_page.h"
#include "features/hadith/hadith_controller.h"
#include "platform/base/observable.h"
#include "features/hadith/hadith_widgets.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The rows are layouts of cards: their cards go with them.
void clearRows(QLayout* layout) {
    // Goes into nested layouts first, because deleting a QLayout does not delete the widgets it
    // arranges: the cards would stay behind as children of the column widget.
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout* inner = layout->itemAt(i)->layout()) clearRows(inner);
    clearLayout(layout);
}

}  // namespace

// Builds the fixed frame once: the header, and a column widget with a stretch below it that keeps
// a short list at the top. m_column has to exist before the subscriptions, as both of them call
// rebuild(), which fills it. The rebuild() at the end gives the page its first content.
HadithFavoritesScreen::HadithFavoritesScreen(HadithController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("hadithFavoritesScreen"));
    setLayoutDirection(Qt::RightToLeft);
    setFocusPolicy(Qt::StrongFocus);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new SliverScrollPage(this);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    outer->addWidget(m_scroll);
    m_scroll->setHeader(new GradientSliverAppBar(GradientSliverAppBar::Options{
        .title = QCoreApplication::translate("HadithFavoritesScreen", "المحفوظات"), .implyLeading = true}));
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("hadithFavoritesColumn"));
    m_column = new QVBoxLayout(column);
    m_scroll->contentLayout()->addWidget(column);
    m_scroll->contentLayout()->addStretch(1);
    m_subscriptions.push_back(m_controller.isFavoritesLoading.subscribe([this](bool) { rebuild(); }));
    m_subscriptions.push_back(m_controller.favoriteHadiths.subscribe([this](const QList<HadithModel>&) { rebuild(); }));
    rebuild();
}

HadithFavoritesScreen::~HadithFavoritesScreen() = default;

void HadithFavoritesScreen::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // A widget can be shown many times, for instance after being covered or minimised; only the
    // first show starts the load.
    if (m_started) return;
    m_started = true;
    // After the first frame, as the screen settles.
    QTimer::singleShot(0, this, [this] { startDetached(m_controller.loadFavoriteHadiths()); });
}

// Counts the controller's current list at the time of the call, so it gives 0 before the first
// load has filled the list.
QString HadithFavoritesScreen::summary() const {
    return formatNumerals(QCoreApplication::translate("HadithFavoritesScreen", "%1 حديث محفوظ")
                              .arg(m_controller.favoriteHadiths.value().size()));
}

// The side pad is measured on the widget itself, while the width passed in is only what both pads
// are taken from: a width of 800 with a pad of 16 leaves 768 for the lanes.
int HadithFavoritesScreen::lanesFor(int width) const {
    const int side = qRound(desktopLanePad(this, 1400, 16));
    return laneCount(width - 2 * side, 420, 2);
}

// Clears the column and fills it with one of three contents: the progress mark alone while
// loading, the summary with an empty notice, or the summary with the rows of cards. Colours and
// fonts are fixed into the new widgets here, so a theme change needs a new run.
void HadithFavoritesScreen::rebuild() {
    const AppTheme& theme = AppTheme::of(this);
    const QColor muted = AppColors::mutedTextFor(theme.dark);
    clearRows(m_column);
    // Both values are kept for resizeEvent(), which compares them with what the new size would
    // give. A width of 0, before the first layout, counts as 800.
    m_side = qRound(desktopLanePad(this, 1400, 16));
    m_lanes = lanesFor(width() > 0 ? width() : 800);
    m_column->setContentsMargins(m_side, 8, m_side, 16);
    m_column->setSpacing(0);
    if (m_controller.isFavoritesLoading.value()) {
        m_column->addWidget(hadithProgress());
        return;
    }
    auto* summaryBox = new QWidget;
    summaryBox->setObjectName(QStringLiteral("hadithFavoritesSummary"));
    summaryBox->setAttribute(Qt::WA_StyledBackground, true);
    summaryBox->setStyleSheet(
        QStringLiteral("#hadithFavoritesSummary { background: %1; border: 1px solid %2; border-radius: 16px; }")
            .arg(withOpacity(QColor::fromRgba(AppColors::kAccentGold), 0.10).name(QColor::HexArgb),
                 withOpacity(QColor::fromRgba(AppColors::kAccentGold), 0.28).name(QColor::HexArgb)));
    auto* summaryRow = new QHBoxLayout(summaryBox);
    summaryRow->setContentsMargins(16, 12, 16, 12);
    auto* summaryText = hadithLabel(summary(), bodyFont(15, 700), AppColors::accentInkFor(theme.dark));
    summaryText->setObjectName(QStringLiteral("hadithFavoritesCount"));
    summaryRow->addWidget(summaryText);
    m_column->addWidget(summaryBox);

    const QList<HadithModel> favourites = m_controller.favoriteHadiths.value();
    if (favourites.isEmpty()) {
        m_column->addSpacing(48);
        auto* none = hadithLabel(QCoreApplication::translate("HadithFavoritesScreen", "لا توجد أحاديث محفوظة بعد"),
                                 bodyFont(15), muted);
        none->setObjectName(QStringLiteral("hadithFavoritesEmpty"));
        none->setAlignment(Qt::AlignCenter);
        m_column->addWidget(none);
        return;
    }
    m_column->addSpacing(16);
    // Rounds up so that a part-filled last row is counted: 5 favourites in 2 lanes give (5 + 2 -
    // 1) / 2 = 3 rows.
    const int rows = (int(favourites.size()) + m_lanes - 1) / m_lanes;
    for (int r = 0; r < rows; ++r) {
        if (r > 0) m_column->addSpacing(m_lanes > 1 ? 16 : 10);
        auto* line = new QHBoxLayout;
        line->setSpacing(16);
        for (int lane = 0; lane < m_lanes; ++lane) {
            const int i = r * m_lanes + lane;
            // A stretch with the same factor as a card fills each free place in the last row, so
            // its card keeps the width of one lane. With 5 favourites in 2 lanes, row 2 puts index
            // 4 in lane 0 and a stretch for index 5.
            if (i >= favourites.size()) {
                line->addStretch(1);
                continue;
            }
            const HadithModel h = favourites.at(i);
            // The card holds its own copy of the hadith, because the local list ends with this
            // function while the tap comes later.
            auto* card = new HadithTapCard([this, h] { startDetached(open(h)); }, 18);
            card->setObjectName(QStringLiteral("hadithFavoriteCard"));
            card->setProperty("hadithId", h.id);
            card->setAccessibleName(
                formatNumerals(QCoreApplication::translate("HadithFavoritesScreen", "حديث %1").arg(h.number)));
            auto* content = new QVBoxLayout(card);
            content->setContentsMargins(16, 16, 16, 16);
            content->setSpacing(2);
            if (const auto name = m_controller.collectionNameFor(h.collectionId))
                content->addWidget(hadithLabel(*name, bodyFont(12.5, 600), AppColors::accentInkFor(theme.dark)));
            content->addWidget(hadithLabel(
                formatNumerals(QCoreApplication::translate("HadithFavoritesScreen", "حديث %1").arg(h.number)),
                bodyFont(12.5), muted));
            content->addSpacing(6);
            auto* text = new HighlightedText(AppTextStyles::hadithText(18, 1.85), theme.onSurface, 3);
            text->setText(h.textAr);
            content->addWidget(text);
            // Takes up the spare height when the neighbouring card is taller, so the text stays at
            // the top.
            content->addStretch(1);
            line->addWidget(card, 1);
        }
        m_column->addLayout(line);
    }
}

// The hadith is taken by value and so lives in the coroutine frame; a rebuild while the reader is
// open may delete the card that started this. The screen itself can also be gone by the time the
// reader closes, hence the QPointer check before going on.
QCoro::Task<void> HadithFavoritesScreen::open(HadithModel hadith) {
    QPointer<HadithFavoritesScreen> self(this);
    HadithController& controller = m_controller;
    co_await controller.openHadithDetail(this, hadith);
    if (!self) co_return;
    // Hadiths dropped in the reader leave the list.
    co_await controller.loadFavoriteHadiths();
}

void HadithFavoritesScreen::keyPressEvent(QKeyEvent* e) {
    // Only a plain Escape goes back; when the navigator has nothing to pop, the key goes on to the
    // base class.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && RouteNavigator::maybePop(this)) return;
    QWidget::keyPressEvent(e);
}

void HadithFavoritesScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Building every card again is costly, so a resize that keeps the lane count and the pad is
    // left to the layouts.
    if (lanesFor(width()) != m_lanes || qRound(desktopLanePad(this, 1400, 16)) != m_side) rebuild();
}

void HadithFavoritesScreen::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The null check covers palette events that arrive before the constructor has made the column.
    if (e->type() == QEvent::PaletteChange && m_column) rebuild();
}
