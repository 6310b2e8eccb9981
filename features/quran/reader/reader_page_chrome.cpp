/*
 * Draws and places the small controls that lie over a reader page: chips for surah, juz and next
 * prayer, a bookmark button, and a foot with catchword, page number and hizb mark.
 * PersistentReaderChrome owns them as child widgets; its setters and its subscriptions to the
 * controller, settings and prayer times lead to refresh() or refreshPrayer(), which fill the
 * parts, and then to place(), which computes their geometry. Content has to be set before placing,
 * because the chips' size hints and the foot's height feed the layout. place() ends by masking the
 * widget down to its taken areas, so the page beneath keeps the rest of the pointer input.
 */
#include "features/quran/reader/reader_page_chrome.h"

#include "core/l10n/numerals.h"
#include "core/prayer/prayer_time_model.h"
#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "core/services/appearance_settings.h"
#include "features/quran_base/reader_settings.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "data/quran/mushaf_bookmarks.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran/index/fahras_lists.h"
#include "features/quran_base/names/sura_name_font.h"
#include "features/quran_base/names/surah_name_glyph.h"
#include "features/quran_base/view/geometry/reader_chrome_metrics.h"
#include "features/quran_base/view/labels/mushaf_print_labels.h"
#include "features/quran_base/view/labels/print_label_view.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QtMath>

#include <algorithm>
#include <utility>

namespace {

QColor lerp(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

QFont chipFont(double px, int weight) {
    QFont f(AppFonts::interface);
    f.setPixelSize(qMax(1, qRound(px)));
    f.setWeight(QFont::Weight(weight));
    return f;
}

// The juz glyphs live in the names font; without it the chip writes the
// juz out.
bool namesFontInstalled() {
    // The family list is looked up once and the answer kept for the life of the process. The font
    // has to be registered before the first chip is measured; one added later would not be
    // noticed.
    static const bool installed = QFontDatabase::families().contains(SuraNameFont::kNamesFamily);
    return installed;
}

// The index's tabs, in their order on the index screen.
enum IndexTab { surahTab = 0, juzTab = 2, hizbTab = 3, thumnTab = 4 };

// The print draws 3904 label units across the width of its page.
constexpr double kLabelUnitsAcrossPage = 3904;

// The page bookmark: an outlined mark, filled in gold once the page is saved.
class PageBookmarkButton : public QAbstractButton {
public:
    explicit PageBookmarkButton(QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("readerBookmark"));
        setCursor(Qt::PointingHandCursor);
    }
    void setState(bool saved, const ReaderChromeInk& ink, double scale) {
        m_saved = saved;
        m_ink = ink;
        setFixedSize(qRound(24 * scale), qRound(24 * scale));
        setAccessibleName(saved ? QCoreApplication::translate("ReaderPageChrome", "إزالة علامة الصفحة")
                                : QCoreApplication::translate("ReaderPageChrome", "حفظ الصفحة"));
        // Reads back the accessible name, so it must follow the call that sets it; the tooltip and
        // the spoken name then cannot drift apart.
        setToolTip(accessibleName());
        // What a long press (or a right click) opens.
        setAccessibleDescription(QCoreApplication::translate("ReaderPageChrome", "الصفحات المحفوظة"));
        update();
    }
    bool saved() const { return m_saved; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A saved mark takes the stroke colour's hue but forces its opacity to 1, so the stroke's
        // own transparency does not carry into the filled mark.
        FaIcon::paint(p, QRectF(rect()), m_saved ? faSolid(0xE0BB) : faRegular(0xF02E), 15,
                      m_saved ? withOpacity(m_ink.stroke, 1) : m_ink.ink);
    }

private:
    bool m_saved = false;
    ReaderChromeInk m_ink;
};

}  // namespace

// A dark ground ignores the text and background colours and works from white and gold. A light one
// derives its ink from the page: the text moved 35% of the way to gold, and the background moved
// 55% of the way to white.
ReaderChromeInk ReaderChromeInk::of(bool dark, const QColor& text, const QColor& background, const QColor& gold) {
    if (dark) return {withOpacity(Qt::white, 0.74), withOpacity(Qt::white, 0.10), withOpacity(gold, 0.46)};
    return {withOpacity(lerp(text, gold, 0.35), 0.92), withOpacity(lerp(background, Qt::white, 0.55), 0.82),
            withOpacity(gold, 0.54)};
}

// An empty name yields an empty string instead of the bare prefix; setContent() hides a chip whose
// text is empty.
QString readerSurahChipText(const QString& name) {
    if (name.isEmpty()) return {};
    return formatNumerals(QCoreApplication::translate("ReaderPageChrome", "سورة %1").arg(name));
}

QString readerPrayerFallbackTime(const std::optional<QDateTime>& instant) {
    if (!instant || !instant->isValid()) return {};
    // Without today's table there is no prayer setting to follow: the bare
    // instant always reads on the 24-hour dial.
    return formatClock(instant->toLocalTime().time(), true);
}

// ----- chip

ReaderChromePill::ReaderChromePill(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(24);
}

// Sets what the chip shows, in one of three forms: the print's lettering as a child widget, a juz
// glyph from the names font, or plain text. The child is rebuilt when the text or a number
// changes, while a new colour alone is applied to the existing one. The fit goes back to 1, so the
// caller has to run fitWidth() again once the chip has its final width, as place() does.
void ReaderChromePill::setContent(const QString& text, const QColor& colour, std::optional<int> surah,
                                  std::optional<int> juz) {
    const bool glyphChanged = surah != m_surah || juz != m_juz || text != m_text;
    m_text = text;
    m_colour = colour;
    m_surah = surah;
    m_juz = juz;
    setAccessibleName(text);
    if (glyphChanged) {
        delete m_glyph;
        m_glyph = nullptr;
        // The print's lettering where it is loaded; the chip's own text
        // otherwise, since the Quran face's fallback is too tall for the row.
        auto* labels = Registry::instance().tryFind<MushafPrintLabels>();
        if (!text.isEmpty() && surah && labels && labels->surah(*surah))
            m_glyph = new SurahNameGlyph(*surah, {}, 16, colour, 1.0, this);
    }
    m_fit = 1.0;
    if (m_glyph) {
        m_glyph->setColour(colour);
        m_glyph->setAccessibleName({});
        // The scale must be back at 1 before the glyph is measured. m_glyphWidth has to hold the
        // natural width, because sizeHint() reports it and fitWidth() divides by it; a width taken
        // while shrunk would make the chip smaller with each refresh.
        static_cast<PrintedNameGlyph*>(m_glyph)->setTextScale(1.0);
        m_glyph->adjustSize();
        m_glyphWidth = m_glyph->width();
        m_glyph->move(4, (24 - m_glyph->height()) / 2);
        m_glyph->setVisible(!m_silent);
    }
    setVisible(!text.isEmpty());
    updateGeometry();
    resize(sizeHint());
    update();
}

// Reports the natural size, whatever fit is in force. Lettering and juz glyphs get 4 px on either
// side, plain text 8 px: a 60 px glyph asks for 68, a 60 px text for 76. The order of the cases
// matches the order in which painting chooses its form.
QSize ReaderChromePill::sizeHint() const {
    if (m_text.isEmpty()) return {0, 0};
    if (m_glyph) return {m_glyphWidth + 8, 24};
    if (m_juz && namesFontInstalled()) {
        QFont names(SuraNameFont::kNamesFamily);
        names.setPixelSize(16);
        return {QFontMetrics(names).horizontalAdvance(SuraNameFont::juzGlyph(*m_juz)) + 8, 24};
    }
    return {QFontMetrics(chipFont(13, 800)).horizontalAdvance(m_text) + 16, 24};
}

// Shrinks the content to a given width and never enlarges it. A natural width of 100 in a room of
// 80 gives a fit of 0.8, and a room of 150 leaves it at 1. A room of zero or less counts as 1 px,
// which keeps the scale positive. Since the ratio is taken from the natural width, repeated calls
// do not compound.
void ReaderChromePill::fitWidth(int width) {
    const int natural = sizeHint().width();
    const double fit = natural > 0 && width < natural ? std::max(1, width) / double(natural) : 1.0;
    if (fit == m_fit) return;
    m_fit = fit;
    if (m_glyph) {
        // The print's lettering is drawn at the smaller size, its padding with it.
        static_cast<PrintedNameGlyph*>(m_glyph)->setTextScale(fit);
        m_glyph->adjustSize();
        m_glyph->move(qRound(4 * fit), (24 - m_glyph->height()) / 2);
    }
    update();
}

// Silences the drawing alone: the chip keeps its size, its accessible name and its clicks, which
// is what lets it act as a tap area over words already printed on the page.
void ReaderChromePill::setSilent(bool silent) {
    m_silent = silent;
    if (m_glyph) m_glyph->setVisible(!silent);
    update();
}

void ReaderChromePill::paintEvent(QPaintEvent*) {
    // With a lettering child there is nothing to paint here, since that child draws itself;
    // painting the text too would put it underneath the lettering.
    if (m_silent || m_text.isEmpty() || m_glyph) return;
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(m_colour);
    // Drawn at the natural size in a box scaled down about the middle.
    const QSizeF natural = sizeHint();
    // The calls apply to the drawing in reverse: the natural box is first centred on the origin,
    // then scaled, then moved to the middle of the widget. A 100 by 24 box at a fit of 0.8 covers
    // 80 by 19.2, centred in the 24 px row.
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(m_fit, m_fit);
    p.translate(-natural.width() / 2, -natural.height() / 2);
    const QRectF box(QPointF(0, 0), natural);
    if (m_juz && namesFontInstalled()) {
        QFont names(SuraNameFont::kNamesFamily);
        names.setPixelSize(16);
        p.setFont(names);
        p.drawText(box, Qt::AlignCenter, SuraNameFont::juzGlyph(*m_juz));
        return;
    }
    p.setFont(chipFont(13, 800));
    p.drawText(box.adjusted(8, 0, -8, 0), Qt::AlignCenter, m_text);
}

// ----- printed foot

ReaderPrintedPageFoot::ReaderPrintedPageFoot(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("readerPrintedFoot"));
    m_labels = Registry::instance().tryFind<MushafPrintLabels>();
    m_catchword = new PrintLabelView(this);
    m_hizb = new PrintLabelView(this);
    // The marks let the mouse through, so a release over them arrives at the foot, where
    // mouseReleaseEvent() decides by position which part was meant.
    m_catchword->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_hizb->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Loading is requested first and the revision watched, so the foot rebuilds itself when the
    // labels change. Without the service m_labels stays null and the foot falls back to a page
    // number in the interface font.
    if (m_labels) {
        m_labels->ensureLoaded();
        m_labels->ensureCatchwords();
        m_revision = m_labels->revision.subscribe([this](const int&) { rebuild(); });
    }
}

void ReaderPrintedPageFoot::setPage(int page, double width, double tabletScale, const QColor& ink, bool showPlate) {
    m_page = page;
    // One scale serves the catchword, the hizb mark and the digits, so they keep the print's
    // proportions: a page 976 px wide gives 976 / 3904 = 0.25.
    m_labelScale = width / kLabelUnitsAcrossPage;
    m_tabletScale = tabletScale;
    m_ink = ink;
    m_showPlate = showPlate;
    // The height has to be fixed before rebuild(), because the baseline on which the labels stand
    // is a share of it.
    setFixedHeight(qRound(24 * tabletScale));
    rebuild();
}

QString ReaderPrintedPageFoot::plateText() const { return QString::number(m_page); }

// Asks isHidden() and not isVisible(), so the answer depends on the mark's own state and not on
// whether the window around it is on screen.
bool ReaderPrintedPageFoot::hizbShown() const { return !m_hizb->isHidden() && m_hizb->label(); }
bool ReaderPrintedPageFoot::catchwordShown() const { return !m_catchword->isHidden() && m_catchword->label(); }

// Recreates the digit views from scratch and refills the two standing marks, then places them. It
// runs for a new page, for a new label revision and when the plate is silenced, so it must not
// rely on what the previous run left behind.
void ReaderPrintedPageFoot::rebuild() {
    qDeleteAll(m_digits);
    m_digits.clear();
    m_plateGlyphs = false;
    const QString number = plateText();
    if (m_labels && m_showPlate && !m_plateSilent) {
        std::vector<PrintLabelRef> glyphs;
        // A digit without a glyph is skipped, which leaves the list shorter than the number: page
        // 604 with two glyphs found gives 2 against 3, and the whole number is then painted as
        // text.
        for (QChar c : number)
            if (PrintLabelRef g = m_labels->digit(c.digitValue())) glyphs.push_back(g);
        // All digits in the print's glyphs or none of them.
        if (glyphs.size() == size_t(number.size())) {
            m_plateGlyphs = true;
            for (const PrintLabelRef& g : glyphs) {
                auto* v = new PrintLabelView(this);
                v->setAttribute(Qt::WA_TransparentForMouseEvents);
                v->setLabel(g);
                v->setScale(m_labelScale);
                v->setColour(m_ink);
                // A child created after its parent is already on screen starts hidden in Qt, so it
                // has to be shown explicitly.
                v->show();
                m_digits.push_back(v);
            }
        }
    }
    const PrintLabelRef catchword = m_labels ? m_labels->catchword(m_page) : nullptr;
    m_catchword->setLabel(catchword);
    m_catchword->setScale(m_labelScale);
    m_catchword->setColour(m_ink);
    m_catchword->setVisible(bool(catchword));
    std::optional<int> hizb;
    if (m_labels) hizb = m_labels->pageHizb(m_page);
    const PrintLabelRef hizbGlyph = hizb ? m_labels->hizb(*hizb) : nullptr;
    m_hizb->setLabel(hizbGlyph);
    m_hizb->setScale(m_labelScale);
    m_hizb->setColour(m_ink);
    m_hizb->setVisible(bool(hizbGlyph));
    setAccessibleName(QCoreApplication::translate("ReaderPageChrome", "صفحة %1").arg(number));
    m_hizb->setAccessibleName(hizb ? QCoreApplication::translate("ReaderPageChrome", "الحزب %1").arg(*hizb)
                                   : QString());
    place();
    update();
}

// The rectangle of the page number, which serves three purposes: placing the digit views, painting
// the fallback text and testing taps. The width is measured from whichever form is in use, and the
// top follows the tallest digit above a baseline at 72% of the height, or 17.28 px in a foot of
// 24.
QRectF ReaderPrintedPageFoot::plateRect() const {
    const double baseline = 0.72 * height();
    double w = 0;
    double top = baseline;
    if (m_plateGlyphs) {
        for (PrintLabelView* v : m_digits) {
            w += v->sizeHint().width();
            top = std::min(top, baseline - v->baseline());
        }
    } else {
        const QFontMetricsF fm(chipFont(14, 900));
        w = fm.horizontalAdvance(plateText());
        top = baseline - fm.ascent();
    }
    // Adds 10 px on either side of the number, which widens the tap area. place() and paintEvent()
    // step the same 10 px in from the left, so the three values have to change together.
    w += 20;
    return QRectF((width() - w) / 2, std::max(0.0, top), w, height() - std::max(0.0, top));
}

void ReaderPrintedPageFoot::place() {
    const double baseline = 0.72 * height();
    // Lines a label up by its baseline and not by its top, so that marks of different heights
    // stand on one line as in print. The size is adjusted first because a new label or scale
    // changes it.
    auto stand = [&](PrintLabelView* v, double x) {
        v->adjustSize();
        v->move(qRound(x), qRound(baseline - v->baseline()));
    };
    if (!m_catchword->isHidden()) stand(m_catchword, 0);
    if (!m_hizb->isHidden()) stand(m_hizb, width() - m_hizb->sizeHint().width());
    double x = plateRect().left() + 10;
    // Digits run left to right whatever the interface direction.
    for (PrintLabelView* v : m_digits) {
        stand(v, x);
        x += v->sizeHint().width();
    }
}

void ReaderPrintedPageFoot::resizeEvent(QResizeEvent*) { place(); }

void ReaderPrintedPageFoot::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    // The plate is tested first and wins where the two areas overlap. It answers while silent too,
    // since m_showPlate alone decides; a silent plate is measured in the interface font.
    if (m_showPlate && plateRect().contains(at)) {
        if (onPlateTap) onPlateTap();
    } else if (!m_hizb->isHidden() && at.x() >= m_hizb->x() - 10) {
        // The mark is small at the print's scale: its whole end of the foot takes the tap.
        if (onHizbTap) onHizbTap();
    }
}

void ReaderPrintedPageFoot::setPlateSilent(bool silent) {
    m_plateSilent = silent;
    rebuild();
}

void ReaderPrintedPageFoot::paintEvent(QPaintEvent*) {
    // Paints the number just for the fallback case. With m_plateGlyphs set the digit views draw
    // it, and a second copy here would lie beneath them.
    if (!m_showPlate || m_plateSilent || m_plateGlyphs || m_page < 1) return;
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(chipFont(14, 900));
    p.setPen(m_ink);
    const QRectF plate = plateRect();
    p.drawText(QPointF(plate.left() + 10, 0.72 * height()), plateText());
}

// ----- page chrome

PersistentReaderChrome::PersistentReaderChrome(QuranController& controller, Actions actions, QWidget* parent)
    : QWidget(parent), m_ctrl(controller), m_actions(std::move(actions)),
      m_appearance(Registry::instance().tryFind<AppearanceSettings>()),
      m_reader(Registry::instance().tryFind<ReaderSettings>()),
      m_prayers(Registry::instance().tryFind<PrayerTimesController>()) {
    setObjectName(QStringLiteral("readerPageChrome"));
    setAttribute(Qt::WA_NoSystemBackground);
    m_surah = new ReaderChromePill(this);
    m_surah->setObjectName(QStringLiteral("readerSurahChip"));
    m_juz = new ReaderChromePill(this);
    m_juz->setObjectName(QStringLiteral("readerJuzChip"));
    m_prayer = new ReaderChromePill(this);
    m_prayer->setObjectName(QStringLiteral("readerPrayerPill"));
    // setOverview() casts this effect back and uses it without a null check, so it has to stay
    // installed for as long as the pill exists.
    m_prayer->setGraphicsEffect(new QGraphicsOpacityEffect(m_prayer));
    // With no screen to open, the pill is a plain label: it shows no hand cursor and does not take
    // the focus.
    if (!m_actions.openPrayerTimes) {
        m_prayer->setCursor(Qt::ArrowCursor);
        m_prayer->setFocusPolicy(Qt::NoFocus);
    }
    m_bookmark = new PageBookmarkButton(this);
    m_foot = new ReaderPrintedPageFoot(this);
    // The pages print their surah and juz as running heads and their number
    // at the foot: the chips and the plate lie over those words and keep
    // their taps, but drawing them again would print each word twice.
    m_surah->setSilent(true);
    m_juz->setSilent(true);
    m_foot->setPlateSilent(true);
    // Shared by the two chips and the two areas of the foot. The handler is looked up at the time
    // of the tap, and a missing one turns the tap into nothing.
    auto open = [this](int tab) {
        if (m_actions.openIndexTab) m_actions.openIndexTab(tab);
    };
    connect(m_surah, &QAbstractButton::clicked, this, [open] { open(surahTab); });
    connect(m_juz, &QAbstractButton::clicked, this, [open] { open(juzTab); });
    connect(m_prayer, &QAbstractButton::clicked, this, [this] {
        if (m_actions.openPrayerTimes) m_actions.openPrayerTimes();
    });
    connect(m_bookmark, &QAbstractButton::clicked, this, [this] {
        // The release that ends a long press does not toggle as well.
        if (std::exchange(m_held, false)) return;
        if (m_actions.toggleBookmark) m_actions.toggleBookmark(m_page);
    });
    // Restarted by eventFilter() on a left press and stopped by a release or by leaving the
    // button, so the timeout is reached after an unbroken hold of 500 ms.
    m_hold = new QTimer(this);
    m_hold->setSingleShot(true);
    m_hold->setInterval(500);
    connect(m_hold, &QTimer::timeout, this, [this] {
        m_held = true;
        if (onOpenSavedPages) onOpenSavedPages();
    });
    m_bookmark->installEventFilter(this);
    m_foot->onPlateTap = [open] { open(thumnTab); };
    m_foot->onHizbTap = [open] { open(hizbTab); };

    // Ignores the value it is handed and rereads the state in refresh(), so the same callback fits
    // sources of different types.
    auto again = [this](const auto&) { refresh(); };
    m_subscriptions.push_back(m_ctrl.currentSurahName.subscribe(again));
    m_subscriptions.push_back(m_ctrl.currentJuz.subscribe(again));
    m_subscriptions.push_back(m_ctrl.searchCursor.subscribe(again));
    m_subscriptions.push_back(mushafPageBookmarksRevision().subscribe(again));
    if (m_prayers) {
        auto prayer = [this](const auto&) { refreshPrayer(); };
        m_subscriptions.push_back(m_prayers->nextPrayer.subscribe(prayer));
        m_subscriptions.push_back(m_prayers->nextPrayerTime.subscribe(prayer));
        m_subscriptions.push_back(m_prayers->todayPrayers.subscribe(prayer));
    }
    if (m_reader)
        m_subscriptions.push_back(m_reader->readerPrayerPill.subscribe([this](const bool&) { refreshPrayer(); }));
    if (m_appearance)
        m_subscriptions.push_back(m_appearance->use24HourFormat.subscribe([this](const bool&) { refreshPrayer(); }));
}

// Watches the bookmark for a long press and a context menu. Apart from the context menu, the
// events go on to the button, which still produces its normal click.
bool PersistentReaderChrome::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_bookmark) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // Clears a flag left over from a hold whose release produced no click, for example one
            // that ended off the button; otherwise the next ordinary tap would be swallowed.
            m_held = false;
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) m_hold->start();
            break;
        case QEvent::MouseButtonRelease:
        case QEvent::Leave:
            m_hold->stop();
            break;
        case QEvent::ContextMenu:
            m_hold->stop();
            if (onOpenSavedPages) onOpenSavedPages();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PersistentReaderChrome::setLayout(Layout layout) {
    if (layout == m_layout) return;
    m_layout = layout;
    // Over a page the chips lie on the page's own printed heads and take
    // their taps without drawing them again; the header over the scroll
    // stands over no head and names the surah and juz itself.
    const bool silent = layout != Layout::header && layout != Layout::landscapeHeader;
    m_surah->setSilent(silent);
    m_juz->setSilent(silent);
    refresh();
    update();
}

void PersistentReaderChrome::setSidePadding(double left, double right) {
    m_padLeft = left;
    m_padRight = right;
    place();
}

// This and headerBand() call each other, and the order of the tests keeps that from looping: the
// landscape header is answered here before the last line is reached, and the plain header is
// computed over there.
double PersistentReaderChrome::bandHeight() const {
    const QSizeF win = window() ? QSizeF(window()->size()) : QSizeF(size());
    const double s = ReaderChromeMetrics::tabletScale(win);
    if (m_layout == Layout::landscapeHeader) return ReaderChromeMetrics::landscapeOverlayHeaderReserve(win, {});
    if (m_layout == Layout::footer) return 8 + m_foot->height() + ReaderChromeMetrics::kInset * s;
    return headerBand();
}

QSize PersistentReaderChrome::sizeHint() const {
    if (m_layout != Layout::landscapeHeader && m_layout != Layout::footer) return QWidget::sizeHint();
    return QSize(width(), qCeil(bandHeight()));
}

void PersistentReaderChrome::setGround(const QColor& background, bool dark) {
    m_ground = background;
    m_dark = dark;
    update();
}

// The depth of the shaded strip, or 0 in a layout without a header. At a scale of 1 it is the
// inset plus 24 for the chips, 18 and 8, so the inset plus 50; the final 8 does not grow with the
// scale.
double PersistentReaderChrome::headerBand() const {
    if (m_layout == Layout::landscapeHeader) return bandHeight();
    if (m_layout != Layout::header) return 0;
    const QSizeF win = window() ? QSizeF(window()->size()) : QSizeF(size());
    const double s = ReaderChromeMetrics::tabletScale(win);
    return ReaderChromeMetrics::kInset * s + 24 * s + 18 * s + 8;
}

void PersistentReaderChrome::paintEvent(QPaintEvent*) {
    const bool band = m_layout == Layout::header || m_layout == Layout::landscapeHeader;
    if (!band || !m_ground.isValid() || m_page < 1) return;
    QPainter p(this);
    QLinearGradient g(0, 0, 0, headerBand());
    g.setColorAt(0, withOpacity(m_ground, m_dark ? 0.96 : 0.98));
    g.setColorAt(0.42, withOpacity(m_ground, m_dark ? 0.72 : 0.82));
    g.setColorAt(1, withOpacity(m_ground, 0));
    p.fillRect(QRectF(0, 0, width(), headerBand()), g);
}

void PersistentReaderChrome::setPage(int page, const QRectF& printedPage) {
    m_page = page;
    m_printed = printedPage;
    refresh();
}

void PersistentReaderChrome::setInk(const ReaderChromeInk& ink) {
    m_ink = ink;
    refresh();
}

// Fades the prayer pill as the overview opens: t = 0.25 leaves it at 0.75 opacity. The pointer is
// cut off at once for any t above 0, and comes back when t returns to exactly 0.
void PersistentReaderChrome::setOverview(double t) {
    m_overview = t;
    static_cast<QGraphicsOpacityEffect*>(m_prayer->graphicsEffect())->setOpacity(1 - t);
    // The shrunken leaves take no taps of the chrome while the overview is on.
    setAttribute(Qt::WA_TransparentForMouseEvents, t > 0);
}

// Brings the parts in line with the page, the layout and the settings. A page outside 1 to the
// total hides them and stops there. Otherwise the names come from the cached chrome, with the
// controller's live values standing in for the current page, and placing comes last.
void PersistentReaderChrome::refresh() {
    const bool content = m_page >= 1 && m_page <= m_ctrl.totalPages.value();
    // Direct children are shown or hidden together first; the steps below then hide again those
    // that this layout or an empty text leaves out, so this line has to come before them.
    for (QWidget* w : children().isEmpty() ? QList<QWidget*>{} : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->setVisible(content);
    if (!content) return;
    const std::optional<MushafPageChrome> cached = m_ctrl.peekChromeForLibyanPage(m_page);
    // m_resolving remembers the page already asked for. If the lookup ends without an entry in the
    // cache, the refresh that follows it does not ask again, which would otherwise go round
    // without end.
    if (!cached && m_resolving != m_page) {
        // Another page than the current one (the left-hand page of a
        // spread) is named once its chrome is looked up.
        m_resolving = m_page;
        auto resolve = [](QPointer<PersistentReaderChrome> self, QuranController* ctrl, int page) -> QCoro::Task<void> {
            // The widget may be gone or may show another page by the time this returns, hence the
            // guarded pointer and the comparison with the page asked for.
            co_await ctrl->resolveChromeForLibyanPage(page);
            if (self && self->m_page == page) self->refresh();
        };
        startDetached(resolve(QPointer<PersistentReaderChrome>(this), &m_ctrl, m_page));
    }
    QString name = cached ? cached->surahName : QString();
    int juz = cached ? cached->juz : 0;
    // The controller's names describe its current page alone. A neighbouring leaf must not borrow
    // them, so without a cached entry its chips stay empty.
    const bool current = m_page == m_ctrl.currentPage.value();
    if (name.isEmpty() && current) name = m_ctrl.currentSurahName.value();
    if (juz < 1 && current) juz = m_ctrl.currentJuz.value();
    const bool footOnly = m_layout == Layout::footer;
    const bool headerOnly = m_layout == Layout::header || m_layout == Layout::landscapeHeader;
    const bool surahHere = m_layout != Layout::spreadLeft && !footOnly;
    const bool juzHere = m_layout != Layout::spreadRight && !footOnly;
    m_surah->setContent(surahHere ? readerSurahChipText(name) : QString(), m_ink.ink,
                        name.isEmpty() ? std::nullopt : SuraNameFont::surahNumberOf(name));
    m_juz->setContent(juzHere && juz >= 1 ? SuraNameFont::juzLabel(juz) : QString(), m_ink.ink, std::nullopt,
                      juz >= 1 ? std::optional<int>(juz) : std::nullopt);
    m_bookmark->setVisible(m_layout != Layout::spreadLeft && !footOnly);
    m_foot->setVisible(!headerOnly);
    const double scale = ReaderChromeMetrics::tabletScale(window() ? QSizeF(window()->size()) : QSizeF(size()));
    static_cast<PageBookmarkButton*>(m_bookmark)
        ->setState(MushafPageBookmarks::stored().contains(m_page), m_ink, scale);
    // The labels are cut from the print: they take the scale of the whole
    // printed page's width (or of the whole page area), though the foot
    // itself stands 8 px inside the page's edges.
    const double footWidth = footOnly                ? width() - m_padLeft - m_padRight
                             : m_printed.width() > 0 ? m_printed.width()
                                                     : width();
    // A search walk's stepper stands where a single page's number is; the
    // foot under a sideways page keeps its plate.
    const bool spreadHalf = m_layout == Layout::spreadRight || m_layout == Layout::spreadLeft;
    m_foot->setPage(m_page, std::max(1.0, footWidth), scale, m_ink.ink,
                    spreadHalf || footOnly || !m_ctrl.searchCursor.value().has_value());
    refreshPrayer();
    place();
}

void PersistentReaderChrome::refreshPrayer() {
    QString text;
    // A spread shows one pill, carried by its right-hand page.
    const bool on = (!m_reader || m_reader->readerPrayerPill.value()) && m_layout != Layout::spreadLeft &&
                    m_layout != Layout::footer;
    // Without the reader settings the pill counts as switched on, but without the prayer service
    // or a next prayer the text stays empty and the pill is hidden.
    if (m_prayers && on) {
        if (const std::optional<PrayerName> next = m_prayers->nextPrayer.value()) {
            const std::optional<QDateTime> at = m_prayers->nextPrayerTime.value();
            // The label is asked for the date of the prayer itself, which need not be today's; the
            // current date stands in when there is no valid instant.
            const QDate day = at && at->isValid() ? at->date() : QDate::currentDate();
            const bool h24 = !m_appearance || m_appearance->use24HourFormat.value();
            const QString time = m_prayers->todayPrayers.value()
                                     ? m_prayers->todayPrayers.value()->displayTime(*next, h24)
                                     : readerPrayerFallbackTime(at);
            text = notificationLabel(*next, day) + QStringLiteral("  ") + formatNumerals(time);
        }
    }
    m_prayer->setContent(text, m_ink.ink);
    place();
}

// Placing alone would not do here: the bookmark's size, the foot's height and the scale of the
// printed labels follow from the widths and are set in refresh().
void PersistentReaderChrome::resizeEvent(QResizeEvent*) { refresh(); }

// Computes the geometry of the parts from their size hints and the printed page, then limits the
// widget to them. The footer layout is handled first and returns early, since it shows the foot
// alone.
void PersistentReaderChrome::place() {
    const QSizeF win = window() ? QSizeF(window()->size()) : QSizeF(size());
    const double s = ReaderChromeMetrics::tabletScale(win);
    const double inset = ReaderChromeMetrics::kInset * s;
    // The chips line up with the printed page when it is known; the header
    // runs across the whole scroll.
    const bool sideways = m_layout == Layout::landscapeHeader || m_layout == Layout::footer;
    const QRectF inner = sideways ? QRectF(rect()).adjusted(m_padLeft, 0, -m_padRight, 0)
                                  : QRectF(rect()).adjusted(14 * s, 0, -14 * s, 0);
    if (m_layout == Layout::footer) {
        // The foot alone, under the page, as wide as the room between the
        // paddings.
        m_foot->setGeometry(QRect(qRound(inner.left()), 8, qRound(std::max(1.0, inner.width())), m_foot->height()));
        // Qt takes an empty region as no mask at all, which would let this layer catch the pointer
        // everywhere. One pixel outside the widget stands for "nothing" instead.
        setMask(m_foot->isHidden() ? QRegion(-1, -1, 1, 1) : QRegion(m_foot->geometry()));
        return;
    }
    const bool header = m_layout == Layout::header || m_layout == Layout::landscapeHeader;
    const QRectF area = !header && m_printed.width() > 0 ? m_printed.intersected(inner) : inner;
    // Over a page the row sits above the printed area by its own height and the inset, but no
    // higher than the inset itself. With a scale of 1, an inset of 6 and an area starting at 60,
    // it lands at 30.
    const double rowTop = header ? inset : std::max(inset, area.top() - 24 * s - inset);
    const double W = area.width();
    double centreWidth = 0;
    if (m_prayer->isVisible()) {
        // A spread's one pill stands over the middle of both pages.
        const QRectF over = m_layout == Layout::spreadRight ? inner : area;
        const double top = m_layout == Layout::spreadRight ? inset : rowTop;
        const QSize hint = m_prayer->sizeHint();
        // The pill may take half of the width at most: a hint of 250 over a width of 300 is cut to
        // 150, and fitWidth() then draws it at 0.6.
        centreWidth = std::min<double>(hint.width(), 0.5 * over.width());
        m_prayer->setGeometry(
            QRect(qRound(over.left() + (over.width() - centreWidth) / 2), qRound(top), qRound(centreWidth), 24));
        m_prayer->fitWidth(qRound(centreWidth));
        // This pill is centred on the whole spread and not on this page's area, so it must not
        // reduce the room of the page's own chips below.
        if (m_layout == Layout::spreadRight) centreWidth = 0;
    }
    // The room for the chip on either side. With W = 400 and a pill of 120 it is 280 / 2 - 8 =
    // 132; without a pill it is 392 / 2 = 196, which leaves 8 px between the two.
    const double side = centreWidth > 0 ? std::max((W - centreWidth) / 2 - 8, 0.0) : std::max((W - 8) / 2, 0.0);
    // Start (the surah) at the right, end (bookmark, juz) at the left; the
    // right-hand page of a spread keeps its bookmark beside its surah.
    const QSize surah = m_surah->sizeHint();
    const double surahWidth = std::min<double>(surah.width(), side);
    m_surah->setGeometry(QRect(qRound(area.right() - surahWidth), qRound(rowTop), qRound(surahWidth), 24));
    m_surah->fitWidth(qRound(surahWidth));
    double x = area.left();
    m_juz->setGeometry(QRect(qRound(x), qRound(rowTop), std::min(m_juz->sizeHint().width(), int(side)), 24));
    m_juz->fitWidth(m_juz->width());
    if (m_juz->isVisible()) {
        x += m_juz->width() + 6;
    } else if (m_layout == Layout::single) {
        // The page prints its juz at this corner even where the reader does
        // not know it: the bookmark stands beside that head, not over it.
        x += QFontMetrics(chipFont(13, 800)).horizontalAdvance(SuraNameFont::juzLabel(30)) + 16 + 6;
    }
    if (m_layout == Layout::spreadRight)
        x = area.right() - (m_surah->isVisible() ? surahWidth + 6 : 0) - m_bookmark->width();
    // Centres the button on the 24 px row. On a larger scale it is taller than the row and sticks
    // out evenly: at 1.5 it measures 36 and starts 6 px above.
    m_bookmark->move(qRound(x), qRound(rowTop + (24 - m_bookmark->height()) / 2.0));
    // The foot stands 2 px below the printed page, or at the bottom inset when the page's place is
    // unknown; the line below pulls it up if it would run past the widget's lower edge.
    const double footTop = m_printed.height() > 0 ? m_printed.bottom() + 2 : height() - m_foot->height() - inset;
    m_foot->setGeometry(QRect(qRound(area.left() + 8), qRound(std::min<double>(footTop, height() - m_foot->height())),
                              qRound(std::max(1.0, W - 16)), m_foot->height()));
    // The layer lies over the whole reader: only its chips, its foot and
    // the header band take the pointer, the page beneath takes the rest.
    QRegion taken;
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden()) taken += w->geometry();
    if (header) taken += QRect(0, 0, width(), qCeil(headerBand()));
    setMask(taken.isEmpty() ? QRegion(-1, -1, 1, 1) : taken);
}

// Tells how far down from the top of a widget the chrome reaches, so that other content can start
// below it. It takes the lowest edge among the visible chromes that overlap the widget, measured
// in that widget's coordinates, and leaves out footers.
double readerChromeTopReserve(const QWidget* over) {
    double reserve = 0;
    const QRect area = over->rect();
    for (QWidget* w : over->findChildren<QWidget*>()) {
        // The class has no meta-object of its own to find it by.
        const auto* chrome = dynamic_cast<const PersistentReaderChrome*>(w);
        if (!chrome || !chrome->isVisible() || chrome->layout() == PersistentReaderChrome::Layout::footer) continue;
        // The neighbouring leaves of the pager stand off the area.
        const QRect shown(chrome->mapTo(over, QPoint(0, 0)), chrome->size());
        if (!shown.intersects(area)) continue;
        // Starts from the header band, which is 0 in the page layouts; there the chips and the
        // bookmark decide through their lower edges. The 1 added below makes up for
        // QRect::bottom(), which names the last row inside the rectangle.
        double bottom = shown.top() + chrome->headerBand();
        for (const QWidget* part :
             {static_cast<const QWidget*>(chrome->surahChip()), static_cast<const QWidget*>(chrome->juzChip()),
              static_cast<const QWidget*>(chrome->prayerPill()), static_cast<const QWidget*>(chrome->bookmark())})
            if (!part->isHidden() && part->width() > 0)
                bottom = std::max<double>(bottom, shown.top() + part->geometry().bottom() + 1);
        reserve = std::max(reserve, bottom);
    }
    // Adds a gap of 4 px below the chrome, but none when nothing was found, so a result of 0 keeps
    // meaning that no room is needed.
    return reserve > 0 ? reserve + 4 : 0;
}
