/*
 * Draws two pages over the shared playlist store: the shelf of playlists, and a single playlist
 * with its items. Both subscribe to the store and rebuild their widgets from its current value, so
 * a command such as create, rename or remove just changes the store and lets the notification
 * redraw the page. Changes go through guarded(), and playback goes through playQueueReporting(),
 * which reports failures. Commands that ask the user something are coroutines, and the page may be
 * destroyed while they wait, so what they need afterwards is kept in locals. Theme changes and a
 * changed side margin also lead to a rebuild.
 */
#include "features/quran_audio/quran_playlists_screen.h"
#include "features/quran_audio/recitation_failure.h"

#include "core/l10n/numerals.h"
#include "ui/layout/adaptive_lane.h"
#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/adaptive_button.h"
#include "ui/widgets/adaptive_dialogs.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/gradient_sliver_app_bar.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/sliver_scroll_page.h"
#include "features/quran_base/names/surah_name_glyph.h"
#include "features/quran_audio/playlist_name_dialog.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/quran_playlist_store.h"
#include "features/quran_audio/queue_item_labels.h"
#include "features/quran_audio/recitation_views.h"
#include "ui/widgets/kit_divider.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

#include <exception>

namespace {

// Widest lane for the page content. rebuild() and resizeEvent() must pass the same value to
// desktopLanePad, since one compares its result with the margin stored by the other.
constexpr qreal kLaneMax = 760;

// The palette is looked up at each paint, so unlike the cards the background needs no rebuild when
// the theme changes.
void paintPage(QWidget* page) {
    QPainter p(page);
    p.fillRect(page->rect(), ReciterPalette::of(page).page);
}

SliverScrollPage* scrollPage(QWidget* owner) {
    auto* scroll = new SliverScrollPage(owner);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setFrameShape(QFrame::NoFrame);
    return scroll;
}

// A store change that could not be written shows in memory already; the
// failure is said once in the log.
void guarded(const std::function<void()>& change) {
    // The exception ends here, so the caller goes on: the constructors still build their page, and
    // confirmDelete() still closes it. The change runs before this returns, which is why callers
    // may capture locals by reference.
    try {
        change();
    } catch (const std::exception& e) {
        qDebug().noquote() << "[QuranAudio] playlists not saved:" << e.what();
    }
}

// Builds the small line under a playlist's name. The empty case must come first because the last
// branch takes the front item. Three items by two reciters give the count label for 3 and then the
// number of reciters; three items by one reciter give the same label followed by that reciter's
// name.
QString playlistSummary(const QuranPlaylist& playlist) {
    if (playlist.isEmpty()) return QCoreApplication::translate("QuranPlaylistsScreen", "فارغة");
    const QString count = playlistCountLabel(playlist.length());
    if (playlist.reciterCount() > 1)
        return QCoreApplication::translate("QuranPlaylistsScreen", "%1 · %2 قراء")
            .arg(count, formatNumerals(QString::number(playlist.reciterCount())));
    // There is a single reciter here, so the first item can speak for the whole list.
    return count + QStringLiteral(" · ") + queueItemLabels(playlist.items.front()).reciter;
}

// The stretches of 1 above and 2 below leave a third of the spare height over the icon, so the
// message sits above the middle. The shelf has no parent until the caller adds it to a layout.
QWidget* emptyShelf(const ReciterPalette& palette) {
    auto* shelf = new QWidget;
    shelf->setObjectName(QStringLiteral("playlistsEmptyShelf"));
    auto* column = new QVBoxLayout(shelf);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(0);
    column->addStretch(1);
    auto* icon = new FaIcon(faSolid(0xF0CA), 32, palette.muted);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(14);
    QLabel* title = recitationLabel(QCoreApplication::translate("QuranPlaylistsScreen", "لا قوائم بعد"), 17, 700,
                                    palette.ink, true);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    column->addSpacing(6);
    QLabel* body =
        recitationLabel(QCoreApplication::translate("QuranPlaylistsScreen",
                                                    "شغّل ما تحب، ثم احفظ قائمة التشغيل من زر القائمة في المشغّل."),
                        14, 400, palette.muted, true);
    body->setAlignment(Qt::AlignHCenter);
    column->addWidget(body);
    column->addStretch(2);
    return shelf;
}

// The parameters are taken by value because they must live in the coroutine's frame: the card or
// row that started playback may be rebuilt while this waits. The screen is a QPointer for the same
// reason. An empty list or an unregistered service ends the task quietly, with neither log nor
// toast.
QCoro::Task<void> playQueueReporting(QPointer<QWidget> screen, QList<QuranQueueItem> items, int start,
                                     QString context) {
    Registry& registry = Registry::instance();
    if (!registry.isRegistered<QuranAudioService>() || items.isEmpty()) co_return;
    QuranAudioService& service = registry.find<QuranAudioService>();
    try {
        QCoro::Task<void> play = service.playQueue(items, start);
        co_await std::move(play);
    } catch (const std::exception& e) {
        const QString text = recitationFailureText(e);
        qDebug().noquote() << context + text;
        // The log line is written in any case, but the toast needs a screen that still exists
        // after the wait.
        if (screen) AppToast::show(screen, text, faSolid(0xF05A));
    }
}

}  // namespace

// Arabic grammar sets the branches: one and two have wordings of their own without a numeral,
// three to ten take the plural noun, and larger counts go back to the singular. A negative count
// is treated as zero.
QString playlistCountLabel(int count) {
    if (count <= 0) return QCoreApplication::translate("QuranPlaylistsScreen", "فارغة");
    if (count == 1) return QCoreApplication::translate("QuranPlaylistsScreen", "سورة واحدة");
    if (count == 2) return QCoreApplication::translate("QuranPlaylistsScreen", "سورتان");
    const QString n = formatNumerals(QString::number(count));
    return count <= 10 ? QCoreApplication::translate("QuranPlaylistsScreen", "%1 سور").arg(n)
                       : QCoreApplication::translate("QuranPlaylistsScreen", "%1 سورة").arg(n);
}

// ---- The playlists screen -------------------------------------------------

QuranPlaylistsScreen::QuranPlaylistsScreen(QWidget* parent) : QWidget(parent), m_store(playlistStore()) {
    setObjectName(QStringLiteral("quranPlaylistsScreen"));
    setLayoutDirection(Qt::RightToLeft);
    // The page itself can take keyboard focus, which it needs for keyPressEvent() to see Escape.
    setFocusPolicy(Qt::StrongFocus);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = scrollPage(this);
    outer->addWidget(m_scroll);
    installHeader();
    auto* column = new QWidget;
    m_column = new QVBoxLayout(column);
    m_scroll->contentLayout()->addWidget(column, 1);
    // The column has to exist before this point, since the callback fills it. The subscription is
    // kept in a member because the callback captures this page.
    m_watch = m_store.playlists.subscribe([this](const QList<QuranPlaylist>&) { rebuild(); });
    guarded([this] { m_store.load(); });
    // Needed even though loading may already have caused a rebuild: if the store was loaded
    // earlier, or loading threw, there may have been no notification, and the page would stay
    // blank.
    rebuild();
}

QuranPlaylistsScreen::~QuranPlaylistsScreen() = default;

// The bar takes the theme's inks when it is made: a new one for each theme.
void QuranPlaylistsScreen::installHeader() {
    // create() is a coroutine, so the button hands it to startDetached() instead of waiting for
    // it.
    auto* add = new AdaptiveIconButton(
        faSolid(0x2B), [this] { startDetached(create()); },
        QCoreApplication::translate("QuranPlaylistsScreen", "قائمة جديدة"), 16);
    add->setObjectName(QStringLiteral("playlistsNew"));
    // The old bar goes at once, not when its deletion comes round.
    if (m_scroll->header()) m_scroll->header()->hide();
    m_scroll->setHeader(new GradientSliverAppBar(
        GradientSliverAppBar::Options{
            .titleView = recitationBarTitle(QCoreApplication::translate("QuranPlaylistsScreen", "قوائم التلاوة"), this),
            .leading = new GlassBackButton({}, 42),
            .actions = {add}},
        this));
}

// Throws away the column's contents and builds a card for each playlist, in the store's order. The
// cards copy their colours and texts when they are made, so any change to either has to come
// through here. The scroll page and its bar stay in place; just the column is refilled.
void QuranPlaylistsScreen::rebuild() {
    const ReciterPalette palette = ReciterPalette::of(this);
    clearLayout(m_column);
    // Remembered so that resizeEvent() can tell whether the margin would really differ.
    m_side = qRound(desktopLanePad(this, kLaneMax, 16));
    m_column->setContentsMargins(m_side, 8, m_side, 48);
    m_column->setSpacing(10);
    // A local copy keeps the loop on one list, whatever happens to the store's value meanwhile.
    const QList<QuranPlaylist> list = m_store.playlists.value();
    if (list.isEmpty()) {
        m_column->addWidget(emptyShelf(palette), 1);
        return;
    }
    for (const QuranPlaylist& playlist : list) {
        // The card captures the id alone, and the page it opens looks the playlist up again, so
        // that page shows the playlist as it is in the store then.
        auto* card =
            new RecitationTile([this, id = playlist.id] { pushRecitationPage(this, new QuranPlaylistScreen(id)); },
                               palette.card, palette.hairline, 12);
        card->setObjectName(QStringLiteral("playlistCard"));
        card->setProperty("playlistId", playlist.id);
        card->setFocusPolicy(Qt::StrongFocus);
        // The card is put together from separate labels, so it needs a spoken name of its own.
        card->setAccessibleName(playlist.name);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(16, 12, 12, 12);
        row->setSpacing(10);
        auto* text = new QVBoxLayout;
        text->setSpacing(3);
        QLabel* name = recitationLabel(playlist.name, 15.5, 900, palette.ink);
        name->setObjectName(QStringLiteral("playlistName"));
        text->addWidget(name);
        QLabel* summary = recitationLabel(playlistSummary(playlist), 13, 500, palette.muted);
        summary->setObjectName(QStringLiteral("playlistSummary"));
        text->addWidget(summary);
        row->addLayout(text, 1);
        // Left empty for a playlist without items, so the button gets no action and is drawn in
        // the muted colour. Otherwise it captures a copy of the playlist, which stays current
        // because a change in the store replaces the card.
        std::function<void()> playAction;
        if (!playlist.isEmpty()) playAction = [this, playlist] { startDetached(play(playlist)); };
        auto* playButton = new AdaptiveIconButton(faSolid(0xF04B), playAction,
                                                  QCoreApplication::translate("QuranPlaylistsScreen", "تشغيل القائمة"),
                                                  14, 36, playlist.isEmpty() ? palette.muted : recitationGold());
        playButton->setObjectName(QStringLiteral("playlistPlay"));
        row->addWidget(playButton);
        row->addWidget(new FaIcon(faSolid(0xF053), 11, palette.muted));
        m_column->addWidget(card);
    }
    // Takes up the spare height, so a few cards stay at the top instead of spreading out.
    m_column->addStretch(1);
}

// Asks for a name and adds the playlist. The store reference is copied to a local first, because
// reading m_store after the wait would go through a page that may be gone. No redraw is requested
// here; the subscription does that if the page still stands.
QCoro::Task<void> QuranPlaylistsScreen::create() {
    QPointer<QuranPlaylistsScreen> self(this);
    QuranPlaylistStore& store = m_store;
    QCoro::Task<std::optional<QString>> ask =
        promptPlaylistName(this, QCoreApplication::translate("QuranPlaylistsScreen", "قائمة جديدة"));
    const std::optional<QString> name = co_await std::move(ask);
    // No value means the question was left without a name. An empty string is a different case: it
    // goes on to the store, which puts its default name in place.
    if (!name) co_return;
    guarded([&] { store.create(*name); });
    (void)self;
}

// Takes the playlist by value, so the coroutine owns its items once the card that started it has
// been replaced. Playback starts at index 0.
QCoro::Task<void> QuranPlaylistsScreen::play(QuranPlaylist playlist) {
    QCoro::Task<void> run = playQueueReporting(QPointer<QWidget>(this), playlist.items, 0,
                                               QStringLiteral("[QuranAudio] playlist not played: "));
    co_await std::move(run);
}

void QuranPlaylistsScreen::paintEvent(QPaintEvent*) { paintPage(this); }

void QuranPlaylistsScreen::keyPressEvent(QKeyEvent* e) {
    // Plain Escape leaves the page. With a modifier held, or when there was nothing to pop, the
    // key goes on to QWidget, so that a parent can still handle it.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && RouteNavigator::maybePop(this)) return;
    QWidget::keyPressEvent(e);
}

void QuranPlaylistsScreen::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The column is null until the constructor makes it, and a palette event may arrive before
    // that.
    if (e->type() == QEvent::PaletteChange && m_column) {
        rebuild();
    }
}

void QuranPlaylistsScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Dragging a window edge sends many resize events, so the page is rebuilt only when the
    // rounded margin differs from the one in use. rebuild() stores the new margin, so the next
    // event of the same width stops here.
    if (m_column && qRound(desktopLanePad(this, kLaneMax, 16)) != m_side) rebuild();
}

// ---- One playlist ---------------------------------------------------------

QuranPlaylistScreen::QuranPlaylistScreen(QString playlistId, QWidget* parent)
    : QWidget(parent), m_id(std::move(playlistId)), m_store(playlistStore()) {
    setObjectName(QStringLiteral("quranPlaylistScreen"));
    setLayoutDirection(Qt::RightToLeft);
    setFocusPolicy(Qt::StrongFocus);
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    // m_outer is ready by now, as the callback's rebuild puts the body into it.
    m_watch = m_store.playlists.subscribe([this](const QList<QuranPlaylist>&) { rebuild(); });
    guarded([this] { m_store.load(); });
    rebuild();
}

QuranPlaylistScreen::~QuranPlaylistScreen() = default;

// Replaces the whole body, including the bar, because the title shows the playlist's name. The
// result is one of three: a notice that the playlist was deleted, a page with buttons and a hint,
// or a page with buttons and rows. m_body always points to the one in use.
void QuranPlaylistScreen::rebuild() {
    const ReciterPalette palette = ReciterPalette::of(this);
    int scrolled = 0;
    // Read while the old body is still there. If that body is the deleted notice, the cast gives
    // null and the offset stays 0.
    if (auto* old = qobject_cast<SliverScrollPage*>(m_body)) scrolled = old->verticalScrollBar()->value();
    if (m_body) {
        // The rebuild may have been started by a button inside this very body: its remove action
        // changes the store, which notifies this page at once. Deleting directly would destroy the
        // button while its handler still runs, so deletion waits for the event loop, and hiding
        // keeps the old body from showing beside the new one.
        m_body->hide();
        m_body->deleteLater();
        m_body = nullptr;
    }
    const std::optional<QuranPlaylist> found = m_store.byId(m_id);
    // Reached when the playlist was deleted, here or through another page, or when the id never
    // matched. m_side is not set on this path, so it stays -1 if no playlist was ever drawn.
    if (!found) {
        auto* gone = recitationLabel(QCoreApplication::translate("QuranPlaylistsScreen", "حُذفت هذه القائمة"), 16, 600,
                                     palette.muted, true);
        gone->setObjectName(QStringLiteral("playlistGone"));
        gone->setAlignment(Qt::AlignCenter);
        m_body = gone;
        m_outer->addWidget(gone);
        return;
    }
    const QuranPlaylist playlist = *found;
    auto* scroll = scrollPage(this);
    m_body = scroll;
    m_outer->addWidget(scroll);
    auto* renameButton = new AdaptiveIconButton(
        faSolid(0xF304), [this] { startDetached(rename()); },
        QCoreApplication::translate("QuranPlaylistsScreen", "إعادة تسمية"), 15);
    renameButton->setObjectName(QStringLiteral("playlistRename"));
    scroll->setHeader(
        new GradientSliverAppBar(GradientSliverAppBar::Options{.titleView = recitationBarTitle(playlist.name, this),
                                                               .leading = new GlassBackButton({}, 42),
                                                               .actions = {renameButton}},
                                 this));
    m_side = qRound(desktopLanePad(this, kLaneMax, 16));
    auto* column = new QVBoxLayout;
    column->setContentsMargins(m_side, 4, m_side, 48);
    column->setSpacing(0);
    scroll->contentLayout()->addLayout(column);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    std::function<void()> playAll;
    // Captures no items: playFrom() looks the playlist up when the button is pressed.
    if (!playlist.isEmpty()) playAll = [this] { startDetached(playFrom(0)); };
    auto* playButton = new AdaptiveButton(
        AdaptiveButton::Options{.label = QCoreApplication::translate("QuranPlaylistsScreen", "تشغيل القائمة"),
                                .glyph = faSolid(0xF04B),
                                .onPressed = playAll,
                                .prominent = true});
    playButton->setObjectName(QStringLiteral("playlistPlayAll"));
    auto* deleteButton = new AdaptiveButton(
        AdaptiveButton::Options{.label = QCoreApplication::translate("QuranPlaylistsScreen", "حذف القائمة"),
                                .onPressed = [this] { startDetached(confirmDelete()); },
                                .subtle = true});
    deleteButton->setObjectName(QStringLiteral("playlistDelete"));
    playButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    deleteButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    buttons->addWidget(playButton, 1);
    buttons->addWidget(deleteButton, 1);
    column->addLayout(buttons);

    // An empty playlist keeps its rename and delete buttons, but has no rows and so no scroll
    // position to restore.
    if (playlist.isEmpty()) {
        column->addSpacing(32);
        QLabel* none = recitationLabel(
            QCoreApplication::translate("QuranPlaylistsScreen", "لا سور في هذه القائمة بعد.\nأضِف سورة من صفحة القارئ."),
            14.5, 500, palette.muted, true);
        none->setObjectName(QStringLiteral("playlistEmpty"));
        none->setAlignment(Qt::AlignHCenter);
        column->addWidget(none);
        scroll->contentLayout()->addStretch(1);
        return;
    }
    column->addSpacing(14);
    // Serves as a frame only: it has no tap action and takes no focus, leaving both to the rows
    // inside it.
    auto* card = new RecitationTile({}, palette.card, palette.hairline, 12);
    card->setObjectName(QStringLiteral("playlistItems"));
    card->setFocusPolicy(Qt::NoFocus);
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // The row's index is both its printed place, i + 1, and the position where playback starts. It
    // stays right because a change in the store rebuilds all the rows. An index is used rather
    // than the item's key, since one playlist may hold the same item twice.
    for (int i = 0; i < playlist.items.size(); ++i) {
        if (i > 0) rows->addWidget(new KitDivider(QStringLiteral("recitationList")));
        const QuranQueueItem item = playlist.items.at(i);
        const QueueItemLabels labels = queueItemLabels(item);
        auto* row = new RecitationTile([this, i] { startDetached(playFrom(i)); }, Qt::transparent, {}, 12);
        row->setObjectName(QStringLiteral("playlistItemRow"));
        row->setProperty("itemKey", item.key());
        row->setFocusPolicy(Qt::StrongFocus);
        row->setAccessibleName(labels.surah + QStringLiteral(" · ") + labels.reciter);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(14, 9, 6, 9);
        line->setSpacing(8);
        QLabel* number = recitationLabel(formatNumerals(QString::number(i + 1)), 13, 800, palette.muted, true);
        number->setAlignment(Qt::AlignCenter);
        number->setFixedWidth(22);
        line->addWidget(number);
        auto* names = new QVBoxLayout;
        names->setSpacing(2);
        auto* glyph = new SurahNameGlyph(item.surah, labels.surah, 13, palette.ink, 1.5);
        // Lets a tap on the surah's name pass through to the row underneath.
        glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
        names->addWidget(glyph, 0, Qt::AlignLeading);
        names->addWidget(recitationLabel(labels.reciter, 11, 500, palette.muted));
        line->addLayout(names, 1);
        // Removal goes by item, not by row, so if the same surah and reciter stand in the list
        // twice, one tap takes both. The item is captured by value because this loop's copy ends
        // with the pass.
        auto* remove = new AdaptiveIconButton(
            faSolid(0xF00D), [this, item] { guarded([this, item] { m_store.removeItem(m_id, item); }); },
            QCoreApplication::translate("QuranPlaylistsScreen", "إزالة من القائمة"), 13, 32);
        remove->setObjectName(QStringLiteral("playlistItemRemove"));
        line->addWidget(remove);
        rows->addWidget(row);
    }
    column->addWidget(card);
    scroll->contentLayout()->addStretch(1);
    scroll->verticalScrollBar()->setValue(scrolled);
}

// Looks the playlist up afresh and copies its items into the playback task, so later edits do not
// disturb a start already under way. If the playlist is gone, nothing happens.
QCoro::Task<void> QuranPlaylistScreen::playFrom(int index) {
    const std::optional<QuranPlaylist> playlist = m_store.byId(m_id);
    if (!playlist) co_return;
    QCoro::Task<void> run = playQueueReporting(QPointer<QWidget>(this), playlist->items, index,
                                               QStringLiteral("[QuranAudio] playlist item not played: "));
    co_await std::move(run);
}

QCoro::Task<void> QuranPlaylistScreen::rename() {
    const std::optional<QuranPlaylist> playlist = m_store.byId(m_id);
    if (!playlist) co_return;
    // The store and the id are copied before the dialog opens, because this page may be destroyed
    // before the answer comes. Nothing after the wait touches a member.
    QuranPlaylistStore& store = m_store;
    const QString id = m_id;
    QCoro::Task<std::optional<QString>> ask =
        promptPlaylistName(this, QCoreApplication::translate("QuranPlaylistsScreen", "إعادة تسمية"), playlist->name);
    const std::optional<QString> name = co_await std::move(ask);
    if (name) guarded([&] { store.rename(id, *name); });
}

QCoro::Task<void> QuranPlaylistScreen::confirmDelete() {
    const std::optional<QuranPlaylist> playlist = m_store.byId(m_id);
    if (!playlist) co_return;
    // Used after the wait to see whether there is still a page to close.
    QPointer<QuranPlaylistScreen> self(this);
    QuranPlaylistStore& store = m_store;
    const QString id = m_id;
    const QString title = QCoreApplication::translate("QuranPlaylistsScreen", "حذف «%1»؟").arg(playlist->name);
    const QString message =
        QCoreApplication::translate("QuranPlaylistsScreen", "لا يمكن التراجع. لن تُحذف أي تلاوة محمّلة.");
    // The order matters: the answer is an index into this list, so cancel is 0 and delete is 1.
    // Swapping the entries would make cancel delete the playlist.
    QList<AdaptiveAlertAction> actions{{QCoreApplication::translate("QuranPlaylistsScreen", "إلغاء"), false},
                                       {QCoreApplication::translate("QuranPlaylistsScreen", "حذف"), true}};
    QCoro::Task<std::optional<int>> ask = showAdaptiveAlert(this, title, message, std::move(actions));
    const std::optional<int> answer = co_await std::move(ask);
    // An unanswered alert gives an empty optional, which also differs from 1, so dismissing it
    // counts as cancelling.
    if (answer != 1) co_return;
    // Deletion comes before leaving. The store's notification turns this page into the deleted
    // notice, and then the page is popped, provided the user has not closed it meanwhile.
    guarded([&] { store.remove(id); });
    if (self) RouteNavigator::maybePop(self);
}

void QuranPlaylistScreen::paintEvent(QPaintEvent*) { paintPage(this); }

void QuranPlaylistScreen::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && RouteNavigator::maybePop(this)) return;
    QWidget::keyPressEvent(e);
}

void QuranPlaylistScreen::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // m_outer is the first thing rebuild() needs, so a palette event during construction is let
    // pass until it exists.
    if (e->type() == QEvent::PaletteChange && m_outer) {
        rebuild();
    }
}

void QuranPlaylistScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // A negative margin means that no playlist has been drawn yet; the centred notice does not
    // depend on the margin, so it needs no rebuild.
    if (m_outer && m_side >= 0 && qRound(desktopLanePad(this, kLaneMax, 16)) != m_side) rebuild();
}
