/*
 * Draws the reader's audio bar and the band that lets it grow in and out, and turns taps, long
 * presses and upright drags into the callbacks of a config. The widgets are built once; setConfig
 * and setColours store new values and apply pushes them into the widgets. One number, m_reveal,
 * from 0 folded to 1 open, sets the height and opacity of the lower section, and both animation
 * and drag change it through setReveal. The wanted state sits in the observable m_config.expanded,
 * which follow moves towards. An event filter on the children lets a drag begin on a button.
 */
#include "features/quran_audio/reader_player_bar.h"

#include "core/services/registry.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/animation_controller.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/glass_surface.h"
#include "features/quran_base/names/sura_name_font.h"
#include "features/quran_base/names/surah_name_glyph.h"
#include "features/quran_base/widgets/mini_player_progress_row.h"
#include "features/quran_base/view/palettes/mushaf_theme.h"
#include "features/quran_audio/ayah_repeat_labels.h"
#include "ui/widgets/text_colour.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Movement past this many pixels, more upright than sideways, starts a drag.
constexpr double kDragSlop = 6;

// A zone that toggles on a tap (the handle and the title line).
class TapZone : public QWidget {
public:
    explicit TapZone(std::function<void()> onTap, QWidget* parent) : QWidget(parent), m_onTap(std::move(onTap)) {}
    std::function<void(QPainter&)> painter;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The rectangle test lets a press be given up by sliding off the zone. A release that ends
        // a drag does not get here, because the bar's event filter consumes it first.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
    }
    // Accepting the press keeps the mouse with this zone, so the matching release is delivered
    // here.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void paintEvent(QPaintEvent*) override {
        if (!painter) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        painter(p);
    }

private:
    std::function<void()> m_onTap;
};

// Shows the top of its body, `factor` of the body's height: the section
// unrolls downwards from under the transport row.
class TopClip : public QWidget {
public:
    // The body becomes a child of the clip, so Qt deletes it along with the clip.
    TopClip(QWidget* body, QWidget* parent) : QWidget(parent), m_body(body) { body->setParent(this); }
    void setFactor(double f) {
        if (f == m_factor) return;
        m_factor = f;
        // The size hint depends on the factor, so the layout has to be told to ask again.
        updateGeometry();
    }
    QSize sizeHint() const override {
        const QSize body = m_body->sizeHint();
        // Rounded up, so a factor just above zero already gives one pixel: a body of 101 at 0.5
        // takes 51.
        return QSize(body.width(), int(std::ceil(body.height() * m_factor)));
    }
    // The minimum height equals the hint, so a tight layout cannot squeeze the section below its
    // factor. The width may shrink freely.
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }
    // Whether the body has been given its place yet: until then its height
    // is Qt's default size, not the section's.
    bool laidOut() const { return m_laidOut; }

protected:
    void resizeEvent(QResizeEvent*) override {
        m_laidOut = true;
        // The body gets its full height whatever the clip's own height is. What lies below the
        // clip's edge is cut off, not squashed.
        m_body->setGeometry(0, 0, width(), m_body->sizeHint().height());
    }

private:
    QWidget* m_body;
    double m_factor = 0;
    bool m_laidOut = false;
};

// The collapsed progress line along the bar's foot.
class ProgressLine : public QWidget {
public:
    explicit ProgressLine(ReaderPlayerBar* bar) : QWidget(bar), m_bar(bar) {
        // The line lies over the bar's foot, so presses there must pass through to what is
        // beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    QColor accent;

protected:
    void paintEvent(QPaintEvent*) override {
        const double opacity = m_bar->progressLineOpacity();
        const double fraction = m_bar->progressLineFraction();
        if (opacity <= 0 || fraction <= 0) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // At a width of 400 and a fraction of 0.25 the line is 100 wide and starts at 0, or at 300
        // in a right-to-left bar.
        const double w = width() * fraction;
        // From the start edge: the right one in a right-to-left bar.
        const double x = m_bar->layoutDirection() == Qt::RightToLeft ? width() - w : 0;
        p.fillRect(QRectF(x, 0, w, height()), fadedBy(accent, 0.85 * opacity));
    }

private:
    ReaderPlayerBar* m_bar;
};

// One line cut with an ellipsis at whatever width the row leaves it.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    // A plain label would ask for the width of its whole text; 24 lets the row shrink it, and the
    // paint step then cuts the text.
    QSize minimumSizeHint() const override { return QSize(24, QLabel::minimumSizeHint().height()); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        p.setFont(font());
        // Cut while painting, for the width of the moment, so text() still holds the whole string
        // and a wider row shows more of it again.
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, width());
        p.drawText(rect(), int(Qt::AlignVCenter | Qt::AlignHCenter) | Qt::TextSingleLine, shown);
    }
};

QLabel* lineLabel(QWidget* parent, double size, int weight, bool elided = false) {
    QLabel* label = elided ? new ElidedLabel(parent) : new QLabel(parent);
    QFont f(AppFonts::interface);
    f.setPixelSize(int(std::round(size)));
    f.setWeight(QFont::Weight(weight));
    label->setFont(f);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

}  // namespace

// ----- colours

PlayerBarColours PlayerBarColours::current() {
    PlayerBarColours c;
    const MushafTheme* theme = Registry::instance().tryFind<MushafTheme>();
    // Without a registered theme the default light palette is used, so the bar can be built
    // without that service.
    const MushafChrome& chrome = theme ? theme->chromeColours() : MushafChrome::from(MushafPalettes::defaultLight());
    c.dark = chrome.isDark;
    c.raised = chrome.raised;
    c.ink = chrome.isDark ? QColor(255, 255, 255, 230) : chrome.text;
    c.secondary = chrome.textSoft;
    c.hairline = chrome.hairline;
    c.accent = chrome.tint(chrome.accent);
    c.track = chrome.isDark ? QColor(255, 255, 255, 41) : QColor(0, 0, 0, 31);
    return c;
}

// ----- control button

MiniPlayerControlButton::MiniPlayerControlButton(QWidget* parent) : QAbstractButton(parent) {
    // Reached with the tab key but not by clicking, so a mouse press does not leave the focus ring
    // on the button.
    setFocusPolicy(Qt::TabFocus);
    m_longPress.setSingleShot(true);
    m_longPress.setInterval(kLongPressMs);
    connect(&m_longPress, &QTimer::timeout, this, [this] {
        // Checked again when the timer fires, since the face may have changed while the button was
        // held.
        if (!m_face.enabled || !m_face.onLongPress) return;
        // Set before the action runs, so that the coming release knows the press is spent and
        // emits no click.
        m_longPressed = true;
        setDown(false);
        // The action may lead to setFace, which replaces m_face. The copy keeps the running
        // function alive until it returns.
        std::function<void()> action = m_face.onLongPress;
        action();
    });
    // The clicked signal also comes from the keyboard, so the tap action needs no key handling of
    // its own.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_face.enabled && m_face.onTap) {
            std::function<void()> action = m_face.onTap;
            action();
        }
    });
    m_spin.setStartValue(0.0);
    m_spin.setEndValue(360.0);
    m_spin.setDuration(900);
    // A loop count of -1 runs without end; setFace stops it once the face is no longer busy.
    m_spin.setLoopCount(-1);
    connect(&m_spin, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void MiniPlayerControlButton::setFace(Face face) {
    m_face = std::move(face);
    // The width depends on the role, 48, 34 or 38, while the height stays 42, so buttons of
    // different roles line up in a row.
    setFixedSize(m_face.primary ? 48 : (m_face.compact ? 34 : 38), 42);
    setEnabled(m_face.enabled);
    setCursor(m_face.enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setToolTip(m_face.label);
    setAccessibleName(m_face.label);
    setAccessibleDescription(m_face.enabled && m_face.onLongPress ? m_face.longPressHint : QString());
    // setFace comes with each refresh of the bar. A spin under way goes on from its present angle
    // as long as the face stays busy.
    if (m_face.busy && m_spin.state() != QAbstractAnimation::Running) m_spin.start();
    if (!m_face.busy) m_spin.stop();
    update();
}

void MiniPlayerControlButton::setColours(const PlayerBarColours& colours) {
    m_colours = colours;
    update();
}

QColor MiniPlayerControlButton::iconColour() const {
    const QColor base = m_colours.dark ? QColor(255, 255, 255, 148) : QColor(0xFF6E6458);
    // Being disabled outranks emphasis, so an emphasised button without a usable action is still
    // dimmed.
    if (!m_face.enabled) return fadedBy(base, 0.38);
    if (!m_face.emphasised) return fadedBy(base, 0.92);
    return m_face.primary ? QColor(Qt::white) : m_colours.accent;
}

void MiniPlayerControlButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area(rect());
    const double box = m_face.primary ? 36 : 28;
    const QRectF inner(area.center().x() - box / 2, area.center().y() - box / 2, box, box);
    if (m_face.primary) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_face.enabled ? m_colours.accent : fadedBy(m_colours.accent, 0.22));
        const double d = std::min(area.width(), area.height());
        p.drawEllipse(QRectF(area.center().x() - d / 2, area.center().y() - d / 2, d, d));
    } else if (isDown() && m_face.enabled) {
        p.setPen(Qt::NoPen);
        p.setBrush(fadedBy(m_colours.accent, 0.12));
        p.drawEllipse(inner.adjusted(-3, -3, 3, 3));
    }
    if (hasFocus()) {
        p.setPen(QPen(m_colours.accent, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(area.adjusted(1, 1, -1, -1), 10, 10);
    }
    if (m_face.busy) {
        // The ring is inset by a quarter of the box on each side: 28 leaves a ring 14 wide, 36 one
        // of 18.
        const QRectF ring = inner.adjusted(box / 4, box / 4, -box / 4, -box / 4);
        p.setPen(QPen(m_face.primary ? QColor(Qt::white) : m_colours.accent, 2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Qt measures arcs in sixteenths of a degree and counts counter-clockwise as positive, so
        // the minus sign makes the arc turn clockwise.
        const int start = int(-m_spin.currentValue().toDouble() * 16);
        p.drawArc(ring, start, 270 * 16);
        // While busy the arc stands in for the icon, so the icon is not painted.
        return;
    }
    FaIcon::paint(p, inner, m_face.icon, m_face.primary ? 16 : 13.5, iconColour());
}

void MiniPlayerControlButton::mousePressEvent(QMouseEvent* e) {
    // Each press starts afresh, so a mark left by an earlier long press cannot swallow this one's
    // click.
    m_longPressed = false;
    if (m_face.enabled && m_face.onLongPress) m_longPress.start();
    QAbstractButton::mousePressEvent(e);
}

void MiniPlayerControlButton::mouseReleaseEvent(QMouseEvent* e) {
    m_longPress.stop();
    if (m_longPressed) {
        // The long press ran its own action: no tap follows it.
        m_longPressed = false;
        setDown(false);
        // The base class is not called on this path, because its release handling is what emits
        // clicked.
        e->accept();
        return;
    }
    QAbstractButton::mouseReleaseEvent(e);
}

bool MiniPlayerControlButton::event(QEvent* e) {
    // With a long press the tooltip waits for an explicit request, so the
    // finger held on the button does not pop it.
    if (e->type() == QEvent::ToolTip && m_face.onLongPress) return true;
    if (e->type() == QEvent::WhatsThis && m_face.onLongPress) {
        QToolTip::showText(mapToGlobal(rect().center()), m_face.label, this);
        return true;
    }
    return QAbstractButton::event(e);
}

// ----- header action

MiniPlayerHeaderAction::MiniPlayerHeaderAction(FaGlyph icon, QString label, QColor colour, std::function<void()> onTap,
                                               int size, QWidget* parent)
    : QAbstractButton(parent) {
    setFixedSize(size, size);
    setFocusPolicy(Qt::TabFocus);
    m_fill.setDuration(180);
    m_fill.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_fill, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onTap) {
            // Copied first, because the action may end in set, which replaces m_onTap while it is
            // running.
            std::function<void()> action = m_onTap;
            action();
        }
    });
    // onTap is the argument here; m_onTap stays empty until set runs. A run of zero length puts
    // the fill at its final value at once. When set then sees an action appear, it fades from 0.18
    // to 0.18, which shows no change.
    m_fill.setStartValue(onTap ? 0.18 : 0.08);
    m_fill.setEndValue(onTap ? 0.18 : 0.08);
    m_fill.setDuration(0);
    m_fill.start();
    m_fill.setDuration(180);
    set(icon, std::move(label), std::move(colour), std::move(onTap));
}

void MiniPlayerHeaderAction::set(FaGlyph icon, QString label, QColor colour, std::function<void()> onTap) {
    // Read before m_onTap is replaced, as the fade below depends on whether an action came or
    // went.
    const bool was = bool(m_onTap);
    m_icon = icon;
    m_colour = std::move(colour);
    m_onTap = std::move(onTap);
    setToolTip(label);
    setAccessibleName(label);
    setCursor(m_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (was != bool(m_onTap)) {
        // Starting from the present value lets a fade be turned round halfway without a jump.
        const double from = m_fill.currentValue().toDouble();
        m_fill.stop();
        m_fill.setStartValue(from);
        m_fill.setEndValue(m_onTap ? 0.18 : 0.08);
        m_fill.start();
    }
    update();
}

void MiniPlayerHeaderAction::setAccent(const QColor& accent) {
    m_accent = accent;
    update();
}

void MiniPlayerHeaderAction::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    // The disc is 38 across whatever the widget's size; in a button of 42 that leaves 2 pixels on
    // each side.
    const QRectF disc(c.x() - 19, c.y() - 19, 38, 38);
    p.setPen(hasFocus() ? QPen(m_accent, 1.5) : Qt::NoPen);
    const double fill = m_fill.currentValue().isValid() ? m_fill.currentValue().toDouble() : 0.18;
    // A press deepens the fill by 1.6, so 0.18 becomes 0.288.
    p.setBrush(fadedBy(m_accent, fill * (isDown() ? 1.6 : 1.0)));
    p.drawEllipse(disc);
    FaIcon::paint(p, disc, m_icon, 15, m_onTap ? m_colour : fadedBy(m_colour, 0.38));
}

// ----- the bar

ReaderPlayerBar::ReaderPlayerBar(ReaderPlayerBarConfig config, QWidget* parent)
    : QWidget(parent), m_config(std::move(config)), m_colours(PlayerBarColours::current()) {
    setObjectName(QStringLiteral("readerPlayerBar"));
    // A bar that cannot expand starts folded even if the observable says open.
    m_reveal = expandedNow() && m_config.expandable ? 1.0 : 0.0;
    // The line starts where the progress stands, without growing into place.
    m_lineFraction = std::clamp(m_config.progress, 0.0, 1.0);
    // Only a first value; animateReveal sets both ends and the duration before each run.
    m_revealAnim.setStartValue(0.0);
    connect(&m_revealAnim, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { setReveal(v.toDouble()); });
    m_lineAnim.setDuration(240);
    m_lineAnim.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_lineAnim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_lineFraction = v.toDouble();
        if (m_line) m_line->update();
    });
    // Must come before apply and setReveal, which use the child widgets without testing them for
    // null.
    build();
    watchExpanded();
    // The colours follow the mushaf palette in force.
    if (MushafTheme* theme = Registry::instance().tryFind<MushafTheme>())
        m_themeWatch = theme->chrome.subscribe([this](const MushafChrome* const&) {
            // Reads the whole palette again, which also replaces colours given earlier through
            // setColours.
            m_colours = PlayerBarColours::current();
            apply();
        });
    apply();
    // Brings the section's height, opacity and visibility in line with the starting value, without
    // an animation.
    setReveal(m_reveal);
}

ReaderPlayerBar::~ReaderPlayerBar() {
    // Both animations call back into the bar and its widgets, so they are stopped before anything
    // is torn down.
    m_revealAnim.stop();
    m_lineAnim.stop();
}

// Lays out the column from top to bottom: handle, title line, transport row, section. Texts, icons
// and actions are mostly left empty here, since apply fills them in right afterwards.
void ReaderPlayerBar::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("readerPlayerContent"));
    m_content->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(8, 0, 8, 8);
    column->setSpacing(0);

    auto* handle = new TapZone([this] { toggle(); }, m_content);
    handle->setObjectName(QStringLiteral("readerPlayerHandle"));
    handle->setFixedHeight(kHandleHeight);
    // The function is stored in the handle itself, so the captured pointer lasts as long as the
    // function does. A bar that cannot expand keeps the handle's height but shows no grip.
    handle->painter = [this, handle](QPainter& p) {
        if (!m_config.expandable) return;
        p.setPen(Qt::NoPen);
        p.setBrush(fadedBy(m_colours.secondary, 0.30));
        p.drawRoundedRect(QRectF(handle->width() / 2.0 - 17, 5, 34, 4), 2, 2);
    };
    m_handle = handle;
    column->addWidget(m_handle);

    auto* title = new TapZone([this] { toggle(); }, m_content);
    title->setObjectName(QStringLiteral("readerPlayerTitleLine"));
    m_titleLine = title;
    m_titleRow = new QHBoxLayout(m_titleLine);
    m_titleRow->setContentsMargins(12, 0, 12, 0);
    m_titleRow->setSpacing(0);
    m_titleText = lineLabel(m_titleLine, 12.5, 700);
    m_titleText->setObjectName(QStringLiteral("readerPlayerTitle"));
    m_separator = lineLabel(m_titleLine, 11, 400);
    m_separator->setText(QStringLiteral("  ·  "));
    m_status = lineLabel(m_titleLine, 11, 400, true);
    m_status->setObjectName(QStringLiteral("readerPlayerStatus"));
    m_status->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The stretches at both ends centre the title. The first one has index 0, which is why apply
    // inserts the surah glyph at index 1.
    m_titleRow->addStretch(1);
    m_titleRow->addWidget(m_titleText);
    m_titleRow->addWidget(m_separator);
    m_titleRow->addWidget(m_status, 0);
    m_titleRow->addStretch(1);
    column->addWidget(m_titleLine);
    // The close action of the title line, for keyboard and screen-reader
    // users: offered only while nothing sounds or loads.
    m_closeAction = new QAction(QCoreApplication::translate("ReaderPlayerBar", "أغلق المشغل"), m_titleLine);
    m_closeAction->setObjectName(QStringLiteral("readerPlayerCloseAction"));
    connect(m_closeAction, &QAction::triggered, this, [this] {
        // Tested again when triggered, so the action obeys the playback state of that moment and
        // not only the visibility set by the last apply.
        if (offersCloseAction() && m_config.onClose) {
            std::function<void()> close = m_config.onClose;
            close();
        }
    });
    m_titleLine->addAction(m_closeAction);
    m_titleLine->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* main = new QWidget(m_content);
    main->setObjectName(QStringLiteral("readerPlayerMainRow"));
    main->setFixedHeight(kMainRowHeight);
    // Transport rows run left to right whatever the text direction.
    main->setLayoutDirection(Qt::LeftToRight);
    auto* row = new QHBoxLayout(main);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The empty label and action are replaced by apply before the constructor ends.
    m_leading = new MiniPlayerHeaderAction(faSolid(0xF013), {}, m_colours.accent, {}, 42, main);
    m_leading->setObjectName(QStringLiteral("readerPlayerLeading"));
    m_trailing = new MiniPlayerHeaderAction(faRegular(0xF025), {}, m_colours.accent, {}, 42, main);
    m_trailing->setObjectName(QStringLiteral("readerPlayerTrailing"));
    m_back = new MiniPlayerControlButton(main);
    m_back->setObjectName(QStringLiteral("readerPlayerBack"));
    m_central = new MiniPlayerControlButton(main);
    m_central->setObjectName(QStringLiteral("readerPlayerPlay"));
    m_forward = new MiniPlayerControlButton(main);
    m_forward->setObjectName(QStringLiteral("readerPlayerForward"));
    row->addWidget(m_leading);
    // The corners are equally wide and so are the back and forward buttons, so equal stretches put
    // the play button in the middle.
    row->addStretch(1);
    row->addWidget(m_back);
    row->addSpacing(14);
    row->addWidget(m_central);
    row->addSpacing(14);
    row->addWidget(m_forward);
    row->addStretch(1);
    row->addWidget(m_trailing);
    column->addWidget(main);

    // Created without a parent; the TopClip below adopts it.
    m_sectionBody = new QWidget;
    m_sectionBody->setObjectName(QStringLiteral("readerPlayerSectionBody"));
    auto* body = new QVBoxLayout(m_sectionBody);
    body->setContentsMargins(4, 2, 4, 0);
    body->setSpacing(4);
    m_progressRow = new MiniPlayerProgressRow(m_sectionBody);
    body->addWidget(m_progressRow);
    auto* extras = new QWidget(m_sectionBody);
    extras->setLayoutDirection(Qt::LeftToRight);
    auto* extraRow = new QHBoxLayout(extras);
    extraRow->setContentsMargins(0, 0, 0, 0);
    extraRow->setSpacing(20);
    extraRow->addStretch(1);
    // The order fixes the indices apply uses: 0 queue, 1 previous segment, 2 end, 3 next segment,
    // 4 repeat. Moving a name here means changing them there.
    const QStringList names{QStringLiteral("readerPlayerQueue"), QStringLiteral("readerPlayerPreviousSegment"),
                            QStringLiteral("readerPlayerEnd"), QStringLiteral("readerPlayerNextSegment"),
                            QStringLiteral("readerPlayerRepeat")};
    for (const QString& name : names) {
        auto* b = new MiniPlayerControlButton(extras);
        b->setObjectName(name);
        m_extras << b;
        extraRow->addWidget(b);
    }
    extraRow->addStretch(1);
    body->addWidget(extras);
    auto* clip = new TopClip(m_sectionBody, m_content);
    clip->setObjectName(QStringLiteral("readerPlayerSection"));
    m_section = clip;
    m_sectionFade = new QGraphicsOpacityEffect(m_section);
    m_section->setGraphicsEffect(m_sectionFade);
    column->addWidget(m_section);

    // With glass the panel carries the content and forms the background; otherwise the content
    // sits on the bar directly and paintEvent draws the background.
    if (m_config.glassSurface) {
        auto* panel = new LiquidGlassPanel(m_content, 20, {}, this);
        panel->setObjectName(QStringLiteral("readerPlayerGlass"));
        m_surface = panel;
        outer->addWidget(panel);
    } else {
        m_surface = this;
        outer->addWidget(m_content);
    }
    // Kept out of the layout on purpose: place sets its geometry, so it overlaps the foot and
    // takes no height.
    auto* line = new ProgressLine(this);
    line->setObjectName(QStringLiteral("readerPlayerProgressLine"));
    m_line = line;
    // Comes last, because only widgets that already exist beneath the bar are found. Later ones
    // are picked up through ChildAdded.
    watchChildren(this);
}

void ReaderPlayerBar::watchChildren(QWidget* root) {
    for (QWidget* w : root->findChildren<QWidget*>()) w->installEventFilter(this);
}

// A missing observable and an unset value both read as folded; only an explicit true counts as
// open.
bool ReaderPlayerBar::expandedNow() const { return m_config.expanded && m_config.expanded->value() == true; }

void ReaderPlayerBar::writeExpanded(bool value) {
    if (m_config.expanded) m_config.expanded->set(value);
}

void ReaderPlayerBar::watchExpanded() {
    // Compares the observable itself, not its value: another observable with the same value is
    // still watched anew.
    if (m_watched == m_config.expanded) return;
    m_expandedWatch = {};
    m_watched = m_config.expanded;
    if (m_watched) m_expandedWatch = m_watched->subscribe([this](const std::optional<bool>&) { follow(); });
}

void ReaderPlayerBar::setConfig(ReaderPlayerBarConfig config) {
    // Worked out before the move, while both the old and the new observable can still be compared.
    const bool moved = config.expanded != m_config.expanded;
    m_config = std::move(config);
    if (moved) {
        watchExpanded();
        follow();
    }
    // A bar that loses its section folds even if the observable still says open. A drag under way
    // is left alone, and its end calls for the fold.
    if (!m_config.expandable && m_reveal > 0 && !m_dragging) follow();
    apply();
}

void ReaderPlayerBar::setColours(const PlayerBarColours& colours) {
    m_colours = colours;
    apply();
}

void ReaderPlayerBar::follow() {
    // During a drag the pointer owns m_reveal. A change of the observable is caught up with by
    // dragCancel, while dragEnd normally writes its own result over it.
    if (m_dragging) return;
    if (expandedNow() && m_config.expandable)
        animateReveal(1.0, kOpenMs, QEasingCurve::OutCubic);
    else
        animateReveal(0.0, kFoldMs, QEasingCurve::InOutCubic);
}

void ReaderPlayerBar::animateReveal(double target, int ms, QEasingCurve::Type curve) {
    // A change can ask for the same target twice, once through the subscription and once through
    // the direct call in toggle or dragEnd. The second request must not restart the run.
    if (revealRunning() && m_revealAnim.endValue().toDouble() == target) return;
    m_revealAnim.stop();
    if (m_reveal == target) return;
    // Starts where the section stands, so a fold that is reversed at 0.4 opens from 0.4. The full
    // duration applies even to the shorter way.
    m_revealAnim.setStartValue(m_reveal);
    m_revealAnim.setEndValue(target);
    m_revealAnim.setDuration(ms);
    m_revealAnim.setEasingCurve(curve);
    m_revealAnim.start();
}

void ReaderPlayerBar::setReveal(double value) {
    // Both the drag and the animation arrive here, so this clamp is what keeps m_reveal within 0
    // and 1 when the pointer travels past either end.
    m_reveal = std::clamp(value, 0.0, 1.0);
    // The cast relies on build, which stores a TopClip in m_section.
    static_cast<TopClip*>(m_section)->setFactor(m_reveal);
    m_sectionFade->setOpacity(m_reveal);
    // A section that may no longer expand stays visible until its fold has reached zero, so the
    // animation can be seen to its end.
    m_section->setVisible(m_config.expandable || m_reveal > 0);
    m_line->update();
    updateGeometry();
    // Told last, when the clip, the opacity and the geometry already reflect the new value.
    if (onHeightChanged) onHeightChanged();
}

double ReaderPlayerBar::sectionHeight() const {
    // The body's full height, not the visible part. dragUpdate divides by it, so zero is excluded
    // and the fallback stands in until the first layout.
    const int h = m_sectionBody->height();
    return static_cast<TopClip*>(m_section)->laidOut() && h > 0 ? double(h) : kFallbackSectionHeight;
}

void ReaderPlayerBar::toggle() {
    if (m_config.expandable) {
        // Decided by what is visible, not by the stored value: a tap while the section is at 0.3
        // opens it, and one at 0.7 folds it.
        writeExpanded(m_reveal < 0.5);
        // Called directly as well, so the bar does not depend on the write bringing a
        // notification.
        follow();
        return;
    }
    // Without a section to unroll, a tap on the handle or title opens the downloads, if the config
    // offers them.
    if (m_config.onDownloads) {
        std::function<void()> action = m_config.onDownloads;
        action();
    }
}

void ReaderPlayerBar::dragStart() {
    if (!m_config.expandable) return;
    m_dragging = true;
    // Otherwise the animation would go on setting m_reveal against the pointer.
    m_revealAnim.stop();
}

void ReaderPlayerBar::dragUpdate(double delta) {
    if (!m_dragging) return;
    // Upward movement is negative and opens: with a section 200 high, a delta of -50 adds 0.25.
    // One section height of travel is the whole way, so the edge keeps pace with the pointer.
    setReveal(m_reveal - delta / sectionHeight());
}

void ReaderPlayerBar::dragEnd(std::optional<double> velocity) {
    if (!m_dragging) return;
    m_dragging = false;
    // Speed is in pixels per second, positive downwards. A fast fling decides regardless of
    // position; below kFlingVelocity either way, the section settles on the nearer side, with
    // exactly 0.5 folding.
    const double v = velocity.value_or(0.0);
    bool open;
    if (v < -kFlingVelocity)
        open = true;
    else if (v > kFlingVelocity)
        open = false;
    else
        open = m_reveal > 0.5;
    // Closing takes a bar that is practically folded, a downward fling faster than kCloseVelocity,
    // and nothing playing or loading. The stored state is left as it is, because this path returns
    // before writeExpanded.
    if (!open && m_reveal <= 0.02 && v > kCloseVelocity && !m_config.isPlaying && !m_config.isBusy) {
        if (m_config.onClose) {
            std::function<void()> close = m_config.onClose;
            close();
        }
        return;
    }
    writeExpanded(open);
    follow();
}

void ReaderPlayerBar::dragCancel() {
    if (!m_dragging) return;
    m_dragging = false;
    // Nothing is written, so the section goes back to the state stored before the drag.
    follow();
}

QString ReaderPlayerBar::titleHint() const {
    if (m_config.expandable)
        return expandedNow() ? QCoreApplication::translate("ReaderPlayerBar", "اطوِ المشغل")
                             : QCoreApplication::translate("ReaderPlayerBar", "افتح المشغل");
    return m_config.onDownloads ? QCoreApplication::translate("ReaderPlayerBar", "التنزيلات") : QString();
}

bool ReaderPlayerBar::offersCloseAction() const { return !m_config.isPlaying && !m_config.isBusy; }

QList<MiniPlayerControlButton*> ReaderPlayerBar::extraButtons() const {
    QList<MiniPlayerControlButton*> shown;
    for (MiniPlayerControlButton* b : m_extras)
        if (!b->isHidden()) shown << b;
    return shown;
}

// Pushes the whole config and the colours into the existing widgets. It runs after each change of
// either, so steps that would restart an animation or rebuild a widget first test whether anything
// differs.
void ReaderPlayerBar::apply() {
    const ReaderPlayerBarConfig& c = m_config;
    const bool on = c.controlsEnabled;
    // A control is usable only when controls are enabled in general and its own callback is set.
    const auto gated = [on](const std::function<void()>& action) { return on && bool(action); };

    // Title line.
    const std::optional<int> surah = SuraNameFont::surahNumberOf(c.title);
    // The glyph is rebuilt only when the surah or the ink changed, or when it is missing. A title
    // that names no surah removes it and shows the plain text instead.
    if (surah != m_glyphSurah || (surah && !m_titleGlyph) || m_glyphInk != m_colours.ink) {
        m_glyphInk = m_colours.ink;
        delete m_titleGlyph;
        m_titleGlyph = nullptr;
        m_glyphSurah = surah;
        if (surah) {
            auto* glyph = new SurahNameGlyph(*surah, QString(), 12.5, m_colours.ink, 1.25, m_titleLine);
            glyph->setObjectName(QStringLiteral("readerPlayerTitleGlyph"));
            glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
            // Index 1 lies just behind the leading stretch and before the hidden text label, so
            // the glyph takes the title's place.
            m_titleRow->insertWidget(1, glyph);
            glyph->installEventFilter(this);
            m_titleGlyph = glyph;
        }
    }
    m_titleText->setVisible(!m_titleGlyph);
    // Set even while the glyph covers for it, so the label is never left with an earlier title.
    m_titleText->setText(c.title);
    const auto ink = [](QLabel* label, const QColor& colour) { setTextColour(label, colour); };
    ink(m_titleText, m_colours.ink);
    ink(m_separator, m_colours.secondary);
    ink(m_status, m_colours.secondary);
    m_status->setToolTip(c.statusText);
    m_status->setText(c.statusText);
    const QString hint = titleHint();
    m_titleLine->setAccessibleName(c.title + QStringLiteral(" · ") + c.statusText);
    m_titleLine->setAccessibleDescription(hint);
    m_closeAction->setVisible(offersCloseAction());
    // Without a close callback an idle bar still lists the action, but disabled.
    m_closeAction->setEnabled(offersCloseAction() && bool(c.onClose));
    m_titleLine->setToolTip(hint);
    m_titleLine->setCursor(c.expandable || c.onDownloads ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_handle->setCursor(c.expandable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_handle->update();

    // Corners.
    if (c.leadingAction)
        m_leading->set(c.leadingAction->icon, c.leadingAction->label,
                       c.leadingAction->active ? m_colours.accent : fadedBy(m_colours.accent, 0.72),
                       c.leadingAction->onTap);
    else
        m_leading->set(faSolid(0xF013), QCoreApplication::translate("ReaderPlayerBar", "إعدادات القرآن"),
                       c.onSettings ? fadedBy(m_colours.accent, 0.92) : m_colours.secondary, c.onSettings);
    // Follows the rule of the leading corner: an action from the config replaces the default one.
    // A given action shows full accent when active and 0.72 of it otherwise; the default falls
    // back to the secondary colour when it has no callback.
    if (c.trailingAction)
        m_trailing->set(c.trailingAction->icon, c.trailingAction->label,
                        c.trailingAction->active ? m_colours.accent : fadedBy(m_colours.accent, 0.72),
                        c.trailingAction->onTap);
    else
        m_trailing->set(faRegular(0xF025), QCoreApplication::translate("ReaderPlayerBar", "قائمة التلاوة"),
                        c.onRecitationMenu ? fadedBy(m_colours.accent, 0.92) : m_colours.secondary, c.onRecitationMenu);
    m_leading->setAccent(m_colours.accent);
    m_trailing->setAccent(m_colours.accent);

    // Transport.
    using Face = MiniPlayerControlButton::Face;
    // In this mode a tap moves by one ayah and a long press seeks. Enabling depends on the ayah
    // callback alone, and the button checks it before a long press too.
    if (c.ayahStepping) {
        m_back->setFace(Face{.icon = faSolid(0xF048),
                             .label = QCoreApplication::translate("ReaderPlayerBar", "الآية السابقة"),
                             .enabled = gated(c.onPreviousAyah),
                             .onTap = c.onPreviousAyah,
                             .onLongPress = c.onSeekBack,
                             .longPressHint = QCoreApplication::translate("ReaderPlayerBar", "رجوع ١٠ ثوانٍ")});
        m_forward->setFace(Face{.icon = faSolid(0xF051),
                                .label = QCoreApplication::translate("ReaderPlayerBar", "الآية التالية"),
                                .enabled = gated(c.onNextAyah),
                                .onTap = c.onNextAyah,
                                .onLongPress = c.onSeekForward,
                                .longPressHint = QCoreApplication::translate("ReaderPlayerBar", "تقديم ١٠ ثوانٍ")});
    } else {
        m_back->setFace(Face{.icon = faSolid(0xF2EA),
                             .label = QCoreApplication::translate("ReaderPlayerBar", "رجوع 10 ثوان"),
                             .enabled = gated(c.onSeekBack),
                             .onTap = c.onSeekBack});
        m_forward->setFace(Face{.icon = faSolid(0xF2F9),
                                .label = QCoreApplication::translate("ReaderPlayerBar", "تقديم 10 ثوان"),
                                .enabled = gated(c.onSeekForward),
                                .onTap = c.onSeekForward});
    }
    // Busy swaps the icon for the turning arc but does not disable the button, so a tap still
    // reaches onPlayPause while loading.
    m_central->setFace(Face{.icon = c.playIcon,
                            .label = c.isPlaying ? QCoreApplication::translate("ReaderPlayerBar", "إيقاف مؤقت")
                                                 : QCoreApplication::translate("ReaderPlayerBar", "تشغيل"),
                            .enabled = gated(c.onPlayPause),
                            .onTap = c.onPlayPause,
                            .emphasised = true,
                            .primary = true,
                            .busy = c.isBusy});

    // Extras: queue, previous segment, end, next segment, repeat.
    const std::function<void()> queue = c.onQueue ? c.onQueue : c.onRecitationMenu;
    // Without a queue callback the place serves the recitation menu, and the label changes with it
    // so that it names what a tap does.
    m_extras[0]->setFace(Face{.icon = faSolid(0xF0CA),
                              .label = c.onQueue ? QCoreApplication::translate("ReaderPlayerBar", "قائمة التشغيل")
                                                 : QCoreApplication::translate("ReaderPlayerBar", "قائمة التلاوة"),
                              .enabled = gated(queue),
                              .onTap = queue,
                              .compact = true});
    m_extras[0]->setVisible(c.showQueueButton);
    // One segment callback is enough for both segment buttons to appear; the side without one is
    // disabled by gated.
    if (c.onPreviousSegment || c.onNextSegment) {
        m_extras[1]->setFace(Face{.icon = faSolid(0xF049),
                                  .label = QCoreApplication::translate("ReaderPlayerBar", "المقطع السابق"),
                                  .enabled = gated(c.onPreviousSegment),
                                  .onTap = c.onPreviousSegment,
                                  .compact = true});
        m_extras[3]->setFace(Face{.icon = faSolid(0xF050),
                                  .label = QCoreApplication::translate("ReaderPlayerBar", "المقطع التالي"),
                                  .enabled = gated(c.onNextSegment),
                                  .onTap = c.onNextSegment,
                                  .compact = true});
    } else {
        // Without segments the places hold two buttons that never act.
        m_extras[1]->setFace(Face{.icon = faSolid(0xF04A),
                                  .label = QCoreApplication::translate("ReaderPlayerBar", "رجوع 30 ثانية"),
                                  .compact = true});
        m_extras[3]->setFace(Face{.icon = faSolid(0xF04E),
                                  .label = QCoreApplication::translate("ReaderPlayerBar", "تقديم 30 ثانية"),
                                  .compact = true});
    }
    // Not gated: listening can be ended even while the other controls are switched off.
    m_extras[2]->setFace(Face{.icon = faSolid(0xF04D),
                              .label = QCoreApplication::translate("ReaderPlayerBar", "إنهاء الاستماع"),
                              .enabled = bool(c.onEndListening),
                              .onTap = c.onEndListening,
                              .compact = true});
    m_extras[4]->setFace(Face{.icon = c.ayahRepeatCount == -1 ? faSolid(0xF534) : faSolid(0xF363),
                              .label = ayahRepeatLabel(c.ayahRepeatCount),
                              .enabled = gated(c.onRepeatAyah),
                              .onTap = c.onRepeatAyah,
                              .emphasised = bool(c.onRepeatAyah) || c.ayahRepeatCount != 0,
                              .compact = true});
    m_extras[4]->setVisible(c.showRepeatButton);
    for (MiniPlayerControlButton* b : {m_back, m_central, m_forward}) b->setColours(m_colours);
    for (MiniPlayerControlButton* b : m_extras) b->setColours(m_colours);

    // Progress.
    const double progress = std::clamp(std::isfinite(c.progress) ? c.progress : 0.0, 0.0, 1.0);
    m_progressRow->setColours(m_colours.track, m_colours.secondary, m_colours.accent);
    // Seeking needs a callback and a known duration of at least one millisecond, since a position
    // cannot be placed on an empty scale.
    const bool seekable = c.duration && c.duration->count() >= 1 && c.onSeekTo;
    if (seekable) {
        // The handler holds its own copy of the callback, so it does not refer to a config that
        // setConfig may have replaced.
        const std::function<void(std::chrono::milliseconds)> seek = c.onSeekTo;
        m_progressRow->setOnSeek([seek](qint64 ms) { seek(std::chrono::milliseconds(ms)); });
    } else {
        // Clears the handler of an earlier config, which would otherwise still seek.
        m_progressRow->setOnSeek({});
    }
    m_progressRow->setTimes(c.position, c.duration, progress);
    static_cast<ProgressLine*>(m_line)->accent = m_colours.accent;
    // Compared with where the line is heading, not where it stands. If it is running to 0.5 and
    // the next config says 0.5 again, the run goes on; otherwise frequent refreshes would keep
    // restarting the easing.
    if (progress !=
        (m_lineAnim.state() == QAbstractAnimation::Running ? m_lineAnim.endValue().toDouble() : m_lineFraction)) {
        m_lineAnim.stop();
        m_lineAnim.setStartValue(m_lineFraction);
        m_lineAnim.setEndValue(progress);
        m_lineAnim.start();
    }
    // The same rule as in setReveal, repeated because expandable can change without m_reveal
    // moving.
    m_section->setVisible(c.expandable || m_reveal > 0);
    update();
}

QSize ReaderPlayerBar::sizeHint() const { return layout() ? layout()->sizeHint() : QWidget::sizeHint(); }

// Spans the full width in the lowest 3 pixels; at a height of 90 the line begins at 87.
void ReaderPlayerBar::place() { m_line->setGeometry(0, height() - 3, width(), 3); }

void ReaderPlayerBar::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place();
    // The content or the glass panel fills the bar, so the line has to be lifted above it to be
    // seen.
    m_line->raise();
}

void ReaderPlayerBar::paintEvent(QPaintEvent*) {
    if (m_config.glassSurface) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Half a pixel of inset centres the 1 pixel hairline on the pixels, so its outer half is not
    // cut off at the widget's edge.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
    p.setPen(QPen(m_colours.hairline, 1));
    p.setBrush(m_colours.raised);
    p.drawPath(shape);
}

// A press anywhere on the bar may become its drag; once the pointer moves
// upright far enough the drag owns it and the button under it lets go.
void ReaderPlayerBar::pointerPress(QPointF global) {
    m_pressAt = global;
    m_lastAt = global;
    m_velocity = 0;
    // Moves that do not yet start a drag leave this clock running, so the first speed covers the
    // whole stretch since the press.
    m_moveClock.start();
}

bool ReaderPlayerBar::pointerMove(QPointF global) {
    // The result tells the caller whether the drag owns the event. Without a recorded press, plain
    // hovering is ignored.
    if (!m_pressAt) return false;
    if (!m_dragging) {
        const QPointF d = global - *m_pressAt;
        // With a slop of 6, a move of (2, -5) is too short and (9, -8) too sideways, while (3, -8)
        // starts the drag.
        if (std::abs(d.y()) < kDragSlop || std::abs(d.y()) < std::abs(d.x())) return false;
        if (!m_config.expandable) {
            // Forgetting the press ends the test for the rest of this gesture, and the button
            // beneath keeps its normal click.
            m_pressAt.reset();
            return false;
        }
        dragStart();
        // The button is no longer down, so its pressed look goes while the drag takes over.
        if (m_pressedButton) m_pressedButton->setDown(false);
        // Measured from the press and not from the slop limit, so the first step covers the
        // distance already travelled and the section does not lag behind.
        m_lastAt = *m_pressAt;
    }
    const double dy = global.y() - m_lastAt.y();
    // At least 1, so two events within the same millisecond do not divide by zero. A step of 12
    // pixels in 40 ms gives 300 pixels per second.
    const qint64 ms = std::max<qint64>(1, m_moveClock.restart());
    m_velocity = dy * 1000.0 / double(ms);
    m_lastAt = global;
    dragUpdate(dy);
    return true;
}

bool ReaderPlayerBar::pointerRelease(QPointF global, bool cancelled) {
    m_pressAt.reset();
    // False means that no drag was under way, so the release belongs to the widget under the
    // pointer and may become a click.
    if (!m_dragging) return false;
    if (cancelled) {
        dragCancel();
        return true;
    }
    if (global != m_lastAt) pointerMove(global);
    // A pause before letting go is no fling.
    const double v = m_moveClock.elapsed() > 100 ? 0.0 : m_velocity;
    dragEnd(v);
    return true;
}

// Sees the children's events before they do. Returning true withholds an event from the child,
// which happens only for moves and releases that belong to a drag; presses always go on, so
// ordinary taps keep working.
bool ReaderPlayerBar::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton) {
            // Null when the press lands on something other than a button, and then there is
            // nothing to let go when a drag starts.
            m_pressedButton = qobject_cast<QAbstractButton*>(watched);
            pointerPress(e->globalPosition());
        }
        break;
    }
    case QEvent::MouseMove:
        if (pointerMove(static_cast<QMouseEvent*>(event)->globalPosition())) return true;
        break;
    case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton && pointerRelease(e->globalPosition(), false)) {
            // The button does not receive this release, so its pressed state is cleared here.
            if (auto* b = qobject_cast<QAbstractButton*>(watched)) b->setDown(false);
            return true;
        }
        break;
    }
    case QEvent::ChildAdded: {
        auto* child = static_cast<QChildEvent*>(event)->child();
        // The child may still be under construction at this moment, so only its widget flag is
        // asked and no cast to its own type is made.
        if (child->isWidgetType()) child->installEventFilter(this);
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ReaderPlayerBar::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        // The press hit the bar itself, so a button remembered from an earlier press must not be
        // touched.
        m_pressedButton = nullptr;
        pointerPress(e->globalPosition());
    }
    // Accepted so that the moves and the release of this gesture come back to the bar.
    e->accept();
}

void ReaderPlayerBar::mouseMoveEvent(QMouseEvent* e) { pointerMove(e->globalPosition()); }

void ReaderPlayerBar::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) pointerRelease(e->globalPosition(), false);
}

// ----- the band

PlayerBandPresence::PlayerBandPresence(QWidget* child, QWidget* parent)
    : QWidget(parent), m_presence(new AnimationController(kGrowMs, kShrinkMs, this)) {
    setObjectName(QStringLiteral("playerBand"));
    // Set before the signals are connected, so a child given at the start stands at full height
    // without growing in.
    m_presence->setValue(child ? 1.0 : 0.0);
    connect(m_presence, &AnimationController::valueChanged, this, [this] { changed(); });
    connect(m_presence, &AnimationController::statusChanged, this, [this](AnimationController::Status s) {
        // Acts only when a shrink has finished and no child is wanted. A child set in the meantime
        // has raised m_hasChild again and stays.
        if (s != AnimationController::Status::dismissed || m_hasChild) return;
        if (m_shown) m_shown->hide();
        // The old child is hidden and forgotten, not deleted; it remains a Qt child of the band.
        m_shown = nullptr;
        changed();
    });
    if (child) {
        m_hasChild = true;
        m_shown = child;
        child->setParent(this);
        child->installEventFilter(this);
        child->show();
    }
    changed();
}

// A null child does not vanish at once: it stays in m_shown while the band shrinks, and the
// statusChanged handler lets it go at the end. Replacing one child by another hides the old one
// immediately.
void PlayerBandPresence::setChild(QWidget* child) {
    if (child) {
        m_hasChild = true;
        if (m_shown != child) {
            if (m_shown) m_shown->hide();
            m_shown = child;
            if (child->parentWidget() != this) child->setParent(this);
            child->installEventFilter(this);
        }
        child->show();
        // A band that is already fully grown is left alone, so passing the same child again starts
        // no animation.
        if (m_presence->status() != AnimationController::Status::completed || m_presence->value() < 1.0)
            m_presence->forward();
    } else {
        // Cleared before the shrink starts, because the handler at its end reads it to decide
        // whether to drop the child.
        m_hasChild = false;
        if (m_shown && (m_presence->status() != AnimationController::Status::dismissed || m_presence->value() > 0))
            m_presence->reverse();
        else if (m_shown) {
            // The band is already at zero, so no animation would run to report the end, and the
            // child is dropped here.
            m_shown->hide();
            m_shown = nullptr;
        }
    }
    changed();
}

double PlayerBandPresence::heightFactor() const {
    return m_presence->curved(QEasingCurve::OutCubic, QEasingCurve::InCubic);
}

QSize PlayerBandPresence::sizeHint() const {
    if (!m_shown) return QSize(0, 0);
    const QSize child = m_shown->sizeHint();
    // Only the height is scaled: a child of 120 at a factor of 0.5 asks for 60, at its full width.
    return QSize(child.width(), int(std::round(child.height() * heightFactor())));
}

void PlayerBandPresence::changed() {
    place();
    updateGeometry();
    // An empty band is hidden altogether, so it leaves no widget in the way.
    setVisible(m_shown != nullptr);
    if (onHeightChanged) onHeightChanged();
}

void PlayerBandPresence::place() {
    if (!m_shown) return;
    // Anchored at the bottom: the band rises from the lower edge.
    const int h = m_shown->sizeHint().height();
    // A child 120 high in a band of 60 gets y = -60: it keeps its full height and its lower 60
    // pixels show.
    m_shown->setGeometry(0, height() - h, width(), h);
}

void PlayerBandPresence::resizeEvent(QResizeEvent*) { place(); }

bool PlayerBandPresence::eventFilter(QObject* watched, QEvent* event) {
    // Qt sends LayoutRequest to a widget when its layout needs redoing. Replaced children keep
    // this filter, so the comparison with m_shown shuts them out.
    if (watched == m_shown && event->type() == QEvent::LayoutRequest) {
        // The child's own height changed (its section unrolls).
        place();
        updateGeometry();
    }
    return QWidget::eventFilter(watched, event);
}
