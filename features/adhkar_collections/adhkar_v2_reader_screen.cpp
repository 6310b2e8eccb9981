/*
 * Shows a list of adhkar one card at a time, counts the recitations of each and goes on to a
 * completion screen after the last. m_entries and m_index are the shared state: taps, menu choices
 * and finished sheets change them, or the counts the controller keeps, and then call
 * showCurrent(), which picks the page, the bar and the card to match. Work that still needs the
 * reader after a write, a sheet or a pushed page holds a QPointer to it and checks that before
 * touching members again. A second widget loads a category behind a spinner and embeds the reader
 * once entries have arrived. The functions at the end build the reader for a personal collection
 * or from a ready request.
 */
#include "features/adhkar_collections/adhkar_v2_reader_screen.h"

#include "core/l10n/numerals.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/reduced_motion.h"
#include "ui/widgets/gold_spinner.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/round_glyph_button.h"
#include "data/adhkar/adhkar_v2_repository.h"
#include "features/adhkar/adhkar_fit_view.h"
#include "features/adhkar/adhkar_quran_passages.h"
#include "features/adhkar/adhkar_reader_shell.h"
#include "features/adhkar/adhkar_reader_style.h"
#include "features/adhkar/adhkar_reader_zoom.h"
#include "features/adhkar_collections/adhkar_deck.h"
#include "features/adhkar_collections/adhkar_reader_bar.h"
#include "features/adhkar_collections/adhkar_reader_prefs.h"
#include "features/adhkar_collections/adhkar_reader_toolbar.h"
#include "features/adhkar_collections/adhkar_slider_sheet.h"
#include "features/adhkar_collections/adhkar_v2_chrome.h"
#include "features/adhkar_collections/adhkar_v2_controller.h"
#include "features/adhkar_collections/adhkar_v2_reader_index_screen.h"
#include "features/adhkar_collections/adhkar_v2_sheet_pieces.h"
#include "features/adhkar_collections/adhkar_v2_source_sheet.h"
#include "features/adhkar_export/adhkar_reader_pdf_document.h"
#include "features/adhkar_export/adhkar_reader_pdf_export.h"
#include "features/adhkar_collections/adhkar_v2_toolbox.h"
#include "platform/base/error_text.h"
#include "platform/wake_lock/wake_lock.h"
#include "ui/widgets/text_colour.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QDebug>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

constexpr int kBand = 56;
constexpr int kCompactBand = 52;
// The two lanes nest: the body lane caps the page, whose column takes 16 from each side, and the
// deck lane caps what is left. In a 1000 wide window the body gets 852, the column 820 and the
// deck 600; in a 500 wide one the deck gets 468.
constexpr int kBodyMaxWidth = 852;
constexpr int kDeckMaxWidth = 600;
constexpr int kBottomMaxWidth = 620;
constexpr int kFadeInMs = 150;

QLabel* centredMessage(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(adhkarReaderFont(16, QFont::DemiBold));
    return label;
}

// Keeps its one child centred, as tall as itself and at most `maxWidth`
// wide: the reader's lanes on a wide desktop window.
class CentredLane : public QWidget {
public:
    CentredLane(QWidget* child, int maxWidth, QWidget* parent) : QWidget(parent), m_child(child), m_max(maxWidth) {
        child->setParent(this);
        // Sideways the lane takes whatever it is given, since centring needs the spare width. The
        // vertical policy is copied here once, so a policy the child takes later does not reach
        // the lane.
        setSizePolicy(QSizePolicy::Expanding, child->sizePolicy().verticalPolicy());
    }
    QSize sizeHint() const override { return m_child->sizeHint(); }
    // The width is capped like the child's own, so a child with a wide minimum cannot force the
    // window wider than the lane would ever let that child be.
    QSize minimumSizeHint() const override {
        return {std::min(m_child->minimumSizeHint().width(), m_max), m_child->minimumSizeHint().height()};
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        // A lane 1000 wide with a maximum of 600 puts the child at x = 200, 600 wide. Below the
        // maximum w equals width(), so x is 0 and the child fills the lane.
        const int w = std::min(width(), m_max);
        m_child->setGeometry((width() - w) / 2, 0, w, height());
    }

private:
    QWidget* m_child;
    int m_max;
};

QWidget* centredLane(QWidget* child, int maxWidth, QWidget* parent) { return new CentredLane(child, maxWidth, parent); }

// An entry without a preferred source and a source without a citation both give an empty string,
// so callers need no test of their own. referenceOf() works the same way.
QString citationOf(const AdhkarV2CategoryEntry& e) {
    return e.preferredSource ? e.preferredSource->sourceCitationRaw.value_or(QString()) : QString();
}
QString referenceOf(const AdhkarV2CategoryEntry& e) {
    return e.preferredSource ? e.preferredSource->referenceRaw.value_or(QString()) : QString();
}
// The entry's own display text wins over the source's raw one. A display text that is present but
// empty counts as absent and falls through to the source.
QString benefitOf(const AdhkarV2CategoryEntry& e) {
    if (e.benefitDisplayAr && !e.benefitDisplayAr->isEmpty()) return *e.benefitDisplayAr;
    return e.preferredSource ? e.preferredSource->benefitRaw.value_or(QString()) : QString();
}

bool wholeQuranOf(const AdhkarV2CategoryEntry& e) {
    // The optional source is turned into a pointer, null when there is none, and the source type
    // is then passed as nullopt to match.
    const AdhkarV2EntrySource* source = e.preferredSource ? &*e.preferredSource : nullptr;
    return adhkarEntryIsWholeQuran(adhkarCitationOf(source), e.entryKey,
                                   source ? std::optional(source->sourceType) : std::nullopt);
}

// The citation and reference that are not blank, joined for the card's
// spoken label.
QString spokenSourceOf(const AdhkarV2CategoryEntry& e) {
    // Blank parts are dropped before joining, so a lone citation is read out without a trailing
    // separator, and an entry with neither gives an empty string.
    QStringList parts;
    for (const QString& s : {citationOf(e), referenceOf(e)})
        if (!s.trimmed().isEmpty()) parts << s;
    return parts.join(QStringLiteral("، "));
}

}  // namespace

AdhkarV2ReaderScreen::AdhkarV2ReaderScreen(AdhkarV2ReaderRequest request, AdhkarV2Controller& controller,
                                           AdhkarV2Routes routes, QWidget* parent)
    : QWidget(parent), m_request(std::move(request)), m_controller(controller), m_routes(std::move(routes)) {
    setObjectName(QStringLiteral("adhkarV2Reader"));
    // The adhkar screens read right to left whatever the interface language.
    setLayoutDirection(Qt::RightToLeft);
    setAutoFillBackground(true);
    m_entries = m_request.entries;
    m_title = m_request.title;
    // The empty list is handled apart because std::clamp needs its lower bound not to exceed the
    // upper one, and count() - 1 would be -1. With 5 entries, a requested index of 9 becomes 4.
    m_index = m_entries.isEmpty() ? 0 : std::clamp(m_request.initialIndex, 0, count() - 1);

    m_backdrop = new AdhkarAnimatedGradient(palette().color(QPalette::Window), this);
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("adhkarV2ReaderContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* back = new GlassBackButton({}, 48);
    m_menu = new AdhkarV2ToolbarMenuButton(
        {}, [this](const QString& id) { handleMenuAction(id); }, 48);
    m_bar = new GradientToolbar(back, new AdhkarReaderBarTitle(m_title), {m_menu},
                                adhkarReaderCompact(this) ? kCompactBand : kBand, content);
    FloatingRouteChrome::mark(m_bar);
    column->addWidget(m_bar);

    auto* bodyHost = new QWidget(content);
    m_body = new QStackedLayout(bodyHost);
    m_deckPage = new QWidget(bodyHost);
    auto* deckColumn = new QVBoxLayout(m_deckPage);
    deckColumn->setContentsMargins(16, 4, 16, 8);
    m_deck = new AdhkarDeck(2);
    deckColumn->addWidget(centredLane(m_deck, kDeckMaxWidth, m_deckPage), 1);
    // This lane has to be the first page added: showCurrent() reaches the deck as
    // m_body->widget(0). The page in the stack is the lane around m_deckPage, not m_deckPage
    // itself.
    m_body->addWidget(centredLane(m_deckPage, kBodyMaxWidth, bodyHost));
    // The deck waits for the passages table, which tells it where the
    // Quran inside a text is.
    m_waiting = new QWidget(bodyHost);
    m_body->addWidget(m_waiting);
    m_empty = centredMessage(QString(), bodyHost);
    m_body->addWidget(m_empty);
    column->addWidget(bodyHost, 1);

    m_bottom = new QWidget(content);
    FloatingRouteChrome::mark(m_bottom);
    // One effect on the shared container fades whichever bar it holds, the toolbar or the add bar
    // that showCurrent() builds later.
    m_bottomFade = new QGraphicsOpacityEffect(m_bottom);
    m_bottomFade->setOpacity(1);
    m_bottom->setGraphicsEffect(m_bottomFade);
    m_fadeIn = new QVariantAnimation(this);
    m_fadeIn->setStartValue(0.0);
    m_fadeIn->setEndValue(1.0);
    m_fadeIn->setDuration(kFadeInMs);
    connect(m_fadeIn, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { m_bottomFade->setOpacity(v.toReal()); });
    // Faded out for a sheet, the bars step aside.
    connect(m_fadeIn, &QVariantAnimation::finished, this, [this] {
        // The signal comes at the natural end of a fade in either direction, so the flag tells
        // fading out from fading in. A fade cut short by stop() does not emit it and hides
        // nothing.
        if (m_sheetOpen) m_bottom->hide();
    });
    auto* bottomStack = new QVBoxLayout(m_bottom);
    bottomStack->setContentsMargins(0, 0, 0, 0);
    m_toolbarBar = new QWidget(m_bottom);
    auto* toolbarRow = new QHBoxLayout(m_toolbarBar);
    toolbarRow->setContentsMargins(16, 4, 16, adhkarReaderCompact(this) ? 4 : 8);
    m_toolbar = new AdhkarReaderToolbar({.textSize = [this] { openSheet(showAdhkarTextSizeSheet(this)); },
                                         .autoAdvance =
                                             [this] {
                                                 // Turning auto-advance off happens at once, while a
                                                 // tap with it off leads to the pace sheet. The
                                                 // preference is read at the tap, not when the
                                                 // toolbar is built.
                                                 if (AdhkarReaderPrefs::autoAdvance().value())
                                                     AdhkarReaderPrefs::setAutoAdvance(false);
                                                 else
                                                     openSheet(showAdhkarPaceSheet(this));
                                             },
                                         // Always to the opposite of what is shown.
                                         .toggleDark = [this] { AdhkarReaderPrefs::setReaderDark(!isDark()); }},
                                        false);
    toolbarRow->addWidget(centredLane(m_toolbar, kBottomMaxWidth, m_toolbarBar));
    bottomStack->addWidget(m_toolbarBar);
    column->addWidget(m_bottom);

    // Both fill the reader.
    auto* stack = new QStackedLayout(this);
    // StackAll keeps both widgets visible, where the default mode would show one of them. The
    // backdrop is added second, so the content is raised above it to stay readable and to receive
    // the taps.
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->addWidget(content);
    stack->addWidget(m_backdrop);
    content->raise();

    // The subscriptions come after the widgets because their callbacks reach the toolbar, the
    // menu, the deck and the bottom bar through showCurrent(). The handles are kept as members so
    // that they live no longer than the reader.
    m_subscriptions.push_back(AdhkarReaderPrefs::readerDark().subscribe([this](const auto&) { applyReaderTheme(); }));
    m_passages = AdhkarQuranPassages::loaded().subscribe([this](const auto&) { showCurrent(); });
    // Switching keep-awake in the text-size sheet applies at once.
    m_keepAwake = AdhkarReaderPrefs::keepAwake().subscribe([this](bool) { syncWakeLock(); });
    // The reader goes in as a parameter, not as a capture: parameters are copied into the
    // coroutine's frame, while captures stay in the closure, a temporary that is gone when this
    // statement ends. The pointer is then checked after the load, as the reader may have closed
    // meanwhile.
    startDetached([](QPointer<AdhkarV2ReaderScreen> self) -> QCoro::Task<void> {
        co_await AdhkarReaderPrefs::load();
        if (self) self->syncWakeLock();
    }(this));
    startDetached(AdhkarReaderZoom::load());
    startDetached([]() -> QCoro::Task<void> { co_await AdhkarQuranPassages::load(); }());
    // This draws the first state, since applyReaderTheme() ends in showCurrent(). If the passages
    // table is not there yet, the waiting page shows, and the subscription above calls
    // showCurrent() again.
    applyReaderTheme();
    refreshProgress();
}

AdhkarV2ReaderScreen::~AdhkarV2ReaderScreen() {
    // The handle is dropped before the lock is released, so a preference change cannot call
    // syncWakeLock() on a reader that is being torn down and turn the lock on again.
    m_keepAwake = {};
    // Leaving the reader lets the display sleep, whatever the preference.
    try {
        // A destructor is noexcept by default, so an exception escaping from here would end the
        // program.
        WakeLock::disable();
    } catch (...) {}
}

// Runs once after the preferences have loaded and again on each change of keep-awake, and it reads
// the value afresh rather than taking it from the caller.
void AdhkarV2ReaderScreen::syncWakeLock() {
    try {
        WakeLock::toggle(AdhkarReaderPrefs::keepAwake().value());
    } catch (...) {
        // A platform that refuses leaves the display as it is.
    }
}

bool AdhkarV2ReaderScreen::isDark() const { return AppColors::isDark(this); }

void AdhkarV2ReaderScreen::applyReaderTheme() {
    // Three cases: true or false forces the reader's own theme, and no value means it follows the
    // program.
    const std::optional<bool> forced = AdhkarReaderPrefs::readerDark().value();
    // Setting a palette sends PaletteChange to this widget during the call. The flag makes
    // changeEvent() skip it; otherwise the card could be built there and once more at the end of
    // this method.
    m_applyingTheme = true;
    if (forced)
        applyAppTheme(*forced ? buildAppDarkTheme(AppColors::trueBlack()) : lightTheme(), this);
    else
        setPalette(QPalette());
    m_applyingTheme = false;
    // The palette is read after the theme has been applied. Taken earlier, the backdrop would keep
    // the colour of the theme being left.
    m_backdrop->setBase(palette().color(QPalette::Window));
    m_toolbar->setDark(isDark());
    showCurrent();
}

void AdhkarV2ReaderScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The program's theme changed under a reader that follows it.
    if (event->type() != QEvent::PaletteChange || m_applyingTheme) return;
    const bool dark = isDark();
    m_backdrop->setBase(palette().color(QPalette::Window));
    // The toolbar remembers which look it shows, and the comparison with it finds a real switch
    // between light and dark. A palette change that stays on the same side only recolours the
    // backdrop and leaves the card alone.
    if (dark != m_toolbar->isDarkShown()) {
        m_toolbar->setDark(dark);
        showCurrent();
    }
}

// The pointer leads into m_entries and is good only until that list changes, which is why the
// coroutines copy the entry before they wait. The index is clamped: on the completion screen, with
// m_index 5 of 5 entries, this still gives the last entry, so callers for whom that matters ask
// hasCurrentEntry() first.
const AdhkarV2CategoryEntry* AdhkarV2ReaderScreen::entry() const {
    if (m_entries.isEmpty()) return nullptr;
    return &m_entries[std::clamp(m_index, 0, count() - 1)];
}

// The scope under which counts are looked up. It is empty for a personal collection even though
// its request carries a category id, and also when the request names no category.
QString AdhkarV2ReaderScreen::scope() const {
    if (isPersonal()) return {};
    return m_request.categoryId.value_or(QString());
}

int AdhkarV2ReaderScreen::doneOf(const AdhkarV2CategoryEntry& e) const {
    return m_controller.sessionState().doneCountForEntry(e, scope());
}

// A snapshot for the index page, keyed by entry id. Counts that change later do not reach a map
// already handed over.
QHash<qint64, int> AdhkarV2ReaderScreen::doneCounts() const {
    QHash<qint64, int> out;
    for (const AdhkarV2CategoryEntry& e : m_entries) out.insert(e.id, doneOf(e));
    return out;
}

void AdhkarV2ReaderScreen::refreshProgress() {
    // Called after everything here that changes counts or entries, so the category's progress
    // follows the reader. Personal collections and requests without a category skip it.
    if (m_request.categoryId && !isPersonal()) m_controller.refreshCategoryProgress(*m_request.categoryId, m_entries);
}

// isHidden() tells whether a widget was hidden explicitly, so the answer is right even before the
// window is on screen, where isVisible() would still be false.
QWidget* AdhkarV2ReaderScreen::bottomBar() const {
    // While a sheet is open the bars are fading out or gone.
    if (m_bottom->isHidden() || m_sheetOpen) return nullptr;
    if (!m_toolbarBar->isHidden()) return m_toolbarBar;
    if (m_addBar && !m_addBar->isHidden()) return m_addBar;
    return nullptr;
}

// Holds text only for an empty category. The empty page of a personal collection is a block of its
// own and gives an empty string here.
QString AdhkarV2ReaderScreen::emptyText() const {
    return m_body->currentWidget() == m_empty ? m_empty->text() : QString();
}

AdhkarReaderSharePayload AdhkarV2ReaderScreen::sharePayload() const {
    AdhkarReaderSharePayload p;
    // The title is set in every state; on the completion screen or with no entries the other
    // fields keep their defaults.
    p.title = m_title;
    if (const AdhkarV2CategoryEntry* e = hasCurrentEntry() ? entry() : nullptr) {
        p.text = e->textAr;
        p.source = citationOf(*e);
        p.reference = referenceOf(*e);
        p.count = e->target();
        p.entryKey = e->entryKey;
        p.wholeQuran = wholeQuranOf(*e);
    }
    return p;
}

// Decides whether the menu offers sharing without diacritics, and a single Quran run or any piece
// that is not prose is enough to refuse it. The answer depends on the passages table, so
// showCurrent() asks again through menuActions() once the table has loaded.
bool AdhkarV2ReaderScreen::isPureProse() const {
    const AdhkarV2CategoryEntry* e = hasCurrentEntry() ? entry() : nullptr;
    if (!e || wholeQuranOf(*e)) return false;
    const auto table = AdhkarQuranPassages::cached();
    for (const AdhkarPiece& piece : adhkarPieces(e->textAr, e->entryKey, table.get())) {
        const auto* prose = std::get_if<AdhkarProsePiece>(&piece);
        if (!prose) return false;
        for (const AdhkarTextRun& run : prose->runs)
            if (run.isQuran) return false;
    }
    return true;
}

QList<AdhkarV2MenuAction> AdhkarV2ReaderScreen::menuActions() const {
    QList<AdhkarV2MenuAction> actions;
    if (hasCurrentEntry()) {
        // The four share items of the readers' shared share menu.
        const QStringList symbols{QStringLiteral("doc.on.doc"), QStringLiteral("square.and.arrow.up"),
                                  QStringLiteral("doc.richtext"), QStringLiteral("photo")};
        // The symbols above are matched to these items by position, so their order has to follow
        // this list. An item beyond the fourth would get an empty symbol, because value() returns
        // a default when out of range. The prefix marks the id for handleMenuAction(), which
        // strips it.
        const auto items = AdhkarReaderShell::shareMenuItems(true);
        for (int i = 0; i < items.size(); ++i)
            actions << AdhkarV2MenuAction{QStringLiteral("share:") + items[i].value, items[i].label, items[i].icon,
                                          false, symbols.value(i)};
        if (isPureProse())
            actions << AdhkarV2MenuAction{QStringLiteral("plain"),
                                          QCoreApplication::translate("AdhkarV2ReaderScreen", "مشاركة النص دون تشكيل"),
                                          faSolid(0xF031), false, QStringLiteral("textformat")};
    }
    // The category id set on a personal request must not lead to a pin, so the collection kind is
    // tested first.
    if (!isPersonal() && m_request.categoryId && !m_request.categoryId->isEmpty()) {
        const bool pinned = m_controller.isPinnedCategory(*m_request.categoryId);
        actions << AdhkarV2MenuAction{QStringLiteral("pin"),
                                      pinned ? QCoreApplication::translate("AdhkarV2ReaderScreen", "إزالة الحفظ")
                                             : QCoreApplication::translate("AdhkarV2ReaderScreen", "حفظ"),
                                      pinned ? faSolid(0xF02E) : faRegular(0xF02E), false,
                                      pinned ? QStringLiteral("bookmark.slash") : QStringLiteral("bookmark")};
    }
    // Uses the same limit as openEntriesIndexView(), which returns at once for fewer than two
    // entries.
    if (count() > 1)
        actions << AdhkarV2MenuAction{QStringLiteral("index"),
                                      QCoreApplication::translate("AdhkarV2ReaderScreen", "عرض كل الأذكار"),
                                      faSolid(0xF0CA), false, QStringLiteral("list.bullet")};
    if (isPersonal()) {
        actions << AdhkarV2MenuAction{QStringLiteral("add"),
                                      QCoreApplication::translate("AdhkarV2ReaderScreen", "أضف أذكارًا"),
                                      faSolid(0xF055), false, QStringLiteral("plus.circle")}
                << AdhkarV2MenuAction{QStringLiteral("rename"),
                                      QCoreApplication::translate("AdhkarV2ReaderScreen", "إعادة تسمية"),
                                      faSolid(0xF304), false, QStringLiteral("pencil")}
                << AdhkarV2MenuAction{QStringLiteral("manage"),
                                      QCoreApplication::translate("AdhkarV2ReaderScreen", "إدارة الأذكار"),
                                      faSolid(0xF03A), false, QStringLiteral("list.bullet")}
                << AdhkarV2MenuAction{QStringLiteral("delete"),
                                      QCoreApplication::translate("AdhkarV2ReaderScreen", "حذف المجموعة"),
                                      faSolid(0xF1F8), true, QStringLiteral("trash")};
    }
    return actions;
}

// The ids are the ones menuActions() hands out, plus "add", which the button on the empty personal
// page sends too. An id that matches no branch does nothing.
void AdhkarV2ReaderScreen::handleMenuAction(const QString& id) {
    if (id.startsWith(QLatin1String("share:"))) {
        // mid(6) cuts the six characters of "share:", so "share:photo" passes on as "photo". The
        // payload is taken now, while the PDF callback builds its context at the moment it runs.
        AdhkarReaderShell::handleShareMenuSelection(id.mid(6), this, sharePayload(), [this] {
            startDetached(showAdhkarReaderPdfScopeSheet(this, exportContext()));
        });
    } else if (id == QLatin1String("plain")) {
        sharePlain();
    } else if (id == QLatin1String("index")) {
        startDetached(openEntriesIndexView());
    } else if (id == QLatin1String("add")) {
        startDetached(openAddCustomDua());
    } else if (id == QLatin1String("rename")) {
        startDetached(renameCollection());
    } else if (id == QLatin1String("manage")) {
        startDetached(openManageEntries());
    } else if (id == QLatin1String("delete")) {
        startDetached(deleteCollection());
    } else if (id == QLatin1String("pin") && m_request.categoryId) {
        m_controller.togglePinnedCategory(*m_request.categoryId);
        // The menu names the other choice now.
        showCurrent();
    }
}

AdhkarReaderPdfExportContext AdhkarV2ReaderScreen::exportContext() const {
    AdhkarReaderPdfExportContext context;
    context.title = m_title;
    context.categoryId = m_request.categoryId.value_or(QString());
    context.collectionId = m_request.collectionId;
    context.collectionTitle = m_request.collectionTitle;
    context.entries = pdfEntriesFromV2(m_entries, AdhkarQuranPassages::cached().get());
    // Past the last entry the index is brought back: 5 of 5 gives 4. The inner max keeps the range
    // valid for an empty list, where the result is 0.
    context.currentIndex = std::clamp(m_index, 0, std::max(0, count() - 1));
    context.collectionEntryCount = m_request.collectionEntryCount;
    context.isCustomCollection = isPersonal();
    if (m_request.collectionId) {
        // The controller lives as long as the program.
        AdhkarV2Controller* controller = &m_controller;
        // The controller pointer and the id are copied so that the loader does not depend on the
        // reader, which may be closed when it runs. After its wait the loader uses neither of
        // them.
        const QString collectionId = *m_request.collectionId;
        context.loadFullCollection = [controller, collectionId]() -> QCoro::Task<QList<AdhkarReaderPdfEntry>> {
            const QList<AdhkarV2CategoryEntry> all = co_await controller->loadCollectionEntries(collectionId);
            co_return pdfEntriesFromV2(all, AdhkarQuranPassages::cached().get());
        };
    }
    return context;
}

// A null bottom means a page without a bar. With no sheet open the container simply follows
// bottom. With a sheet open it is hidden, except while a fade is running and there is a bar: then
// it is left alone, so the fade can finish and the finished handler hides it.
void AdhkarV2ReaderScreen::showBody(QWidget* body, QWidget* bottom) {
    m_body->setCurrentWidget(body);
    m_toolbarBar->setVisible(bottom == m_toolbarBar);
    if (m_addBar) m_addBar->setVisible(bottom == m_addBar);
    // While a sheet of the reader is open its bars step aside (after their
    // fade); they keep their state.
    if (!m_sheetOpen || bottom == nullptr || m_fadeIn->state() != QAbstractAnimation::Running)
        m_bottom->setVisible(bottom != nullptr && !m_sheetOpen);
}

// The order of the tests matters: no entries, then finished, then passages table missing, then a
// card. The steps before them run in every state, so menu and title are right on the empty and
// completion pages too. keepCard asks for an update in place and is honoured only when the card on
// screen still fits.
void AdhkarV2ReaderScreen::showCurrent(bool keepCard) {
    // The platform tells no change of its motion choice: the backdrop reads
    // it again whenever the reader shows a new state.
    m_backdrop->applyMotion();
    const QList<AdhkarV2MenuAction> actions = menuActions();
    m_menu->setActions(actions);
    m_menu->setVisible(!actions.isEmpty());
    // The bar hands back a plain widget, hence the cast. The comparison avoids setting a title
    // that has not changed.
    if (auto* title = qobject_cast<AdhkarReaderBarTitle*>(m_bar->titleView()); title && title->title() != m_title)
        title->setTitle(m_title);
    if (m_entries.isEmpty()) {
        if (isPersonal()) {
            // The empty block and its add bar are built on first need and then kept, since a
            // personal collection can become empty and be filled again while the reader is open.
            if (!m_personalEmpty) {
                m_personalEmpty = new AdhkarV2EmptyStateBlock(
                    faSolid(0xF5FD),
                    QCoreApplication::translate("AdhkarV2ReaderScreen", "لا توجد أذكار في هذه المجموعة بعد"),
                    QCoreApplication::translate("AdhkarV2ReaderScreen", "أضف أذكارًا من التطبيق أو اكتب ذكرًا مخصصًا"));
                m_body->addWidget(m_personalEmpty);
            }
            if (!m_addBar) {
                m_addBar = new AdhkarV2PinnedBottomBar(
                    adhkarV2PinnedProminentButton(QCoreApplication::translate("AdhkarV2ReaderScreen", "أضف أذكارًا"),
                                                  [this] { handleMenuAction(QStringLiteral("add")); }),
                    16, 0, m_bottom);
                m_addBar->setObjectName(QStringLiteral("adhkarV2PersonalAddBar"));
                m_bottom->layout()->addWidget(m_addBar);
            }
            showBody(m_personalEmpty, m_addBar);
        } else {
            m_empty->setText(QCoreApplication::translate("AdhkarV2ReaderScreen", "لا توجد أذكار في هذا الورد"));
            showBody(m_empty, nullptr);
        }
        return;
    }
    if (isFinished()) {
        // Built once per completion, with the count as it stands. Later calls while still finished
        // show the same page again.
        if (!m_finished) {
            m_finished = AdhkarReaderShell::completionScreen([this] { RouteNavigator::maybePop(this); },
                                                             [this] { startDetached(restartRoutine()); }, count(),
                                                             m_body->parentWidget());
            m_body->addWidget(m_finished);
        }
        showBody(m_finished, nullptr);
        return;
    }
    // Back on an entry, the page is dropped so that the next completion gets a new one. It is
    // hidden first because deleteLater() acts only on a later turn of the event loop, and the call
    // may come from a button on that very page.
    if (m_finished) {
        m_finished->hide();
        m_finished->deleteLater();
        m_finished = nullptr;
    }
    // Without the table the text cannot be split into its pieces, so no card is built. The
    // subscription made in the constructor returns here once it is loaded.
    const auto table = AdhkarQuranPassages::cached();
    if (!table) {
        showBody(m_waiting, m_toolbarBar);
        return;
    }
    showBody(m_body->widget(0), m_toolbarBar);
    const AdhkarV2CategoryEntry& e = *entry();
    const int done = doneOf(e);
    const int target = e.target();
    AdhkarDeckCard::Options card;
    // Positions shown to the user start at 1, while m_index starts at 0.
    card.position = m_index + 1;
    card.total = count();
    card.pieces = adhkarPieces(e.textAr, e.entryKey, table.get(), wholeQuranOf(e));
    card.spokenLabel = adhkarDhikrLabel(done, m_index + 1, spokenSourceOf(e), target, e.textAr, count());
    card.done = done;
    card.target = target;
    card.onTap = [this] { startDetached(onPrimaryAction()); };
    // A missing callback is how the card learns that an action is not available: no undo at a
    // count of zero, no next on the last entry, no previous on the first.
    if (done >= 1) card.onUndo = [this] { startDetached(undoCount()); };
    card.onSource = [this] { startDetached(openSource()); };
    card.saved = !isPersonal() && m_controller.sessionState().isSavedToAzkari(e);
    card.onSave = [this] { startDetached(openSaveToAzkari()); };
    card.onShare = [this] {
        AdhkarReaderShell::handleShareMenuSelection(QStringLiteral("share"), this, sharePayload());
    };
    card.onShareAsPicture = [this] { shareAsPicture(); };
    if (m_index < count() - 1) card.onNext = [this] { goNext(); };
    if (m_index > 0) card.onPrevious = [this] { goBack(); };
    // The number of entries still to come, at most 2. With 5 entries, index 0 gives 2, index 3
    // gives 1 and index 4 gives 0.
    m_deck->setDepth(std::clamp(count() - m_index - 1, 0, 2));
    m_deck->setNavigation(
        m_index > 0, m_index < count() - 1, [this] { goBack(); }, [this] { goNext(); });
    // A count on the card on screen keeps it and animates its chip.
    AdhkarDeckCard* shown = m_deck->card();
    // Personal entries carry ids across the whole 64-bit range: the key is
    // made in unsigned arithmetic, which wraps where a signed product would
    // overflow.
    const qint64 key = qint64(quint64(e.id) * 1000u + quint64(m_index));
    // The key joins entry and place: id 42 at index 3 gives 42003, so the same entry at another
    // place counts as another card. Undo and saved must match as well, since setCount() does not
    // change them. With a target of 3, going from 0 to 1 builds a new card because undo appears,
    // and going from 1 to 2 updates it. The kept callbacks stay right because they capture only
    // the reader and read its state when called.
    if (keepCard && shown && m_deck->key() == key && bool(shown->options().onUndo) == bool(card.onUndo) &&
        shown->options().saved == card.saved) {
        shown->setCount(done, target);
        shown->setSpokenLabel(card.spokenLabel);
        return;
    }
    // m_direction is 1 for a step forward and -1 for a step back, as goTo() and advanceToNext()
    // set it.
    m_deck->setCard(new AdhkarDeckCard(std::move(card), m_deck), key, m_direction);
}

QCoro::Task<void> AdhkarV2ReaderScreen::onPrimaryAction() {
    // m_busy covers both the write and the wait before auto-advance, so a quick second tap is
    // dropped, not queued.
    if (m_busy || !hasCurrentEntry()) co_return;
    const AdhkarV2CategoryEntry e = *entry();
    const int done = doneOf(e);
    const int target = e.target();
    if (done >= target) {
        // A completed card moves on, without writing and without feedback.
        advanceToNext();
        co_return;
    }
    // The entry and its counts are read again in there, but nothing has been awaited since the
    // checks above, so they are the same.
    co_await countTask();
}

QCoro::Task<void> AdhkarV2ReaderScreen::countTask() {
    // Taken before the first wait. After each later one it tells whether the reader still exists,
    // and if not, no member may be touched.
    QPointer<AdhkarV2ReaderScreen> self(this);
    const AdhkarV2CategoryEntry e = *entry();
    // The count before the write. The choice of feedback below works with done + 1, so it does not
    // depend on where the reader stands when the write returns.
    const int done = doneOf(e);
    const int target = e.target();
    // Remembered to notice a step by hand: goTo() and restartRoutine() raise m_steps, while
    // advanceToNext() does not.
    const quint64 steps = m_steps;
    // Every way out of this coroutine with the reader still alive has to clear the flag, or the
    // card would ignore further taps and undo.
    m_busy = true;
    std::exception_ptr failure;
    try {
        if (isPersonal())
            co_await m_controller.incrementDoneForPersonalEntry(e);
        else
            co_await m_controller.incrementDoneForEntry(e, m_index, m_request.categoryId, m_entries);
    } catch (...) {
        // The exception is held until m_busy has been cleared and then goes on to whoever started
        // the task, so a failed write does not block the next tap.
        failure = std::current_exception();
    }
    if (failure) {
        if (self) m_busy = false;
        std::rethrow_exception(failure);
    }
    if (!self) co_return;
    // If the user stepped on during the write, the key no longer matches and the card for the
    // present place is built instead.
    showCurrent(true);
    refreshProgress();
    // With a target of 3, a count going from 1 to 2 gives the counting feedback, and one going
    // from 2 to 3 gives the completion feedback and goes on to auto-advance.
    if (done + 1 < target) {
        AdhkarReaderPrefs::feelCount();
        m_busy = false;
        co_return;
    }
    AdhkarReaderPrefs::feelComplete();
    if (!AdhkarReaderPrefs::autoAdvance().value()) {
        m_busy = false;
        co_return;
    }
    // Reduced motion halves the wait: a pace of 900 ms becomes 450 ms. m_busy stays set
    // throughout, but goNext() and goBack() do not look at it, so stepping by hand still works.
    int delay = adhkar_pace::delayMs(AdhkarReaderPrefs::pace().value());
    if (platformReducesMotion()) delay = qRound(delay / 2.0);
    // Taps during the wait are ignored.
    co_await QCoro::sleepFor(std::chrono::milliseconds(delay));
    if (!self) co_return;
    // A step by hand during the wait has already chosen where the reader
    // is; moving on from there would skip an entry the user has not read.
    if (steps == m_steps) advanceToNext();
    m_busy = false;
}

// Shares m_busy with counting, so an undo cannot overlap a write or the auto-advance wait. At zero
// it returns before taking the flag; otherwise a count of 3 is written back as 2.
QCoro::Task<void> AdhkarV2ReaderScreen::undoCount() {
    if (m_busy || !hasCurrentEntry()) co_return;
    const AdhkarV2CategoryEntry e = *entry();
    const int done = doneOf(e);
    if (done <= 0) co_return;
    QPointer<AdhkarV2ReaderScreen> self(this);
    m_busy = true;
    std::exception_ptr failure;
    try {
        if (isPersonal())
            co_await m_controller.setDoneCountForPersonalEntry(e, done - 1);
        else
            co_await m_controller.setDoneCountForEntry(e, done - 1, m_index, m_request.categoryId, m_entries);
    } catch (...) {
        // Held for the same reason as in countTask(): the flag is cleared before the error travels
        // on.
        failure = std::current_exception();
    }
    if (failure) {
        if (self) m_busy = false;
        std::rethrow_exception(failure);
    }
    if (!self) co_return;
    showCurrent(true);
    refreshProgress();
    AdhkarReaderPrefs::feelUndo();
    m_busy = false;
}

// The way to move by hand, used by the arrows and by the index page. It stays within the entries
// and so cannot reach the completion screen, and raising m_steps cancels an auto-advance that is
// still waiting. The direction is set before m_index changes, as it compares the two places.
void AdhkarV2ReaderScreen::goTo(int index) {
    if (m_entries.isEmpty()) return;
    const int target = std::clamp(index, 0, count() - 1);
    m_direction = target < m_index ? -1 : 1;
    m_index = target;
    ++m_steps;
    showCurrent();
}

void AdhkarV2ReaderScreen::goNext() {
    // On the last entry nothing happens; finishing is left to onPrimaryAction() on a completed
    // card and to auto-advance.
    if (m_index >= count() - 1) return;
    goTo(m_index + 1);
    AdhkarReaderPrefs::feelUndo();
}

void AdhkarV2ReaderScreen::goBack() {
    if (m_index <= 0) return;
    goTo(m_index - 1);
    AdhkarReaderPrefs::feelUndo();
}

void AdhkarV2ReaderScreen::advanceToNext() {
    // Not clamped: from the last entry this reaches the completion screen.
    m_direction = 1;
    // With 3 entries, a step from index 2 leaves m_index at 3, one past the end. The methods that
    // index the list clamp it or check for a current entry first.
    m_index += 1;
    showCurrent();
}

QCoro::Task<void> AdhkarV2ReaderScreen::restartRoutine() {
    QPointer<AdhkarV2ReaderScreen> self(this);
    // Everything the loop needs is copied, so the reset runs to its end even if the reader closes
    // halfway. The entries are written one after another, and a write that throws ends the loop,
    // with the earlier ones already at zero and the reader where it was.
    const QList<AdhkarV2CategoryEntry> entries = m_entries;
    const bool personal = isPersonal();
    const std::optional<QString> categoryId = m_request.categoryId;
    AdhkarV2Controller& controller = m_controller;
    for (const AdhkarV2CategoryEntry& e : entries) {
        if (personal)
            co_await controller.setDoneCountForPersonalEntry(e, 0);
        else
            co_await controller.setDoneCountForEntry(e, 0, 0, categoryId, entries);
    }
    if (!self) co_return;
    m_index = 0;
    // Counts as a step by hand, so an auto-advance still waiting does not move the reader off the
    // first entry.
    ++m_steps;
    showCurrent();
    refreshProgress();
}

QCoro::Task<void> AdhkarV2ReaderScreen::openEntriesIndexView() {
    if (count() < 2 || !m_routes.pushPage) co_return;
    QPointer<AdhkarV2ReaderScreen> self(this);
    // Shared between this coroutine and the page's callback, so the place can be written whichever
    // of the two ends first.
    auto chosen = std::make_shared<std::optional<int>>();
    auto* page = new AdhkarV2ReaderIndexScreen(m_title, m_entries, m_index, doneCounts(), {},
                                               [chosen](int place) { *chosen = place; });
    QPointer<QWidget> guard(page);
    m_routes.page(this, page);
    // The choice is read after the page has been destroyed. A page that is already gone after the
    // push is not waited for, and one closed without a choice leaves the value empty and the
    // reader where it was.
    if (guard) co_await untilDestroyed(guard);
    if (self && *chosen) goTo(**chosen);
}

QCoro::Task<void> AdhkarV2ReaderScreen::openSource() {
    if (!hasCurrentEntry()) co_return;
    const AdhkarV2CategoryEntry e = *entry();
    co_await showAdhkarSourceSheet(this, benefitOf(e), referenceOf(e), citationOf(e));
}

QCoro::Task<void> AdhkarV2ReaderScreen::openSaveToAzkari() {
    if (!hasCurrentEntry()) co_return;
    QPointer<AdhkarV2ReaderScreen> self(this);
    const AdhkarV2CategoryEntry e = *entry();
    // An entry without a display title is named by its text, so the sheet has something to show.
    co_await showAdhkarV2SaveToCollectionsSheet(this, m_controller, e.entryKey,
                                                e.displayTitleAr.isEmpty() ? e.textAr : e.displayTitleAr);
    // The card shows whether the entry is in a collection now.
    if (self) self->showCurrent();
}

// The collection is read without a test here and in renameFlow(), so both must be started through
// the methods that check isPersonal() first.
QCoro::Task<void> AdhkarV2ReaderScreen::addDuaFlow() {
    QPointer<AdhkarV2ReaderScreen> self(this);
    const QString collectionId = m_request.personalCollection->collectionId;
    const bool added = co_await showAdhkarV2AddCustomDuaSheet(this, m_controller, collectionId);
    // The entries are loaded again only when something was added. A cancelled sheet leaves the
    // card as it is.
    if (added && self) co_await self->reloadPersonalEntries();
}

QCoro::Task<void> AdhkarV2ReaderScreen::renameFlow() {
    QPointer<AdhkarV2ReaderScreen> self(this);
    AdhkarV2Controller& controller = m_controller;
    const QString collectionId = m_request.personalCollection->collectionId;
    const QString name = m_title;
    const std::optional<QString> chosen = co_await showAdhkarV2CollectionNameSheet(
        this, controller, QCoreApplication::translate("AdhkarV2ReaderScreen", "إعادة تسمية"), name, collectionId);
    // No value means that the sheet was left without a name. The reader is checked as well, so
    // closing it at this point drops the rename.
    if (!chosen || !self) co_return;
    // A refused name leaves the title as it was after the reload.
    co_await controller.renameCustomCollection(collectionId, *chosen);
    if (self) co_await self->reloadPersonalEntries();
}

// The flow runs inside whileSheet(), which makes the bars step aside until the sheet and the
// reload after it are over.
QCoro::Task<void> AdhkarV2ReaderScreen::openAddCustomDua() {
    if (!isPersonal()) co_return;
    QCoro::Task<void> flow = addDuaFlow();
    co_await whileSheet(std::move(flow));
}

QCoro::Task<void> AdhkarV2ReaderScreen::renameCollection() {
    if (!isPersonal()) co_return;
    QCoro::Task<void> flow = renameFlow();
    co_await whileSheet(std::move(flow));
}

QCoro::Task<void> AdhkarV2ReaderScreen::openManageEntries() {
    if (!isPersonal() || !m_routes.pushPage) co_return;
    adhkarSelectionClick();
    QPointer<AdhkarV2ReaderScreen> self(this);
    AdhkarV2Controller* controller = &m_controller;
    const QString collectionId = m_request.personalCollection->collectionId;
    auto* page = new AdhkarV2ReaderIndexScreen(
        m_title, m_entries, m_index, doneCounts(),
        [controller, collectionId](AdhkarV2CategoryEntry e) -> QCoro::Task<void> {
            co_await controller->removeEntryFromCustomCollection(collectionId, e.entryKey);
        });
    QPointer<QWidget> guard(page);
    m_routes.page(this, page);
    if (guard) co_await untilDestroyed(guard);
    // The page keeps its own list while it removes entries. The reader keeps the old one until the
    // page has closed and then loads what is left.
    if (self) co_await self->reloadPersonalEntries();
}

QCoro::Task<void> AdhkarV2ReaderScreen::deleteCollection() {
    if (!isPersonal()) co_return;
    QPointer<AdhkarV2ReaderScreen> self(this);
    const QString collectionId = m_request.personalCollection->collectionId;
    AdhkarV2Controller& controller = m_controller;
    const bool confirmed = co_await showAdhkarV2DeleteCollectionConfirm(this, m_title);
    if (!confirmed) co_return;
    co_await controller.deleteCustomCollection(collectionId);
    // Reached only after the deletion has gone through; if it throws, the reader stays open.
    if (self) RouteNavigator::maybePop(self);
}

QCoro::Task<void> AdhkarV2ReaderScreen::reloadPersonalEntries() {
    if (!isPersonal()) co_return;
    QPointer<AdhkarV2ReaderScreen> self(this);
    const QString collectionId = m_request.personalCollection->collectionId;
    QList<AdhkarV2CategoryEntry> entries = co_await m_controller.loadCustomCollectionEntries(collectionId);
    if (!self) co_return;
    // The fallback for a collection that the controller no longer lists: the record given when the
    // reader was opened. Otherwise the listed one is used, which carries a new name after a
    // rename.
    AdhkarV2CustomCollection collection = *m_request.personalCollection;
    for (const AdhkarV2CustomCollection& c : m_controller.customCollections.value())
        if (c.collectionId == collectionId) collection = c;
    m_entries = std::move(entries);
    m_title = collection.name;
    // Keeps the index inside a list that may have shrunk: at index 4 of 5, removing two entries
    // leaves 3 and moves the reader to index 2. A reader on the completion screen, with index 5 of
    // 5, goes back to the last entry.
    if (m_entries.isEmpty())
        m_index = 0;
    else if (m_index > count() - 1)
        m_index = count() - 1;
    showCurrent();
    refreshProgress();
}

void AdhkarV2ReaderScreen::sharePlain() {
    AdhkarReaderSharePayload payload = sharePayload();
    // Works on a copy of the payload, so the entry itself keeps its marks. The whole-Quran flag is
    // cleared along with it, since the text is now plain prose to share.
    payload.text = adhkarWithoutMarks(payload.text);
    payload.wholeQuran = false;
    AdhkarReaderShell::handleShareMenuSelection(QStringLiteral("share"), this, payload);
}

void AdhkarV2ReaderScreen::shareAsPicture() {
    adhkarMediumImpact();
    AdhkarReaderShell::handleShareMenuSelection(QStringLiteral("photo"), this, sharePayload());
}

void AdhkarV2ReaderScreen::setSheetOpen(bool open) {
    // Repeated calls with the same state stop here and do not restart the fade.
    if (m_sheetOpen == open) return;
    m_sheetOpen = open;
    m_menu->setDisabled(open);
    // The bars take no input while a sheet is open, and fade out and back
    // over 150 ms.
    m_bottom->setEnabled(!open);
    // The fade starts from the present opacity, so a sheet closed halfway through the fade-out,
    // say at 0.4, brings the bars back from 0.4 without a jump.
    const qreal from = m_bottomFade->opacity();
    m_fadeIn->stop();
    // Must follow the change of m_sheetOpen and precede the test below: showBody() then makes the
    // container visible again, and there is a bar to fade in.
    if (!open) showCurrent();
    if (m_bottom->isHidden()) {
        // No bar to fade: the next one shows at full strength.
        if (!open) m_bottomFade->setOpacity(1);
        return;
    }
    m_fadeIn->setStartValue(from);
    m_fadeIn->setEndValue(open ? 0.0 : 1.0);
    m_fadeIn->start();
}

void AdhkarV2ReaderScreen::openSheet(QCoro::Task<void> sheet) { startDetached(whileSheet(std::move(sheet))); }

QCoro::Task<void> AdhkarV2ReaderScreen::whileSheet(QCoro::Task<void> sheet) {
    // QCoro tasks start running when they are called, so the sheet is already under way here and
    // the await below only waits for its end.
    QPointer<AdhkarV2ReaderScreen> self(this);
    // A sheet that ends before the timer fires would otherwise be followed by setSheetOpen(true)
    // with nothing left to undo it. The timer has the reader as its context and does not fire once
    // that is destroyed.
    auto ended = std::make_shared<bool>(false);
    // From the frame after the sheet starts.
    QTimer::singleShot(0, this, [this, ended] {
        if (!*ended) setSheetOpen(true);
    });
    std::exception_ptr failure;
    try {
        co_await std::move(sheet);
    } catch (...) {
        // Holding the error back lets the bars return even when the sheet fails; it is passed on
        // afterwards.
        failure = std::current_exception();
    }
    *ended = true;
    if (self) self->setSheetOpen(false);
    if (failure) std::rethrow_exception(failure);
}

// ----- the category route

AdhkarV2CategoryReaderScreen::AdhkarV2CategoryReaderScreen(const QVariant& arguments, AdhkarV2Controller* controller,
                                                           AdhkarV2Routes routes, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_routes(std::move(routes)) {
    setObjectName(QStringLiteral("adhkarV2CategoryReader"));
    setLayoutDirection(Qt::RightToLeft);
    const QVariantMap map = arguments.toMap();
    // A missing key, a value that is not a string and a blank string all come out as no value, and
    // other text is trimmed. Arguments that are not a map give an empty map, so each field then
    // takes its default.
    const auto text = [&](const char* key) -> std::optional<QString> {
        const QVariant v = map.value(QString::fromLatin1(key));
        const QString s = v.typeId() == QMetaType::QString ? v.toString().trimmed() : QString();
        return s.isEmpty() ? std::nullopt : std::optional<QString>(s);
    };
    m_categoryId = text("categoryId").value_or(QString());
    m_title = text("title").value_or(QCoreApplication::translate("AdhkarV2ReaderScreen", "الأذكار"));
    m_entryKey = text("entryKey");
    m_collectionId = text("collectionId");
    m_collectionTitle = text("collectionTitleAr");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_spinner = new GoldSpinner(36, this);
    layout->addWidget(m_spinner, 0, Qt::AlignCenter);
    // Has to come last: the task runs at once up to its first wait, and without a controller it
    // goes straight through to showEmpty(), which needs the layout and the spinner in place.
    startDetached(load());
}

// Finds the message by the object name that showEmpty() sets, so the two must agree. While loading
// and with a reader on screen the result is empty.
QString AdhkarV2CategoryReaderScreen::statusText() const {
    if (!m_emptyPage) return {};
    auto* label = m_emptyPage->findChild<QLabel*>(QStringLiteral("adhkarV2CategoryEmpty"));
    return label ? label->text() : QString();
}

// Serves an empty category and a failed load alike. It brings its own bar with a back button
// because the reader, which has one, is not built in that case.
void AdhkarV2CategoryReaderScreen::showEmpty() {
    m_emptyPage = new QWidget(this);
    auto* column = new QVBoxLayout(m_emptyPage);
    column->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(m_title);
    const AppTextStyle style = AppToolbarMetrics::browseTitle(AppTheme::of(this).onSurface);
    title->setFont(style.font());
    setTextColour(title, style.color);
    title->setAlignment(Qt::AlignCenter);
    title->setObjectName(QStringLiteral("adhkarV2CategoryEmptyTitle"));
    column->addWidget(new GradientToolbar(new GlassBackButton({}, 42), title, {}, 56, m_emptyPage));
    QLabel* message = centredMessage(
        QCoreApplication::translate("AdhkarV2ReaderScreen", "لا توجد أذكار متاحة في هذه الفئة بعد"), m_emptyPage);
    message->setObjectName(QStringLiteral("adhkarV2CategoryEmpty"));
    column->addWidget(message, 1);
    layout()->addWidget(m_emptyPage);
}

QCoro::Task<void> AdhkarV2CategoryReaderScreen::load() {
    QPointer<AdhkarV2CategoryReaderScreen> self(this);
    QList<AdhkarV2CategoryEntry> entries;
    std::optional<int> fullCount;
    // Without a controller nothing can be loaded, and the load counts as failed from the start.
    bool failed = !m_controller;
    if (m_controller) {
        try {
            entries = co_await m_controller->loadCategoryEntries(m_categoryId);
            // The page may have closed during the first wait, so it is checked before its members
            // are read. After the count arrives, only locals are written until the next check.
            if (self && m_collectionId) {
                const int n = co_await m_controller->countCollectionEntries(*m_collectionId);
                fullCount = n;
            }
        } catch (...) {
            qDebug().noquote() << "adhkar category failed to load: " + errorText(std::current_exception());
            // An error in either call ends here, so a failed count leads to the empty page even
            // when the entries had arrived.
            failed = true;
        }
    }
    if (!self) co_return;
    m_loading = false;
    m_spinner->hide();
    if (failed || entries.isEmpty()) {
        showEmpty();
        co_return;
    }
    AdhkarV2ReaderRequest request;
    request.title = m_title;
    request.entries = std::move(entries);
    // The reader works with the resolved id, so counts, progress and pins are kept under that one
    // and not under the id from the route.
    request.categoryId = m_controller->resolveReaderCategoryId(m_categoryId);
    request.collectionId = m_collectionId;
    // A collection without a title of its own is named by the title of the page.
    request.collectionTitle = m_collectionTitle ? m_collectionTitle : std::optional<QString>(m_title);
    request.collectionEntryCount = fullCount;
    if (m_entryKey) {
        // The first entry with the key wins. A key that is not in the list leaves the initial
        // index at its default, and the reader opens all the same.
        for (int i = 0; i < request.entries.size(); ++i) {
            if (request.entries[i].entryKey == *m_entryKey) {
                request.initialIndex = i;
                break;
            }
        }
    }
    // The controller cannot be null here: that case was marked as failed and has returned above.
    m_reader = new AdhkarV2ReaderScreen(std::move(request), *m_controller, m_routes, this);
    layout()->addWidget(m_reader);
    m_reader->setFocus();
}

// ----- ways in

namespace AdhkarV2ReaderNavigation {

// Finishes when the reader has been destroyed, so a caller can await it and then refresh what it
// shows. The arguments taken by value live in the coroutine's frame, while the controller is a
// reference and must outlast the task.
QCoro::Task<void> openPersonalCollectionReader(QWidget* from, AdhkarV2Controller& controller, AdhkarV2Routes routes,
                                               AdhkarV2CustomCollection collection,
                                               QList<AdhkarV2CategoryEntry> entries) {
    AdhkarV2ReaderRequest request;
    request.title = collection.name;
    request.entries = std::move(entries);
    request.categoryId = adhkarV2CustomReaderCategoryId(collection.collectionId);
    // This field, more than the category id above, makes the reader personal: the add, rename,
    // manage and delete flows take the collection's id from it.
    request.personalCollection = collection;
    auto* page = new AdhkarV2ReaderScreen(std::move(request), controller, routes);
    QPointer<QWidget> guard(page);
    routes.page(from, page);
    if (guard) co_await untilDestroyed(guard);
}

}  // namespace AdhkarV2ReaderNavigation

QWidget* makeAdhkarV2Reader(const AdhkarV2ReaderRequest& request, AdhkarV2Controller* controller,
                            AdhkarV2Routes routes) {
    // Without a controller the caller gets a plain message page, not null. Either widget is
    // returned without a parent, so the caller has to place it or delete it.
    if (!controller)
        return centredMessage(QCoreApplication::translate("AdhkarV2ReaderScreen", "تعذر تحميل الأذكار"), nullptr);
    return new AdhkarV2ReaderScreen(request, *controller, std::move(routes));
}
