/*
 * Shows the play queue in a draggable sheet: the current surah, shuffle and repeat, what comes
 * next, a tile that saves the queue as a playlist, and a link to the saved ones. The body draws
 * itself from snapshots published by the audio service. Its buttons change nothing on screen
 * themselves; they call the service, and the next snapshot redraws the list. When the current item
 * changes, a picture of the old card fades out over the new one. Without a registered service the
 * body shows a message and subscribes to nothing. A separate row that opens the playlists page is
 * built at the end.
 */
#include "features/quran_audio/quran_queue_sheet.h"

#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "ui/theme/smooth_shape.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/thin_scroll_bars.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/screen_headers.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "ui/widgets/sheets/spring_draggable_scrollable_sheet.h"
#include "features/quran_base/names/surah_name_glyph.h"
#include "features/quran_audio/add_to_playlist_sheet.h"
#include "features/quran_audio/playlist_name_dialog.h"
#include "features/quran_audio/quran_audio_playback_state.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/quran_playlist_store.h"
#include "features/quran_audio/quran_playlists_screen.h"
#include "features/quran_audio/queue_item_labels.h"
#include "features/quran_audio/recitation_views.h"
#include "ui/widgets/kit_divider.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>

// The card that was shown, painted over the new one while it fades out.
class FadeCover : public QWidget {
public:
    // The cover lets taps through, so the new card can be used while the old picture fades. With
    // the InCubic curve the picture holds at first and then goes quickly: halfway through the 260
    // ms the progress is 0.5 cubed, or 0.125, and the opacity is still 0.875. At the end it hides
    // itself.
    explicit FadeCover(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_fade.setDuration(260);
        m_fade.setStartValue(1.0);
        m_fade.setEndValue(0.0);
        m_fade.setEasingCurve(QEasingCurve::InCubic);
        connect(&m_fade, &QVariantAnimation::valueChanged, this, [this] { update(); });
        connect(&m_fade, &QVariantAnimation::finished, this, &QWidget::hide);
        hide();
    }
    void fadeOut(const QPixmap& picture, const QRect& where) {
        m_picture = picture;
        setGeometry(where);
        show();
        // The list's new widgets may lie above the cover, which was made before them.
        raise();
        // start() does nothing on an animation that is already running, so without the stop a
        // second change within 260 ms would show its picture at the half-faded opacity of the
        // first.
        m_fade.stop();
        m_fade.start();
    }
    bool fading() const { return m_fade.state() == QAbstractAnimation::Running; }

protected:
    // Paints at the animation's current value. Each valueChanged asks for another paint, which is
    // what makes the fade move.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setOpacity(m_fade.currentValue().toReal());
        p.drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
    QVariantAnimation m_fade;
};

namespace {

// Stands in for the list in two cases, no audio service and no current item; the caller supplies
// the wording.
QWidget* emptyFace(const ReciterPalette& palette, const QString& message) {
    auto* face = new QWidget;
    face->setObjectName(QStringLiteral("queueEmpty"));
    auto* column = new QVBoxLayout(face);
    column->setContentsMargins(16, 40, 16, 40);
    column->setSpacing(10);
    column->addWidget(new FaIcon(faSolid(0xF0CA), 26, palette.muted), 0, Qt::AlignHCenter);
    QLabel* text = recitationLabel(message, 14, 500, palette.muted, true);
    text->setObjectName(QStringLiteral("queueEmptyText"));
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text);
    return face;
}

// A painted box: fill and border in the smooth card outline.
class CardBox : public QWidget {
public:
    // An invalid border colour means that no outline is drawn.
    CardBox(QColor fill, QColor border, qreal radius = 12) : m_fill(fill), m_border(border), m_radius(radius) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A pen one unit wide is centred on its path, so the path is drawn in by half a unit on
        // each side. In a box 100 wide it runs from 0.5 to 99.5, and the stroke covers 0 to 100
        // without being clipped.
        SmoothShape{m_radius, m_border.isValid() ? QPen(m_border, 1) : QPen(Qt::NoPen)}.paint(
            p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_fill);
    }

private:
    QColor m_fill, m_border;
    qreal m_radius;
};

// One button steps through the modes in a circle: off, all, one and off again. The return after
// the switch covers a value outside the enum.
QuranRepeatMode nextRepeatMode(QuranRepeatMode mode) {
    switch (mode) {
    case QuranRepeatMode::off:
        return QuranRepeatMode::all;
    case QuranRepeatMode::all:
        return QuranRepeatMode::one;
    case QuranRepeatMode::one:
        return QuranRepeatMode::off;
    }
    return QuranRepeatMode::off;
}

// Names the mode in force now, not the one a tap would bring.
QString repeatLabel(QuranRepeatMode mode) {
    switch (mode) {
    case QuranRepeatMode::all:
        return QCoreApplication::translate("QuranQueueSheet", "تكرار القائمة");
    case QuranRepeatMode::one:
        return QCoreApplication::translate("QuranQueueSheet", "تكرار السورة");
    case QuranRepeatMode::off:
        break;
    }
    return QCoreApplication::translate("QuranQueueSheet", "بلا تكرار");
}

// Builds a pill with an icon and a label, both in gold when active and muted when not. The state
// is also set as a property, so it can be read without comparing colours. Equal stretches at both
// ends keep the content centred however wide the pill grows.
RecitationTile* modeButton(FaGlyph glyph, const QString& label, bool active, const ReciterPalette& palette,
                           std::function<void()> tap) {
    auto* pill = new RecitationTile(std::move(tap), active ? recitationGold(0.13) : palette.card, {}, 20);
    pill->setFocusPolicy(Qt::StrongFocus);
    pill->setAccessibleName(label);
    pill->setProperty("active", active);
    const QColor content = active ? recitationGold() : palette.muted;
    auto* row = new QHBoxLayout(pill);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(7);
    row->addStretch(1);
    row->addWidget(new FaIcon(glyph, 13, content));
    QLabel* text = recitationLabel(label, 13, 700, content);
    text->setObjectName(QStringLiteral("modeLabel"));
    row->addWidget(text);
    row->addStretch(1);
    return pill;
}

}  // namespace

QuranQueueBody::QuranQueueBody(QPointer<QWidget> origin, SheetScrollController* controller, QWidget* parent)
    : QWidget(parent), m_origin(std::move(origin)) {
    // Two ways of building follow. With the service registered, the body gets a header, a scroll
    // area, the fade cover and a subscription. Without it, the body gets the message alone. The
    // origin widget is kept for the playlists link, which needs something outside the sheet to
    // navigate from.
    setObjectName(QStringLiteral("quranQueueBody"));
    setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    Registry& registry = Registry::instance();
    if (registry.isRegistered<QuranAudioService>()) m_service = &registry.find<QuranAudioService>();
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("queueList"));
    m_list = new QVBoxLayout(list);
    m_list->setContentsMargins(16, 4, 16, 28);
    m_list->setSpacing(0);
    // Returning here leaves m_service null and no subscription, so rebuild() and the builders it
    // calls, which use the service without checking it, are never reached. changeEvent() tests
    // m_service for the same reason.
    if (!m_service) {
        m_list->addWidget(emptyFace(ReciterPalette::of(this),
                                    QCoreApplication::translate("QuranQueueSheet", "مشغل التلاوة غير مهيأ")));
        column->addWidget(list);
        column->addStretch(1);
        return;
    }
    column->addWidget(new AppSheetHeader(QCoreApplication::translate("QuranQueueSheet", "قائمة التشغيل"),
                                         [this] { SmoothDraggableSheet::close(this); }));
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("queueScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    useThinScrollBars(scroll);
    list->setAutoFillBackground(false);
    scroll->setWidget(list);
    // The controller ties the list's scrolling to the sheet; the body can also be made without
    // one.
    if (controller) controller->attach(scroll);
    column->addWidget(scroll, 1);
    // A child of the list widget but not an item in its layout. So clearing the layout leaves it
    // alone, and it shares the coordinates of the cards, which lets an old card's geometry be used
    // as it is.
    m_cover = new FadeCover(list);
    m_watch = m_service->queueSnapshot().subscribe([this](const QuranQueueSnapshot& q) { rebuild(q); });
    // Draws the queue as it stands now; the subscription takes care of later snapshots.
    rebuild(m_service->queueSnapshot().value());
}

QuranQueueBody::~QuranQueueBody() = default;

// Redraws the whole list from one snapshot, in a fixed order: take a picture of the old card if a
// fade is due, clear the layout, add the new widgets, lay them out, start the fade. The link to
// saved playlists is added whether or not anything is playing.
void QuranQueueBody::rebuild(const QuranQueueSnapshot& q) {
    const ReciterPalette palette = ReciterPalette::of(this);
    // The card now shown, kept as a picture for the cross-fade.
    QWidget* shown = m_list->parentWidget()->findChild<QWidget*>(QStringLiteral("queueNowPlaying"));
    QPixmap previous;
    QRect previousBox;
    // An index of -1, or one past the end, means that nothing is current. The key is then empty
    // and the list shows its empty face.
    const bool hasCurrent = q.currentIndex >= 0 && q.currentIndex < q.items.size();
    const QString key = hasCurrent ? q.items.at(q.currentIndex).key() : QString();
    // The fade is for a change of item only. Pausing or turning shuffle on brings a new snapshot
    // with the same key, so the card is replaced without one. The first build has no earlier key
    // and does not fade either.
    if (shown && shown->isVisible() && !m_shownKey.isEmpty() && key != m_shownKey) {
        // Both must be taken before the layout is cleared, as the old card doesn't outlast that.
        previous = shown->grab();
        previousBox = shown->geometry();
    }
    clearLayout(m_list);
    m_shownKey = key;
    if (!hasCurrent) {
        m_list->addWidget(
            emptyFace(palette, QCoreApplication::translate("QuranQueueSheet", "لا شيء في قائمة التشغيل")));
    } else {
        m_list->addWidget(nowPlaying(q));
        m_list->addSpacing(12);
        m_list->addWidget(modeRow(q));
        m_list->addSpacing(18);
        // Each pair holds the item's position in the full queue and the item itself; queueList()
        // needs that position to start playback from a row.
        const QList<std::pair<int, QuranQueueItem>> upcoming = q.upcoming();
        auto* heading = new QHBoxLayout;
        QLabel* next = recitationLabel(QCoreApplication::translate("QuranQueueSheet", "التالي"), 15, 800, palette.ink);
        heading->addWidget(next, 1);
        QLabel* waiting =
            recitationLabel(upcoming.isEmpty() ? QCoreApplication::translate("QuranQueueSheet", "لا شيء بعدها")
                                               : QCoreApplication::translate("QuranQueueSheet", "%1 في الانتظار")
                                                     .arg(formatNumerals(QString::number(upcoming.size()))),
                            12.5, 600, palette.muted);
        waiting->setObjectName(QStringLiteral("queueWaiting"));
        heading->addWidget(waiting);
        m_list->addLayout(heading);
        m_list->addSpacing(8);
        if (!upcoming.isEmpty()) {
            m_list->addWidget(queueList(q));
        } else {
            QLabel* note = recitationLabel(
                q.repeatMode == QuranRepeatMode::all
                    ? QCoreApplication::translate("QuranQueueSheet", "تعود القائمة إلى أولها")
                    : QCoreApplication::translate("QuranQueueSheet", "تنتهي التلاوة عند نهاية هذه السورة"),
                13, 500, palette.muted, true);
            note->setObjectName(QStringLiteral("queueEndNote"));
            note->setAlignment(Qt::AlignHCenter);
            m_list->addSpacing(6);
            m_list->addWidget(note);
            m_list->addSpacing(6);
        }
        m_list->addSpacing(14);
        m_list->addWidget(saveTile(q));
    }
    m_list->addSpacing(10);
    m_list->addWidget(playlistsLink());
    m_list->addStretch(1);
    if (!previous.isNull() && m_cover) {
        // Places the new widgets now instead of at the next layout event, so the picture fades
        // over a card that is already where it belongs.
        m_list->activate();
        m_cover->fadeOut(previous, previousBox);
    }
}

// Requires a valid currentIndex, as it is used without a check; rebuild() calls this only after
// testing the range.
QWidget* QuranQueueBody::nowPlaying(const QuranQueueSnapshot& q) {
    const ReciterPalette palette = ReciterPalette::of(this);
    const QuranQueueItem item = q.items.at(q.currentIndex);
    const QueueItemLabels labels = queueItemLabels(item);
    auto* card = new CardBox(recitationGold(0.10), recitationGold(0.24));
    // rebuild() finds the old card by this name in order to picture it, so renaming it here alone
    // would end the cross-fade without any error.
    card->setObjectName(QStringLiteral("queueNowPlaying"));
    card->setProperty("itemKey", item.key());
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    const bool playing = q.status == QuranPlaybackStatus::playing;
    // Any status other than playing gets the pause mark, whatever the reason.
    auto* mark = new FaIcon(faSolid(playing ? 0xF028 : 0xF04C), 16, recitationGold());
    mark->setObjectName(playing ? QStringLiteral("queuePlayingMark") : QStringLiteral("queuePausedMark"));
    row->addWidget(mark);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(new SurahNameGlyph(item.surah, labels.surah, 14.5, palette.ink, 1.5), 0, Qt::AlignLeading);
    names->addWidget(recitationLabel(labels.reciter, 12.5, 500, palette.muted));
    row->addLayout(names, 1);
    // The index counts from 0 and the label from 1: index 2 in a queue of 10 reads as 3 / 10.
    QLabel* place = recitationLabel(
        formatNumerals(QString::number(q.currentIndex + 1) + QStringLiteral(" / ") + QString::number(q.items.size())),
        12.5, 600, palette.muted);
    place->setObjectName(QStringLiteral("queuePlace"));
    row->addWidget(place);
    return card;
}

// The taps capture the service and the state that was drawn, not this body. A tap therefore asks
// for the opposite, or the next mode, of what the user saw: if shuffle was shown as off, it calls
// setShuffle(true). The snapshot that follows redraws both buttons.
QWidget* QuranQueueBody::modeRow(const QuranQueueSnapshot& q) {
    const ReciterPalette palette = ReciterPalette::of(this);
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    QuranAudioService* service = m_service;
    const bool shuffle = q.shuffle;
    RecitationTile* shuffleButton =
        modeButton(faSolid(0xF074), QCoreApplication::translate("QuranQueueSheet", "ترتيب عشوائي"), shuffle, palette,
                   [service, shuffle] { service->setShuffle(!shuffle); });
    shuffleButton->setObjectName(QStringLiteral("queueShuffle"));
    const QuranRepeatMode mode = q.repeatMode;
    RecitationTile* repeatButton = modeButton(faSolid(mode == QuranRepeatMode::one ? 0xF01E : 0xF363),
                                              repeatLabel(mode), mode != QuranRepeatMode::off, palette,
                                              [service, mode] { service->setRepeatMode(nextRepeatMode(mode)); });
    repeatButton->setObjectName(QStringLiteral("queueRepeat"));
    row->addWidget(shuffleButton, 1);
    row->addWidget(repeatButton, 1);
    return holder;
}

// Lists what comes next, up to kShownUpcoming rows, with one closing line for the rest. The cap
// keeps a long queue from making a widget row for each item, which matters because the list is
// built again on each snapshot.
QWidget* QuranQueueBody::queueList(const QuranQueueSnapshot& q) {
    const ReciterPalette palette = ReciterPalette::of(this);
    auto* card = new CardBox(palette.card, palette.hairline);
    card->setObjectName(QStringLiteral("queueUpcoming"));
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    const QList<std::pair<int, QuranQueueItem>> upcoming = q.upcoming();
    QuranAudioService* service = m_service;
    // The whole queue, not just the upcoming part, goes with each tap, so jumping ahead keeps the
    // items before it.
    const QList<QuranQueueItem> items = q.items;
    const int shown = int(qMin<qsizetype>(upcoming.size(), kShownUpcoming));
    for (int i = 0; i < shown; ++i) {
        if (i > 0) rows->addWidget(new KitDivider(QStringLiteral("recitationList")));
        const auto& [index, item] = upcoming.at(i);
        const QueueItemLabels labels = queueItemLabels(item);
        // The position in the full queue, not the row number i, which counts only the rows drawn
        // here. playQueue() is given the full list, so it must get this one.
        const int start = index;
        auto* row = new RecitationTile(
            [service, items, start] {
                // A failure shows in the service's own state, which the
                // player bars follow.
                startDetachedLogging(service->playQueue(items, start),
                                     QStringLiteral("[QuranAudio] queue row not played: "));
            },
            Qt::transparent, {}, 12);
        row->setObjectName(QStringLiteral("queueRow"));
        row->setProperty("queueIndex", index);
        row->setFocusPolicy(Qt::StrongFocus);
        row->setAccessibleName(labels.surah + QStringLiteral(" · ") + labels.reciter);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(12, 6, 6, 6);
        line->setSpacing(10);
        // This is the surah's own number, unlike the rows of a playlist page, which are numbered
        // by place.
        QLabel* number = recitationLabel(formatNumerals(QString::number(item.surah)), 12.5, 700, palette.muted, true);
        number->setFixedWidth(24);
        number->setAlignment(Qt::AlignCenter);
        line->addWidget(number);
        line->addWidget(recitationLabel(labels.surah, 14, 600, palette.ink), 1);
        QPointer<QWidget> origin = m_origin;
        // The button may outlive the body for a moment while the sheet is being taken down, so the
        // tap checks before it opens another sheet on it.
        QPointer<QuranQueueBody> self(this);
        auto* add = new AdaptiveIconButton(
            faSolid(0x2B),
            [self, item] {
                if (self) startDetached(showAddToPlaylistSheet(self, item));
            },
            QCoreApplication::translate("QuranQueueSheet", "أضف إلى قائمة"), 13, 32, palette.muted);
        add->setObjectName(QStringLiteral("queueRowAdd"));
        line->addWidget(add);
        rows->addWidget(row);
    }
    // With three items more than the limit, the line counts 3, the ones that got no row.
    if (upcoming.size() > kShownUpcoming) {
        rows->addWidget(new KitDivider(QStringLiteral("recitationList")));
        QLabel* more = recitationLabel(QCoreApplication::translate("QuranQueueSheet", "و%1 بعدها")
                                           .arg(formatNumerals(QString::number(upcoming.size() - kShownUpcoming))),
                                       13, 600, palette.muted);
        more->setObjectName(QStringLiteral("queueMore"));
        // Lines the text up with the surah names above: 12 of row margin, 24 for the number and 10
        // of spacing make 46.
        more->setContentsMargins(46, 10, 12, 10);
        rows->addWidget(more);
    }
    return card;
}

// Offers to save the entire queue, including what has already been played. The items are copied
// when the tile is drawn, so a queue that moves on while the user types a name does not alter what
// gets saved.
QWidget* QuranQueueBody::saveTile(const QuranQueueSnapshot& q) {
    const ReciterPalette palette = ReciterPalette::of(this);
    const QList<QuranQueueItem> items = q.items;
    std::function<void()> tap;
    // An empty queue gets no action, and the tile is disabled below as well.
    if (!items.isEmpty()) tap = [this, items] { startDetached(saveAsPlaylist(items)); };
    auto* tile = new RecitationTile(tap, palette.card, {}, 12);
    tile->setObjectName(QStringLiteral("queueSave"));
    tile->setFocusPolicy(Qt::StrongFocus);
    tile->setEnabled(!items.isEmpty());
    tile->setAccessibleName(QCoreApplication::translate("QuranQueueSheet", "احفظ هذه القائمة"));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(14, 13, 14, 13);
    row->setSpacing(11);
    row->addWidget(new FaIcon(faRegular(0xF02E), 15, recitationGold()));
    row->addWidget(
        recitationLabel(QCoreApplication::translate("QuranQueueSheet", "احفظ هذه القائمة"), 14, 700, palette.ink), 1);
    row->addWidget(recitationLabel(
        QCoreApplication::translate("QuranQueueSheet", "%1 سورة").arg(formatNumerals(QString::number(items.size()))),
        12.5, 500, palette.muted));
    return tile;
}

QWidget* QuranQueueBody::playlistsLink() {
    const ReciterPalette palette = ReciterPalette::of(this);
    QPointer<QWidget> origin = m_origin;
    // The sheet is closed first, and the page is then pushed from the widget that opened the
    // sheet, since this body is going away with it. The origin is copied into the action and may
    // itself be gone, in which case the tap just closes the sheet.
    auto* tile = new RecitationTile(
        [this, origin] {
            SmoothDraggableSheet::close(this);
            if (origin) pushRecitationPage(origin, new QuranPlaylistsScreen);
        },
        Qt::transparent, {}, 12);
    tile->setObjectName(QStringLiteral("queuePlaylistsLink"));
    tile->setFocusPolicy(Qt::StrongFocus);
    tile->setAccessibleName(QCoreApplication::translate("QuranQueueSheet", "قوائمي المحفوظة"));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(11);
    row->addWidget(new FaIcon(faSolid(0xF0CA), 15, palette.muted));
    row->addWidget(
        recitationLabel(QCoreApplication::translate("QuranQueueSheet", "قوائمي المحفوظة"), 14, 600, palette.ink), 1);
    row->addWidget(new FaIcon(faSolid(0xF053), 11, palette.muted));
    return tile;
}

// Asks for a name and stores the items under it. The items are passed by value, so they last
// through the wait even if the tile that started this has been rebuilt.
QCoro::Task<void> QuranQueueBody::saveAsPlaylist(QList<QuranQueueItem> items) {
    QPointer<QuranQueueBody> self(this);
    QCoro::Task<std::optional<QString>> ask =
        promptPlaylistName(this, QCoreApplication::translate("QuranQueueSheet", "احفظ القائمة"));
    const std::optional<QString> name = co_await std::move(ask);
    // Stops if no name was given or if the sheet was closed meanwhile; in both cases nothing is
    // stored.
    if (!name || !self) co_return;
    try {
        QuranPlaylistStore& store = playlistStore();
        store.load();
        store.create(*name, items);
    } catch (const std::exception& e) {
        qDebug().noquote() << "[QuranAudio] playlists not saved:" << e.what();
        // An exception leaves before the toast, so the user isn't told that the list was saved.
        co_return;
    }
    if (self) AppToast::show(self, QCoreApplication::translate("QuranQueueSheet", "حُفظت القائمة"), faSolid(0xF00C));
}

void QuranQueueBody::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::PaletteChange && m_service && m_list) {
        // With no remembered key, rebuild() skips the cross-fade, so a picture in the old theme's
        // colours is not laid over the new card.
        m_shownKey.clear();
        rebuild(m_service->queueSnapshot().value());
    }
}

// Opens the sheet and finishes when the sheet's own task does; its result is dropped. The context
// is held as a QPointer and given to the body as its origin, because the playlists link uses it
// after the sheet has closed.
QCoro::Task<void> showQuranQueueSheet(QWidget* context) {
    QPointer<QWidget> origin(context);
    AdaptiveSheetOptions options;
    options.scrollableBuilder = [origin](QWidget*, SheetScrollController* controller) -> QWidget* {
        // Made without a parent and returned to the sheet, with the controller that links the
        // list's scrolling to the sheet's dragging.
        return new QuranQueueBody(origin, controller);
    };
    options.minSize = 0.4;
    options.maxSize = 0.94;
    QCoro::Task<QVariant> sheet = showAdaptiveSheet(context, 0.66, std::move(options));
    co_await std::move(sheet);
}

namespace {

// Opens the playlists from where it stands.
class PlaylistsRowTile : public RecitationTile {
public:
    // A subclass is used so that the tap can name the tile itself as the place to navigate from.
    // The pointer is captured before the base is built, which is fine because it is used only when
    // a tap comes.
    explicit PlaylistsRowTile(const ReciterPalette& palette)
        : RecitationTile([this] { pushRecitationPage(this, new QuranPlaylistsScreen); }, palette.card, {}, 12) {}
};

}  // namespace

// The context is used just for its palette: the row comes back without a parent, for the caller to
// place. Its colours are fixed here, so a change of theme calls for a new row.
QWidget* buildPlaylistsRow(QWidget* context) {
    const ReciterPalette palette = ReciterPalette::of(context);
    auto* tile = new PlaylistsRowTile(palette);
    tile->setObjectName(QStringLiteral("playlistsRow"));
    tile->setFocusPolicy(Qt::StrongFocus);
    tile->setAccessibleName(QCoreApplication::translate("QuranQueueSheet", "قوائم التلاوة"));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(11);
    row->addWidget(new FaIcon(faSolid(0xF0CA), 15, recitationGold()));
    row->addWidget(
        recitationLabel(QCoreApplication::translate("QuranQueueSheet", "قوائم التلاوة"), 14.5, 700, palette.ink), 1);
    row->addWidget(new FaIcon(faSolid(0xF053), 11, palette.muted));
    return tile;
}
