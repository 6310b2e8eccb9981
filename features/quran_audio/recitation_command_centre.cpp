#include "features/quran_audio/recitation_command_centre.h"

#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/services/settings_controller.h"
#include "core/startup/detached_task.h"
#include "core/study_marks/new_badge.h"
#include "core/study_marks/new_badges.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_text_styles.h"
#include "core/widgets/adaptive_segmented_control.h"
#include "core/widgets/adaptive_switch.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/clear_layout.h"
#include "core/widgets/fa_icon.h"
#include "core/widgets/thin_scroll_bars.h"
#include "core/widgets/sheets/smooth_draggable_sheet.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran_base/names/surah_name_glyph.h"
#include "features/quran_audio/current_surah_audio_panel.h"
#include "features/quran_audio/quran_audio_download_controller.h"
#include "features/quran_audio/quran_audio_service.h"
#include "features/quran_audio/recitation_sheet_helpers.h"
#include "features/quran_audio/recitation_views.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace {

QuranAudioDownloadsSheet::ReciterDownloadsOpener& downloadsOpener() {
    static QuranAudioDownloadsSheet::ReciterDownloadsOpener opener;
    return opener;
}

struct SheetInks {
    QColor ink, muted, hairline;
    bool dark = false;
    static SheetInks of(const QWidget* w) {
        const bool dark = AppColors::isDark(w);
        return dark ? SheetInks{QColor(255, 255, 255, 235), QColor(255, 255, 255, 148), QColor(255, 255, 255, 20), true}
                    : SheetInks{QColor(0xFF2E251B), QColor(0xFF8B8174), QColor(0xFFE4DED3), false};
    }
    QColor optionsFill() const { return dark ? QColor(255, 255, 255, 12) : QColor(255, 255, 255, 190); }
};

SettingsController* settingsStore() { return Registry::instance().tryFind<SettingsController>(); }
QuranAudioService* recitationService() {
    Registry& registry = Registry::instance();
    return registry.isRegistered<QuranAudioService>() ? &registry.find<QuranAudioService>() : nullptr;
}

QString timesLabel(int times) {
    return times == -1 ? QStringLiteral("∞") : formatNumerals(QString::number(times)) + QStringLiteral("×");
}

QString factorText(double factor) {
    return factor == std::floor(factor) ? QString::number(int(factor)) : QString::number(factor, 'g', 3);
}

QWidget* heading(const QString& text, const SheetInks& inks) {
    QLabel* label = recitationLabel(text, 15, 800, inks.ink);
    label->setContentsMargins(4, 18, 4, 8);
    return label;
}

// A 40 × 40 glyph action; without an action it is faded and inert.
class IconAction : public TapTarget {
public:
    IconAction(const QString& tooltip, FaGlyph glyph, QColor colour, std::function<void()> action)
        : TapTarget(action ? action : std::function<void()>([] {})), m_glyph(glyph), m_colour(colour),
          m_enabled(static_cast<bool>(action)) {
        setFixedSize(40, 40);
        setToolTip(tooltip);
        setAccessibleName(tooltip);
        setEnabled(m_enabled);
        setFocusPolicy(m_enabled ? Qt::StrongFocus : Qt::NoFocus);
        setCursor(m_enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor c = m_colour;
        if (!m_enabled) c.setAlphaF(c.alphaF() * 0.35);
        if (hasKeyboardFocus()) {
            p.setPen(QPen(recitationGold(), 1.6));
            p.drawEllipse(QRectF(rect()).adjusted(3, 3, -3, -3));
        }
        FaIcon::paint(p, QRectF(rect()), m_glyph, 16, c);
    }

private:
    FaGlyph m_glyph;
    QColor m_colour;
    bool m_enabled;
};

// A stand-in portrait until the reciters' portraits reach this sheet: the
// name's first letter in a gold-ringed round tile.
class ReciterInitial : public QWidget {
public:
    ReciterInitial(QString name, int size, bool selected) : m_name(std::move(name)), m_selected(selected) {
        setFixedSize(size, size);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setPen(m_selected ? QPen(recitationGold(), 2) : QPen(recitationGold(0.3), 1));
        p.setBrush(recitationGold(0.16));
        p.drawRoundedRect(box, 14, 14);
        QString letter = m_name.trimmed();
        if (letter.startsWith(QStringLiteral("ال")) && letter.size() > 2) letter = letter.mid(2);
        p.setPen(recitationGold());
        p.setFont(recitationFont(width() * 0.42, 800));
        p.drawText(box, Qt::AlignCenter, letter.left(1));
    }

private:
    QString m_name;
    bool m_selected;
};

QWidget* optionTile(const QString& title, const QString& subtitle, bool value, std::function<void(bool)> onChanged,
                    const SheetInks& inks, const QString& badge = {}, const QString& objectName = {}) {
    auto* tile = new RecitationTile([onChanged, value] { onChanged(!value); }, Qt::transparent, {}, 0);
    tile->setObjectName(objectName);
    tile->setProperty("value", value);
    tile->setFocusPolicy(Qt::StrongFocus);
    tile->setAccessibleName(title);
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    auto* toggle = new AdaptiveSwitch(AdaptiveSwitch::Options{.value = value, .onChanged = onChanged});
    row->addWidget(toggle, 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->setSpacing(3);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(recitationLabel(title, 14, 800, inks.ink, true));
    if (!badge.isEmpty()) titleRow->addWidget(NewBadge::tag(badge));
    titleRow->addStretch(1);
    text->addLayout(titleRow);
    text->addWidget(recitationLabel(subtitle, 12, 400, inks.muted, true));
    row->addLayout(text, 1);
    column->addLayout(row);
    column->addWidget(recitationDivider(inks.hairline));
    return tile;
}

// A picker sheet: a title, an optional search field, and a list rebuilt
// from the query; a row closes the sheet with its value.
struct PickerRow {
    QVariant value;
    QStringList candidates;
    std::function<QWidget*()> build;
};

class PickerBody : public QWidget {
public:
    PickerBody(const QString& title, const QString& hint, QList<PickerRow> rows) : m_rows(std::move(rows)) {
        setObjectName(QStringLiteral("recitationPicker"));
        setLayoutDirection(Qt::RightToLeft);
        const SheetInks inks = SheetInks::of(this);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 14, 0, 0);
        column->setSpacing(10);
        QLabel* head = recitationLabel(title, 19, 900, inks.ink);
        head->setObjectName(QStringLiteral("pickerTitle"));
        head->setAlignment(Qt::AlignHCenter);
        column->addWidget(head);
        if (!hint.isEmpty()) {
            m_search = new QLineEdit;
            m_search->setObjectName(QStringLiteral("pickerSearch"));
            m_search->setPlaceholderText(hint);
            m_search->setClearButtonEnabled(true);
            m_search->setFont(recitationFont(14));
            m_search->setMinimumHeight(38);
            m_search->addAction(new QAction(this), QLineEdit::LeadingPosition);
            auto* searchRow = new QHBoxLayout;
            searchRow->setContentsMargins(16, 0, 16, 0);
            searchRow->addWidget(new FaIcon(faSolid(0xF002), 14, inks.muted));
            searchRow->addWidget(m_search, 1);
            column->addLayout(searchRow);
            QObject::connect(m_search, &QLineEdit::textChanged, this, [this](const QString&) { fill(); });
        }
        column->addWidget(recitationDivider(inks.hairline));
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->viewport()->setAutoFillBackground(false);
        useThinScrollBars(scroll);
        auto* list = new QWidget;
        list->setAutoFillBackground(false);
        m_list = new QVBoxLayout(list);
        m_list->setContentsMargins(12, 0, 12, 16);
        m_list->setSpacing(0);
        scroll->setWidget(list);
        column->addWidget(scroll, 1);
        fill();
    }

private:
    void fill() {
        const SheetInks inks = SheetInks::of(this);
        clearLayout(m_list);
        const QString query = m_search ? m_search->text() : QString();
        int shown = 0;
        for (const PickerRow& row : m_rows) {
            if (!matchesPickerQuery(query, row.candidates)) continue;
            if (shown++ > 0) m_list->addWidget(recitationDivider(inks.hairline));
            const QVariant value = row.value;
            auto* tile = new RecitationTile(
                [this, value] {
                    if (SheetRoute* route = SheetRoute::of(this)) route->close(value);
                },
                Qt::transparent, {}, 10);
            tile->setObjectName(QStringLiteral("pickerRow"));
            tile->setProperty("value", value);
            tile->setFocusPolicy(Qt::StrongFocus);
            auto* layout = new QHBoxLayout(tile);
            layout->setContentsMargins(8, 8, 8, 8);
            layout->addWidget(row.build(), 1);
            m_list->addWidget(tile);
        }
        if (shown == 0) {
            QLabel* none = recitationLabel(QStringLiteral("لا توجد نتائج"), 14, 600, inks.muted, true);
            none->setObjectName(QStringLiteral("pickerNone"));
            none->setAlignment(Qt::AlignHCenter);
            none->setContentsMargins(0, 32, 0, 0);
            m_list->addWidget(none);
        }
        m_list->addStretch(1);
    }

    QList<PickerRow> m_rows;
    QLineEdit* m_search = nullptr;
    QVBoxLayout* m_list = nullptr;
};

// The round number badge of picker rows.
class NumberBadge : public QWidget {
public:
    explicit NumberBadge(QString text) : m_text(std::move(text)) {
        setFixedSize(38, 38);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const bool dark = AppColors::isDark(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(recitationGold(dark ? 0.18 : 0.12));
        p.setPen(QPen(recitationGold(dark ? 0.42 : 0.30), 1));
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        p.setPen(SheetInks::of(this).ink);
        p.setFont(recitationFont(13, 800));
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

QWidget* badgeRow(const QString& number, QWidget* title, const QString& subtitle, const SheetInks& inks) {
    auto* face = new QWidget;
    face->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(face);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new NumberBadge(number));
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(title, 0, Qt::AlignLeading);
    text->addWidget(recitationLabel(subtitle, 12, 500, inks.muted));
    row->addLayout(text, 1);
    return face;
}

qreal pickerHeight(const QWidget* context, qreal small, qreal medium, qreal large) {
    return adaptiveSheetHeightFactor(context, small, medium, large);
}

}  // namespace

void QuranAudioDownloadsSheet::setReciterDownloadsOpener(ReciterDownloadsOpener opener) {
    downloadsOpener() = std::move(opener);
}

// ---- Start-up ---------------------------------------------------------------

QuranAudioDownloadsSheet::QuranAudioDownloadsSheet(QuranController& quran, QuranAudioDownloadController& downloads,
                                                   PlaySurah onPlaySurah, QWidget* parent)
    : QWidget(parent), m_quran(quran), m_downloads(downloads), m_onPlaySurah(std::move(onPlaySurah)) {
    setObjectName(QStringLiteral("quranAudioDownloadsSheet"));
    setLayoutDirection(Qt::RightToLeft);
    readStartState();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(0);
    m_handle = new QWidget;
    m_handle->setFixedSize(42, 4);
    m_handle->setAutoFillBackground(true);
    column->addWidget(m_handle, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    m_title = recitationLabel(QStringLiteral("التلاوة والتنزيلات"), 24, 900, QColor());
    m_title->setObjectName(QStringLiteral("commandCentreTitle"));
    m_title->setContentsMargins(20, 0, 20, 0);
    column->addWidget(m_title);
    m_subtitle = recitationLabel(QStringLiteral("استمع الآن، واحفظ السور للاستماع دون اتصال."), 13, 400, QColor(), true);
    m_subtitle->setContentsMargins(20, 4, 20, 0);
    column->addWidget(m_subtitle);
    column->addWidget(new CurrentSurahAudioPanel(m_quran, m_downloads, m_onPlaySurah));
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
    m_watch.push_back(m_downloads.selectedReciterId.subscribe([this](const QString&) { rebuildBody(); }));
    if (SettingsController* store = settingsStore()) {
        m_watch.push_back(store->readerAudioAyahHighlight.subscribe([this](bool) { rebuildBody(); }));
        m_watch.push_back(store->audioContinueToNextSurah.subscribe([this](bool) { rebuildBody(); }));
    }
    rebuildBody();
    startDetachedLogging(readPageOffer(), QStringLiteral("[QuranAudio] page offer not read: "));
}

QuranAudioDownloadsSheet::~QuranAudioDownloadsSheet() = default;

void QuranAudioDownloadsSheet::readStartState() {
    m_options = RecitationOptions::fromSettings(settingsStore());
    m_readerPage = m_quran.currentPage.value();
    const QList<SurahModel>& list = m_quran.surahs.value();
    int surah = m_quran.currentSurahNumber.value();
    if (surah < 1 || surah > 114) surah = list.isEmpty() ? 1 : list.first().num;
    int ayah = 1;
    QuranAudioService* service = recitationService();
    if (service && service->currentState().surahNumber == surah) ayah = service->currentState().ayahNumber.value_or(1);
    const int count = ayahCountFor(surah);
    m_passage.surahNum = surah;
    m_passage.fromAyah = std::clamp(ayah, 1, count);
    m_passage.toAyah = count;
    if (service) m_options.speed = service->currentState().playbackSpeed;
}

QCoro::Task<void> QuranAudioDownloadsSheet::readPageOffer() {
    QPointer<QuranAudioDownloadsSheet> self(this);
    QList<QuranAudioRange> offer;
    try {
        QCoro::Task<QList<QuranAudioRange>> read = pageRepeatRanges(m_quran, m_readerPage);
        offer = co_await std::move(read);
    } catch (const std::exception&) {
        offer.clear();
    }
    if (!self || offer.isEmpty()) co_return;
    changeState([&] { m_pageOffer = offer; });
}

int QuranAudioDownloadsSheet::ayahCountFor(int surah) const {
    for (const SurahModel& s : m_quran.surahs.value())
        if (s.num == surah) return std::max(1, s.ayahCount);
    return 1;
}

QString QuranAudioDownloadsSheet::surahName(int surah) const {
    for (const SurahModel& s : m_quran.surahs.value())
        if (s.num == surah) return s.nameAr;
    return formatNumerals(QString::number(surah));
}

void QuranAudioDownloadsSheet::changeState(const std::function<void()>& change) {
    change();
    rebuildBody();
}

// ---- The body ---------------------------------------------------------------

void QuranAudioDownloadsSheet::rebuildBody() {
    if (!m_scroll) return;
    const int scrolled = m_scroll->verticalScrollBar()->value();
    const QString focused = focusWidget() && isAncestorOf(focusWidget()) ? focusWidget()->objectName() : QString();
    QWidget* old = m_scroll->takeWidget();
    if (old) {
        old->hide();
        old->deleteLater();
    }
    const SheetInks inks = SheetInks::of(this);
    if (m_quran.surahs.value().isEmpty()) {
        QLabel* wait = recitationLabel(QStringLiteral("جاري تحميل الفهرس"), 15, 600, inks.muted, true);
        wait->setAlignment(Qt::AlignCenter);
        m_body = wait;
    } else {
        m_body = buildCommandCenter();
    }
    m_body->setAutoFillBackground(false);
    m_scroll->setWidget(m_body);
    m_scroll->verticalScrollBar()->setValue(scrolled);
    if (!focused.isEmpty())
        if (QWidget* again = m_body->findChild<QWidget*>(focused)) again->setFocus(Qt::OtherFocusReason);
}

QWidget* QuranAudioDownloadsSheet::buildCommandCenter() {
    const SheetInks inks = SheetInks::of(this);
    auto* centre = new QWidget;
    centre->setObjectName(QStringLiteral("commandCentre"));
    auto* column = new QVBoxLayout(centre);
    column->setContentsMargins(16, 14 - 18, 16, 18);
    column->setSpacing(0);
    const Recitation recitation = m_downloads.selectedRecitation();
    const int count = ayahCountFor(m_passage.surahNum);
    column->addWidget(heading(QStringLiteral("حدد المقطع"), inks));
    column->addWidget(rangeCard(recitation, count));
    column->addWidget(heading(QStringLiteral("القارئ"), inks));
    column->addWidget(reciterRow(recitation));
    if (downloadsOpener()) {
        QPointer<QuranAudioDownloadsSheet> self(this);
        auto* manage = new RecitationTile(
            [self, recitation] {
                if (self) startDetached(downloadsOpener()(self, recitation));
            },
            Qt::transparent, {}, 12);
        manage->setObjectName(QStringLiteral("manageReciterDownloads"));
        manage->setFocusPolicy(Qt::StrongFocus);
        auto* row = new QHBoxLayout(manage);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(10);
        row->addWidget(new FaIcon(faSolid(0xF019), 14, recitationGold()));
        row->addWidget(recitationLabel(QStringLiteral("إدارة تنزيلات هذا القارئ"), 13.5, 700, recitationGold()), 1);
        column->addWidget(manage);
    }
    column->addWidget(heading(QStringLiteral("خيارات التلاوة"), inks));
    column->addWidget(optionsCard(recitation));
    column->addWidget(heading(QStringLiteral("سرعة التلاوة"), inks));
    column->addWidget(speedSelector());
    column->addSpacing(20);
    QPointer<QuranAudioDownloadsSheet> self(this);
    auto* start = new DownloadSheetActionButton(
        faSolid(0xF04B), QStringLiteral("ابدأ التلاوة بهذه الإعدادات"),
        [self] {
            if (self) startDetached(self->startConfiguredPlayback());
        },
        true, {}, std::numeric_limits<qreal>::infinity());
    start->setObjectName(QStringLiteral("startRecitation"));
    column->addWidget(start);
    column->addStretch(1);
    return centre;
}

QWidget* QuranAudioDownloadsSheet::rangeCard(const Recitation& recitation, int ayahCount) {
    const SheetInks inks = SheetInks::of(this);
    const bool structured = m_passage.segmentMode != QuranAudioSegmentMode::ayahs;
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* modes = new AdaptiveSegmentedControl(AdaptiveSegmentedControl::Options{
        .labels = {QStringLiteral("آيات"), QStringLiteral("ثمن"), QStringLiteral("حزب"), QStringLiteral("جزء")},
        .selectedIndex = int(m_passage.segmentMode),
        .onChanged = [this](int index) { setSegmentMode(QuranAudioSegmentMode(index)); }});
    modes->setObjectName(QStringLiteral("segmentModes"));
    column->addWidget(modes);

    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("rangeCard"));
    card->setAttribute(Qt::WA_StyledBackground, true);
    card->setStyleSheet(QStringLiteral("#rangeCard { background: %1; border: 1px solid %2; border-radius: 18px; }")
                            .arg(inks.optionsFill().name(QColor::HexArgb), inks.hairline.name(QColor::HexArgb)));
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(1, 1, 1, 1);
    rows->setSpacing(0);
    QPointer<QuranAudioDownloadsSheet> self(this);
    const QuranAudioSegmentMode mode = m_passage.segmentMode;
    auto* head = new RecitationTile(
        [self, structured, mode] {
            if (!self) return;
            if (structured)
                startDetached(self->pickStructuredSegment(mode));
            else
                startDetached(self->pickSurah());
        },
        Qt::transparent, {}, 16);
    head->setObjectName(QStringLiteral("rangeHeader"));
    head->setFocusPolicy(Qt::StrongFocus);
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(14, 12, 14, 12);
    headRow->setSpacing(8);
    headRow->addWidget(recitationLabel(structured ? QStringLiteral("المقطع") : QStringLiteral("السورة"), 13, 800,
                                       inks.muted));
    headRow->addStretch(1);
    if (structured) {
        auto* names = new QVBoxLayout;
        names->setSpacing(2);
        if (m_passage.segmentTitle) {
            auto* title = new QLabel;
            title->setText(*m_passage.segmentTitle);
            title->setFont(AppTextStyles::quranText(16, 1.35).font());
            QPalette tp = title->palette();
            tp.setColor(QPalette::WindowText, inks.ink);
            title->setPalette(tp);
            title->setObjectName(QStringLiteral("segmentTitle"));
            names->addWidget(title, 0, Qt::AlignTrailing);
        } else {
            QLabel* prompt = recitationLabel(segmentPickerTitle(mode), 14, 800, inks.ink);
            prompt->setObjectName(QStringLiteral("segmentTitle"));
            names->addWidget(prompt, 0, Qt::AlignTrailing);
        }
        if (m_passage.segmentSubtitle)
            names->addWidget(recitationLabel(*m_passage.segmentSubtitle, 12, 800, inks.muted), 0, Qt::AlignTrailing);
        headRow->addLayout(names);
    } else {
        auto* glyph = new SurahNameGlyph(m_passage.surahNum, surahName(m_passage.surahNum), 15, inks.ink, 1.5);
        glyph->setObjectName(QStringLiteral("rangeSurah"));
        glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
        headRow->addWidget(glyph);
    }
    headRow->addWidget(new FaIcon(faSolid(0xF053), 11, inks.muted));
    rows->addWidget(head);
    if (structured) {
        rows->addWidget(recitationDivider(inks.hairline));
        const QList<QuranAudioRange> ranges = m_passage.effectiveRanges();
        QString summary;
        if (ranges.isEmpty())
            summary = QStringLiteral("اختر ") + segmentUnitWord(mode) + QStringLiteral(" لتحديد بداية المقطع ونهايته.");
        else
            summary = QStringLiteral("من سورة ") + surahName(ranges.first().surah) + QLatin1Char(' ') +
                      formatNumerals(QString::number(ranges.first().fromAyah)) + QStringLiteral(" إلى سورة ") +
                      surahName(ranges.last().surah) + QLatin1Char(' ') +
                      formatNumerals(QString::number(ranges.last().toAyah));
        QLabel* line = recitationLabel(summary, 12.5, 600, inks.muted, true);
        line->setObjectName(QStringLiteral("segmentSummary"));
        line->setContentsMargins(14, 10, 14, 10);
        rows->addWidget(line);
    }
    rows->addWidget(recitationDivider(inks.hairline));
    rows->addWidget(ayahStepper(QStringLiteral("من آية"), m_passage.fromAyah, true, structured, ayahCount));
    rows->addWidget(recitationDivider(inks.hairline));
    rows->addWidget(ayahStepper(QStringLiteral("إلى آية"), m_passage.toAyah, false, structured, ayahCount));
    if (ayahCount > 1) {
        QLabel* count = recitationLabel(QStringLiteral("السورة تحتوي على ") + formatNumerals(QString::number(ayahCount)) +
                                            QStringLiteral(" آية"),
                                        12, 500, inks.muted, true);
        count->setObjectName(QStringLiteral("surahAyahCount"));
        count->setContentsMargins(14, 2, 14, 10);
        rows->addWidget(count);
    }
    if (!structured && !m_pageOffer.isEmpty() && recitation.hasAyahTimings()) {
        rows->addWidget(recitationDivider(inks.hairline));
        rows->addWidget(pageRepeatRow());
    }
    column->addWidget(card);
    return holder;
}

QWidget* QuranAudioDownloadsSheet::ayahStepper(const QString& label, int value, bool isFirst, bool dimmed,
                                               int ayahCount) {
    const SheetInks inks = SheetInks::of(this);
    const QColor ink = dimmed ? inks.muted : inks.ink;
    auto* row = new QWidget;
    row->setObjectName(isFirst ? QStringLiteral("fromAyahRow") : QStringLiteral("toAyahRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(14, 4, 8, 4);
    line->setSpacing(0);
    line->addWidget(recitationLabel(label, 12.5, 800, inks.muted));
    line->addStretch(1);
    QPointer<QuranAudioDownloadsSheet> self(this);
    std::function<void()> minus, plus;
    if (!dimmed) {
        minus = [self, isFirst] {
            if (self) self->nudgeAyah(-1, isFirst);
        };
        plus = [self, isFirst] {
            if (self) self->nudgeAyah(+1, isFirst);
        };
    }
    auto* less = new IconAction(QStringLiteral("نقص"), faSolid(0xF068), ink, minus);
    less->setObjectName(isFirst ? QStringLiteral("fromAyahMinus") : QStringLiteral("toAyahMinus"));
    line->addWidget(less);
    line->addSpacing(8);
    auto* field = new RangeAyahField(
        value, ayahCount, label,
        [self, isFirst](int ayah) {
            if (self) self->setTypedAyah(ayah, isFirst);
        },
        [self](TypedAyahProblem problem) {
            if (self) self->rejectTypedAyah(problem);
        });
    field->setObjectName(isFirst ? QStringLiteral("fromAyahField") : QStringLiteral("toAyahField"));
    field->setFixedWidth(72);
    field->setFont(recitationFont(17, 900));
    field->setEnabled(!dimmed);
    field->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 10px; padding: 4px; color: %2; "
                                        "background: transparent; } QLineEdit:focus { border: 1.6px solid %3; }")
                             .arg(inks.hairline.name(QColor::HexArgb), ink.name(QColor::HexArgb),
                                  recitationGold().name(QColor::HexArgb)));
    line->addWidget(field);
    line->addSpacing(8);
    auto* more = new IconAction(QStringLiteral("زد"), faSolid(0x2B), ink, plus);
    more->setObjectName(isFirst ? QStringLiteral("fromAyahPlus") : QStringLiteral("toAyahPlus"));
    line->addWidget(more);
    return row;
}

QWidget* QuranAudioDownloadsSheet::pageRepeatRow() {
    const SheetInks inks = SheetInks::of(this);
    QPointer<QuranAudioDownloadsSheet> self(this);
    auto* tile = new RecitationTile(
        [self] {
            if (self) self->repeatPage();
        },
        Qt::transparent, {}, 16);
    tile->setObjectName(QStringLiteral("pageRepeatRow"));
    tile->setFocusPolicy(Qt::StrongFocus);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    row->addWidget(new FaIcon(faSolid(0xF363), 15, recitationGold()), 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->setSpacing(3);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(
        recitationLabel(QStringLiteral("كرر الصفحة ") + formatNumerals(QString::number(m_readerPage)), 14, 800, inks.ink));
    titleRow->addWidget(NewBadge::tag(QStringLiteral("reader.pageRepeat")));
    titleRow->addStretch(1);
    text->addLayout(titleRow);
    const QuranAudioRange first = m_pageOffer.first(), last = m_pageOffer.last();
    const QString span =
        first.surah == last.surah
            ? QStringLiteral("من الآية ") + formatNumerals(QString::number(first.fromAyah)) + QStringLiteral(" إلى ") +
                  formatNumerals(QString::number(last.toAyah))
            : QStringLiteral("من ") + surahName(first.surah) + QLatin1Char(' ') +
                  formatNumerals(QString::number(first.fromAyah)) + QStringLiteral(" إلى ") + surahName(last.surah) +
                  QLatin1Char(' ') + formatNumerals(QString::number(last.toAyah));
    QLabel* spanLabel = recitationLabel(span, 12, 500, inks.muted, true);
    spanLabel->setObjectName(QStringLiteral("pageRepeatSpan"));
    text->addWidget(spanLabel);
    row->addLayout(text, 1);
    const bool inForce = !m_passage.pageRanges.isEmpty();
    tile->setProperty("inForce", inForce);
    row->addWidget(inForce ? new FaIcon(faSolid(0xF00C), 14, recitationGold())
                           : new FaIcon(faSolid(0xF053), 11, inks.muted));
    return tile;
}

QWidget* QuranAudioDownloadsSheet::reciterRow(const Recitation& recitation) {
    const SheetInks inks = SheetInks::of(this);
    QPointer<QuranAudioDownloadsSheet> self(this);
    auto* tile = new RecitationTile(
        [self] {
            if (self) startDetached(self->pickReciter());
        },
        inks.optionsFill(), inks.hairline, 18);
    tile->setObjectName(QStringLiteral("reciterRow"));
    tile->setFocusPolicy(Qt::StrongFocus);
    const QString name = recitation.arabicName.value_or(recitation.id);
    tile->setAccessibleName(name);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    row->addWidget(new ReciterInitial(name, 44, true));
    auto* text = new QVBoxLayout;
    text->setSpacing(3);
    QLabel* nameLabel = recitationLabel(name, 14.5, 800, inks.ink);
    nameLabel->setObjectName(QStringLiteral("reciterName"));
    text->addWidget(nameLabel);
    QLabel* riwayah = recitationLabel(recitation.riwayah + (recitation.hasAyahTimings()
                                                                 ? QStringLiteral(" · يدعم التحديد آية بآية")
                                                                 : QStringLiteral(" · تشغيل السورة فقط")),
                                      12, 500, inks.muted, true);
    riwayah->setObjectName(QStringLiteral("reciterRiwayah"));
    text->addWidget(riwayah);
    row->addLayout(text, 1);
    row->addWidget(new FaIcon(faSolid(0xF053), 11, inks.muted));
    return tile;
}

void QuranAudioDownloadsSheet::changeOptions(const std::function<void(RecitationOptions&)> change) {
    changeState([&] { change(m_options); });
    m_options.saveRepeats(settingsStore());
}

QWidget* QuranAudioDownloadsSheet::optionsCard(const Recitation& recitation) {
    const SheetInks inks = SheetInks::of(this);
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("optionsCard"));
    card->setAttribute(Qt::WA_StyledBackground, true);
    card->setStyleSheet(QStringLiteral("#optionsCard { background: %1; border: 1px solid %2; border-radius: 18px; }")
                            .arg(inks.optionsFill().name(QColor::HexArgb), inks.hairline.name(QColor::HexArgb)));
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(1, 4, 1, 4);
    rows->setSpacing(0);
    QPointer<QuranAudioDownloadsSheet> self(this);
    if (SettingsController* store = settingsStore()) {
        rows->addWidget(optionTile(QStringLiteral("تظليل الآية وتتبعها في المصحف"),
                                   QStringLiteral("يبقي المصحف متزامناً مع الآية المسموعة."),
                                   store->readerAudioAyahHighlight.value(),
                                   [store](bool on) { store->setReaderAudioAyahHighlight(on); }, inks, {},
                                   QStringLiteral("optionHighlight")));
        rows->addWidget(optionTile(
            QStringLiteral("متابعة التلاوة إلى السورة التالية"),
            QStringLiteral("عند انتهاء السورة تبدأ التي بعدها. لا يؤثر على «تشغيل الكل» ولا على القوائم، فتلك تُكمل دائماً."),
            store->audioContinueToNextSurah.value(), [store](bool on) { store->setAudioContinueToNextSurah(on); }, inks,
            {}, QStringLiteral("optionNextSurah")));
    }
    if (!recitation.hasAyahTimings()) {
        auto* note = new QWidget;
        note->setObjectName(QStringLiteral("untimedRepeatNote"));
        auto* noteRow = new QHBoxLayout(note);
        noteRow->setContentsMargins(14, 12, 14, 12);
        noteRow->setSpacing(10);
        noteRow->addWidget(new FaIcon(faSolid(0xF05A), 14, recitationGold()), 0, Qt::AlignTop);
        noteRow->addWidget(recitationLabel(QStringLiteral("تكرار الآية والمقطع والصفحة ووضع التلقين تحتاج توقيتات الآيات، "
                                                          "ولا تتوفر لهذا القارئ. اختر قارئاً يدعم التحديد آية بآية، أو "
                                                          "كرّر السورة كاملة."),
                                           12.5, 500, inks.muted, true),
                           1);
        rows->addWidget(note);
        rows->addWidget(recitationDivider(inks.hairline));
        rows->addWidget(optionTile(QStringLiteral("تكرار السورة"), QStringLiteral("تُعاد السورة من أولها كلما انتهت، حتى توقفها."),
                                   m_options.repeatSurah,
                                   [self](bool on) {
                                       if (self) self->changeState([&] { self->m_options.repeatSurah = on; });
                                   },
                                   inks, {}, QStringLiteral("optionRepeatSurah")));
        return card;
    }
    rows->addWidget(optionTile(QStringLiteral("تكرار الآية"), QStringLiteral("كل آية من المقطع تُتلى بعدد المرات، ثم التي بعدها."),
                               m_options.repeatEachAyah,
                               [self](bool on) {
                                   if (self) self->changeOptions([on](RecitationOptions& o) { o.repeatEachAyah = on; });
                               },
                               inks, {}, QStringLiteral("optionRepeatAyah")));
    rows->addWidget(repeatDetails(
        m_options.repeatEachAyah, m_options.ayahRepeatCount,
        [self](int times) {
            if (self) self->changeOptions([times](RecitationOptions& o) { o.ayahRepeatCount = times; });
        },
        m_options.ayahRepeatGap,
        [self](QuranRepeatGap gap) {
            if (self) self->changeOptions([gap](RecitationOptions& o) { o.ayahRepeatGap = gap; });
        },
        QStringLiteral("الآية"), !m_options.talqeen));
    rows->addWidget(optionTile(QStringLiteral("تكرار المقطع"),
                               m_options.repeatEachAyah ? QStringLiteral("بعد آخر آية يعود المقطع من أوله، آيةً آية كما سبق.")
                                                        : QStringLiteral("يعيد المقطع من بدايته إلى نهايته."),
                               m_options.repeatPassage,
                               [self](bool on) {
                                   if (self) self->changeOptions([on](RecitationOptions& o) { o.repeatPassage = on; });
                               },
                               inks, {}, QStringLiteral("optionRepeatPassage")));
    rows->addWidget(repeatDetails(
        m_options.repeatPassage, m_options.passageRepeatCount,
        [self](int times) {
            if (self) self->changeOptions([times](RecitationOptions& o) { o.passageRepeatCount = times; });
        },
        m_options.passageRepeatGap,
        [self](QuranRepeatGap gap) {
            if (self) self->changeOptions([gap](RecitationOptions& o) { o.passageRepeatGap = gap; });
        },
        QStringLiteral("المقطع"), true));
    rows->addWidget(optionTile(
        QStringLiteral("وضع التلقين"),
        m_options.repeatEachAyah ? QStringLiteral("بعد كل مرة تُتلى فيها الآية يتوقف القارئ لتعيدها بعده.")
                                 : QStringLiteral("تُتلى الآية ثم يتوقف القارئ لتعيدها بعده، ثم التي بعدها."),
        m_options.talqeen,
        [self](bool on) {
            if (!self) return;
            self->changeState([&] { self->m_options.talqeen = on; });
            if (SettingsController* store = settingsStore())
                store->setAudioTalqeen(on);
            else
                markNewFeatureOpened(QStringLiteral("reader.talqeen"));
        },
        inks, QStringLiteral("reader.talqeen"), QStringLiteral("optionTalqeen")));
    rows->addWidget(talqeenDetails());
    return card;
}

QWidget* QuranAudioDownloadsSheet::repeatDetails(bool visible, int times, std::function<void(int)> onTimes,
                                                 QuranRepeatGap gap, std::function<void(QuranRepeatGap)> onGap,
                                                 const QString& unit, bool showGap) {
    const SheetInks inks = SheetInks::of(this);
    auto* panel = new QWidget;
    panel->setObjectName(unit == QStringLiteral("الآية") ? QStringLiteral("ayahRepeatDetails")
                                                          : QStringLiteral("passageRepeatDetails"));
    panel->setVisible(visible);
    if (!visible) {
        panel->setFixedHeight(0);
        return panel;
    }
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(14, 8, 14, 12);
    column->setSpacing(8);
    column->addWidget(recitationLabel(QStringLiteral("عدد المرات"), 12.5, 700, inks.muted));
    int selected = 4;
    if (times != -1) {
        selected = 3;
        for (int i = 0; i < 4; ++i)
            if (kOfferedRepeatCounts.at(i) >= times) {
                selected = i;
                break;
            }
    }
    QStringList labels;
    for (int n : kOfferedRepeatCounts) labels << timesLabel(n);
    auto* counts = new AdaptiveSegmentedControl(AdaptiveSegmentedControl::Options{
        .labels = labels, .selectedIndex = selected, .onChanged = [onTimes](int index) {
            onTimes(kOfferedRepeatCounts.at(index));
        }});
    counts->setObjectName(QStringLiteral("repeatCounts"));
    column->addWidget(counts);
    if (showGap) {
        const QList<QuranRepeatGap> gaps = offeredRepeatGaps();
        const int i = int(gaps.indexOf(gap));
        const auto stepGap = [gaps, i, onGap](int step) {
            const int j = std::max(i, 0) + step;
            if (j >= 0 && j <= 10) onGap(gaps.at(j));
        };
        auto* gapRow = new QHBoxLayout;
        gapRow->setSpacing(4);
        gapRow->addWidget(recitationLabel(QStringLiteral("الفاصل بين المرات"), 12.5, 700, inks.muted), 1);
        auto* shorter = new IconAction(QStringLiteral("فاصل أقصر"), faSolid(0xF068), inks.ink,
                                       i > 0 ? std::function<void()>([stepGap] { stepGap(-1); }) : std::function<void()>());
        shorter->setObjectName(QStringLiteral("gapShorter"));
        gapRow->addWidget(shorter);
        QLabel* label = recitationLabel(repeatGapLabel(gap, unit), 13, 800, inks.ink, true);
        label->setObjectName(QStringLiteral("gapLabel"));
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumWidth(96);
        gapRow->addWidget(label);
        auto* longer = new IconAction(QStringLiteral("فاصل أطول"), faSolid(0x2B), inks.ink,
                                      i < 10 ? std::function<void()>([stepGap] { stepGap(+1); }) : std::function<void()>());
        longer->setObjectName(QStringLiteral("gapLonger"));
        gapRow->addWidget(longer);
        column->addLayout(gapRow);
    }
    column->addWidget(recitationDivider(inks.hairline));
    return panel;
}

QWidget* QuranAudioDownloadsSheet::talqeenDetails() {
    const SheetInks inks = SheetInks::of(this);
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("talqeenDetails"));
    panel->setVisible(m_options.talqeen);
    if (!m_options.talqeen) {
        panel->setFixedHeight(0);
        return panel;
    }
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(14, 8, 14, 12);
    column->setSpacing(8);
    column->addWidget(recitationLabel(QStringLiteral("مدة دورك، بالنسبة إلى طول الآية"), 12.5, 700, inks.muted));
    QStringList labels;
    for (double f : kOfferedTalqeenTurns) labels << formatNumerals(factorText(f)) + QStringLiteral("×");
    const int selected = std::max(0, int(kOfferedTalqeenTurns.indexOf(m_options.talqeenTurn)));
    QPointer<QuranAudioDownloadsSheet> self(this);
    auto* turns = new AdaptiveSegmentedControl(AdaptiveSegmentedControl::Options{
        .labels = labels, .selectedIndex = selected, .onChanged = [self](int index) {
            if (!self) return;
            const double factor = kOfferedTalqeenTurns.at(index);
            self->changeState([&] { self->m_options.talqeenTurn = factor; });
            if (SettingsController* store = settingsStore()) store->setAudioTalqeenTurn(QuranTalqeen{factor}.percent());
        }});
    turns->setObjectName(QStringLiteral("talqeenTurns"));
    column->addWidget(turns);
    return panel;
}

QWidget* QuranAudioDownloadsSheet::speedSelector() {
    QStringList labels;
    for (double s : kOfferedSpeeds) labels << factorText(s) + QStringLiteral("x");
    const int selected = std::max(0, int(kOfferedSpeeds.indexOf(m_options.speed)));
    QPointer<QuranAudioDownloadsSheet> self(this);
    auto* speeds = new AdaptiveSegmentedControl(AdaptiveSegmentedControl::Options{
        .labels = labels, .selectedIndex = selected, .onChanged = [self](int index) {
            if (!self) return;
            const double speed = kOfferedSpeeds.at(index);
            self->changeState([&] { self->m_options.speed = speed; });
            if (SettingsController* store = settingsStore())
                store->setAudioPlaybackSpeed(speed);
            else if (QuranAudioService* service = recitationService())
                startDetachedLogging(service->setPlaybackSpeed(speed), QStringLiteral("[QuranAudio] speed not set: "));
        }});
    speeds->setObjectName(QStringLiteral("speedSelector"));
    // Speeds read left to right.
    speeds->setLayoutDirection(Qt::LeftToRight);
    return speeds;
}

// ---- Passage changes ----------------------------------------------------------

void QuranAudioDownloadsSheet::setSegmentMode(QuranAudioSegmentMode mode) {
    changeState([&] { m_passage.setSegmentMode(mode); });
}

void QuranAudioDownloadsSheet::nudgeAyah(int step, bool isFirst) {
    const int count = ayahCountFor(m_passage.surahNum);
    changeState([&] { m_passage.nudgeAyah(step, isFirst, count); });
}

void QuranAudioDownloadsSheet::setTypedAyah(int ayah, bool isFirst) {
    changeState([&] { m_passage.setTypedAyah(ayah, isFirst); });
}

void QuranAudioDownloadsSheet::repeatPage() {
    if (m_pageOffer.isEmpty()) return;
    markNewFeatureOpened(QStringLiteral("reader.pageRepeat"));
    changeState([&] {
        m_passage.repeatPage(m_pageOffer);
        m_options.repeatPassage = true;
    });
    m_options.saveRepeats(settingsStore());
}

void QuranAudioDownloadsSheet::rejectTypedAyah(TypedAyahProblem problem) {
    const int count = ayahCountFor(m_passage.surahNum);
    const QString message =
        problem == TypedAyahProblem::outOfRange
            ? QStringLiteral("سورة ") + surahName(m_passage.surahNum) + QLatin1Char(' ') +
                  formatNumerals(QString::number(count)) + QStringLiteral(" آية، فاكتب رقمًا من ") +
                  formatNumerals(QStringLiteral("1")) + QStringLiteral(" إلى ") + formatNumerals(QString::number(count)) +
                  QLatin1Char('.')
            : QStringLiteral("اكتب رقم الآية.");
    AppToast::show(this, message, faSolid(0xF071));
}

void QuranAudioDownloadsSheet::anchorSelectionToReciter() {
    const std::optional<Recitation> recitation =
        m_downloads.selectedRecitation().id.isEmpty() ? std::nullopt : std::optional(m_downloads.selectedRecitation());
    if (!recitation || recitation->hasSurah(m_passage.surahNum)) return;
    for (const SurahModel& s : m_quran.surahs.value())
        if (recitation->hasSurah(s.num)) {
            changeState([&] { m_passage.moveToSurah(s.num, ayahCountFor(s.num)); });
            return;
        }
}

// ---- Pickers ------------------------------------------------------------------

QCoro::Task<void> QuranAudioDownloadsSheet::pickReciter() {
    const QList<Recitation> list = m_downloads.recitations.value();
    if (list.isEmpty()) co_return;
    QPointer<QuranAudioDownloadsSheet> self(this);
    QuranAudioDownloadController& downloads = m_downloads;
    const QString selected = downloads.selectedReciterId.value();
    auto* provider = Registry::instance().tryFind<QuranAudioSourceProvider>();
    const SheetInks inks = SheetInks::of(this);
    QList<PickerRow> rows;
    for (const Recitation& r : list) {
        QStringList parts;
        if (provider && provider->isNewRecitation(r.id)) parts << QStringLiteral("جديد");
        if (r.isIncomplete())
            parts << QStringLiteral("غير مكتمل (") + formatNumerals(QString::number(r.availableSurahs.size())) +
                         QStringLiteral(" من ") + formatNumerals(QStringLiteral("114")) + QLatin1Char(')');
        parts << r.riwayah + (r.hasAyahTimings() ? QStringLiteral(" · آية بآية") : QStringLiteral(" · سورة فقط"));
        const QString name = r.arabicName.value_or(r.id);
        const QString subtitle = parts.join(QStringLiteral(" · "));
        const bool isSelected = r.id == selected;
        rows << PickerRow{r.id, {name}, [name, subtitle, isSelected, inks] {
                              auto* face = new QWidget;
                              face->setAttribute(Qt::WA_TransparentForMouseEvents);
                              auto* row = new QHBoxLayout(face);
                              row->setContentsMargins(0, 0, 0, 0);
                              row->setSpacing(12);
                              row->addWidget(new ReciterInitial(name, 48, isSelected));
                              auto* text = new QVBoxLayout;
                              text->setSpacing(2);
                              text->addWidget(recitationLabel(name, 14.5, 800, inks.ink));
                              text->addWidget(recitationLabel(subtitle, 12, 500, inks.muted, true));
                              row->addLayout(text, 1);
                              return face;
                          }};
    }
    QCoro::Task<QVariant> picker = AppModalBottomSheet::show(
        [rows](QWidget*) -> QWidget* { return new PickerBody(QStringLiteral("اختر القارئ"), QString(), rows); }, this,
        [](const QWidget* context) { return pickerHeight(context, 0.82, 0.76, 0.72); });
    const QVariant chosen = co_await std::move(picker);
    if (!self || !chosen.isValid() || chosen.toString().isEmpty()) co_return;
    QCoro::Task<void> select = downloads.selectReciter(chosen.toString());
    co_await std::move(select);
    if (self) self->anchorSelectionToReciter();
}

QCoro::Task<void> QuranAudioDownloadsSheet::pickSurah() {
    const Recitation recitation = m_downloads.selectedRecitation();
    QList<SurahModel> offered;
    for (const SurahModel& s : m_quran.surahs.value())
        if (recitation.hasSurah(s.num)) offered << s;
    if (offered.isEmpty()) co_return;
    QPointer<QuranAudioDownloadsSheet> self(this);
    const SheetInks inks = SheetInks::of(this);
    QList<PickerRow> rows;
    for (const SurahModel& s : offered) {
        const QString number = formatNumerals(QString::number(s.num));
        const QString subtitle = formatNumerals(QString::number(s.ayahCount)) + QStringLiteral(" آية · ") + s.revelationLabel();
        rows << PickerRow{s.num, {QString::number(s.num), number, s.nameAr, s.nameEn}, [s, number, subtitle, inks] {
                              auto* glyph = new SurahNameGlyph(s.num, s.nameAr, 15, inks.ink, 1.5);
                              return badgeRow(number, glyph, subtitle, inks);
                          }};
    }
    QCoro::Task<QVariant> picker = AppModalBottomSheet::show(
        [rows](QWidget*) -> QWidget* {
            return new PickerBody(QStringLiteral("اختر السورة"), QStringLiteral("ابحث باسم السورة أو رقمها"), rows);
        },
        this, [](const QWidget* context) { return pickerHeight(context, 0.82, 0.76, 0.72); });
    const QVariant chosen = co_await std::move(picker);
    if (!self || !chosen.isValid()) co_return;
    const int surah = chosen.toInt();
    const int count = self->ayahCountFor(surah);
    self->changeState([&] { self->m_passage.pickSurah(surah, count); });
}

QCoro::Task<void> QuranAudioDownloadsSheet::pickStructuredSegment(QuranAudioSegmentMode mode) {
    struct Entry {
        int number;
        QString name, label;
    };
    QList<Entry> entries;
    if (mode == QuranAudioSegmentMode::juz)
        for (const ThumunModel& t : m_quran.firstThumnPerJuz()) entries << Entry{t.juz, t.name, partitionLabel(mode, t.juz)};
    else if (mode == QuranAudioSegmentMode::hizb)
        for (const ThumunModel& t : m_quran.firstThumnPerHizb())
            entries << Entry{t.hizb, t.name, partitionLabel(mode, t.hizb)};
    else
        for (const ThumunModel& t : m_quran.allThumuns()) entries << Entry{t.id, t.name, partitionLabel(mode, t.id)};
    if (entries.isEmpty()) co_return;
    QPointer<QuranAudioDownloadsSheet> self(this);
    const SheetInks inks = SheetInks::of(this);
    QList<PickerRow> rows;
    for (const Entry& e : entries) {
        const QString number = formatNumerals(QString::number(e.number));
        rows << PickerRow{e.number, {QString::number(e.number), number, e.name, e.label}, [e, number, inks] {
                              auto* title = new QLabel(e.name.trimmed().isEmpty() ? e.label : e.name);
                              title->setFont(AppTextStyles::quranText(16, 1.45).font());
                              QPalette p = title->palette();
                              p.setColor(QPalette::WindowText, inks.ink);
                              title->setPalette(p);
                              return badgeRow(number, title, e.label, inks);
                          }};
    }
    const QString title = segmentPickerTitle(mode);
    const QString hint = QStringLiteral("ابحث بالرقم أو بداية ") + segmentUnitWord(mode);
    QCoro::Task<QVariant> picker = AppModalBottomSheet::show(
        [rows, title, hint](QWidget*) -> QWidget* { return new PickerBody(title, hint, rows); }, this,
        [](const QWidget* context) { return pickerHeight(context, 0.84, 0.78, 0.74); });
    const QVariant chosen = co_await std::move(picker);
    if (!self || !chosen.isValid()) co_return;
    QCoro::Task<void> resolve = self->resolveStructuredSegment(mode, chosen.toInt());
    co_await std::move(resolve);
}

QCoro::Task<void> QuranAudioDownloadsSheet::resolveStructuredSegment(QuranAudioSegmentMode mode, int n) {
    QPointer<QuranAudioDownloadsSheet> self(this);
    QuranController& quran = m_quran;
    const AyahCountOf countOf = [this](int surah) { return ayahCountFor(surah); };
    std::pair<int, int> start, end;
    QString title;
    const QString label = partitionLabel(mode, n);
    if (mode == QuranAudioSegmentMode::juz) {
        QCoro::Task<QList<JuzStartRow>> read = quran.getJuzStarts();
        const QList<JuzStartRow> rows = co_await std::move(read);
        if (!self) co_return;
        int at = -1;
        for (int i = 0; i < rows.size(); ++i)
            if (rows.at(i).num == n) {
                at = i;
                break;
            }
        if (at < 0) co_return;
        start = {rows.at(at).surahNum, rows.at(at).ayahNum};
        end = at + 1 < rows.size() ? previousAyah(rows.at(at + 1).surahNum, rows.at(at + 1).ayahNum, countOf)
                                   : std::pair<int, int>{114, ayahCountFor(114)};
        title = label;
        for (const ThumunModel& t : quran.firstThumnPerJuz())
            if (t.juz == n && !t.name.trimmed().isEmpty()) {
                title = t.name.trimmed();
                break;
            }
    } else {
        const QList<ThumunModel> list =
            mode == QuranAudioSegmentMode::hizb ? quran.firstThumnPerHizb() : quran.allThumuns();
        int at = -1;
        for (int i = 0; i < list.size(); ++i)
            if ((mode == QuranAudioSegmentMode::hizb ? list.at(i).hizb : list.at(i).id) == n) {
                at = i;
                break;
            }
        if (at < 0) co_return;
        QCoro::Task<std::optional<ThumnOpeningLocation>> opening = quran.resolveThumnOpeningLocation(list.at(at));
        const std::optional<ThumnOpeningLocation> open = co_await std::move(opening);
        if (!self || !open) co_return;
        start = {open->surah, open->ayah};
        end = {114, ayahCountFor(114)};
        if (at + 1 < list.size()) {
            QCoro::Task<std::optional<ThumnOpeningLocation>> nextOpening = quran.resolveThumnOpeningLocation(list.at(at + 1));
            const std::optional<ThumnOpeningLocation> next = co_await std::move(nextOpening);
            if (!self) co_return;
            if (next) end = previousAyah(next->surah, next->ayah, countOf);
        }
        title = list.at(at).name.trimmed().isEmpty() ? label : list.at(at).name.trimmed();
    }
    const QList<QuranAudioRange> ranges = rangesBetween(start, end, countOf);
    if (ranges.isEmpty()) co_return;
    self->changeState([&] { self->m_passage.applyResolvedSegment(mode, label, title, ranges, countOf); });
}

// ---- Start --------------------------------------------------------------------

QCoro::Task<void> QuranAudioDownloadsSheet::startConfiguredPlayback() {
    QuranAudioService* service = recitationService();
    if (!service) co_return;
    QPointer<QuranAudioDownloadsSheet> self(this);
    const QList<QuranAudioRange> passage = m_passage.effectiveRanges();
    if (passage.isEmpty()) {
        AppToast::show(this, QStringLiteral("اختر ") + segmentUnitWord(m_passage.segmentMode) + QStringLiteral(" قبل تشغيل التلاوة."),
                       faSolid(0xF05A));
        co_return;
    }
    QuranAudioDownloadController& downloads = m_downloads;
    const RecitationOptions options = m_options;
    const int surahNum = m_passage.surahNum;
    const auto toast = [&self](const QString& message, int glyph) {
        if (self) AppToast::show(self, message, faSolid(char32_t(glyph)));
    };
    const auto close = [&self] {
        if (!self) return;
        if (SheetRoute* route = SheetRoute::of(self)) route->close();
    };
    std::optional<QString> audioFailure;
    bool otherFailure = false;
    try {
        for (const QuranAudioRange& range : passage) {
            QCoro::Task<void> refresh = downloads.refreshSurah(range.surah);
            co_await std::move(refresh);
            if (downloads.stateFor(range.surah).hasBrokenLocalAudio()) {
                if (self)
                    toast(QStringLiteral("تنزيل سورة ") + self->surahName(range.surah) +
                              QStringLiteral(" يحتاج إصلاحاً قبل التشغيل."),
                          0xF2F9);
                co_return;
            }
        }
        QCoro::Task<void> reciter = service->setReciter(downloads.selectedReciterId.value());
        co_await std::move(reciter);
        QCoro::Task<void> speed = service->setPlaybackSpeed(options.speed);
        co_await std::move(speed);
        const Recitation recitation = downloads.selectedRecitation();
        if (!recitation.hasAyahTimings()) {
            QCoro::Task<void> whole = service->playSurah(passage.first().surah);
            co_await std::move(whole);
            service->setRepeatMode(options.repeatSurah ? QuranRepeatMode::one : QuranRepeatMode::off);
            if (self) {
                toast(options.repeatSurah ? QStringLiteral("تُتلى السورة كاملة وتُعاد كلما انتهت.")
                                          : QStringLiteral("هذا القارئ بلا توقيتات للآيات، فتُتلى السورة كاملة."),
                      options.repeatSurah ? 0xF363 : 0xF028);
                close();
            }
            co_return;
        }
        QCoro::Task<void> play = service->playAyahRanges(
            passage, options.repeatEachAyah ? options.ayahRepeatCount : 0, options.ayahRepeatGap,
            options.passageRepeatGap, options.repeatPassage ? options.passageRepeatCount : 0,
            options.talqeen ? QuranTalqeen{options.talqeenTurn} : QuranTalqeen{0.0});
        co_await std::move(play);
        close();
        co_return;
    } catch (const QuranAudioException& e) {
        audioFailure = e.message();
    } catch (const std::exception& e) {
        qDebug().noquote() << "[QuranAudio] recitation not started:" << e.what();
        otherFailure = true;
    }
    if (audioFailure && (audioFailure->contains(QStringLiteral("لا تتوفر توقيتات")) ||
                         audioFailure->contains(QStringLiteral("يدعم تشغيل السورة فقط")))) {
        bool played = false;
        try {
            QCoro::Task<void> whole = service->playSurah(surahNum);
            co_await std::move(whole);
            played = true;
        } catch (const std::exception&) {
            played = false;
        }
        if (played) {
            toast(QStringLiteral("هذا القارئ لا يدعم التحديد آية بآية، فتم تشغيل السورة كاملة."), 0xF028);
            close();
        } else {
            toast(QStringLiteral("تعذر تشغيل التلاوة. جرّب قارئاً آخر أو نزّل السورة."), 0xF05A);
        }
        co_return;
    }
    if (audioFailure)
        toast(*audioFailure, 0xF05A);
    else if (otherFailure)
        toast(QStringLiteral("تعذر تشغيل التلاوة. تحقق من الاتصال."), 0xF1EB);
}

void QuranAudioDownloadsSheet::paintEvent(QPaintEvent*) {}

// The sheet is built before it lies in the themed window: its fixed parts
// take their inks again once it does, and on every theme change.
void QuranAudioDownloadsSheet::colourHeader() {
    const SheetInks inks = SheetInks::of(this);
    const auto paint = [](QWidget* w, QPalette::ColorRole role, const QColor& c) {
        QPalette p = w->palette();
        p.setColor(role, c);
        w->setPalette(p);
    };
    QColor handle = inks.muted;
    handle.setAlphaF(0.28);
    paint(m_handle, QPalette::Window, handle);
    paint(m_divider, QPalette::Window, inks.hairline);
    paint(m_title, QPalette::WindowText, inks.ink);
    paint(m_subtitle, QPalette::WindowText, inks.muted);
}

void QuranAudioDownloadsSheet::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    colourHeader();
    rebuildBody();
}

void QuranAudioDownloadsSheet::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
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
    if (!quran || !downloads || !context) co_return;
    QCoro::Task<QVariant> sheet = AppModalBottomSheet::show(
        [quran, downloads, onPlaySurah](QWidget*) -> QWidget* {
            return new QuranAudioDownloadsSheet(*quran, *downloads, onPlaySurah);
        },
        context, [](const QWidget* c) { return adaptiveSheetHeightFactor(c, 0.94, 0.9, 0.88); });
    co_await std::move(sheet);
}

QCoro::Task<void> playSurahFromDownloads(QPointer<QWidget> context, int surah) {
    Registry& registry = Registry::instance();
    QuranAudioService* service = recitationService();
    auto* downloads = registry.tryFind<QuranAudioDownloadController>();
    if (!service || !downloads) co_return;
    const auto toast = [&context](const QString& message) {
        if (context) AppToast::show(context, message, faSolid(0xF05A));
    };
    std::optional<QString> audioFailure;
    bool otherFailure = false;
    try {
        QCoro::Task<void> refresh = downloads->refreshSurah(surah);
        co_await std::move(refresh);
        SurahDownloadState state = downloads->stateFor(surah);
        if (state.hasBrokenLocalAudio()) {
            toast(QStringLiteral("تنزيل هذه السورة تالف أو غير مكتمل. استخدم إصلاح التنزيل."));
            co_return;
        }
        if (state.isPending() && !state.canPlaySurah()) {
            // First in the queue; playing waits for a playable copy.
            startDetachedLogging(downloads->downloadSurah(surah), QStringLiteral("[QuranAudio] download not run: "));
            QCoro::Task<void> again = downloads->refreshSurah(surah);
            co_await std::move(again);
            state = downloads->stateFor(surah);
            if (!state.canPlaySurah() || state.hasBrokenLocalAudio()) co_return;
        }
        QCoro::Task<void> reciter = service->setReciter(downloads->selectedReciterId.value());
        co_await std::move(reciter);
        QCoro::Task<void> play = service->playSurah(surah);
        co_await std::move(play);
        co_return;
    } catch (const QuranAudioException& e) {
        audioFailure = e.message();
    } catch (const std::exception&) {
        otherFailure = true;
    }
    if (audioFailure) toast(*audioFailure + QStringLiteral(" جرّب تنزيل السورة أولاً."));
    if (otherFailure) toast(QStringLiteral("تعذر تشغيل السورة. جرّب تنزيلها أولاً."));
}
