/*
 * Shows ayahs with their tafsir beneath them in one scrolling list whose rows are built from an
 * index. start() gathers the settings, surahs, books and first surah, and showFace() then picks
 * the spinner, the empty face or the list. buildItem() fills a row from m_cache and asks load()
 * for surahs it lacks; a finished read rebuilds the rows around the kept place. Scrolling leads to
 * updatePlace(), which moves m_place, the header and the delayed save. m_generation ties each
 * background read to the book it was begun for. The free functions at the end open the screen and
 * bring the mushaf to the last place.
 */
#include "features/tafsir/tafsir_under_ayahs_screen.h"

#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/services/study_text_scale.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_text_styles.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/gold_spinner.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/tap_target.h"
#include "data/library/library_packs.h"
#include "data/library/library_repository.h"
#include "data/quran/quran_repository.h"
#include "ui/widgets/indexed_row_list.h"
#include "features/library_packs/library_packs_screen.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/tafsir/tafsir_block_text.h"
#include "features/tafsir/tafsir_book_memory.h"
#include "features/tafsir/tafsir_book_switcher.h"
#include "features/tafsir/tafsir_layers.h"
#include "features/tafsir/tafsir_navigation.h"
#include "features/tafsir/tafsir_reader_data.h"
#include "features/tafsir/tafsir_ui.h"
#include "ui/widgets/text_colour.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using tafsir_ui::kGold;

// Looked up when shown, so that it follows the interface language.
QString noPassageText() {
    return QCoreApplication::translate("TafsirUnderAyahsScreen", "لا يتوفر تفسير لهذه الآية في الكتاب المحدد.");
}

// The current book: its thumb, its title and a chevron.
class BookChip : public TapTarget {
public:
    BookChip(const LibraryBook& book, std::function<void()> onTap) : TapTarget(std::move(onTap)) {
        setObjectName(QStringLiteral("tafsirUnderBookChip"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(QCoreApplication::translate("TafsirUnderAyahsScreen", "تغيير التفسير، %1").arg(book.titleAr));
        setMaximumWidth(190);
        setMinimumHeight(40);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 5, 12, 5);
        row->setSpacing(8);
        row->addWidget(new TafsirBookThumb(book, 21, 30));
        QLabel* title = tafsir_ui::label(QString(), 13, 700, AppTheme::of(nullptr).onSurface, false);
        title->setObjectName(QStringLiteral("tafsirUnderBookTitle"));
        // The title is cut at 120 pixels; the accessible name set above keeps it whole.
        title->setText(QFontMetrics(title->font()).elidedText(book.titleAr, Qt::ElideRight, 120));
        row->addWidget(title, 1);
        row->addWidget(new FaIcon(faSolid(0xF078), 9, kGold));
        // This comes after the row is filled, because it only reaches children that already exist.
        tafsir_ui::passPressesThrough(this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = AppTheme::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(withOpacity(kGold, 0.4), 1));
        p.setBrush(isHeld() ? theme.cardFill.darker(108) : theme.cardFill);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // A radius of half the height makes the ends full half circles.
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        if (hasKeyboardFocus()) {
            p.setPen(QPen(kGold, 2));
            // The brush is cleared so that the focus ring does not paint the fill again over the
            // border.
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        }
    }
};

QLabel* wrapped(const QString& text, const AppTextStyle& style, Qt::Alignment align) {
    auto* label = new QLabel;
    label->setWordWrap(true);
    label->setAlignment(align);
    label->setFont(style.font());
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setText(text);
    setTextColour(label, style.color);
    return label;
}

}  // namespace

// All three faces are built at once, and the header and busy layer sit outside the stack so that
// they can float over whichever face is current. Without a start place, m_place holds only a
// default until start() finds a real one.
TafsirUnderAyahsScreen::TafsirUnderAyahsScreen(std::shared_ptr<LibraryRepository> library,
                                               std::shared_ptr<QuranRepository> quran,
                                               std::optional<TafsirUnderPlace> startPlace,
                                               std::optional<LibraryBook> book, OnPlace onPlace, QWidget* parent)
    : QWidget(parent), m_library(std::move(library)), m_quran(std::move(quran)), m_start(startPlace),
      m_wantedBook(std::move(book)), m_onPlace(std::move(onPlace)), m_place(startPlace.value_or(TafsirUnderPlace{})) {
    setObjectName(QStringLiteral("tafsirUnderAyahsScreen"));
    setLayoutDirection(Qt::RightToLeft);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    m_spinnerFace = new QWidget;
    auto* spin = new QVBoxLayout(m_spinnerFace);
    spin->addStretch(1);
    spin->addWidget(new GoldSpinner(36), 0, Qt::AlignCenter);
    spin->addStretch(1);
    m_stack->addWidget(m_spinnerFace);

    m_emptyFace = new QWidget;
    m_emptyFace->setObjectName(QStringLiteral("tafsirUnderEmpty"));
    auto* empty = new QVBoxLayout(m_emptyFace);
    empty->addStretch(1);
    QLabel* none = tafsir_ui::label(tafsir_ui::noTafsirBooksText(), 16, 600);
    none->setAlignment(Qt::AlignCenter);
    empty->addWidget(none);
    auto* packsRow = new QHBoxLayout;
    packsRow->addStretch(1);
    packsRow->addWidget(new FaIcon(faSolid(0xF019), 14, kGold));
    auto* packs = new QPushButton(QCoreApplication::translate("TafsirUnderAyahsScreen", "تفاسير أخرى للتنزيل"));
    packs->setObjectName(QStringLiteral("tafsirUnderPacks"));
    packs->setFlat(true);
    packs->setCursor(Qt::PointingHandCursor);
    packs->setFont(bodyFont(15, 700));
    packs->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 10px; }").arg(kGold.name()));
    connect(packs, &QPushButton::clicked, this, [this] { openPacks(); });
    packsRow->addWidget(packs);
    packsRow->addStretch(1);
    empty->addLayout(packsRow);
    empty->addStretch(1);
    m_stack->addWidget(m_emptyFace);

    m_listFace = new QWidget;
    auto* listColumn = new QVBoxLayout(m_listFace);
    listColumn->setContentsMargins(0, 0, 0, 0);
    m_list = new IndexedRowList(220, m_listFace);
    m_list->setObjectName(QStringLiteral("tafsirUnderList"));
    m_list->setFrameShape(QFrame::NoFrame);
    // The top inset keeps the first row clear of the header, which floats over the list instead of
    // taking room in the column.
    m_list->setInsets(kTopInset, 120);
    m_list->setBuilder([this](int row, bool) { return buildItem(row); });
    connect(m_list, &IndexedRowList::laidOut, this, [this] { queuePlaceUpdate(); });
    // The list's own resizes are watched, since a new width changes the height of its rows.
    m_list->installEventFilter(this);
    listColumn->addWidget(m_list);
    m_stack->addWidget(m_listFace);

    // The header over every face: back, the place, the book.
    m_header = new tafsir_ui::FadeBand(true, this);
    m_header->setObjectName(QStringLiteral("tafsirUnderHeader"));
    auto* head = new QHBoxLayout(m_header);
    head->setSpacing(12);
    head->addWidget(new GlassBackButton({}, 40));
    auto* place = new QVBoxLayout;
    place->setSpacing(0);
    m_surahLabel = tafsir_ui::label(QString(), 17, 800, {}, false);
    m_surahLabel->setObjectName(QStringLiteral("tafsirUnderSurah"));
    m_ayahLabel = tafsir_ui::label(QString(), 12.5, 600, kGold, false);
    m_ayahLabel->setObjectName(QStringLiteral("tafsirUnderAyah"));
    place->addWidget(m_surahLabel);
    place->addWidget(m_ayahLabel);
    head->addLayout(place, 1);
    m_busyLayer = new tafsir_ui::BusyLayer(QStringLiteral("tafsirUnderBusy"), this);
    m_busyLayer->hide();

    m_saveTimer.setSingleShot(true);
    // Each change of place starts the 600 ms again, so a steady scroll writes nothing until it
    // rests.
    m_saveTimer.setInterval(600);
    connect(&m_saveTimer, &QTimer::timeout, this, [this] { TafsirUnderAyahsMemory::save(m_place); });
    QPointer<TafsirUnderAyahsScreen> self(this);
    m_scaleSubscription = StudyTextScale::current().subscribe([self](const double& scale) {
        // An unchanged scale is ignored, to avoid a needless rebuild. A real change alters row
        // heights, so the reset goes through keepPlace() to hold the ayah in view.
        if (!self || scale == self->m_settings.fontScale) return;
        self->m_settings = self->m_settings.copyWith(scale);
        if (!self->m_starting && self->m_index.total() > 0)
            self->keepPlace([self] { self->m_list->reset(self->m_index.total()); });
    });
    showFace();
    placeOverlays();
    // Loading begins last, because start() goes on to use the faces, the list and the header built
    // above.
    startDetached(start());
}

// If start() has not finished and no start place was given, m_place is still the default and must
// not overwrite the remembered one.
TafsirUnderAyahsScreen::~TafsirUnderAyahsScreen() {
    m_saveTimer.stop();
    // The place at closing, whether or not the timer had fired.
    if (!m_starting || m_start) TafsirUnderAyahsMemory::save(m_place);
}

// The book is taken by value and the repositories are copied before the first wait, so the read
// uses no member of the screen afterwards and can finish even if the screen is gone. A failure to
// read the verses reaches the caller; a failure to read the book is only flagged in the result.
QCoro::Task<std::optional<TafsirUnderSurah>> TafsirUnderAyahsScreen::read(int surah, LibraryBook book) {
    std::shared_ptr<QuranRepository> quran = m_quran;
    std::shared_ptr<LibraryRepository> library = m_library;
    VerseList verses = co_await quran->getVersesBySurah(surah);
    QList<TafsirAyah> entries;
    bool unreadable = false;
    try {
        // A lazy book gives just the surah asked for, while another gives its whole content, so
        // the entries can then include other surahs. The surah number is handed on with them
        // below.
        if (library->isLazyTafsir(book))
            entries = (co_await library->getTafsirSurah(book, surah)).ayahs;
        else
            entries = (co_await library->getTafsirContent(book)).ayahs();
    } catch (const std::exception& e) {
        // The ayahs still show, each with the note that the book is not there.
        unreadable = true;
        qDebug().noquote() << QStringLiteral("tafsir: surah %1 of %2 not read — %3")
                                  .arg(surah)
                                  .arg(book.id, QString::fromUtf8(e.what()));
    }
    TafsirUnderSurah out = tafsirUnderSurah(surah, verses ? *verses : QList<VerseModel>(), entries);
    out.bookUnreadable = unreadable;
    co_return out;
}

// Runs at construction and again once runOpenPacks() has found books. The screen can be deleted
// during a wait, so self is tested after each one before members are used.
QCoro::Task<void> TafsirUnderAyahsScreen::start() {
    QPointer<TafsirUnderAyahsScreen> self(this);
    const ReaderDisplaySettings settings = co_await ReaderDisplaySettings::load();
    if (!self) co_return;
    QList<SurahModel> surahs;
    if (m_quran) surahs = co_await m_quran->getAllSurahs();
    if (!self) co_return;
    QList<LibraryBook> books;
    try {
        books = co_await tafsirSwitcherBooks(m_library);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("tafsir: books not listed — ") + QString::fromUtf8(e.what());
    }
    if (!self) co_return;
    if (!m_start) {
        // Opened from the reader's menu: at the place of the page in view.
        std::optional<TafsirUnderPlace> onPage;
        if (QuranController* controller = Registry::instance().tryFind<QuranController>())
            onPage = co_await tafsirUnderPlaceOnPage(controller->currentPage.value());
        if (!self) co_return;
        m_place = onPage.value_or(TafsirUnderPlace{1, 1});
        // Keeping the place found here makes a second run stay on it instead of asking for the
        // page again, and lets the destructor save it.
        m_start = m_place;
    }
    const std::optional<QString> remembered = TafsirBookMemory::load();
    // A book given by the caller outranks the remembered one, which is then not tried at all. With
    // books A and B listed, a wanted B gives B, while a wanted C, not listed, gives A, the first.
    const std::optional<QString> wanted = m_wantedBook ? std::optional(m_wantedBook->id) : remembered;
    m_book.reset();
    if (!books.isEmpty()) {
        m_book = books.first();
        for (const LibraryBook& b : books)
            if (wanted && b.id == *wanted) m_book = b;
    }
    m_surahs = surahs;
    m_index = TafsirUnderIndex(surahs);
    m_books = books;
    m_settings = settings;
    const int anchor = m_index.indexOf(m_place);
    // The place is taken back from the index, so that m_place and the row about to be anchored
    // name the same ayah.
    m_place = m_index.placeAt(anchor, m_place);
    if (m_book && m_index.total() > 0) {
        try {
            // The surah of the place is read before the list appears, so its first rows already
            // have their text. If this fails, the list still opens and buildItem() asks for the
            // surah again.
            const std::optional<TafsirUnderSurah> first = co_await read(m_place.surah, *m_book);
            if (!self) co_return;
            if (first) m_cache.insert(m_place.surah, *first);
        } catch (const std::exception& e) {
            if (!self) co_return;
            qDebug().noquote() << QStringLiteral("tafsir: verses of surah %1 not read — %2")
                                      .arg(m_place.surah)
                                      .arg(QString::fromUtf8(e.what()));
        }
    }
    // The order matters here: showFace() goes by m_starting, and the list face has to be current
    // before anchorAt() measures its viewport.
    m_starting = false;
    ++m_generation;
    showFace();
    if (m_book && m_index.total() > 0) anchorAt(anchor, kTopInset);
    refreshHeader();
    // The first report to the opener comes only now, when the place is known to the index.
    if (m_onPlace) m_onPlace(m_place);
}

// The list needs its row count before it can be sent to an index, so the reset comes first.
void TafsirUnderAyahsScreen::anchorAt(int index, qreal top) {
    m_list->reset(m_index.total());
    scrollPlaceTo(index, top);
}

// Turns a height on the screen into the alignment from 0 to 1 that the list expects, measured over
// the room left under the header. With 600 pixels below the header and a row of 200, the span is
// 400, so a row that should sit 100 below the header gets 0.25. A top above the header's edge is
// clamped to 0, and the span is at least 1, so a row taller than the view never divides by zero.
void TafsirUnderAyahsScreen::scrollPlaceTo(int index, qreal top) {
    // Until the list has landed, the rows passed on the way are no place.
    m_holding = true;
    const QRect r = m_list->rowRect(index);
    const int visible = m_list->viewport()->height() - kTopInset;
    const qreal span = std::max(1, visible - r.height());
    const qreal alignment = std::clamp((top - kTopInset) / span, 0.0, 1.0);
    QPointer<TafsirUnderAyahsScreen> self(this);
    m_list->scrollToIndex(index, alignment, 0, [self] {
        if (!self) return;
        // The hold ends before the update is queued, since updatePlace() does nothing while it
        // lasts.
        self->m_holding = false;
        self->queuePlaceUpdate();
    });
}

// The height has to be measured before change() runs, because the row it is read from may be
// replaced. If that row is not built, the ayah goes directly under the header.
void TafsirUnderAyahsScreen::keepPlace(const std::function<void()>& change) {
    // The ayah of the place keeps its height on the screen while the rows
    // around it are built again.
    const int index = m_index.indexOf(m_place);
    qreal top = kTopInset;
    if (m_list->builtRows().contains(index) && m_list->builtRows().value(index)) top = m_list->rowRect(index).top();
    change();
    scrollPlaceTo(index, top);
}

bool TafsirUnderAyahsScreen::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_list && e->type() == QEvent::Resize && !m_starting && m_index.total() > 0) {
        const auto* resize = static_cast<QResizeEvent*>(e);
        if (resize->oldSize().width() != resize->size().width()) {
            // A new width wraps every ayah anew: the place goes back under the header.
            QPointer<TafsirUnderAyahsScreen> self(this);
            // The filter sees the event before the list has handled it, so the scroll waits for
            // the next turn of the event loop.
            QTimer::singleShot(0, this, [self] {
                if (self) self->scrollPlaceTo(self->m_index.indexOf(self->m_place), kTopInset);
            });
        }
    }
    return QWidget::eventFilter(watched, e);
}

// A missing book and an empty list of surahs both lead to the empty face.
void TafsirUnderAyahsScreen::showFace() {
    if (m_starting)
        m_stack->setCurrentWidget(m_spinnerFace);
    else if (m_book && m_index.total() > 0)
        m_stack->setCurrentWidget(m_listFace);
    else
        m_stack->setCurrentWidget(m_emptyFace);
    refreshHeader();
    placeOverlays();
}

// Runs at each change of place, so the chip is replaced only when the book differs from the id
// stored in its "book" property. The labels are blank until the surahs are loaded.
void TafsirUnderAyahsScreen::refreshHeader() {
    const bool named = !m_starting && !m_surahs.isEmpty();
    // The clamp keeps the lookup below in range: a surah of 0 becomes 1 and reads entry 0. An
    // empty list is never read, because named is false then.
    const int surah = std::clamp(m_place.surah, 1, std::max(1, int(m_surahs.size())));
    m_surahLabel->setText(named ? m_surahs.at(surah - 1).nameAr : QString());
    m_ayahLabel->setText(
        named ? QCoreApplication::translate("TafsirUnderAyahsScreen", "الآية %1").arg(formatNumber(m_place.ayah))
              : QString());
    setTextColour(m_surahLabel, AppTheme::of(this).onSurface);
    const QString chipBook = m_book ? m_book->id : QString();
    if (m_chip && m_chip->property("book").toString() == chipBook) return;
    // Deletion is left to the event loop, so a chip that is still handling an event is not
    // destroyed under it.
    if (m_chip) m_chip->deleteLater();
    m_chip = nullptr;
    if (!m_book) return;
    QPointer<TafsirUnderAyahsScreen> self(this);
    m_chip = new BookChip(*m_book, [self] {
        if (self) self->chooseBook();
    });
    m_chip->setProperty("book", chipBook);
    // The cast relies on the constructor having given the header a QHBoxLayout.
    static_cast<QHBoxLayout*>(m_header->layout())->addWidget(m_chip);
}

// The header and the busy layer are in no layout, so their geometry is set by hand at each resize.
// The content is a centred column of at most 820 pixels: a width of 1220 leaves 200 on each side,
// while a width of 600 falls back to 16 for the header and 24 for the list.
void TafsirUnderAyahsScreen::placeOverlays() {
    const int margin = std::max(16, (width() - 820) / 2);
    m_header->setGeometry(0, 0, width(), kTopInset + 20);
    m_header->layout()->setContentsMargins(margin, 6, margin, 14);
    m_list->setSideMargins(std::max(24, (width() - 820) / 2), std::max(24, (width() - 820) / 2));
    m_busyLayer->setGeometry(rect());
    m_header->raise();
    // Raised after the header, so that the busy layer covers it too while a book is being
    // switched.
    m_busyLayer->raise();
}

void TafsirUnderAyahsScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    placeOverlays();
}

void TafsirUnderAyahsScreen::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // A change of theme builds the ayahs on screen in its colours.
    // The rows are built again after the change has reached every widget,
    // so that none it is being sent to is deleted under it.
    if (e->type() == QEvent::PaletteChange && !m_starting && m_index.total() > 0) {
        QTimer::singleShot(0, this, [self = QPointer<TafsirUnderAyahsScreen>(this)] {
            if (self) self->refreshHeader();
        });
        scheduleReset();
    }
}

void TafsirUnderAyahsScreen::keyPressEvent(QKeyEvent* e) {
    // Escape closes the screen only if the navigator has something to pop; otherwise the key goes
    // on to the base class.
    if (e->key() == Qt::Key_Escape && RouteNavigator::maybePop(this)) return;
    QWidget::keyPressEvent(e);
}

// Builds one row from whatever is cached now. A row whose surah is still being read is built
// without its tafsir, and the reset after the read builds it again in full.
QWidget* TafsirUnderAyahsScreen::buildItem(int i) {
    const TafsirUnderPlace place = m_index.placeAt(i, m_place);
    // The neighbouring surahs are asked for ahead of time, within three ayahs of either end. In a
    // surah of 7, ayahs 1 to 3 ask for the one before and 5 to 7 for the one after.
    if (place.ayah <= 3) load(place.surah - 1);
    if (place.ayah > m_index.ayahCount(place.surah) - 3) load(place.surah + 1);
    if (!m_cache.contains(place.surah)) load(place.surah);
    // The pointer is taken after the calls to load() and used only within this build, since a
    // finished read inserts into m_cache and removes from it.
    const TafsirUnderSurah* cached = m_cache.contains(place.surah) ? &m_cache[place.surah] : nullptr;

    const AppTheme& theme = AppTheme::of(this);
    const ReaderDisplaySettings& s = m_settings;
    auto* item = new QWidget;
    item->setObjectName(QStringLiteral("ayah-%1-%2").arg(place.surah).arg(place.ayah));
    // runLoad() reads this property to learn which surahs are on screen and must stay cached.
    item->setProperty("surah", place.surah);
    item->setProperty("ayah", place.ayah);
    item->setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(item);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The surah's name stands above its first ayah only, and the bounds keep the lookup by surah
    // number inside m_surahs.
    if (place.ayah == 1 && place.surah >= 1 && place.surah <= m_surahs.size()) {
        column->addSpacing(24);
        auto* band = new QHBoxLayout;
        band->setSpacing(14);
        auto rule = [] {
            auto* r = new QWidget;
            r->setFixedHeight(1);
            r->setAttribute(Qt::WA_StyledBackground);
            r->setStyleSheet(QStringLiteral("background: rgba(197,160,89,0.35);"));
            return r;
        };
        band->addWidget(rule(), 1, Qt::AlignVCenter);
        // The label's text is markup, so the name is escaped before it goes in.
        QLabel* name = tafsir_ui::label(QStringLiteral("<span style=\"color:%1;\">%2</span>")
                                            .arg(kGold.name(), m_surahs.at(place.surah - 1).nameAr.toHtmlEscaped()),
                                        20, 800, kGold, false);
        name->setObjectName(QStringLiteral("tafsirUnderSurahBand"));
        band->addWidget(name);
        band->addWidget(rule(), 1, Qt::AlignVCenter);
        column->addLayout(band);
        column->addSpacing(4);
    }
    AppTextStyle passageStyle = AppTextStyles::bookText(19 * s.fontScale, 2.0 * s.lineHeightScale);
    passageStyle.color = withOpacity(theme.onSurface, 0.82);
    // Only a passage over several ayahs gets a heading: one for 6 to 7 is headed with both
    // numbers, one for 5 alone has none. The block is returned so that the caller can name it.
    const auto addPassage = [&](const TafsirUnderPassage& passage) {
        auto* block = new TafsirBlockText(TafsirBlockText::Params{
            .text = passage.text,
            .style = passageStyle,
            .accent = kGold,
            .heading = passage.firstAyah < passage.lastAyah
                           ? std::optional(QCoreApplication::translate("TafsirUnderAyahsScreen", "تفسير الآيات %1–%2")
                                               .arg(formatNumber(passage.firstAyah), formatNumber(passage.lastAyah)))
                           : std::nullopt,
            .textAlign = s.justifyText ? Qt::AlignJustify : Qt::AlignRight});
        column->addWidget(block);
        column->addSpacing(8);
        return block;
    };
    // The basmala of al-Fatiha with what the book says of it, above the
    // first ayah it is not part of.
    if (cached && place.ayah == 1 && !cached->basmalaPassages.isEmpty()) {
        column->addSpacing(16);
        AppTextStyle quran = AppTextStyles::quranText(23 * s.fontScale, 400, 1.95 * s.lineHeightScale);
        quran.color = withOpacity(theme.onSurface, 0.92);
        QLabel* basmala = wrapped(tafsirBasmalaText(), quran, Qt::AlignCenter);
        basmala->setObjectName(QStringLiteral("tafsirUnderBasmala"));
        column->addWidget(basmala);
        column->addSpacing(8);
        for (const TafsirUnderPassage& passage : cached->basmalaPassages)
            addPassage(passage)->setObjectName(QStringLiteral("tafsirUnderBasmalaPassage"));
    }
    column->addSpacing(16);
    // A fixed text wins over the verses read from the repository, and it can show before the surah
    // is cached.
    std::optional<QString> text = tafsirUnderFixedAyahText(place.surah, place.ayah);
    if (!text && cached && cached->verses.contains(place.ayah)) text = cached->verses.value(place.ayah).textAr;
    if (text) {
        AppTextStyle quran = AppTextStyles::quranText(23 * s.fontScale, 400, 1.95 * s.lineHeightScale);
        const TafsirUnderAyahText split = splitAyahNumber(*text);
        QString html =
            QStringLiteral("<div style=\"%1\">").arg(tafsir_ui::lineHeightCss(quran.size, 1.95 * s.lineHeightScale)) +
            split.words.toHtmlEscaped();
        // The non-breaking space keeps the gold number on the same line as the last word.
        if (split.number)
            html += QStringLiteral("&nbsp;<span style=\"color:%1;\">%2</span>").arg(kGold.name(), *split.number);
        html += QStringLiteral("</div>");
        quran.color = withOpacity(theme.onSurface, 0.92);
        QLabel* ayah = wrapped(html, quran, Qt::AlignCenter);
        ayah->setObjectName(QStringLiteral("tafsirUnderAyahText"));
        // The label now holds markup, so the bare text is kept beside it in a property.
        ayah->setProperty("plain", text->trimmed());
        ayah->setTextFormat(Qt::RichText);
        column->addWidget(ayah);
    } else {
        // Room is held for the text still to come, so the row does not collapse to almost nothing.
        column->addSpacing(96);
    }
    column->addSpacing(8);
    // Until the surah is cached it is not known whether the ayah has a passage, so no note is
    // shown.
    if (cached) {
        const QList<TafsirUnderPassage> passages = cached->passagesAfter.value(place.ayah);
        for (const TafsirUnderPassage& passage : passages) addPassage(passage);
        if (passages.isEmpty()) {
            // The reasons are tried from the most specific down: the passage stands after another
            // ayah, the book could not be read, or the book has nothing here. If shownAfter maps 6
            // to 7, the row of ayah 6 points to the passage after 7.
            QLabel* note = tafsir_ui::label(
                cached->shownAfter.contains(place.ayah)
                    ? QCoreApplication::translate("TafsirUnderAyahsScreen", "تفسيرها بعد الآية %1")
                          .arg(formatNumber(cached->shownAfter.value(place.ayah)))
                : cached->bookUnreadable && m_book ? tafsir_ui::tafsirBookNotInstalledText(m_book->titleAr)
                                                   : noPassageText(),
                12, 400, withOpacity(theme.onSurface, 0.5));
            note->setObjectName(QStringLiteral("tafsirUnderNote"));
            note->setAlignment(Qt::AlignCenter);
            column->addWidget(note);
        }
    }
    column->addSpacing(16);
    auto* rule = new QWidget;
    rule->setFixedHeight(1);
    rule->setAttribute(Qt::WA_StyledBackground);
    const QColor c = withOpacity(theme.onSurface, 0.07);
    rule->setStyleSheet(
        QStringLiteral("background: rgba(%1,%2,%3,%4);").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF()));
    column->addWidget(rule);
    return item;
}

// Rows call this freely as they are built, so the checks turn away surah 0, a surah past the last
// one, and any that is cached or already being read.
void TafsirUnderAyahsScreen::load(int surah) {
    if (!m_book || surah < 1 || surah > m_surahs.size() || m_cache.contains(surah) || m_running.contains(surah)) return;
    m_running.insert(surah);
    // The generation and the book are passed as they are now; runLoad() compares the generation
    // when the read is done.
    startDetached(runLoad(surah, m_generation, *m_book));
}

// Reads one surah in the background and puts it in the cache if the book is still the same.
QCoro::Task<void> TafsirUnderAyahsScreen::runLoad(int surah, int generation, LibraryBook book) {
    QPointer<TafsirUnderAyahsScreen> self(this);
    std::optional<TafsirUnderSurah> result;
    try {
        result = co_await read(surah, book);
    } catch (const std::exception&) {
        // A surah that cannot be read is read again when its ayahs are next built.
    }
    if (!self) co_return;
    // After a change of book m_running has been cleared and may list a newer read of the same
    // surah, so an outdated read leaves the mark alone.
    if (generation == m_generation) m_running.remove(surah);
    // A failed read stops here without a rebuild. Otherwise the rebuilt rows would ask for the
    // surah again at once, over and over.
    if (!result || generation != m_generation) co_return;
    m_cache.insert(surah, *result);
    // Only the surahs near the place or on screen stay.
    QSet<int> shown;
    for (auto it = m_list->builtRows().begin(); it != m_list->builtRows().end(); ++it)
        if (it.value()) shown.insert(it.value()->property("surah").toInt());
    // keys() gives a list of its own, so entries can be removed during the loop. With the place in
    // surah 10, surahs 7 to 13 stay, and so do the one just read and those on screen.
    for (int s : m_cache.keys())
        if (s != surah && !shown.contains(s) && std::abs(s - m_place.surah) > 3) m_cache.remove(s);
    scheduleReset();
}

void TafsirUnderAyahsScreen::scheduleReset() {
    // A read can finish while the list is building its rows: the rows are
    // built again after that pass, once for every read that finished in it.
    if (m_resetQueued) return;
    m_resetQueued = true;
    QPointer<TafsirUnderAyahsScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        // Cleared before the rebuild, so that a read finishing from here on can queue another.
        self->m_resetQueued = false;
        self->keepPlace([self] { self->m_list->reset(self->m_index.total()); });
    });
}

// A burst of layout passes leads to one update, run once the current work is done.
void TafsirUnderAyahsScreen::queuePlaceUpdate() {
    if (m_updateQueued) return;
    m_updateQueued = true;
    QPointer<TafsirUnderAyahsScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self) self->updatePlace();
    });
}

// Makes the topmost ayah visible under the header the current place.
void TafsirUnderAyahsScreen::updatePlace() {
    m_updateQueued = false;
    // While the list is being moved by the code itself the rows passing by do not count, or the
    // place would drift from the one being scrolled to.
    if (m_starting || m_holding || m_index.total() == 0) return;
    std::optional<int> top;
    const auto& built = m_list->builtRows();
    for (auto it = built.begin(); it != built.end(); ++it) {
        if (!it.value() || it.value()->height() <= 0) continue;
        const QRect r = m_list->rowRect(it.key());
        // QRect::bottom() is one less than the true edge, hence the added 1. A row counts only if
        // it reaches more than one pixel below the header, so one ending at kTopInset + 1 is
        // already past. The smallest index wins, whatever order the rows come in.
        if (r.bottom() + 1 > kTopInset + 1 && (!top || it.key() < *top)) top = it.key();
    }
    if (!top) return;
    const TafsirUnderPlace next = m_index.placeAt(*top, m_place);
    // Scrolling within one ayah ends here, without a report or a save.
    if (next == m_place) return;
    m_place = next;
    refreshHeader();
    if (m_onPlace) m_onPlace(m_place);
    m_saveTimer.start();
}

void TafsirUnderAyahsScreen::chooseBook() {
    // A second switch is refused while the first is still reading its surah.
    if (!m_book || m_switching || m_books.isEmpty()) return;
    startDetached(runChooseBook());
}

QCoro::Task<void> TafsirUnderAyahsScreen::runChooseBook() {
    QPointer<TafsirUnderAyahsScreen> self(this);
    std::optional<LibraryBook> chosen =
        co_await showTafsirBookSwitcher(this, *m_book, m_library, tafsir_navigation::pageOpener());
    if (!self || !chosen) co_return;
    // Taken after the switcher has closed, so that it is the place and height in view at that
    // moment.
    const TafsirUnderPlace place = m_place;
    const int index = m_index.indexOf(place);
    qreal top = kTopInset;
    if (m_list->builtRows().contains(index) && m_list->builtRows().value(index)) top = m_list->rowRect(index).top();
    // The old book stays in place under the busy layer until the read ends, so no row is built
    // from a half-changed state.
    m_switching = true;
    m_busyLayer->show();
    m_busyLayer->raise();
    std::optional<TafsirUnderSurah> first;
    try {
        // If this read fails, the book is changed all the same, and the rows ask for the surah
        // through load().
        first = co_await read(place.surah, *chosen);
    } catch (const std::exception&) {}
    if (!self) co_return;
    // Raised together with the change of book, so that a read still running for the old one cannot
    // land in the new book's cache.
    ++m_generation;
    m_book = *chosen;
    m_cache.clear();
    m_running.clear();
    if (first) m_cache.insert(place.surah, *first);
    m_switching = false;
    m_busyLayer->hide();
    refreshHeader();
    // The ayah at the top stays at the same height on the screen.
    anchorAt(index, top);
}

void TafsirUnderAyahsScreen::openPacks() { startDetached(runOpenPacks()); }

// Opens the packs and, once that page closes, looks for books again. If there are still none the
// empty face stays; otherwise the whole start runs once more.
QCoro::Task<void> TafsirUnderAyahsScreen::runOpenPacks() {
    QPointer<TafsirUnderAyahsScreen> self(this);
    LibraryPacks* packs = Registry::instance().tryFind<LibraryPacks>();
    co_await tafsir_navigation::openPage(
        this, new LibraryPacksScreen(LibraryPackKind::tafsir, packs ? *packs : LibraryPacks::instance()));
    if (!self) co_return;
    QList<LibraryBook> books;
    try {
        books = co_await tafsirSwitcherBooks(m_library);
    } catch (const std::exception&) {}
    if (!self || books.isEmpty()) co_return;
    m_books = books;
    // Set before showFace(), which then shows the spinner, and cleared again by start().
    m_starting = true;
    showFace();
    co_await start();
}

// Prefers the remembered place if it lies on the page, else the first ayah there. If the page
// holds 2:6 to 2:16, a remembered 2:10 is kept, while a remembered 3:1 gives 2:6. Without a
// controller there is no answer.
QCoro::Task<std::optional<TafsirUnderPlace>> tafsirUnderPlaceOnPage(int page) {
    QuranController* controller = Registry::instance().tryFind<QuranController>();
    if (!controller) co_return std::nullopt;
    QList<MushafAyahRegionRef> regions;
    try {
        regions = co_await controller->listAyahsOnPage(page);
    } catch (const std::exception&) {
        // Without the page's regions the remembered place is all there is.
    }
    // Empty references go first, because the sort and the lookups below dereference each one.
    regions.removeIf([](const MushafAyahRegionRef& r) { return !r; });
    std::sort(regions.begin(), regions.end(), [](const MushafAyahRegionRef& a, const MushafAyahRegionRef& b) {
        // Surah is compared before ayah, so 2:286 comes before 3:1.
        return std::pair(a->surah, a->ayah) < std::pair(b->surah, b->ayah);
    });
    const std::optional<TafsirUnderPlace> remembered = TafsirUnderAyahsMemory::load();
    if (remembered)
        for (const MushafAyahRegionRef& r : regions)
            if (r->surah == remembered->surah && r->ayah == remembered->ayah) co_return remembered;
    if (regions.isEmpty()) co_return remembered;
    co_return TafsirUnderPlace{regions.first()->surah, regions.first()->ayah};
}

// Turns the mushaf only if no part of the ayah is on the current page. For an ayah on pages 5 and
// 6, an open page 6 stays, while page 9 turns to 5, where the ayah starts. If the region cannot be
// found, the page is left alone.
QCoro::Task<void> alignMushafWithPlace(TafsirUnderPlace place) {
    QuranController* controller = Registry::instance().tryFind<QuranController>();
    if (!controller) co_return;
    MushafAyahRegionRef region;
    try {
        region = co_await controller->ayahRegion(place.surah, place.ayah);
    } catch (const std::exception&) {}
    if (!region) co_return;
    QList<int> pages{region->startPage()};
    for (const MushafPageRegion& part : region->regions) pages.append(part.page);
    if (!pages.contains(controller->currentPage.value())) co_await controller->navigateToPage(region->startPage());
}

namespace {

// Gives no screen unless both repositories are there. The last place is held in shared storage, so
// the opener can still read it after the screen has gone.
TafsirUnderAyahsScreen* makeScreen(TafsirUnderPlace start, std::optional<LibraryBook> book,
                                   std::shared_ptr<std::optional<TafsirUnderPlace>> last) {
    std::shared_ptr<LibraryRepository> library = tafsir_navigation::library();
    std::shared_ptr<QuranRepository> quran = tafsir_navigation::quranText();
    if (!library || !quran) return nullptr;
    return new TafsirUnderAyahsScreen(library, quran, start, std::move(book),
                                      [last](const TafsirUnderPlace& place) { *last = place; });
}

}  // namespace

QCoro::Task<void> openTafsirUnderAyahs(QWidget* from, int surah, int ayah, std::optional<LibraryBook> book) {
    auto last = std::make_shared<std::optional<TafsirUnderPlace>>();
    TafsirUnderAyahsScreen* screen = makeScreen(TafsirUnderPlace{surah, ayah}, std::move(book), last);
    if (!screen) co_return;
    co_await tafsir_navigation::openPage(from, screen);
    // The place stays empty until the screen's start has finished, so closing it earlier leaves
    // the mushaf where it was.
    if (*last) co_await alignMushafWithPlace(**last);
}

QCoro::Task<void> openTafsirUnderAyahsAtReader(QWidget* from) {
    // The widget can be deleted while the page's ayahs are being read, so it is tracked and tested
    // before use.
    QPointer<QWidget> origin(from);
    std::optional<TafsirUnderPlace> place;
    if (QuranController* controller = Registry::instance().tryFind<QuranController>())
        place = co_await tafsirUnderPlaceOnPage(controller->currentPage.value());
    if (!origin) co_return;
    // With neither a page nor a remembered place to go by, reading starts at 1:1.
    const TafsirUnderPlace at = place.value_or(TafsirUnderPlace{1, 1});
    co_await openTafsirUnderAyahs(origin, at.surah, at.ayah);
}
