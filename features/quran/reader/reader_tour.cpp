/*
 * Builds the reader's guided tour and ties it to a live reader screen. readerGuideTour turns a few
 * flags into an ordered list of steps that name their targets, actions and watched states by
 * string id, and registerTargets supplies such ids from the reader's widgets and state. A tour
 * starts either from a timer set at construction, through maybeShow, or from a request posted to
 * GuideService, through takeRequest. While a guide runs, followRunning keeps the bars from hiding
 * themselves. An id must be spelled the same in the step and in its registration.
 */
#include "features/quran/reader/reader_tour.h"

#include "ui/guide/guide_service.h"
#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran/reader/mushaf_reader_screen.h"
#include "features/quran/reader/mushaf_dot_page_slider.h"
#include "features/quran/reader/reader_chrome.h"
#include "features/quran/reader/reader_page_chrome.h"
#include "features/quran_audio/bottom_bar_quran_player.h"
#include "ui/widgets/round_glyph_button.h"
#include "features/quran/reader/reader_search_bar.h"
#include "features/quran/tray/ayah_tray_host.h"
#include "features/quran/tray/ayah_tray_overlay.h"
#include "features/quran/tray/tray_widgets.h"
#include "features/quran/view/page/mushaf_tray_walk.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QCoreApplication>
#include <QVariantMap>

namespace {

// Fills the fields common to all steps. A target of nullopt makes a step that points at nothing,
// as the first and last do. The watched state, the before and after actions, the hint's place and
// the live flag keep their defaults unless the caller sets them on the result.
GuideStep step(std::optional<QString> target, QString title, QString body, GuideGesture gesture, GuideShape shape,
               qreal padding, FaGlyph icon) {
    GuideStep s;
    s.targetId = std::move(target);
    s.title = std::move(title);
    s.body = std::move(body);
    s.gesture = gesture;
    s.shape = shape;
    s.padding = padding;
    s.icon = icon;
    return s;
}

// Ids used in more than one place are named here, so that a step and its registration cannot drift
// apart by a typing slip that the compiler would not catch.
const QString kPage = QStringLiteral("reader.page");
const QString kState = QStringLiteral("reader.state");
const QString kBarsHide = QStringLiteral("reader.bars.hide");
const QString kBarsShow = QStringLiteral("reader.bars.show");
const QString kCloseTray = QStringLiteral("reader.closeTray");
const QString kSampleTray = QStringLiteral("reader.openSampleTray");

}  // namespace

// The order of the steps matters, since several rely on the bars or the tray being as an earlier
// step left them. The desktop tour has 16 steps and the touch one 21, as turning, zoom, listening,
// player and settings are added; auto-scroll adds one more to either.
GuideTour readerGuideTour(bool autoScrollControlsAvailable, bool continuousLayout, bool desktop,
                          bool searchPullEnabled) {
    // Put in place of %1 in the bodies below. Some of them attach a pronoun directly, so "%1ه"
    // becomes "انقره" on the desktop and "المسه" on touch; a replacement must still read well with
    // that ending.
    const QString verb =
        desktop ? QCoreApplication::translate("ReaderTour", "انقر") : QCoreApplication::translate("ReaderTour", "المس");
    const GuideGesture point = desktop ? GuideGesture::click : GuideGesture::tap;
    // A mouse user is shown a click where a touch user is shown a sideways swipe, for the tray's
    // cards and the page slider.
    const GuideGesture sideways = desktop ? GuideGesture::click : GuideGesture::swipeSideways;
    GuideTour tour;
    tour.id = ReaderGuide::kTourId;
    tour.revision = 1;
    QList<GuideStep>& steps = tour.steps;

    steps << step(std::nullopt, QCoreApplication::translate("ReaderTour", "جولة في المصحف"),
                  QCoreApplication::translate(
                      "ReaderTour", "جولة قصيرة تعرّفك بما يفعله كل جزء من القارئ. تخطَّها إن شئت، وتجدها في «المساعدة» "
                                    "متى أردتها."),
                  GuideGesture::none, GuideShape::rect, 8, faSolid(0xF687));

    if (!desktop) {
        // The gesture follows the layout: an upward drag where pages are joined, a forward swipe
        // where they turn one by one.
        GuideStep turning =
            continuousLayout
                ? step(kPage, QCoreApplication::translate("ReaderTour", "مرّر الصفحات"),
                       QCoreApplication::translate("ReaderTour",
                                                   "الصفحات متصلة: اسحب للأعلى لتتابع القراءة، وللأسفل لتعود."),
                       GuideGesture::dragUp, GuideShape::rect, -24, faSolid(0xF518))
                : step(kPage, QCoreApplication::translate("ReaderTour", "اقلب الصفحات"),
                       QCoreApplication::translate("ReaderTour",
                                                   "اسحب الصفحة نحو اليمين لتنتقل إلى التالية، ونحو اليسار لتعود، "
                                                   "كما تقلب المصحف بيدك."),
                       GuideGesture::swipeForward, GuideShape::rect, -24, faSolid(0xF518));
        // Turning a page changes the page number in kState, which is how the step sees that the
        // user did it. In the continuous layout the step watches no state.
        if (!continuousLayout) turning.stateId = kState;
        // The page is shown without the bars over it while its own gesture is taught.
        turning.beforeAction = kBarsHide;
        steps << turning;
    }

    // No state is watched here: the map behind kState holds nothing about the bars, so showing or
    // hiding them would not change it.
    GuideStep bars =
        desktop
            ? step(kPage, QCoreApplication::translate("ReaderTour", "نقرة تُظهر الأشرطة"),
                   QCoreApplication::translate(
                       "ReaderTour", "انقر على الصفحة مرة ليظهر شريط البحث وشريط الصفحات، ومرة أخرى ليختفيا."),
                   point, GuideShape::rect, -24, faRegular(0xF25A))
            : step(kPage, QCoreApplication::translate("ReaderTour", "لمسة تُظهر الأشرطة"),
                   QCoreApplication::translate("ReaderTour",
                                               "المس الصفحة مرة ليظهر شريط البحث في الأعلى وشريط الصفحات والاستماع في "
                                               "الأسفل، ومرة أخرى ليختفيا."),
                   point, GuideShape::rect, -24, faRegular(0xF25A));
    bars.hintAlignment = {0, -0.2};
    steps << bars;

    if (!desktop) {
        GuideStep zoom =
            step(kPage, QCoreApplication::translate("ReaderTour", "كبّر الصفحة"),
                 QCoreApplication::translate("ReaderTour",
                                             "باعد بين إصبعين على الصفحة لتكبيرها، ثم حرّكها بإصبع. وقرّب الإصبعين، أو "
                                             "انقر نقرتين، لتعود إلى حجمها. ولترى الصفحة كاملة كما طُبعت بإطارها "
                                             "وحاشيتها شغّل إعداد «الصفحة كاملة بإطارها»."),
                 GuideGesture::pinch, GuideShape::rect, -24, faSolid(0xF00E));
        // Undoes whatever zoom the user tried, so that the following steps point at a page of
        // normal size.
        zoom.afterAction = QStringLiteral("reader.zoom.reset");
        zoom.hintAlignment = {0, -0.15};
        // A pinch that enlarges the page turns the "zoomed" entry from false to true.
        zoom.stateId = kState;
        steps << zoom;
    }

    // Left out altogether when the reader does not offer the auto-scroll controls. The body
    // differs by layout because, from single pages, the double tap also joins the pages.
    if (autoScrollControlsAvailable) {
        GuideStep scroll = step(
            kPage, QCoreApplication::translate("ReaderTour", "نقرتان للتمرير التلقائي"),
            continuousLayout
                ? QCoreApplication::translate("ReaderTour",
                                              "انقر على الصفحة نقرتين ليبدأ التمرير التلقائي، ونقرتين ليقف.")
                : QCoreApplication::translate(
                      "ReaderTour", "انقر على الصفحة نقرتين لتصير الصفحات متصلة ويبدأ التمرير التلقائي، ونقرتين ليقف."),
            GuideGesture::doubleTap, GuideShape::rect, -24, faSolid(0xF04B));
        // Stops a scroll the user started while trying the step, so the page does not move under
        // the next ones. The action does nothing if the scroll has already stopped.
        scroll.afterAction = QStringLiteral("reader.autoScroll.stop");
        scroll.hintAlignment = {0, -0.2};
        scroll.stateId = kState;
        steps << scroll;
    }

    GuideStep ayah =
        step(QStringLiteral("reader.ayah"),
             desktop ? QCoreApplication::translate("ReaderTour", "اضغط مطوّلًا على أي آية بالفأرة")
                     : QCoreApplication::translate("ReaderTour", "اضغط مطوّلًا على أي آية"),
             QCoreApplication::translate("ReaderTour",
                                         "يفتح درجها: التفسير والإعراب والترجمة وأسباب النزول والاستماع، دون أن تغادر "
                                         "الصفحة."),
             GuideGesture::longPress, GuideShape::rect, 0, faRegular(0xF25A));
    // A tray left open would keep the "tray" entry at true, and a long press that opened another
    // would not show in it. Closing it first lets the entry go from false to true.
    ayah.beforeAction = kCloseTray;
    ayah.hintAlignment = {0.55, 0};
    ayah.stateId = kState;
    steps << ayah;

    GuideStep cards =
        step(QStringLiteral("tray.cards"), QCoreApplication::translate("ReaderTour", "بطاقات الآية"),
             desktop ? QCoreApplication::translate("ReaderTour",
                                                   "في «دراسة الآية» ثماني أدوات: انقر أداة لتفتح بطاقتها. و«كل أدوات "
                                                   "دراسة الآية» يفتح بقيتها في مكانها.")
                     : QCoreApplication::translate(
                           "ReaderTour", "في «دراسة الآية» ثماني أدوات: المس أداة لتفتح بطاقتها، واسحب يمينًا "
                                         "ويسارًا بين البطاقات. و«كل أدوات دراسة الآية» يفتح بقيتها في مكانها. "
                                         "وفي بطاقات النصوص زرّ لحجم الخط."),
             sideways, GuideShape::rect, 8, faSolid(0xF5FD));
    // The cards exist only inside an open tray, so one is opened whether or not the user did the
    // step before.
    cards.beforeAction = kSampleTray;
    // Moving between cards leaves kState as it is, since that records only whether a tray is open.
    // This state holds the card's index instead.
    cards.stateId = QStringLiteral("tray.card");
    steps << cards;

    GuideStep rail = step(QStringLiteral("tray.rail"), QCoreApplication::translate("ReaderTour", "الأزرار السريعة"),
                          QCoreApplication::translate(
                              "ReaderTour", "تشغيل التلاوة من هذه الآية، ومشاركتها نصًّا أو صورة، ونسخها، وفتح أدواتها، "
                                            "وتفسيرها، وحفظ علامتها."),
                          GuideGesture::none, GuideShape::rect, 8, faSolid(0xF0E7));
    // Asks for the tray again instead of relying on the cards step to have left it open.
    rail.beforeAction = kSampleTray;
    // The next steps point at the page and its chrome, so the tray is put away here.
    rail.afterAction = kCloseTray;
    steps << rail;

    GuideStep header =
        step(QStringLiteral("reader.surahHeader"), QCoreApplication::translate("ReaderTour", "رأس السورة"),
             QCoreApplication::translate("ReaderTour",
                                         "اضغط مطوّلًا على اسم السورة لبطاقتها: تشغيلها كاملة، وتفسيرها، وتصديرها."),
             GuideGesture::longPress, GuideShape::rect, 2, faSolid(0xF5DA));
    header.beforeAction = kBarsHide;
    // The one step in the tour with live turned off; it has no watched state either.
    header.live = false;
    steps << header;

    GuideStep surah =
        step(QStringLiteral("reader.surahChip"), QCoreApplication::translate("ReaderTour", "اسم السورة"),
             QCoreApplication::translate("ReaderTour", "%1ه لتفتح الفهرس على السور، وتنتقل إلى أي سورة.").arg(verb),
             point, GuideShape::rect, 8, faSolid(0xF03A));
    // The juz, bookmark and prayer steps that follow set no action of their own and take the bars
    // as this step leaves them.
    surah.beforeAction = kBarsHide;
    steps << surah;

    steps << step(
        QStringLiteral("reader.juzChip"), QCoreApplication::translate("ReaderTour", "الجزء"),
        QCoreApplication::translate("ReaderTour", "%1ه لتفتح الفهرس على الأجزاء، ومنه الأحزاب والأثمان.").arg(verb),
        point, GuideShape::rect, 8, faSolid(0xF5FD));

    steps << step(QStringLiteral("reader.bookmark"), QCoreApplication::translate("ReaderTour", "علّم الصفحة"),
                  desktop ? QCoreApplication::translate(
                                "ReaderTour", "نقرة تحفظ الصفحة لتعود إليها، والضغط عليها مطوّلًا يفتح الصفحات المحفوظة.")
                          : QCoreApplication::translate(
                                "ReaderTour", "لمسة تحفظ الصفحة لتعود إليها، وضغطة مطوّلة تفتح الصفحات المحفوظة."),
                  point, GuideShape::circle, 8, faRegular(0xF02E));

    steps << step(QStringLiteral("reader.prayerPill"), QCoreApplication::translate("ReaderTour", "الصلاة القادمة"),
                  QCoreApplication::translate("ReaderTour",
                                              "موعد الصلاة القادمة في أعلى الصفحة وأنت تقرأ، فلا تحتاج أن تغادرها."),
                  GuideGesture::none, GuideShape::rect, 8, faRegular(0xF017));

    GuideStep plate =
        step(QStringLiteral("reader.pagePlate"), QCoreApplication::translate("ReaderTour", "رقم الصفحة والحزب"),
             QCoreApplication::translate("ReaderTour",
                                         "%1 رقم الصفحة لتفتح الفهرس على الأثمان، أو الحزب لتفتحه على الأحزاب.")
                 .arg(verb),
             point, GuideShape::rect, 8, faSolid(0x0023));
    // Hides the bars once more, so that the foot of the page is in view even if they came back in
    // the meantime.
    plate.beforeAction = kBarsHide;
    steps << plate;

    QString searchBody = QCoreApplication::translate("ReaderTour", "اكتب كلمة من الآية لتظهر الآيات التي فيها.");
    // Pulling down is a touch gesture and can be switched off, so the sentence about it is added
    // only where it would work.
    if (!desktop && searchPullEnabled)
        searchBody += QCoreApplication::translate("ReaderTour", " أو اسحب من أعلى الصفحة إلى الأسفل لتفتح البحث.");
    GuideStep search =
        step(QStringLiteral("reader.search"), QCoreApplication::translate("ReaderTour", "ابحث في القرآن"), searchBody,
             point, GuideShape::rect, 8, faSolid(0xF002));
    // The steps after this one set no action either and point at controls of the bars, so they
    // need the bars to stay up. A step that hides them must not be put in between without showing
    // them again.
    search.beforeAction = kBarsShow;
    search.hintAlignment = {0.82, 0};
    steps << search;

    steps << step(QStringLiteral("reader.menu"), QCoreApplication::translate("ReaderTour", "القائمة"),
                  QCoreApplication::translate(
                      "ReaderTour", "المحفوظات والملاحظات، وختمتك وإحصاءات قراءتك، وكتب التفسير والإعراب والمعاني، "
                                    "والقرّاء والتلاوات."),
                  point, GuideShape::circle, 8, faSolid(0xF141));

    // Here %1 takes a noun, not the verb used above, because it follows the preposition: "ب%1"
    // becomes "بنقرة" or "بلمسة".
    steps << step(QStringLiteral("reader.index"), QCoreApplication::translate("ReaderTour", "الفهرس"),
                  QCoreApplication::translate("ReaderTour", "السور والأجزاء والأحزاب والأثمان، والانتقال إلى أيّها ب%1.")
                      .arg(desktop ? QCoreApplication::translate("ReaderTour", "نقرة")
                                   : QCoreApplication::translate("ReaderTour", "لمسة")),
                  point, GuideShape::circle, 8, faSolid(0xF518));

    GuideStep slider = step(
        QStringLiteral("reader.slider"), QCoreApplication::translate("ReaderTour", "انتقل بسرعة"),
        QCoreApplication::translate("ReaderTour", "اسحب على شريط النقاط لتتنقّل بين الصفحات، أو %1 نقطة لتذهب إليها.")
            .arg(verb),
        sideways, GuideShape::rect, 8, faSolid(0xF07E));
    // Moving along the dots changes the current page, and with it kState.
    slider.stateId = kState;
    steps << slider;

    // The listening, player and settings steps are for touch only; the desktop tour goes from the
    // slider straight to the closing step.
    if (!desktop) {
        steps << step(QStringLiteral("reader.listen"), QCoreApplication::translate("ReaderTour", "استمع إلى التلاوة"),
                      QCoreApplication::translate(
                          "ReaderTour",
                          "المس السمّاعة ليظهر مشغّل التلاوة، ثم زر التشغيل. ومن زر السمّاعة في طرف المشغّل "
                          "تختار القارئ وسرعة التلاوة. ومع قارئ يدعم التحديد آية بآية تجد هناك «كرر الصفحة» "
                          "لتكرار آيات الصفحة المفتوحة. و«وضع التلقين» يتلو الآية ثم يتوقف لتعيدها بعده، ثم "
                          "ينتقل إلى التي بعدها."),
                      GuideGesture::tap, GuideShape::circle, 8, faRegular(0xF025));
        GuideStep player =
            step(QStringLiteral("reader.player"), QCoreApplication::translate("ReaderTour", "التلاوة"),
                 QCoreApplication::translate(
                     "ReaderTour",
                     "أثناء التلاوة اسحب المشغّل للأعلى لأزرار التنقّل وتكرار الآية. مع قارئ يدعم التحديد آية بآية "
                     "ينقلك ⏮ و⏭ آيةً آية، والضغط المطوّل عليهما يرجع أو يتقدّم ١٠ ثوانٍ. ومن زر السمّاعة في "
                     "طرفه تختار القارئ وسرعة التلاوة، ومع قارئ يدعم التحديد آية بآية تجد هناك «كرر الصفحة» "
                     "لتكرار آيات الصفحة المفتوحة. و«وضع التلقين» يتلو الآية ثم يتوقف لتعيدها بعده، ثم ينتقل إلى "
                     "التي بعدها."),
                 GuideGesture::dragUp, GuideShape::rect, 8, faRegular(0xF025));
        player.stateId = kState;
        steps << player;
        steps << step(QStringLiteral("reader.settings"), QCoreApplication::translate("ReaderTour", "إعدادات القراءة"),
                      QCoreApplication::translate(
                          "ReaderTour", "التمرير المستمر، وإبقاء الشاشة مضاءة، وتكرار الآية وسرعة التلاوة، وغيرها."),
                      GuideGesture::tap, GuideShape::circle, 8, faSolid(0xF013));
    }

    steps << step(
        std::nullopt, QCoreApplication::translate("ReaderTour", "هذا كل شيء"),
        QCoreApplication::translate("ReaderTour", "تجد هذه الجولة في «المساعدة» متى أردت إعادتها. قراءة مباركة."),
        GuideGesture::none, GuideShape::rect, 8, faRegular(0xF058));
    return tour;
}

// The reader is the Qt parent, so the guide is deleted along with it. Targets are registered
// before the timers are set, so that a tour started by either of them finds its ids in place.
ReaderGuide::ReaderGuide(MushafReaderScreen* reader) : QObject(reader), m_reader(reader) {
    setObjectName(QStringLiteral("readerGuide"));
    registerTargets();
    m_start.setSingleShot(true);
    // One automatic try is made after this delay. If maybeShow turns back, it does not start the
    // timer again.
    m_start.setInterval(kStartDelayMs);
    connect(&m_start, &QTimer::timeout, this, &ReaderGuide::maybeShow);
    m_start.start();
    // Taken from the event loop, so every listener hears the request first.
    m_requests = GuideService::requested().subscribe(
        [this](const std::optional<QString>&) { QTimer::singleShot(0, this, &ReaderGuide::takeRequest); });
    // A request made before the reader was built is still waiting.
    QTimer::singleShot(0, this, &ReaderGuide::takeRequest);
    // Follows the start and end of guides, to hold and release the bars' auto-hide.
    m_running =
        GuideService::running().subscribe([this](const std::optional<QString>& running) { followRunning(running); });
}

// Built anew for each start, so it matches the layout and settings of that moment. Desktop is
// passed as true, which gives 16 steps, or 17 with the auto-scroll controls. Without a reader it
// falls back to the plain variant, with the last two flags at their defaults.
GuideTour ReaderGuide::tour() const {
    if (!m_reader) return readerGuideTour(false, false);
    return readerGuideTour(m_reader->autoScrollControlsAvailable(),
                           m_reader->layoutMode() == ReaderLayoutMode::continuous, true, m_reader->searchPullEnabled());
}

namespace {

// With no controller registered the answer is yes, so its absence does not hold the tour back.
bool onContentPage() {
    auto* controller = Registry::instance().tryFind<QuranController>();
    return !controller || controller->isContentPage();
}

}  // namespace

// The automatic start gives way to whatever the user is doing: it turns back if another screen is
// in front, an ayah is selected, a tray is open or the page is not a content page. A request is
// handled differently, in takeRequest, which closes the tray and does not ask about onboarding.
void ReaderGuide::maybeShow() {
    MushafReaderScreen* reader = m_reader;
    if (!reader || !reader->routeActive()) return;
    if (MushafTrayWalk::shared().selected.value()) return;
    if (reader->trayHost() && reader->trayHost()->tray()) return;
    if (!onContentPage()) return;
    // Anything but true stops the tour, so a user who has not finished onboarding is not met by
    // two introductions.
    if (prefs::readBool(Preferences::instance(), kOnboardingKey) != true) return;
    startDetached(GuideService::showOnce(reader, tour()));
}

// Runs from the event loop, both after each request and once after construction. A request for
// another tour is left untouched for whoever handles it.
void ReaderGuide::takeRequest() {
    if (!m_reader || GuideService::requested().value() != kTourId) return;
    // A request while another screen is in view waits for the reader.
    if (!m_reader->routeActive()) return;
    // Clears the request before the delay, so it is taken once even if the checks after the delay
    // then refuse to show the tour. Should this change queue another takeRequest, that call finds
    // no matching id and returns at the first check.
    GuideService::requested().set(std::nullopt);
    // Keeps the automatic start from firing as well while the requested tour is pending or
    // running.
    m_start.stop();
    QPointer<ReaderGuide> self(this);
    // The conditions are checked again inside, since the reader may be closed or covered during
    // the delay. Passing this as the context also drops the call if the guide is destroyed first.
    QTimer::singleShot(kRequestDelayMs, this, [self] {
        // Not over another screen pushed on the reader meanwhile.
        if (!self || !self->m_reader || !self->m_reader->routeActive() || !onContentPage()) return;
        // The user asked for the tour, so an open tray is closed to make room, where maybeShow
        // would have given up.
        if (AyahTrayHost* tray = self->m_reader->trayHost()) tray->dismiss();
        startDetached(GuideService::show(self->m_reader, self->tour()));
    });
}

// The id is not compared with kTourId, so any running guide holds the bars. When it ends, the
// countdown restarts only if the bars are showing; hidden bars have nothing to count down to.
void ReaderGuide::followRunning(const std::optional<QString>& running) {
    if (!m_reader) return;
    ReaderChrome& chrome = m_reader->chrome();
    if (running)
        chrome.cancelAutoHide();
    else if (chrome.barsVisible())
        chrome.restartAutoHide();
}

// Providers are called when a guide asks, so they read positions and state as they are then. They
// hold a guarded pointer to the reader, not the guide itself, and answer with nothing once the
// reader is gone.
void ReaderGuide::registerTargets() {
    QPointer<MushafReaderScreen> reader = m_reader;
    auto& targets = GuideTargets::instance();
    auto& actions = GuideActions::instance();
    // The page chrome of each page in view: the two of a spread compete and
    // the larger visible one wins.
    using ChromePart = QWidget* (*)(PersistentReaderChrome*);
    // This helper may capture by reference because it is used only within this function. The
    // provider it registers lives longer, so that one copies the reader pointer, the part and the
    // side.
    auto chromeTarget = [&](const QString& id, ChromePart part) {
        // Registers two providers under the same id, first for the main page and then for the left
        // one. The five chrome ids below therefore make ten registrations. A side that has no
        // chrome answers nullopt.
        for (bool left : {false, true})
            m_registrations.add(targets.provide(id, [reader, part, left]() -> std::optional<QRectF> {
                if (!reader) return std::nullopt;
                PersistentReaderChrome* chrome = left ? reader->leftPageChrome() : reader->pageChrome();
                return chrome ? GuideTargets::rectOfWidget(part(chrome)) : std::nullopt;
            }));
    };
    // The part is a plain function pointer, so these lambdas cannot capture, and their return type
    // must be exactly QWidget*. It is spelled out where the getter returns a more specific widget
    // type.
    chromeTarget(QStringLiteral("reader.surahChip"),
                 [](PersistentReaderChrome* c) -> QWidget* { return c->surahChip(); });
    chromeTarget(QStringLiteral("reader.juzChip"), [](PersistentReaderChrome* c) -> QWidget* { return c->juzChip(); });
    chromeTarget(QStringLiteral("reader.prayerPill"),
                 [](PersistentReaderChrome* c) -> QWidget* { return c->prayerPill(); });
    chromeTarget(QStringLiteral("reader.bookmark"),
                 [](PersistentReaderChrome* c) -> QWidget* { return c->bookmark(); });
    chromeTarget(QStringLiteral("reader.pagePlate"), [](PersistentReaderChrome* c) -> QWidget* { return c->foot(); });

    using ReaderPart = QWidget* (*)(MushafReaderScreen*);
    auto readerTarget = [&](const QString& id, ReaderPart part) {
        m_registrations.add(targets.provide(id, [reader, part]() -> std::optional<QRectF> {
            return reader ? GuideTargets::rectOfWidget(part(reader)) : std::nullopt;
        }));
    };
    readerTarget(QStringLiteral("reader.search"), [](MushafReaderScreen* r) -> QWidget* { return r->searchBar(); });
    readerTarget(QStringLiteral("reader.menu"), [](MushafReaderScreen* r) { return r->menuButton(); });
    // Found by object name at each call. findChild gives null when no child has that name, so
    // renaming the button where it is created would lose the target without a compile error.
    readerTarget(QStringLiteral("reader.index"),
                 [](MushafReaderScreen* r) { return r->findChild<QWidget*>(QStringLiteral("mushafIndex")); });
    readerTarget(QStringLiteral("reader.slider"), [](MushafReaderScreen* r) -> QWidget* { return r->slider(); });
    readerTarget(QStringLiteral("reader.settings"),
                 [](MushafReaderScreen* r) { return r->findChild<QWidget*>(QStringLiteral("readerSettingsButton")); });
    readerTarget(QStringLiteral("reader.listen"), [](MushafReaderScreen* r) -> QWidget* { return r->listenButton(); });
    readerTarget(QStringLiteral("reader.player"), [](MushafReaderScreen* r) -> QWidget* { return r->player(); });
    // The tray comes and goes while the reader lives, so it is looked up at each call and not
    // captured. The host is checked first because it may be null too.
    readerTarget(QStringLiteral("tray.cards"), [](MushafReaderScreen* r) -> QWidget* {
        AyahActionCarouselOverlay* tray = r->trayHost() ? r->trayHost()->tray() : nullptr;
        return tray ? tray->carousel() : nullptr;
    });
    readerTarget(QStringLiteral("tray.rail"), [](MushafReaderScreen* r) -> QWidget* {
        AyahActionCarouselOverlay* tray = r->trayHost() ? r->trayHost()->tray() : nullptr;
        return tray ? tray->railLayer() : nullptr;
    });

    // Wraps a plain function as the coroutine that GuideActions expects. Captures belong to the
    // closure and not to the coroutine frame, so a co_await added before run would require the
    // closure to outlive the wait.
    auto action = [&](const QString& id, std::function<void(MushafReaderScreen*)> run) {
        m_registrations.add(actions.provide(id, [reader, run]() -> QCoro::Task<void> {
            if (reader) run(reader);
            co_return;
        }));
    };
    action(kBarsShow, [](MushafReaderScreen* r) { r->chrome().showBars(); });
    action(kBarsHide, [](MushafReaderScreen* r) { r->chrome().hideBars(); });
    action(kCloseTray, [](MushafReaderScreen* r) {
        if (r->trayHost()) r->trayHost()->dismiss();
    });
    action(QStringLiteral("reader.zoom.reset"), [](MushafReaderScreen* r) { r->zoomReset(); });
    action(QStringLiteral("reader.autoScroll.stop"), [](MushafReaderScreen* r) {
        // The reader's call is a toggle, so without this check the "stop" action would start the
        // scroll when it was not running.
        if (r->autoScroll().running()) r->toggleAutoScroll();
    });

    // What a live step watches: the page, the layout, a zoom, an open tray
    // and the auto-scroll; any change means the user did it.
    m_registrations.add(targets.provideState(kState, [reader]() -> QVariant {
        // An invalid QVariant stands for a reader that is gone.
        if (!reader) return {};
        // Going from page 5 to page 6 changes one entry and so the whole map. An entry added here
        // affects each step that watches kState, so it should hold only what a user's own gesture
        // changes.
        return QVariantMap{{QStringLiteral("page"), reader->currentPage()},
                           {QStringLiteral("mode"), int(reader->layoutMode())},
                           {QStringLiteral("zoomed"), reader->zoomed()},
                           {QStringLiteral("tray"), reader->trayHost() && reader->trayHost()->tray() != nullptr},
                           {QStringLiteral("autoScroll"), reader->autoScroll().running()},
                           {QStringLiteral("overview"), reader->overviewOn()}};
    }));
    m_registrations.add(targets.provideState(QStringLiteral("tray.card"), [reader]() -> QVariant {
        AyahActionCarouselOverlay* tray = reader && reader->trayHost() ? reader->trayHost()->tray() : nullptr;
        // The value is invalid while no tray is open, so closing the tray changes this state just
        // as moving to another card does.
        return tray ? QVariant(tray->currentPage()) : QVariant();
    }));
}
