/*
 * Provides the shared building blocks of the study browsing pages: rich text builders and small
 * painted widgets. Text travels from a style through browseSpan into a block with a fixed line
 * box, and then into a label or chip. The painted widgets keep their colours and state as members,
 * draw them in paintEvent and call update() when the state changes. BrowseFlow and BrowseLane use
 * no layout object; they place their children themselves when resized.
 */
#include "features/study_tools/browse_widgets.h"

#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "features/study_tools/browse_material.h"
#include "features/study_tools/study_widgets.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>

namespace {

// Writes alpha as well, in the order #AARRGGBB, so a half-transparent red stays "#80ff0000"
// instead of turning solid.
QString cssColor(const QColor& c) { return c.name(QColor::HexArgb); }

// A flat button that paints nothing but its text in a colour.
class SegmentButton : public QAbstractButton {
public:
    explicit SegmentButton(QString text, QWidget* parent = nullptr) : QAbstractButton(parent) {
        setText(std::move(text));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // The bare name `text` is the parameter, which has been moved from by now, so the label is
        // read back from the button.
        setAccessibleName(this->text());
        setCheckable(true);
    }
    // Set by BrowseModeToggle::restyle, which the toggle's constructor already calls, so it holds
    // a colour before the first paint.
    QColor color;
    QSize sizeHint() const override {
        // Must be the font paintEvent uses, or the measured width would not fit the drawn text.
        // The 24 leaves 12 pixels on each side of it.
        const QFontMetrics fm(studyFont(11.5, 800));
        return {fm.horizontalAdvance(text()) + 24, 34};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(studyFont(11.5, 800));
        p.setPen(color);
        p.drawText(rect(), Qt::AlignCenter, text());
        if (hasFocus()) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(withOpacity(color, 0.7), 1));
            p.setBrush(Qt::NoBrush);
            // The inset keeps the whole focus ring inside the button, where it is not clipped.
            p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 8, 8);
        }
    }
};

}  // namespace

AppTextStyle browseBodyStyle(const QColor& ink) {
    AppTextStyle style;
    style.families = studyFont(13).families();
    style.size = 13;
    style.height = 1.65;
    style.color = ink;
    return style;
}

// Takes the families of the body style but drops its line height of 1.65 along with its size and
// weight.
AppTextStyle browseSubtleStyle(const QColor& muted) {
    AppTextStyle style = browseBodyStyle(muted);
    style.size = 11;
    style.weight = 600;
    style.height = 0;
    return style;
}

QString browseSpan(const QString& text, const AppTextStyle& style, qreal scale) {
    if (text.isEmpty()) return {};
    QStringList families;
    // Single quotes hold family names with spaces together and do not end the double-quoted style
    // attribute.
    for (const QString& f : style.families) families.append(QLatin1Char('\'') + f + QLatin1Char('\''));
    QString css =
        QStringLiteral("font-size:%1px; font-weight:%2;").arg(style.size * scale, 0, 'f', 1).arg(style.weight);
    if (!families.isEmpty()) css += QStringLiteral(" font-family:%1;").arg(families.join(QLatin1Char(',')));
    if (style.color.isValid()) css += QStringLiteral(" color:%1;").arg(cssColor(style.color));
    if (style.letterSpacing) css += QStringLiteral(" letter-spacing:%1px;").arg(style.letterSpacing);
    // Escaping has to come before the line breaks are put in, or the inserted tags would be
    // escaped too and show as text.
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    // The two-argument form fills both places in one pass, so a "%2" in a family name or "%1" in
    // the text is not taken for a placeholder.
    return QStringLiteral("<span style=\"%1\">%2</span>").arg(css, escaped);
}

// `spans` is filled in last on purpose: it may contain text such as "%1", which a later arg() call
// would replace.
QString browseBlock(const QString& spans, qreal lineBox) {
    // A fixed line box: the Quran face's own line spacing is about twice its
    // size, so a proportional height would double the gaps.
    return QStringLiteral("<div style=\"line-height:%1px;\">%2</div>").arg(qRound(lineBox)).arg(spans);
}

QString browseRuns(const QList<StudyTextUtils::StyledRun>& runs, qreal scale) {
    QString html;
    for (const StudyTextUtils::StyledRun& run : runs) html += browseSpan(run.text, run.style, scale);
    // One line box serves all runs whatever their own sizes: at scale 1 it is 25.2, rounded to 25
    // pixels.
    return browseBlock(html, 14 * 1.8 * scale);
}

// The label is made without a parent, so the caller must put it into a layout or give it one.
QLabel* browseRichLabel(const QString& html, bool rtl, bool selectable) {
    auto* label = new QLabel;
    label->setTextFormat(Qt::RichText);
    label->setText(html);
    label->setWordWrap(true);
    label->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    // Qt swaps left and right alignment in a right-to-left widget; AlignAbsolute stops that, so
    // right stays right.
    label->setAlignment((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop | Qt::AlignAbsolute);
    if (selectable) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setCursor(Qt::IBeamCursor);
    } else {
        // Lets clicks on the text reach the widget beneath, such as a tappable row.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return label;
}

QWidget* browseChip(const QString& html, const QColor& fill, qreal radius, QMargins padding, QColor border) {
    auto* box = new BrowseBox(fill, radius, border);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(padding);
    QLabel* label = browseRichLabel(html, true, false);
    // Undoes the wrapping that browseRichLabel turns on. A chip is one line high and, with the
    // Maximum policy below, no wider than its text and padding need.
    label->setWordWrap(false);
    layout->addWidget(label);
    box->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    return box;
}

// Centres a one-pixel rule between two equal stretches: a height of 17 leaves 8 pixels above and 8
// below. The outer box is transparent and has no border, so it paints nothing.
QWidget* browseDivider(int height, const QColor& color) {
    auto* w = new BrowseBox(Qt::transparent, 0);
    w->setFixedHeight(height);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    auto* rule = new BrowseBox(color, 0);
    rule->setFixedHeight(1);
    layout->addWidget(rule);
    layout->addStretch(1);
    return w;
}

BrowseBox::BrowseBox(QColor fill, qreal radius, QColor border, QWidget* parent)
    : QWidget(parent), m_fill(std::move(fill)), m_border(std::move(border)), m_radius(radius) {}

void BrowseBox::paintEvent(QPaintEvent*) {
    // An invalid border colour means no border, so with a fully transparent fill there is nothing
    // to draw.
    if (m_fill.alpha() == 0 && !m_border.isValid()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(m_border.isValid() ? QPen(m_border, 1) : QPen(Qt::NoPen));
    p.setBrush(m_fill);
    // A one-pixel pen is centred on its path, so the half-pixel inset puts the line exactly on the
    // outermost pixels. Without a border the fill may use the full rectangle.
    const QRectF r = m_border.isValid() ? QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5) : QRectF(rect());
    p.drawRoundedRect(r, m_radius, m_radius);
}

BrowseFlow::BrowseFlow(int spacing, int runSpacing, QWidget* parent)
    : QWidget(parent), m_spacing(spacing), m_runSpacing(runSpacing) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Tells the parent's layout to ask heightForWidth, since the number of rows depends on the
    // width given.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Takes ownership of `child`. Changing the parent hides a widget, so it has to be shown again, and
// the layout is told that the size hint has changed.
void BrowseFlow::addChild(QWidget* child) {
    child->setParent(this);
    m_children.append(child);
    child->show();
    updateGeometry();
}

// Measures and places with the same walk, so the reported height cannot differ from the real rows.
// Take width 100, spacing 8, run spacing 6 and children 40, 50 and 30 wide, all 20 high: the first
// two fill 98, the third would start at 106 and wraps to y = 26, and the height is 46.
int BrowseFlow::place(int width, bool apply) const {
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int x = 0, y = 0, rowHeight = 0;
    for (QWidget* child : m_children) {
        const QSize size = child->sizeHint().boundedTo(QSize(width, QWIDGETSIZE_MAX));
        // The first child of a row never wraps, so one as wide as the row does not leave an empty
        // row above it. Its width was already limited to the row's.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += rowHeight + m_runSpacing;
            rowHeight = 0;
        }
        // Right to left mirrors the position, not the order: at width 100 a first child 40 wide
        // starts at 60.
        if (apply) child->setGeometry(rtl ? width - x - size.width() : x, y, size.width(), size.height());
        x += size.width() + m_spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    return m_children.isEmpty() ? 0 : y + rowHeight;
}

int BrowseFlow::heightForWidth(int width) const { return place(width, false); }
// No width is known at this point, so the hint wraps at 200; the height for the real width comes
// from heightForWidth.
QSize BrowseFlow::sizeHint() const { return {200, place(200, false)}; }
QSize BrowseFlow::minimumSizeHint() const { return {0, 0}; }
void BrowseFlow::resizeEvent(QResizeEvent*) { place(width(), true); }

// Runs from construction on. A step of 24 degrees each 40 ms makes a full turn in 15 steps, or 600
// ms.
BrowseSpinner::BrowseSpinner(int side, QColor color, QWidget* parent)
    : QWidget(parent), m_color(std::move(color)), m_timer(new QTimer(this)) {
    setFixedSize(side, side);
    setObjectName(QStringLiteral("browseSpinner"));
    m_timer->setInterval(40);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 24) % 360;
        update();
    });
    m_timer->start();
}

void BrowseSpinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_color, 1.5, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree and grow counterclockwise, so the negative start turns
    // the arc clockwise. Its 270 degrees leave a quarter open, which makes the turning visible.
    p.drawArc(QRectF(rect()).adjusted(1, 1, -1, -1), -m_angle * 16, 270 * 16);
}

// `m_turn` is 0 when closed and 1 when open. Without `animate` the chevron stands in its final
// position at once.
BrowseChevron::BrowseChevron(qreal size, QColor color, bool open, bool animate, QWidget* parent)
    : QWidget(parent), m_size(size), m_color(std::move(color)), m_turn(open ? 1 : 0),
      m_animation(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("ayahChevron"));
    setFixedSize(qCeil(size) + 4, qCeil(size) + 4);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (!animate) return;
    // Turned by a tap: from where it stood to where it stands now.
    m_animation->setDuration(200);
    m_animation->setStartValue(open ? 0.0 : 1.0);
    m_animation->setEndValue(open ? 1.0 : 0.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_turn = v.toReal();
        update();
    });
    // Replaces the final position set by the initialiser with the opposite one, so the glyph
    // starts where the animation does and does not jump first.
    m_turn = open ? 0 : 1;
    m_animation->start();
}

void BrowseChevron::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Moves the origin to the centre, because rotate turns about the origin; the glyph's rectangle
    // is then given relative to it. A turn of 1 is half a circle.
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(180 * m_turn);
    FaIcon::paint(p, QRectF(-width() / 2.0, -height() / 2.0, width(), height()), faSolid(0xF078), m_size, m_color);
}

BrowseSearchField::BrowseSearchField(const QString& hint, bool dark, std::function<void(const QString&)> onChanged,
                                     QWidget* parent)
    : QLineEdit(parent), m_dark(dark) {
    setObjectName(QStringLiteral("browseSearchField"));
    setPlaceholderText(hint);
    setLayoutDirection(Qt::RightToLeft);
    setFrame(false);
    setFont(studyFont(13));
    setMinimumHeight(42);
    // Keeps the text clear of the search glyph on one side and the clear button on the other;
    // paintEvent relies on the same 34 pixels.
    setTextMargins(34, 0, 34, 0);
    QPalette pal = palette();
    // The line edit must not fill its background, or it would cover the rounded box drawn before
    // it.
    pal.setColor(QPalette::Base, Qt::transparent);
    setPalette(pal);
    setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    auto* clear = new QToolButton(this);
    clear->setObjectName(QStringLiteral("browseSearchClear"));
    clear->setToolTip(QCoreApplication::translate("StudyBrowseWidgets", "مسح البحث"));
    clear->setAccessibleName(QCoreApplication::translate("StudyBrowseWidgets", "مسح البحث"));
    clear->setAutoRaise(true);
    clear->setText(faSolid(0xF00D).text());
    clear->setFont(FaIcon::fontFor(FaFace::solid, 12));
    clear->setCursor(Qt::PointingHandCursor);
    clear->hide();
    m_clear = clear;
    // Clearing emits textChanged, so hiding the button and telling the caller both happen in the
    // one handler below.
    connect(clear, &QToolButton::clicked, this, [this] { QLineEdit::clear(); });
    // textChanged also fires when code sets the text, not just on typing, so `onChanged` hears of
    // both.
    connect(this, &QLineEdit::textChanged, this, [this, onChanged = std::move(onChanged)](const QString& text) {
        m_clear->setVisible(!text.isEmpty());
        if (onChanged) onChanged(text);
    });
}

void BrowseSearchField::paintEvent(QPaintEvent* e) {
    {
        // The inner scope ends this painter before the base class opens its own on the same
        // widget; two active at once are not allowed.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor fill = m_dark ? QColor::fromRgbF(1, 1, 1, 0.07) : QColor::fromRgbF(1, 1, 1, 0.85);
        p.setPen(hasFocus() && m_focusBorder ? QPen(QColor(0xC5A059), 1) : QPen(Qt::NoPen));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRectF glyph(rtl ? width() - 34 : 0, 0, 34, height());
        FaIcon::paint(p, glyph, faSolid(0xF002), 13, m_dark ? QColor::fromRgbF(1, 1, 1, 0.5) : QColor(0x7A6F5F));
        const QSize clearSize(28, 28);
        // The 28-pixel button sits 6 pixels from the edge on either side: 34 - 28 = 6. It lies
        // opposite the search glyph, so both follow the layout direction.
        m_clear->setGeometry(rtl ? 6 : width() - 34, (height() - clearSize.height()) / 2, clearSize.width(),
                             clearSize.height());
    }
    QLineEdit::paintEvent(e);
}

// The border in paintEvent depends on hasFocus(), so both focus handlers ask for a repaint.
void BrowseSearchField::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    update();
}

void BrowseSearchField::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    update();
}

BrowseModeToggle::BrowseModeToggle(bool reading, QColor color, std::function<void(bool)> onChanged, QWidget* parent)
    : QWidget(parent), m_reading(reading), m_color(std::move(color)) {
    setObjectName(QStringLiteral("browseModeToggle"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(0);
    m_browse = new SegmentButton(QCoreApplication::translate("StudyBrowseWidgets", "تصفّح"));
    m_read = new SegmentButton(QCoreApplication::translate("StudyBrowseWidgets", "قراءة"));
    row->addWidget(m_browse);
    row->addWidget(m_read);
    // A click on the chosen segment does nothing. The state changes before the callback runs, so
    // the caller finds the toggle already up to date.
    auto choose = [this, onChanged](bool value) {
        if (value == m_reading) return;
        setReading(value);
        if (onChanged) onChanged(value);
    };
    connect(m_browse, &QAbstractButton::clicked, this, [choose] { choose(false); });
    connect(m_read, &QAbstractButton::clicked, this, [choose] { choose(true); });
    m_fillAt = reading ? 1.0 : 0.0;
    m_slide.setDuration(kSlideMs);
    m_slide.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_fillAt = value.toReal();
        update();
    });
    restyle();
}

// Does not call `onChanged`, so code can set the mode without being told of its own change.
void BrowseModeToggle::setReading(bool reading) {
    m_reading = reading;
    // The fill slides to the chosen segment; a toggle not yet on screen
    // starts where it stands.
    m_slide.stop();
    if (isVisible()) {
        // Starts from where the fill is now, so a change in the middle of a slide, say at 0.4,
        // turns back from there without a jump.
        m_slide.setStartValue(m_fillAt);
        m_slide.setEndValue(reading ? 1.0 : 0.0);
        m_slide.start();
    } else {
        m_fillAt = reading ? 1.0 : 0.0;
    }
    restyle();
}

void BrowseModeToggle::restyle() {
    for (auto* b : {m_browse, m_read}) {
        // The cast holds because the constructor creates both buttons as SegmentButton.
        auto* s = static_cast<SegmentButton*>(b);
        // True for the read button while reading and for the browse button otherwise. The text
        // colours switch at once, while the fill may still be sliding.
        const bool selected = (b == m_read) == m_reading;
        s->setChecked(selected);
        s->color = selected ? QColor(Qt::white) : m_color;
        s->update();
    }
    update();
}

// A parent paints before its children, so the track and the fill lie under the segments' text.
void BrowseModeToggle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(m_color, 0.10));
    p.drawRoundedRect(QRectF(rect()), 10, 10);
    p.setBrush(m_color);
    const QRectF from(m_browse->geometry()), to(m_read->geometry());
    // Blends the two segments' real geometries: 0 is the browse segment, 1 the read one, and lefts
    // of 3 and 63 give 33 at 0.5. Because it uses geometry, it also works when the layout is
    // mirrored.
    const auto along = [t = m_fillAt](qreal a, qreal b) { return a + (b - a) * t; };
    p.drawRoundedRect(QRectF(along(from.left(), to.left()), along(from.top(), to.top()),
                             along(from.width(), to.width()), along(from.height(), to.height())),
                      8, 8);
}

BrowseTileButton::BrowseTileButton(FaGlyph glyph, QString tooltip, QColor color, std::function<void()> onTap,
                                   QWidget* parent)
    : QAbstractButton(parent), m_glyph(glyph), m_color(std::move(color)) {
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(34, 34);
    connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap) onTap();
    });
}

void BrowseTileButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(hasFocus() ? QPen(m_color, 1.5) : QPen(Qt::NoPen));
    // Pressing doubles the tint as feedback.
    p.setBrush(withOpacity(m_color, isDown() ? 0.2 : 0.10));
    // Half the width of the 1.5 focus pen, so the ring is not cut off at the edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 10, 10);
    FaIcon::paint(p, QRectF(rect()), m_glyph, 14, m_color);
}

QWidget* browseFeatureTile(BrowseFeature feature) {
    return studyIconTile(browseFeatureIcon(feature), browseFeatureColor(feature), 34, 15);
}

// Takes ownership of `child`, whose position and size are then set in resizeEvent.
BrowseLane::BrowseLane(QWidget* child, int maxWidth, QWidget* parent)
    : QWidget(parent), m_child(child), m_maxWidth(maxWidth) {
    child->setParent(this);
}

void BrowseLane::resizeEvent(QResizeEvent*) {
    // Caps the child at `m_maxWidth` and centres it: a lane of 1000 with a limit of 720 starts it
    // at 140. A narrower lane gives it the full width from 0.
    const int w = std::min(width(), m_maxWidth);
    m_child->setGeometry((width() - w) / 2, 0, w, height());
}
