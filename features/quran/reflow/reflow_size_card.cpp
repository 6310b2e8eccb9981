/*
 * Lets the reader choose the text size with a slider and, once the size counts as reflowed,
 * whether the text follows the recitation. The stored preferences are the source of truth:
 * controls write to them, and subscriptions bring changes back through rebuild(), which refreshes
 * the texts, slider and follow row. A drag is the exception, held in m_drag and shown on the card
 * alone until the slider is released.
 */
#include "features/quran/reflow/reflow_size_card.h"

#include "ui/widgets/adaptive_switch.h"
#include "ui/widgets/fa_icon.h"
#include "features/quran_base/reflow/reflow_prefs.h"
#include "ui/widgets/text_colour.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// Read where they are shown, so they follow the interface's language.
QString titleText() { return QCoreApplication::translate("ReflowSizeCard", "حجم الخط"); }
QString offText() { return QCoreApplication::translate("ReflowSizeCard", "الصفحة كما طُبعت."); }
QString onText() { return QCoreApplication::translate("ReflowSizeCard", "الخط نفسه في أسطر أكبر، يتدفق للأسفل."); }
// The tablet wording adds that two facing pages are not shown in this mode.
QString onTabletText() {
    return QCoreApplication::translate("ReflowSizeCard",
                                       "الخط نفسه في أسطر أكبر، يتدفق للأسفل. لا تظهر صفحتان متقابلتان في هذا الوضع.");
}
QString followText() {
    return QCoreApplication::translate("ReflowSizeCard", "متابعة التلاوة: يبقى سطر الكلمة المقروءة قرب أعلى الشاشة.");
}
constexpr char32_t kTextHeightIcon = 0xF034;
}  // namespace

ReflowSizeCard::ReflowSizeCard(bool tablet, QColor accent, QWidget* parent)
    : QWidget(parent), m_tablet(tablet), m_accent(accent) {
    setObjectName(QStringLiteral("reflowSizeCard"));
    ReflowPrefs& prefs = ReflowPrefs::instance();
    // Loaded before the switch below takes its starting value from the preferences.
    prefs.load();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    auto* top = new QHBoxLayout;
    m_badge = new QWidget(this);
    m_badge->setFixedSize(36, 36);
    auto* badgeLayout = new QHBoxLayout(m_badge);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    badgeLayout->addWidget(new FaIcon(faSolid(kTextHeightIcon), 16, m_accent, m_badge), 0, Qt::AlignCenter);
    top->addWidget(m_badge);
    auto* texts = new QVBoxLayout;
    auto* title = new QLabel(titleText(), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    texts->addWidget(title);
    m_description = new QLabel(this);
    m_description->setWordWrap(true);
    texts->addWidget(m_description);
    top->addLayout(texts, 1);
    m_value = new QLabel(this);
    m_value->setObjectName(QStringLiteral("reflowSizeValue"));
    setTextColour(m_value, m_accent);
    m_value->setFont(bold);
    top->addWidget(m_value);
    column->addLayout(top);

    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("reflowSizeSlider"));
    m_slider->setRange(10, 30);  // tenths: ×1.0 to ×3.0 in 20 steps
    m_slider->setAccessibleName(titleText());
    QPalette sliderPalette = m_slider->palette();
    sliderPalette.setColor(QPalette::Highlight, m_accent);
    m_slider->setPalette(sliderPalette);
    column->addWidget(m_slider);
    // Connected after setRange, which lifts the slider from 0 to 10: the handler would take that
    // for a move and store ×1.0 over the reader's size.
    connect(m_slider, &QSlider::valueChanged, this, [this](int tenths) {
        if (!m_slider->isSliderDown()) {
            // A key or a click on the track: a whole move at once.
            if (std::lround(ReflowPrefs::instance().zoom.value() * 10) != tenths)
                ReflowPrefs::instance().set(tenths / 10.0);
            return;
        }
        // While the handle is held the size is only previewed: 17 shows as ×1.7 and nothing is
        // stored, so whatever listens to the preference is not run at each step.
        m_drag = tenths / 10.0;
        rebuild();
    });
    connect(m_slider, &QSlider::sliderReleased, this, [this] {
        // Without a move during the press there is no drag value, and the slider's own position is
        // used.
        const double value = m_drag.value_or(m_slider->value() / 10.0);
        // Cleared before the size is stored, so that a rebuild set off by the change already reads
        // the preference and not the finished drag.
        m_drag.reset();
        ReflowPrefs::instance().set(value);
        rebuild();
    });

    m_followRow = new QWidget(this);
    auto* follow = new QHBoxLayout(m_followRow);
    follow->setContentsMargins(0, 4, 0, 0);
    auto* followLabel = new QLabel(followText(), m_followRow);
    followLabel->setWordWrap(true);
    follow->addWidget(followLabel, 1);
    m_follow =
        new AdaptiveSwitch(AdaptiveSwitch::Options{.value = prefs.follow.value(),
                                                   .onChanged = [](bool on) { ReflowPrefs::instance().setFollow(on); }},
                           m_followRow);
    m_follow->setObjectName(QStringLiteral("reflowFollowSwitch"));
    follow->addWidget(m_follow);
    column->addWidget(m_followRow);

    // Subscribed once all the widgets exist, since rebuild() touches the follow row and the other
    // callback the switch.
    m_subscriptions.push_back(prefs.zoom.subscribe([this](const double&) { rebuild(); }));
    m_subscriptions.push_back(prefs.follow.subscribe([this](const bool& on) { m_follow->setValue(on); }));
    // Fills in the description, value and slider position, which have not been set until now.
    rebuild();
}

// A drag under way wins over the stored size.
double ReflowSizeCard::shown() const { return m_drag.value_or(ReflowPrefs::instance().zoom.value()); }

QString ReflowSizeCard::description() const { return m_description->text(); }
QString ReflowSizeCard::valueText() const { return m_value->text(); }
// Asks whether the row itself was hidden, not whether it is visible, so the answer holds even
// before the card is shown.
bool ReflowSizeCard::followShown() const { return !m_followRow->isHidden(); }

void ReflowSizeCard::rebuild() {
    const double value = shown();
    // The small tolerance keeps a size that falls just under the threshold through floating-point
    // rounding counted as on.
    const bool on = value >= ReflowPrefs::kOnAt - 1e-9;
    m_description->setText(!on ? offText() : m_tablet ? onTabletText() : onText());
    m_value->setText(ReflowStrings::size(value));
    // A held handle is left where the reader has it.
    if (!m_slider->isSliderDown()) {
        // Moving the slider from here must not count as a choice. A size of 3.4 would be clamped
        // to 30, and the valueChanged handler, finding 34 stored, would overwrite it with 3.0.
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(int(std::lround(std::clamp(value, 1.0, 3.0) * 10)));
    }
    // Following applies to the reflowed text only, so the row goes away below the threshold, even
    // in the middle of a drag.
    m_followRow->setVisible(on);
}

void ReflowSizeCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = m_accent;
    tint.setAlphaF(0.08f);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    painter.fillPath(panel, tint);
    // The icon stands on a disc of the accent, as the other cards' badges do.
    QColor disc = m_accent;
    disc.setAlphaF(0.16f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc);
    // The badge is a direct child, so its geometry is already in the card's coordinates. Children
    // paint after their parent, which puts the icon on top of the disc, and the 36 by 36 square
    // makes the ellipse a circle.
    painter.drawEllipse(QRectF(m_badge->geometry()));
}
