/*
 * Provides a sheet with a stepped slider and uses it for two settings: the pace of automatic
 * advance and the reader's text size. A show function fills the options inside a builder, the
 * sheet turns slider moves into an index, and callbacks turn the index back into a setting. The
 * pace is written only when the button is pressed, while the text size follows each move. The text
 * size sheet also carries a block of two switches that stay in step with the preferences. Slider
 * positions, labels and the tables behind them share one index, so their orders must match.
 */
#include "features/adhkar_collections/adhkar_slider_sheet.h"

#include "features/adhkar/adhkar_reader_style.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/adaptive_button.h"
#include "ui/widgets/adaptive_switch.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/adhkar/adhkar_reader_zoom.h"
#include "features/adhkar_collections/adhkar_reader_prefs.h"
#include "features/adhkar_collections/adhkar_v2_chrome.h"
#include "ui/widgets/text_colour.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr FaGlyph kPaceStart = faSolid(0xF554);  // walking
constexpr FaGlyph kPaceEnd = faSolid(0xF70C);    // running
constexpr FaGlyph kTextSize = faSolid(0xF031);   // font
constexpr qreal kIconSize = 20;
// The small and large sizes are for one glyph shown at both ends, where only the size tells less
// from more.
constexpr qreal kSmallIcon = 14;
constexpr qreal kLargeIcon = 26;

}  // namespace

// Builds the column from top to bottom and connects the slider last, so setting the first value
// doesn't reach onChanged.
AdhkarSliderSheet::AdhkarSliderSheet(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("adhkarSliderSheet"));
    setLayoutDirection(Qt::RightToLeft);
    // Five labels give 4. With no labels the result is 0 and not -1, which keeps the clamp below
    // and the slider range valid.
    const int last = std::max(0, int(m_options.labels.size()) - 1);
    m_index = std::clamp(m_options.initialIndex, 0, last);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 12, 20, 20);
    column->setSpacing(10);

    auto* title = new QLabel(m_options.title, this);
    title->setObjectName(QStringLiteral("adhkarSliderSheetTitle"));
    title->setFont(adhkarReaderFont(19, QFont::Bold));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    if (m_options.subtitle) {
        auto* subtitle = new QLabel(*m_options.subtitle, this);
        subtitle->setObjectName(QStringLiteral("adhkarSliderSheetSubtitle"));
        subtitle->setFont(adhkarReaderFont(14, QFont::Normal));
        subtitle->setAlignment(Qt::AlignCenter);
        subtitle->setWordWrap(true);
        column->addWidget(subtitle);
    }
    m_current = new QLabel(this);
    m_current->setObjectName(QStringLiteral("adhkarSliderSheetCurrent"));
    m_current->setFont(adhkarReaderFont(15, QFont::DemiBold));
    m_current->setAlignment(Qt::AlignCenter);
    // showIndex() writes coloured spans, so the format is fixed instead of guessed from the text.
    m_current->setTextFormat(Qt::RichText);
    column->addWidget(m_current);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    const qreal startSize = m_options.smallStartIcon ? kSmallIcon : kIconSize;
    // Without an end icon the start glyph is repeated at 26. The text size sheet thus shows 14 and
    // 26, the pace sheet two different glyphs at 20.
    const FaGlyph endGlyph = m_options.endIcon.value_or(m_options.startIcon);
    const qreal endSize = m_options.endIcon ? kIconSize : kLargeIcon;
    m_startIcon = new FaIcon(m_options.startIcon, startSize, {}, this);
    m_endIcon = new FaIcon(endGlyph, endSize, {}, this);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("adhkarSliderSheetSlider"));
    m_slider->setRange(0, last);
    m_slider->setSingleStep(1);
    // The default page step of 10 would jump from one end to the other on a range of 0 to 4.
    m_slider->setPageStep(1);
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_slider->setTickInterval(1);
    m_slider->setValue(m_index);
    m_slider->setMinimumHeight(36);
    {
        const QString mark = AppColors::accentMark(this).name();
        // The groove takes the accent at a quarter of its opacity; HexArgb is needed below because
        // the plain colour name drops the alpha.
        QColor track = AppColors::accentMark(this);
        track.setAlphaF(0.25);
        // The handle is 20 px high on a 4 px groove, so a margin of -(20 - 4) / 2 = -8 lets it
        // stand out evenly above and below. Its radius of 10 makes it a circle.
        m_slider->setStyleSheet(
            QStringLiteral("QSlider::groove:horizontal { height: 4px; border-radius: 2px; background: %2; }"
                           "QSlider::sub-page:horizontal, QSlider::add-page:horizontal { background: transparent; }"
                           "QSlider::handle:horizontal { background: %1; width: 20px; height: 20px;"
                           " margin: -8px 0; border-radius: 10px; }")
                .arg(mark, track.name(QColor::HexArgb)));
    }
    row->addWidget(m_startIcon, 0, Qt::AlignVCenter);
    row->addWidget(m_slider, 1);
    row->addWidget(m_endIcon, 0, Qt::AlignVCenter);
    column->addLayout(row);

    auto* labels = new QHBoxLayout;
    labels->setSpacing(4);
    for (const QString& text : m_options.labels) {
        auto* label = new QLabel(text, this);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        // Room for two lines, measured in bold because showIndex() sets the current step in bold.
        label->setMaximumHeight(QFontMetrics(adhkarReaderFont(13, QFont::Bold)).lineSpacing() * 2 + 2);
        // The slider announces the labels.
        hideFromAdhkarAccessibility(label);
        labels->addWidget(label, 1);
        m_stepLabels.append(label);
    }
    column->addLayout(labels);
    if (m_options.extra) {
        // The extra widget may arrive without a parent; from here on the sheet owns it.
        m_options.extra->setParent(this);
        column->addWidget(m_options.extra);
    }
    column->addSpacing(6);
    AdaptiveButton::Options button;
    button.label = m_options.buttonLabel;
    button.prominent = true;
    button.height = 48;
    button.onPressed = [this] { confirm(); };
    m_button = new AdaptiveButton(button, this);
    m_button->setObjectName(QStringLiteral("adhkarSliderSheetButton"));
    m_button->setAccessibleName(m_options.buttonLabel);
    column->addWidget(m_button);
    column->addStretch(1);

    // The index is stored before the display and the callback run, so both see the new step. The
    // callback comes last, when the sheet already shows the choice.
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        if (value == m_index) return;
        m_index = value;
        showIndex();
        if (m_options.onChanged) m_options.onChanged(m_index);
    });
    // The connection above reports only later changes, so the first step is shown by hand.
    showIndex();
}

// The casts rely on the constructor, which creates both icons as FaIcon.
std::pair<FaGlyph, FaGlyph> AdhkarSliderSheet::endGlyphs() const {
    return {*static_cast<FaIcon*>(m_startIcon)->icon(), *static_cast<FaIcon*>(m_endIcon)->icon()};
}

std::pair<qreal, qreal> AdhkarSliderSheet::endGlyphSizes() const {
    return {static_cast<FaIcon*>(m_startIcon)->resolvedSize(), static_cast<FaIcon*>(m_endIcon)->resolvedSize()};
}

// Goes through the slider, so a call behaves like a drag: the slider bounds the value to its
// range, and choosing the current step again triggers nothing.
void AdhkarSliderSheet::choose(int index) { m_slider->setValue(index); }

// Passes the current index to onDone and then closes the sheet. The callback is outside code that
// may end up deleting the sheet, so the guarded pointer is checked before closing.
void AdhkarSliderSheet::confirm() {
    QPointer<AdhkarSliderSheet> self(this);
    if (m_options.onDone) m_options.onDone(m_index);
    if (self) SmoothDraggableSheet::close(this);
}

// Text colours are set explicitly from the theme, so a palette change has to compute them again.
void AdhkarSliderSheet::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::PaletteChange) showIndex();
}

// Redraws what depends on the index or the theme: the current line, the slider's spoken name, the
// step labels and the subtitle.
void AdhkarSliderSheet::showIndex() {
    // value() gives an empty string for an index without a label, so a sheet with no labels still
    // works.
    const QString label = m_options.labels.value(m_index);
    const QColor muted = AppColors::mutedText(this);
    const QColor text = AppTheme::of(this).onSurface;
    // Title and label are escaped because the line is rich text. At step 3 of the text sizes it
    // reads "حجم النص: أكبر", the title muted and the step in the normal text colour.
    m_current->setText(QStringLiteral("<span style=\"color:%1\">%2: </span><span style=\"color:%3\">%4</span>")
                           .arg(muted.name(), m_options.title.toHtmlEscaped(), text.name(), label.toHtmlEscaped()));
    // The step labels are hidden from assistive technology, so the slider's name has to say which
    // step is current.
    m_slider->setAccessibleName(label);
    for (int i = 0; i < m_stepLabels.size(); ++i) {
        QLabel* l = m_stepLabels[i];
        const bool current = i == m_index;
        l->setFont(adhkarReaderFont(13, current ? QFont::Bold : QFont::Normal));
        // Palette changes re-enter changeEvent; only set what differs.
        const QColor want = current ? text : muted;
        if (l->palette().color(QPalette::WindowText) != want) setTextColour(l, want);
    }
    // The subtitle is optional and no pointer to it is kept, so it is looked up by name and
    // skipped when absent.
    if (auto* subtitle = findChild<QLabel*>(QStringLiteral("adhkarSliderSheetSubtitle"));
        subtitle && subtitle->palette().color(QPalette::WindowText) != muted)
        setTextColour(subtitle, muted);
}

// Each row starts from the current preference and writes straight back through its setter, with no
// confirmation from the sheet around it.
AdhkarSoundAndScreen::AdhkarSoundAndScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("adhkarSoundAndScreen"));
    setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(0);
    const auto addRow = [&](const QString& text, bool value, void (*set)(bool)) {
        auto* row = new QWidget(this);
        row->setMinimumHeight(52);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(text, row);
        label->setFont(adhkarReaderFont(16, QFont::Normal));
        label->setWordWrap(true);
        // One element for the row: the switch, named by the label.
        hideFromAdhkarAccessibility(label);
        line->addWidget(label, 1);
        AdaptiveSwitch::Options options;
        options.value = value;
        // The setter is captured by value, because this handler outlives the call to addRow.
        options.onChanged = [set](bool on) { set(on); };
        auto* toggle = new AdaptiveSwitch(options, row);
        toggle->setAccessibleName(text);
        line->addWidget(toggle, 0, Qt::AlignVCenter);
        column->addWidget(row);
        return toggle;
    };
    m_sound = addRow(QCoreApplication::translate("AdhkarSliderSheet", "صوت خفيف مع كل عدّة"),
                     AdhkarReaderPrefs::sound().value(), &AdhkarReaderPrefs::setSound);
    m_keepAwake = addRow(QCoreApplication::translate("AdhkarSliderSheet", "إبقاء الشاشة مضاءة"),
                         AdhkarReaderPrefs::keepAwake().value(), &AdhkarReaderPrefs::setKeepAwake);
    // Brings both switches up to date after a change of any preference, including one made
    // elsewhere while the sheet is open.
    m_subscriptions = AdhkarReaderPrefs::all([this] {
        m_sound->setValue(AdhkarReaderPrefs::sound().value());
        m_keepAwake->setValue(AdhkarReaderPrefs::keepAwake().value());
    });
}

// The order must match kAdhkarTextSizeZooms, since a label's position is used as the index into
// that table.
QStringList adhkarTextSizeLabels() {
    return {QCoreApplication::translate("AdhkarSliderSheet", "ملائم للبطاقة"),
            QCoreApplication::translate("AdhkarSliderSheet", "أكبر قليلًا"),
            QCoreApplication::translate("AdhkarSliderSheet", "كبير"),
            QCoreApplication::translate("AdhkarSliderSheet", "أكبر"),
            QCoreApplication::translate("AdhkarSliderSheet", "كبير جدًا")};
}

// Scans all steps and keeps the closest so far. The strict comparison lets the earlier step win a
// tie: 1.625 is as far from step 3 as from step 4 and gives 3.
int adhkarNearestTextSize(double zoom) {
    int best = 0;
    for (int i = 0; i < int(std::size(kAdhkarTextSizeZooms)); ++i)
        if (std::abs(kAdhkarTextSizeZooms[i] - zoom) < std::abs(kAdhkarTextSizeZooms[best] - zoom)) best = i;
    return best;
}

// Runs until the sheet is closed, whether by the button or by dismissing it; only the button
// changes the preferences.
QCoro::Task<void> showAdhkarPaceSheet(QWidget* context) {
    AdaptiveSheetOptions options;
    options.minSize = 0.3;
    options.maxSize = 0.7;
    options.builder = [](QWidget*) -> QWidget* {
        AdhkarSliderSheet::Options sheet;
        sheet.title = QCoreApplication::translate("AdhkarSliderSheet", "الانتقال التلقائي");
        sheet.subtitle = QCoreApplication::translate("AdhkarSliderSheet", "بعد اكتمال عدّ الذكر، ينتقل إلى التالي:");
        // Labels are added in the order of kAll, so the slider's index can be used directly on
        // that table when the choice is applied.
        for (const AdhkarAdvancePace pace : adhkar_pace::kAll) sheet.labels << adhkar_pace::label(pace);
        sheet.initialIndex = adhkar_pace::indexOf(AdhkarReaderPrefs::pace().value());
        sheet.buttonLabel = QCoreApplication::translate("AdhkarSliderSheet", "تطبيق");
        // Moving the slider alone changes nothing.
        sheet.onDone = [](int i) {
            // The clamp keeps the index inside the five paces. Index 3, for example, stores slow.
            AdhkarReaderPrefs::setPace(adhkar_pace::kAll[std::clamp(i, 0, 4)]);
            // Confirming a pace also turns automatic advance on, even if it was off when the sheet
            // opened.
            AdhkarReaderPrefs::setAutoAdvance(true);
        };
        sheet.startIcon = kPaceStart;
        sheet.endIcon = kPaceEnd;
        return new AdhkarSliderSheet(std::move(sheet));
    };
    co_await showAdaptiveSheet(context, 0.42, std::move(options));
}

// There is no way back to the old size here: dismissing the sheet keeps the last step that was
// chosen.
QCoro::Task<void> showAdhkarTextSizeSheet(QWidget* context) {
    AdaptiveSheetOptions options;
    options.minSize = 0.35;
    options.maxSize = 0.8;
    options.builder = [](QWidget*) -> QWidget* {
        AdhkarSliderSheet::Options sheet;
        sheet.title = QCoreApplication::translate("AdhkarSliderSheet", "حجم النص");
        sheet.labels = adhkarTextSizeLabels();
        sheet.initialIndex = adhkarNearestTextSize(AdhkarReaderZoom::notifier().value());
        sheet.buttonLabel = QCoreApplication::translate("AdhkarSliderSheet", "تم");
        // Serves both callbacks. On the button it matters when the slider was never moved: a zoom
        // of 1.7 opens on step 4, and only pressing the button sets the exact zoom of that step.
        const auto apply = [](int i) { AdhkarReaderZoom::set(kAdhkarTextSizeZooms[std::clamp(i, 0, 4)]); };
        sheet.onChanged = apply;
        sheet.onDone = apply;
        sheet.startIcon = kTextSize;
        sheet.smallStartIcon = true;
        // Created without a parent; the sheet's constructor adopts it.
        sheet.extra = new AdhkarSoundAndScreen;
        return new AdhkarSliderSheet(std::move(sheet));
    };
    co_await showAdaptiveSheet(context, 0.5, std::move(options));
}
