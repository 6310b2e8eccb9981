// The command centre itself: its fixed header, the body rebuilt on every
// change of state, its colours, and how it opens.
#include "features/quran_audio/recitation_command_centre.h"

#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "features/quran_audio/recitation_audio_settings.h"
#include "features/quran_base/reader_settings.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/thin_scroll_bars.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran_audio/current_surah_audio_panel.h"
#include "features/quran_audio/quran_audio_download_controller.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/recitation_command_centre_internal.h"
#include "features/quran_audio/recitation_sheet_helpers.h"
#include "features/quran_audio/recitation_views.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <limits>

// ---- Start-up ---------------------------------------------------------------

QuranAudioDownloadsSheet::QuranAudioDownloadsSheet(QuranController& quran, QuranAudioDownloadController& downloads,
                                                   PlaySurah onPlaySurah, QWidget* parent)
    : QWidget(parent), m_quran(quran), m_downloads(downloads), m_onPlaySurah(std::move(onPlaySurah)),
      m_passage(
          quran, downloads, this, [this](const std::function<void()>& change) { changeState(change); },
          [this] { repeatPage(); }),
      m_options(this, [this](const std::function<void()>& change) { changeState(change); }) {
    setObjectName(QStringLiteral("quranAudioDownloadsSheet"));
    setLayoutDirection(Qt::RightToLeft);
    // Both parts need their start state before rebuildBody at the end lays them out.
    readStartState();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(0);
    m_handle = new QWidget;
    m_handle->setFixedSize(42, 4);
    // The handle is nothing but its background fill, so colourHeader colours it through the
    // palette's Window role; without the fill it would not show. The divider works the same way.
    m_handle->setAutoFillBackground(true);
    column->addWidget(m_handle, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    m_title = recitationLabel(QCoreApplication::translate("RecitationCommandCentre", "التلاوة والتنزيلات"), 24, 900,
                              QColor());
    m_title->setObjectName(QStringLiteral("commandCentreTitle"));
    m_title->setContentsMargins(20, 0, 20, 0);
    column->addWidget(m_title);
    m_subtitle = recitationLabel(
        QCoreApplication::translate("RecitationCommandCentre", "استمع الآن، واحفظ السور للاستماع دون اتصال."), 13, 400,
        QColor(), true);
    m_subtitle->setContentsMargins(20, 4, 20, 0);
    column->addWidget(m_subtitle);
    // The panel's play starts what the sheet shows chosen when it is of the
    // panel's surah, with the sheet's options; another surah plays whole.
    // The task keeps its own copies: the sheet, and the panel holding this
    // hook, close under it once the recitation starts.
    QPointer<QuranAudioDownloadsSheet> self(this);
    PlaySurah playChosen = [self, whole = m_onPlaySurah](int surah) {
        // This inner coroutine captures nothing and takes all it needs as parameters. Parameters
        // are copied into the coroutine's frame, whereas captures would stay in the temporary
        // lambda object and be gone after the first suspension.
        return [](QPointer<QuranAudioDownloadsSheet> sheet, PlaySurah surahWhole, int n) -> QCoro::Task<void> {
            // If the sheet is already gone, the surah plays whole. If no whole-surah hook was
            // given either, the task ends without playing.
            if (sheet && sheet->passage().surahNum == n) {
                QCoro::Task<void> chosen = sheet->startConfiguredPlayback();
                co_await std::move(chosen);
            } else if (surahWhole) {
                QCoro::Task<void> play = surahWhole(n);
                co_await std::move(play);
            }
        }(self, whole, surah);
    };
    column->addWidget(new CurrentSurahAudioPanel(m_quran, m_downloads, std::move(playChosen)));
    m_divider = new QWidget;
    m_divider->setFixedHeight(1);
    m_divider->setAutoFillBackground(true);
    column->addWidget(m_divider);
    colourHeader();
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("commandCentreScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    useThinScrollBars(m_scroll);
    column->addWidget(m_scroll, 1);
    // The selected reciter, the highlight and the continue choice live outside the sheet, so they
    // can change without passing through changeState. These subscriptions rebuild the body in that
    // case. The two settings groups may be absent, and then there is nothing to follow.
    m_watch.push_back(m_downloads.selectedReciterId.subscribe([this](const QString&) { rebuildBody(); }));
    if (ReaderSettings* reader = recitation_centre::readerSettings())
        m_watch.push_back(reader->readerAudioAyahHighlight.subscribe([this](bool) { rebuildBody(); }));
    if (RecitationAudioSettings* store = recitation_centre::settingsStore())
        m_watch.push_back(store->audioContinueToNextSurah.subscribe([this](bool) { rebuildBody(); }));
    rebuildBody();
    // Reading the page offer runs detached, so the sheet is built and can be shown without waiting
    // for it.
    startDetachedLogging(m_passage.readPageOffer(), QStringLiteral("[QuranAudio] page offer not read: "));
}

QuranAudioDownloadsSheet::~QuranAudioDownloadsSheet() = default;

void QuranAudioDownloadsSheet::readStartState() {
    // The service may be null when none is registered; both parts are handed the pointer as it is.
    QuranAudioService* service = recitation_centre::recitationService();
    m_options.readStart(service);
    m_passage.readStart(service);
}

void QuranAudioDownloadsSheet::changeState(const std::function<void()>& change) {
    // The change has to come first, because the new body is built from the state as it stands at
    // that moment.
    change();
    rebuildBody();
}

void QuranAudioDownloadsSheet::repeatPage() {
    // Both steps share one change, so the body is rebuilt once and never shows the page's passage
    // without its repeat.
    changeState([&] {
        m_passage.usePageOffer();
        m_options.repeatPassage();
    });
    // Saved only after the change, so that the repeat just switched on is what gets stored.
    m_options.saveRepeats();
}

// ---- The body ---------------------------------------------------------------

void QuranAudioDownloadsSheet::rebuildBody() {
    // Replaces the whole body instead of updating single controls. It notes the scroll position
    // and the focused control, takes the old body out, builds a new one from the current state and
    // then restores both. Before the constructor has made the scroll area there is nothing to
    // rebuild.
    if (!m_scroll) return;
    const int scrolled = m_scroll->verticalScrollBar()->value();
    // The focused widget itself is about to be replaced, so its object name is kept to find its
    // successor. A control in the body without a name loses the focus on a rebuild, so new
    // controls that can hold it need a stable, unique name.
    const QString focused = focusWidget() && isAncestorOf(focusWidget()) ? focusWidget()->objectName() : QString();
    // takeWidget hands the old body over to this method, which therefore has to delete it.
    QWidget* old = m_scroll->takeWidget();
    if (old) {
        old->hide();
        // The rebuild may be running inside a click handler of a control in the old body. Deleting
        // it at once would destroy that control under its own handler, so it is hidden now and
        // deleted when control is back in the event loop.
        old->deleteLater();
    }
    const auto inks = recitation_centre::SheetInks::of(this);
    // With no surahs loaded, a waiting label stands in for the body, so buildCommandCenter runs
    // only when there is an index to work from.
    if (m_quran.surahs.value().isEmpty()) {
        QLabel* wait = recitationLabel(QCoreApplication::translate("RecitationCommandCentre", "جاري تحميل الفهرس"), 15,
                                       600, inks.muted, true);
        wait->setAlignment(Qt::AlignCenter);
        m_body = wait;
    } else {
        m_body = buildCommandCenter();
    }
    m_body->setAutoFillBackground(false);
    m_scroll->setWidget(m_body);
    // The new body is not laid out yet: its range is short of the old one and
    // a value set now would be cut to it, moving the sheet under the finger.
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // Drops a restore still waiting from an earlier rebuild; otherwise two of them could move the
    // bar to different places.
    QObject::disconnect(m_scrollRestore);
    bar->setValue(scrolled);
    // Suppose the old place was 400 and the new range ends at 150: the bar stops at 150 and the
    // restore waits. A range ending at 300 is passed over, one ending at 620 sets 400 and ends the
    // wait. If the body never grows that tall, the connection stays until the next rebuild drops
    // it.
    if (bar->value() != scrolled) {
        m_scrollRestore = connect(bar, &QScrollBar::rangeChanged, this, [this, bar, scrolled](int, int max) {
            if (max < scrolled) return;
            QObject::disconnect(m_scrollRestore);
            bar->setValue(scrolled);
        });
    }
    // Only the new body is searched. If the focus was in the fixed header, no match is expected
    // here and the header keeps it, since its widgets were not replaced.
    if (!focused.isEmpty())
        if (QWidget* again = m_body->findChild<QWidget*>(focused)) again->setFocus(Qt::OtherFocusReason);
}

// Builds a fresh body from the present state of the passage, the options and the selected reciter.
// The widget is returned without a parent, and setWidget in rebuildBody gives it to the scroll
// area. Nothing in it updates itself from here, so a change of state shows only after another
// rebuild.
QWidget* QuranAudioDownloadsSheet::buildCommandCenter() {
    const auto inks = recitation_centre::SheetInks::of(this);
    auto* centre = new QWidget;
    centre->setObjectName(QStringLiteral("commandCentre"));
    auto* column = new QVBoxLayout(centre);
    column->setContentsMargins(16, 14 - 18, 16, 18);
    column->setSpacing(0);
    // A copy of the recitation, so the cards and the click handler below all work with the reciter
    // selected when this body was built.
    const Recitation recitation = m_downloads.selectedRecitation();
    const int count = m_passage.ayahCountFor(m_passage.passage().surahNum);
    column->addWidget(
        recitation_centre::heading(QCoreApplication::translate("RecitationCommandCentre", "حدد المقطع"), inks));
    column->addWidget(m_passage.rangeCard(recitation, count));
    column->addWidget(
        recitation_centre::heading(QCoreApplication::translate("RecitationCommandCentre", "القارئ"), inks));
    column->addWidget(reciterRow(recitation));
    if (Registry::instance().isRegistered<ReciterDownloadsPage>()) {
        QPointer<QuranAudioDownloadsSheet> self(this);
        auto* manage = new RecitationTile(
            [self, recitation] {
                // Looked up again on the click, because the registration and the sheet may both
                // have gone since the row was built.
                auto* page = Registry::instance().tryFind<ReciterDownloadsPage>();
                if (!self || !page) return;
                // The reciter's page opens in place of the sheet, not under it.
                if (SheetRoute* route = SheetRoute::of(self)) route->close();
                startDetached(page->open(self, recitation));
            },
            Qt::transparent, {}, 12);
        manage->setObjectName(QStringLiteral("manageReciterDownloads"));
        // Strong focus lets the row be reached with the Tab key as well as by a click, and its
        // object name lets rebuildBody give the focus back.
        manage->setFocusPolicy(Qt::StrongFocus);
        auto* row = new QHBoxLayout(manage);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(10);
        row->addWidget(new FaIcon(faSolid(0xF019), 14, recitationGold()));
        row->addWidget(
            recitationLabel(QCoreApplication::translate("RecitationCommandCentre", "إدارة تنزيلات هذا القارئ"), 13.5,
                            700, recitationGold()),
            1);
        column->addWidget(manage);
    }
    column->addWidget(
        recitation_centre::heading(QCoreApplication::translate("RecitationCommandCentre", "خيارات التلاوة"), inks));
    column->addWidget(m_options.optionsCard(recitation));
    column->addWidget(
        recitation_centre::heading(QCoreApplication::translate("RecitationCommandCentre", "سرعة التلاوة"), inks));
    column->addWidget(m_options.speedSelector());
    column->addSpacing(20);
    QPointer<QuranAudioDownloadsSheet> self(this);
    auto* start = new DownloadSheetActionButton(
        faSolid(0xF04B), QCoreApplication::translate("RecitationCommandCentre", "ابدأ التلاوة بهذه الإعدادات"),
        [self] {
            // The button holds the sheet weakly, so a late click after the sheet is gone does
            // nothing. Playback runs detached because a click handler cannot await it.
            if (self) startDetached(self->startConfiguredPlayback());
        },
        true, {}, std::numeric_limits<qreal>::infinity());
    start->setObjectName(QStringLiteral("startRecitation"));
    column->addWidget(start);
    // Takes up the spare height when the viewport is taller than the content, which keeps the
    // cards together at the top.
    column->addStretch(1);
    return centre;
}

// Draws no background of its own, so the surface beneath shows between the children, which paint
// themselves.
void QuranAudioDownloadsSheet::paintEvent(QPaintEvent*) {}

// The sheet is built before it lies in the themed window: its fixed parts
// take their inks again once it does, and on every theme change.
void QuranAudioDownloadsSheet::colourHeader() {
    const auto inks = recitation_centre::SheetInks::of(this);
    // Changes one role in a copy of the widget's own palette and leaves its other roles as they
    // were.
    const auto paint = [](QWidget* w, QPalette::ColorRole role, const QColor& c) {
        QPalette p = w->palette();
        p.setColor(role, c);
        w->setPalette(p);
    };
    QColor handle = inks.muted;
    // This replaces the ink's own opacity and does not multiply it: the dark theme's muted white,
    // at 148 of 255 or about 58 percent, becomes 28 percent.
    handle.setAlphaF(0.28);
    paint(m_handle, QPalette::Window, handle);
    paint(m_divider, QPalette::Window, inks.hairline);
    paint(m_title, QPalette::WindowText, inks.ink);
    paint(m_subtitle, QPalette::WindowText, inks.muted);
}

void QuranAudioDownloadsSheet::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    colourHeader();
    // The body's inks are fixed while it is built, so new colours need a rebuild and not just a
    // repaint.
    rebuildBody();
}

void QuranAudioDownloadsSheet::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The scroll area is made after the header's widgets, so testing it also covers the pointers
    // colourHeader uses. The palettes set there belong to child widgets and send no palette change
    // to the sheet, so this does not call itself again.
    if (e->type() == QEvent::PaletteChange && m_scroll) {
        colourHeader();
        rebuildBody();
    }
}

// ---- Opening ------------------------------------------------------------------

QCoro::Task<void> showRecitationCommandCentre(QWidget* context, QuranAudioDownloadsSheet::PlaySurah onPlaySurah) {
    Registry& registry = Registry::instance();
    auto* quran = registry.tryFind<QuranController>();
    auto* downloads = registry.tryFind<QuranAudioDownloadController>();
    // Without a controller, the downloads or a context, the task completes at once and no sheet
    // opens.
    if (!quran || !downloads || !context) co_return;
    QCoro::Task<QVariant> sheet = AppModalBottomSheet::show(
        [quran, downloads, onPlaySurah](QWidget*) -> QWidget* {
            // The sheet keeps references to the controller and the downloads, so both must outlive
            // it.
            return new QuranAudioDownloadsSheet(*quran, *downloads, onPlaySurah);
        },
        context, [](const QWidget* c) { return adaptiveSheetHeightFactor(c, 0.94, 0.9, 0.88); });
    co_await std::move(sheet);
}
