/*
 * Shows one category of adhkar under a title bar, with a single body at a time: a spinner, the
 * scroll reader, a card, the completion or an empty page. Changes in the controller, the reading
 * mode or the theme queue one refresh(), which works out the state from current values and either
 * updates the card in place or replaces the body. The position is an index into the active items,
 * and an index equal to their number means the wird is complete. Count taps go through
 * primaryAction(), which saves one at a time and holds those that arrive meanwhile. Coroutines can
 * outlast the screen, so they check a QPointer after a wait before touching it.
 */
#include "features/adhkar/adhkar_detail_screen.h"

#include "features/adhkar/adhkar_card_view.h"
#include "features/adhkar/adhkar_quran_passages.h"
#include "features/adhkar/adhkar_reader_shell.h"
#include "features/adhkar/adhkar_reader_style.h"
#include "core/services/registry.h"
#include "features/adhkar/adhkar_reading_settings.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/adaptive_button.h"
#include "ui/widgets/fading_picture.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/gold_spinner.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/adhkar/adhkar_completion_screen.h"
#include "features/adhkar/adhkar_controller.h"
#include "features/adhkar/adhkar_progression_picker.h"
#include "features/adhkar/adhkar_scroll_reader.h"
#include "ui/widgets/text_colour.h"

#include <qcoro/qcorotimer.h>

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace {

constexpr FaGlyph kListGlyph = faSolid(0xF03A);

}  // namespace

// The controller is kept by reference and has to outlive the screen. The constructor builds the
// bar and a first body at once, and leaves loading and the question about the reading mode to the
// event loop.
AdhkarDetailScreen::AdhkarDetailScreen(AdhkarController& controller, std::optional<qint64> categoryId,
                                       QString routeTitle, PushPage pushPage, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_categoryId(categoryId), m_routeTitle(std::move(routeTitle)),
      m_pushPage(std::move(pushPage)) {
    setObjectName(QStringLiteral("adhkarDetailScreen"));
    setLayoutDirection(Qt::RightToLeft);
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(4);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 0, 12, 0);
    bar->setSpacing(6);
    auto* back = new GlassBackButton({}, 42, this);
    back->setObjectName(QStringLiteral("adhkarDetailBack"));
    bar->addWidget(back);
    bar->addSpacing(48);
    m_title = adhkarCentredLabel(QString(), adhkarReaderFont(17, 800), AppTheme::of(this).onSurface, this);
    m_title->setObjectName(QStringLiteral("adhkarDetailTitle"));
    m_title->setWordWrap(false);
    bar->addWidget(m_title, 1);
    QPointer<AdhkarDetailScreen> self(this);
    m_showAll = new AdaptiveIconButton(
        kListGlyph,
        [self] {
            if (self) self->openShowAll();
        },
        QCoreApplication::translate("AdhkarDetailScreen", "عرض الكل"), 22, 42);
    m_showAll->setObjectName(QStringLiteral("adhkarShowAll"));
    m_modeButton = new AdaptiveIconButton(
        adhkarReadingModeGlyph(AdhkarReadingMode::tap),
        [self] {
            if (self) startDetached(self->changeMode());
        },
        QCoreApplication::translate("AdhkarDetailScreen", "طريقة القراءة"), 22, 42);
    m_modeButton->setObjectName(QStringLiteral("adhkarModeButton"));
    // Both buttons were made without a parent. The screen becomes their parent once its column
    // takes in the bar.
    bar->addWidget(m_showAll);
    bar->addWidget(m_modeButton);
    column->addLayout(bar);

    auto* bodyRow = new QHBoxLayout;
    bodyRow->setContentsMargins(16, 4, 16, 0);
    m_bodyLayout = new QVBoxLayout;
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    // Bodies come and go in the layout of this holder, while resizeEvent() changes just the
    // margins of the row around it.
    auto* holder = new QWidget(this);
    holder->setLayout(m_bodyLayout);
    bodyRow->addWidget(holder, 1);
    m_bodyRow = bodyRow;
    column->addLayout(bodyRow, 1);

    // One generic lambda serves observables of different types. It drops the value it is given,
    // because refresh() reads everything anew, and a load that changes several of them still leads
    // to one refresh.
    const auto queue = [this](const auto&) { scheduleRefresh(); };
    m_subscriptions.push_back(controller.isLoading.subscribe(queue));
    m_subscriptions.push_back(controller.adhkar.subscribe(queue));
    m_subscriptions.push_back(controller.excludedItemIds.subscribe(queue));
    m_subscriptions.push_back(controller.doneCounts.subscribe(queue));
    m_subscriptions.push_back(controller.bookmarkedIds.subscribe(queue));
    m_subscriptions.push_back(controller.activeCategoryId.subscribe(queue));
    m_subscriptions.push_back(controller.categories.subscribe(queue));
    if (AdhkarReadingSettings* store = settings()) m_subscriptions.push_back(store->adhkarReadingMode.subscribe(queue));
    // The card is cut into Quran and prose once the passages are known.
    m_subscriptions.push_back(AdhkarQuranPassages::loaded().subscribe([this](const auto&) {
        // An empty name matches no state, so the next refresh rebuilds the body even if the same
        // card is due, and does so without the fade between cards.
        m_shownState.clear();
        scheduleRefresh();
    }));
    // Called directly and not queued, so the screen has a body before the event loop runs again.
    refresh();

    // Waits for the next turn of the event loop, when the constructor has returned and the caller
    // has had the chance to place the screen. The three tasks then run side by side, none waiting
    // for another.
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        startDetached(self->ensureCategoryLoaded());
        startDetached(self->askForModeOnce());
        startDetached([]() -> QCoro::Task<void> { co_await AdhkarQuranPassages::load(); }());
    });
}

AdhkarDetailScreen::~AdhkarDetailScreen() = default;

// The side margin is half of what exceeds kMaxBodyWidth, but at least 16: a window 200 wider than
// that limit gets 100 on each side, and one just 20 wider keeps 16.
void AdhkarDetailScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Wide windows keep the card to a readable width, centred.
    const int side = std::max(16, (width() - kMaxBodyWidth) / 2);
    m_bodyRow->setContentsMargins(side, 4, side, 0);
}

void AdhkarDetailScreen::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // A palette change can come before the title has been made, in which case there is nothing to
    // recolour.
    if (e->type() != QEvent::PaletteChange || !m_title) return;
    // A change of theme while the reader is open: the texts take the new
    // colours, the body is built again in them.
    setTextColour(m_title, AppTheme::of(this).onSurface);
    // The completion keeps its name, so refresh() finds it unchanged and leaves the page standing
    // instead of building it again.
    if (m_shownState != QLatin1String("completed")) m_shownState.clear();
    scheduleRefresh();
}

// Looked up at each use and not kept, so it can be null and callers check it. The coroutines ask
// again once a sheet has closed.
AdhkarReadingSettings* AdhkarDetailScreen::settings() const {
    return Registry::instance().tryFind<AdhkarReadingSettings>();
}

// Without a settings store the reader works card by card.
AdhkarReadingMode AdhkarDetailScreen::mode() const {
    AdhkarReadingSettings* store = settings();
    return store ? adhkarReadingModeFromName(store->adhkarReadingMode.value()) : AdhkarReadingMode::tap;
}

// The screen's own category comes first. Without one it follows whatever category the controller
// has active.
std::optional<qint64> AdhkarDetailScreen::requestedCategoryId() const {
    return m_categoryId ? m_categoryId : m_controller.activeCategoryId.value();
}

QString AdhkarDetailScreen::categoryTitle() const {
    if (const auto id = requestedCategoryId()) return m_controller.categoryNameById(*id);
    return m_routeTitle.isEmpty() ? QCoreApplication::translate("AdhkarDetailScreen", "الأذكار") : m_routeTitle;
}

QWidget* AdhkarDetailScreen::modeButton() const { return m_modeButton; }
QWidget* AdhkarDetailScreen::showAllButton() const { return m_showAll; }

// Forgetting the loaded id forces a new load. The queued call reads the category when it runs, so
// two changes in a row both ask for the last one.
void AdhkarDetailScreen::setCategoryId(std::optional<qint64> categoryId) {
    if (categoryId == m_categoryId) return;
    m_categoryId = categoryId;
    m_loadedCategoryId.reset();
    QPointer<AdhkarDetailScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self) startDetached(self->ensureCategoryLoaded());
    });
}

// Brings the requested category into the controller and then places the reader at the last opened
// dhikr.
QCoro::Task<void> AdhkarDetailScreen::ensureCategoryLoaded() {
    const auto id = requestedCategoryId();
    if (!id) co_return;
    const QList<DhikrItem> items = m_controller.adhkar.value();
    // The controller's list is shared, and a load from elsewhere may have replaced it. The
    // remembered id is therefore not enough: the first item must belong to the category too.
    if (m_loadedCategoryId == id && !items.isEmpty() && items.first().categoryId == *id) {
        syncIndexToLastOpened();
        co_return;
    }
    QPointer<AdhkarDetailScreen> self(this);
    AdhkarController& controller = m_controller;
    const bool loaded = co_await controller.loadAdhkar(*id);
    // The answer is false when the load failed or a newer one overtook it. If the requested
    // category changed during the wait, the position is left to the call made for the new one. The
    // pointer is tested before the member call that needs it.
    if (!loaded || !self || requestedCategoryId() != id) co_return;
    m_loadedCategoryId = id;
    syncIndexToLastOpened();
}

// With active items 1, 2 and 7 and item 7 opened last, the index becomes 2. If the last item
// belongs to another category or has been left out of the wird, reading starts at the first card.
void AdhkarDetailScreen::syncIndexToLastOpened() {
    m_currentIndex = 0;
    if (const auto last = m_controller.lastOpenedItemId.value()) {
        const QList<DhikrItem> active = m_controller.activeAdhkar();
        const auto category = m_controller.activeCategoryId.value();
        for (int i = 0; i < active.size(); ++i)
            if (active[i].id == *last && category && active[i].categoryId == *category) {
                m_currentIndex = i;
                break;
            }
    }
    scheduleRefresh();
}

QCoro::Task<void> AdhkarDetailScreen::askForModeOnce() {
    if (m_askedForMode) co_return;
    // Set before the sheet opens, so that a second call during the wait does not open another.
    m_askedForMode = true;
    AdhkarReadingSettings* store = settings();
    if (!store) co_return;
    const QString stored = store->adhkarReadingMode.value();
    // Any stored value but these two means that no choice has been made. Closing the sheet without
    // choosing stores nothing, so a later screen asks again.
    if (stored == QLatin1String("tap") || stored == QLatin1String("scroll")) co_return;
    QPointer<AdhkarDetailScreen> self(this);
    const auto chosen = co_await showAdhkarReadingModeSheet(this);
    if (!chosen || !self) co_return;
    if (AdhkarReadingSettings* now = settings()) now->setAdhkarReadingMode(adhkarReadingModeName(*chosen));
    scheduleRefresh();
}

// Opens the same sheet with the current mode passed in. Without a store there is nowhere to keep a
// choice, so it does not open at all.
QCoro::Task<void> AdhkarDetailScreen::changeMode() {
    if (!settings()) co_return;
    QPointer<AdhkarDetailScreen> self(this);
    const auto chosen = co_await showAdhkarReadingModeSheet(this, mode());
    if (!chosen || !self) co_return;
    if (AdhkarReadingSettings* now = settings()) now->setAdhkarReadingMode(adhkarReadingModeName(*chosen));
    scheduleRefresh();
}

// Adds the held taps to the stored count of the dhikr being saved, so the card answers a tap
// before it is stored: 4 stored and 2 held show as 6. Other items show what is stored.
int AdhkarDetailScreen::shownDone(qint64 itemId) const {
    const int stored = m_controller.doneCountForItem(itemId);
    return m_saving && itemId == m_savingItemId ? stored + m_heldTaps : stored;
}

// Handles one count tap. A single run does the saving at any time; a tap that comes during it at
// most raises m_heldTaps, which the loop below works off. This keeps writes for one item from
// overlapping.
QCoro::Task<void> AdhkarDetailScreen::primaryAction(DhikrItem item) {
    // Taps during the wait before the next card are dropped: the next
    // dhikr has not been shown yet.
    if (m_advancing) co_return;
    const int target = adhkarCardTarget(item);
    if (m_saving) {
        // A tap on the dhikr being saved counts on it, up to its count;
        // past it, or on another dhikr, it is dropped.
        if (item.id == m_savingItemId && shownDone(item.id) < target) {
            ++m_heldTaps;
            scheduleRefresh();
        }
        co_return;
    }
    // The count is already full, as when the reader has gone back to a finished dhikr: the tap
    // moves on and stores nothing.
    if (m_controller.doneCountForItem(item.id) >= target) {
        advanceToNextDhikr();
        co_return;
    }
    QPointer<AdhkarDetailScreen> self(this);
    AdhkarController& controller = m_controller;
    m_saving = true;
    m_savingItemId = item.id;
    m_heldTaps = 0;
    // One save for the first tap and one for each held tap. If two more arrive during the first
    // save, the held number goes 2, 1, 0 and the loop makes three saves in all.
    for (;;) {
        try {
            co_await controller.incrementDoneForItem(item);
        } catch (...) {
            // The count was not stored: the card falls back to what is,
            // the held taps with it, the window says so and the error is
            // reported.
            if (self) {
                m_saving = false;
                m_heldTaps = 0;
                scheduleRefresh();
                showSaveFailed();
            }
            throw;
        }
        if (!self) co_return;
        if (m_heldTaps == 0) break;
        --m_heldTaps;
    }
    // The dhikr still needs more repetitions, so its card stays and the next tap begins a new run.
    if (controller.doneCountForItem(item.id) < target) {
        m_saving = false;
        scheduleRefresh();
        co_return;
    }
    m_saving = false;
    // Saving ends and the wait begins with no suspension in between, so no tap can slip through
    // and start another save on the finished dhikr.
    m_advancing = true;
    // Lets the card show its full count during the delay before the next one.
    scheduleRefresh();
    co_await QCoro::sleepFor(std::chrono::milliseconds(kAdvanceDelayMs));
    if (!self) co_return;
    advanceToNextDhikr();
    m_advancing = false;
}

void AdhkarDetailScreen::showSaveFailed() {
    AdhkarReaderShell::readerToast(this, QCoreApplication::translate("AdhkarDetailScreen", "تعذر حفظ العدّ"),
                                   faSolid(0xF06A));
}

// The item is read from the position at the moment of the tap. On the completion the position lies
// past the last item, and nothing is counted.
void AdhkarDetailScreen::countCurrent() {
    const QList<DhikrItem> active = m_controller.activeAdhkar();
    if (m_currentIndex < 0 || m_currentIndex >= active.size()) return;
    startDetached(primaryAction(active[m_currentIndex]));
}

// Takes one repetition back, or steps to the card before when there is none to take. It shares the
// saving flag with primaryAction(), so the two never write at the same time.
QCoro::Task<void> AdhkarDetailScreen::undo(DhikrItem item) {
    if (isBusy()) co_return;
    const int done = m_controller.doneCountForItem(item.id);
    if (done <= 0) {
        goBack();
        co_return;
    }
    QPointer<AdhkarDetailScreen> self(this);
    AdhkarController& controller = m_controller;
    // No count tap is held on an undo: it is not a count to add to.
    m_saving = true;
    // No item is expected to have the id -1, so primaryAction() sees a save in progress for some
    // other dhikr and drops the tap.
    m_savingItemId = -1;
    m_heldTaps = 0;
    try {
        co_await controller.setDoneCountForItem(item, done - 1);
    } catch (...) {
        if (self) {
            m_saving = false;
            showSaveFailed();
        }
        throw;
    }
    if (!self) co_return;
    m_saving = false;
    scheduleRefresh();
}

// May step one past the last item, which refresh() shows as the completion.
void AdhkarDetailScreen::advanceToNextDhikr() {
    ++m_currentIndex;
    scheduleRefresh();
}

// Unlike the step after a finished count, this one stops at the last card, so browsing does not
// lead to the completion. An empty list gives a limit of -1 and nothing moves.
void AdhkarDetailScreen::goNext() {
    if (m_currentIndex < int(m_controller.activeAdhkar().size()) - 1) {
        ++m_currentIndex;
        scheduleRefresh();
    }
}

void AdhkarDetailScreen::goBack() {
    if (m_currentIndex > 0) {
        --m_currentIndex;
        scheduleRefresh();
    }
}

// Pulls the position back to the last card when the wird has become shorter: at index 4 of 5,
// leaving out two items gives index 2. With no items left the index stays, and refresh() shows the
// empty page.
void AdhkarDetailScreen::clampCurrentIndex() {
    const int n = m_controller.activeAdhkar().size();
    if (n > 0 && m_currentIndex >= n) m_currentIndex = n - 1;
    scheduleRefresh();
}

void AdhkarDetailScreen::openProgressionPicker() {
    const QList<DhikrItem> active = m_controller.activeAdhkar();
    std::optional<qint64> current;
    // On the completion the position equals the number of items, so it is clamped and the picker
    // gets the last one as current.
    if (!active.isEmpty()) current = active[std::clamp(m_currentIndex, 0, int(active.size()) - 1)].id;
    QPointer<AdhkarDetailScreen> self(this);
    SheetRoute* route = openAdhkarProgressionPicker(this, categoryTitle(), m_controller, current, [self] {
        if (self) self->clampCurrentIndex();
    });
    // Once the sheet closes, the position is pulled back once more.
    connect(route, &SheetRoute::finished, this, [this] { clampCurrentIndex(); });
}

// Checked before the page is built, since without a way to push it nobody would take it over.
void AdhkarDetailScreen::openShowAll() {
    if (!m_pushPage) return;
    m_pushPage(this, new AdhkarScrollViewPage(categoryTitle(), m_controller));
}

// Gathers any number of changes within one turn of the event loop into a single refresh.
void AdhkarDetailScreen::scheduleRefresh() {
    if (m_refreshQueued) return;
    m_refreshQueued = true;
    QPointer<AdhkarDetailScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        // Cleared before the call, because refresh() can queue another run itself and that request
        // would otherwise be ignored.
        self->m_refreshQueued = false;
        self->refresh();
    });
}

// Works out which body is due, keeps the present one when it still fits, and replaces it
// otherwise. The title, the mode glyph and the button for the whole list are brought up to date on
// each run.
void AdhkarDetailScreen::refresh() {
    const AdhkarReadingMode readingMode = mode();
    m_title->setText(categoryTitle());
    m_modeButton->setGlyph(adhkarReadingModeGlyph(readingMode));
    const QList<DhikrItem> active = m_controller.activeAdhkar();
    const int n = active.size();
    m_showAll->setVisible(readingMode == AdhkarReadingMode::tap && n >= 2 && !m_controller.isLoading.value());

    // The first match wins: loading comes before the mode, and the scroll reader before the empty
    // page. With three active items, positions 0 to 2 give a card and 3 the completion; anything
    // higher is set to 3 and the refresh runs again.
    QString state;
    if (m_controller.isLoading.value())
        state = QStringLiteral("loading");
    else if (readingMode == AdhkarReadingMode::scroll)
        state = QStringLiteral("scroll");
    else if (n == 0)
        state = QStringLiteral("empty");
    else if (m_currentIndex > n) {
        // The wird shrank under the position: the completion shows.
        m_currentIndex = n;
        scheduleRefresh();
        return;
    } else if (m_currentIndex == n)
        state = QStringLiteral("completed");
    else
        state = QStringLiteral("card");

    const std::optional<qint64> itemId =
        state == QLatin1String("card") ? std::optional(active[m_currentIndex].id) : std::nullopt;
    // The empty page never counts as unchanged, because its text and button depend on why the list
    // is empty, and that can change while the state name does not.
    const bool sameView = state == m_shownState && itemId == m_shownItemId &&
                          (state != QLatin1String("scroll") || m_body) && state != QLatin1String("empty");
    if (sameView) {
        // Same dhikr, new figures: the card is kept and only its values are renewed.
        if (state == QLatin1String("card")) updateCard();
        return;
    }
    const bool animate = state == QLatin1String("card") && m_shownState == QLatin1String("card");
    m_shownState = state;
    m_shownItemId = itemId;
    // From one card to the next the old one fades out as the new fades in.
    QPixmap leaving;
    QRect leavingGeometry;
    if (animate && m_body && m_body->isVisible()) {
        // The picture has to be taken while the old card is still laid out and visible, before it
        // is hidden below.
        leaving = m_body->grab();
        leavingGeometry = m_body->geometry();
    }
    if (m_body) {
        // Hidden at once, so that it takes no room beside the new body, and deleted later, as
        // events for it may still be waiting. Both pointers are cleared so that nothing reaches
        // the old card in between.
        m_body->hide();
        m_body->deleteLater();
        m_body = nullptr;
        m_card = nullptr;
    }
    QWidget* body = nullptr;
    if (state == QLatin1String("loading")) {
        body = new QWidget(this);
        auto* l = new QVBoxLayout(body);
        l->addStretch(1);
        l->addWidget(new GoldSpinner(36, body), 0, Qt::AlignCenter);
        l->addStretch(1);
    } else if (state == QLatin1String("scroll")) {
        body = new AdhkarScrollReaderBody(categoryTitle(), m_controller, this);
    } else if (state == QLatin1String("empty")) {
        body = new QWidget(this);
        body->setObjectName(QStringLiteral("adhkarEmptyState"));
        const AppTheme& theme = AppTheme::of(this);
        auto* l = new QVBoxLayout(body);
        l->addStretch(1);
        const QList<DhikrItem> all = m_controller.adhkar.value();
        // An empty wird has two causes. If items are loaded but all are excluded, for instance 4
        // of 4, the page offers to restore them; if none are loaded, it offers to try again.
        const bool allExcluded =
            !all.isEmpty() && m_controller.excludedItemIds.value().size() >= all.size() && active.isEmpty();
        QPointer<AdhkarDetailScreen> self(this);
        AdaptiveButton::Options options;
        options.prominent = true;
        if (allExcluded) {
            l->addWidget(
                adhkarCentredLabel(QCoreApplication::translate("AdhkarDetailScreen", "كل الأذكار مستبعدة من هذا الورد"),
                                   adhkarReaderFont(17, 800), theme.onSurface, body));
            l->addWidget(
                adhkarCentredLabel(QCoreApplication::translate("AdhkarDetailScreen", "يمكنك استعادتها للمتابعة."),
                                   adhkarReaderFont(13, 500), theme.mutedText, body));
            options.label = QCoreApplication::translate("AdhkarDetailScreen", "استعادة كل الأذكار");
            options.onPressed = [self] {
                if (!self) return;
                // The pointer is passed as a parameter because parameters are copied into the
                // coroutine's frame, while captures would go with the lambda. The task runs at
                // once up to its first co_await, so the check just made still holds when the
                // controller is read.
                startDetached([](QPointer<AdhkarDetailScreen> s) -> QCoro::Task<void> {
                    AdhkarController& c = s->m_controller;
                    co_await c.includeAllInProgression();
                    if (s) {
                        s->m_currentIndex = 0;
                        s->scheduleRefresh();
                    }
                }(self));
            };
        } else {
            l->addWidget(adhkarCentredLabel(QCoreApplication::translate("AdhkarDetailScreen", "تعذّر تحميل الأذكار"),
                                            adhkarReaderFont(17, 800), theme.onSurface, body));
            options.label = QCoreApplication::translate("AdhkarDetailScreen", "إعادة المحاولة");
            options.onPressed = [self] {
                if (!self) return;
                const auto id = self->requestedCategoryId();
                if (!id) return;
                startDetached([](QPointer<AdhkarDetailScreen> s, qint64 id) -> QCoro::Task<void> {
                    AdhkarController& c = s->m_controller;
                    const bool ok = co_await c.loadAdhkar(id);
                    if (!s) co_return;
                    // Remembering the id after a good load lets ensureCategoryLoaded() keep this
                    // list instead of fetching it again.
                    if (ok) s->m_loadedCategoryId = id;
                    s->m_currentIndex = 0;
                    s->m_shownState.clear();
                    s->scheduleRefresh();
                }(self, *id));
            };
        }
        auto* button = new AdaptiveButton(options, body);
        button->setObjectName(QStringLiteral("adhkarEmptyAction"));
        l->addSpacing(12);
        l->addWidget(button, 0, Qt::AlignHCenter);
        l->addStretch(1);
    } else if (state == QLatin1String("completed")) {
        QPointer<AdhkarDetailScreen> self(this);
        // The button on this page only sets the position back to the first card; the stored counts
        // stay as they are.
        body = new AdhkarClassicCompletionScreen(
            n,
            [self] {
                if (!self) return;
                self->m_currentIndex = 0;
                self->scheduleRefresh();
            },
            this);
    } else {
        // buildCard() sets m_body and adds the card to the layout itself, which is why this branch
        // returns before the common end.
        buildCard(active[m_currentIndex], animate);
        // The card that leaves, as a picture fading out over the one coming
        // in: it takes no taps and names no button, so every tap reaches the
        // new card.
        if (!leaving.isNull()) {
            // The picture is placed in the card's parent, the holder that the old card also lay
            // in, so the saved geometry fits. It fades over the same time as the new card appears.
            auto* picture = new FadingPicture(std::move(leaving), leavingGeometry, kAdvanceDelayMs,
                                              QEasingCurve::InCubic, m_card->parentWidget());
            picture->setObjectName(QStringLiteral("adhkarLeavingCard"));
        }
        return;
    }
    m_body = body;
    m_bodyLayout->addWidget(body);
}

// Builds the card for one dhikr and ties its buttons to the screen. The actions can outlive both
// card and screen, so they go through a guarded pointer.
void AdhkarDetailScreen::buildCard(const DhikrItem& item, bool animate) {
    QPointer<AdhkarDetailScreen> self(this);
    AdhkarCardView::Actions actions;
    const qint64 id = item.id;
    // Each action reads the item anew, so that it acts on today's counts.
    // A tap that reaches a card already replaced acts on nothing.
    const auto current = [self, id]() -> std::optional<DhikrItem> {
        if (!self || self->m_shownItemId != id) return std::nullopt;
        const QList<DhikrItem> active = self->m_controller.activeAdhkar();
        if (self->m_currentIndex < 0 || self->m_currentIndex >= active.size()) return std::nullopt;
        const DhikrItem& x = active[self->m_currentIndex];
        if (x.id != id) return std::nullopt;
        return x;
    };
    // A count tap is for the dhikr shown now, also when it lands on a card
    // that is being replaced by the next one: every tap counts.
    actions.count = [self] {
        if (self) self->countCurrent();
    };
    actions.undo = [self, current] {
        if (const auto x = current()) startDetached(self->undo(*x));
    };
    actions.next = [self] {
        if (self) self->goNext();
    };
    actions.picker = [self] {
        if (self) self->openProgressionPicker();
    };
    // Goes by the id of the card that was tapped, not by the position, so a late tap still marks
    // the dhikr it was meant for.
    actions.bookmark = [self, id] {
        if (self) startDetached(self->m_controller.toggleBookmark(id));
    };
    AdhkarCardView::State state;
    state.item = item;
    m_card = new AdhkarCardView(state, std::move(actions), this);
    m_body = m_card;
    // Fills in the position, counts and title before the card enters the layout, since the state
    // it was made with holds only the item.
    updateCard();
    m_bodyLayout->addWidget(m_card);
    if (animate) {
        auto* effect = new QGraphicsOpacityEffect(m_card);
        effect->setOpacity(0);
        m_card->setGraphicsEffect(effect);
        // The animation and its effect are children of the card, so a card replaced in the middle
        // of the fade takes them with it.
        auto* fade = new QPropertyAnimation(effect, "opacity", m_card);
        fade->setDuration(kAdvanceDelayMs);
        fade->setEasingCurve(QEasingCurve::OutCubic);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        QPointer<AdhkarCardView> card(m_card);
        // Once fully opaque the effect is removed, which also deletes it; left in place, it would
        // make each repaint go through an off-screen picture.
        connect(fade, &QPropertyAnimation::finished, m_card, [card] {
            if (card) card->setGraphicsEffect(nullptr);
        });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

// Gathers everything the card shows from current values. The active number leaves out excluded
// items while the total includes them, and the count comes from shownDone(), so held taps are part
// of it. A position outside the list leaves the card as it is.
void AdhkarDetailScreen::updateCard() {
    if (!m_card) return;
    const QList<DhikrItem> active = m_controller.activeAdhkar();
    if (m_currentIndex < 0 || m_currentIndex >= active.size()) return;
    AdhkarCardView::State s;
    s.item = active[m_currentIndex];
    s.position = m_currentIndex;
    s.active = active.size();
    s.all = m_controller.adhkar.value().size();
    s.customised = m_controller.hasProgressionCustomization();
    s.done = shownDone(s.item.id);
    s.bookmarked = m_controller.isItemBookmarked(s.item.id);
    s.title = categoryTitle();
    m_card->apply(s);
}
