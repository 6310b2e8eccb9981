/*
 * Shows the user's collections as a scrolling list of swipeable cards over a pinned bar with a
 * hint and a create button. The controller's customCollections is the one source of the list: its
 * subscription, a palette change and a language change all lead to rebuild, which makes every card
 * anew and picks between the list and the empty state. Creating and opening are coroutines that
 * wait on a sheet or on the controller and then hand over to the reader navigation.
 */
#include "features/adhkar_collections/adhkar_v2_my_collections_screen.h"

#include "core/startup/detached_task.h"
#include "ui/theme/app_colors.h"
#include "features/adhkar/adhkar_reader_style.h"
#include "features/adhkar_collections/adhkar_reader_prefs.h"
#include "features/adhkar_collections/adhkar_v2_cards.h"
#include "features/adhkar_collections/adhkar_v2_controller.h"
#include "features/adhkar_collections/adhkar_v2_reader_screen.h"
#include "features/adhkar_collections/adhkar_v2_sheet_pieces.h"
#include "features/adhkar_collections/adhkar_v2_swipe_delete.h"
#include "features/adhkar_collections/adhkar_v2_toolbox.h"
#include "ui/widgets/text_colour.h"

#include <QCoreApplication>
#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

AdhkarV2MyCollectionsScreen::AdhkarV2MyCollectionsScreen(AdhkarV2Controller& controller, AdhkarV2Routes routes,
                                                         QWidget* parent)
    : QWidget(parent), m_controller(controller), m_routes(std::move(routes)) {
    setObjectName(QStringLiteral("adhkarV2MyCollections"));
    setLayoutDirection(Qt::RightToLeft);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    m_scaffold = new AdhkarV2FadingDetailScaffold(QCoreApplication::translate("AdhkarV2MyCollectionsScreen", "أذكاري"),
                                                  {}, this);
    page->addWidget(m_scaffold, 1);
    // The side inset starts at 12 and grows on wide windows, with 12 above, 30 below and 10
    // between children. The card list and the empty block share the scaffold's body, and rebuild
    // shows the empty block only when there are no collections.
    auto* lane = new AdhkarV2InsetColumn(12, 12, 30, 10);
    m_list = new AdhkarV2CardList(360);
    lane->column()->addWidget(m_list);
    m_scaffold->body()->addWidget(lane);
    m_empty = new AdhkarV2EmptyStateBlock(
        faRegular(0xF004),
        QCoreApplication::translate("AdhkarV2MyCollectionsScreen",
                                    "أنشئ مجموعاتك الخاصة من الأذكار والأدعية المحفوظة في التطبيق."));
    m_scaffold->body()->addWidget(m_empty);

    // The bar is laid out beside the scaffold, not inside its scrolling body, so it stays in place
    // while the cards scroll.
    m_bottom = new QWidget(this);
    auto* bottom = new QVBoxLayout(m_bottom);
    bottom->setContentsMargins(0, 4, 0, 0);
    bottom->setSpacing(6);
    m_hint =
        new QLabel(QCoreApplication::translate("AdhkarV2MyCollectionsScreen", "اسحب لليمين لحذف المجموعة"), m_bottom);
    m_hint->setObjectName(QStringLiteral("adhkarV2MyCollectionsHint"));
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setFont(adhkarReaderFont(13, QFont::DemiBold));
    bottom->addWidget(m_hint);
    m_create = adhkarV2PinnedProminentButton(QCoreApplication::translate("AdhkarV2MyCollectionsScreen", "مجموعة جديدة"),
                                             [this] { startDetached(createCollection()); });
    m_create->setObjectName(QStringLiteral("adhkarV2CreateCollection"));
    m_pinned = new AdhkarV2PinnedBottomBar(m_create, 12, 0, m_bottom);
    bottom->addWidget(m_pinned);
    page->addWidget(m_bottom);

    // The subscription is kept in a member, and its callback uses this, so it must not outlive the
    // screen.
    m_collections = m_controller.customCollections.subscribe([this](const auto&) { rebuild(); });
    // Fills the page from the current value without relying on subscribe to call back at once.
    rebuild();
}

QList<AdhkarV2SwipeToDelete*> AdhkarV2MyCollectionsScreen::cards() const {
    QList<AdhkarV2SwipeToDelete*> out;
    for (QWidget* card : m_list->cards())
        if (auto* w = qobject_cast<AdhkarV2SwipeToDelete*>(card)) out << w;
    return out;
}

// isHidden looks at the label's own flag, not at whether it is on screen, so the text is still
// returned before the page is shown or while setNameSheetOpen hides the whole bar.
QString AdhkarV2MyCollectionsScreen::hintText() const { return m_hint->isHidden() ? QString() : m_hint->text(); }

bool AdhkarV2MyCollectionsScreen::emptyShown() const { return !m_empty->isHidden(); }

void AdhkarV2MyCollectionsScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The cards take their colours and their count lines when they are
    // made: a new theme or a new interface language makes them anew, so no
    // line stays in the language the page left.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange) && !m_rebuilding) rebuild();
}

void AdhkarV2MyCollectionsScreen::rebuild() {
    // Colouring the hint can raise a palette change; the flag makes changeEvent ignore one that
    // reaches the screen meanwhile, which would otherwise call rebuild from within itself.
    m_rebuilding = true;
    setTextColour(m_hint, AppColors::mutedText(this));
    m_rebuilding = false;
    const QList<AdhkarV2CustomCollection> collections = m_controller.customCollections.value();
    const bool any = !collections.isEmpty();
    m_empty->setVisible(!any);
    m_hint->setVisible(any);
    // The button names what it does now.
    if (m_create->text() != (any ? QCoreApplication::translate("AdhkarV2MyCollectionsScreen", "مجموعة جديدة")
                                 : QCoreApplication::translate("AdhkarV2MyCollectionsScreen", "أنشئ مجموعة"))) {
        // The bar wraps the button, so both are made again together and m_create and m_pinned
        // always belong to the same pair. A pointer taken from createButton() before the swap
        // refers to the old button.
        QWidget* old = m_pinned;
        m_create = adhkarV2PinnedProminentButton(
            any ? QCoreApplication::translate("AdhkarV2MyCollectionsScreen", "مجموعة جديدة")
                : QCoreApplication::translate("AdhkarV2MyCollectionsScreen", "أنشئ مجموعة"),
            [this] { startDetached(createCollection()); });
        m_create->setObjectName(QStringLiteral("adhkarV2CreateCollection"));
        m_pinned = new AdhkarV2PinnedBottomBar(m_create, 12, 0, m_bottom);
        // The layout hands back the old widget's item, which is ours to free.
        delete m_bottom->layout()->replaceWidget(old, m_pinned);
        old->hide();
        // Deletion waits for the event loop, so a rebuild reached from the old button's own click
        // handler does not destroy it in the middle of that call.
        old->deleteLater();
    }
    QPointer<AdhkarV2MyCollectionsScreen> self(this);
    QList<QWidget*> cards;
    for (const AdhkarV2CustomCollection& c : collections) {
        // c refers to an element of a list local to rebuild, so the handler keeps its own copy for
        // clicks that come later.
        auto* tile = new AdhkarV2ListTileCard(c.name, adhkarV2CollectionSizeLine(c.itemCount), [self, c] {
            if (self) startDetached(self->openCollection(c));
        });
        tile->setObjectName(QStringLiteral("adhkarV2CollectionCard"));
        // The delete handler holds the controller and the id rather than the screen, so it needs
        // the controller to outlive the card. It does not touch the list itself: the card goes
        // when customCollections reports a change and rebuild runs.
        AdhkarV2Controller* controller = &m_controller;
        const QString name = c.name;
        const QString id = c.collectionId;
        cards << new AdhkarV2SwipeToDelete(
            tile,
            [self, name]() -> QCoro::Task<bool> {
                if (!self) co_return false;
                co_return co_await showAdhkarV2DeleteCollectionConfirm(self, name);
            },
            [controller, id] {
                adhkarMediumImpact();
                startDetached(controller->deleteCustomCollection(id));
            });
    }
    m_list->setCards(std::move(cards));
}

void AdhkarV2MyCollectionsScreen::setNameSheetOpen(bool open) {
    m_nameSheetOpen = open;
    // Hides hint and button together; the hint's own visibility, set by rebuild, is kept for when
    // the bar returns.
    m_bottom->setVisible(!open);
}

QCoro::Task<void> AdhkarV2MyCollectionsScreen::createCollection() {
    QPointer<AdhkarV2MyCollectionsScreen> self(this);
    setNameSheetOpen(true);
    const std::optional<QString> name = co_await showAdhkarV2CollectionNameSheet(
        this, m_controller, QCoreApplication::translate("AdhkarV2MyCollectionsScreen", "مجموعة جديدة"));
    if (self) setNameSheetOpen(false);
    // No name means that no collection is created and the page stays as it was.
    if (!name) co_return;
    AdhkarV2Controller& controller = m_controller;
    const std::optional<AdhkarV2CustomCollection> created = co_await controller.createCustomCollection(*name);
    if (!created || !self) co_return;
    QCoro::Task<void> reading =
        AdhkarV2ReaderNavigation::openPersonalCollectionReader(self, controller, m_routes, *created, {});
    co_await std::move(reading);
}

// The collection is taken by value because the coroutine frame must own it: the card that started
// the call can be replaced by a rebuild while the entries load.
QCoro::Task<void> AdhkarV2MyCollectionsScreen::openCollection(AdhkarV2CustomCollection collection) {
    QPointer<AdhkarV2MyCollectionsScreen> self(this);
    AdhkarV2Controller& controller = m_controller;
    QList<AdhkarV2CategoryEntry> entries = co_await controller.loadCustomCollectionEntries(collection.collectionId);
    // The screen may have been closed during the load; m_routes is its member and the reader opens
    // from it, so the work ends here.
    if (!self) co_return;
    QCoro::Task<void> reading = AdhkarV2ReaderNavigation::openPersonalCollectionReader(self, controller, m_routes,
                                                                                       collection, std::move(entries));
    co_await std::move(reading);
}
