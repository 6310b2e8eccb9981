/*
 * Shows the recitation card for the surah open in the reader and keeps it in step with downloads
 * and playback. The observables the constructor subscribes to lead to refresh(), which gathers
 * their state into one CurrentSurahFacts value and then sets the texts, icons, bar and buttons
 * from it. Clicks go the other way: they start a coroutine through runRecitationCommand, and the
 * outcome shows once a watched observable changes. primaryAction() reads the facts left by the
 * last refresh() instead of working them out again. The small painted widgets hold only what they
 * were last told to show.
 */
#include "features/quran_audio/current_surah_audio_panel.h"

#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/app_colors.h"
#include "core/startup/detached_task.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/gold_spinner.h"
#include "ui/widgets/text_lines.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran_base/names/surah_name_glyph.h"
#include "features/quran_audio/quran_audio_download_controller.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/recitation_failure.h"
#include "features/quran_audio/recitation_views.h"
#include "ui/widgets/text_colour.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The deeper red is for light palettes and the paler one for dark ones; refresh() picks between
// them. QColor takes such a value as opaque whatever its top byte says.
const QColor kErrorLight(0xFFD44848);
const QColor kErrorDark(0xFFFF8A8A);
const QString kRecitationCardFailed = QStringLiteral("[QuranAudio] recitation card: ");

// Takes a fraction, not a percentage: 0.456 becomes 45.6, rounds to 46 and fills %1, while the
// last % of the pattern stays as the sign.
QString percentText(double progress) {
    return QCoreApplication::translate("CurrentSurahAudioPanel", "جاري التنزيل %1%")
        .arg(formatNumerals(QString::number(qRound(progress * 100))));
}

}  // namespace

// ---- The capsule button ---------------------------------------------------

DownloadSheetActionButton::DownloadSheetActionButton(FaGlyph icon, QString label, std::function<void()> onPressed,
                                                     bool primary, QColor tint, std::optional<qreal> width,
                                                     QWidget* parent)
    : QAbstractButton(parent), m_icon(icon), m_label(std::move(label)), m_primary(primary), m_tint(std::move(tint)),
      m_width(width) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(m_label);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // Run a copy: the action may lead to a new one being set at once
        // (a download that starts refreshes the panel), which would destroy
        // the running action under its own feet.
        if (const std::function<void()> action = m_onPressed) action();
    });
    // Goes through setAction() so that a button built without an action starts out disabled.
    setAction(std::move(onPressed));
    // An infinite width cannot be turned into a pixel hint, so it becomes an expanding policy and
    // the layout does the stretching; the height stays fixed.
    if (m_width && std::isinf(*m_width)) setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// An empty function is the way to switch the button off: the enabled state follows from whether
// there is something to run. refresh() relies on this during a download.
void DownloadSheetActionButton::setAction(std::function<void()> onPressed) {
    m_onPressed = std::move(onPressed);
    setEnabled(static_cast<bool>(m_onPressed));
    update();
}

void DownloadSheetActionButton::setLook(FaGlyph icon, const QString& label, QColor tint) {
    m_icon = icon;
    m_label = label;
    // An invalid colour, such as a default QColor, means no tint, and paintEvent() then falls back
    // to gold.
    m_tint = std::move(tint);
    setAccessibleName(label);
    // The natural width depends on the label, so the layout has to ask for the size hint again.
    updateGeometry();
    update();
}

QSize DownloadSheetActionButton::sizeHint() const {
    const QFontMetrics fm(bodyFont(12, 900));
    // Side padding, icon, gap and two spare parts come to 61 besides the label. A label 50 wide
    // asks for 111; one 20 wide gives 81 and is raised to 96.
    const int natural = 2 * 16 + 15 + 8 + fm.horizontalAdvance(m_label) + 6;
    int w = std::max(96, natural);
    // A finite width replaces the natural one even when the label needs more; paintEvent() then
    // shortens the label.
    if (m_width && !std::isinf(*m_width)) w = std::max(96, int(*m_width));
    return {w, 42};
}

QSize DownloadSheetActionButton::minimumSizeHint() const { return {96, 42}; }

// Paints from back to front: capsule, focus ring, pressed shade, then icon and label, so the shade
// never dulls the content.
void DownloadSheetActionButton::paintEvent(QPaintEvent*) {
    const bool dark = AppColors::isDark(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The opacity holds for everything painted after it, so fill, border, icon and label dim
    // together.
    if (!isEnabled()) p.setOpacity(0.45);
    const QColor gold = recitationGold();
    const QColor content = m_primary ? QColor(Qt::white) : (m_tint.isValid() ? m_tint : gold);
    // Half a pixel in on each side puts the 1-wide border on whole pixels and keeps it from being
    // cut off at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill;
    // A tinted button is washed with a faint layer of its own tint, so it suits either palette; on
    // dark, 0.16 of 255 is 40.8, rounded to an alpha of 41.
    if (m_primary)
        fill = gold;
    else if (m_tint.isValid())
        fill = QColor(m_tint.red(), m_tint.green(), m_tint.blue(), qRound((dark ? 0.16 : 0.10) * 255));
    else
        fill = dark ? recitationGold(0.16) : QColor(0xFFF8EEDB);
    p.setBrush(fill);
    if (m_primary) {
        p.setPen(Qt::NoPen);
    } else {
        QColor border = content;
        border.setAlphaF(dark ? 0.34 : 0.30);
        p.setPen(QPen(border, 1));
    }
    // Half the box height as radius makes the ends full half circles: at 42 high the box is 41 and
    // the radius 20.5.
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        // Gold would not show on the gold fill, so the primary button gets a white ring. The
        // radius shrinks by the same 2 as the box, which keeps the ring parallel to the edge.
        p.setPen(QPen(m_primary ? QColor(Qt::white) : gold, 1.6));
        p.drawRoundedRect(box.adjusted(2, 2, -2, -2), box.height() / 2 - 2, box.height() / 2 - 2);
    }
    if (isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 24));
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    }
    const QFont font = bodyFont(12, 900);
    const QFontMetrics fm(font);
    // 23 is the icon's 15 plus the gap of 8, and 12 stays free at each side. At the minimum width
    // of 96 this leaves 49 for the label; the outer max keeps a very small button from giving a
    // negative width.
    const int textWidth = std::min(fm.horizontalAdvance(m_label) + 2, std::max(0, width() - 2 * 12 - 23));
    const int total = 15 + 8 + textWidth;
    const int start = (width() - total) / 2;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The icon leads in reading order. With a width of 111 and a label 50 wide, the text takes 52
    // and start is 18: right to left the text spans 18 to 70 and the icon begins at 78, left to
    // right the icon is at 18 and the text at 41.
    const QRectF iconBox(rtl ? width() - start - 15 : start, (height() - 15) / 2.0, 15, 15);
    FaIcon::paint(p, iconBox, m_icon, 15, content);
    const QRectF textBox(rtl ? start : start + 23, 0, textWidth, height());
    p.setFont(font);
    p.setPen(content);
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignHCenter, fm.elidedText(m_label, Qt::ElideRight, textWidth));
}

// ---- Facts ----------------------------------------------------------------

CurrentSurahFacts CurrentSurahFacts::of(int surah, const SurahDownloadState& d, const Recitation& recitation,
                                        const QuranAudioPlaybackState* playback) {
    CurrentSurahFacts f;
    // Fetching only the ayah timings counts as a download too, so refresh() locks the buttons for
    // it as it does for the audio.
    f.inProgress = d.status == SurahDownloadStatus::downloading || d.timingStatus == TimingDownloadStatus::downloading;
    f.broken = d.hasBrokenLocalAudio();
    f.saved = d.health == SurahCacheHealth::valid;
    // The playback pointer may be null, and it may tell of another surah. Each later use of it
    // stands behind this flag, so keep that guard when adding one. The reciter is not compared:
    // the surah counts as playing whoever recites it.
    const bool thisSurah = playback && playback->surahNumber == surah;
    f.busy = thisSurah &&
             (playback->status == QuranPlaybackStatus::loading || playback->status == QuranPlaybackStatus::buffering);
    f.playing = thisSurah && playback->status == QuranPlaybackStatus::playing;
    f.paused = thisSurah && playback->status == QuranPlaybackStatus::paused;
    // While this surah is loaded the line tells where the sound comes from; otherwise it tells
    // only whether a copy is on the device.
    if (thisSurah) {
        if (playback->sourceKind == QuranAudioSourceKind::localFile)
            f.sourceLine =
                playback->playingOutdatedCopy
                    ? QCoreApplication::translate("CurrentSurahAudioPanel", "نسخة محفوظة أقدم · دون تتبع الآيات")
                    : QCoreApplication::translate("CurrentSurahAudioPanel", "تشغيل من الجهاز");
        else if (playback->sourceKind == QuranAudioSourceKind::streamUrl)
            f.sourceLine = QCoreApplication::translate("CurrentSurahAudioPanel", "تشغيل بالبث المباشر");
        else
            f.sourceLine = f.saved ? QCoreApplication::translate("CurrentSurahAudioPanel", "محفوظة على الجهاز")
                                   : QCoreApplication::translate("CurrentSurahAudioPanel", "غير محفوظة");
    } else {
        f.sourceLine = f.saved ? QCoreApplication::translate("CurrentSurahAudioPanel", "محفوظة على الجهاز")
                               : QCoreApplication::translate("CurrentSurahAudioPanel", "غير محفوظة · يمكن البث");
    }
    // The first match wins, so the order is a ranking: a broken download hides the rest, and the
    // percentage shows only when there is neither damage nor an outdated copy. The last two cases
    // differ in whether the recitation has ayah timings to fetch at all.
    if (f.broken)
        f.statusText = QCoreApplication::translate("CurrentSurahAudioPanel", "التنزيل يحتاج إصلاحاً");
    else if (d.outdatedCopy)
        f.statusText = QCoreApplication::translate("CurrentSurahAudioPanel", "تحديث متاح · تسجيل أحدث لهذه السورة");
    else if (f.inProgress)
        f.statusText = percentText(d.progress);
    else if (d.canPlayAyah())
        f.statusText = QCoreApplication::translate("CurrentSurahAudioPanel", "آية بآية جاهزة");
    else if (recitation.hasAyahTimings())
        f.statusText = QCoreApplication::translate("CurrentSurahAudioPanel", "تحتاج توقيتات الآيات للتكرار");
    else
        f.statusText = QCoreApplication::translate("CurrentSurahAudioPanel", "تشغيل سورة فقط");
    // One bar serves two purposes. Playback with a known duration takes it first, so a surah
    // played during its download shows the position here and the percentage only in the text. With
    // neither, it is full for a saved surah and empty otherwise.
    if (thisSurah && playback->duration)
        f.bar = playback->progress();
    else if (f.inProgress)
        f.bar = std::clamp(d.progress, 0.0, 1.0);
    else
        f.bar = f.saved ? 1.0 : 0.0;
    return f;
}

// ---- Small painted parts --------------------------------------------------

class PanelProgressBar : public QWidget {
public:
    PanelProgressBar() { setFixedHeight(6); }
    void setValue(double v) {
        // Playback progress reaches this point unclamped, and a value above 1 would paint past the
        // left edge.
        m_value = std::clamp(v, 0.0, 1.0);
        update();
    }
    double value() const { return m_value; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(recitationGold(0.14));
        p.drawRoundedRect(rect(), 3, 3);
        if (m_value <= 0) return;
        // At a width of 200 and a value of 0.25 the filled part is 50 wide and starts at x 150.
        const qreal w = width() * m_value;
        // Fills from the right.
        p.setBrush(recitationGold());
        p.drawRoundedRect(QRectF(width() - w, 0, w, height()), 3, 3);
    }

private:
    double m_value = 0;
};

// The round 52 by 52 button of the card. Its face is either a glyph or, when the glyph is empty, a
// turning spinner; setFace() switches both together so that they never show at once.
class PanelPrimaryButton : public QAbstractButton {
public:
    PanelPrimaryButton() {
        setFixedSize(52, 52);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        // A child of the button, so Qt deletes it along with the button and paints it above the
        // disc drawn in paintEvent().
        m_spinner = new GoldSpinner(21, this);
        m_spinner->setGeometry(15, 15, 21, 21);
        m_spinner->hide();
    }
    void setFace(std::optional<FaGlyph> glyph) {
        m_glyph = glyph;
        m_spinner->setVisible(!glyph);
        update();
    }
    std::optional<FaGlyph> face() const { return m_glyph; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled()) p.setOpacity(0.45);
        p.setPen(Qt::NoPen);
        p.setBrush(recitationGold(0.30));
        // This translucent disc is centred 2 lower than the face, so a thin rim of it shows below
        // like a shadow while both stay inside the 52 by 52 square.
        p.drawEllipse(QRectF(2, 4, 48, 48));
        QLinearGradient face(0, 0, 52, 52);
        face.setColorAt(0, QColor(0xFFC9A84C));
        face.setColorAt(1, QColor(0xFFAC8930));
        p.setBrush(face);
        p.drawEllipse(QRectF(1, 1, 50, 50));
        if (hasFocus()) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(Qt::white, 1.6));
            p.drawEllipse(QRectF(4, 4, 44, 44));
        }
        if (m_glyph) FaIcon::paint(p, QRectF(0, 0, 52, 52), *m_glyph, 19, Qt::white);
    }

private:
    // Has to start with a glyph, because the constructor hides the spinner.
    std::optional<FaGlyph> m_glyph = faSolid(0xF04B);
    GoldSpinner* m_spinner;
};

// The status under the bar: wrapped to its width, but kept to a few lines
// so a long translation cannot push the card's buttons off the sheet; the
// last kept line ends in an ellipsis, and the whole text is still read out.
class PanelStatusText : public QLabel {
public:
    PanelStatusText() {
        setWordWrap(true);
        setTextFormat(Qt::PlainText);
        // Lets clicks on the text go through to the widget behind it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setFullText(const QString& text) {
        m_full = text;
        setAccessibleName(text);
        reflow();
    }
    void setMaxLines(int lines) {
        m_maxLines = lines;
        reflow();
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QLabel::resizeEvent(e);
        reflow();
    }
    // Line breaks are measured with the current font, so a new font makes the old ones wrong.
    void changeEvent(QEvent* e) override {
        QLabel::changeEvent(e);
        if (e->type() == QEvent::FontChange) reflow();
    }

private:
    void reflow() {
        // Before the first layout there is no width to break at yet.
        const QString shown =
            width() > 1 ? breakTextLines(m_full, font(), width(), m_maxLines).lines.join(QLatin1Char('\n')) : m_full;
        // Setting a label's text asks for a new layout, which can resize it and lead back here;
        // the comparison ends that loop once the text has settled.
        if (shown != text()) setText(shown);
    }

    // The unbroken text. text() holds the version already split and perhaps shortened, so each
    // reflow() must start from this one.
    QString m_full;
    int m_maxLines = 4;
};

// ---- The panel ------------------------------------------------------------

CurrentSurahAudioPanel::CurrentSurahAudioPanel(QuranController& quran, QuranAudioDownloadController& downloads,
                                               PlaySurah onPlaySurah, QWidget* parent)
    : QWidget(parent), m_quran(quran), m_downloads(downloads), m_onPlaySurah(std::move(onPlaySurah)) {
    setObjectName(QStringLiteral("currentSurahAudioPanel"));
    // The children inherit this direction; the action button reads it to choose the side of its
    // icon.
    setLayoutDirection(Qt::RightToLeft);
    Registry& registry = Registry::instance();
    // The service is optional. Without it there is no playback state to show, and the primary
    // button can only repair or start the surah through the callback.
    if (registry.isRegistered<QuranAudioService>()) m_service = &registry.find<QuranAudioService>();
    const ReciterPalette palette = ReciterPalette::of(this);
    auto* column = new QVBoxLayout(this);
    // Each sum is the gap outside the painted card plus the padding inside it. The outer parts
    // match the insets in paintEvent(), and the side sum is repeated in resizeEvent(), so change
    // them together.
    column->setContentsMargins(16 + 14, 10 + 14, 16 + 14, 12 + 12);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    m_primary = new PanelPrimaryButton;
    m_primary->setObjectName(QStringLiteral("panelPrimary"));
    // Connected once for good: primaryAction() chooses what to do at the moment of the click,
    // while m_action gets a new function at each refresh().
    connect(m_primary, &QAbstractButton::clicked, this,
            [this] { runRecitationCommand(this, primaryAction(), kRecitationCardFailed); });
    header->addWidget(m_primary);
    auto* names = new QVBoxLayout;
    names->setSpacing(3);
    m_glyphHolder = new QWidget;
    auto* holderLayout = new QHBoxLayout(m_glyphHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    names->addWidget(m_glyphHolder);
    m_reciterLine = recitationLabel(QString(), 12.5, 500, palette.muted);
    m_reciterLine->setObjectName(QStringLiteral("panelReciter"));
    names->addWidget(m_reciterLine);
    header->addLayout(names, 1);
    column->addLayout(header);
    column->addSpacing(12);
    m_bar = new PanelProgressBar;
    m_bar->setObjectName(QStringLiteral("panelBar"));
    column->addWidget(m_bar);
    column->addSpacing(10);
    m_actionRow = new QWidget;
    column->addWidget(m_actionRow);
    // Starts with an empty action and so disabled, until refresh() gives it its real look and
    // task.
    m_action = new DownloadSheetActionButton(faSolid(0xF019),
                                             QCoreApplication::translate("CurrentSurahAudioPanel", "تحميل"), {});
    m_action->setObjectName(QStringLiteral("panelAction"));
    m_statusIcon = new FaIcon(faSolid(0xF519), 14, recitationGold());
    m_statusText = new PanelStatusText;
    m_statusText->setFont(bodyFont(12, 700));
    setTextColour(m_statusText, palette.muted);
    m_statusText->setObjectName(QStringLiteral("panelStatus"));
    // The button, icon and status have no parent until this call puts them into the layout of
    // m_actionRow, which then owns them.
    placeActionRow();

    // Accepts whatever an observable passes and ignores it, since refresh() reads all sources
    // again anyway.
    const auto again = [this](auto&&...) { refresh(); };
    m_watch.push_back(m_quran.currentSurahNumber.subscribe(again));
    m_watch.push_back(m_quran.currentSurahName.subscribe(again));
    m_watch.push_back(m_downloads.states.subscribe(again));
    m_watch.push_back(m_downloads.selectedReciterId.subscribe(again));
    if (m_service) m_watch.push_back(m_service->state().subscribe(again));
    // Comes last because it writes to the widgets created above.
    refresh();
}

CurrentSurahAudioPanel::~CurrentSurahAudioPanel() = default;

// Can be called again whenever m_narrow changes. Deleting the old layout also frees its nested
// layouts but not the widgets, which stay children of m_actionRow and are placed anew. The
// deletion has to come first, as a widget does not accept a second layout.
void CurrentSurahAudioPanel::placeActionRow() {
    // Narrower than 330: the button alone, the status under it.
    delete m_actionRow->layout();
    QLayout* layout = nullptr;
    auto* status = new QHBoxLayout;
    status->setSpacing(7);
    // Aligned to the top so that the icon stays beside the first line when the status wraps.
    status->addWidget(m_statusIcon, 0, Qt::AlignTop);
    status->addWidget(m_statusText, 1);
    m_statusText->setMaxLines(m_narrow ? 6 : 4);
    if (m_narrow) {
        auto* column = new QVBoxLayout;
        column->setSpacing(8);
        auto* buttonRow = new QHBoxLayout;
        buttonRow->addWidget(m_action);
        // Takes up the spare width, so the button keeps its own size.
        buttonRow->addStretch(1);
        column->addLayout(buttonRow);
        column->addLayout(status);
        layout = column;
    } else {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(m_action, 0, Qt::AlignTop);
        row->addLayout(status, 1);
        layout = row;
    }
    layout->setContentsMargins(0, 0, 0, 0);
    m_actionRow->setLayout(layout);
}

void CurrentSurahAudioPanel::refresh() {
    const ReciterPalette palette = ReciterPalette::of(this);
    const int surah = m_quran.currentSurahNumber.value();
    const SurahDownloadState d = m_downloads.stateFor(surah);
    const Recitation recitation = m_downloads.selectedRecitation();
    const QuranAudioPlaybackState* playback = m_service ? &m_service->currentState() : nullptr;
    m_facts = CurrentSurahFacts::of(surah, d, recitation, playback);
    // Download progress can bring many refreshes for the same surah, so the name is rebuilt only
    // when the surah changes or the holder is still empty.
    if (surah != m_shownSurah || m_glyphHolder->layout()->count() == 0) {
        m_shownSurah = surah;
        QLayout* holder = m_glyphHolder->layout();
        // takeAt() hands over the layout item but not its widget, so both are deleted. The stretch
        // item has no widget, and deleting null does nothing.
        while (QLayoutItem* item = holder->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        const QString name = m_quran.currentSurahName.value().isEmpty() ? formatNumerals(QString::number(surah))
                                                                        : m_quran.currentSurahName.value();
        // Only 1 to 114 are surah numbers; anything else is passed on without a number, leaving
        // just the name, or the digits when the name is empty.
        auto* glyph = new SurahNameGlyph(surah >= 1 && surah <= 114 ? std::optional<int>(surah) : std::nullopt, name,
                                         16, palette.ink, 1.5);
        glyph->setObjectName(QStringLiteral("panelSurah"));
        static_cast<QHBoxLayout*>(holder)->addWidget(glyph, 0, Qt::AlignLeading);
        static_cast<QHBoxLayout*>(holder)->addStretch(1);
    }
    // The header names whoever recites this surah now.
    Recitation header = recitation;
    // Playback may still run with a reciter other than the selected one. If the provider or that
    // recitation cannot be found, the header keeps the selected reciter.
    if (playback && playback->surahNumber == surah && playback->reciterId != recitation.id)
        if (auto* provider = Registry::instance().tryFind<QuranAudioSourceProvider>())
            if (auto playing = provider->recitationOrNull(playback->reciterId)) header = *playing;
    const QString reciter =
        header.arabicName.value_or(QCoreApplication::translate("CurrentSurahAudioPanel", "القارئ")) +
        QStringLiteral(" · ") + header.riwayah;
    setRecitationLabelText(m_reciterLine, reciter);
    m_bar->setValue(m_facts.bar);
    const QColor error = palette.dark ? kErrorDark : kErrorLight;
    m_statusIcon->setIcon(m_facts.broken ? faSolid(0xF071) : (m_facts.saved ? faRegular(0xF058) : faSolid(0xF519)));
    m_statusIcon->setColor(m_facts.broken ? error : recitationGold());
    const QString status = m_facts.sourceLine + QStringLiteral(" · ") + m_facts.statusText;
    m_statusText->setFullText(status);
    setTextColour(m_statusText, m_facts.broken ? error : palette.muted);

    // The actions below outlive this call. Capturing this reference binds them to the controller
    // itself, not to the local name, and the surah is copied, so a click acts on the surah the
    // button was set up for.
    QuranAudioDownloadController& downloads = m_downloads;
    std::function<void()> action;
    if (m_facts.saved) {
        m_action->setLook(faSolid(0xF1F8), QCoreApplication::translate("CurrentSurahAudioPanel", "حذف"), {});
        action = [this, &downloads, surah] {
            runRecitationCommand(this, downloads.deleteSurah(surah), kRecitationCardFailed);
        };
    } else if (m_facts.broken) {
        m_action->setLook(faSolid(0xF2F9), QCoreApplication::translate("CurrentSurahAudioPanel", "إصلاح"), error);
        action = [this, &downloads, surah] {
            runRecitationCommand(this, downloads.repairSurah(surah), kRecitationCardFailed);
        };
    } else {
        m_action->setLook(faSolid(0xF019), QCoreApplication::translate("CurrentSurahAudioPanel", "تحميل"), {});
        action = [this, &downloads, surah] {
            runRecitationCommand(this, downloads.downloadSurah(surah), kRecitationCardFailed);
        };
    }
    // An empty function disables the button during a download, while the look chosen above stays.
    m_action->setAction(m_facts.inProgress ? std::function<void()>() : action);

    // Busy is tested first, since an empty face is what brings up the spinner.
    if (m_facts.busy)
        m_primary->setFace(std::nullopt);
    else if (m_facts.playing)
        m_primary->setFace(faSolid(0xF04C));
    else if (m_facts.broken)
        m_primary->setFace(faSolid(0xF2F9));
    else
        m_primary->setFace(faSolid(0xF04B));
    m_primary->setEnabled(!m_facts.inProgress && !m_facts.busy);
    m_primary->setAccessibleName(m_facts.playing
                                     ? QCoreApplication::translate("CurrentSurahAudioPanel", "إيقاف مؤقت")
                                     : QCoreApplication::translate("CurrentSurahAudioPanel", "تشغيل السورة"));
}

// Picks one command from the last facts. Each branch returns after its wait, so facts that change
// meanwhile cannot start a second command. When another surah is playing, the playing, busy and
// paused flags are all false, and the click starts this surah.
QCoro::Task<void> CurrentSurahAudioPanel::primaryAction() {
    const int surah = m_quran.currentSurahNumber.value();
    if (m_facts.broken) {
        QCoro::Task<void> repair = m_downloads.repairSurah(surah);
        co_await std::move(repair);
        co_return;
    }
    if (m_service && (m_facts.playing || m_facts.busy)) {
        QCoro::Task<void> pause = m_service->pause();
        co_await std::move(pause);
        co_return;
    }
    if (m_service && m_facts.paused) {
        QCoro::Task<void> resume = m_service->resume();
        co_await std::move(resume);
        co_return;
    }
    if (m_onPlaySurah) {
        QCoro::Task<void> play = m_onPlaySurah(surah);
        co_await std::move(play);
    }
}

void CurrentSurahAudioPanel::paintEvent(QPaintEvent*) {
    const bool dark = AppColors::isDark(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Adds half a pixel to the outer margins of 16, 10 and 12, so the 1-wide border is drawn
    // sharp.
    const QRectF card = QRectF(rect()).adjusted(16.5, 10.5, -16.5, -12.5);
    QColor fill = dark ? QColor(255, 255, 255, 14) : QColor(255, 255, 255, 200);
    p.setBrush(fill);
    p.setPen(QPen(recitationGold(dark ? 0.18 : 0.12), 1));
    p.drawRoundedRect(card, 24, 24);
}

void CurrentSurahAudioPanel::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Measures the room inside the margins: a panel 390 wide leaves exactly 330 and stays wide,
    // 389 turns narrow.
    const bool narrow = width() - 2 * (16 + 14) < 330;
    // Rebuilds the row only when the limit is crossed, not at each step of a resize.
    if (narrow != m_narrow) {
        m_narrow = narrow;
        placeActionRow();
    }
}

void CurrentSurahAudioPanel::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::PaletteChange && m_glyphHolder) {
        // The surah name receives its ink colour when it is created, so a new palette needs a new
        // widget; -1 matches no surah and forces refresh() to build one.
        m_shownSurah = -1;
        refresh();
    }
}
