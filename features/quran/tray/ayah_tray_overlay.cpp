#include "features/quran/tray/ayah_tray_overlay.h"

#include "core/l10n/app_language.h"
#include "core/l10n/numerals.h"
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
#include "features/quran/controller/quran_controller.h"
#include "features/quran/tray/ayah_tray_cards.h"
#include "features/quran/tray/tray_widgets.h"
#include "features/quran/view/palettes/mushaf_chrome.h"
#include "features/quran/view/palettes/mushaf_theme.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

bool english() { return AppLanguage::notifier().value() == AppLanguage::english; }

// The glyph of a tool's row and cell.
TrayGlyph rowGlyphOf(TrayTool tool) {
    using T = TrayTool;
    using G = TrayGlyph;
    switch (tool) {
    case T::tafsir: return G::bookOpen;
    case T::audio: return G::headphones;
    case T::translation: return G::languages;
    case T::asbab: return G::scroll;
    case T::irab: return G::listTree;
    case T::mutashabihat: return G::repeat;
    case T::wordMeanings: return G::textSearch;
    case T::sarf: return G::layers;
    case T::balagha: return G::feather;
    case T::topics: return G::tag;
    case T::mawsuah: return G::library;
    case T::waqafat: return G::lightbulb;
    case T::qiraat: return G::bookText;
    case T::surahInfo: return G::info;
    case T::nasekh: return G::arrowRightLeft;
    case T::ahkam: return G::scale;
    case T::fatwas: return G::landmark;
    case T::corpus: return G::sprout;
    case T::qa: return G::messageQuestion;
    case T::sayings: return G::quote;
    case T::nuzha: return G::graduationCap;
    }
    return G::bookText;
}

QString cut(const QString& text, int limit) {
    return text.size() > limit ? text.left(limit) + QStringLiteral("…") : text;
}

QLabel* label(const QString& text, QColor colour, int pixelSize, QFont::Weight weight, QWidget* parent,
              bool wrap = true) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    l->setWordWrap(wrap);
    l->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    l->setLayoutDirection(Qt::RightToLeft);
    return l;
}

// A body that scrolls inside a card, transparent over the glass.
QScrollArea* cardScroll(QWidget* body, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Clear all through, so the card's glass shows behind the list.
    for (QWidget* w : {static_cast<QWidget*>(scroll), scroll->viewport(), body}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, Qt::transparent);
        pal.setColor(QPalette::Base, Qt::transparent);
        w->setPalette(pal);
        w->setAutoFillBackground(false);
    }
    scroll->setWidget(body);
    useThinScrollBars(scroll);
    return scroll;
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
    open();
}

AyahActionCarouselOverlay::~AyahActionCarouselOverlay() {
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
    ++m_ayahGeneration;
    refit();
    m_drag.reset();
    setPresence(0);
    m_noteText.clear();
    const int target = std::clamp(AyahTrayCards::carriedCard().value_or(0), 0, static_cast<int>(cardTools().size()));
    m_currentPage = target;
    AyahTrayCards::currentCard() = target;
    // Every card of the new ayah is built afresh; the tafsir book list is
    // the same for every ayah and is not asked again.
    rebuild();
    m_carousel->jumpTo(target);
    springIn();
    startLoads(false);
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
    refreshPageFaces();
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
    if (!failed) state.answer = answer;
    // Setting the note's text is not an edit of it.
    if (which == TrayLoader::note) m_noteText = failed ? QString() : answer.data.toString();
    refreshPageFaces();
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

QWidget* AyahActionCarouselOverlay::buildRail(bool bare) {
    auto* rail = new QWidget;
    rail->setObjectName(bare ? QStringLiteral("tray-foot-rail") : QStringLiteral("tray-rail"));
    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(2);
    auto* outer = new QHBoxLayout(rail);
    outer->setContentsMargins(0, 0, 0, 0);
    if (bare)
        outer->addWidget(buttons);
    else
        outer->addWidget(new GlassSurface(buttons, CornerRadii::all(999), 20, false, m_palette.panel));
    const QColor ink = m_palette.text;
    QPointer<AyahActionCarouselOverlay> self(this);
    const auto add = [&](TrayGlyph glyph, const QString& text, std::function<void()> action) {
        row->addWidget(new TrayGlyphButton(glyph, text, ink, std::move(action)));
    };
    if (m_config.onPlay)
        add(TrayGlyph::play, QStringLiteral("تشغيل من هذه الآية"), [self] {
            if (!self) return;
            const auto play = self->m_config.onPlay;
            if (play) play();
        });
    add(TrayGlyph::bookOpen, trayToolLabel(TrayTool::tafsir), [self] {
        if (self) self->openTool(TrayTool::tafsir);
    });
    add(TrayGlyph::layoutGrid, QStringLiteral("كل أدوات دراسة الآية"), [self] {
        if (self) self->jumpToCard(0);
    });
    if (m_config.onShare) add(TrayGlyph::share, QStringLiteral("المشاركة"), m_config.onShare);
    if (m_config.onCopy) add(TrayGlyph::copy, QStringLiteral("نسخ الآية"), m_config.onCopy);
    if (m_config.onBookmark)
        add(m_config.bookmarked ? TrayGlyph::bookmarkSaved : TrayGlyph::bookmark,
            m_config.bookmarked ? QStringLiteral("إزالة علامة الآية") : QStringLiteral("حفظ الآية"),
            m_config.onBookmark);
    row->insertStretch(0);
    row->addStretch();
    return rail;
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
    headRow->addWidget(head, 1);
    // Without a rail the card's head carries the ayah's own actions.
    if (m_layout.railHidden) {
        QPointer<AyahActionCarouselOverlay> self(this);
        const auto add = [&](TrayGlyph glyph, const QString& text, std::function<void()> action) {
            if (action) headRow->addWidget(new TrayGlyphButton(glyph, text, m_palette.text, std::move(action), card, 36, 18));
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

    auto* body = new QWidget;
    body->setLayoutDirection(Qt::RightToLeft);
    auto* list = new QVBoxLayout(body);
    list->setContentsMargins(0, 0, 0, 8);
    list->setSpacing(6);
    QPointer<AyahActionCarouselOverlay> self(this);
    const auto grid = [&](const QList<TrayTool>& tools) {
        auto* panel = new QWidget;
        auto* g = new QGridLayout(panel);
        g->setContentsMargins(0, 0, 0, 0);
        g->setSpacing(0);
        const int columns = 4;
        for (qsizetype i = 0; i < tools.size(); ++i) {
            const TrayTool tool = tools[i];
            auto* cell = new TrayToolCell(rowGlyphOf(tool), trayToolLabel(tool), m_palette.text, [self, tool] {
                if (self) self->openTool(tool);
            });
            cell->setObjectName(QStringLiteral("tray-cell-") + trayToolName(tool));
            g->addWidget(cell, static_cast<int>(i / columns), static_cast<int>(i % columns));
        }
        for (int c = 0; c < columns; ++c) g->setColumnStretch(c, 1);
        return panel;
    };
    list->addWidget(label(QStringLiteral("دراسة الآية"), m_palette.muted, 12, QFont::ExtraBold, body));
    list->addWidget(grid(TrayTools::eightTools()));

    int others = 0;
    const QList<TrayToolGroup> rest = TrayTools::restOfEight();
    for (const TrayToolGroup& g : rest) others += static_cast<int>(g.tools.size());
    auto* toggle = new TrayToolCell(TrayGlyph::layoutGrid,
                                    QStringLiteral("كل أدوات دراسة الآية") +
                                        (others > 0 ? QStringLiteral(" (%1)").arg(formatNumerals(QString::number(others)))
                                                    : QString()),
                                    m_palette.text, [self] {
                                        if (!self) return;
                                        AyahTrayCards::allToolsExpanded() = !AyahTrayCards::allToolsExpanded();
                                        self->rebuild();
                                        self->scheduleFit();
                                    });
    toggle->setObjectName(QStringLiteral("tray-all-tools-toggle"));
    toggle->setCheckable(false);
    list->addWidget(toggle);
    if (AyahTrayCards::allToolsExpanded())
        for (const TrayToolGroup& g : rest) {
            if (g.tools.isEmpty()) continue;
            list->addWidget(label(g.title, m_palette.muted, 12, QFont::ExtraBold, body));
            list->addWidget(grid(g.tools));
        }
    list->addStretch();
    QScrollArea* scroll = cardScroll(body, card);
    scroll->setObjectName(QStringLiteral("tray-card-body"));
    column->addWidget(scroll, 1);
    return card;
}

QWidget* AyahActionCarouselOverlay::buildToolCard(TrayTool tool) {
    auto* card = new QWidget;
    card->setLayoutDirection(Qt::RightToLeft);
    card->setProperty("trayTool", trayToolName(tool));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 0);
    column->setSpacing(4);
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(new TrayGlyphIcon(rowGlyphOf(tool), m_palette.text, 22));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(label(trayToolLabel(tool), m_palette.text, 16, QFont::Bold, card, false));
    titles->addWidget(label(trayToolDescription(tool), m_palette.muted, 12, QFont::Normal, card, false));
    header->addLayout(titles, 1);
    column->addLayout(header);
    // The card's own view comes with its content; until then the card says
    // so instead of showing something it is not.
    QLabel* face = label(QString(), m_palette.muted, 14, QFont::Normal, card);
    face->setObjectName(QStringLiteral("tray-card-face"));
    face->setAlignment(Qt::AlignCenter);
    face->setProperty("trayTool", trayToolName(tool));
    m_loadFaces << face;
    column->addWidget(face, 1);
    return card;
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

// ----- TrayCarousel

TrayCarousel::TrayCarousel(AyahActionCarouselOverlay* tray, QWidget* parent)
    : QWidget(parent), m_tray(tray), m_ticker(new FrameTicker(this)) {
    setObjectName(QStringLiteral("trayCarousel"));
    setAttribute(Qt::WA_TranslucentBackground);
}

void TrayCarousel::setPages(std::vector<QWidget*> pages) {
    for (QWidget* w : m_pages) w->deleteLater();
    m_pages = std::move(pages);
    for (QWidget* w : m_pages) {
        w->setParent(this);
        w->show();
    }
    place();
}

QWidget* TrayCarousel::pageWidget(int page) const {
    if (page < 0 || page >= pageCount()) return nullptr;
    return m_pages[static_cast<size_t>(page)];
}

void TrayCarousel::setFraction(double fraction) {
    m_fraction = fraction;
    place();
}

bool TrayCarousel::scrolling() const { return m_animating || m_dragKind == Drag::horizontal; }

void TrayCarousel::jumpTo(int page) {
    m_ticker->stop();
    m_animating = false;
    setPosition(std::clamp(page, 0, std::max(0, pageCount() - 1)));
}

void TrayCarousel::animateTo(int page, int ms) {
    page = std::clamp(page, 0, std::max(0, pageCount() - 1));
    if (platformReducesMotion() || !isVisible()) return jumpTo(page);
    const double from = m_position;
    const AyahTraySpringCurve curve(0, ms);
    m_animating = true;
    m_ticker->start([this, from, page, curve, ms](qreal seconds) {
        const double t = std::min(1.0, seconds * 1000 / ms);
        if (t >= 1) {
            m_ticker->stop();
            m_animating = false;
            setPosition(page);
            return;
        }
        setPosition(from + (page - from) * curve.transform(t));
    });
}

void TrayCarousel::setPosition(double position) {
    m_position = position;
    place();
    if (!m_animating && m_dragKind != Drag::horizontal) {
        m_tray->onCarouselPage(static_cast<int>(std::lround(position)));
        if (std::abs(position - std::round(position)) < 1e-6) m_tray->scheduleFit();
    }
}

void TrayCarousel::place() {
    const double pw = width() * m_fraction;
    for (int i = 0; i < pageCount(); ++i) {
        // Page 0 at the centre, later pages to its left.
        const double centre = width() / 2.0 + (m_position - i) * pw;
        m_pages[static_cast<size_t>(i)]->setGeometry(QRectF(centre - pw / 2, 0, pw, height()).toRect());
    }
}

void TrayCarousel::resizeEvent(QResizeEvent*) { place(); }

void TrayCarousel::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return e->ignore();
    m_dragKind = Drag::pending;
    m_pressAt = m_lastAt = e->globalPosition();
    m_pressPosition = m_position;
    m_lastMs = QDateTime::currentMSecsSinceEpoch();
    m_velocityX = m_velocityY = 0;
    m_ticker->stop();
    m_animating = false;
    e->accept();
}

void TrayCarousel::mouseMoveEvent(QMouseEvent* e) {
    if (m_dragKind == Drag::none) return e->ignore();
    const QPointF at = e->globalPosition();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now > m_lastMs) {
        m_velocityX = (at.x() - m_lastAt.x()) * 1000.0 / double(now - m_lastMs);
        m_velocityY = (at.y() - m_lastAt.y()) * 1000.0 / double(now - m_lastMs);
    }
    const QPointF delta = at - m_pressAt;
    if (m_dragKind == Drag::pending && delta.manhattanLength() > 8)
        m_dragKind = std::abs(delta.x()) >= std::abs(delta.y()) ? Drag::horizontal
                                                                 : (m_sheetDrag ? Drag::vertical : Drag::none);
    if (m_dragKind == Drag::horizontal) {
        const double pw = std::max(1.0, width() * m_fraction);
        // Dragging to the right brings the next card in from the left.
        m_position = std::clamp(m_pressPosition + delta.x() / pw, -0.3, pageCount() - 0.7);
        place();
    } else if (m_dragKind == Drag::vertical) {
        m_tray->sheetDragUpdate(at.y() - m_lastAt.y());
    }
    m_lastAt = at;
    m_lastMs = now;
}

void TrayCarousel::mouseReleaseEvent(QMouseEvent* e) {
    const Drag kind = m_dragKind;
    m_dragKind = Drag::none;
    const bool rested = QDateTime::currentMSecsSinceEpoch() - m_lastMs > 100;
    if (kind == Drag::horizontal) {
        settle(rested ? 0 : m_velocityX / std::max(1.0, width() * m_fraction));
    } else if (kind == Drag::vertical) {
        m_tray->sheetDragEnd(rested ? 0 : m_velocityY);
    } else {
        e->ignore();
    }
}

void TrayCarousel::settle(double velocityPages) {
    double target = std::round(m_position);
    if (std::abs(velocityPages) > 0.6) target = velocityPages > 0 ? std::ceil(m_position) : std::floor(m_position);
    animateTo(static_cast<int>(target), 320);
}

void TrayCarousel::wheelEvent(QWheelEvent* e) {
    // A sideways wheel (or shift and the wheel) steps between cards.
    const QPoint d = e->angleDelta();
    const int sideways = d.x() != 0 ? d.x() : (e->modifiers() & Qt::ShiftModifier ? d.y() : 0);
    if (sideways == 0) return e->ignore();
    const int target = static_cast<int>(std::lround(m_position)) + (sideways > 0 ? 1 : -1);
    animateTo(target);
    e->accept();
}
