// The ayah tray's life: its making, the re-use with another ayah, the loads
// of its cards, and the moves between its tools and to other ayahs. Its
// pages, its own cards, the rail, the listening card, the menus and the
// layout stand in the ayah_tray_overlay_*.cpp files beside it.

#include "features/quran/tray/ayah_tray_overlay.h"
#include "platform/assets/asset_bundle.h"

#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "core/services/study_text_scale.h"
#include "ui/widgets/sheets/frame_ticker.h"
#include "data/library/library_packs.h"
#include "data/quran/quran_repository.h"
#include "data/quran/quran_translation_repository.h"
#include "data/study_json/sayings_pack.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran/tray/ayah_tray_cards.h"
#include "features/quran/tray/tray_all_tools_card.h"
#include "features/quran_audio/quran_audio_tray_faces.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran/tray/tray_widgets.h"
#include "features/tafsir/tafsir_tray_card.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The limit counts QString's UTF-16 units and leaves out the ellipsis. With a limit of 30, a text
// of 30 units comes back unchanged, while one of 31 becomes 30 units plus "…".
QString cut(const QString& text, int limit) {
    return text.size() > limit ? text.left(limit) + QStringLiteral("…") : text;
}

}  // namespace

// The offsets are half of 48 and half of 80. An area of 400 × 800 gives a rectangle at (176, 360),
// whose centre is (200, 400).
QRectF AyahTrayConfig::fallbackRect(const QSizeF& size) {
    return QRectF(size.width() / 2 - 24, size.height() / 2 - 40, 48, 80);
}

// One value for the whole program, not one per tray. It is handed out by reference, so a caller
// writes it by assigning to the call and the value outlives the tray.
bool& AyahActionCarouselOverlay::exitOnFoot() {
    static bool value = false;
    return value;
}

double& AyahActionCarouselOverlay::exitVelocity() {
    static double value = 0;
    return value;
}

AyahActionCarouselOverlay::AyahActionCarouselOverlay(AyahTrayConfig config, QWidget* parent, TrayContentSources sources)
    : QWidget(parent), m_config(std::move(config)), m_sources(std::move(sources)) {
    setObjectName(QStringLiteral("ayahActionTray"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::ClickFocus);
    setLayoutDirection(Qt::RightToLeft);
    // The members that open() and its loads use are made before it is called. The host comes
    // before the room cards, since each card is made with a reference to it.
    m_allToolsCard = std::make_unique<TrayAllToolsCard>(this);
    // The cards the rooms offer: made once, each then follows the ayah.
    m_cardHost = std::make_unique<AyahTrayCardHost>(*this);
    // The catalog may be absent, and it may answer null for a tool. Both leave m_roomCards without
    // that card, so the list holds no null entries.
    if (const TrayCardCatalog* catalog = Registry::instance().tryFind<TrayCardCatalog>())
        for (TrayTool tool : TrayTools::defaultOrder())
            if (std::unique_ptr<TrayCard> card = catalog->make(trayToolName(tool), *m_cardHost))
                m_roomCards.push_back(std::move(card));
    open();
}

AyahActionCarouselOverlay::~AyahActionCarouselOverlay() {
    // A change typed just before the tray closed is not lost.
    saveNoteNow();
    if (m_notesSheet) m_notesSheet->deleteLater();
    *m_alive = false;
    // The back hook and the subscriptions go here, while the members their callbacks use still
    // exist. The subscriptions capture a bare `this`, unlike the loads, which look at m_alive.
    AyahTrayCards::clearBackHook(this);
    m_subscriptions.clear();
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
    // Called after both subscriptions, so a change of order or hidden tools that it publishes
    // reaches onTools.
    TrayTools::load();
    // The extra tool outlives a tray, and is kept only when a card is carried over. This must come
    // before cardTools() is counted below, because the extra tool adds a page.
    if (!AyahTrayCards::carriedCard()) AyahTrayCards::extraTool().reset();
    // Installed packs, another translation and the sayings download change
    // what some cards show for the same ayah.
    if (auto* packs = Registry::instance().tryFind<LibraryPacks>())
        m_subscriptions.push_back(
            packs->revision.subscribe([this](const int&) { startDetached(runLoad(TrayLoader::tafsirBooks)); }));
    m_subscriptions.push_back(QuranTranslationRepository::selection().subscribe(
        [this](const int&) { startDetached(runLoad(TrayLoader::translation)); }));
    if (auto* sayings = Registry::instance().tryFind<SayingsPack>()) {
        // Taken before subscribing, as the callback compares against it. Reports with progress are
        // passed over, so a download starts one load when the installed flag flips, not one per
        // step.
        m_sayingsInstalled = sayings->state().value().installed;
        m_subscriptions.push_back(sayings->state().subscribe([this](const SayingsPackState& s) {
            if (s.progress || s.installed == m_sayingsInstalled) return;
            m_sayingsInstalled = s.installed;
            startDetached(runLoad(TrayLoader::sayings));
        }));
    }

    if (auto* audio = trayRecitationService())
        m_subscriptions.push_back(
            audio->state().subscribe([this](const QuranAudioPlaybackState&) { refreshPlayback(); }));

    m_viewportFraction = resolveViewportFraction();
    // The last page equals the number of tools, not one less, because page 0 is the all-tools
    // card. With 8 tools the pages run 0 to 8, and a carried card of 12 is brought down to 8.
    const int last = static_cast<int>(cardTools().size());
    const int start = std::clamp(AyahTrayCards::carriedCard().value_or(0), 0, last);
    m_paging.setCurrent(start);
    AyahTrayCards::currentCard() = start;
    QPointer<AyahActionCarouselOverlay> self(this);
    AyahTrayCards::setBackHook(this, [self] { return self && self->stepBack(); });

    // The carousel is made before rebuild(), and the jump follows the rebuild so that the pages
    // are there to land on.
    m_carousel = new TrayCarousel(this, nullptr);
    m_carousel->setFraction(m_viewportFraction);
    m_frame.detail()->setContent(m_carousel);

    rebuild();
    m_carousel->jumpTo(start);
    m_frame.springIn();
    // The one place that asks for the tafsir book list along with the other loads. Later, only a
    // change of the installed packs asks for it again.
    startLoads(true);
    startDetached(ensureSurahNames());
}

void AyahActionCarouselOverlay::setConfig(AyahTrayConfig config) {
    // Compared before m_config is replaced below, since afterwards the old ayah and size are gone.
    const bool ayahChanged = config.surah != m_config.surah || config.ayah != m_config.ayah;
    if (ayahChanged || config.size != m_config.size) {
        m_menus.forget();
    }
    m_config = std::move(config);
    const double fraction = resolveViewportFraction();
    if (std::abs(fraction - m_viewportFraction) > 0.001) {
        m_viewportFraction = fraction;
        // The same ayah keeps the page in view, as when only the area was resized. Another ayah
        // takes the carried card, or page 0 when there is none.
        const int page = ayahChanged ? AyahTrayCards::carriedCard().value_or(0) : currentCarouselPage();
        m_paging.setCurrent(std::clamp(page, 0, static_cast<int>(cardTools().size())));
        m_carousel->setFraction(fraction);
        m_carousel->jumpTo(m_paging.current());
    }
    // New arguments for the same ayah, such as a changed bookmark, only rebuild the cards. The
    // generation stays, so loads under way still count and none is started again.
    if (!ayahChanged) {
        rebuild();
        return;
    }
    // A pending change of the note belongs to the ayah it was typed on.
    saveNoteNow();
    if (m_notesSheet) m_notesSheet->close();
    // Turns away the answers of loads still running for the previous ayah. Going from ayah 5 to 6
    // and back to 5 raises the count by two, so the first load of 5 is dropped although its ayah
    // matches again.
    ++m_ayahGeneration;
    refit();
    m_frame.restart();
    m_noteText.clear();
    const int target = std::clamp(AyahTrayCards::carriedCard().value_or(0), 0, static_cast<int>(cardTools().size()));
    m_paging.setCurrent(target);
    AyahTrayCards::currentCard() = target;
    // Every card of the new ayah is built afresh; the tafsir book list is
    // the same for every ayah and is not asked again.
    rebuild();
    m_carousel->jumpTo(target);
    m_frame.springIn();
    startLoads(false);
    for (const std::unique_ptr<TrayCard>& card : m_roomCards) card->ayahChanged();
}

QList<TrayTool> AyahActionCarouselOverlay::cardTools() const {
    // The extra tool goes last, so the pages of the others do not move. It is left out when
    // already among them, which keeps one page per tool.
    QList<TrayTool> tools = TrayTools::eightTools();
    const std::optional<TrayTool> extra = AyahTrayCards::extraTool();
    if (extra && !tools.contains(*extra) && TrayTools::isCardTool(*extra)) tools << *extra;
    return tools;
}

QString AyahActionCarouselOverlay::trayKey() const {
    // Surah 2, ayah 255 at generation 3 gives "2:255:3". The generation makes the key new even
    // when the tray returns to an ayah it showed before.
    return QStringLiteral("%1:%2:%3").arg(m_config.surah).arg(m_config.ayah).arg(m_ayahGeneration);
}

std::optional<int> AyahActionCarouselOverlay::mergedTab(TrayTool head) const {
    // An empty answer means no tab was recorded for this head, which differs from a recorded tab
    // 0.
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
    // The loader's enum value indexes both m_sources.loads and m_loads, so the two arrays must
    // keep the same order.
    const size_t i = static_cast<size_t>(which);
    const TrayLoad source = m_sources.loads[i];
    if (!source) co_return;
    // The generation and the ayah are copied before the wait, because m_config may hold another
    // ayah when the source answers.
    const int generation = m_ayahGeneration;
    const TrayAyah ayah{m_config.surah, m_config.ayah, m_config.hafsAyahs.value_or(QList<int>{})};
    m_loads[i].loading = true;
    m_loads[i].answer = {};
    m_loads[i].missing = false;
    m_loads[i].failed = false;
    refreshCards(which);
    // The coroutine holds its own share of the flag, since the tray may be destroyed during the
    // wait. After the wait the flag must be read before any member is touched.
    std::shared_ptr<bool> alive = m_alive;
    TrayAnswer answer;
    bool failed = false;
    bool missing = false;
    try {
        answer = co_await source(ayah);
    } catch (const TrayStoreMissing&) {
        failed = missing = true;
    } catch (const AssetMissingError&) {
        // The card's file is not shipped: not installed, not a fault.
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
    // After a failure the answer stays the empty one set before the wait, so content from an
    // earlier load cannot show beside the failed state.
    if (!failed) state.answer = answer;
    afterLoad(which);
}

void AyahActionCarouselOverlay::afterLoad(TrayLoader which) {
    // Called after the state is stored, because the cards read it through load(). A failed note
    // load leaves an empty text here, unless a change is pending.
    const TrayLoadState& state = load(which);
    if (which == TrayLoader::note) {
        // Setting the note's text is not an edit of it; text typed before
        // the stored note arrived is kept.
        if (!notePending()) m_noteText = state.answer.data.toString();
    } else if (const QString name = AyahTrayCardHost::loadName(which); !name.isEmpty()) {
        for (const std::unique_ptr<TrayCard>& card : m_roomCards) card->loadAnswered(name);
        // A chosen book's text load rebuilds the card as it starts.
        if (which == TrayLoader::tafsirBooks && tafsirBook()) return;
    } else if (which == TrayLoader::sayings && !state.failed) {
        // The card's face follows what its last load found.
        m_sayingsInstalled = state.answer.data.toMap().value(QStringLiteral("installed")).toBool();
    }
    refreshCards(which);
}

QCoro::Task<void> AyahActionCarouselOverlay::ensureSurahNames() {
    // Names already there are not asked for again. A failed request leaves the map empty, and
    // surahName() then answers with the number.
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
    // Only the tray's life is checked, not the generation, as the names are the same for every
    // ayah.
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

// ----- back, tools and ayahs

bool AyahActionCarouselOverlay::stepBack() {
    // An open menu is the first thing back undoes; the card stays.
    if (m_menus.open()) {
        m_menus.close();
        return true;
    }
    // With a menu open on card 4, the first back closes the menu and the second goes to page 0.
    // Once there, the next returns false, which tells the caller the tray had nothing to undo.
    if (m_paging.current() != 0 && m_carousel) {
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
        // The tab counts only the parts that are card tools. A tool not among them gives -1, which
        // is raised to 0, the first tab.
        m_mergedTabs[head] = std::max<qsizetype>(0, parts.indexOf(tool));
    }
    const QList<TrayTool> tools = cardTools();
    if (const qsizetype i = tools.indexOf(head); i >= 0) {
        // The chosen tab is only a stored number until the cards are built again, so the rebuild
        // comes before the move. The page is the index plus one: index 2 is page 3.
        if (TrayTools::isMergedHead(head)) rebuild();
        jumpToCard(static_cast<int>(i) + 1);
        return;
    }
    if (!TrayTools::isCardTool(head)) return;
    // There is one extra place, so this tool replaces the one opened there before.
    AyahTrayCards::extraTool() = head;
    rebuild();
    const qsizetype j = cardTools().indexOf(head);
    if (j < 0) return;
    QPointer<AyahActionCarouselOverlay> self(this);
    // The move waits for the next turn of the event loop, after the rebuild that added the page.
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
    // Copied out of m_config because dismissing may destroy this tray. The controller is looked up
    // beforehand for the same reason, and no member is used after the call.
    const std::function<void()> dismiss = m_config.onDismiss;
    if (dismiss) dismiss();
    // The lambda captures nothing and takes its values as parameters, which are copied into the
    // coroutine's frame. Captures would be gone with the temporary lambda while the coroutine was
    // still waiting.
    startDetached([](QuranController* c, int s, int a) -> QCoro::Task<void> {
        co_await c->navigateToAyah(s, a);
    }(controller, surah, ayah));
}
