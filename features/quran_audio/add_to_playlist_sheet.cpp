/*
 * Shows a sheet that puts one queue item into playlists or takes it out. Opening it loads the
 * store and builds a body that draws its rows from the store's current lists. A tap changes only
 * the store; the store's notification then brings the rows up to date, so the tap handlers never
 * edit rows themselves. Store calls that may throw on saving or loading run through one helper
 * that logs the error, and a toast appears only when the change went through.
 */
#include "features/quran_audio/add_to_playlist_sheet.h"

#include "core/startup/detached_task.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/screen_headers.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/quran_base/names/surah_name_glyph.h"
#include "features/quran_audio/playlist_name_dialog.h"
#include "features/quran_audio/quran_playlist_store.h"
#include "features/quran_audio/quran_playlists_screen.h"
#include "features/quran_audio/queue_item_labels.h"
#include "features/quran_audio/recitation_views.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <exception>

namespace {

// Runs the change at once and reports whether it finished. Only exceptions derived from
// std::exception are turned into false; others pass through to the caller.
bool saved(const std::function<void()>& change) {
    try {
        change();
        return true;
    } catch (const std::exception& e) {
        qDebug().noquote() << "[QuranAudio] playlists not saved:" << e.what();
        return false;
    }
}

}  // namespace

// The store is held by reference and must outlive the body.
AddToPlaylistBody::AddToPlaylistBody(QuranQueueItem item, QuranPlaylistStore& store, QWidget* parent)
    : QWidget(parent), m_item(std::move(item)), m_store(store) {
    setObjectName(QStringLiteral("addToPlaylistBody"));
    setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new AppSheetHeader(QCoreApplication::translate("AddToPlaylistSheet", "أضف إلى قائمة"),
                                      [this] { SmoothDraggableSheet::close(this); });
    column->addWidget(header);
    auto* list = new QWidget;
    // Must be set before the first rebuild(), which clears and fills this layout.
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(20, 6, 20, 28);
    m_rows->setSpacing(0);
    column->addWidget(list);
    column->addStretch(1);
    // The direct rebuild() below draws the first rows, so nothing depends on whether subscribing
    // calls back at once.
    m_watch = m_store.playlists.subscribe([this](const QList<QuranPlaylist>&) { rebuild(); });
    rebuild();
}

AddToPlaylistBody::~AddToPlaylistBody() = default;

// Throws away the old rows and builds them afresh: the item's labels, the row for a new playlist,
// then either a note that there are none or one row per playlist. Colours are read here too, so a
// rebuild also picks up a new palette.
void AddToPlaylistBody::rebuild() {
    const ReciterPalette palette = ReciterPalette::of(this);
    clearLayout(m_rows);
    const QueueItemLabels labels = queueItemLabels(m_item);
    auto* what = new QWidget;
    what->setObjectName(QStringLiteral("addToPlaylistItem"));
    auto* whatRow = new QHBoxLayout(what);
    whatRow->setContentsMargins(0, 0, 0, 0);
    whatRow->setSpacing(0);
    whatRow->addStretch(1);
    whatRow->addWidget(new SurahNameGlyph(m_item.surah, labels.surah, 15, palette.muted, 1.5));
    whatRow->addWidget(recitationLabel(QStringLiteral(" · ") + labels.reciter, 13, 500, palette.muted));
    whatRow->addStretch(1);
    m_rows->addWidget(what);
    m_rows->addSpacing(16);

    // A click handler cannot wait for the name dialog, so the coroutine is started detached.
    auto* create = new RecitationTile([this] { startDetached(createWith()); }, recitationGold(0.12), {}, 12);
    create->setObjectName(QStringLiteral("newPlaylistRow"));
    create->setFocusPolicy(Qt::StrongFocus);
    create->setAccessibleName(QCoreApplication::translate("AddToPlaylistSheet", "قائمة جديدة"));
    auto* createRow = new QHBoxLayout(create);
    createRow->setContentsMargins(14, 13, 14, 13);
    createRow->setSpacing(11);
    createRow->addWidget(new FaIcon(faSolid(0x2B), 14, recitationGold()));
    createRow->addWidget(
        recitationLabel(QCoreApplication::translate("AddToPlaylistSheet", "قائمة جديدة"), 14, 900, recitationGold()),
        1);
    m_rows->addWidget(create);

    const QList<QuranPlaylist> list = m_store.playlists.value();
    if (list.isEmpty()) {
        m_rows->addSpacing(24);
        QLabel* none = recitationLabel(QCoreApplication::translate("AddToPlaylistSheet", "لا قوائم بعد"), 14, 600,
                                       palette.muted, true);
        none->setObjectName(QStringLiteral("addToPlaylistNone"));
        none->setAlignment(Qt::AlignHCenter);
        m_rows->addWidget(none);
        return;
    }
    // Asked once for the whole list, so each row needs only a set lookup for its mark.
    const QSet<QString> holding = m_store.playlistsContaining(m_item);
    m_rows->addSpacing(12);
    bool first = true;
    for (const QuranPlaylist& playlist : list) {
        // Gaps go between rows only: three playlists get two gaps.
        if (!first) m_rows->addSpacing(8);
        first = false;
        const bool marked = holding.contains(playlist.id);
        // The id is captured by value because `playlist` refers into a local list that is gone by
        // the time of a click.
        auto* pick = new RecitationTile([this, id = playlist.id] { toggle(id); }, palette.card, {}, 12);
        pick->setObjectName(QStringLiteral("playlistPickRow"));
        // The rows share one object name; these properties tell which playlist a row stands for
        // and whether it holds the item.
        pick->setProperty("playlistId", playlist.id);
        pick->setProperty("marked", marked);
        pick->setFocusPolicy(Qt::StrongFocus);
        pick->setAccessibleName(playlist.name);
        auto* row = new QHBoxLayout(pick);
        row->setContentsMargins(14, 13, 14, 13);
        row->setSpacing(11);
        row->addWidget(marked ? new FaIcon(faSolid(0xF058), 15, recitationGold())
                              : new FaIcon(faRegular(0xF111), 15, palette.muted));
        row->addWidget(recitationLabel(playlist.name, 14, 800, palette.ink), 1);
        row->addWidget(recitationLabel(playlistCountLabel(playlist.length()), 12.5, 500, palette.muted));
        m_rows->addWidget(pick);
    }
}

// Decides between adding and removing from what the store holds now, not from the mark drawn on
// the row. An id that the store no longer knows does nothing.
void AddToPlaylistBody::toggle(const QString& playlistId) {
    const std::optional<QuranPlaylist> playlist = m_store.byId(playlistId);
    if (!playlist) return;
    QPointer<AddToPlaylistBody> self(this);
    const QString name = playlist->name;
    if (playlist->contains(m_item)) {
        const QuranQueueItem item = m_item;
        // The order of the test matters: the change may run subscribers, so `self` is looked at
        // only after it, and no toast is shown on a body that has gone.
        if (saved([&] { m_store.removeItem(playlistId, item); }) && self)
            AppToast::show(self, QCoreApplication::translate("AddToPlaylistSheet", "أُزيلت من %1").arg(name),
                           faSolid(0xF068));
        return;
    }
    const QuranQueueItem item = m_item;
    if (saved([&] { m_store.addItem(playlistId, item); }) && self)
        AppToast::show(self, QCoreApplication::translate("AddToPlaylistSheet", "أُضيفت إلى %1").arg(name),
                       faSolid(0xF00C));
}

QCoro::Task<void> AddToPlaylistBody::createWith() {
    QPointer<AddToPlaylistBody> self(this);
    // The store and the item are taken into the frame before the wait, so the code after it does
    // not read them through `this`.
    QuranPlaylistStore& store = m_store;
    const QuranQueueItem item = m_item;
    QCoro::Task<std::optional<QString>> ask =
        promptPlaylistName(this, QCoreApplication::translate("AddToPlaylistSheet", "قائمة جديدة"));
    const std::optional<QString> name = co_await std::move(ask);
    // A cancelled dialog gives no name. If the body went away while the dialog was open, no
    // playlist is made either, even when a name came back.
    if (!name || !self) co_return;
    // The playlist is created with the item already in it, so there is no moment at which it
    // exists empty.
    if (saved([&] { store.create(*name, {item}); }) && self)
        AppToast::show(self, QCoreApplication::translate("AddToPlaylistSheet", "أُضيفت إلى القائمة"), faSolid(0xF00C));
}

void AddToPlaylistBody::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // Labels and icons get their colours when they are built, so a new palette needs new rows. The
    // event can also arrive before the constructor has made the layout, hence the test of m_rows.
    if (e->type() == QEvent::PaletteChange && m_rows) rebuild();
}

QCoro::Task<void> showAddToPlaylistSheet(QWidget* context, QuranQueueItem item) {
    QPointer<QWidget> origin(context);
    QuranPlaylistStore& store = playlistStore();
    // A failed load is logged and the sheet still opens, with whatever the store holds.
    saved([&] { store.load(); });
    if (!origin) co_return;
    AdaptiveSheetOptions options;
    // The builder carries its own copy of the item but only a reference to the store, which has to
    // exist for as long as the sheet does.
    options.builder = [item, &store](QWidget*) -> QWidget* { return new AddToPlaylistBody(item, store); };
    options.minSize = 0.3;
    options.maxSize = 0.86;
    QCoro::Task<QVariant> sheet = showAdaptiveSheet(origin, 0.5, std::move(options));
    co_await std::move(sheet);
}
