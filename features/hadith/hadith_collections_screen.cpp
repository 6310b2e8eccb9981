#include "features/hadith/hadith_collections_screen.h"

#include "core/l10n/numerals.h"
#include "core/layout/adaptive_lane.h"
#include "core/startup/detached_task.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/widgets/clear_layout.h"
#include "core/widgets/fa_icon.h"
#include "core/widgets/gradient_sliver_app_bar.h"
#include "core/widgets/round_glyph_button.h"
#include "core/widgets/route_navigator.h"
#include "core/widgets/sliver_scroll_page.h"
#include "features/hadith/hadith_controller.h"
#include "platform/base/observable.h"
#include "features/hadith/hadith_widgets.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

HadithCollectionsScreen::HadithCollectionsScreen(HadithController& controller, PushNamed push, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_push(std::move(push)) {
    setObjectName(QStringLiteral("hadithCollectionsScreen"));
    setLayoutDirection(Qt::RightToLeft);
    setFocusPolicy(Qt::StrongFocus);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new SliverScrollPage(this);
    outer->addWidget(m_scroll);
    auto* favourites = new AdaptiveIconButton(
        faRegular(0xF02E), [this] { if (m_push) m_push(QString::fromLatin1(kFavoritesRoute), {}); },
        QStringLiteral("المحفوظات"), 16, 40, QColor::fromRgba(AppColors::kAccentGold));
    favourites->setObjectName(QStringLiteral("hadithFavoritesButton"));
    m_scroll->setHeader(new GradientSliverAppBar(GradientSliverAppBar::Options{
        .title = QStringLiteral("الحديث"), .actions = {favourites}, .implyLeading = true}));
    auto* column = new QWidget;
    m_column = new QVBoxLayout(column);
    m_scroll->contentLayout()->addWidget(column);
    m_scroll->contentLayout()->addStretch(1);
    m_subscriptions.push_back(m_controller.isLoading.subscribe([this](bool) { rebuild(); }));
    m_subscriptions.push_back(m_controller.collections.subscribe([this](const QList<HadithCollection>&) { rebuild(); }));
    m_subscriptions.push_back(m_controller.loadError.subscribe([this](const std::optional<HadithLoadError>&) { rebuild(); }));
    rebuild();
}

HadithCollectionsScreen::~HadithCollectionsScreen() = default;

void HadithCollectionsScreen::rebuild() {
    const AppTheme& theme = AppTheme::of(this);
    clearLayout(m_column);
    const int side = qRound(desktopLanePad(this, 820, 16));
    m_column->setContentsMargins(side, 8, side, 24);
    m_column->setSpacing(10);
    const QList<HadithCollection> list = m_controller.collections.value();
    const auto& error = m_controller.loadError.value();
    if (list.isEmpty()) {
        if (error && !error->nothingInstalled) {
            m_column->addWidget(hadithErrorFace(error->message, [this] { startDetached(m_controller.loadCollections()); }));
        } else if (m_controller.isLoading.value()) {
            m_column->addWidget(hadithProgress());
        } else {
            m_column->addWidget(hadithNothingInstalledFace());
        }
        return;
    }
    const QColor muted = AppColors::mutedTextFor(theme.dark);
    for (const HadithCollection& c : list) {
        auto* card = new HadithTapCard([this, c] {
            // The list shows its progress while the collection loads.
            startDetached(m_controller.loadHadiths(c));
            if (m_push) m_push(QString::fromLatin1(kListRoute), {});
        }, 18);
        card->setObjectName(QStringLiteral("hadithCollectionCard"));
        card->setProperty("collectionId", c.id);
        card->setAccessibleName(c.nameAr);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(16, 14, 16, 14);
        row->setSpacing(12);
        auto* icon = new FaIcon(faSolid(0xF518), 18, QColor::fromRgba(AppColors::kAccentGold));
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(icon);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(hadithLabel(c.nameAr, hadithUiFont(15.5, 700), theme.onSurface));
        texts->addWidget(hadithLabel(formatNumerals(QString::number(c.hadithCount) + QStringLiteral(" حديث")), hadithUiFont(12.5), muted));
        row->addLayout(texts, 1);
        auto* chevron = new FaIcon(faSolid(0xF053), 12, muted);
        chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(chevron);
        m_column->addWidget(card);
    }
}

void HadithCollectionsScreen::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && RouteNavigator::maybePop(this)) return;
    QWidget::keyPressEvent(e);
}

void HadithCollectionsScreen::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::PaletteChange && m_column) rebuild();
}

void HadithCollectionsScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const int side = qRound(desktopLanePad(this, 820, 16));
    if (m_column) m_column->setContentsMargins(side, 8, side, 24);
}
