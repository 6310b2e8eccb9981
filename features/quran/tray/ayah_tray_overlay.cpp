#include "features/quran/tray/ayah_tray_overlay.h"

#include "core/l10n/app_language.h"
#include "core/l10n/numerals.h"
#include "core/quran/ayah_number_maps.h"
#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "core/theme/app_colors.h"
#include "core/theme/reduced_motion.h"
#include "core/services/study_text_scale.h"
#include "core/widgets/sheets/frame_ticker.h"
#include "core/widgets/thin_scroll_bars.h"
#include "data/library/library_packs.h"
#include "data/quran/quran_repository.h"
#include "data/quran/quran_translation_repository.h"
#include "data/study_json/sayings_pack.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran/tray/ayah_tray_cards.h"
#include "features/quran/tray/tray_fa_button.h"
#include "features/quran/tray/tray_recitation.h"
#include "features/quran_audio/quran_audio_download_controller.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/reciter_portrait_views.h"
#include "data/study/ayah_note_stores.h"
#include "data/study/irab_repository.h"
#include "features/quran/tray/tray_card_texts.h"
#include "data/study/study_extras_repository.h"
#include "data/study/study_note.h"
#include "core/widgets/fa_icon.h"
#include "features/quran/tray/tray_widgets.h"
#include "features/quran/tray/tray_tool_chooser.h"
#include "features/tafsir/tafsir_book_memory.h"
#include "features/quran_base/view/palettes/mushaf_chrome.h"
#include "features/quran_base/view/palettes/mushaf_theme.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSequentialIterable>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

bool english() { return AppLanguage::notifier().value() == AppLanguage::english; }

QString cut(const QString& text, int limit) {
    return text.size() > limit ? text.left(limit) + QStringLiteral("…") : text;
}

QLabel* label(const QString& text, QColor colour, int pixelSize, QFont::Weight weight, QWidget* parent,
              bool wrap = true) {
    return trayLabel(text, colour, pixelSize, weight, parent, wrap);
}

QScrollArea* cardScroll(QWidget* body, QWidget* parent) { return trayCardScroll(body, parent); }

// The number of items in a list a load answered, whatever its type.
int sizeOf(const QVariant& v) {
    if (!v.isValid() || !v.canConvert<QSequentialIterable>()) return 0;
    return static_cast<int>(v.value<QSequentialIterable>().size());
}

template <typename Note>
QList<bool> talkFlags(const QVariant& v) {
    QList<bool> flags;
    for (const Note& n : v.value<QList<Note>>()) flags << n.isTalk();
    return flags;
}

// The mark of the text-size button: two alifs with hamza, small then large,
// never scaled with the system's text size.
class SizeMarkButton : public QAbstractButton {
public:
    SizeMarkButton(QColor accent, std::function<void(QWidget*)> onTap, QWidget* parent) : QAbstractButton(parent), m_accent(accent) {
        setFixedSize(44, 44);
        setAccessibleName(QStringLiteral("حجم الخط"));
        setToolTip(QStringLiteral("حجم الخط"));
        setCursor(Qt::PointingHandCursor);
        connect(this, &QAbstractButton::clicked, this, [this, onTap] {
            if (onTap) onTap(this);
        });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor wash = m_accent;
        wash.setAlphaF(0.1);
        p.setPen(hasFocus() ? QPen(m_accent, 1.2) : Qt::NoPen);
        p.setBrush(wash);
        p.drawRoundedRect(QRectF(4, 4, 36, 36), 10, 10);
        QFont f(QStringLiteral("ThmanyahSans"));
        f.setWeight(QFont::ExtraBold);
        p.setPen(m_accent);
        f.setPixelSize(13);
        p.setFont(f);
        const double base = 29;
        // Right to left: the small letter first, at the right.
        p.drawText(QPointF(26, base), QStringLiteral("أ"));
        f.setPixelSize(20);
        p.setFont(f);
        p.drawText(QPointF(12, base), QStringLiteral("أ"));
    }

private:
    QColor m_accent;
};

TrayFaButton::Look railLook(int diameter, QColor fill, QColor ink) {
    TrayFaButton::Look look;
    look.fill = fill;
    look.ink = ink;
    look.diameter = diameter;
    look.glyphSize = 22;
    return look;
}

}  // namespace

QRectF AyahTrayConfig::fallbackRect(const QSizeF& size) {
    return QRectF(size.width() / 2 - 24, size.height() / 2 - 40, 48, 80);
}

bool& AyahActionCarouselOverlay::exitOnFoot() {
    static bool value = false;
    return value;
}

double& AyahActionCarouselOverlay::exitVelocity() {
    static double value = 0;
    return value;
}

AyahActionCarouselOverlay::AyahActionCarouselOverlay(AyahTrayConfig config, QWidget* parent,
                                                     TrayContentSources sources)
    : QWidget(parent), m_config(std::move(config)), m_sources(std::move(sources)) {
    setObjectName(QStringLiteral("ayahActionTray"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::ClickFocus);
    setLayoutDirection(Qt::RightToLeft);
    m_presenceTicker = new FrameTicker(this);
    m_noteTimer = new QTimer(this);
    m_noteTimer->setSingleShot(true);
    m_noteTimer->setInterval(800);
    connect(m_noteTimer, &QTimer::timeout, this, [this] { saveNoteNow(); });
    open();
}

AyahActionCarouselOverlay::~AyahActionCarouselOverlay() {
    // A change typed just before the tray closed is not lost.
    saveNoteNow();
    if (m_notesSheet) m_notesSheet->deleteLater();
    *m_alive = false;
    AyahTrayCards::clearBackHook(this);
    m_subscriptions.clear();
    m_presenceTicker->stop();
}

// ----- opening and re-use

void AyahActionCarouselOverlay::open() {
    m_subscriptions.push_back(StudyTextScale::current().subscribe([this](const double&) {
        refit();
        rebuild();
    }));
    const auto onTools = [this](const QList<TrayTool>&) { rebuild(); };
    m_subscriptions.push_back(TrayTools::hidden().subscribe(onTools));
    m_subscriptions.push_back(TrayTools::order().subscribe(onTools));
    TrayTools::load();
    if (!AyahTrayCards::carriedCard()) AyahTrayCards::extraTool().reset();
    // Installed packs, another translation and the sayings download change
    // what some cards show for the same ayah.
    if (auto* packs = Registry::instance().tryFind<LibraryPacks>())
        m_subscriptions.push_back(packs->revision.subscribe([this](const int&) { startDetached(runLoad(TrayLoader::tafsirBooks)); }));
    m_subscriptions.push_back(QuranTranslationRepository::selection().subscribe(
        [this](const int&) { startDetached(runLoad(TrayLoader::translation)); }));
    if (auto* sayings = Registry::instance().tryFind<SayingsPack>()) {
        m_sayingsInstalled = sayings->state().value().installed;
        m_subscriptions.push_back(sayings->state().subscribe([this](const SayingsPackState& s) {
            if (s.progress || s.installed == m_sayingsInstalled) return;
            m_sayingsInstalled = s.installed;
            startDetached(runLoad(TrayLoader::sayings));
        }));
    }

    if (auto* audio = trayRecitationService())
        m_subscriptions.push_back(audio->state().subscribe([this](const QuranAudioPlaybackState&) { refreshPlayback(); }));

    m_viewportFraction = resolveViewportFraction();
    const int last = static_cast<int>(cardTools().size());
    const int start = std::clamp(AyahTrayCards::carriedCard().value_or(0), 0, last);
    m_currentPage = start;
    AyahTrayCards::currentCard() = start;
    QPointer<AyahActionCarouselOverlay> self(this);
    AyahTrayCards::setBackHook(this, [self] { return self && self->stepBack(); });

    m_detailLayer = new TrayLayer(QStringLiteral("detail"), this);
    m_railLayer = new TrayLayer(QStringLiteral("rail"), this);
    m_grabLayer = new TrayLayer(QStringLiteral("grab"), this);
    m_carousel = new TrayCarousel(this, nullptr);
    m_carousel->setFraction(m_viewportFraction);
    m_detailLayer->setContent(m_carousel);

    rebuild();
    m_carousel->jumpTo(start);
    springIn();
    startLoads(true);
    startDetached(ensureSurahNames());
}

void AyahActionCarouselOverlay::setConfig(AyahTrayConfig config) {
    const bool ayahChanged = config.surah != m_config.surah || config.ayah != m_config.ayah;
    if (ayahChanged || config.size != m_config.size) {
        m_openMenu.reset();
        m_menuAnchor.reset();
    }
    m_config = std::move(config);
    const double fraction = resolveViewportFraction();
    if (std::abs(fraction - m_viewportFraction) > 0.001) {
        m_viewportFraction = fraction;
        const int page = ayahChanged ? AyahTrayCards::carriedCard().value_or(0) : currentCarouselPage();
        m_currentPage = std::clamp(page, 0, static_cast<int>(cardTools().size()));
        m_carousel->setFraction(fraction);
        m_carousel->jumpTo(m_currentPage);
    }
    if (!ayahChanged) {
        rebuild();
        return;
    }
    // A pending change of the note belongs to the ayah it was typed on.
    saveNoteNow();
    if (m_notesSheet) m_notesSheet->close();
    ++m_ayahGeneration;
    refit();
    m_drag.reset();
    setPresence(0);
    m_noteText.clear();
    // A topic picked on the last ayah is not this ayah's.
    m_selectedTopic.reset();
    m_topicAyahs.reset();
    const int target = std::clamp(AyahTrayCards::carriedCard().value_or(0), 0, static_cast<int>(cardTools().size()));
    m_currentPage = target;
    AyahTrayCards::currentCard() = target;
    // Every card of the new ayah is built afresh; the tafsir book list is
    // the same for every ayah and is not asked again.
    rebuild();
    m_carousel->jumpTo(target);
    springIn();
    startLoads(false);
    if (m_tafsirBook) startDetached(runTafsirText(*m_tafsirBook));
}

QList<TrayTool> AyahActionCarouselOverlay::cardTools() const {
    QList<TrayTool> tools = TrayTools::eightTools();
    const std::optional<TrayTool> extra = AyahTrayCards::extraTool();
    if (extra && !tools.contains(*extra) && TrayTools::isCardTool(*extra)) tools << *extra;
    return tools;
}

QString AyahActionCarouselOverlay::trayKey() const {
    return QStringLiteral("%1:%2:%3").arg(m_config.surah).arg(m_config.ayah).arg(m_ayahGeneration);
}

std::optional<int> AyahActionCarouselOverlay::mergedTab(TrayTool head) const {
    const auto it = m_mergedTabs.constFind(head);
    if (it == m_mergedTabs.cend()) return std::nullopt;
    return *it;
}

QString AyahActionCarouselOverlay::shortLabel() const { return cut(m_config.ayahLabel, 30); }
QString AyahActionCarouselOverlay::shortText() const { return cut(m_config.ayahText, 90); }

// ----- loads

void AyahActionCarouselOverlay::startLoads(bool withTafsirBooks) {
    for (TrayLoader which : trayLoaderOrder()) {
        if (which == TrayLoader::tafsirBooks && !withTafsirBooks) continue;
        startDetached(runLoad(which));
    }
}

QCoro::Task<void> AyahActionCarouselOverlay::runLoad(TrayLoader which) {
    const size_t i = static_cast<size_t>(which);
    const TrayLoad source = m_sources.loads[i];
    if (!source) co_return;
    const int generation = m_ayahGeneration;
    const TrayAyah ayah{m_config.surah, m_config.ayah, m_config.hafsAyahs.value_or(QList<int>{})};
    m_loads[i].loading = true;
    m_loads[i].answer = {};
    m_loads[i].missing = false;
    m_loads[i].failed = false;
    refreshCards(which);
    std::shared_ptr<bool> alive = m_alive;
    TrayAnswer answer;
    bool failed = false;
    bool missing = false;
    try {
        answer = co_await source(ayah);
    } catch (const TrayStoreMissing&) {
        failed = missing = true;
    } catch (const std::exception& e) {
        failed = true;
        qDebug().noquote() << "ayah tray: a card's content did not load —" << e.what();
    } catch (...) {
        failed = true;
    }
    // Kept only while the tray is open and still on the ayah the load began
    // with.
    if (!*alive || generation != m_ayahGeneration || m_config.surah != ayah.surah || m_config.ayah != ayah.ayah)
        co_return;
    TrayLoadState& state = m_loads[i];
    state.loading = false;
    state.loadedOnce = true;
    state.missing = missing;
    state.failed = failed;
    if (!failed) state.answer = answer;
    afterLoad(which);
}

void AyahActionCarouselOverlay::afterLoad(TrayLoader which) {
    const TrayLoadState& state = load(which);
    if (which == TrayLoader::note) {
        // Setting the note's text is not an edit of it; text typed before
        // the stored note arrived is kept.
        if (!m_pendingNote) m_noteText = state.answer.data.toString();
    } else if (which == TrayLoader::tafsirBooks) {
        // A library that cannot be read leaves no books: the card then says
        // there is no tafsir.
        m_tafsirBooks = state.answer.data.value<QList<LibraryBook>>();
        const std::optional<QString> remembered = m_tafsirBooks.isEmpty() ? std::nullopt : TafsirBookMemory::load();
        m_tafsirBook = trayChosenTafsirBook(m_tafsirBooks, remembered);
        if (m_tafsirBook) {
            startDetached(runTafsirText(*m_tafsirBook));
            return;
        }
        m_tafsirLoading = false;
        m_tafsirText.reset();
    } else if (which == TrayLoader::sayings && !state.failed) {
        // The card's face follows what its last load found.
        m_sayingsInstalled = state.answer.data.toMap().value(QStringLiteral("installed")).toBool();
    }
    refreshCards(which);
}

QCoro::Task<void> AyahActionCarouselOverlay::ensureSurahNames() {
    if (!m_surahNames.isEmpty()) co_return;
    QuranRepository* quran = Registry::instance().tryFind<QuranRepository>();
    if (!quran) co_return;
    std::shared_ptr<bool> alive = m_alive;
    QList<SurahModel> surahs;
    try {
        surahs = co_await quran->getAllSurahs();
    } catch (...) {
        co_return;
    }
    if (!*alive) co_return;
    for (const SurahModel& s : surahs) {
        m_surahNames.insert(s.num, s.nameAr);
        m_surahAyahCounts.insert(s.num, s.ayahCount);
    }
    rebuild();
}

QString AyahActionCarouselOverlay::surahName(int number) const {
    const auto it = m_surahNames.constFind(number);
    if (it != m_surahNames.cend()) return *it;
    return formatNumerals(QString::number(number));
}

// ----- presence

void AyahActionCarouselOverlay::springIn() {
    m_presenceTicker->stop();
    if (platformReducesMotion()) {
        setPresence(1);
        m_landed = true;
        return;
    }
    const SpringSimulation sim(TraySpring::description(), m_presence, 1, 0);
    QPointer<AyahActionCarouselOverlay> self(this);
    m_presenceTicker->start([self, sim](qreal seconds) {
        if (!self) return;
        if (sim.isDone(seconds)) {
            self->m_presenceTicker->stop();
            self->m_landed = true;
            self->setPresence(1);
            return;
        }
        self->setPresence(sim.x(seconds));
    });
}

void AyahActionCarouselOverlay::setPresence(double value) {
    m_presence = std::clamp(value, 0.0, 1.0);
    relayout();
}

// ----- back, tools and ayahs

bool AyahActionCarouselOverlay::stepBack() {
    if (m_currentPage != 0 && m_carousel) {
        jumpToCard(0);
        return true;
    }
    return false;
}

void AyahActionCarouselOverlay::openTool(TrayTool tool) {
    const TrayTool head = TrayTools::compactOf(tool);
    if (TrayTools::isMergedHead(head)) {
        QList<TrayTool> parts;
        for (TrayTool t : TrayTools::mergeGroup(head))
            if (TrayTools::isCardTool(t)) parts << t;
        m_mergedTabs[head] = std::max<qsizetype>(0, parts.indexOf(tool));
    }
    const QList<TrayTool> tools = cardTools();
    if (const qsizetype i = tools.indexOf(head); i >= 0) {
        if (TrayTools::isMergedHead(head)) rebuild();
        jumpToCard(static_cast<int>(i) + 1);
        return;
    }
    if (!TrayTools::isCardTool(head)) return;
    AyahTrayCards::extraTool() = head;
    rebuild();
    const qsizetype j = cardTools().indexOf(head);
    if (j < 0) return;
    QPointer<AyahActionCarouselOverlay> self(this);
    QTimer::singleShot(0, this, [self, j] {
        if (self) self->jumpToCard(static_cast<int>(j) + 1);
    });
}

void AyahActionCarouselOverlay::jumpToCard(int page) {
    if (!m_carousel) return;
    m_carousel->animateTo(page);
}

void AyahActionCarouselOverlay::openAyah(int surah, int ayah) {
    QuranController* controller = Registry::instance().tryFind<QuranController>();
    if (!controller) return;
    const std::function<void()> dismiss = m_config.onDismiss;
    if (dismiss) dismiss();
    startDetached([](QuranController* c, int s, int a) -> QCoro::Task<void> {
        co_await c->navigateToAyah(s, a);
    }(controller, surah, ayah));
}

// ----- carousel pages and fitting

void AyahActionCarouselOverlay::onCarouselPage(int page) {
    AyahTrayCards::currentCard() = page;
    if (page == m_currentPage) return;
    m_currentPage = page;
    refreshPageFaces();
    scheduleFit();
}

int AyahActionCarouselOverlay::currentCarouselPage() const {
    if (!m_carousel) return m_currentPage;
    return std::clamp(static_cast<int>(std::lround(m_carousel->position())), 0, static_cast<int>(cardTools().size()));
}

void AyahActionCarouselOverlay::scheduleFit() {
    if (m_fitScheduled) return;
    m_fitScheduled = true;
    QPointer<AyahActionCarouselOverlay> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        self->m_fitScheduled = false;
        self->fitCard();
    });
}

void AyahActionCarouselOverlay::refit() { m_fittedHeights.clear(); }

void AyahActionCarouselOverlay::fitCard() {
    if (!m_layout.fitLimit || (m_carousel && m_carousel->scrolling())) return;
    const int p = currentCarouselPage();
    const QList<TrayTool> tools = cardTools();
    std::optional<double> fitted;
    QWidget* page = m_carousel ? m_carousel->pageWidget(p) : nullptr;
    auto* scroll = page ? page->findChild<QScrollArea*>(QStringLiteral("tray-card-body")) : nullptr;
    if (p == 0) {
        if (!scroll || !scroll->widget()) return;
        // The card grows by what its list lacks, or shrinks to its content.
        const double overflow = scroll->widget()->sizeHint().height() - scroll->viewport()->height();
        fitted = std::min(*m_layout.fitLimit, m_layout.detailHeight + overflow + (overflow > 0.5 ? 1 : 0));
    } else if (p <= tools.size() && tools[p - 1] != TrayTool::audio && scroll) {
        // Grow until the body shows five lines.
        const double line = QFontMetricsF(scroll->font()).height() * StudyTextScale::current().value() * 1.75;
        const double missing = 5 * line - (scroll->viewport()->height() - 12);
        if (missing <= 0.5 || !m_layout.growLimit || m_layout.detailHeight >= *m_layout.growLimit - 0.5) return;
        fitted = std::min(*m_layout.growLimit, m_layout.detailHeight + missing + 2);
    }
    if (fitted) {
        if (std::abs(*fitted - m_layout.detailHeight) < 0.5) return;
        m_fittedHeights[p] = *fitted;
        relayout();
    } else if (m_fittedHeights.remove(p)) {
        relayout();
    }
}

// ----- building

AyahActionCarouselOverlay::Palette AyahActionCarouselOverlay::resolvePalette() const {
    Palette pal;
    const MushafTheme* theme = Registry::instance().tryFind<MushafTheme>();
    pal.dark = theme ? theme->palette().isDark : AppColors::isDark(this);
    const bool oled = AppColors::trueBlack();
    if (!pal.dark) {
        pal.panel = Qt::white;
        pal.text = QColor(0x2E, 0x25, 0x1B);
        pal.muted = QColor(0x8B, 0x81, 0x74);
        pal.divider = QColor(0xEF, 0xE8, 0xDD);
        pal.border = QColor(0xED, 0xEE, 0xF2);
    } else {
        pal.panel = oled ? QColor(0x12, 0x12, 0x12) : QColor(0x25, 0x22, 0x1E);
        pal.text = QColor(255, 255, 255, qRound(0.92 * 255));
        pal.muted = oled ? QColor(0xA3, 0xA3, 0xA3) : QColor(0xA2, 0x9E, 0x94);
        pal.divider = pal.border = oled ? QColor(0x1F, 0x1F, 0x1F) : QColor(0x36, 0x34, 0x2E);
    }
    pal.glow = theme ? MushafChrome::from(theme->palette()).accent : QColor(AppColors::kAccentGold);
    return pal;
}

double AyahActionCarouselOverlay::resolveViewportFraction() const {
    const QSizeF size = m_config.size;
    const bool wide = isWideBookSpreadLayout(size, m_config.spread);
    const bool phoneLandscape = ayahTrayIsPhoneLandscape(size, m_config.spread);
    const QWidget* win = window();
    if (win && !wide && !phoneLandscape && AyahTraySheet::onFoot(QSizeF(win->size()), 0).floating) return 1.0;
    return ayahTrayCarouselViewportFraction(phoneLandscape, std::min(size.width(), size.height()) >= 600, wide,
                                            std::max(1.0, size.width()));
}

void AyahActionCarouselOverlay::rebuild() {
    if (!m_carousel) return;
    m_palette = resolvePalette();
    relayout();
    rebuildPages();
    m_railLayer->setContent(m_layout.railHidden || m_layout.onFoot ? nullptr : buildRail(false));
    if (m_layout.onFoot) {
        QPointer<AyahActionCarouselOverlay> self(this);
        m_grabLayer->setContent(new TrayGrabBand(
            m_palette.dark, [self](double dy) { if (self) self->sheetDragUpdate(dy); },
            [self](double v) { if (self) self->sheetDragEnd(v); }));
    } else {
        m_grabLayer->setContent(nullptr);
    }
    relayout();
}

void AyahActionCarouselOverlay::rebuildPages() {
    const int count = cardCount();
    std::vector<QWidget*> pages;
    m_loadFaces.clear();
    for (int p = 0; p < count; ++p) pages.push_back(cardAt(p));
    m_carousel->setPages(std::move(pages));
    m_carousel->setSheetDrag(m_layout.onFoot);
    // The carousel keeps its page index, so the card under it may change; a
    // jump on its way goes on.
    if (!m_carousel->scrolling()) m_carousel->jumpTo(std::min(m_currentPage, count - 1));
    refreshPageFaces();
}

QWidget* AyahActionCarouselOverlay::cardAt(int page) {
    const QList<TrayTool> tools = cardTools();
    QWidget* content = page >= 1 && page <= tools.size() ? buildToolCard(tools[page - 1]) : buildAllToolsCard();
    const bool head = page == 0 || page > tools.size() ? (m_layout.onFoot && !m_layout.railHidden) : false;
    TrayCardFrame::Look look{m_layout.sheet.radius(), m_palette.panel, m_palette.glow, m_palette.dark,
                             m_layout.footRailReserve, m_layout.onFoot ? m_layout.footInset : 0};
    auto* frame = new TrayCardFrame(content, head ? buildRail(true) : nullptr, look);
    frame->setObjectName(QStringLiteral("tray-card-%1").arg(page));
    return frame;
}

TrayRowFacts AyahActionCarouselOverlay::rowFacts() const {
    using L = TrayLoader;
    TrayRowFacts f;
    const auto& tafsir = load(L::tafsirBooks);
    f.tafsirBooks = tafsir.answer.count;
    f.translationLoading = load(L::translation).loading;
    f.hasTranslation = load(L::translation).answer.count > 0;
    f.asbabLoading = load(L::asbab).loading;
    f.hasAsbabText = load(L::asbab).answer.count > 0;
    const TrayLoadState& extras = load(L::studyExtras);
    f.extrasLoading = extras.loading;
    const QVariantMap x = extras.answer.data.toMap();
    for (const AsbabBookEntry& e : x.value(QStringLiteral("asbabBooks")).value<QList<AsbabBookEntry>>())
        f.asbabAuthors << e.author;
    f.nasekhEntries = sizeOf(x.value(QStringLiteral("nasekh")));
    f.mutashabihatLoading = load(L::mutashabihat).loading;
    f.similarAyahs = sizeOf(load(L::mutashabihat).answer.data.toMap().value(QStringLiteral("entries")));
    f.mutashabihatNotes = sizeOf(x.value(QStringLiteral("mutashabihatNotes")));
    f.hasSurahInfo = x.contains(QStringLiteral("surahInfo"));
    f.surahName = surahName(m_config.surah);
    f.irabLoading = load(L::irab).loading;
    f.hasIrab = load(L::irab).answer.count > 0;
    f.wordMeaningsLoading = load(L::wordMeanings).loading;
    f.meaningWords = static_cast<int>(trayMeaningGroups(load(L::wordMeanings).answer.data.value<QList<WordMeaning>>()).size());
    f.sarfLoading = load(L::sarf).loading;
    for (const SarfEntry& e : load(L::sarf).answer.data.value<QList<SarfEntry>>())
        if (const QString name = e.bookLabel(); !name.isEmpty() && !f.sarfBooks.contains(name)) f.sarfBooks << name;
    f.balaghaLoading = load(L::balagha).loading;
    f.balaghaTalks = talkFlags<BalaghaNote>(load(L::balagha).answer.data);
    f.topicsLoading = load(L::ayahTopics).loading;
    f.topics = load(L::ayahTopics).answer.count;
    f.waqafatLoading = load(L::waqafat).loading;
    f.waqafatTalks = talkFlags<WaqfaNote>(load(L::waqafat).answer.data);
    f.qiraatLoading = load(L::qiraat).loading;
    f.qiraatWords = trayQiraatWordCount(x.value(QStringLiteral("qiraatAshr")).value<QList<QiraaAshrWord>>(),
                                        load(L::qiraat).answer.data.value<QList<QiraaEntry>>());
    for (const StudyNote& n : x.value(QStringLiteral("ahkam")).value<QList<StudyNote>>())
        f.ahkamTalks << StudyNote::isTalkNote(n.text, n.media);
    f.fatwas = sizeOf(x.value(QStringLiteral("fatwas")));
    f.qaItems = sizeOf(x.value(QStringLiteral("qa")));
    f.corpusWords = sizeOf(x.value(QStringLiteral("corpusWords")));
    f.sayingsInstalled = m_sayingsInstalled;
    f.sayingsLoading = load(L::sayings).loading;
    f.sayings = load(L::sayings).answer.count;
    f.nuzhaLoading = load(L::nuzha).loading;
    f.nuzhaEntries = load(L::nuzha).answer.count;
    return f;
}

TrayRows AyahActionCarouselOverlay::toolRows() {
    QPointer<AyahActionCarouselOverlay> self(this);
    return trayToolRows(rowFacts(), [self](TrayTool tool) {
        if (self) self->openTool(tool);
    });
}

QWidget* AyahActionCarouselOverlay::buildRail(bool bare) {
    auto* rail = new QWidget;
    rail->setObjectName(bare ? QStringLiteral("tray-foot-rail") : QStringLiteral("tray-rail"));
    rail->setLayoutDirection(Qt::RightToLeft);
    auto* buttons = new QWidget;
    buttons->setLayoutDirection(Qt::RightToLeft);
    const int size = trayRailButtonSize(m_config.size.width());
    const int inset = qRound(trayRailSideInset(std::max<double>(m_layout.railHeight, size), size));
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(inset, bare ? 14 : 0, inset, 0);
    row->setSpacing(0);
    auto* outer = new QHBoxLayout(rail);
    outer->setContentsMargins(0, 0, 0, 0);
    if (bare)
        outer->addWidget(buttons);
    else
        outer->addWidget(new GlassSurface(buttons, CornerRadii::all(999), 20, false, m_palette.panel));
    const QColor accent = m_palette.gold;
    const QColor plain = m_palette.dark ? QColor(255, 255, 255, qRound(0.94 * 255)) : QColor(Qt::black);
    QPointer<AyahActionCarouselOverlay> self(this);
    const auto slot = [&](TrayFaButton* button, const QString& name) {
        button->setObjectName(name);
        row->addWidget(button, 1, Qt::AlignCenter);
    };
    // The play slot follows the recitation; refreshPlayback() sets its face.
    auto* play = new TrayFaButton(faSolid(0xF04B), QStringLiteral("تشغيل من هذه الآية"),
                                  railLook(size, accent, Qt::white), [self] {
                                      if (!self) return;
                                      auto* audio = trayRecitationService();
                                      const TrayPlaySlotFace face =
                                          audio ? trayPlaySlotFace(audio->currentState(), self->m_config.surah,
                                                                   self->m_config.ayah)
                                                : TrayPlaySlotFace{};
                                      if (face.action == TrayPlaySlotFace::Action::none) return;
                                      if (face.action == TrayPlaySlotFace::Action::pauseResume) {
                                          if (const auto toggle = self->m_config.onPauseResume) toggle();
                                          return;
                                      }
                                      // Without a recitation engine the tafsir is what the reader can
                                      // follow while the page tries to start one.
                                      self->openTool(audio ? TrayTool::audio : TrayTool::tafsir);
                                      if (const auto start = self->m_config.onPlay) start();
                                  });
    slot(play, QStringLiteral("tray-rail-play"));
    m_playback.railPlay = play;
    const auto act = [](const std::function<void()>& action) {
        return [action] {
            if (action) action();
        };
    };
    slot(new TrayFaButton(faRegular(0xF14D), QStringLiteral("المشاركة"), railLook(size, Qt::transparent, accent),
                          act(m_config.onShare)),
         QStringLiteral("tray-rail-share"));
    slot(new TrayFaButton(faRegular(0xF0C5), QStringLiteral("نسخ الآية"), railLook(size, Qt::transparent, plain),
                          act(m_config.onCopy)),
         QStringLiteral("tray-rail-copy"));
    slot(new TrayFaButton(faRegular(0xF044), QStringLiteral("أدوات الآية"), railLook(size, Qt::transparent, plain),
                          [self] {
                              if (self) self->jumpToCard(0);
                          }),
         QStringLiteral("tray-rail-tools"));
    slot(new TrayFaButton(faSolid(0xF518), QStringLiteral("التفسير"), railLook(size, Qt::transparent, plain),
                          [self] {
                              if (self) self->openTool(TrayTool::tafsir);
                          }),
         QStringLiteral("tray-rail-tafsir"));
    const bool saved = m_config.bookmarked;
    slot(new TrayFaButton(saved ? faSolid(0xE0BB) : faRegular(0xF02E),
                          saved ? QStringLiteral("إزالة علامة الآية") : QStringLiteral("حفظ الآية"),
                          railLook(size, Qt::transparent, saved ? accent : plain), act(m_config.onBookmark)),
         QStringLiteral("tray-rail-bookmark"));
    refreshPlayback();
    return rail;
}

QWidget* AyahActionCarouselOverlay::cardHeader(FaGlyph icon, const QString& title, const QString& subtitle,
                                               bool fontStepper, QWidget* parent, QWidget* trailing,
                                               std::function<void()> onExpand, bool showIconAndTitle) {
    auto* head = new QWidget(parent);
    head->setObjectName(QStringLiteral("tray-card-header"));
    head->setLayoutDirection(Qt::RightToLeft);
    auto* row = new QHBoxLayout(head);
    const bool buttons = fontStepper || onExpand;
    row->setContentsMargins(0, buttons ? 0 : 6, 0, buttons ? 0 : 6);
    row->setSpacing(8);
    if (showIconAndTitle && !m_buildingPart) {
        row->addWidget(new FaIcon(icon, 14, m_palette.gold, head));
        QLabel* t = label(title, m_palette.text, 13, QFont::Black, head, false);
        t->setObjectName(QStringLiteral("tray-card-title"));
        row->addWidget(t, 1);
    }
    if (m_buildingPart) row->addStretch(1);
    // A subtitle gives way to the header's buttons.
    if (!subtitle.isEmpty() && !buttons) {
        QLabel* sub = label(subtitle, m_palette.muted, 11, QFont::Normal, head, false);
        sub->setObjectName(QStringLiteral("tray-card-subtitle"));
        row->addWidget(sub);
    }
    QPointer<AyahActionCarouselOverlay> self(this);
    if (fontStepper) {
        auto* aa = new SizeMarkButton(m_palette.gold, [self](QWidget* control) {
            if (self) self->openMenuFrom(TrayMenu::textSize, control);
        }, head);
        aa->setObjectName(QStringLiteral("tray-text-size"));
        row->addWidget(aa);
    }
    if (onExpand) {
        auto* expand = new TrayGlyphButton(TrayGlyph::maximize, QStringLiteral("فتح العرض الكامل"), m_palette.gold,
                                           std::move(onExpand), head, 36, 18);
        expand->setObjectName(QStringLiteral("tray-card-expand"));
        row->addWidget(expand);
    }
    if (trailing) {
        trailing->setParent(head);
        row->addWidget(trailing);
    }
    return head;
}

QWidget* AyahActionCarouselOverlay::buildAllToolsCard() {
    auto* card = new QWidget;
    card->setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 0);
    column->setSpacing(6);
    QLabel* head = label(shortText(), m_palette.text, 16, QFont::Normal, card);
    head->setObjectName(QStringLiteral("tray-ayah-text"));
    head->setMaximumHeight(56);
    auto* headRow = new QHBoxLayout;
    headRow->setSpacing(2);
    FaIcon* sliders = new FaIcon(faSolid(0xF1DE), 14, m_palette.gold, card);
    headRow->addWidget(sliders, 0, Qt::AlignTop);
    headRow->addWidget(head, 1);
    QPointer<AyahActionCarouselOverlay> self(this);
    // Without a rail the card's head carries the ayah's own actions.
    if (m_layout.railHidden) {
        head->setMaximumHeight(30);
        const auto add = [&](TrayGlyph glyph, const QString& text, std::function<void()> action) {
            if (action) headRow->addWidget(new TrayGlyphButton(glyph, text, m_palette.gold, std::move(action), card, 36, 18));
        };
        add(TrayGlyph::play, QStringLiteral("تشغيل من هذه الآية"), m_config.onPlay ? std::function<void()>([self] {
            if (!self) return;
            self->openTool(TrayTool::audio);
            if (const auto play = self->m_config.onPlay) play();
        }) : std::function<void()>());
        add(TrayGlyph::share, QStringLiteral("المشاركة"), m_config.onShare);
        add(TrayGlyph::copy, QStringLiteral("نسخ الآية"), m_config.onCopy);
        add(m_config.bookmarked ? TrayGlyph::bookmarkSaved : TrayGlyph::bookmark,
            m_config.bookmarked ? QStringLiteral("إزالة علامة الآية") : QStringLiteral("حفظ الآية"), m_config.onBookmark);
    }
    column->addLayout(headRow);
    // Where the numbering differs, the Hafs number the study books use; not
    // in the tight header that carries the actions.
    if (!m_layout.railHidden) {
        const int surah = m_config.surah;
        if (const std::optional<QString> hafs = hafsNumberLine(
                m_config.ayah, wordAyahNumbersForQalun(surah, m_config.ayah),
                [surah](int k) { return qalunAyahNumbersForTafsir(surah, k); })) {
            QLabel* line = label(*hafs, m_palette.muted, 11, QFont::Normal, card, false);
            line->setObjectName(QStringLiteral("tray-hafs-line"));
            column->addWidget(line);
        }
    }

    auto* body = new QWidget;
    body->setLayoutDirection(Qt::RightToLeft);
    auto* list = new QVBoxLayout(body);
    list->setContentsMargins(0, 0, 0, 8);
    list->setSpacing(6);
    const TrayRows rows = toolRows();
    const auto open = [self](TrayTool tool) {
        if (self) self->openTool(tool);
    };
    QList<CardActionRow> eight;
    for (TrayTool tool : TrayTools::eightTools())
        if (auto row = trayCompactRow(tool, rows, trayShownParts(tool), open)) eight << *row;
    QList<std::pair<QString, QList<CardActionRow>>> groups;
    int others = 0;
    for (const TrayToolGroup& g : TrayTools::restOfEight()) {
        QList<CardActionRow> cells;
        for (TrayTool tool : g.tools)
            if (auto row = trayCompactRow(tool, rows, trayShownParts(tool), open)) cells << *row;
        if (cells.isEmpty()) continue;
        others += static_cast<int>(cells.size());
        groups.append({g.title, cells});
    }
    QFont cellFont = font();
    cellFont.setPixelSize(13);
    cellFont.setWeight(QFont::DemiBold);
    const QFontMetricsF metrics(cellFont);
    QStringList titles;
    for (const CardActionRow& r : eight) titles << r.title;
    // The list's width inside the card's side margins.
    const double listWidth = std::max(1.0, m_config.size.width() * m_viewportFraction - 28);
    const int columns = allToolsColumns(listWidth, titles, [&metrics](const QString& w) {
        return std::ceil(metrics.horizontalAdvance(w)) + 2;
    });

    const auto grid = [&](const QList<CardActionRow>& cells, int cols) {
        auto* panel = new QWidget;
        auto* g = new QGridLayout(panel);
        g->setContentsMargins(0, 0, 0, 0);
        g->setSpacing(0);
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const CardActionRow& row = cells[i];
            auto* cell = new TrayToolCell(row.glyph, row.title, m_palette.text, row.onTap);
            cell->setObjectName(QStringLiteral("tray-cell-") + row.key);
            if (const std::optional<int> badge = row.badge()) cell->setBadge(formatNumerals(QString::number(*badge)));
            cell->setDimmed(row.dimmed);
            cell->setToolTip(row.subtitle);
            cell->setAccessibleDescription(row.subtitle);
            g->addWidget(cell, static_cast<int>(i / cols), static_cast<int>(i % cols));
        }
        for (int c = 0; c < cols; ++c) g->setColumnStretch(c, 1);
        return panel;
    };
    list->addWidget(label(QStringLiteral("دراسة الآية"), m_palette.muted, 11, QFont::Bold, body));
    QWidget* eightGrid = grid(eight, columns);
    eightGrid->setObjectName(QStringLiteral("tray-eight-grid"));
    eightGrid->setProperty("columns", columns);
    list->addWidget(eightGrid);

    const QString count = formatNumerals(QString::number(others));
    auto* toggle = new TrayToolCell(TrayGlyph::layoutGrid,
                                    QStringLiteral("كل أدوات دراسة الآية") +
                                        (others > 0 ? QStringLiteral("  ") + count : QString()),
                                    m_palette.text, [self] {
                                        if (!self) return;
                                        AyahTrayCards::allToolsExpanded() = !AyahTrayCards::allToolsExpanded();
                                        self->m_revealAllTools = AyahTrayCards::allToolsExpanded();
                                        self->rebuild();
                                        self->scheduleFit();
                                    });
    toggle->setObjectName(QStringLiteral("tray-all-tools-toggle"));
    toggle->setAccessibleName(QStringLiteral("كل أدوات دراسة الآية، ") + count + QStringLiteral(" أداة أخرى"));
    list->addWidget(toggle);
    if (AyahTrayCards::allToolsExpanded()) {
        for (const auto& [title, cells] : groups) {
            list->addWidget(label(title, m_palette.muted, 12, QFont::ExtraBold, body));
            list->addWidget(grid(cells, columns));
        }
        // The tray's own actions: the tools it shows, a passage from this
        // ayah, and the user's note.
        QList<CardActionRow> actions;
        CardActionRow choose;
        choose.key = QStringLiteral("choose");
        choose.glyph = TrayGlyph::sliders;
        choose.title = QStringLiteral("اختيار الأدوات");
        choose.subtitle = QStringLiteral("ما يظهر في هذا الدرج من أدوات الدراسة");
        choose.onTap = [self] {
            if (self) startDetached(TrayToolChooser::choose(self));
        };
        actions << choose;
        if (m_config.onBeginRange) {
            CardActionRow range;
            range.key = QStringLiteral("range");
            range.glyph = TrayGlyph::textSelect;
            range.title = QStringLiteral("تحديد عدة آيات");
            range.subtitle = QStringLiteral("إلى آية أخرى، لنسخها ومشاركتها");
            range.onTap = m_config.onBeginRange;
            actions << range;
        }
        CardActionRow note;
        note.key = QStringLiteral("note");
        note.glyph = TrayGlyph::notebookPen;
        note.title = QStringLiteral("ملاحظة");
        note.subtitle = m_noteText.isEmpty() ? QStringLiteral("أضف ملاحظة على هذه الآية")
                                             : QStringLiteral("تعديل الملاحظة المحفوظة");
        note.onTap = [self] {
            if (self) self->openNotesSheet();
        };
        actions << note;
        list->addSpacing(12);
        QWidget* actionGrid = grid(actions, 3);
        actionGrid->setObjectName(QStringLiteral("tray-action-grid"));
        list->addWidget(actionGrid);
    }
    list->addStretch();
    QScrollArea* scroll = cardScroll(body, card);
    scroll->setObjectName(QStringLiteral("tray-card-body"));
    column->addWidget(scroll, 1);
    // Points to the tools below the fold.
    new TrayMorePill(scroll, m_palette.dark, AyahTrayCards::allToolsExpanded() ? 24 : 70, card);
    if (std::exchange(m_revealAllTools, false)) {
        // Once the opened list is laid out, its toggle glides to the top so
        // the groups below it come into view.
        QPointer<QScrollArea> shown(scroll);
        QPointer<QWidget> bar(toggle);
        QTimer::singleShot(0, scroll, [shown, bar] {
            if (!shown || !bar || !shown->widget()) return;
            QScrollBar* lane = shown->verticalScrollBar();
            const int target =
                std::clamp(bar->mapTo(shown->widget(), QPoint(0, 0)).y(), lane->minimum(), lane->maximum());
            if (platformReducesMotion()) {
                lane->setValue(target);
                return;
            }
            auto* glide = new QPropertyAnimation(lane, "value", shown);
            glide->setDuration(280);
            glide->setEasingCurve(QEasingCurve::OutCubic);
            glide->setStartValue(lane->value());
            glide->setEndValue(target);
            glide->start(QAbstractAnimation::DeleteWhenStopped);
        });
    }
    return card;
}

QWidget* AyahActionCarouselOverlay::mergedTabs(TrayTool head, QWidget* parent) {
    const QList<TrayTool> parts = trayShownParts(head);
    if (parts.size() < 2) return nullptr;
    const TrayRows rows = trayToolRows(rowFacts(), {});
    const auto hasContent = [&rows](TrayTool t) {
        const auto it = rows.find(t);
        return it != rows.end() && !it->second.dimmed;
    };
    int selected = 0;
    if (const std::optional<int> stored = mergedTab(head)) {
        selected = *stored;
    } else {
        for (qsizetype i = 0; i < parts.size(); ++i)
            if (hasContent(parts[i])) {
                selected = static_cast<int>(i);
                break;
            }
    }
    selected = std::clamp(selected, 0, static_cast<int>(parts.size()) - 1);
    auto* strip = new QWidget(parent);
    strip->setObjectName(QStringLiteral("tray-merged-tabs"));
    strip->setProperty("selected", selected);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(6);
    QPointer<AyahActionCarouselOverlay> self(this);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const TrayTool part = parts[i];
        const auto it = rows.find(part);
        const std::optional<int> n = it != rows.end() ? leadingCount(it->second.subtitle) : std::nullopt;
        QString text = trayPartLabel(part);
        if (n && *n > 0) text += QStringLiteral("  ") + formatNumerals(QString::number(*n));
        auto* chip = new QPushButton(text, strip);
        chip->setObjectName(QStringLiteral("tray-tab-") + trayToolName(part));
        chip->setCheckable(true);
        chip->setChecked(i == selected);
        chip->setMinimumSize(44, 36);
        chip->setCursor(Qt::PointingHandCursor);
        QColor fill = m_palette.text;
        fill.setAlphaF(m_palette.dark ? 0.14 : 0.07);
        const QColor ink = i == selected ? QColor(Qt::white) : (hasContent(part) ? m_palette.text : m_palette.muted);
        chip->setStyleSheet(QStringLiteral("QPushButton{border:none;border-radius:18px;padding:0 14px;font-size:12.5px;"
                                           "font-weight:800;background:%1;color:%2;}")
                                .arg((i == selected ? m_palette.gold : fill).name(QColor::HexArgb), ink.name(QColor::HexArgb)));
        const int index = static_cast<int>(i);
        connect(chip, &QPushButton::clicked, strip, [self, head, index] {
            if (!self) return;
            self->m_mergedTabs[head] = index;
            self->rebuild();
        });
        row->addWidget(chip);
    }
    row->addStretch();
    return strip;
}

QWidget* AyahActionCarouselOverlay::buildToolCard(TrayTool tool) {
    if (tool == TrayTool::audio) return buildAudioCard();
    auto* card = new QWidget;
    card->setLayoutDirection(Qt::RightToLeft);
    card->setProperty("trayTool", trayToolName(tool));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 10, 16, 0);
    column->setSpacing(4);
    // A merged head shows its chosen part under the tabs; the part's header
    // leaves its icon and title to the tab.
    if (QWidget* tabs = mergedTabs(tool, card)) {
        const TrayTool part = trayShownParts(tool).value(tabs->property("selected").toInt(), tool);
        column->addWidget(tabs);
        m_buildingPart = true;
        const bool built = buildStudyCard(part, column, card);
        m_buildingPart = false;
        if (built) return card;
        delete tabs;
    } else if (buildStudyCard(trayShownParts(tool).value(0, tool), column, card)) {
        return card;
    }
    const TrayRows rows = trayToolRows(rowFacts(), {});
    const auto row = trayCompactRow(tool, rows, trayShownParts(tool), {});
    column->addWidget(cardHeader(row ? row->icon : faSolid(0xF518), row ? row->title : trayToolLabel(tool),
                                 QString(), true, card));
    TrayTool shown = tool;
    if (QWidget* tabs = mergedTabs(tool, card)) {
        column->addWidget(tabs);
        shown = trayShownParts(tool).value(tabs->property("selected").toInt(), tool);
    }
    const auto own = rows.find(shown);
    if (own != rows.end()) {
        QLabel* summary = label(own->second.subtitle, m_palette.muted, 12, QFont::Normal, card);
        summary->setObjectName(QStringLiteral("tray-card-summary"));
        summary->setProperty("trayTool", trayToolName(shown));
        column->addWidget(summary);
    }
    // The card's own view comes with its content; until then the card says
    // so instead of showing something it is not.
    QLabel* face = label(QString(), m_palette.muted, 14, QFont::Normal, card);
    face->setObjectName(QStringLiteral("tray-card-face"));
    face->setAlignment(Qt::AlignCenter);
    face->setProperty("trayTool", trayToolName(shown));
    m_loadFaces << face;
    column->addWidget(face, 1);
    return card;
}

QWidget* AyahActionCarouselOverlay::buildAudioCard() {
    auto* card = new QWidget;
    card->setLayoutDirection(Qt::RightToLeft);
    card->setProperty("trayTool", trayToolName(TrayTool::audio));
    card->setObjectName(QStringLiteral("tray-audio-card"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 10, 16, 8);
    column->setSpacing(8);
    column->addWidget(cardHeader(faRegular(0xF025), QStringLiteral("الاستماع"), recitationCardSubtitle(m_config.ayahText),
                                 false, card));
    auto* audio = trayRecitationService();

    // The reciter: an id the catalogue no longer knows reads as the plain
    // fallback rather than taking the card down.
    std::optional<Recitation> recitation;
    if (auto* provider = Registry::instance().tryFind<QuranAudioSourceProvider>()) {
        // The reciter the user chose in the downloads, else the engine's.
        const auto* downloads = Registry::instance().tryFind<QuranAudioDownloadController>();
        const QString id = downloads ? downloads->selectedReciterId.value()
                                     : (audio ? audio->reciterId() : kDefaultQuranReciterId);
        try {
            recitation = provider->getRecitation(id);
        } catch (const std::exception& e) {
            qDebug().noquote() << "ayah tray: the selected reciter is not in the catalogue —" << e.what();
        }
    }
    auto* reciter = new QFrame(card);
    reciter->setObjectName(QStringLiteral("tray-reciter-row"));
    reciter->setStyleSheet(QStringLiteral("#tray-reciter-row{border:1px solid %1;border-radius:14px;}")
                               .arg(m_palette.divider.name(QColor::HexArgb)));
    auto* rrow = new QHBoxLayout(reciter);
    rrow->setContentsMargins(10, 8, 10, 8);
    rrow->setSpacing(10);
    const int portrait = m_layout.phoneLandscape ? 32 : 38;
    // The portrait, or the round microphone where there is none.
    const bool dark = m_palette.dark;
    QWidget* face = nullptr;
    if (recitation) {
        auto* image = new ReciterPortraitImage(recitation->id, recitation->imageUrl,
                                               new ReciterAvatarFallback(dark, portrait),
                                               reciterAvatarImageAlignment(std::nullopt), nullptr, reciter);
        image->setClip(ReciterPortraitImage::Clip::circle);
        face = image;
    } else {
        face = new ReciterAvatarFallback(dark, portrait, reciter);
    }
    face->setObjectName(QStringLiteral("tray-reciter-portrait"));
    face->setFixedSize(portrait, portrait);
    rrow->addWidget(face);
    auto* names = new QVBoxLayout;
    names->setSpacing(0);
    const QString arabic = recitation && recitation->arabicName && !recitation->arabicName->isEmpty()
                               ? *recitation->arabicName
                               : QStringLiteral("القارئ");
    QLabel* name = label(arabic, m_palette.text, 14, QFont::Bold, reciter, false);
    name->setObjectName(QStringLiteral("tray-reciter-name"));
    names->addWidget(name);
    if (recitation && !recitation->riwayah.isEmpty())
        names->addWidget(label(recitation->riwayah, m_palette.muted, 11, QFont::Normal, reciter, false));
    rrow->addLayout(names, 1);
    if (m_config.onAudioDownloads) {
        auto* change = new QPushButton(QStringLiteral("تغيير"), reciter);
        QColor tint = m_palette.gold;
        tint.setAlphaF(0.1);
        QColor edge = m_palette.gold;
        edge.setAlphaF(0.2);
        change->setStyleSheet(QStringLiteral("QPushButton{border:1px solid %1;border-radius:13px;padding:4px 14px;"
                                             "background:%2;color:%3;font-weight:700;}")
                                  .arg(edge.name(QColor::HexArgb), tint.name(QColor::HexArgb), m_palette.gold.name()));
        connect(change, &QPushButton::clicked, card, m_config.onAudioDownloads);
        rrow->addWidget(change);
    }
    column->addWidget(reciter);

    if (!audio) {
        QLabel* none = label(QStringLiteral("مشغل التلاوة غير مهيأ"), m_palette.muted, 12, QFont::Normal, card);
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none, 1);
        return card;
    }
    // The player area: compact when it is under 130 high.
    class PlayerArea : public QWidget {
    public:
        std::function<void(int)> onHeight;
        using QWidget::QWidget;

    protected:
        void resizeEvent(QResizeEvent*) override {
            if (onHeight) onHeight(height());
        }
    };
    auto* area = new PlayerArea(card);
    area->setObjectName(QStringLiteral("tray-audio-player"));
    m_playback.compact = false;
    auto* player = new QVBoxLayout(area);
    player->setContentsMargins(0, 0, 0, 0);
    player->setSpacing(6);
    player->addStretch();
    QLabel* chip = label(QStringLiteral("آية ") + formatNumerals(QString::number(m_config.ayah)), m_palette.gold, 11,
                         QFont::Bold, card, false);
    chip->setObjectName(QStringLiteral("tray-audio-ayah"));
    QColor chipFill = m_palette.gold;
    chipFill.setAlphaF(0.14);
    chip->setStyleSheet(QStringLiteral("border-radius:9px;padding:2px 10px;background:%1;").arg(chipFill.name(QColor::HexArgb)));
    player->addWidget(chip, 0, Qt::AlignHCenter);
    m_playback.chip = chip;
    QLabel* status = label(QString(), m_palette.muted, 11, QFont::Normal, card, false);
    status->setObjectName(QStringLiteral("tray-audio-status"));
    status->setAlignment(Qt::AlignCenter);
    player->addWidget(status);
    m_playback.status = status;

    // Previous on the left, next on the right, as a player reads.
    auto* controlRow = new QWidget(card);
    controlRow->setLayoutDirection(Qt::LeftToRight);
    auto* controls = new QHBoxLayout(controlRow);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(16);
    controls->addStretch();
    QPointer<AyahActionCarouselOverlay> self(this);
    TrayFaButton::Look playLook;
    playLook.fill = QColor(0xC9, 0xA8, 0x4C);
    playLook.fillTo = QColor(0xAC, 0x89, 0x30);
    playLook.ink = Qt::white;
    playLook.diameter = 56;
    playLook.glyphSize = 20;
    const auto stepLook = [this] {
        TrayFaButton::Look l;
        l.fill = Qt::transparent;
        l.ink = m_palette.gold;
        l.border = m_palette.gold;
        l.border.setAlphaF(0.45);
        l.diameter = 38;
        l.glyphSize = 16;
        return l;
    };
    const auto step = [self](int direction) {
        return [self, direction] {
            if (!self) return;
            if (const auto onStep = self->m_config.onStep) onStep(direction);
        };
    };
    if (m_config.onStep) {
        auto* back = new TrayFaButton(faSolid(0xF048), QStringLiteral("الآية السابقة"), stepLook(), step(-1), card);
        back->setObjectName(QStringLiteral("tray-audio-back"));
        controls->addWidget(back);
        m_playback.back = back;
    }
    auto* play = new TrayFaButton(faSolid(0xF04B), QStringLiteral("تشغيل الآية"), playLook, [self] {
        if (!self) return;
        auto* service = trayRecitationService();
        if (!service) return;
        const RecitationCardFace face = recitationCardFace(service->currentState(), self->m_config.surah, self->m_config.ayah);
        const auto action = face.playsHere ? self->m_config.onPlay : self->m_config.onPauseResume;
        if (action) action();
    }, card);
    play->setObjectName(QStringLiteral("tray-audio-play"));
    controls->addWidget(play);
    m_playback.play = play;
    if (m_config.onStep) {
        auto* forward = new TrayFaButton(faSolid(0xF051), QStringLiteral("الآية التالية"), stepLook(), step(1), card);
        forward->setObjectName(QStringLiteral("tray-audio-forward"));
        controls->addWidget(forward);
        m_playback.forward = forward;
    }
    controls->addStretch();
    player->addWidget(controlRow);
    QLabel* hint = label(QStringLiteral("تشغيل الآية المحددة"), m_palette.muted, 10, QFont::Normal, card, false);
    hint->setAlignment(Qt::AlignCenter);
    auto* hintFade = new QGraphicsOpacityEffect(hint);
    hintFade->setOpacity(0.7);
    hint->setGraphicsEffect(hintFade);
    player->addWidget(hint);
    m_playback.hint = hint;
    player->addStretch();
    column->addWidget(area, 1);
    area->onHeight = [self](int h) {
        if (self) self->setPlayerCompact(h < 130);
    };
    refreshPlayback();
    return card;
}

void AyahActionCarouselOverlay::setPlayerCompact(bool compact) {
    if (compact == m_playback.compact || !m_playback.play) return;
    m_playback.compact = compact;
    TrayFaButton::Look look;
    look.fill = QColor(0xC9, 0xA8, 0x4C);
    look.fillTo = QColor(0xAC, 0x89, 0x30);
    look.ink = Qt::white;
    look.diameter = compact ? 44 : 56;
    look.glyphSize = compact ? 16 : 20;
    m_playback.play->setLook(look);
    for (QLabel* l : {m_playback.chip.data(), m_playback.status.data()})
        if (l) {
            QFont f = l->font();
            f.setPixelSize(compact ? 10 : 11);
            l->setFont(f);
        }
    if (m_playback.hint) m_playback.hint->setVisible(!compact);
    refreshPlayback();
}

void AyahActionCarouselOverlay::refreshPlayback() {
    auto* audio = trayRecitationService();
    const QuranAudioPlaybackState state = audio ? audio->currentState() : QuranAudioPlaybackState{};
    if (m_playback.railPlay) {
        const TrayPlaySlotFace face = audio ? trayPlaySlotFace(state, m_config.surah, m_config.ayah) : TrayPlaySlotFace{};
        m_playback.railPlay->setGlyph(face.pauseGlyph ? faSolid(0xF04C) : faSolid(0xF04B));
        m_playback.railPlay->setAccessibleName(face.label);
        m_playback.railPlay->setToolTip(face.label);
        m_playback.railPlay->setBusy(face.busy);
    }
    if (!audio || !m_playback.play) return;
    const RecitationCardFace face = recitationCardFace(state, m_config.surah, m_config.ayah);
    if (m_playback.status) m_playback.status->setText(face.status);
    m_playback.play->setGlyph(face.playing ? faSolid(0xF04C) : faSolid(0xF04B));
    m_playback.play->setBusy(face.busy);
    const QString playLabel = face.playing ? QStringLiteral("إيقاف مؤقت") : QStringLiteral("تشغيل الآية");
    m_playback.play->setAccessibleName(playLabel);
    m_playback.play->setToolTip(playLabel);
    const auto stepFace = [&](TrayFaButton* b, bool enabled, std::chrono::seconds by, const QString& hint) {
        if (!b) return;
        b->setEnabled(enabled);
        TrayFaButton::Look l;
        l.fill = Qt::transparent;
        l.ink = enabled ? m_palette.gold : m_palette.muted;
        if (!enabled) l.ink.setAlphaF(0.35);
        l.border = l.ink;
        l.border.setAlphaF(enabled ? 0.45 : 0.3);
        l.diameter = m_playback.compact ? 32 : 38;
        l.glyphSize = m_playback.compact ? 12 : 16;
        b->setLook(l);
        if (face.holdSeeks) {
            b->setHoldAction([by] {
                // A seek is started and not awaited; the card follows the
                // position the engine publishes.
                if (auto* service = trayRecitationService())
                    startDetached(service->seekBy(by));
            });
            b->setAccessibleDescription(hint);
        } else {
            b->setHoldAction({});
            b->setAccessibleDescription(QString());
        }
    };
    stepFace(m_playback.back, face.canStepBack, std::chrono::seconds(-10), QStringLiteral("رجوع ١٠ ثوانٍ"));
    stepFace(m_playback.forward, face.canStepForward, std::chrono::seconds(10), QStringLiteral("تقديم ١٠ ثوانٍ"));
}

// ----- menus

void AyahActionCarouselOverlay::openMenuFrom(TrayMenu menu, QWidget* control) {
    if (m_openMenu == menu) {
        closeMenu();
        return;
    }
    m_menuAnchor.reset();
    if (control && control->isVisible() && isVisible())
        m_menuAnchor = QRectF(QPointF(control->mapTo(this, QPoint(0, 0))), QSizeF(control->size()));
    m_openMenu = menu;
    buildMenu();
}

void AyahActionCarouselOverlay::closeMenu() {
    if (!m_openMenu) return;
    m_openMenu.reset();
    buildMenu();
}

QWidget* AyahActionCarouselOverlay::menuPanel() const { return m_menu; }

void AyahActionCarouselOverlay::changeTrayFontLevel(int delta) {
    const double now = StudyTextScale::current().value();
    const double next = StudyTextScale::stepped(delta, now);
    if (std::abs(next - now) < 1e-9) return;
    StudyTextScale::set(next);
    buildMenu();
}

void AyahActionCarouselOverlay::buildMenu() {
    if (m_menu) m_menu->deleteLater();
    if (m_menuBarrier) m_menuBarrier->deleteLater();
    m_menu = nullptr;
    m_menuBarrier = nullptr;
    if (!m_openMenu) {
        applyMask();
        return;
    }
    QPointer<AyahActionCarouselOverlay> self(this);
    // A tap anywhere else in the tray closes the menu.
    class Barrier : public QWidget {
    public:
        Barrier(std::function<void()> onTap, QWidget* parent) : QWidget(parent), m_onTap(std::move(onTap)) {}

    protected:
        void mousePressEvent(QMouseEvent* e) override {
            e->accept();
            if (const auto tap = m_onTap) tap();
        }

    private:
        std::function<void()> m_onTap;
    };
    auto* barrier = new Barrier([self] {
        if (self) self->closeMenu();
    }, this);
    barrier->setObjectName(QStringLiteral("tray-menu-barrier"));
    barrier->setGeometry(rect());
    barrier->show();
    m_menuBarrier = barrier;

    auto* panel = new GlassSurface(nullptr, CornerRadii::all(18), 24, false, m_palette.panel, this);
    const bool books = *m_openMenu == TrayMenu::books;
    QWidget* content = books ? booksMenuContent(nullptr) : new QWidget;
    if (!books) {
    content->setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(14, 12, 14, 10);
    column->setSpacing(4);
    column->addWidget(label(QStringLiteral("حجم الخط"), m_palette.muted, 12, QFont::Bold, content, false));
    auto* row = new QHBoxLayout;
    const double scale = StudyTextScale::current().value();
    TrayFaButton::Look look;
    look.fill = Qt::transparent;
    look.diameter = 48;
    look.glyphSize = 22;
    const bool canGrow = scale < StudyTextScale::kMax - 0.001;
    const bool canShrink = scale > StudyTextScale::kMin + 0.001;
    look.ink = m_palette.gold;
    look.ink.setAlphaF(canGrow ? 1.0 : 0.35);
    auto* plus = new TrayFaButton(faSolid(0x2B), QStringLiteral("تكبير خط النص"), look, [self] {
        if (self) self->changeTrayFontLevel(1);
    }, content);
    plus->setObjectName(QStringLiteral("tray-text-bigger"));
    plus->setEnabled(canGrow);
    look.ink.setAlphaF(canShrink ? 1.0 : 0.35);
    auto* minus = new TrayFaButton(faSolid(0xF068), QStringLiteral("تصغير خط النص"), look, [self] {
        if (self) self->changeTrayFontLevel(-1);
    }, content);
    minus->setObjectName(QStringLiteral("tray-text-smaller"));
    minus->setEnabled(canShrink);
    QLabel* percent = label(formatNumerals(QString::number(std::lround(scale * 100))) + QStringLiteral("٪"), m_palette.text,
                            15, QFont::ExtraBold, content, false);
    percent->setObjectName(QStringLiteral("tray-text-percent"));
    percent->setAlignment(Qt::AlignCenter);
    percent->setLayoutDirection(Qt::LeftToRight);
    row->addWidget(plus);
    row->addWidget(percent, 1);
    row->addWidget(minus);
    column->addLayout(row);
    }
    panel->setChild(content);
    panel->setObjectName(books ? QStringLiteral("tray-menu-books") : QStringLiteral("tray-menu-textSize"));
    const double menuWidth = std::min(300.0, this->width() - 16.0);
    const double height = content->sizeHint().height();
    const QRectF anchor = m_menuAnchor.value_or(QRectF(this->width() / 2.0 - 0.5, this->height() / 3.0 - 0.5, 1, 1));
    panel->setGeometry(trayMenuRect(anchor, QSizeF(size()), QMarginsF(), menuWidth, height).toAlignedRect());
    panel->show();
    panel->raise();
    m_menu = panel;
    applyMask();
}

namespace {

// Whether a tool's card shows what a load answers.
bool cardReads(TrayTool tool, TrayLoader which) {
    using T = TrayTool;
    using L = TrayLoader;
    switch (tool) {
    case T::tafsir: return which == L::tafsirBooks || which == L::mukhtasarExtras;
    case T::mutashabihat:
    case T::asbab:
    case T::qiraat: return which == trayLoaderOf(tool) || which == L::studyExtras;
    default: return trayLoaderOf(tool) == which;
    }
}

}  // namespace

void AyahActionCarouselOverlay::refreshCards(std::optional<TrayLoader> which) {
    if (!m_carousel) return;
    const QList<TrayTool> tools = cardTools();
    bool current = false;
    for (int p = 1; p < m_carousel->pageCount() && p <= tools.size(); ++p) {
        const TrayTool tool = tools[p - 1];
        QList<TrayTool> parts = trayShownParts(tool);
        if (parts.isEmpty()) parts << tool;
        const bool reads = !which || std::any_of(parts.begin(), parts.end(), [&](TrayTool t) { return cardReads(t, *which); });
        if (!reads) continue;
        // The tab strip of a merged card counts what each part holds.
        m_carousel->replacePage(p, cardAt(p));
        current = current || p == m_currentPage;
    }
    refreshPageFaces();
    if (current) {
        refit();
        scheduleFit();
    }
}

void AyahActionCarouselOverlay::refreshPageFaces() {
    for (const QPointer<QWidget>& w : m_loadFaces) {
        auto* face = qobject_cast<QLabel*>(w.data());
        if (!face) continue;
        const std::optional<TrayTool> tool = trayToolNamed(face->property("trayTool").toString());
        const std::optional<TrayLoader> loader = tool ? trayLoaderOf(*tool) : std::nullopt;
        const bool loading = loader && load(*loader).loading;
        face->setText(loading ? (english() ? QStringLiteral("Loading…") : QStringLiteral("جارٍ التحميل…"))
                              : (english() ? QStringLiteral("This card is not available yet")
                                           : QStringLiteral("هذه البطاقة غير متاحة بعد")));
    }
    if (!m_carousel) return;
    // The cells and summaries follow each load as it answers.
    const TrayRows rows = toolRows();
    for (int p = 0; p < m_carousel->pageCount(); ++p) {
        QWidget* page = m_carousel->pageWidget(p);
        // The cells are not meta-objects of their own: find them by type.
        for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
            auto* cell = dynamic_cast<TrayToolCell*>(button);
            if (!cell) continue;
            if (cell->objectName() == QLatin1String("tray-cell-note")) {
                // The note's cell says whether the ayah has one.
                const QString line = m_noteText.isEmpty() ? QStringLiteral("أضف ملاحظة على هذه الآية")
                                                          : QStringLiteral("تعديل الملاحظة المحفوظة");
                cell->setToolTip(line);
                cell->setAccessibleDescription(line);
                continue;
            }
            const std::optional<TrayTool> tool = trayToolNamed(cell->objectName().mid(QStringLiteral("tray-cell-").size()));
            if (!tool) continue;
            const std::optional<CardActionRow> row = trayCompactRow(*tool, rows, trayShownParts(*tool), {});
            if (!row) continue;
            const std::optional<int> badge = row->badge();
            cell->setBadge(badge ? formatNumerals(QString::number(*badge)) : QString());
            cell->setDimmed(row->dimmed);
            cell->setToolTip(row->subtitle);
            cell->setAccessibleDescription(row->subtitle);
        }
        for (QLabel* summary : page->findChildren<QLabel*>(QStringLiteral("tray-card-summary")))
            if (const auto tool = trayToolNamed(summary->property("trayTool").toString()); tool && rows.count(*tool))
                summary->setText(rows.at(*tool).subtitle);
    }
    for (int p = 0; p < m_carousel->pageCount(); ++p)
        if (auto* frame = dynamic_cast<TrayCardFrame*>(m_carousel->pageWidget(p)))
            frame->setDots(m_carousel->pageCount(), m_currentPage);
}

// ----- layout pass

void AyahActionCarouselOverlay::relayout() {
    if (!m_detailLayer) return;
    AyahTrayLayoutInput in;
    in.size = m_config.size.isEmpty() ? QSizeF(size()) : m_config.size;
    in.ayahRect = m_config.ayahRect.isNull() ? AyahTrayConfig::fallbackRect(in.size) : m_config.ayahRect;
    in.anchor = m_config.anchor;
    in.topInset = m_config.topInset;
    in.bottomInset = m_config.bottomInset;
    in.spread = m_config.spread;
    in.landscape = m_config.landscape;
    const QWidget* win = window();
    in.screenSize = win ? QSizeF(win->size()) : in.size;
    // The desktop window's own shape decides, as a phone's screen would.
    in.screenLandscape = in.screenSize.width() > in.screenSize.height();
    if (m_fittedHeights.contains(0)) in.fittedFirst = m_fittedHeights.value(0);
    const int page = currentCarouselPage();
    if (m_fittedHeights.contains(page)) in.fittedCurrent = m_fittedHeights.value(page);
    in.previousDetailHeight = m_layout.detailHeight;
    const bool wasOnFoot = m_layout.onFoot;
    m_layout = layoutAyahTray(in);
    exitOnFoot() = m_layout.onFoot;

    const AyahTraySpringCurve curve = m_motion;
    const bool animate = m_presence >= 1 && !m_drag.dragging();
    const AyahTrayLayout& l = m_layout;
    const double W = in.size.width();
    const double H = in.size.height();
    const double anchorY = m_config.anchor.y();
    const auto direction = [anchorY](double top) { return top >= anchorY ? 1.0 : -1.0; };

    if (l.wide) {
        m_detailLayer->moveTo(QRectF(0, l.wideDetailTop, W, l.cardHeight), animate, curve);
        m_detailLayer->setEntry(m_presence, l.placement.detailAbove ? -0.75 : 0.75, false, 0);
        m_detailLayer->setVisible(true);
        const bool rail = !l.railHidden;
        m_railLayer->setVisible(rail);
        if (rail) {
            m_railLayer->moveTo(QRectF(l.panelLeft, l.wideRailTop, l.panelWidth, l.railHeight), animate, curve);
            m_railLayer->setEntry(m_presence, l.placement.detailAbove ? -0.75 : 0.75, false, 0);
        }
        m_grabLayer->setVisible(false);
    } else if (l.onFoot) {
        const double rise = m_landed ? 0 : H - l.detailTop;
        const double side = l.sheet.floating ? std::max(0.0, l.sheet.inset - 6) : l.sideMargin;
        const double left = l.insets.left() + side;
        const double width = W - left - (l.insets.right() + side);
        const double drag = m_drag.offset();
        m_detailLayer->moveTo(QRectF(left, l.detailTop + drag, width, l.detailLayerHeight + l.footInset),
                              animate && !m_drag.dragging(), curve);
        m_detailLayer->setEntry(m_presence, 1, true, rise);
        m_detailLayer->setVisible(true);
        m_grabLayer->moveTo(QRectF(left, l.detailTop - 26 + drag, width, 44), animate && !m_drag.dragging(), curve);
        m_grabLayer->setEntry(m_presence, 1, true, rise);
        m_grabLayer->setVisible(true);
        m_railLayer->setVisible(false);
    } else {
        const bool rail = !l.railHidden;
        m_railLayer->setVisible(rail);
        if (rail) {
            const double left = l.insets.left() + l.sideMargin + l.railSideInset;
            m_railLayer->moveTo(QRectF(left, l.placement.railTop, W - left - (l.insets.right() + l.sideMargin + l.railSideInset),
                                       l.railHeight),
                                animate, curve);
            m_railLayer->setEntry(m_presence, direction(l.placement.railTop), false, 0);
        }
        m_detailLayer->setVisible(l.detailShown);
        if (l.detailShown) {
            const bool edge = std::min(W, H) >= 600;
            const double left = edge ? 0 : l.insets.left() + l.sideMargin;
            const double right = edge ? 0 : l.insets.right() + l.sideMargin;
            m_detailLayer->moveTo(QRectF(left, l.detailTop, W - left - right, l.detailLayerHeight), animate, curve);
            m_detailLayer->setEntry(m_presence, direction(l.detailTop), false, 0);
        }
        m_grabLayer->setVisible(false);
    }
    if (wasOnFoot != l.onFoot && m_carousel && m_carousel->pageCount() > 0) {
        // The sheet and the floating panels frame their cards differently.
        QTimer::singleShot(0, this, [self = QPointer<AyahActionCarouselOverlay>(this)] {
            if (self) self->rebuild();
        });
    }
    m_railLayer->raise();
    m_grabLayer->raise();
    applyMask();
}

void AyahActionCarouselOverlay::applyMask() {
    // Only the layers take the pointer; the page around them stays live.
    if (m_menuBarrier) {
        setMask(QRegion(rect()));
        return;
    }
    QRegion region;
    for (TrayLayer* layer : {m_detailLayer, m_railLayer, m_grabLayer})
        if (layer && layer->isVisibleTo(this)) region += layer->target().toAlignedRect().adjusted(-14, -14, 14, 22);
    setMask(region.isEmpty() ? QRegion(0, 0, 1, 1) : region);
}

void AyahActionCarouselOverlay::resizeEvent(QResizeEvent*) { relayout(); }

void AyahActionCarouselOverlay::changeEvent(QEvent* e) {
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange) {
        const Palette next = resolvePalette();
        if (next.dark != m_palette.dark || next.panel != m_palette.panel) rebuild();
    }
    QWidget::changeEvent(e);
}

void AyahActionCarouselOverlay::keyPressEvent(QKeyEvent* e) {
    // Right to left: the next card lies to the left.
    if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right) {
        const int step = e->key() == Qt::Key_Left ? 1 : -1;
        jumpToCard(std::clamp(m_currentPage + step, 0, cardCount() - 1));
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

// ----- sheet drag

void AyahActionCarouselOverlay::sheetDragUpdate(double dy) {
    if (!m_layout.onFoot) return;
    m_drag.update(dy);
    relayout();
}

void AyahActionCarouselOverlay::sheetDragEnd(double velocity) {
    if (!m_layout.onFoot || !m_drag.dragging()) return;
    const AyahTraySheetDrag::Release release = m_drag.end(velocity);
    if (release.dismiss) {
        exitVelocity() = release.exitVelocity;
        const std::function<void()> dismiss = m_config.onDismiss;
        if (dismiss) dismiss();
        return;
    }
    m_motion = release.springBack;
    relayout();
    // Later moves go back to the default curve once this spring is over.
    QPointer<AyahActionCarouselOverlay> self(this);
    QTimer::singleShot(AyahTraySpringCurve::kDefaultSpanMs, this, [self] {
        if (self) self->m_motion = AyahTraySpringCurve();
    });
}
