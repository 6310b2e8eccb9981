#include "features/adhkar_collections/adhkar_v2_reader_screen.h"

#include "features/adhkar/adhkar_reader_style.h"
#include "core/l10n/numerals.h"
#include "core/startup/detached_task.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "core/theme/reduced_motion.h"
#include "core/widgets/round_glyph_button.h"
#include "features/adhkar/adhkar_fit_view.h"
#include "features/adhkar/adhkar_quran_passages.h"
#include "features/adhkar/adhkar_reader_shell.h"
#include "features/adhkar/adhkar_reader_zoom.h"
#include "features/adhkar_collections/adhkar_deck.h"
#include "features/adhkar_collections/adhkar_reader_bar.h"
#include "features/adhkar_collections/adhkar_reader_prefs.h"
#include "features/adhkar_collections/adhkar_reader_toolbar.h"
#include "features/adhkar_collections/adhkar_slider_sheet.h"
#include "features/adhkar_collections/adhkar_v2_chrome.h"
#include "features/adhkar_collections/adhkar_v2_controller.h"
#include "features/adhkar_collections/adhkar_v2_sheet_pieces.h"
#include "features/adhkar_export/adhkar_reader_pdf_document.h"
#include "features/adhkar_export/adhkar_reader_pdf_export.h"
#include "data/adhkar/adhkar_v2_repository.h"
#include "platform/base/error_text.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kBand = 64;
constexpr int kDeckMaxWidth = 720;

QLabel* centredMessage(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(adhkarReaderFont(16, QFont::DemiBold));
    return label;
}

}  // namespace

AdhkarV2ReaderScreen::AdhkarV2ReaderScreen(AdhkarV2ReaderRequest request, AdhkarV2Controller& controller,
                                           QWidget* parent)
    : QWidget(parent), m_request(std::move(request)), m_controller(controller) {
    setObjectName(QStringLiteral("adhkarV2Reader"));
    // The adhkar screens read right to left whatever the interface language.
    setLayoutDirection(Qt::RightToLeft);
    setAutoFillBackground(true);
    m_index = m_request.entries.isEmpty() ? 0 : std::clamp(m_request.initialIndex, 0, count() - 1);

    m_backdrop = new AdhkarAnimatedGradient(palette().color(QPalette::Window), this);
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("adhkarV2ReaderContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* back = new GlassBackButton({}, 48);
    m_menu = new AdhkarV2ToolbarMenuButton(menuActions(), [this](const QString& id) { handleMenuAction(id); }, 48);
    m_bar = new GradientToolbar(back, new AdhkarReaderBarTitle(m_request.title), {m_menu}, kBand, content);
    column->addWidget(m_bar);

    auto* bodyHost = new QWidget(content);
    m_body = new QStackedLayout(bodyHost);
    m_deckPage = new QWidget(bodyHost);
    auto* deckRow = new QHBoxLayout(m_deckPage);
    deckRow->setContentsMargins(16, 4, 16, 10);
    m_deck = new AdhkarDeck(2, m_deckPage);
    m_deck->setMaximumWidth(kDeckMaxWidth);
    deckRow->addWidget(m_deck, 1);
    m_body->addWidget(m_deckPage);
    column->addWidget(bodyHost, 1);

    m_bottom = new QWidget(content);
    FloatingRouteChrome::mark(m_bottom);
    auto* bottomRow = new QHBoxLayout(m_bottom);
    bottomRow->setContentsMargins(16, 4, 16, 16);
    m_toolbar = new AdhkarReaderToolbar(
        {.textSize = [this] { whileSheet(showAdhkarTextSizeSheet(this)); },
         .autoAdvance =
             [this] {
                 if (AdhkarReaderPrefs::autoAdvance().value())
                     AdhkarReaderPrefs::setAutoAdvance(false);
                 else
                     whileSheet(showAdhkarPaceSheet(this));
             },
         .toggleDark = [this] { AdhkarReaderPrefs::setReaderDark(!isDark()); }},
        false, m_bottom);
    bottomRow->addWidget(m_toolbar);
    column->addWidget(m_bottom);

    // Both fill the reader.
    auto* stack = new QStackedLayout(this);
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->addWidget(content);
    stack->addWidget(m_backdrop);
    content->raise();

    m_subscriptions.push_back(AdhkarReaderPrefs::readerDark().subscribe([this](const auto&) { applyReaderTheme(); }));
    m_passages = AdhkarQuranPassages::loaded().subscribe([this](const auto&) { showCurrent(0); });
    startDetached(AdhkarReaderPrefs::load());
    startDetached(AdhkarReaderZoom::load());
    startDetached([]() -> QCoro::Task<void> { co_await AdhkarQuranPassages::load(); }());
    applyReaderTheme();
    if (m_request.categoryId) m_controller.refreshCategoryProgress(*m_request.categoryId, m_request.entries);
}

AdhkarV2ReaderScreen::~AdhkarV2ReaderScreen() = default;

bool AdhkarV2ReaderScreen::isDark() const { return AppColors::isDark(this); }

void AdhkarV2ReaderScreen::applyReaderTheme() {
    const std::optional<bool> forced = AdhkarReaderPrefs::readerDark().value();
    m_applyingTheme = true;
    if (forced)
        applyAppTheme(*forced ? buildAppDarkTheme(AppColors::trueBlack()) : lightTheme(), this);
    else
        setPalette(QPalette());
    m_applyingTheme = false;
    m_backdrop->setBase(palette().color(QPalette::Window));
    m_toolbar->setDark(isDark());
    showCurrent(0);
}

void AdhkarV2ReaderScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The program's theme changed under a reader that follows it.
    if (event->type() != QEvent::PaletteChange || m_applyingTheme) return;
    const bool dark = isDark();
    m_backdrop->setBase(palette().color(QPalette::Window));
    if (dark != m_toolbar->isDarkShown()) {
        m_toolbar->setDark(dark);
        showCurrent(0);
    }
}

const AdhkarV2CategoryEntry* AdhkarV2ReaderScreen::entry() const {
    if (m_request.entries.isEmpty() || isFinished()) return nullptr;
    return &m_request.entries[std::clamp(m_index, 0, count() - 1)];
}

QString AdhkarV2ReaderScreen::scope() const { return m_request.categoryId.value_or(QString()); }

int AdhkarV2ReaderScreen::doneOf(const AdhkarV2CategoryEntry& e) const {
    return m_controller.sessionState().doneCountForEntry(e, scope());
}

AdhkarReaderSharePayload AdhkarV2ReaderScreen::payload() const {
    AdhkarReaderSharePayload p;
    if (const AdhkarV2CategoryEntry* e = entry()) {
        p.title = e->displayTitleAr.isEmpty() ? m_request.title : e->displayTitleAr;
        p.text = e->textAr;
        if (e->preferredSource) {
            p.source = e->preferredSource->sourceCitationRaw.value_or(QString());
            p.reference = e->preferredSource->referenceRaw.value_or(QString());
        }
        p.count = e->repeatCount;
        p.entryKey = e->entryKey;
        p.wholeQuran = adhkarEntryIsWholeQuran(adhkarCitationOf(e->preferredSource ? &*e->preferredSource : nullptr),
                                               e->entryKey,
                                               e->preferredSource ? std::optional(e->preferredSource->sourceType)
                                                                  : std::nullopt);
    }
    return p;
}

QList<AdhkarV2MenuAction> AdhkarV2ReaderScreen::menuActions() const {
    QList<AdhkarV2MenuAction> actions;
    if (entry()) {
        actions << AdhkarV2MenuAction{QStringLiteral("share:copy"), QStringLiteral("نسخ النص"), faRegular(0xF0C5)}
                << AdhkarV2MenuAction{QStringLiteral("share:share"), QStringLiteral("مشاركة النص"), faSolid(0xF1E0)}
                << AdhkarV2MenuAction{QStringLiteral("share:pdf"), QStringLiteral("مشاركة PDF"), faRegular(0xF1C1)}
                << AdhkarV2MenuAction{QStringLiteral("share:photo"), QStringLiteral("مشاركة كصورة"),
                                      faRegular(0xF03E)};
    }
    if (m_request.categoryId && !m_request.categoryId->isEmpty()) {
        const bool pinned = m_controller.isPinnedCategory(*m_request.categoryId);
        actions << AdhkarV2MenuAction{QStringLiteral("pin"), pinned ? QStringLiteral("إزالة الحفظ") : QStringLiteral("حفظ"),
                                      pinned ? faSolid(0xF08D) : faSolid(0xF08D)};
    }
    return actions;
}

void AdhkarV2ReaderScreen::handleMenuAction(const QString& id) {
    if (id.startsWith(QLatin1String("share:"))) {
        const QString action = id.mid(6);
        AdhkarReaderShell::handleShareMenuSelection(action, this, payload(), [this] {
            startDetached(showAdhkarReaderPdfScopeSheet(this, exportContext()));
        });
    } else if (id == QLatin1String("pin") && m_request.categoryId) {
        m_controller.togglePinnedCategory(*m_request.categoryId);
    }
    m_menu->setActions(menuActions());
}

AdhkarReaderPdfExportContext AdhkarV2ReaderScreen::exportContext() const {
    AdhkarReaderPdfExportContext context;
    context.title = m_request.title;
    context.categoryId = scope();
    context.collectionId = m_request.collectionId;
    context.collectionTitle = m_request.collectionTitle;
    const auto passages = AdhkarQuranPassages::cached();
    context.entries = pdfEntriesFromV2(m_request.entries, passages.get());
    context.currentIndex = std::clamp(m_index, 0, std::max(0, count() - 1));
    context.collectionEntryCount = m_request.collectionEntryCount;
    if (m_request.collectionId) {
        auto repository = m_controller.sharedRepository();
        const QString collectionId = *m_request.collectionId;
        context.loadFullCollection = [repository, collectionId]() -> QCoro::Task<QList<AdhkarReaderPdfEntry>> {
            const QList<AdhkarV2CategoryEntry> all = co_await repository->getEntriesForCollection(collectionId);
            co_return pdfEntriesFromV2(all, AdhkarQuranPassages::cached().get());
        };
    }
    return context;
}

void AdhkarV2ReaderScreen::showCurrent(int direction) {
    m_menu->setActions(menuActions());
    m_menu->setVisible(!menuActions().isEmpty());
    if (m_request.entries.isEmpty()) {
        if (!m_finished) {
            m_finished = centredMessage(QStringLiteral("لا توجد أذكار في هذا الورد"), m_body->parentWidget());
            m_body->addWidget(m_finished);
        }
        m_body->setCurrentWidget(m_finished);
        m_bottom->hide();
        return;
    }
    if (isFinished()) {
        if (m_finished) m_finished->deleteLater();
        m_finished = AdhkarReaderShell::completionScreen(
            [this] {
                if (auto* back = m_bar->findChild<GlassBackButton*>()) back->click();
            },
            [this] {
                m_index = 0;
                showCurrent(-1);
            },
            count(), m_body->parentWidget());
        m_body->addWidget(m_finished);
        m_body->setCurrentWidget(m_finished);
        m_bottom->hide();
        return;
    }
    m_body->setCurrentWidget(m_deckPage);
    m_bottom->setVisible(!m_sheetOpen);
    const AdhkarV2CategoryEntry& e = *entry();
    const int done = doneOf(e);
    const int target = std::max(1, e.repeatCount);
    const AdhkarReaderSharePayload share = payload();
    AdhkarDeckCard::Options card;
    card.position = m_index + 1;
    card.total = count();
    card.pieces = adhkarPieces(e.textAr, e.entryKey, AdhkarQuranPassages::cached().get(), share.wholeQuran);
    card.spokenLabel = adhkarDhikrLabel(done, m_index + 1, share.source, target, e.textAr, count());
    card.done = done;
    card.target = target;
    card.onTap = [this] { countOne(); };
    if (done > 0) card.onUndo = [this] { undo(); };
    card.onSource = [this, share] {
        const QString line = QStringList{share.source, share.reference}.join(QLatin1Char(' ')).trimmed();
        AdhkarReaderShell::readerToast(this, line.isEmpty() ? QStringLiteral("لا يوجد مصدر لهذا الذكر") : line,
                                       faRegular(0xF058));
    };
    const QString key = e.entryKey;
    card.saved = m_controller.sessionState().isSavedToAzkari(e);
    card.onSave = [this, key] { whileSheet(showAdhkarV2SaveToCollectionsSheet(this, m_controller, key)); };
    card.onShare = [this] { handleMenuAction(QStringLiteral("share:share")); };
    card.onShareAsPicture = [this] { handleMenuAction(QStringLiteral("share:photo")); };
    if (m_index + 1 < count()) card.onNext = [this] { step(1); };
    if (m_index > 0) card.onPrevious = [this] { step(-1); };
    m_deck->setNavigation(m_index > 0, m_index + 1 < count(), [this] { step(-1); }, [this] { step(1); });
    m_deck->setCard(new AdhkarDeckCard(std::move(card), m_deck), e.id * 1000 + m_index, direction >= 0 ? 1 : -1);
}

void AdhkarV2ReaderScreen::countOne() {
    if (!entry() || m_busy) return;
    startDetached(countTask(m_index));
}

QCoro::Task<void> AdhkarV2ReaderScreen::countTask(int index) {
    QPointer<AdhkarV2ReaderScreen> self(this);
    const AdhkarV2CategoryEntry e = *entry();
    const int target = std::max(1, e.repeatCount);
    if (doneOf(e) >= target) co_return;
    m_busy = true;
    try {
        co_await m_controller.incrementDoneForEntry(e, index, m_request.categoryId, m_request.entries);
    } catch (...) {
        qDebug().noquote() << "adhkar reader: the count was not kept — " + errorText(std::current_exception());
    }
    if (!self) co_return;
    m_busy = false;
    if (index != m_index) co_return;
    const int done = doneOf(e);
    if (m_request.categoryId) m_controller.refreshCategoryProgress(*m_request.categoryId, m_request.entries);
    if (done < target) {
        AdhkarReaderPrefs::feelCount();
    } else {
        AdhkarReaderPrefs::feelComplete();
    }
    if (AdhkarDeckCard* card = m_deck->card()) {
        // The undo button comes with the first count.
        if (card->undoButton() == nullptr)
            showCurrent(0);
        else
            card->setCount(done, target);
    }
    if (done >= target && AdhkarReaderPrefs::autoAdvance().value()) {
        int delay = adhkar_pace::delayMs(AdhkarReaderPrefs::pace().value());
        if (platformReducesMotion()) delay = qRound(delay / 2.0);
        QTimer::singleShot(delay, this, [this, index] {
            if (m_index == index) step(1, false);
        });
    }
}

void AdhkarV2ReaderScreen::undo() {
    if (!entry() || m_busy) return;
    startDetached(undoTask(m_index));
}

QCoro::Task<void> AdhkarV2ReaderScreen::undoTask(int index) {
    QPointer<AdhkarV2ReaderScreen> self(this);
    const AdhkarV2CategoryEntry e = *entry();
    const int done = doneOf(e);
    if (done <= 0) co_return;
    m_busy = true;
    try {
        co_await m_controller.setDoneCountForEntry(e, done - 1, index, m_request.categoryId, m_request.entries);
    } catch (...) {
        qDebug().noquote() << "adhkar reader: the undo was not kept — " + errorText(std::current_exception());
    }
    if (!self) co_return;
    m_busy = false;
    AdhkarReaderPrefs::feelUndo();
    if (index == m_index) showCurrent(0);
}

void AdhkarV2ReaderScreen::step(int delta, bool byHand) {
    const int next = m_index + delta;
    if (next < 0 || next > count()) return;
    if (byHand && next >= count()) return;
    if (byHand) AdhkarReaderPrefs::feelUndo();
    m_index = next;
    showCurrent(delta);
}

void AdhkarV2ReaderScreen::whileSheet(QCoro::Task<void> sheet) { startDetached(whileSheetTask(std::move(sheet))); }

QCoro::Task<void> AdhkarV2ReaderScreen::whileSheetTask(QCoro::Task<void> sheet) {
    QPointer<AdhkarV2ReaderScreen> self(this);
    m_sheetOpen = true;
    m_menu->setDisabled(true);
    m_bottom->hide();
    struct Clear {
        QPointer<AdhkarV2ReaderScreen> self;
        ~Clear() {
            if (!self) return;
            self->m_sheetOpen = false;
            self->m_menu->setDisabled(false);
            self->showCurrent(0);
        }
    } clear{self};
    co_await std::move(sheet);
}

AdhkarV2CategoryReaderScreen::AdhkarV2CategoryReaderScreen(const QVariant& arguments, AdhkarV2Controller* controller,
                                                           QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("adhkarV2CategoryReader"));
    const QVariantMap map = arguments.toMap();
    const auto text = [&](const char* key) -> std::optional<QString> {
        const QVariant v = map.value(QString::fromLatin1(key));
        const QString s = v.typeId() == QMetaType::QString ? v.toString().trimmed() : QString();
        return s.isEmpty() ? std::nullopt : std::optional<QString>(s);
    };
    m_categoryId = text("categoryId").value_or(QString());
    m_title = text("title").value_or(QStringLiteral("الأذكار"));
    m_entryKey = text("entryKey").value_or(QString());
    m_collectionId = text("collectionId");
    m_collectionTitle = text("collectionTitleAr");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_status = centredMessage(QString(), this);
    layout->addWidget(m_status);
    startDetached(load());
}

QString AdhkarV2CategoryReaderScreen::statusText() const { return m_status->text(); }

QCoro::Task<void> AdhkarV2CategoryReaderScreen::load() {
    QPointer<AdhkarV2CategoryReaderScreen> self(this);
    if (!m_controller) {
        m_status->setText(QStringLiteral("تعذر تحميل الأذكار"));
        co_return;
    }
    AdhkarV2ReaderRequest request;
    request.title = m_title;
    request.collectionId = m_collectionId;
    request.collectionTitle = m_collectionTitle;
    try {
        const QString readerId = m_controller->resolveReaderCategoryId(m_categoryId);
        request.categoryId = readerId;
        if (!readerId.isEmpty()) request.entries = co_await m_controller->repository().getEntriesForCategory(readerId);
        if (self && m_collectionId)
            request.collectionEntryCount = co_await m_controller->repository().countCollectionEntries(*m_collectionId);
        co_await AdhkarQuranPassages::load();
    } catch (...) {
        qDebug().noquote() << "adhkar category failed to load: " + errorText(std::current_exception());
        if (self) self->m_status->setText(QStringLiteral("تعذر تحميل الأذكار"));
        co_return;
    }
    if (!self) co_return;
    for (int i = 0; i < request.entries.size(); ++i)
        if (request.entries[i].entryKey == m_entryKey) request.initialIndex = i;
    m_status->hide();
    m_reader = new AdhkarV2ReaderScreen(std::move(request), *m_controller, this);
    layout()->addWidget(m_reader);
    m_reader->setFocus();
}

QWidget* makeAdhkarV2Reader(const AdhkarV2ReaderRequest& request, AdhkarV2Controller* controller) {
    if (!controller) return centredMessage(QStringLiteral("تعذر تحميل الأذكار"), nullptr);
    return new AdhkarV2ReaderScreen(request, *controller);
}
