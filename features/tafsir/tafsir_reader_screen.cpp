/*
 * Reads a whole tafsir book in a coroutine and then shows one page at a time in a stacked layout:
 * loading, failure, the surah index, or an ayah reader placed inside the screen. load() starts
 * from the constructor and again after another book is chosen, and ends in the index, in a
 * deferred hand-over or in the failure page. The book data is an immutable shared snapshot, so
 * readers and sheets can go on using it after the screen has moved to another one. Whatever
 * resumes after a wait first checks that the screen still exists and that its result is still
 * current.
 */
#include "features/tafsir/tafsir_reader_screen.h"

#include "core/l10n/numerals.h"
#include "ui/layout/adaptive_lane.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/adaptive_icon_group.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/gold_spinner.h"
#include "ui/widgets/gradient_sliver_app_bar.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/screen_headers.h"
#include "ui/widgets/tap_target.h"
#include "data/library/library_repository.h"
#include "data/quran/quran_repository.h"
#include "features/tafsir/tafsir_ayah_reader.h"
#include "features/tafsir/tafsir_book_bar.h"
#include "features/tafsir/tafsir_book_switcher.h"
#include "features/tafsir/tafsir_navigation.h"
#include "features/tafsir/tafsir_reader_sheets.h"
#include "features/tafsir/tafsir_ui.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using tafsir_ui::kGold;

// Looked up when shown, so that they follow the interface language.
QString failureText() {
    return QCoreApplication::translate("TafsirReaderScreen", "تعذّر تحميل التفسير. أعد فتح التطبيق بعد اكتمال التحديث.");
}
QString emptyText() { return QCoreApplication::translate("TafsirReaderScreen", "لا يحوي هذا التفسير نصوصاً بعد."); }

// A surah of the index: its number in a ring, its name, its ayah count and
// a chevron towards the reading direction.
class SurahTile : public TapTarget {
public:
    // The tile reads the theme while it is built and fixes its colours in labels and style sheets.
    // A change of theme therefore reaches it only through a rebuild of the index. The surah number
    // is also kept as a property, beside the shared object name, so that one tile can be told from
    // another.
    SurahTile(int surah, const QString& name, int ayahs, std::function<void()> onTap) : TapTarget(std::move(onTap)) {
        setObjectName(QStringLiteral("tafsirSurahTile"));
        setProperty("surah", surah);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setLayoutDirection(Qt::RightToLeft);
        setAccessibleName(name);
        const AppTheme& theme = AppTheme::of(nullptr);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(14);
        QLabel* badge = tafsir_ui::label(formatNumber(surah), 13, 700, kGold, false);
        badge->setObjectName(QStringLiteral("tafsirSurahBadge"));
        badge->setAlignment(Qt::AlignCenter);
        badge->setFixedSize(38, 38);
        badge->setStyleSheet(
            QStringLiteral("#tafsirSurahBadge { border: 1px solid rgba(197,160,89,0.55); border-radius: 19px; "
                           "background: rgba(197,160,89,0.10); }"));
        row->addWidget(badge);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(tafsir_ui::label(name, 16, 700, theme.onSurface, false));
        texts->addWidget(
            tafsir_ui::label(QCoreApplication::translate("TafsirReaderScreen", "%1 آية").arg(formatNumber(ayahs)), 12.5,
                             400, withOpacity(theme.onSurface, 0.58), false));
        row->addLayout(texts, 1);
        row->addWidget(new FaIcon(faSolid(0xF053), 12, withOpacity(theme.onSurface, 0.4)));
        // Comes last, when the badge, the texts and the chevron are all children of the tile.
        tafsir_ui::passPressesThrough(this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // At rest the tile paints nothing and the page shows through. With keyboard focus alone
        // the fill has alpha 0, so only the focus mark is added; while held, the fill is a 6 %
        // tint.
        if (!isHeld() && !hasKeyboardFocus()) return;
        tafsir_ui::paintTile(this, 12, withOpacity(AppTheme::of(this).onSurface, isHeld() ? 0.06 : 0.0), {},
                             hasKeyboardFocus());
    }
};

// A one-pixel line in the text colour at 7 % opacity. The styled-background attribute lets the
// plain widget draw the colour its style sheet gives.
QWidget* thinRule() {
    auto* rule = new QWidget;
    rule->setFixedHeight(1);
    rule->setAttribute(Qt::WA_StyledBackground);
    const QColor c = withOpacity(AppTheme::of(nullptr).onSurface, 0.07);
    rule->setStyleSheet(
        QStringLiteral("background: rgba(%1,%2,%3,%4);").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF()));
    return rule;
}

}  // namespace

// The arguments are taken by value because a coroutine outlives the call that starts it: copies
// stay in its frame across each wait, where references to a caller's variables might dangle.
QCoro::Task<TafsirReaderData> readTafsirBookAt(LibraryBook book, std::shared_ptr<LibraryRepository> library,
                                               std::shared_ptr<QuranRepository> quran, std::optional<int> surah,
                                               std::optional<int> ayah) {
    // The chooser is a coroutine itself, and its captures live in this function object, not in its
    // own frame. Keeping it in a local variable until the reading below has finished is what keeps
    // the library and the book valid while it waits for the stored place.
    std::function chooser = [library, book, surah, ayah](const QList<TafsirReadingEntry>& entries) -> QCoro::Task<int> {
        // An ayah the book explains wins; the stored place is read only
        // when it does not.
        if (surah && ayah)
            if (const auto at = tafsirEntryHoldingMushafAyah(entries, *surah, *ayah)) co_return *at;
        std::optional<QString> last;
        // A stored place that cannot be read counts as none. The book then opens at its first
        // entry, and the failure does not become a failed load.
        try {
            last = co_await library->getLastReadBlockId(book.id);
        } catch (const std::exception&) {}
        // The request is left out on purpose: it was either incomplete or not held by any entry,
        // so only the last read and the first entry remain to choose from.
        co_return tafsirInitialEntryIndex(entries, std::nullopt, std::nullopt, last);
    };
    co_return co_await readTafsirBook(book, library, quran, chooser);
}

// The stack has to exist before load() is called, since the coroutine runs at once up to its first
// real wait and puts the loading page into the stack within this constructor.
TafsirReaderScreen::TafsirReaderScreen(LibraryBook book, std::shared_ptr<LibraryRepository> repository,
                                       std::shared_ptr<QuranRepository> quranRepository, std::optional<int> surah,
                                       std::optional<int> ayah, QWidget* parent)
    : QWidget(parent), m_book(std::move(book)), m_library(std::move(repository)), m_quran(std::move(quranRepository)),
      m_surah(surah), m_ayah(ayah) {
    setObjectName(QStringLiteral("tafsirReaderScreen"));
    setLayoutDirection(Qt::RightToLeft);
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    startDetached(load());
}

TafsirReaderScreen::~TafsirReaderScreen() = default;

// Null until handOver() has run, and null again if that reader is destroyed, because the guarded
// pointer clears itself. A reader opened from the index is not reported here.
TafsirAyahReader* TafsirReaderScreen::embeddedReader() const {
    return qobject_cast<TafsirAyahReader*>(m_embedded.data());
}

// Builds a new bar on each call, without a parent, for the page that takes it in. The loading and
// failure pages ask for no actions, as search and bookmarks need loaded data. The button handlers
// hold a guarded pointer, so a press does nothing once the screen is gone.
QWidget* TafsirReaderScreen::appBar(bool withActions) {
    GradientSliverAppBar::Options options;
    options.title = m_book.titleAr;
    options.leading = new GlassBackButton({}, 42);
    if (withActions) {
        QPointer<TafsirReaderScreen> self(this);
        QList<AdaptiveIconButtonGroupItem> items{
            {.glyph = faSolid(0xF002),
             .systemSymbol = QStringLiteral("magnifyingglass"),
             .onPressed =
                 [self] {
                     if (self) self->openSearch();
                 },
             .label = QCoreApplication::translate("TafsirReaderScreen", "بحث في التفسير"),
             .glyphSize = 16},
            {.glyph = faRegular(0xF02E),
             .systemSymbol = QStringLiteral("bookmark"),
             .onPressed =
                 [self] {
                     if (self) self->openBookmarks();
                 },
             .label = QCoreApplication::translate("TafsirReaderScreen", "محفوظات التفسير"),
             .glyphSize = 16}};
        auto* group = new AdaptiveSegmentedIconActionGroup(items, 96, 40, 16);
        group->setObjectName(QStringLiteral("tafsirIndexActions"));
        options.actions = {group};
        options.actionsPadding = {0, 0, 16, 0};
    }
    return new GradientSliverAppBar(options);
}

// The pages are swapped in a fixed order: add the new one, make it current, then dispose of the
// old one. The stack is thus not left without a page in between. On the first call there is no old
// page.
void TafsirReaderScreen::showLoading() {
    auto* face = new QWidget;
    face->setObjectName(QStringLiteral("tafsirReaderLoading"));
    auto* column = new QVBoxLayout(face);
    column->setContentsMargins(0, 0, 0, 0);
    QWidget* bar = appBar(false);
    bar->setFixedHeight(int(GradientSliverAppBar::kToolbarHeight));
    column->addWidget(bar);
    column->addStretch(1);
    auto* spinner = new GoldSpinner(36);
    column->addWidget(spinner, 0, Qt::AlignCenter);
    column->addStretch(1);
    m_stack->addWidget(face);
    m_stack->setCurrentWidget(face);
    // Deleted later and not at once, since a handler of the old page may still be running further
    // up the call stack.
    if (m_face) m_face->deleteLater();
    m_face = face;
}

// load() has already dropped the data by now, so isLoaded() is false and the index actions return
// without effect. The page stays until another load replaces it.
void TafsirReaderScreen::showFailure() {
    m_failed = true;
    auto* face = new QWidget;
    face->setObjectName(QStringLiteral("tafsirReaderFailure"));
    auto* column = new QVBoxLayout(face);
    column->setContentsMargins(0, 0, 0, 0);
    QWidget* bar = appBar(false);
    bar->setFixedHeight(int(GradientSliverAppBar::kToolbarHeight));
    column->addWidget(bar);
    column->addStretch(1);
    QLabel* message = tafsir_ui::label(failureText(), 16, 500);
    message->setObjectName(QStringLiteral("tafsirReaderFailureText"));
    message->setAlignment(Qt::AlignCenter);
    message->setContentsMargins(24, 0, 24, 0);
    column->addWidget(message);
    column->addStretch(1);
    m_stack->addWidget(face);
    m_stack->setCurrentWidget(face);
    if (m_face) m_face->deleteLater();
    m_face = face;
}

QCoro::Task<void> TafsirReaderScreen::load() {
    // Both are needed after the wait. The pointer tells whether the screen survived, and the
    // number whether this load is still the newest: if load 2 starts while load 1 is waiting, load
    // 1 finds 2 where it remembered 1 and leaves quietly.
    QPointer<TafsirReaderScreen> self(this);
    const quint64 number = ++m_loadNumber;
    // Dropping the old data first disables the index actions during the load and makes an open
    // search or bookmarks sheet discard its choice, as runSheet() compares the data it began with.
    m_data.reset();
    m_failed = false;
    showLoading();
    TafsirReaderData data;
    try {
        data = co_await readTafsirBookAt(m_book, m_library, m_quran, m_surah, m_ayah);
    } catch (const std::exception& e) {
        // The same test as after a success: the error of an outdated load must not cover the page
        // of a newer one. The pointer is tested first, because the member may be read only while
        // the screen exists.
        if (!self || self->m_loadNumber != number) co_return;
        qDebug().noquote()
            << QStringLiteral("tafsir: %1 did not open — %2").arg(m_book.id, QString::fromUtf8(e.what()));
        showFailure();
        co_return;
    }
    if (!self || self->m_loadNumber != number) co_return;
    // Shared and const from here on. A new load replaces the pointer and leaves the contents
    // alone, so an open reader keeps a consistent book.
    m_data = std::make_shared<const TafsirReaderData>(std::move(data));
    // Opened at an ayah: the loading page stays up until the ayah reader
    // takes this screen's place after the first frame. A book without
    // entries has nothing to hand over and shows its index instead.
    if (m_surah && m_ayah && !m_data->entries.isEmpty()) {
        // The flag keeps overlapping loads from queueing the hand-over twice. The timer has the
        // screen as its context and is dropped if the screen is destroyed first.
        if (!m_handOverScheduled) {
            m_handOverScheduled = true;
            QTimer::singleShot(0, this, [self] {
                if (self) self->handOver();
            });
        }
        co_return;
    }
    // A request with only a surah also ends here, because a hand-over needs both numbers.
    buildIndex();
}

// Runs from the event loop, so the state is tested afresh: a newer load may have dropped the data
// since the timer was set, and a second reader must not be placed over the first.
void TafsirReaderScreen::handOver() {
    if (!m_data || m_data->entries.isEmpty() || m_embedded) return;
    QPointer<TafsirReaderScreen> self(this);
    auto* reader = new TafsirAyahReader(m_book, m_data, m_data->initialIndex, requestedFocus(), m_library, m_quran,
                                        [self](const LibraryBook& book, std::shared_ptr<const TafsirReaderData> data) {
                                            if (self) self->adoptBook(book, std::move(data));
                                        });
    m_stack->addWidget(reader);
    m_stack->setCurrentWidget(reader);
    if (m_face) m_face->deleteLater();
    // The reader is recorded twice: as the current page, like the other pages, and as the embedded
    // reader, whose presence stops adoptBook(), resizeEvent() and changeEvent() from building an
    // index over it.
    m_face = reader;
    m_embedded = reader;
    reader->setFocus();
}

// The callback given to both kinds of reader. It brings this screen to the reader's book and data
// without loading anything, so an index lying under an opened reader already lists that book on
// return.
void TafsirReaderScreen::adoptBook(const LibraryBook& book, std::shared_ptr<const TafsirReaderData> data) {
    m_book = book;
    m_data = std::move(data);
    // Under an embedded reader the index is built only when it is shown.
    if (!m_embedded) buildIndex();
}

// Builds the page from nothing each time and replaces the old one, so it can be called again after
// a new book, a new column count or a new theme. It returns early without data, which matters for
// the deferred call from changeEvent().
void TafsirReaderScreen::buildIndex() {
    if (!m_data) return;
    const TafsirReaderData& data = *m_data;
    const AppTheme& theme = AppTheme::of(this);
    auto* page = new SliverScrollPage;
    page->setObjectName(QStringLiteral("tafsirReaderIndex"));
    // The cast is not checked at run time. It holds because appBar() creates a
    // GradientSliverAppBar, and it needs that class to stay a PinnedHeader.
    page->setHeader(static_cast<PinnedHeader*>(appBar(true)));
    QVBoxLayout* column = page->contentLayout();
    // At 599 px the page has one column and a margin of 24; from 600 px the margin comes from the
    // lane helper. resizeEvent() repeats this arithmetic and must be changed together with it.
    const bool desktop = width() >= 600;
    const int pad = desktop ? int(desktopLanePad(this, 1400, 24)) : 24;
    column->setContentsMargins(pad, 8, pad, 40);
    column->setSpacing(0);
    QPointer<TafsirReaderScreen> self(this);
    column->addWidget(new TafsirBookBar(m_book, [self] {
        if (self) self->switchBook();
    }));
    column->addSpacing(22);
    column->addWidget(
        tafsir_ui::label(QCoreApplication::translate("TafsirReaderScreen", "فهرس السور"), 24, 800, theme.onSurface));
    column->addSpacing(6);
    column->addWidget(
        tafsir_ui::label(QCoreApplication::translate("TafsirReaderScreen", "اختر سورة لقراءة تفسيرها من أول آية."), 14,
                         400, withOpacity(theme.onSurface, 0.66)));
    column->addSpacing(4);
    QLabel* count =
        tafsir_ui::label(QCoreApplication::translate("TafsirReaderScreen", "%1 سورة · %2 آية")
                             .arg(formatNumber(int(data.content.surahs.size())), formatNumber(data.totalMushafAyahs())),
                         13, 600, kGold);
    count->setObjectName(QStringLiteral("tafsirIndexCount"));
    column->addWidget(count);
    // An empty book gets a notice in place of the button, since there would be no entry to resume
    // at.
    if (!data.entries.isEmpty()) {
        column->addSpacing(14);
        auto* resume = new QPushButton(QCoreApplication::translate("TafsirReaderScreen", "أكمل القراءة"));
        resume->setObjectName(QStringLiteral("tafsirResume"));
        resume->setCursor(Qt::PointingHandCursor);
        resume->setFont(bodyFont(15, 700));
        resume->setMinimumHeight(44);
        resume->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: #1A1405; border: none; border-radius: 22px; "
                           "padding: 0 20px; } QPushButton:focus { border: 2px solid %2; }")
                .arg(kGold.name(), theme.onSurface.name()));
        connect(resume, &QPushButton::clicked, this, [self] {
            // Reads the member at the moment of the click. The local reference must not be
            // captured, as the snapshot it points into may have been replaced by then.
            if (self && self->m_data) self->openReaderAt(self->m_data->initialIndex);
        });
        if (desktop) resume->setFixedWidth(240);
        // In a right-to-left column the left flag means the start side.
        column->addWidget(resume, 0, desktop ? Qt::AlignLeft : Qt::Alignment());
    } else {
        column->addSpacing(24);
        QLabel* none = tafsir_ui::label(emptyText(), 15, 500, withOpacity(theme.onSurface, 0.7));
        none->setObjectName(QStringLiteral("tafsirIndexEmpty"));
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none);
    }
    column->addSpacing(18);
    // The book's own number of records for each surah. It serves as the fallback when the mushaf
    // counts have no value for that surah.
    QMap<int, int> recordCounts;
    for (const TafsirSurah& s : data.content.surahs) recordCounts.insert(s.number, int(s.ayahs.size()));
    QList<QWidget*> tiles;
    for (const TafsirSurah& s : data.content.surahs) {
        const int n = s.number;
        tiles << new SurahTile(n, s.titleAr, data.mushafAyahCounts.value(n, recordCounts.value(n)), [self, n] {
            if (self) self->openSurah(n);
        });
    }
    // The lanes are counted from the width left between the margins. The result must be at least
    // 1, because the loop below advances by it.
    const int columns = desktop ? laneCount(width() - 2 * pad) : 1;
    // Remembered so that resizeEvent() can tell whether a new width changes the layout at all.
    m_builtColumns = columns;
    // One row for each step: seven tiles in three columns start rows at 0, 3 and 6, the last with
    // a single tile. It is still told the full column count. Rules stand between rows, not above
    // the first.
    for (int i = 0; i < tiles.size(); i += columns) {
        if (i > 0) column->addWidget(thinRule());
        column->addWidget(new LaneGridRow(columns, tiles.mid(i, columns), 12));
    }
    column->addStretch(1);
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
    if (m_face) m_face->deleteLater();
    m_face = page;
}

// The test for an empty book has to come before the clamp, whose upper bound would be -1
// otherwise. With ten entries an index of -1 becomes 0 and an index of 10 becomes 9.
void TafsirReaderScreen::openReaderAt(int index) {
    if (!m_data) return;
    if (m_data->entries.isEmpty()) {
        AppToast::show(this, emptyText(), faSolid(0xF05A));
        return;
    }
    QPointer<TafsirReaderScreen> self(this);
    auto* reader = new TafsirAyahReader(m_book, m_data, qBound(0, index, int(m_data->entries.size()) - 1),
                                        requestedFocus(), m_library, m_quran,
                                        [self](const LibraryBook& book, std::shared_ptr<const TafsirReaderData> data) {
                                            if (self) self->adoptBook(book, std::move(data));
                                        });
    // This reader is opened as a page of its own and the index stays in this screen's stack,
    // unlike handOver(), which replaces the current page.
    startDetached(tafsir_navigation::openPage(this, reader));
}

// The tile knows only a surah number. The data turns it into an entry position, which
// openReaderAt() then bounds.
void TafsirReaderScreen::openSurah(int surah) {
    if (!m_data) return;
    openReaderAt(m_data->indexForSurah(surah));
}

// These three start a coroutine and return at once, so they can be called from plain click
// handlers. For runSheet(), 0 means search and 1 bookmarks.
void TafsirReaderScreen::switchBook() { startDetached(runSwitchBook()); }
void TafsirReaderScreen::openSearch() { startDetached(runSheet(0)); }
void TafsirReaderScreen::openBookmarks() { startDetached(runSheet(1)); }

QCoro::Task<void> TafsirReaderScreen::runSwitchBook() {
    QPointer<TafsirReaderScreen> self(this);
    std::optional<LibraryBook> chosen =
        co_await showTafsirBookSwitcher(this, m_book, m_library, tafsir_navigation::pageOpener());
    if (!self || !chosen) co_return;
    // Set before load(), which takes the book from this member. A switcher closed without a choice
    // has already returned above and leaves the page as it is.
    m_book = *chosen;
    co_await load();
}

QCoro::Task<void> TafsirReaderScreen::runSheet(int which) {
    QPointer<TafsirReaderScreen> self(this);
    // A position means something only in the data it was chosen from. The sheet works on this
    // snapshot, and if the screen holds another one when the sheet closes, the choice is dropped,
    // because the same number could be a different passage there.
    std::shared_ptr<const TafsirReaderData> data = m_data;
    if (!data) co_return;
    std::optional<int> chosen = which == 0
                                    ? co_await showTafsirSearchSheet(this, data)
                                    : co_await showTafsirBookmarksSheet(this, data, tafsirBookmarkIds(m_book.id));
    if (!self || !chosen || self->m_data != data) co_return;
    openReaderAt(*chosen);
}

void TafsirReaderScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The index lays its tiles out again when the number of columns changes.
    if (m_data && !m_embedded && m_face && m_face->objectName() == QLatin1String("tafsirReaderIndex")) {
        // Most resizes keep the column count, and the page then stays as it is. Rebuilding only on
        // a change spares the work and keeps the scroll position of the page. The object name
        // tells the index from the loading and failure pages.
        const bool desktop = width() >= 600;
        const int pad = desktop ? int(desktopLanePad(this, 1400, 24)) : 24;
        const int columns = desktop ? laneCount(width() - 2 * pad) : 1;
        if (columns != m_builtColumns) buildIndex();
    }
}

void TafsirReaderScreen::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The index has its colours fixed in labels and style sheets, so a new palette or style needs
    // a new page. It is built from the event loop, after this event has been delivered, and not
    // while the old page may still be receiving its own change events.
    if ((e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange) && m_data && !m_embedded && m_face &&
        m_face->objectName() == QLatin1String("tafsirReaderIndex"))
        QTimer::singleShot(0, this, [self = QPointer<TafsirReaderScreen>(this)] {
            if (self) self->buildIndex();
        });
}
