#pragma once

#include "features/adhkar_collections/adhkar_v2_menu_button.h"
#include "features/adhkar_collections/adhkar_v2_pages.h"
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class AdhkarAnimatedGradient;
class AdhkarDeck;
class AdhkarReaderToolbar;
class AdhkarV2Controller;
class AdhkarV2ToolbarMenuButton;
class GradientToolbar;
class GoldSpinner;
class QGraphicsOpacityEffect;
class QLabel;
class QStackedLayout;
class QVariantAnimation;
struct AdhkarReaderPdfExportContext;
struct AdhkarReaderSharePayload;

// The collections reader: the entries as a deck of cards over the drifting
// backdrop, the bar with the title and the "more" menu, and the floating
// toolbar of the reading preferences. A tap counts for today toward the
// entry's target; a tap on a completed card moves on; a completed entry
// moves on by itself at the chosen pace. It keeps the screen awake while it
// is open when the user asks for that.
class AdhkarV2ReaderScreen : public QWidget {
public:
    AdhkarV2ReaderScreen(AdhkarV2ReaderRequest request, AdhkarV2Controller& controller, AdhkarV2Routes routes = {},
                         QWidget* parent = nullptr);
    ~AdhkarV2ReaderScreen() override;

    int index() const { return m_index; }
    int count() const { return int(m_entries.size()); }
    const QList<AdhkarV2CategoryEntry>& entries() const { return m_entries; }
    QString title() const { return m_title; }
    bool isFinished() const { return m_index >= count(); }
    bool isPersonal() const { return m_request.personalCollection.has_value(); }
    bool isBusy() const { return m_busy; }
    AdhkarDeck* deck() const { return m_deck; }
    AdhkarReaderToolbar* toolbar() const { return m_toolbar; }
    AdhkarV2ToolbarMenuButton* menuButton() const { return m_menu; }
    AdhkarAnimatedGradient* backdrop() const { return m_backdrop; }
    GradientToolbar* bar() const { return m_bar; }
    // The bar under the deck (the reading toolbar) or under an empty user
    // collection (the add button); none for the other pages.
    QWidget* bottomBar() const;
    // The centred text of an empty reader, "" otherwise.
    QString emptyText() const;
    // The completion screen while the list is finished.
    QWidget* completion() const { return m_finished; }
    bool sheetOpen() const { return m_sheetOpen; }
    // Whether the reader is drawn dark now.
    bool isDark() const;
    // What the share choices and the PDF export hand over for the entry on
    // screen.
    AdhkarReaderSharePayload sharePayload() const;
    AdhkarReaderPdfExportContext exportContext() const;
    // Plain prose: neither wholly Quran nor holding a Quran passage.
    bool isPureProse() const;

    // The card's tap: counts one recitation, or moves on when the entry is
    // already complete.
    QCoro::Task<void> onPrimaryAction();
    QCoro::Task<void> undoCount();
    // Steps by hand; a step cancels an automatic advance still waiting.
    void goNext();
    void goBack();
    void goTo(int index);
    // Sets every entry's count of today to 0 and opens the first.
    QCoro::Task<void> restartRoutine();
    void handleMenuAction(const QString& id);
    QList<AdhkarV2MenuAction> menuActions() const;

    // The reader's flows; each completes when its page or sheet is done.
    QCoro::Task<void> openEntriesIndexView();
    QCoro::Task<void> openSource();
    QCoro::Task<void> openSaveToAzkari();
    void sharePlain();
    // A user collection's own flows: each ends with the list and the title
    // read again from the store (delete closes the reader).
    QCoro::Task<void> openAddCustomDua();
    QCoro::Task<void> renameCollection();
    QCoro::Task<void> openManageEntries();
    QCoro::Task<void> deleteCollection();
    QCoro::Task<void> reloadPersonalEntries();
    void shareAsPicture();

    // Runs a sheet-showing action with the bottom bars hidden and the menu
    // button disabled from the frame after it starts until it ends.
    QCoro::Task<void> whileSheet(QCoro::Task<void> sheet);

protected:
    void changeEvent(QEvent* event) override;

private:
    const AdhkarV2CategoryEntry* entry() const;
    bool hasCurrentEntry() const { return !m_entries.isEmpty() && !isFinished(); }
    QString scope() const;
    int doneOf(const AdhkarV2CategoryEntry& entry) const;
    QHash<qint64, int> doneCounts() const;
    void refreshProgress();
    void syncWakeLock();
    // Shows the body for the state; `keepCard` keeps the card on screen
    // when it shows the same entry (a count animates its chip).
    void showCurrent(bool keepCard = false);
    void showBody(QWidget* body, QWidget* bottom);
    void applyReaderTheme();
    void advanceToNext();
    void openSheet(QCoro::Task<void> sheet);
    void setSheetOpen(bool open);
    QCoro::Task<void> countTask();
    QCoro::Task<void> addDuaFlow();
    QCoro::Task<void> renameFlow();

    AdhkarV2ReaderRequest m_request;
    AdhkarV2Controller& m_controller;
    AdhkarV2Routes m_routes;
    QList<AdhkarV2CategoryEntry> m_entries;
    QString m_title;
    int m_index = 0;
    int m_direction = 1;
    bool m_sheetOpen = false;
    bool m_busy = false;
    bool m_applyingTheme = false;
    // Raised by every step by hand: an automatic advance that waited across
    // one does not move.
    quint64 m_steps = 0;
    QStackedLayout* m_body = nullptr;
    AdhkarAnimatedGradient* m_backdrop = nullptr;
    GradientToolbar* m_bar = nullptr;
    AdhkarV2ToolbarMenuButton* m_menu = nullptr;
    AdhkarDeck* m_deck = nullptr;
    QWidget* m_deckPage = nullptr;
    QWidget* m_waiting = nullptr;
    QLabel* m_empty = nullptr;
    QWidget* m_personalEmpty = nullptr;
    QPointer<QWidget> m_finished;
    QWidget* m_bottom = nullptr;
    QWidget* m_toolbarBar = nullptr;
    QWidget* m_addBar = nullptr;
    AdhkarReaderToolbar* m_toolbar = nullptr;
    QGraphicsOpacityEffect* m_bottomFade = nullptr;
    QVariantAnimation* m_fadeIn = nullptr;
    std::vector<Subscription> m_subscriptions;
    Subscription m_passages;
    Subscription m_keepAwake;
};

// The page of the route "/adhkar/v2/category": it reads "categoryId",
// "title" and the optional "collectionId", "collectionTitleAr" and
// "entryKey", loads the category's entries and opens the reader on the
// first entry of that key. Without entries (or when the load fails) it says
// the category has none yet, under a bar with a back button.
class AdhkarV2CategoryReaderScreen : public QWidget {
public:
    AdhkarV2CategoryReaderScreen(const QVariant& arguments, AdhkarV2Controller* controller, AdhkarV2Routes routes = {},
                                 QWidget* parent = nullptr);

    // The reader once the entries are in.
    AdhkarV2ReaderScreen* reader() const { return m_reader; }
    bool isLoading() const { return m_loading; }
    // The text of the empty page, "" while loading or reading.
    QString statusText() const;
    QString categoryId() const { return m_categoryId; }

private:
    QCoro::Task<void> load();
    void showEmpty();

    AdhkarV2Controller* m_controller;
    AdhkarV2Routes m_routes;
    QString m_categoryId;
    QString m_title;
    std::optional<QString> m_entryKey;
    std::optional<QString> m_collectionId;
    std::optional<QString> m_collectionTitle;
    bool m_loading = true;
    QWidget* m_spinner = nullptr;
    QPointer<QWidget> m_emptyPage;
    QPointer<AdhkarV2ReaderScreen> m_reader;
};

// The ways into the collections reader.
namespace AdhkarV2ReaderNavigation {
// A user collection (possibly empty); completes when its reader closes.
QCoro::Task<void> openPersonalCollectionReader(QWidget* from, AdhkarV2Controller& controller, AdhkarV2Routes routes,
                                               AdhkarV2CustomCollection collection,
                                               QList<AdhkarV2CategoryEntry> entries);
}  // namespace AdhkarV2ReaderNavigation

// A reader page for a request, pushed by the collections' screens.
QWidget* makeAdhkarV2Reader(const AdhkarV2ReaderRequest& request, AdhkarV2Controller* controller,
                            AdhkarV2Routes routes = {});
