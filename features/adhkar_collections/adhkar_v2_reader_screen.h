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
class QLabel;
class QStackedLayout;
struct AdhkarReaderPdfExportContext;
struct AdhkarReaderSharePayload;

// The collections reader: the entries as a deck of cards over the drifting
// backdrop, the bar with the title and the "more" menu, and the floating
// toolbar of the reading preferences. A tap counts for today; a completed
// entry moves on by itself at the chosen pace.
class AdhkarV2ReaderScreen : public QWidget {
public:
    AdhkarV2ReaderScreen(AdhkarV2ReaderRequest request, AdhkarV2Controller& controller, QWidget* parent = nullptr);
    ~AdhkarV2ReaderScreen() override;

    int index() const { return m_index; }
    int count() const { return int(m_request.entries.size()); }
    bool isFinished() const { return m_index >= count(); }
    AdhkarDeck* deck() const { return m_deck; }
    AdhkarReaderToolbar* toolbar() const { return m_toolbar; }
    AdhkarV2ToolbarMenuButton* menuButton() const { return m_menu; }
    AdhkarAnimatedGradient* backdrop() const { return m_backdrop; }
    GradientToolbar* bar() const { return m_bar; }
    bool sheetOpen() const { return m_sheetOpen; }
    // Whether the reader is drawn dark now.
    bool isDark() const;
    // The PDF export over the reader's entries.
    AdhkarReaderPdfExportContext exportContext() const;

    // What the reader does (the card's and the bar's buttons call these).
    void countOne();
    void undo();
    // A step by hand (+1 or −1) gives the undo feel; the automatic advance
    // does not.
    void step(int delta, bool byHand = true);
    void handleMenuAction(const QString& id);
    QList<AdhkarV2MenuAction> menuActions() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    const AdhkarV2CategoryEntry* entry() const;
    QString scope() const;
    int doneOf(const AdhkarV2CategoryEntry& entry) const;
    AdhkarReaderSharePayload payload() const;
    void showCurrent(int direction);
    void applyReaderTheme();
    void whileSheet(QCoro::Task<void> sheet);
    QCoro::Task<void> countTask(int index);
    QCoro::Task<void> undoTask(int index);
    QCoro::Task<void> whileSheetTask(QCoro::Task<void> sheet);

    AdhkarV2ReaderRequest m_request;
    AdhkarV2Controller& m_controller;
    int m_index = 0;
    bool m_sheetOpen = false;
    bool m_busy = false;
    bool m_applyingTheme = false;
    QStackedLayout* m_body = nullptr;
    AdhkarAnimatedGradient* m_backdrop = nullptr;
    GradientToolbar* m_bar = nullptr;
    AdhkarV2ToolbarMenuButton* m_menu = nullptr;
    AdhkarDeck* m_deck = nullptr;
    QWidget* m_deckPage = nullptr;
    QPointer<QWidget> m_finished;
    QWidget* m_bottom = nullptr;
    AdhkarReaderToolbar* m_toolbar = nullptr;
    std::vector<Subscription> m_subscriptions;
    Subscription m_passages;
};

// The page of the route "/adhkar/v2/category": it reads "categoryId",
// "title" and the optional "collectionId", "collectionTitleAr" and
// "entryKey", loads the category's entries and opens the reader on the
// entry of that key.
class AdhkarV2CategoryReaderScreen : public QWidget {
public:
    explicit AdhkarV2CategoryReaderScreen(const QVariant& arguments, AdhkarV2Controller* controller,
                                          QWidget* parent = nullptr);

    // The reader once the entries are in.
    AdhkarV2ReaderScreen* reader() const { return m_reader; }
    QString statusText() const;

private:
    QCoro::Task<void> load();

    AdhkarV2Controller* m_controller;
    QString m_categoryId;
    QString m_title;
    QString m_entryKey;
    std::optional<QString> m_collectionId;
    std::optional<QString> m_collectionTitle;
    QLabel* m_status = nullptr;
    QPointer<AdhkarV2ReaderScreen> m_reader;
};

// A reader page for a request, pushed by the collections' screens.
QWidget* makeAdhkarV2Reader(const AdhkarV2ReaderRequest& request, AdhkarV2Controller* controller);
