/*
 * Takes a share of ayahs, or the export of a whole surah, from the user's choice to the share
 * sheet. The steps are coroutines: ask for a choice, prepare the content under a progress overlay
 * that covers the window, render it to files and hand them on. A widget may be destroyed during a
 * wait, so the longer steps hold it in a QPointer and test it again before using it. The theme,
 * the export service and the stored card options come from shared instances; with no theme
 * registered, the default light palette is used.
 */
#include "features/quran/reader/reader_share.h"

#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_fonts.h"
#include "ui/widgets/app_toast.h"
#include "ui/widgets/overlay_host.h"
#include "ui/widgets/share_sheet.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/quran_base/reflow/reflow_paint.h"
#include "features/quran/view/page/mushaf_ayah_actions.h"
#include "features/quran_base/view/palettes/mushaf_chrome.h"
#include "features/quran_base/view/palettes/mushaf_palette.h"
#include "features/quran_base/view/palettes/mushaf_theme.h"
#include "features/share/card_files.h"
#include "features/share/mushaf_card_painter.h"
#include "features/share/mushaf_card_studio.h"
#include "features/share/mushaf_export_service.h"
#include "platform/prefs/preferences.h"
#include "ui/widgets/text_colour.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr FaGlyph kWarningGlyph = faSolid(0xF071);
constexpr FaGlyph kErrorGlyph = faSolid(0xF06A);
// A function and not a constant, so the translation is looked up when the message is needed; a
// constant at this level would be built before main(), when no translator is installed yet.
QString imageShareFailedText() { return QCoreApplication::translate("ReaderShare", "تعذّرت مشاركة الصورة"); }

const MushafChrome& activeChrome() {
    if (const MushafTheme* theme = Registry::instance().tryFind<MushafTheme>()) return theme->chromeColours();
    return MushafChrome::from(MushafPalettes::defaultLight());
}

// A reference, not a copy. The callers turn it into inks before their next wait, so a change of
// theme during that wait does not reach a card in progress.
const MushafPalette& activePalette() {
    if (const MushafTheme* theme = Registry::instance().tryFind<MushafTheme>()) return theme->palette();
    return MushafPalettes::defaultLight();
}

// The ring and the message on the scrim.
class ProgressScrim : public QWidget {
public:
    ProgressScrim(const ShareStudioTheme& theme, QWidget* parent = nullptr) : QWidget(parent), m_theme(theme) {
        setObjectName(QStringLiteral("exportProgressOverlay"));
        setLayoutDirection(Qt::RightToLeft);
        // The scrim takes every click so nothing below starts a second export.
        setAttribute(Qt::WA_NoMousePropagation);
        setFocusPolicy(Qt::StrongFocus);
        m_label = new QLabel(this);
        m_label->setObjectName(QStringLiteral("exportProgressMessage"));
        m_label->setAlignment(Qt::AlignCenter);
        m_label->setWordWrap(true);
        m_label->setFont(m_theme.captionStyle.font());
        setTextColour(m_label, m_theme.ink);
        // A step of 12 degrees every 30 ms makes a turn in 30 steps, about 0.9 s. Only the card is
        // repainted, as the dimmed rest does not change.
        m_turn.setInterval(30);
        QObject::connect(&m_turn, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 12) % 360;
            QWidget::update(cardRect().toAlignedRect());
        });
        m_turn.start();
    }

    QLabel* label() const { return m_label; }

    // The card is 260 wide, or 48 less than the scrim where that is narrower: a scrim of 300 gives
    // 252. Its height follows the label's, so a longer message makes the card taller while it
    // stays centred.
    QRectF cardRect() const {
        const qreal w = std::min<qreal>(260, width() - 48);
        const qreal h = 26 + 20 + m_label->sizeHint().height() + 40;
        return QRectF((width() - w) / 2, (height() - h) / 2, w, h);
    }

protected:
    void resizeEvent(QResizeEvent*) override { placeLabel(); }
    void showEvent(QShowEvent*) override { placeLabel(); }
    // An empty handler leaves the event accepted, where QWidget's own would ignore it and let it
    // go on to the parent.
    void mousePressEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent*) override {}
    void wheelEvent(QWheelEvent*) override {}
    // The overlay's show() gives the scrim the focus, so a key such as Return arrives here and
    // goes no further.
    void keyPressEvent(QKeyEvent*) override {}

    void paintEvent(QPaintEvent*) override {
        placeLabel();  // the message may have grown; the same box changes nothing
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.42));
        const QRectF card = cardRect();
        p.setPen(Qt::NoPen);
        p.setBrush(m_theme.surface);
        p.drawRoundedRect(card, 20, 20);
        const QRectF ring(card.center().x() - 13, card.top() + 20, 26, 26);
        QPen pen(m_theme.accent, 2.4);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // drawArc() counts in sixteenths of a degree, anticlockwise from three o'clock. The minus
        // turns the ring clockwise: at m_angle 90 the arc of 270 degrees starts at six o'clock.
        p.drawArc(ring.adjusted(1.2, 1.2, -1.2, -1.2), -m_angle * 16, 270 * 16);
    }

private:
    // The ring ends 46 below the card's top, so a label at 56 leaves a gap of 10. cardRect() reads
    // the label's size hint and not its geometry, so placing the label here does not feed back
    // into the card's size.
    void placeLabel() {
        const QRectF card = cardRect();
        m_label->setGeometry(
            QRectF(card.left() + 16, card.top() + 56, card.width() - 32, m_label->sizeHint().height() + 4)
                .toAlignedRect());
    }

    ShareStudioTheme m_theme;
    QLabel* m_label = nullptr;
    QTimer m_turn;
    int m_angle = 0;
};

// "صفحة واحدة", "صفحتان", "٣ صفحات", "١٢ صفحة": the counted form the
// language's plural rules give, in the chosen digits.
QString pagesPhrase(int count) {
    return formatNumerals(QCoreApplication::translate("ReaderShare", "%n صفحة", nullptr, count));
}

// A passage whose last ayah is also its first counts as a single ayah and takes the card caption;
// otherwise the range is written out, 2 to 5 as ﴿2–5﴾ in the chosen digits.
QString passageCaption(const QString& surahName, int first, std::optional<int> last) {
    if (!last || *last == first) return MushafExportService::ayahCardCaption(surahName, first);
    return QStringLiteral("سُورَةُ ") + surahName + QStringLiteral(" ﴿") + formatNumerals(QString::number(first)) +
           QStringLiteral("–") + formatNumerals(QString::number(*last)) + QStringLiteral("﴾");
}

// Renders with the options and hands the one file on. A free function with
// its values in its own frame: the studio may close while it runs.
QCoro::Task<void> exportFromStudio(QPointer<QWidget> studio, MushafCardOptions options, bool asPdf,
                                   std::optional<QRect> origin, MushafInks inks, MushafCardSubject subject,
                                   QString stem, QString shareText) {
    // An exception from drawing or sharing is not caught here: it ends the task and goes to
    // whoever awaits it.
    std::vector<SharedFile> files;
    if (asPdf) {
        QCoro::Task<QByteArray> rendering = renderCardPdf(options, inks, subject);
        QByteArray pdf = co_await rendering;
        files.push_back(
            {std::move(pdf), QStringLiteral("application/pdf"), exportFileName(stem, QStringLiteral("pdf"))});
    } else {
        QCoro::Task<CardFile> rendering = renderCardImage(options, inks, subject);
        CardFile card = co_await rendering;
        files.push_back({std::move(card.bytes), card.mime, exportFileName(stem, card.extension)});
    }
    QCoro::Task<bool> handing = ShareExportFolder::shareFromStudio(studio, std::move(files), stem, shareText, origin);
    co_await handing;
}

}  // namespace

ShareStudioTheme readerShareTheme() {
    const MushafChrome& chrome = activeChrome();
    ShareStudioTheme t;
    t.surface = chrome.surface;
    t.raised = chrome.raised;
    t.hairline = chrome.hairline;
    t.ink = chrome.text;
    t.secondary = chrome.textSoft;
    t.tertiary = chrome.textFaint;
    t.accent = chrome.tint(QColor(0xB8912F));
    t.onAccent = Qt::white;
    return t;
}

QList<share_menu::GlassMenuAction<ShareChoice>> ayahShareActions() {
    return {
        {ShareChoice::image, faRegular(0xF03E), QCoreApplication::translate("ReaderShare", "مشاركة صورة"),
         QCoreApplication::translate("ReaderShare", "بخط المصحف نفسه، مع النص ورابطه")},
        {ShareChoice::text, faSolid(0xF10E), QCoreApplication::translate("ReaderShare", "مشاركة النص"),
         QCoreApplication::translate("ReaderShare", "النص ومرجعه ورابط يفتحه في المصحف")},
        {ShareChoice::studio, faSolid(0xF1DE), QCoreApplication::translate("ReaderShare", "تخصيص الصورة"),
         QCoreApplication::translate("ReaderShare", "اختر الخلفية والشكل قبل المشاركة")},
    };
}

QString ayahShareTitle(bool passage) {
    return passage ? QCoreApplication::translate("ReaderShare", "مشاركة المقطع")
                   : QCoreApplication::translate("ReaderShare", "مشاركة الآية");
}

QCoro::Task<std::optional<ShareChoice>> showAyahShareSheet(QWidget* context, std::optional<QRect> anchor,
                                                           bool passage) {
    std::optional<QRectF> at;
    if (anchor) at = QRectF(*anchor);
    QCoro::Task<std::optional<ShareChoice>> asking = share_menu::showGlassMenu<ShareChoice>(
        context, ayahShareActions(), readerShareTheme(), ayahShareTitle(passage), at);
    const std::optional<ShareChoice> chosen = co_await asking;
    co_return chosen;
}

QString surahExportTitle(const QString& surahName) {
    return QCoreApplication::translate("ReaderShare", "تصدير سورة %1").arg(surahName);
}

QString surahExportNote(int pageCount) {
    return QCoreApplication::translate(
               "ReaderShare",
               "من أول صفحة في السورة إلى آخر آية فيها: %1\nسورة واحدة في كل تصدير، وصفحاتها صور بدقة الشاشة")
        .arg(pagesPhrase(pageCount));
}

// The limit itself is still allowed. A longer surah keeps its image row, switched off, with the
// limit in place of the description so that the user sees why.
QList<share_menu::GlassMenuAction<SurahExportChoice>> surahExportActions(int pageCount) {
    const bool imagesAllowed = pageCount <= kSurahImagesMost;
    const QString imagesDetail = imagesAllowed
                                     ? QCoreApplication::translate("ReaderShare", "صورة لكل صفحة")
                                     : QCoreApplication::translate("ReaderShare", "السورة أطول من %1، اختر PDF")
                                           .arg(pagesPhrase(kSurahImagesMost));
    return {
        {SurahExportChoice::pdf, faRegular(0xF1C1), QCoreApplication::translate("ReaderShare", "ملف PDF"),
         QCoreApplication::translate("ReaderShare", "صور الصفحات في ملف واحد"), true},
        {SurahExportChoice::images, faRegular(0xF302), QCoreApplication::translate("ReaderShare", "صور الصفحات"),
         imagesDetail, imagesAllowed},
    };
}

QCoro::Task<std::optional<SurahExportChoice>> showSurahExportSheet(QWidget* context, int pageCount, QString surahName) {
    QCoro::Task<std::optional<SurahExportChoice>> asking = share_menu::showGlassMenu<SurahExportChoice>(
        context, surahExportActions(pageCount), readerShareTheme(), surahExportTitle(surahName), std::nullopt,
        surahExportNote(pageCount));
    const std::optional<SurahExportChoice> chosen = co_await asking;
    co_return chosen;
}

// ----- progress

ExportProgressOverlay::ExportProgressOverlay(QWidget* context, ShareStudioTheme theme)
    : m_context(context), m_theme(std::move(theme)) {}

ExportProgressOverlay::~ExportProgressOverlay() { dismiss(); }

// A second call while the overlay has its entry only changes the text. With no context or no host
// nothing is shown and no error is raised, though the message is stored. After dismiss() it can be
// called again and builds a new scrim.
void ExportProgressOverlay::show(const QString& text) {
    message.set(text);
    if (m_entry || !m_context) return;
    QWidget* window = m_context->window();
    OverlayHost* host = OverlayHost::of(m_context);
    if (!host) host = OverlayHost::attach(window);
    if (!host) return;
    auto* scrim = new ProgressScrim(m_theme);
    m_label = scrim->label();
    m_label->setText(text);
    m_follow = message.subscribe([label = m_label](const QString& now) {
        if (label) label->setText(now);
    });
    m_entry = host->insert(scrim);
    scrim->show();
    scrim->raise();
    scrim->setFocus();
}

void ExportProgressOverlay::update(const QString& text) { message.set(text); }

// A repeated call does nothing more: the export paths call it by hand and the destructor calls it
// once again. The subscription goes first, so that no new text is sent to a label whose scrim is
// being removed.
void ExportProgressOverlay::dismiss() {
    m_follow = {};
    if (m_entry) m_entry->remove();
    m_entry.reset();
}

// An entry alone does not prove that the scrim is still up, so its mounting is asked for as well.
bool ExportProgressOverlay::shown() const { return m_entry && m_entry->isMounted(); }

QWidget* ExportProgressOverlay::widget() const { return m_entry ? m_entry->widget() : nullptr; }

std::unique_ptr<ExportProgressOverlay> readerExportProgress(QWidget* context) {
    return std::make_unique<ExportProgressOverlay>(context, readerShareTheme());
}

// ----- cards

QCoro::Task<void> showAyahImageStudio(QWidget* context, std::optional<MushafCardOptions> options, QString shareText,
                                      const MushafPalette& palette, QString fileStem, MushafCardSubject subject) {
    if (!context) co_return;
    // The palette is a reference that may be gone or changed once the sheet is open, so the inks
    // are made before the first wait, and the builder copies everything it needs.
    const MushafInks inks = reflowInks(palette);
    AdaptiveSheetOptions sheet;
    sheet.minSize = 0.6;
    sheet.maxSize = 0.96;
    sheet.scrollableBuilder = [subject, inks, options, shareText, fileStem](QWidget*,
                                                                            SheetScrollController* scroll) -> QWidget* {
        MushafCardStudio::Setup setup;
        setup.subject = subject;
        setup.inks = inks;
        setup.theme = readerShareTheme();
        setup.title = QCoreApplication::translate("ReaderShare", "صورة الآية");
        setup.scrollController = scroll;
        setup.options = options;
        // Not a coroutine itself: the captures are copied into the frame of exportFromStudio(), so
        // a running export does not depend on this lambda, which may go away with the studio.
        setup.onExport = [inks, subject, fileStem, shareText](QPointer<QWidget> studio, MushafCardOptions o, bool asPdf,
                                                              std::optional<QRect> origin) {
            return exportFromStudio(studio, std::move(o), asPdf, origin, inks, subject, fileStem, shareText);
        };
        setup.onError = [](QWidget* studio, const QString&) {
            AppToast::show(studio, imageShareFailedText(), kWarningGlyph);
        };
        return new MushafCardStudio(std::move(setup));
    };
    QCoro::Task<QVariant> showing = showAdaptiveSheet(context, 0.92, std::move(sheet));
    co_await showing;
}

// Opens the studio when asked to, and also when no stored card options are found; otherwise it
// draws the card at once with the stored ones and hands it on. Either way the palette is read
// before the first wait.
QCoro::Task<void> shareAyahCard(QWidget* context, std::optional<QRect> anchor, bool openStudio, QString shareText,
                                const MushafPalette& palette, QString fileStem, MushafCardSubject subject) {
    QPointer<QWidget> guard(context);
    const MushafPalette& inkPalette = palette;
    const std::optional<MushafCardOptions> stored = loadMushafCardOptions(Preferences::instance());
    if (!guard) co_return;
    if (openStudio || !stored) {
        QCoro::Task<void> studio = showAyahImageStudio(guard, stored, shareText, inkPalette, fileStem, subject);
        co_await studio;
        co_return;
    }
    const MushafInks inks = reflowInks(inkPalette);
    std::optional<CardFile> card;
    {
        // The overlay lives in its own block, so it is gone before the share sheet opens and
        // cannot cover it.
        std::unique_ptr<ExportProgressOverlay> progress = readerExportProgress(guard);
        progress->show(QCoreApplication::translate("ReaderShare", "جارٍ تجهيز الصورة…"));
        try {
            MushafCardOptions options = *stored;
            // Only this copy gets the shape that suits the subject; the stored options stay as
            // they were.
            options.shape = suggestedMushafCardShape(subject);
            QCoro::Task<CardFile> rendering = renderCardImage(options, inks, subject);
            card = co_await rendering;
        } catch (const std::exception& e) {
            qDebug() << "the ayah card could not be made:" << e.what();
        }
        progress->dismiss();
    }
    bool shared = false;
    if (card && guard) {
        try {
            std::vector<SharedFile> files{{card->bytes, card->mime, exportFileName(fileStem, card->extension)}};
            QCoro::Task<bool> handing =
                ShareExportFolder::shareFiles(guard, std::move(files), fileStem, shareText, anchor);
            co_await handing;
            // Reached whatever the awaited bool says, so an answer of false shows no message. The
            // message comes only when the card could not be made or handing it on threw.
            shared = true;
        } catch (const std::exception& e) {
            qDebug() << "the ayah card could not be shared:" << e.what();
        }
    }
    if (!shared && guard) AppToast::show(guard, imageShareFailedText(), kWarningGlyph);
}

// ----- the reader's entries

QString readerShareFileStem(const QString& surahName, int first, std::optional<int> last) {
    // Ayahs 2 to 5 end the stem in -2-5, ayah 2 alone in -2. The digits are plain ones, not those
    // of formatNumerals().
    QString stem = surahName + u'-' + QString::number(first);
    if (last && *last != first) stem += u'-' + QString::number(*last);
    return stem;
}

// Answers false when there is nothing to share, the user picks nothing, the context is gone or the
// subject cannot be made. True means that the text or the card was taken on to sharing; a failure
// that shareAyahCard() catches shows its own message there and still gives true.
QCoro::Task<bool> shareReaderAyahs(QPointer<QWidget> context, ReaderShareRequest request) {
    if (!context || request.texts.isEmpty()) co_return false;
    QCoro::Task<std::optional<ShareChoice>> asking = showAyahShareSheet(context, request.anchor, request.passage);
    const std::optional<ShareChoice> choice = co_await asking;
    if (!choice || !context) co_return false;
    // The share sheet opens from the part of the anchor that is on screen.
    std::optional<QRect> origin = request.anchor;
    if (origin) {
        const QScreen* screen = context->screen();
        // The screen's geometry is in global coordinates, so the anchor must be too. On a screen
        // 800 high that starts at 0, an anchor from 700 to 900 keeps its upper 100; one wholly
        // outside becomes empty and is dropped, and sharing goes on without an origin.
        if (screen) *origin = origin->intersected(screen->geometry());
        if (origin->width() <= 0 || origin->height() <= 0) origin.reset();
    }
    // A last equal to first is dropped, so from here on last alone decides between a passage and a
    // single ayah, and *last is read only for a passage.
    const std::optional<int> last =
        request.last && *request.last != request.first ? request.last : std::optional<int>();
    const QString message = mushaf_ayah_actions::readerShareMessage(request.first, request.surah, request.surahName,
                                                                    request.texts, false, last);
    if (*choice == ShareChoice::text) {
        ShareSheet::shareText(context, message, origin);
        co_return true;
    }
    const bool passage = last.has_value();
    if (request.busy) request.busy(true);
    std::optional<MushafCardSubject> subject;
    {
        // A single ayah shows its own progress; a passage's bar shows it.
        std::unique_ptr<ExportProgressOverlay> progress;
        if (!passage) {
            progress = readerExportProgress(context);
            progress->show(QCoreApplication::translate("ReaderShare", "جارٍ تجهيز الآية…"));
        }
        try {
            if (auto* service = Registry::instance().tryFind<MushafExportService>()) {
                const QString caption = passageCaption(request.surahName, request.first, last);
                QCoro::Task<std::optional<MushafCardSubject>> preparing =
                    passage ? service->passageSubject(caption, request.first, *last, request.surah)
                            : service->ayahSubject(request.surah, request.first, caption);
                subject = co_await preparing;
            }
        } catch (const std::exception& e) {
            qDebug() << "the ayah card's subject could not be made:" << e.what();
        }
        if (progress) progress->dismiss();
    }
    // Comes before the context test, so the caller's busy state is taken back even if the widget
    // went away meanwhile. A std::exception caught above leads here too.
    if (request.busy) request.busy(false);
    if (!context) co_return false;
    if (!subject) {
        if (passage)
            AppToast::show(context, QCoreApplication::translate("ReaderShare", "تعذّر تجهيز صورة المقطع"),
                           kWarningGlyph);
        else
            AppToast::show(context, QCoreApplication::translate("ReaderShare", "تعذّر تجهيز صورة الآية"), kErrorGlyph);
        co_return false;
    }
    // A QCoro task starts running as soon as it is called, so the palette reference is read before
    // this function goes on.
    QCoro::Task<void> sharing = shareAyahCard(context, origin, *choice == ShareChoice::studio, message, activePalette(),
                                              readerShareFileStem(request.surahName, request.first, last), *subject);
    co_await sharing;
    co_return true;
}

void startReaderShare(QPointer<QWidget> context, ReaderShareRequest request) {
    // The lambda captures nothing: captures would live in the closure, which is gone when this
    // function returns, while parameters are kept in the coroutine's frame.
    auto run = [](QPointer<QWidget> c, ReaderShareRequest r) -> QCoro::Task<void> {
        QCoro::Task<bool> sharing = shareReaderAyahs(c, std::move(r));
        co_await sharing;
    };
    startDetached(run(context, std::move(request)));
}

QCoro::Task<void> exportReaderSurah(QPointer<QWidget> context, int surah, QString surahName) {
    auto* service = Registry::instance().tryFind<MushafExportService>();
    if (!service || !context) co_return;
    int count = 0;
    try {
        QCoro::Task<int> counting = service->surahPageCount(surah);
        count = co_await counting;
    } catch (const std::exception& e) {
        qDebug() << "the surah's pages could not be counted:" << e.what();
    }
    // A failed count leaves 0, so it ends here with only the log line, and no sheet is opened.
    if (!context || count == 0) co_return;
    QCoro::Task<std::optional<SurahExportChoice>> asking = showSurahExportSheet(context, count, surahName);
    const std::optional<SurahExportChoice> choice = co_await asking;
    if (!choice || !context) co_return;
    const MushafInks inks = reflowInks(activePalette());
    std::unique_ptr<ExportProgressOverlay> progress = readerExportProgress(context);
    progress->show(QCoreApplication::translate("ReaderShare", "جارٍ تجهيز السورة…"));
    const QString stem = QStringLiteral("سورة-") + surahName;
    const QString text = QStringLiteral("سورة ") + surahName;
    bool failed = false;
    try {
        std::vector<SharedFile> files;
        if (*choice == SurahExportChoice::pdf) {
            QCoro::Task<std::optional<QByteArray>> making = service->surahPdf(inks, surah, surahName);
            std::optional<QByteArray> pdf = co_await making;
            if (pdf)
                files.push_back(
                    {std::move(*pdf), QStringLiteral("application/pdf"), exportFileName(stem, QStringLiteral("pdf"))});
        } else {
            // A plain pointer is enough: the overlay is owned by this coroutine's frame, which
            // lives through the wait for the images.
            ExportProgressOverlay* shown = progress.get();
            std::function onProgress = [shown](int done, int total) {
                shown->update(QCoreApplication::translate("ReaderShare", "جارٍ تجهيز الصفحة %1 من %2…")
                                  .arg(formatNumerals(QString::number(done)), formatNumerals(QString::number(total))));
            };
            QCoro::Task<std::vector<QByteArray>> making = service->surahImages(onProgress, inks, surah, surahName);
            std::vector<QByteArray> pages = co_await making;
            // The files are numbered from 1, in the order in which the pages come back.
            for (size_t i = 0; i < pages.size(); ++i)
                files.push_back({std::move(pages[i]), QStringLiteral("image/png"),
                                 exportFileName(stem, QStringLiteral("png"), QStringLiteral("مشاركة"), int(i) + 1)});
        }
        // Taken down before sharing, so that the scrim does not lie over the share sheet. The call
        // after the try block serves the path of an exception.
        progress->dismiss();
        // With no PDF or no pages made, files is empty and the export ends without a message; only
        // an exception counts as a failure.
        if (!files.empty() && context) {
            QCoro::Task<bool> handing = ShareExportFolder::shareFiles(context, std::move(files), stem, text);
            co_await handing;
        }
    } catch (const std::exception& e) {
        qDebug() << "the surah could not be exported:" << e.what();
        failed = true;
    }
    progress->dismiss();
    if (failed && context)
        AppToast::show(context, QCoreApplication::translate("ReaderShare", "تعذّر تصدير السورة"), kErrorGlyph);
}
