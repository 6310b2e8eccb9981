/*
 * Shows one reciter, looked up by id in the download controller's catalogue, and turns taps into
 * download, playback and picking commands. A change of catalogue, selection, surah list or filter,
 * or a switch between light and dark, recreates the whole body in rebuild(). Smaller changes reach
 * the existing widgets through subscriptions to the download watcher and m_nowPlaying.
 * Subscriptions held for one body are cleared before its widgets go, while the others last as long
 * as the page. Picking lives in m_picking and m_picked, outside the body, so it outlasts a
 * rebuild. Playback and deletion run as coroutines that watch for the page being destroyed while
 * they wait.
 */
#include "features/quran_audio/reciter_detail_screen.h"

#include "core/l10n/numerals.h"
#include "ui/layout/adaptive_lane.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_text_style.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/adaptive_button.h"
#include "ui/widgets/adaptive_dialogs.h"
#include "ui/widgets/adaptive_segmented_control.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/clear_layout.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/gradient_sliver_app_bar.h"
#include "ui/widgets/kit_divider.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/sliver_scroll_page.h"
#include "ui/widgets/tap_target.h"
#include "features/quran_audio/quran_audio_exception.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/reciter_portrait_views.h"
#include "features/quran_audio/recitation_failure.h"
#include "platform/base/errors.h"
#include "ui/widgets/text_colour.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Without AlignAbsolute, Qt would mirror AlignRight to the left edge in a right-to-left layout.
// Callers that want centred text set the alignment again afterwards.
QLabel* label(const QString& text, const QFont& font, const QColor& colour, const QString& name = {},
              bool wrap = true) {
    auto* l = new QLabel(text);
    l->setFont(font);
    l->setWordWrap(wrap);
    // Names and messages come from data, so they are shown letter by letter instead of being
    // tested for rich text.
    l->setTextFormat(Qt::PlainText);
    // The page reads right to left, also a name that is a Latin id.
    l->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);
    setTextColour(l, colour);
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

// A card of the reciter page: card fill, hairline border, radius 12.
class ReciterCard : public QWidget {
public:
    explicit ReciterCard(QString name) { setObjectName(std::move(name)); }

protected:
    void paintEvent(QPaintEvent*) override {
        // Read at each paint, so the card's own fill and border follow the theme without being
        // rebuilt.
        const ReciterPalette palette = ReciterPalette::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The half pixel inset puts the 1 pixel outline on whole pixels and keeps it inside the
        // widget; on the bare rectangle half of the stroke would be cut off.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        p.fillPath(path, palette.card);
        p.setPen(QPen(palette.hairline, 1));
        p.drawPath(path);
    }
};

// A gold text target ("select all").
class GoldLink : public TapTarget {
public:
    GoldLink(QString text, std::function<void()> action) : TapTarget(std::move(action)), m_text(std::move(text)) {
        setObjectName(QStringLiteral("selectAllUnloaded"));
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setFont(bodyFont(13, 800));
        setAccessibleName(m_text);
    }
    QSize sizeHint() const override {
        const QFontMetrics fm(font());
        // Leaves 4 pixels on either side of the text and keeps the target at least 28 high: a font
        // height of 18 gives 24, which is raised to 28.
        return {fm.horizontalAdvance(m_text) + 8, std::max(28, fm.height() + 6)};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(recitationGold());
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, m_text);
        // The outline appears for keyboard focus, so a mouse click does not leave a ring around
        // the text.
        if (hasKeyboardFocus()) {
            p.setPen(QPen(recitationGold(), 1));
            p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        }
    }

private:
    QString m_text;
};

// A pill button 46 high with a 14 glyph before a one-line label.
AdaptiveButton* pillButton(const QString& text, std::optional<FaGlyph> glyph, bool prominent,
                           std::function<void()> onPressed, const QString& name) {
    // The radius of 23 is half the height of 46, which makes the ends full half circles; change
    // the two together.
    auto* b = new AdaptiveButton(AdaptiveButton::Options{.label = text,
                                                         .glyph = glyph,
                                                         .onPressed = std::move(onPressed),
                                                         .prominent = prominent,
                                                         .subtle = !prominent,
                                                         .radius = 23,
                                                         .padding = QMargins(14, 0, 14, 0),
                                                         .height = 46,
                                                         .fontSize = 14});
    b->setObjectName(name);
    b->setFixedHeight(46);
    // Buttons stretch to share their row by default. A caller that wants a narrow one, as
    // buildGone() does, overrides the policy and sets a width.
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

const FaGlyph kInfo = faSolid(0xF05A);

}  // namespace

// The controller is kept by reference and has to outlive the page. The surah list and the service
// are optional pointers: without the first the list is empty, without the second nothing plays and
// no transport bar is shown.
ReciterDetailScreen::ReciterDetailScreen(QString recitationId, QuranAudioDownloadController& downloads,
                                         Observable<QList<SurahModel>>* surahs, QuranAudioService* service, Hooks hooks,
                                         QWidget* parent)
    : QWidget(parent), m_id(std::move(recitationId)), m_downloads(downloads), m_surahs(surahs), m_service(service),
      m_hooks(std::move(hooks)) {
    setObjectName(QStringLiteral("reciterDetailScreen"));
    setLayoutDirection(Qt::RightToLeft);
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_outer->setSpacing(0);

    // Must exist before the first rebuild(), which reads the watcher's statistics and the notifier
    // of each listed surah.
    m_watcher = std::make_unique<SurahDownloadWatcher>(m_downloads.states);
    m_subscriptions.push_back(m_watcher->revision.subscribe([this](int) { onStatesChanged(); }));
    if (m_service) {
        m_subscriptions.push_back(
            m_service->state().subscribe([this](const QuranAudioPlaybackState&) { onPlayback(); }));
        // Fills m_nowPlaying once by hand, so that the rows made by the first rebuild() already
        // carry the right playback mark.
        onPlayback();
    }
    // The body follows the catalogue, the selection and the surah list.
    m_subscriptions.push_back(m_downloads.recitations.subscribe([this](const QList<Recitation>&) { rebuild(); }));
    m_subscriptions.push_back(m_downloads.selectedReciterId.subscribe([this](const QString&) { rebuild(); }));
    if (m_surahs) m_subscriptions.push_back(m_surahs->subscribe([this](const QList<SurahModel>&) { rebuild(); }));
    rebuild();
}

ReciterDetailScreen::~ReciterDetailScreen() {
    *m_alive = false;
    // The body of a destructor runs before the members are destroyed. Clearing here therefore
    // removes the callbacks while the watcher and m_nowPlaying they listen to still exist.
    m_bodySubscriptions.clear();
    m_subscriptions.clear();
}

// Both parameters are taken by value because they belong to a coroutine that may stay suspended
// for as long as the page is open.
QCoro::Task<void> ReciterDetailScreen::open(Recitation recitation, std::function<QWidget*(const QString& id)> push) {
    // Looking chooses nothing: a Qalun reader who browses a Hafs reciter
    // keeps his own voice until he picks or plays on the page.
    QWidget* page = push ? push(recitation.id) : nullptr;
    // The task finishes when the pushed page is destroyed, or at once when there is no `push` or
    // it returns null.
    if (page) co_await untilDestroyed(page);
}

// Looked up afresh on each call and returned as a copy, so a later change of the catalogue cannot
// leave the caller with a dangling reference. An empty result means that the id has left the
// catalogue, which rebuild() answers with the "gone" page.
std::optional<Recitation> ReciterDetailScreen::recitation() const {
    for (const Recitation& r : m_downloads.recitations.value())
        if (r.id == m_id) return r;
    return std::nullopt;
}

bool ReciterDetailScreen::isSelected() const { return m_downloads.selectedReciterId.value() == m_id; }

QList<SurahModel> ReciterDetailScreen::surahList() const { return m_surahs ? m_surahs->value() : QList<SurahModel>{}; }

// The states come from the watcher's notifiers, the same source the rows subscribe to, so the
// filter and the rows judge by the same data.
QList<SurahModel> ReciterDetailScreen::computeVisible(const Recitation& r) {
    return visibleSurahs(surahList(), r, m_filter, [this](int n) { return m_watcher->notifier(n).value(); });
}

void ReciterDetailScreen::onPlayback() {
    // Cuts the engine's state down to reciter, surah and running flag, which is what a row
    // compares itself with.
    m_nowPlaying.set(NowPlaying::of(m_service ? &m_service->currentState() : nullptr));
}

void ReciterDetailScreen::onStatesChanged() {
    // Under "all" the rows follow their own surahs; the set cannot change.
    if (m_filter == SurahFilter::all) return;
    const std::optional<Recitation> r = recitation();
    if (!r) return;
    // Compares what the filter lets through now with what the last rebuild() listed. Under the
    // downloading filter, a finished surah 2 turns {2, 3} into {3} and the body is rebuilt; a mere
    // step in progress leaves the numbers equal and the rows update themselves.
    QList<int> numbers;
    for (const SurahModel& s : computeVisible(*r)) numbers.append(s.num);
    if (numbers != m_listed) rebuild();
}

// Picks are kept across a change of filter, so m_picked may hold surahs that the new list does not
// show.
void ReciterDetailScreen::setFilter(SurahFilter filter) {
    m_filter = filter;
    rebuild();
}

// Searches the current body alone, so rows of an earlier body that still wait for deletion are not
// returned. The result is empty on the "gone" page and while the reciter is not the selected one.
QList<SurahDownloadRow*> ReciterDetailScreen::rows() const {
    QList<SurahDownloadRow*> out;
    if (!m_body) return out;
    for (SurahDownloadRow* row : m_body->findChildren<SurahDownloadRow*>())
        if (!row->isHidden() || row->parentWidget()) out.append(row);
    return out;
}

// Null when the surah has no row, for instance because the filter hides it.
SurahDownloadRow* ReciterDetailScreen::rowFor(int surah) const {
    for (SurahDownloadRow* row : rows())
        if (row->surah() == surah) return row;
    return nullptr;
}

// Replaces the body and the bottom bar. The order matters: note the scroll position, drop the
// subscriptions, forget the pointers into the old body, and then build anew.
void ReciterDetailScreen::rebuild() {
    ++m_buildCount;
    // Kept for changeEvent(), which rebuilds when the mode no longer matches the one these widgets
    // were coloured for.
    m_builtDark = ReciterPalette::of(this).dark;
    const int scrolled = m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
    // Some of these callbacks hold plain pointers to labels and bars of the old body, so they have
    // to go before those widgets do.
    m_bodySubscriptions.clear();
    // The pointers to parts go back to null because the code that refills them takes null as "not
    // on the page", and not every body creates them.
    m_queuePart = nullptr;
    m_filterHolder = nullptr;
    m_headingHolder = nullptr;
    if (m_body) {
        m_outer->removeWidget(m_body);
        m_body->hide();
        // A rebuild can start from a tap on a widget inside this very body, such as the filter
        // bar. Deleting later lets that widget's event handler return first.
        m_body->deleteLater();
        m_body = nullptr;
        m_scroll = nullptr;
        m_column = nullptr;
    }
    const std::optional<Recitation> r = recitation();
    if (!r) {
        // Nothing is listed on the "gone" page. The bottom bar is still rebuilt, so playback can
        // be controlled from there.
        m_listed.clear();
        buildGone();
        rebuildBottomBar();
        return;
    }
    m_scroll = new SliverScrollPage;
    m_scroll->setObjectName(QStringLiteral("reciterDetailScroll"));
    m_body = m_scroll;
    auto* refresh = new SolidChromeIconButton(
        faSolid(0xF021), [this] { this->refresh(); }, 40, 16);
    refresh->setObjectName(QStringLiteral("reciterRefresh"));
    refresh->setToolTip(QCoreApplication::translate("ReciterDetailScreen", "تحديث حالة التنزيلات"));
    refresh->setAccessibleName(QCoreApplication::translate("ReciterDetailScreen", "تحديث حالة التنزيلات"));
    m_scroll->setHeader(new GradientSliverAppBar(
        GradientSliverAppBar::Options{.title = reciterDisplayName(*r), .actions = {refresh}, .implyLeading = true}));
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("reciterDetailColumn"));
    auto* layout = new QVBoxLayout(column);
    // Set before placeColumn(), which does nothing without it; resizeEvent() uses the same pointer
    // to keep the margins in step with the width.
    m_column = layout;
    placeColumn();
    layout->setSpacing(12);
    m_scroll->contentLayout()->addWidget(column);
    m_scroll->contentLayout()->addStretch(1);

    // The download commands of this page pass a surah number but no reciter. The downloads card,
    // filter, play buttons and list are therefore built just for the selected reciter; another one
    // gets the card that offers to select it.
    const bool selected = isSelected();
    layout->addWidget(header(*r, selected));
    layout->addSpacing(4);
    const QList<SurahModel> visible = selected ? computeVisible(*r) : QList<SurahModel>{};
    // Records what is about to be shown. onStatesChanged() compares against it, and the heading's
    // count and "select all" work from it.
    m_listed.clear();
    for (const SurahModel& s : visible) m_listed.append(s.num);
    if (selected) {
        // Counts what the recitation offers, not what the filter leaves, so the heading can read 3
        // of 114.
        const int total = reciterSurahTotal(*r, int(surahList().size()));
        layout->addWidget(downloadsCard(*r, total));
        // A holder of its own lets the filter bar be swapped without touching the rest of the
        // column.
        m_filterHolder = new QWidget;
        auto* fl = new QVBoxLayout(m_filterHolder);
        fl->setContentsMargins(0, 0, 0, 0);
        fl->addWidget(filterBar());
        layout->addWidget(m_filterHolder);
        layout->addWidget(playButtons());
        // Held apart as well, because refreshPickingViews() exchanges the heading when picking
        // starts, changes or ends.
        m_headingHolder = new QWidget;
        auto* hl = new QVBoxLayout(m_headingHolder);
        hl->setContentsMargins(0, 0, 0, 0);
        hl->addWidget(surahsHeading(int(visible.size()), total));
        layout->addWidget(m_headingHolder);
        layout->addWidget(surahList(visible));
    } else {
        layout->addWidget(notSelectedCard());
    }
    // Index 0 keeps the body above the bottom bar, and the stretch of 1 gives it the height the
    // bar leaves over.
    m_outer->insertWidget(0, m_body, 1);
    rebuildBottomBar();
    // A rebuild under a filter keeps the place the list was scrolled to.
    if (scrolled > 0) {
        // The new page has no scroll range until it has been laid out, so a value set now would be
        // clamped. The timer waits for the event loop, and the guarded pointer covers another
        // rebuild replacing the page in the meantime.
        QPointer<SliverScrollPage> scroll(m_scroll);
        QTimer::singleShot(0, this, [scroll, scrolled] {
            if (scroll) scroll->verticalScrollBar()->setValue(scrolled);
        });
    }
}

// Leaves m_scroll and m_column null, so resizing does nothing to the column here and a later
// rebuild() starts from the top.
void ReciterDetailScreen::buildGone() {
    const ReciterPalette palette = ReciterPalette::of(this);
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("reciterGone"));
    auto* layout = new QVBoxLayout(m_body);
    layout->addStretch(1);
    auto* text = label(QCoreApplication::translate("ReciterDetailScreen", "هذا القارئ لم يعد في القائمة."),
                       bodyFont(16, 700), palette.ink, QStringLiteral("reciterGoneText"));
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    auto* back = pillButton(
        QCoreApplication::translate("ReciterDetailScreen", "رجوع"), std::nullopt, true,
        [this] { RouteNavigator::maybePop(this); }, QStringLiteral("reciterGoneBack"));
    back->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    back->setFixedWidth(160);
    layout->addWidget(back, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    m_outer->insertWidget(0, m_body, 1);
}

QWidget* ReciterDetailScreen::header(const Recitation& r, bool selected) {
    const ReciterPalette palette = ReciterPalette::of(this);
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("reciterHeader"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(new ReciterPortrait(r, {.size = 88, .radius = 22, .selected = selected, .hero = true}), 0,
                   Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    auto* name = label(reciterDisplayName(r), bodyFont(20, 800), palette.ink, QStringLiteral("reciterName"));
    // Limits a long name to two lines plus 4 pixels: a line spacing of 25 allows 54.
    name->setMaximumHeight(QFontMetrics(name->font()).lineSpacing() * 2 + 4);
    column->addWidget(name);
    column->addWidget(label(reciterSubtitle(r), bodyFont(13.5), palette.muted, QStringLiteral("reciterSubtitle")));
    if (selected) {
        auto* pill = new QWidget;
        pill->setObjectName(QStringLiteral("reciterSelectedPill"));
        auto* pl = new QHBoxLayout(pill);
        pl->setContentsMargins(10, 4, 10, 4);
        pl->setSpacing(6);
        pl->addWidget(new FaIcon(faSolid(0xF00C), 11, recitationGold()));
        pl->addWidget(label(QCoreApplication::translate("ReciterDetailScreen", "القارئ المحدد"), bodyFont(12, 800),
                            recitationGold(), {}, false));
        // The selector by object name keeps the fill off the icon and label inside the pill. Alpha
        // runs to 255, so the tint is about 14 percent in dark mode and 10 percent in light.
        pill->setStyleSheet(
            QStringLiteral("#reciterSelectedPill { background: rgba(197,160,89,%1); border-radius: 12px; }")
                .arg(palette.dark ? 36 : 26));
        column->addWidget(pill, 0, Qt::AlignLeading);
    }
    column->addStretch(1);
    row->addLayout(column, 1);
    return box;
}

QWidget* ReciterDetailScreen::downloadsCard(const Recitation&, int total) {
    const ReciterPalette palette = ReciterPalette::of(this);
    auto* card = new ReciterCard(QStringLiteral("reciterDownloadsCard"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    auto* countLine = new QHBoxLayout;
    countLine->setSpacing(8);
    // Starts empty; `show` below writes the number, both now and on later changes.
    auto* count = label(QString(), bodyFont(28, 900), palette.ink, QStringLiteral("reciterDownloadedCount"), false);
    countLine->addWidget(count, 0, Qt::AlignBottom);
    auto* of = label(QCoreApplication::translate("ReciterDetailScreen", "من %1 سورة على الجهاز")
                         .arg(formatNumerals(QString::number(total))),
                     bodyFont(14, 600), palette.muted, QStringLiteral("reciterDownloadedOf"), false);
    countLine->addWidget(of, 1, Qt::AlignBottom);
    layout->addLayout(countLine);
    auto* bar = new ReciterProgressBar(0, 6, false);
    layout->addWidget(bar);
    auto* pills = new ReciterStatsRow(m_watcher->stats.value());
    layout->addWidget(pills);
    // Captures plain pointers, which is sound because its subscription sits in m_bodySubscriptions
    // and is cleared before these widgets are deleted. The total is the one from build time; a new
    // surah list or catalogue brings a new card.
    auto show = [count, bar, pills, total](const ReciterDownloadStats& s) {
        count->setText(formatNumerals(QString::number(s.onDevice)));
        // An empty total gives 0 instead of a division by zero; 30 of 120 surahs give 0.25.
        bar->setValue(total > 0 ? double(s.onDevice) / total : 0.0, false);
        pills->setStats(s);
    };
    show(m_watcher->stats.value());
    m_bodySubscriptions.push_back(m_watcher->stats.subscribe(show));

    // The queue line and its buttons have their own widget, so a change in the queue refills this
    // part and leaves the rest of the card alone.
    m_queuePart = new QWidget;
    m_queuePart->setObjectName(QStringLiteral("reciterQueuePart"));
    new QVBoxLayout(m_queuePart);
    m_queuePart->layout()->setContentsMargins(0, 4, 0, 0);
    layout->addWidget(m_queuePart);
    fillQueuePart();
    // The line depends on three values that change separately: how many wait, whether the queue is
    // paused, and the message that says why. Each of them triggers the same refill.
    m_bodySubscriptions.push_back(m_downloads.pendingCount.subscribe([this](int) { fillQueuePart(); }));
    m_bodySubscriptions.push_back(m_downloads.isPaused.subscribe([this](bool) { fillQueuePart(); }));
    m_bodySubscriptions.push_back(
        m_downloads.pauseMessage.subscribe([this](const std::optional<QString>&) { fillQueuePart(); }));
    return card;
}

// Empties the part and fills it again from the controller's current values, so it can be called at
// any time and in any order of notifications.
void ReciterDetailScreen::fillQueuePart() {
    if (!m_queuePart) return;
    auto* layout = static_cast<QVBoxLayout*>(m_queuePart->layout());
    // A button of this part may be what is being pressed: let it go later.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        } else if (QLayout* l = item->layout()) {
            // The buttons sit in a nested layout but are children of the widget, not of that
            // layout. Deleting the layout would leave them on the page, so they are taken out one
            // by one.
            while (QLayoutItem* inner = l->takeAt(0)) {
                if (QWidget* w = inner->widget()) {
                    w->hide();
                    w->deleteLater();
                }
                delete inner;
            }
        }
        // For the nested row, the item is the layout itself, already emptied above.
        delete item;
    }
    const ReciterPalette palette = ReciterPalette::of(this);
    const int queued = m_downloads.pendingCount.value();
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    // With something waiting, the part shows the queue line with pause or resume, and stop. With
    // an empty queue it offers to download everything or to pick surahs instead.
    if (queued >= 1) {
        const QueueLine line =
            downloadQueueLine(queued, m_downloads.isPaused.value(), m_downloads.pauseMessage.value());
        layout->addWidget(label(line.text, bodyFont(13, line.held ? 700 : 500),
                                line.held ? palette.danger : palette.muted, QStringLiteral("reciterQueueLine")));
        if (m_downloads.isPaused.value())
            buttons->addWidget(pillButton(
                QCoreApplication::translate("ReciterDetailScreen", "متابعة"), faSolid(0xF04B), true,
                [this] { m_downloads.resumeDownloads(); }, QStringLiteral("reciterResume")));
        else
            buttons->addWidget(pillButton(
                QCoreApplication::translate("ReciterDetailScreen", "إيقاف مؤقت"), faSolid(0xF04C), false,
                [this] { m_downloads.pauseDownloads(); }, QStringLiteral("reciterPause")));
        buttons->addWidget(pillButton(
            QCoreApplication::translate("ReciterDetailScreen", "إيقاف"), faSolid(0xF00D), false,
            [this] { m_downloads.stopDownloads(); }, QStringLiteral("reciterStop")));
    } else {
        buttons->addWidget(pillButton(
            QCoreApplication::translate("ReciterDetailScreen", "تحميل كل السور"), faSolid(0xF0ED), true,
            [this] { runCommand(m_downloads.downloadAllSurahs()); }, QStringLiteral("reciterDownloadAll")));
        buttons->addWidget(pillButton(
            QCoreApplication::translate("ReciterDetailScreen", "تحديد سور"), faSolid(0xF0AE), false,
            [this] {
                // startPicking() clears the picks, so a second press while picking must not reach
                // it.
                if (!m_picking) startPicking();
            },
            QStringLiteral("reciterStartPicking")));
    }
    layout->addLayout(buttons);
}

QWidget* ReciterDetailScreen::filterBar() {
    const QList<SurahFilter> segments = surahFilterSegments(m_filter, m_watcher->stats.value().needsRepair);
    QStringList labels;
    for (SurahFilter f : segments) labels << surahFilterLabel(f);
    // indexOf gives -1 for a filter without a segment; the first segment is marked in that case.
    const int index = std::max<qsizetype>(0, segments.indexOf(m_filter));
    auto* bar =
        new AdaptiveSegmentedControl(AdaptiveSegmentedControl::Options{.labels = labels,
                                                                       .selectedIndex = int(index),
                                                                       .onChanged =
                                                                           [this, segments](int i) {
                                                                               // The index refers to the captured copy of the
                                                                               // segments this bar was built with, so it is looked
                                                                               // up there and not in a newly computed list.
                                                                               if (i >= 0 && i < segments.size())
                                                                                   setFilter(segments[i]);
                                                                           },
                                                                       .selectedFill = recitationGold(),
                                                                       .height = 38});
    bar->setObjectName(QStringLiteral("reciterFilterBar"));
    bar->setProperty("segmentCount", int(segments.size()));
    // The repair segment comes and goes with the repair count.
    m_bodySubscriptions.push_back(
        m_watcher->stats.subscribe([this, count = segments.size()](const ReciterDownloadStats& s) {
            if (!m_filterHolder) return;
            if (surahFilterSegments(m_filter, s.needsRepair).size() == count) return;
            auto* layout = m_filterHolder->layout();
            while (QLayoutItem* item = layout->takeAt(0)) {
                if (QWidget* w = item->widget()) {
                    w->hide();
                    w->deleteLater();
                }
                delete item;
            }
            layout->addWidget(filterBar());
        }));
    return bar;
}

QWidget* ReciterDetailScreen::playButtons() {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // Both buttons queue all surahs of the recitation, whatever the filter shows; they differ in
    // the shuffle flag alone.
    row->addWidget(pillButton(
                       QCoreApplication::translate("ReciterDetailScreen", "تشغيل الكل"), faSolid(0xF04B), true,
                       [this] { playAll(false); }, QStringLiteral("reciterPlayAll")),
                   1);
    row->addWidget(pillButton(
                       QCoreApplication::translate("ReciterDetailScreen", "عشوائي"), faSolid(0xF074), false,
                       [this] { playAll(true); }, QStringLiteral("reciterShuffle")),
                   1);
    return box;
}

// While picking, the "select all" link takes the place of the count, so both arguments go unused
// then.
QWidget* ReciterDetailScreen::surahsHeading(int visible, int total) {
    const ReciterPalette palette = ReciterPalette::of(this);
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("reciterSurahsHeading"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(4, 6, 4, 0);
    row->addWidget(
        label(QCoreApplication::translate("ReciterDetailScreen", "السور"), bodyFont(16, 800), palette.ink, {}, false));
    row->addStretch(1);
    if (m_picking) {
        row->addWidget(new GoldLink(QCoreApplication::translate("ReciterDetailScreen", "تحديد كل غير المحملة"),
                                    [this] { selectAllUnloaded(); }));
    } else {
        row->addWidget(label(QCoreApplication::translate("ReciterDetailScreen", "%1 من %2")
                                 .arg(formatNumerals(QString::number(visible)), formatNumerals(QString::number(total))),
                             bodyFont(13, 600), palette.muted, QStringLiteral("reciterSurahCount"), false));
    }
    return box;
}

QWidget* ReciterDetailScreen::notSelectedCard() {
    const ReciterPalette palette = ReciterPalette::of(this);
    auto* card = new ReciterCard(QStringLiteral("reciterNotSelectedCard"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    auto* text = label(QCoreApplication::translate("ReciterDetailScreen", "اختر هذا القارئ لعرض تنزيلاته وإدارتها."),
                       bodyFont(14.5, 600), palette.ink);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    // Nothing is rebuilt here. The page changes through its subscription to selectedReciterId once
    // the selection has moved to this reciter.
    auto* choose = pillButton(
        QCoreApplication::translate("ReciterDetailScreen", "اختيار هذا القارئ"), std::nullopt, true,
        [this] { runCommand(m_downloads.selectReciter(m_id)); }, QStringLiteral("reciterSelect"));
    layout->addWidget(choose);
    return card;
}

QWidget* ReciterDetailScreen::surahList(const QList<SurahModel>& surahs) {
    const ReciterPalette palette = ReciterPalette::of(this);
    // An empty list gets the text that belongs to the current filter, without a card around it.
    if (surahs.isEmpty()) {
        auto* empty =
            label(surahFilterEmptyText(m_filter), bodyFont(14, 600), palette.muted, QStringLiteral("reciterEmptyList"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(0, 24, 0, 24);
        return empty;
    }
    auto* card = new ReciterCard(QStringLiteral("reciterSurahList"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(0);
    for (int i = 0; i < surahs.size(); ++i) {
        const SurahModel surah = surahs[i];
        const int n = surah.num;
        if (i > 0) layout->addWidget(new KitDivider(QStringLiteral("reciterRow")));
        // Taken from the watcher once per surah and used both for the row's first state and for
        // its later updates.
        Observable<SurahDownloadState>& notifier = m_watcher->notifier(n);
        SurahDownloadRow::Actions actions;
        actions.onPlay = [this, n] { togglePlay(n); };
        actions.onDownload = [this, n] { runCommand(m_downloads.downloadSurah(n)); };
        actions.onRepair = [this, n] { runCommand(m_downloads.repairSurah(n)); };
        actions.onDelete = [this, n] { deleteSurah(n); };
        actions.onCancel = [this, n] { m_downloads.cancelSurah(n); };
        // Left unset for a surah that cannot be picked. This is the situation at build time; the
        // subscription below and refreshPickingViews() renew it later.
        if (isPickable(notifier.value())) actions.onPick = [this, n] { togglePick(n); };
        if (m_hooks.addToPlaylist)
            actions.onAddToPlaylist = [this, n] { m_hooks.addToPlaylist(this, QuranQueueItem{m_id, n}); };
        // No playback at all and playback of another reciter or surah both come out as none.
        const SurahPlayback playback =
            m_nowPlaying.value() ? m_nowPlaying.value()->forRow(m_id, n) : SurahPlayback::none;
        auto* row =
            new SurahDownloadRow(surah, notifier.value(), playback, m_picking, m_picked.contains(n), actions, card);
        row->setProperty("identityKey", m_id + QLatin1Char(':') + QString::number(n));
        layout->addWidget(row);
        QPointer<SurahDownloadRow> guard(row);
        m_bodySubscriptions.push_back(notifier.subscribe([this, guard, n](const SurahDownloadState& state) {
            if (!guard) return;
            // A new state can also change whether the surah may be picked. While picking, the row
            // gets its handler again: one that has just been queued loses it, and one that was
            // cancelled can gain it. The tick itself still comes from m_picked.
            guard->setState(state);
            if (m_picking)
                guard->setPicking(true, m_picked.contains(n),
                                  isPickable(state) ? std::function<void()>([this, n] { togglePick(n); }) : nullptr);
        }));
        // Every row hears of a playback change and works out its own mark, so the row that stops
        // and the row that starts need no knowledge of each other.
        m_bodySubscriptions.push_back(m_nowPlaying.subscribe([this, guard, n](const std::optional<NowPlaying>& now) {
            if (guard) guard->setPlayback(now ? now->forRow(m_id, n) : SurahPlayback::none);
        }));
    }
    return card;
}

// The bar has three forms: the pick bar while picking, otherwise the transport bar when there is a
// service and a hook that makes one, otherwise none.
void ReciterDetailScreen::rebuildBottomBar() {
    if (m_bottomBar) {
        m_outer->removeWidget(m_bottomBar);
        m_bottomBar->hide();
        // The button being pressed may belong to this bar, as with cancelling a pick, so it is
        // deleted after its handler has returned.
        m_bottomBar->deleteLater();
        m_bottomBar = nullptr;
    }
    if (m_picking) {
        const ReciterPalette palette = ReciterPalette::of(this);
        auto* bar = new QWidget;
        bar->setObjectName(QStringLiteral("reciterPickBar"));
        bar->setAutoFillBackground(true);
        QPalette pal = bar->palette();
        pal.setColor(QPalette::Window, palette.dark ? QColor(0x1F, 0x1C, 0x17) : QColor(0xFF, 0xFE, 0xFB));
        bar->setPalette(pal);
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(18, 10, 18, 10);
        row->setSpacing(10);
        const int count = int(m_picked.size());
        // With nothing picked the button stays in place as a prompt, drawn without emphasis and
        // with an action that does nothing.
        auto* download =
            pillButton(pickBarLabel(count), faSolid(0xF0ED), count > 0,
                       count > 0 ? std::function<void()>([this] { downloadPicked(); }) : std::function<void()>([] {}),
                       QStringLiteral("reciterDownloadPicked"));
        row->addWidget(download, 2);
        row->addWidget(pillButton(
                           QCoreApplication::translate("ReciterDetailScreen", "إلغاء"), std::nullopt, false,
                           [this] { stopPicking(); }, QStringLiteral("reciterCancelPicking")),
                       1);
        auto* hairline = new QWidget;
        hairline->setFixedHeight(1);
        hairline->setAutoFillBackground(true);
        QPalette hp = hairline->palette();
        hp.setColor(QPalette::Window, palette.hairline);
        hairline->setPalette(hp);
        auto* holder = new QWidget;
        holder->setObjectName(QStringLiteral("reciterBottomBar"));
        auto* hl = new QVBoxLayout(holder);
        hl->setContentsMargins(0, 0, 0, 0);
        hl->setSpacing(0);
        hl->addWidget(hairline);
        hl->addWidget(bar);
        m_bottomBar = holder;
    } else if (m_service && m_hooks.transportBar) {
        m_bottomBar = m_hooks.transportBar(*m_service);
    }
    // Added at the end of the outer layout, without stretch, so it stays under the body.
    if (m_bottomBar) m_outer->addWidget(m_bottomBar);
}

void ReciterDetailScreen::refreshPickingViews() {
    // Ticks change the rows, the heading and the bar in place, so the list
    // keeps where it was scrolled to.
    for (SurahDownloadRow* row : rows()) {
        const int n = row->surah();
        // Judged from the state the row shows, so the tick box agrees with the status text beside
        // it.
        const bool pickable = m_picking && isPickable(row->state());
        row->setPicking(m_picking, m_picked.contains(n),
                        pickable ? std::function<void()>([this, n] { togglePick(n); }) : std::function<void()>());
    }
    // Null when the reciter is gone or not selected, in which case there is no heading to
    // exchange.
    if (m_headingHolder) {
        QLayout* layout = m_headingHolder->layout();
        while (QLayoutItem* item = layout->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
        const std::optional<Recitation> r = recitation();
        const int total = r ? reciterSurahTotal(*r, int(surahList().size())) : 0;
        // Uses the list of the last rebuild(), since ticking changes neither the filter nor the
        // rows.
        layout->addWidget(surahsHeading(int(m_listed.size()), total));
    }
    rebuildBottomBar();
}

void ReciterDetailScreen::startPicking() {
    m_picking = true;
    m_picked.clear();
    refreshPickingViews();
}

// Throws the picks away as well, so a caller that still needs them has to copy them first, as
// downloadPicked() does.
void ReciterDetailScreen::stopPicking() {
    m_picking = false;
    m_picked.clear();
    refreshPickingViews();
}

void ReciterDetailScreen::togglePick(int surah) {
    // Checks the live state again, because a surah may have been queued or finished since its row
    // was given the handler.
    if (!m_picking || !isPickable(m_watcher->stateFor(surah))) return;
    QList<int> picked = m_picked;
    if (picked.contains(surah))
        picked.removeAll(surah);
    else
        picked.append(surah);
    // A new pick goes to the end, so the list keeps the order of picking: unticking 3 in {3, 1}
    // leaves {1}, and ticking it again gives {1, 3}.
    setPickedAndRefresh(picked);
}

void ReciterDetailScreen::selectAllUnloaded() {
    // Covers the surahs listed under the current filter. Picks that the filter hides are left as
    // they are by toggleSelectAll().
    QList<SurahDownloadState> listed;
    for (int n : m_listed) listed.append(m_watcher->stateFor(n));
    setPickedAndRefresh(toggleSelectAll(m_picked, listed));
}

void ReciterDetailScreen::setPickedAndRefresh(QList<int> picked) {
    m_picked = std::move(picked);
    refreshPickingViews();
}

void ReciterDetailScreen::downloadPicked() {
    // The copy comes first because stopPicking() empties m_picked. Picking ends before the
    // download command starts, so the rows are back to their normal controls by then.
    const QList<int> picked = m_picked;
    stopPicking();
    if (!picked.isEmpty()) runCommand(m_downloads.downloadSurahs(picked));
}

void ReciterDetailScreen::refresh() { runCommand(m_downloads.refreshAll()); }

void ReciterDetailScreen::runCommand(QCoro::Task<void> task) {
    // A command that fails says why on the page, if it is still shown.
    runRecitationCommand(this, std::move(task), QStringLiteral("[QuranAudio] reciter page: "));
}

// Nobody waits for the detached coroutine, so its body reports failures itself.
void ReciterDetailScreen::togglePlay(int surah) { startDetached(togglePlayBody(surah)); }

// A tap on the playing surah pauses it, on the paused one resumes it, and on another starts that
// one after a check of its local copy.
QCoro::Task<void> ReciterDetailScreen::togglePlayBody(int surah) {
    if (!m_service) co_return;
    QPointer<ReciterDetailScreen> self(this);
    // Copied into the coroutine so that the steps after a wait do not reach through a page that
    // may be gone. The service and the controller themselves have to outlive the coroutine.
    QuranAudioService* service = m_service;
    QuranAudioDownloadController& downloads = m_downloads;
    const QString id = m_id;
    const SurahPlayback playback = m_nowPlaying.value() ? m_nowPlaying.value()->forRow(id, surah) : SurahPlayback::none;
    try {
        if (playback == SurahPlayback::paused) {
            co_await service->resume();
            co_return;
        }
        if (playback == SurahPlayback::playing) {
            co_await service->pause();
            co_return;
        }
        // Brings the surah's state up to date before it is judged, so that the check below does
        // not rest on an older reading of the local copy.
        co_await downloads.refreshSurah(surah);
        if (!self) co_return;
        // Broken local audio ends the attempt with a message asking for a repair. A surah that is
        // just not downloaded passes on and can be streamed.
        if (downloads.stateFor(surah).hasBrokenLocalAudio()) {
            AppToast::show(this, QCoreApplication::translate("ReciterDetailScreen", "أصلح تنزيل السورة قبل تشغيلها."),
                           faSolid(0xF2F9));
            co_return;
        }
        // playSurah() takes a number alone, so the reciter has to be set first. From here on the
        // success path uses locals only, and playback still starts if the page is closed
        // meanwhile.
        co_await service->setReciter(id);
        co_await service->playSurah(surah);
    } catch (const std::exception& e) {
        // The failure may arrive after the page was closed; then there is nowhere to show it and
        // it is dropped.
        if (self)
            AppToast::show(self, recitationFailureText(e), kInfo,
                           AppToastOptions{.duration = std::chrono::milliseconds(3000)});
    }
}

void ReciterDetailScreen::playAll(bool shuffle) { startDetached(playAllBody(shuffle)); }

QCoro::Task<void> ReciterDetailScreen::playAllBody(bool shuffle) {
    // Built before the first wait, while the page certainly exists. It is empty when the reciter
    // has left the catalogue or no surah list is given, and then nothing starts.
    const QList<QuranQueueItem> queue = queueForReciter(surahList(), recitation());
    if (!m_service || queue.isEmpty()) co_return;
    QPointer<ReciterDetailScreen> self(this);
    QuranAudioService* service = m_service;
    const QString id = m_id;
    try {
        co_await service->setReciter(id);
        // Set in both directions, so "play all" also switches off a shuffle left on earlier, and
        // set before the queue is handed over.
        service->setShuffle(shuffle);
        co_await service->playQueue(queue, 0);
    } catch (const std::exception& e) {
        if (self)
            AppToast::show(self, recitationFailureText(e), kInfo,
                           AppToastOptions{.duration = std::chrono::milliseconds(3000)});
    }
}

void ReciterDetailScreen::deleteSurah(int surah) {
    // The number stands in as the name when the surah is not in the list.
    QString name = formatNumerals(QString::number(surah));
    for (const SurahModel& s : surahList())
        if (s.num == surah) name = QCoreApplication::translate("ReciterDetailScreen", "سورة %1").arg(s.nameAr);
    startDetached(deleteBody(surah, name));
}

// Takes the name by value, so it stays valid in the coroutine while the dialog is open.
QCoro::Task<void> ReciterDetailScreen::deleteBody(int surah, QString name) {
    QPointer<ReciterDetailScreen> self(this);
    const bool confirmed = co_await showConfirmDeleteDownload(this, name);
    // If the page was closed while the question was open, nothing is deleted, even after a yes:
    // m_downloads is reached through the page.
    if (!confirmed || !self) co_return;
    runCommand(m_downloads.deleteSurah(surah));
}

// A palette change within the same light or dark mode does not rebuild, and one that arrives
// before the first body exists is passed over.
void ReciterDetailScreen::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The page takes its colours when built; a theme change builds it anew.
    if (e->type() == QEvent::PaletteChange && m_body && ReciterPalette::of(this).dark != m_builtDark) rebuild();
}

// The page keeps to a centred lane of 1080 on a wide window.
void ReciterDetailScreen::placeColumn() {
    // There is no column on the "gone" page.
    if (!m_column) return;
    // Both sides get the same margin, worked out from the width of the page and rounded to whole
    // pixels.
    const int side = qRound(desktopLanePad(qreal(width()), 1080, 18));
    m_column->setContentsMargins(side, 8, side, 32);
}

void ReciterDetailScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    placeColumn();
}

void ReciterDetailScreen::paintEvent(QPaintEvent*) {
    // Covers the whole page, as the plain container widgets in the body draw no background of
    // their own.
    QPainter p(this);
    p.fillRect(rect(), ReciterPalette::of(this).page);
}

void ReciterDetailScreen::keyPressEvent(QKeyEvent* e) {
    // Escape is used up while it ends picking. Otherwise the base class leaves the key unaccepted,
    // so a parent can still act on it, for example to go back.
    if (e->key() == Qt::Key_Escape && m_picking) {
        stopPicking();
        return;
    }
    QWidget::keyPressEvent(e);
}
