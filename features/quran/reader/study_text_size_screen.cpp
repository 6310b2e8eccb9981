/*
 * Builds the settings page that shows and changes the shared study text scale. The buttons, the
 * slider and the reset button write to StudyTextScale and do not touch the sample themselves; a
 * subscription then resizes the sample card and refreshes the controls, so a change made elsewhere
 * arrives by the same path. While the slider is held, its position lives in m_drag, which refresh
 * prefers to the index of the scale. The card's height and the reset button's opacity are animated
 * unless the platform reduces motion.
 */
#include "features/quran/reader/study_text_size_screen.h"

#include "core/l10n/numerals.h"
#include "core/services/study_text_scale.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_text_styles.h"
#include "ui/theme/reduced_motion.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/settings/settings_group.h"
#include "ui/widgets/settings/settings_page.h"
#include "ui/widgets/settings/settings_text.h"
#include "features/quran/reader/reader_ui_font.h"
#include "ui/widgets/text_colour.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QSlider>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

// The last index of the ladder and the top of the slider's range: nine steps make it 8.
constexpr int kLastStep = int(StudyTextScale::kLadder.size()) - 1;

QString sampleText() {
    return QCoreApplication::translate("StudyTextSizeScreen",
                                       "هكذا يبدو نصّ التفسير وسائر بطاقات الدراسة بالحجم الذي تختاره.");
}

}  // namespace

// ----- step button

StudyTextStepButton::StudyTextStepButton(FaGlyph icon, const QString& label, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon) {
    setAccessibleName(label);
    setToolTip(label);
    setFixedSize(36, 36);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // This one connection reads m_action at each click, so setAction can change it without
    // connecting again.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action) m_action();
    });
}

void StudyTextStepButton::setAction(std::function<void()> action) {
    m_action = std::move(action);
    setEnabled(static_cast<bool>(m_action));
    update();
}

void StudyTextStepButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool on = isEnabled();
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::gold(on ? 0.12 : 0.05));
    p.drawEllipse(QRectF(rect()));
    FaIcon::paint(p, QRectF(rect()), m_icon, 13, AppColors::gold(on ? 1.0 : 0.35));
    if (hasFocus()) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(AppColors::gold(0.8), 1.5));
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

// ----- sample card

StudyTextSampleCard::StudyTextSampleCard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("studyTextSample"));
    setLayoutDirection(Qt::RightToLeft);
    m_caption = new QLabel(QCoreApplication::translate("StudyTextSizeScreen", "التفسير"), this);
    m_caption->setFont(readerUiFont(13, 800));
    setTextColour(m_caption, AppColors::gold());
    m_height = new QVariantAnimation(this);
    m_height->setDuration(kResizeMs);
    m_height->setEasingCurve(QEasingCurve::OutCubic);
    // Each tick records the height in m_shown as well, because the size hints and the start of the
    // next ease read it.
    connect(m_height, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_shown = v.toInt();
        setFixedHeight(m_shown);
    });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // This builds the first sample text. As m_shown is still 0, follow sets the height outright
    // instead of easing up from nothing.
    setScale(StudyTextScale::current().value());
}

void StudyTextSampleCard::setScale(double scale) {
    // The text keeps its place; only its size changes, so the card is built
    // anew inside and eases to the height the new size takes.
    delete m_sample;
    // The base size of 16.5 is multiplied by the scale, so a scale of 1.5 gives 24.75.
    m_sample = new SettingsText(sampleText(), AppTextStyles::bookText(16.5 * scale, 1.85), settingsTextColor,
                                std::nullopt, Qt::AlignLeading, this);
    m_sample->setObjectName(QStringLiteral("studyTextSampleText"));
    m_sample->show();
    // The new text has no geometry yet, and the card may keep its size, in which case no resize
    // event would place it.
    place();
    follow(m_shown > 0 && isVisible());
}

// The sum mirrors place(): 14 above the caption, 6 between caption and text, 16 below, and 16 at
// each side, so a width of 480 leaves 448 for the text. A margin changed in one method must change
// in the other.
int StudyTextSampleCard::naturalHeight() const {
    // Before the card is laid out it can be narrower than its margins; the text is then measured
    // at a width of 1, not at a negative one.
    const int inner = std::max(1, width() - 32);
    return 14 + m_caption->sizeHint().height() + 6 + m_sample->heightForWidth(inner) + 16;
}

QSize StudyTextSampleCard::sizeHint() const { return {320, m_shown > 0 ? m_shown : naturalHeight()}; }
QSize StudyTextSampleCard::minimumSizeHint() const { return {120, m_shown}; }

void StudyTextSampleCard::follow(bool animate) {
    const int target = naturalHeight();
    // Stopping here leaves m_shown at the height reached so far, so a size changed in mid-ease
    // goes on from there without a jump.
    m_height->stop();
    if (!animate || platformReducesMotion() || m_shown == target) {
        m_shown = target;
        setFixedHeight(target);
        return;
    }
    m_height->setStartValue(m_shown);
    m_height->setEndValue(target);
    m_height->start();
}

void StudyTextSampleCard::place() {
    const int inner = std::max(1, width() - 32);
    const int captionHeight = m_caption->sizeHint().height();
    m_caption->setGeometry(16, 14, inner, captionHeight);
    m_sample->setGeometry(16, 14 + captionHeight + 6, inner, m_sample->heightForWidth(inner));
}

// Each tick of the ease also ends up here, since it changes the fixed height. The width is then
// the same, so the children are placed but no new follow starts. The first resize has an old width
// of -1 and so counts as a new width.
void StudyTextSampleCard::resizeEvent(QResizeEvent* e) {
    place();
    // A new width asks for a new height at once; only a new size eases.
    if (e->oldSize().width() != e->size().width() && m_height->state() != QAbstractAnimation::Running) follow(false);
}

// The card draws nothing of its own; the caption and the text are child widgets that paint
// themselves.
void StudyTextSampleCard::paintEvent(QPaintEvent*) {}

// ----- screen

StudyTextSizeScreen::StudyTextSizeScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("studyTextSizeScreen"));
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("studyTextSizeContent"));
    content->setLayoutDirection(Qt::RightToLeft);
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 4, 0, 12);
    col->setSpacing(10);

    m_card = new StudyTextSampleCard(content);
    col->addWidget(m_card);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(10);
    m_smaller =
        new StudyTextStepButton(faSolid(0xF068), QCoreApplication::translate("StudyTextSizeScreen", "تصغير"), content);
    m_smaller->setObjectName(QStringLiteral("studyTextSmaller"));
    m_larger =
        new StudyTextStepButton(faSolid(0x002B), QCoreApplication::translate("StudyTextSizeScreen", "تكبير"), content);
    m_larger->setObjectName(QStringLiteral("studyTextLarger"));
    m_slider = new QSlider(Qt::Horizontal, content);
    m_slider->setObjectName(QStringLiteral("studyTextSlider"));
    m_slider->setRange(0, kLastStep);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_slider->setTickInterval(1);
    m_slider->setAccessibleName(QCoreApplication::translate("StudyTextSizeScreen", "حجم نص الدراسة"));
    QPalette sliderPalette = m_slider->palette();
    sliderPalette.setColor(QPalette::Highlight, AppColors::gold());
    sliderPalette.setColor(QPalette::Button, AppColors::gold());
    m_slider->setPalette(sliderPalette);
    // Right to left the smaller step stands at the right, as the slider's low end.
    row->addWidget(m_smaller);
    row->addWidget(m_slider, 1);
    row->addWidget(m_larger);
    col->addLayout(row);
    // Drags, keys and page steps all arrive here. The value set by refresh does not, because
    // signals are blocked there.
    connect(m_slider, &QSlider::valueChanged, this, [this](int index) { sliderMoved(index); });
    // Letting go drops the held position, and refresh then puts the handle where the scale says.
    connect(m_slider, &QSlider::sliderReleased, this, [this] {
        m_drag.reset();
        refresh();
    });

    m_percent = new QLabel(content);
    m_percent->setObjectName(QStringLiteral("studyTextPercent"));
    m_percent->setAlignment(Qt::AlignCenter);
    m_percent->setFont(readerUiFont(15, 800));
    col->addWidget(m_percent);

    // The way back to the original size keeps its place when it is not
    // needed, so nothing below it jumps.
    auto* resetSlot = new QWidget(content);
    auto* resetRow = new QHBoxLayout(resetSlot);
    resetRow->setContentsMargins(0, 0, 0, 0);
    auto* reset = new QPushButton(QCoreApplication::translate("StudyTextSizeScreen", "الحجم الأصلي"), resetSlot);
    reset->setObjectName(QStringLiteral("studyTextReset"));
    reset->setFlat(true);
    reset->setCursor(Qt::PointingHandCursor);
    reset->setFont(readerUiFont(14, 700));
    reset->setStyleSheet(QStringLiteral("QPushButton { color: #C5A059; border: none; padding: 6px 14px; }"));
    // The reset goes to the scale directly and not through setScale, so it counts its own click.
    connect(reset, &QPushButton::clicked, this, [this] {
        ++m_clicks;
        StudyTextScale::set(1.0);
    });
    m_reset = reset;
    m_resetFade = new QGraphicsOpacityEffect(reset);
    reset->setGraphicsEffect(m_resetFade);
    m_resetAnimation = new QVariantAnimation(this);
    m_resetAnimation->setDuration(kResetFadeMs);
    connect(m_resetAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { m_resetFade->setOpacity(v.toDouble()); });
    // The button is hidden only after a fade out; a fade in ends at 1 and leaves it shown.
    connect(m_resetAnimation, &QVariantAnimation::finished, this, [this] {
        if (m_resetFade->opacity() <= 0) m_reset->hide();
    });
    resetSlot->setFixedHeight(reset->sizeHint().height());
    resetRow->addWidget(reset, 0, Qt::AlignHCenter);
    col->addWidget(resetSlot);

    SettingsGroupOptions group;
    group.rows = {content};
    group.footer = QCoreApplication::translate(
        "StudyTextSizeScreen",
        "يُكتب بهذا الحجم التفسير والإعراب ومعاني الكلمات وسائر أدوات الدراسة، في درج الآية وفي صفحات أدوات الدراسة وفي "
        "قارئ التفسير. أزرار التكبير والتصغير هناك تغيّر هذا الحجم نفسه.");
    auto* page = new SettingsPage(QCoreApplication::translate("StudyTextSizeScreen", "حجم نص الدراسة"),
                                  {new SettingsGroup(group)}, 100, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page);

    // The opacity is set outright so that the page opens without a fade. The effect starts with a
    // default of 0.7, which the refresh below would otherwise take for an unfinished change and
    // animate.
    const bool atOne = StudyTextScale::current().value() == 1.0;
    m_resetFade->setOpacity(atOne ? 0 : 1);
    m_reset->setVisible(!atOne);
    // The handler uses the card and all the controls that refresh touches, so it is registered
    // only once they exist.
    m_subscription = StudyTextScale::current().subscribe([this](const double& scale) {
        m_card->setScale(scale);
        refresh();
    });
    refresh();
}

// Brings the controls into line with the scale: at the end of the constructor, on each change of
// the scale and when the slider is let go.
void StudyTextSizeScreen::refresh() {
    const double scale = StudyTextScale::current().value();
    const int index = StudyTextScale::indexOf(scale);
    // Index 0 has no smaller step and kLastStep no larger one; the empty function given there
    // disables the button.
    m_smaller->setAction(index >= 1 ? std::function<void()>([this] { step(-1); }) : std::function<void()>());
    m_larger->setAction(index <= kLastStep - 1 ? std::function<void()>([this] { step(1); }) : std::function<void()>());
    {
        // Without the blocker, setValue would emit valueChanged and sliderMoved would take the
        // page's own update for a move by the user.
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(std::clamp(m_drag.value_or(index), 0, kLastStep));
    }
    // The product is rounded, not cut off, so a scale of 0.86 reads 86 even if the multiplication
    // falls a hair short.
    m_percent->setText(QCoreApplication::translate("StudyTextSizeScreen", "%1٪")
                           .arg(formatNumerals(QString::number(qRound(scale * 100)))));
    const bool wanted = scale != 1.0;
    const double target = wanted ? 1.0 : 0.0;
    // A fade already on its way to the same target is left to finish; otherwise each refresh would
    // start it anew. One heading the other way is stopped and turned round from the opacity it has
    // reached.
    if (m_resetFade->opacity() != target && (m_resetAnimation->state() != QAbstractAnimation::Running ||
                                             m_resetAnimation->endValue().toDouble() != target)) {
        m_resetAnimation->stop();
        // The last fade out hid the button, so it must be shown again before it can fade in.
        if (wanted) m_reset->show();
        if (platformReducesMotion()) {
            m_resetFade->setOpacity(target);
            m_reset->setVisible(wanted);
        } else {
            m_resetAnimation->setStartValue(m_resetFade->opacity());
            m_resetAnimation->setEndValue(target);
            m_resetAnimation->start();
        }
    }
    // The button is disabled as soon as the scale is back at 1.0, so it takes no further click
    // while it fades out.
    m_reset->setEnabled(wanted);
}

void StudyTextSizeScreen::step(int direction) {
    const double from = StudyTextScale::current().value();
    const double to = StudyTextScale::stepped(direction, from);
    // At the end of the ladder nothing changes, and leaving here keeps setScale from counting a
    // click.
    if (to == from) return;
    setScale(to);
}

void StudyTextSizeScreen::sliderMoved(int index) {
    // The position is stored before the scale changes, because that change runs refresh through
    // the subscription and refresh must find the held position.
    m_drag = index;
    const int rounded = std::clamp(index, 0, kLastStep);
    // An index that the scale already has is not set again and counts no click.
    if (rounded != StudyTextScale::indexOf(StudyTextScale::current().value()))
        setScale(StudyTextScale::kLadder[size_t(rounded)]);
    // A keyboard or page step ends where it lands; only a held handle keeps
    // its own position until it is let go.
    if (!m_slider->isSliderDown()) m_drag.reset();
}

// Steps and slider moves both pass through here, so each change they make counts one click.
void StudyTextSizeScreen::setScale(double scale) {
    ++m_clicks;
    StudyTextScale::set(scale);
}
