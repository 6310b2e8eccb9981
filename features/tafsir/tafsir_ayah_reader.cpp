/*
 * Shows a tafsir book as a pager of passages under two floating bars, and keeps the pages, the
 * bars and the stored reading state in step. Pages are filled by one binding function that reads
 * the reader's current members; verses or settings that arrive later are shown by running it again
 * on the live pages. The current index moves by swipe, key, button or sheet, and each move
 * refreshes the bars and records the place. Work that waits runs as detached coroutines, which
 * check a guarded pointer before touching the reader again. Switching books replaces the data only
 * after the new book has loaded, then builds a new pager.
 */
#include "features/tafsir/tafsir_ayah_reader.h"

#include "core/l10n/numerals.h"
#include "ui/layout/adaptive_lane.h"
#include "core/services/study_text_scale.h"
#include "core/startup/detached_task.h"
#include "core/study_marks/study_marks.h"
#include "ui/theme/app_text_styles.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/adaptive_button.h"
#include "ui/widgets/adaptive_icon_group.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/gold_spinner.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/share_sheet.h"
#include "ui/widgets/snapping_pager.h"
#include "ui/widgets/tap_target.h"
#include "ui/widgets/thin_scroll_bars.h"
#include "data/library/library_repository.h"
#include "data/quran/quran_repository.h"
#include "features/tafsir/tafsir_block_text.h"
#include "features/tafsir/tafsir_book_bar.h"
#include "features/tafsir/tafsir_book_switcher.h"
#include "features/tafsir/tafsir_layers.h"
#include "features/tafsir/tafsir_entry_page.h"
#include "features/tafsir/tafsir_navigation.h"
#include "features/tafsir/tafsir_reader_sheets.h"
#include "features/tafsir/tafsir_ui.h"
#include "platform/prefs/preferences.h"

#include <QCoreApplication>
#include <QClipboard>
#include <QDebug>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <chrono>

namespace {

using tafsir_ui::kGold;
const FaGlyph kInfo = faSolid(0xF05A);

}  // namespace

// The order matters: the current index, the font size and the bookmarks are set before buildPager,
// whose binding reads the first two while pages are made. The bars and the busy layer come next,
// and refreshChrome and placeOverlays last, since they use the widgets made here.
TafsirAyahReader::TafsirAyahReader(LibraryBook book, std::shared_ptr<const TafsirReaderData> data, int initialIndex,
                                   std::optional<TafsirFocus> focus, std::shared_ptr<LibraryRepository> repository,
                                   std::shared_ptr<QuranRepository> quranRepository, BookAdopted onBookAdopted,
                                   QWidget* parent)
    : QWidget(parent), m_book(std::move(book)), m_data(std::move(data)), m_focus(std::move(focus)),
      m_library(std::move(repository)), m_quran(std::move(quranRepository)), m_onBookAdopted(std::move(onBookAdopted)) {
    setObjectName(QStringLiteral("tafsirAyahReader"));
    // Rows fill from the right in this direction, so the widget added first, such as the back
    // button or the previous button, stands at the right edge.
    setLayoutDirection(Qt::RightToLeft);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    // An index outside the book is pulled to its nearest end: with three entries, 7 becomes 2 and
    // -1 becomes 0. A book without entries takes 0 directly, since qBound needs an upper limit
    // that is not below the lower one.
    m_current = m_data && !m_data->entries.isEmpty() ? qBound(0, initialIndex, int(m_data->entries.size()) - 1) : 0;
    // Taken at once so that the first pages already have the shared size; the line height and
    // justification follow when loadSettings ends.
    m_settings.fontScale = StudyTextScale::current().value();
    m_bookmarks = tafsirBookmarkIds(m_book.id);
    QPointer<TafsirAyahReader> self(this);

    buildPager();

    // The top bar: back at the start, the place in the middle, search and
    // bookmark at the end.
    m_topBar = new tafsir_ui::FadeBand(true, this);
    m_topBar->setObjectName(QStringLiteral("tafsirReaderTopBar"));
    auto* top = new QHBoxLayout(m_topBar);
    top->setContentsMargins(16, 10, 16, 10);
    top->addWidget(new GlassBackButton({}, 42), 0, Qt::AlignTop);
    top->addStretch(1);
    m_pill = new QWidget;
    m_pill->setObjectName(QStringLiteral("tafsirReaderPill"));
    m_pill->setAttribute(Qt::WA_StyledBackground);
    m_pill->setMaximumWidth(230);
    auto* pill = new QVBoxLayout(m_pill);
    pill->setContentsMargins(16, 4, 16, 4);
    pill->setSpacing(0);
    m_pillSurah = tafsir_ui::label(QString(), 14, 800, {}, false);
    m_pillSurah->setAlignment(Qt::AlignCenter);
    m_pillAyah = tafsir_ui::label(QString(), 11.5, 500, kGold, false);
    m_pillAyah->setObjectName(QStringLiteral("tafsirReaderPillAyah"));
    m_pillAyah->setAlignment(Qt::AlignCenter);
    pill->addWidget(m_pillSurah);
    pill->addWidget(m_pillAyah);
    auto* fade = new QGraphicsOpacityEffect(m_pill);
    // Fully opaque from the start, because the first texts are set without running the animation.
    fade->setOpacity(1.0);
    m_pill->setGraphicsEffect(fade);
    m_pillAnimation = new QVariantAnimation(this);
    m_pillAnimation->setDuration(220);
    m_pillAnimation->setStartValue(0.0);
    m_pillAnimation->setEndValue(1.0);
    connect(m_pillAnimation, &QVariantAnimation::valueChanged, this, [this, fade, pill](const QVariant& v) {
        const qreal t = v.toReal();
        fade->setOpacity(t);
        // What is added above is taken away below, so the pill keeps its height while the text
        // rises. At a height of 40 the first frame gives int(3.2) = 3, so margins of 7 and 1 in
        // place of 4 and 4. Beyond a rise of 4 the lower margin stays at 0.
        const int rise = int((1 - t) * m_pill->height() * 0.08);
        pill->setContentsMargins(16, 4 + rise, 16, qMax(0, 4 - rise));
    });
    top->addWidget(m_pill, 0, Qt::AlignTop);
    top->addStretch(1);
    QList<AdaptiveIconButtonGroupItem> items{
        {.glyph = faSolid(0xF002),
         .systemSymbol = QStringLiteral("magnifyingglass"),
         .onPressed =
             [self] {
                 if (self) self->openSearch();
             },
         .label = QCoreApplication::translate("TafsirAyahReader", "بحث في التفسير"),
         .glyphSize = 16},
        {.glyph = faRegular(0xF02E),
         .systemSymbol = QStringLiteral("bookmark"),
         .onPressed =
             [self] {
                 if (self) self->toggleBookmark();
             },
         .label = QCoreApplication::translate("TafsirAyahReader", "حفظ الآية"),
         .glyphSize = 16}};
    // One control holds both search and bookmark, so the saved state, tooltip and accessible name
    // set in refreshChrome belong to the pair.
    m_bookmarkButton = new AdaptiveSegmentedIconActionGroup(items, 96, 40, 16);
    m_bookmarkButton->setObjectName(QStringLiteral("tafsirReaderActions"));
    top->addWidget(m_bookmarkButton, 0, Qt::AlignTop);

    // The toolbar: previous, the place (the index), next, the settings.
    m_toolbar = new tafsir_ui::FadeBand(false, this);
    m_toolbar->setObjectName(QStringLiteral("tafsirReaderToolbar"));
    auto* barOuter = new QHBoxLayout(m_toolbar);
    // With the 44 pixel buttons these margins add up to 100, which fits the 104 pixels
    // placeOverlays gives the toolbar.
    barOuter->setContentsMargins(16, 40, 16, 16);
    barOuter->addStretch(1);
    auto* barRow = new QWidget;
    barRow->setMaximumWidth(560);
    auto* bar = new QHBoxLayout(barRow);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(8);
    auto* previous = new AdaptiveIconButton(
        faSolid(0xF054),
        [self] {
            if (self) self->goToRelative(-1);
        },
        QCoreApplication::translate("TafsirAyahReader", "الآية السابقة"), 16, 44, kGold);
    previous->setObjectName(QStringLiteral("tafsirReaderPrevious"));
    bar->addWidget(previous);
    auto* position = new TapTarget([self] {
        if (self) self->openIndex();
    });
    position->setObjectName(QStringLiteral("tafsirReaderPosition"));
    position->setCursor(Qt::PointingHandCursor);
    position->setFocusPolicy(Qt::StrongFocus);
    position->setFixedHeight(44);
    position->setAttribute(Qt::WA_StyledBackground);
    position->setStyleSheet(
        QStringLiteral("#tafsirReaderPosition { background: rgba(197,160,89,0.14); border-radius: 22px; }"));
    auto* positionRow = new QHBoxLayout(position);
    positionRow->setContentsMargins(14, 0, 14, 0);
    positionRow->setSpacing(8);
    positionRow->addWidget(new FaIcon(faSolid(0xF518), 14, kGold));
    m_positionLabel = tafsir_ui::label(QString(), 13.5, 700, {}, false);
    m_positionLabel->setObjectName(QStringLiteral("tafsirReaderPositionLabel"));
    positionRow->addWidget(m_positionLabel, 1);
    tafsir_ui::passPressesThrough(position);
    bar->addWidget(position, 1);
    auto* next = new AdaptiveIconButton(
        faSolid(0xF053),
        [self] {
            if (self) self->goToRelative(1);
        },
        QCoreApplication::translate("TafsirAyahReader", "الآية التالية"), 16, 44, kGold);
    next->setObjectName(QStringLiteral("tafsirReaderNext"));
    bar->addWidget(next);
    auto* settings = new AdaptiveIconButton(
        faSolid(0xF1DE),
        [self] {
            if (self) self->openSettings();
        },
        QCoreApplication::translate("TafsirAyahReader", "إعدادات القراءة"), 16, 44, kGold);
    settings->setObjectName(QStringLiteral("tafsirReaderSettings"));
    bar->addWidget(settings);
    // The row asks for four parts of six of the width, up to its maximum of 560; the equal
    // stretches on both sides keep it centred.
    barOuter->addWidget(barRow, 4);
    barOuter->addStretch(1);

    m_busyLayer = new tafsir_ui::BusyLayer(QStringLiteral("tafsirReaderBusy"), this);
    m_busyLayer->hide();

    // A size chosen in another study view sizes this reader too.
    m_scaleSubscription = StudyTextScale::current().subscribe([self](const double& scale) {
        if (self && scale != self->m_settings.fontScale) self->applySettings(self->m_settings.copyWith(scale));
    });
    startDetached(loadSettings());
    refreshChrome();
    placeOverlays();
}

TafsirAyahReader::~TafsirAyahReader() = default;

// Started from the constructor without being awaited, so the reader may be gone when the values
// arrive. When they equal what is shown, applySettings leaves the pages alone.
QCoro::Task<void> TafsirAyahReader::loadSettings() {
    QPointer<TafsirAyahReader> self(this);
    const ReaderDisplaySettings loaded = co_await ReaderDisplaySettings::load();
    if (self) applySettings(loaded);
}

// Runs in the constructor and again after a book switch. The entry count and the start page are
// fixed when the pager is made, so m_data and m_current must already be those of the book to show.
void TafsirAyahReader::buildPager() {
    SnappingPager* old = m_pager;
    QPointer<TafsirAyahReader> self(this);
    SnappingPager::Leaves leaves;
    leaves.create = [](QWidget* parent) -> QWidget* { return new TafsirEntryPage(parent); };
    // Fills one leaf from the reader's members as they are at that moment, which is why it can be
    // run again whenever one of them changes. An index outside the entries leaves the leaf as it
    // is.
    m_bind = [self](QWidget* leaf, int index) {
        auto* page = static_cast<TafsirEntryPage*>(leaf);
        if (!self || !self->m_data || index < 0 || index >= self->m_data->entries.size()) return;
        const TafsirReadingEntry& entry = self->m_data->entries.at(index);
        // Asked for before the content is put together: if the read finishes without suspending,
        // the text is already there for the lines below. Otherwise the page is filled without it
        // and bound again by fetchVerses.
        self->requestVerses(entry.ayah.surah);
        TafsirEntryPage::Content content;
        content.entry = entry;
        content.book = self->m_book;
        content.quran = self->quranTextFor(entry);
        content.quranArrived = self->m_verses.contains(entry.ayah.surah);
        content.focusAyahs = tafsirFocusAyahsIn(entry, self->m_focus);
        content.settings = self->m_settings;
        // The three callbacks act on the entry that is current when they run, not on the index
        // this leaf was bound to.
        content.onSwitchBook = [self] {
            if (self) self->switchBook();
        };
        content.onCopy = [self] {
            if (self) self->copyCurrent();
        };
        content.onShare = [self] {
            if (self) self->shareCurrent();
        };
        page->setContent(std::move(content));
    };
    // The pager gets a copy and the member stays, so that rebind can refill live pages without
    // building a new pager.
    leaves.bind = m_bind;
    const int count = m_data ? int(m_data->entries.size()) : 0;
    m_pager = new SnappingPager(count, 1.0, std::move(leaves), m_current, this);
    m_pager->setObjectName(QStringLiteral("tafsirReaderPager"));
    m_pager->setGeometry(rect());
    m_pager->show();
    // On a book switch the bars already exist, and a newly made child would lie over them.
    m_pager->lower();
    connect(m_pager, &SnappingPager::pageChanged, this, [this](int index) { onPageChanged(index); });
    if (old) {
        old->hide();
        // After the frame, so that a press in flight does not land on a
        // deleted leaf.
        QTimer::singleShot(0, old, [old] { old->deleteLater(); });
    }
}

TafsirEntryPage* TafsirAyahReader::currentPage() const {
    // The cast holds because the pager's create function makes nothing but TafsirEntryPage leaves.
    // Callers must allow for null.
    return m_pager ? static_cast<TafsirEntryPage*>(m_pager->leafAt(m_current)) : nullptr;
}

TafsirQuranText TafsirAyahReader::quranTextFor(const TafsirReadingEntry& entry) const {
    // A surah that has not arrived gives an empty verse list here, the same as one whose read
    // failed.
    return tafsirQuranText(entry, m_verses.value(entry.ayah.surah));
}

void TafsirAyahReader::requestVerses(int surah) {
    // At most one request per surah: an answer already held, even the empty one left by a failure,
    // or one still under way stops a second. Without a Quran repository nothing is requested at
    // all.
    if (!m_quran || m_verses.contains(surah) || m_versesPending.contains(surah)) return;
    // Marked before the start, because a QCoro task runs at once up to its first suspension and
    // fetchVerses removes the mark when it ends.
    m_versesPending.insert(surah);
    startDetached(fetchVerses(surah));
}

QCoro::Task<void> TafsirAyahReader::fetchVerses(int surah) {
    QPointer<TafsirAyahReader> self(this);
    // A copy of its own keeps the repository alive through the wait, even if the reader is
    // destroyed meanwhile.
    std::shared_ptr<QuranRepository> quran = m_quran;
    QList<VerseModel> verses;
    try {
        VerseList list = co_await quran->getVersesBySurah(surah);
        if (list) verses = *list;
    } catch (const std::exception& e) {
        // Kept as an empty answer: the card shows "..." for this surah while
        // the reader lives.
        qDebug().noquote()
            << QStringLiteral("tafsir: verses of surah %1 not read — %2").arg(surah).arg(QString::fromUtf8(e.what()));
    }
    if (!self) co_return;
    m_versesPending.remove(surah);
    // Stored before rebind, since binding calls requestVerses again. With the pending mark gone
    // and no answer in the hash, each binding would start another read.
    m_verses.insert(surah, verses);
    // The pages of that surah are built afresh with their text.
    rebind(surah);
}

// Refills the leaves the pager holds now, either those of one surah or, with nullopt, all that
// stand on a valid index. Pages made later need no call, as the binding reads the current members
// anyway.
void TafsirAyahReader::rebind(std::optional<int> surah) {
    if (!m_pager || !m_data) return;
    for (QWidget* leaf : m_pager->leaves()) {
        const int index = m_pager->indexOf(leaf);
        if (index < 0 || index >= m_data->entries.size()) continue;
        if (!surah || m_data->entries.at(index).ayah.surah == *surah) m_bind(leaf, index);
    }
}

// Changes only what is shown; storing is left to the caller. The early return spares a refill of
// the pages when a value comes back unchanged, as it can through the scale subscription.
void TafsirAyahReader::applySettings(const ReaderDisplaySettings& settings) {
    if (settings == m_settings) return;
    m_settings = settings;
    rebind(std::nullopt);
}

// Has to run after each change of the current index, the bookmarks, the book or the theme, because
// the bars hold copies of the texts and colours. It relies on m_current being a valid index
// whenever there are entries.
void TafsirAyahReader::refreshChrome() {
    if (!m_pillSurah || !m_data || m_data->entries.isEmpty()) return;
    const TafsirReadingEntry& entry = m_data->entries.at(m_current);
    const QString surah = entry.surah.titleAr;
    // The mushaf's numbers, as the bottom bar has them.
    const QString ayah = entry.ayahLabel();
    // Compared before the new texts are set; afterwards the two would always be equal and the pill
    // would never fade in.
    const bool changed = m_pillSurah->text() != surah || m_pillAyah->text() != ayah;
    m_pillSurah->setText(surah);
    m_pillAyah->setText(ayah);
    const QColor onSurface = AppTheme::of(this).onSurface;
    const QColor fill = AppTheme::of(this).cardFill;
    m_pill->setStyleSheet(QStringLiteral("#tafsirReaderPill { background: rgba(%1,%2,%3,0.92); border-radius: 20px; "
                                         "border: 1px solid rgba(197,160,89,0.30); }")
                              .arg(fill.red())
                              .arg(fill.green())
                              .arg(fill.blue()));
    QPalette pp = m_pillSurah->palette();
    pp.setColor(QPalette::WindowText, onSurface);
    m_pillSurah->setPalette(pp);
    // Shortened against a fixed 360 pixels and not the label's own width, so resizing does not
    // need a new text.
    m_positionLabel->setText(
        QFontMetrics(m_positionLabel->font()).elidedText(entry.positionLabel(), Qt::ElideRight, 360));
    m_positionLabel->setPalette(pp);
    const bool saved = m_bookmarks.contains(entry.ayah.id);
    const QString label = saved ? QCoreApplication::translate("TafsirAyahReader", "إزالة الحفظ")
                                : QCoreApplication::translate("TafsirAyahReader", "حفظ الآية");
    m_bookmarkButton->setProperty("bookmarked", saved);
    m_bookmarkButton->setProperty("bookmarkSymbol",
                                  saved ? QStringLiteral("bookmark.fill") : QStringLiteral("bookmark"));
    m_bookmarkButton->setToolTip(QCoreApplication::translate("TafsirAyahReader", "بحث في التفسير، %1").arg(label));
    m_bookmarkButton->setAccessibleName(
        QCoreApplication::translate("TafsirAyahReader", "بحث في التفسير، %1").arg(label));
    // A call that changes neither text, such as one for a bookmark or a theme, does not animate,
    // nor does the first fill before the reader is shown.
    if (changed && isVisible()) {
        // The new place fades in and rises from a little below.
        m_pillAnimation->stop();
        m_pillAnimation->start();
    }
}

// The pager takes the whole area and the bars float over it, so passages scroll beneath them. At a
// height of 800 the toolbar covers 696 to 800. The raising order puts the busy layer on top, over
// the pages and both bars.
void TafsirAyahReader::placeOverlays() {
    if (m_pager) m_pager->setGeometry(rect());
    if (!m_topBar) return;
    m_topBar->setGeometry(0, 0, width(), 108);
    m_toolbar->setGeometry(0, height() - 104, width(), 104);
    m_busyLayer->setGeometry(rect());
    m_topBar->raise();
    m_toolbar->raise();
    m_busyLayer->raise();
}

void TafsirAyahReader::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    placeOverlays();
}

void TafsirAyahReader::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Key presses go to the focused widget, so the arrows work without a click first.
    if (!hasFocus()) setFocus();
    if (m_markedFirst || !m_data || m_data->entries.isEmpty()) return;
    // Only the first showing with entries records a place here. The opening page needs this,
    // because pageChanged is connected after the pager already stands on it.
    m_markedFirst = true;
    QPointer<TafsirAyahReader> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self) startDetached(self->markRead(self->m_current));
    });
}

void TafsirAyahReader::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The pages take a change of theme themselves; the bars follow once the
    // change has reached every widget.
    if (e->type() == QEvent::PaletteChange && m_pager)
        QTimer::singleShot(0, this, [self = QPointer<TafsirAyahReader>(this)] {
            if (self) self->refreshChrome();
        });
}

void TafsirAyahReader::keyPressEvent(QKeyEvent* e) {
    // The next passage comes in from the left, so the left arrow reads on.
    if (e->key() == Qt::Key_Left) return goToRelative(1);
    if (e->key() == Qt::Key_Right) return goToRelative(-1);
    // When there is no route to pop, Escape goes on to the base class like any unhandled key.
    if (e->key() == Qt::Key_Escape && RouteNavigator::maybePop(this)) return;
    if (e->matches(QKeySequence::Find)) return openSearch();
    QWidget::keyPressEvent(e);
}

void TafsirAyahReader::onPageChanged(int index) {
    if (!m_data || index < 0 || index >= m_data->entries.size()) return;
    // Set first, because refreshChrome reads the entry from it.
    m_current = index;
    refreshChrome();
    startDetached(markRead(index));
}

// Records the entry twice: as a visited study place, started on its own so that it does not hold
// up the rest, and as the book's reading place, which is awaited. A failure of the second is only
// logged, so a caller such as jumpTo still moves on.
QCoro::Task<void> TafsirAyahReader::markRead(int index) {
    if (!m_data || index < 0 || index >= m_data->entries.size()) co_return;
    // The entry, repository and book id are copies, so nothing after the wait depends on the
    // reader or on data that a book switch may have replaced.
    const TafsirReadingEntry entry = m_data->entries.at(index);
    startDetached(StudyMarks::instance().visit(tafsirStudyPlace(m_book, entry)));
    std::shared_ptr<LibraryRepository> library = m_library;
    const QString bookId = m_book.id;
    try {
        co_await library->markBlockRead(entry.ayah.id, bookId);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("tafsir: reading place not saved — ") + QString::fromUtf8(e.what());
    }
}

void TafsirAyahReader::goToRelative(int delta) {
    if (!m_data) return;
    const int target = m_current + delta;
    // With three entries, a step of 1 from index 2 gives 3: the reader stays where it is and a
    // toast names the end that was reached.
    if (target < 0 || target >= m_data->entries.size()) {
        AppToast::show(this,
                       delta < 1 ? QCoreApplication::translate("TafsirAyahReader", "هذه أول آية")
                                 : QCoreApplication::translate("TafsirAyahReader", "هذه آخر آية"),
                       kInfo, AppToastOptions{.duration = std::chrono::milliseconds(1150)});
        return;
    }
    startDetached(jumpTo(target));
}

QCoro::Task<void> TafsirAyahReader::jumpTo(int index) {
    if (!m_data || index < 0 || index >= m_data->entries.size()) co_return;
    QPointer<TafsirAyahReader> self(this);
    // The place is recorded before the page moves. The reader may be destroyed during this wait,
    // hence the check that follows.
    co_await markRead(index);
    if (!self) co_return;
    // Moved ahead of the animation, so the bars name the target at once and a further step taken
    // during the 420 ms counts from there.
    m_current = index;
    refreshChrome();
    QPointer<SnappingPager> pager(m_pager);
    if (pager) co_await pager->animateTo(index, 420, QEasingCurve::OutCubic);
}

void TafsirAyahReader::toggleBookmark() {
    if (!m_data || m_data->entries.isEmpty()) return;
    const TafsirReadingEntry& entry = m_data->entries.at(m_current);
    bool saved = false;
    // Returns a new set and reports through saved whether the ayah is now in it; that value drives
    // the study list and the toast below.
    m_bookmarks = toggledTafsirBookmarks(m_bookmarks, entry.ayah.id, &saved);
    refreshChrome();
    Preferences::instance().setStringList(tafsirBookmarksKey(m_book.id), storedTafsirBookmarks(m_bookmarks));
    // The study tools' saved list follows the bookmark.
    const StudyPlace place = tafsirStudyPlace(m_book, entry);
    StudyMarks& marks = StudyMarks::instance();
    // Captures nothing on purpose: the lambda object ends with this method while its coroutine may
    // still be waiting. Parameters taken by value live in the coroutine's own frame.
    auto follow = [](StudyMarks* marks, StudyPlace place, bool saved) -> QCoro::Task<void> {
        co_await marks->load();
        // Only a difference is toggled, so the study list is brought to the bookmark's state and
        // not just flipped. If the place was already saved there, adding the bookmark changes
        // nothing. The state counts only once load has finished.
        if (saved != marks->isSaved(place.id())) co_await marks->toggle(place);
    };
    startDetached(follow(&marks, place, saved));
    AppToast::show(this,
                   saved ? QCoreApplication::translate("TafsirAyahReader", "تم حفظ الآية")
                         : QCoreApplication::translate("TafsirAyahReader", "تم إزالة الحفظ"),
                   saved ? faSolid(0xF02E) : faRegular(0xF02E));
}

void TafsirAyahReader::copyCurrent() {
    if (!m_data || m_data->entries.isEmpty()) return;
    const TafsirReadingEntry& entry = m_data->entries.at(m_current);
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(tafsirEntryShareText(entry, m_book.titleAr, quranTextFor(entry).text));
    AppToast::show(this, QCoreApplication::translate("TafsirAyahReader", "تم نسخ التفسير"), faRegular(0xF0C5),
                   AppToastOptions{.duration = std::chrono::milliseconds(1200)});
}

void TafsirAyahReader::shareCurrent() {
    if (!m_data || m_data->entries.isEmpty()) return;
    const TafsirReadingEntry& entry = m_data->entries.at(m_current);
    ShareSheet::shareText(this, tafsirEntryShareText(entry, m_book.titleAr, quranTextFor(entry).text),
                          ShareSheet::anchorRect(this));
}

void TafsirAyahReader::openIndex() { startDetached(runSheet(0)); }
void TafsirAyahReader::openSearch() { startDetached(runSheet(1)); }
void TafsirAyahReader::openSettings() { startDetached(runSheet(2)); }
void TafsirAyahReader::switchBook() { startDetached(runSwitchBook()); }

// The argument picks the sheet: 0 the index, 1 the search, 2 the settings. The first two end in a
// jump to the chosen entry, the third applies each change while it is open.
QCoro::Task<void> TafsirAyahReader::runSheet(int which) {
    QPointer<TafsirAyahReader> self(this);
    // Shares ownership for as long as the sheet is open, and serves below to tell whether the book
    // was switched meanwhile.
    std::shared_ptr<const TafsirReaderData> data = m_data;
    if (!data) co_return;
    if (which == 2) {
        // Named, not a temporary of the awaited call: it outlives the sheet.
        std::function<void(const ReaderDisplaySettings&)> changed = [self](const ReaderDisplaySettings& next) {
            if (!self) return;
            // Applied before it is saved, so that the change of the shared scale caused by saving
            // finds the same size here.
            self->applySettings(next);
            startDetached(next.save());
        };
        co_await showTafsirSettingsSheet(this, m_settings, std::move(changed));
        co_return;
    }
    const std::optional<int> chosen =
        which == 0 ? co_await showTafsirIndexSheet(this, data) : co_await showTafsirSearchSheet(this, data);
    // The chosen index counts entries of the data the sheet was given; after a book switch it
    // could point at another passage, so it is dropped.
    if (!self || !chosen || self->m_data != data) co_return;
    co_await self->jumpTo(*chosen);
}

// Lets the user choose a book, loads it under the busy layer and only then replaces the reader's
// state. Until the load has succeeded, the old book, data and place stay untouched, so a failure
// needs no undoing.
QCoro::Task<void> TafsirAyahReader::runSwitchBook() {
    if (m_busy || !m_data || m_data->entries.isEmpty()) co_return;
    QPointer<TafsirAyahReader> self(this);
    std::optional<LibraryBook> chosen =
        co_await showTafsirBookSwitcher(this, m_book, m_library, tafsir_navigation::pageOpener());
    // Checked again after the wait, as another switch may have begun loading while this switcher
    // was open.
    if (!self || !chosen || m_busy) co_return;
    // The focus is kept only when it lies in the passage being read; the
    // new book opens at the ayah the reader is on.
    const TafsirReadingEntry entry = m_data->entries.at(m_current);
    const QList<int> inEntry = tafsirFocusAyahsIn(entry, m_focus);
    std::optional<TafsirFocus> focus = inEntry.isEmpty() ? std::nullopt : m_focus;
    const int anchorSurah = entry.ayah.surah;
    // With the focus on ayah 2 and a passage of ayahs 1 to 3, the anchor is 2. In a passage for
    // ayah 4 the focus is dropped and the anchor is 4.
    const int anchorAyah = inEntry.isEmpty() ? entry.ayah.ayah : inEntry.first();
    m_busy = true;
    m_busyLayer->show();
    m_busyLayer->raise();
    std::optional<TafsirReaderData> loaded;
    try {
        TafsirInitialIndex nearest = [anchorSurah,
                                      anchorAyah](const QList<TafsirReadingEntry>& entries) -> QCoro::Task<int> {
            // The coroutine does not suspend, so its captures are read while the function object
            // holding them still exists.
            co_return nearestTafsirEntryIndex(entries, anchorSurah, anchorAyah);
        };
        loaded = co_await readTafsirBook(*chosen, m_library, m_quran, std::move(nearest));
    } catch (const std::exception& e) {
        qDebug().noquote()
            << QStringLiteral("tafsir: %1 did not open — %2").arg(chosen->id, QString::fromUtf8(e.what()));
    }
    if (!self) co_return;
    // A read that threw and a book without entries both end here, with the layer removed and the
    // previous book still open.
    if (!loaded || loaded->entries.isEmpty()) {
        m_busy = false;
        m_busyLayer->hide();
        AppToast::show(this, QCoreApplication::translate("TafsirAyahReader", "تعذّر فتح هذا التفسير"), kInfo);
        co_return;
    }
    // All of these are set before buildPager, whose binding and start page depend on them. The
    // verses already fetched are kept, since they are stored by surah and not by book.
    m_book = *chosen;
    m_data = std::make_shared<const TafsirReaderData>(std::move(*loaded));
    m_focus = focus;
    m_current = qBound(0, m_data->initialIndex, int(m_data->entries.size()) - 1);
    m_bookmarks.clear();
    m_busy = false;
    m_busyLayer->hide();
    buildPager();
    placeOverlays();
    m_bookmarks = tafsirBookmarkIds(m_book.id);
    refreshChrome();
    // The new pager's opening page is not reported through pageChanged, so its place is recorded
    // here.
    startDetached(markRead(m_current));
    // Called last, when the pager, bars and bookmarks all belong to the new book.
    if (m_onBookAdopted) m_onBookAdopted(m_book, m_data);
}
