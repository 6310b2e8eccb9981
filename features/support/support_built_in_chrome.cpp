/*
 * Draws the chat's own round button, translucent panel, bottom sheet and toolbar fade, using the
 * colours it is given. The sheet covers its host widget and follows the host's size through an
 * event filter. Closing it by key, by a click on the backdrop or by destruction resolves the same
 * deferred value, which lets a caller wait for the end.
 */
#include "features/support/support_built_in_chrome.h"

#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "features/support/support_ui.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace support_ui {

// ---------------------------------------------------------------- button

BuiltInButton::BuiltInButton(FaGlyph glyph, std::function<void()> action, bool prominent, const SupportStyle& style,
                             QWidget* parent)
    : QAbstractButton(parent), m_glyph(glyph), m_action(std::move(action)), m_prominent(prominent), m_style(style) {
    setFixedSize(44, 44);
    // Without an action the button is disabled and also skipped by keyboard focus; painting then
    // fades it to 0.4.
    setFocusPolicy(m_action ? Qt::StrongFocus : Qt::NoFocus);
    setEnabled(static_cast<bool>(m_action));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action) m_action();
    });
}

void BuiltInButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_action ? 1.0 : 0.4);
    p.setPen(m_prominent ? Qt::NoPen : QPen(m_style.line, 1));
    p.setBrush(m_prominent ? m_style.accent : m_style.surface);
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    FaIcon::paint(p, QRectF(rect()), m_glyph, 21, m_prominent ? m_style.onAccent : m_style.accent);
}

// ---------------------------------------------------------------- glass

BuiltInGlass::BuiltInGlass(QWidget* child, qreal radius, const SupportStyle& style, QWidget* parent)
    : QWidget(parent), m_radius(radius), m_style(style) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the child to the layout makes it a child of this panel, which then owns it.
    layout->addWidget(child);
}

void BuiltInGlass::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_style.line, 1));
    p.setBrush(fadedBy(m_style.surface, 0.78));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
}

// ---------------------------------------------------------------- sheet

BuiltInSheet::BuiltInSheet(QWidget* over, const SupportStyle& style) : QWidget(over), m_style(style) {
    // close() therefore also destroys the sheet, so pointers to it must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    m_panel = new QWidget(this);
    m_layout = new QVBoxLayout(m_panel);
    m_layout->setContentsMargins(20, 20, 20, 20);
    setGeometry(over->rect());
    // No layout manages the sheet, so it watches the host for resizes to keep covering it.
    over->installEventFilter(this);
}

void BuiltInSheet::setContent(QWidget* content) {
    m_layout->addWidget(content);
    // Placing comes after the content is added, because the panel's height is taken from its size
    // hint.
    place();
    show();
    raise();
    setFocus();
}

// Covers a sheet destroyed along with its host, where no close event arrives. After an ordinary
// close this is the second resolve.
BuiltInSheet::~BuiltInSheet() { closed->resolve(true); }

bool BuiltInSheet::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Resize) place();
    // Returning false lets the host handle its own event as usual.
    return false;
}

void BuiltInSheet::closeEvent(QCloseEvent* event) {
    closed->resolve(true);
    QWidget::closeEvent(event);
}

void BuiltInSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0, 0, 0, 70));
    QPainterPath path;
    const QRectF r = m_panel->geometry();
    // The shape reaches 20 below the panel, which ends at the widget's bottom edge, so the lower
    // rounded corners fall outside and only the upper ones show.
    path.addRoundedRect(r.adjusted(0, 0, 0, 20), 20, 20);
    p.fillPath(path, m_style.surface);
}

void BuiltInSheet::mousePressEvent(QMouseEvent* event) {
    if (!m_panel->geometry().contains(event->position().toPoint())) close();
}

void BuiltInSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}

void BuiltInSheet::place() {
    setGeometry(parentWidget()->rect());
    // At least 40 pixels of backdrop stay visible above. In a height of 600, a hint of 700 is cut
    // to 560 and starts at 40; a hint of 200 starts at 400.
    const int h = std::min(m_panel->sizeHint().height(), height() - 40);
    m_panel->setGeometry(0, height() - h, width(), h);
}

// ---------------------------------------------------------------- toolbar

ToolbarFade::ToolbarFade(QColor color, QWidget* parent) : QWidget(parent), m_color(std::move(color)) {}

void ToolbarFade::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient fade(0, 0, 0, height());
    fade.setColorAt(0, m_color);
    // The colour stays strong for the first 62 percent of the height and loses most of its
    // strength in the rest: at height 100, the steep part begins at 62.
    fade.setColorAt(0.62, fadedBy(m_color, 0.86));
    fade.setColorAt(1, fadedBy(m_color, 0));
    p.fillRect(rect(), fade);
}

}  // namespace support_ui
