/*
 * Builds and paints the parts that card sheets are put together from: fonts, labels, a clear
 * scroll area, a number tile, wrapping chips and several buttons. Colours are gathered into a
 * CardChrome, and the widgets that take one copy it at construction, so a later palette change
 * does not reach them until they are rebuilt. The widget classes draw themselves in paintEvent
 * from their stored fields. Where a class also has a size hint, the hint and the painting use the
 * same font and spacing, so the two must change together. Positions are worked out from the right
 * edge leftwards.
 */
#include "features/quran/cards/card_widgets.h"

#include "core/services/registry.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_text_style.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/text_colour.h"
#include "ui/widgets/thin_scroll_bars.h"
#include "features/quran_base/view/palettes/mushaf_palette.h"
#include "features/quran_base/view/palettes/mushaf_theme.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>

#include <cmath>

namespace {
// Qt reports the main Return key and the keypad's Enter as two different codes.
bool isEnterKey(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }
}  // namespace

CardChrome CardChrome::current() {
    MushafTheme* theme = Registry::instance().tryFind<MushafTheme>();
    // With no theme registered the default light palette stands in. If that arm makes a temporary,
    // binding it to the const reference keeps it alive until the return, and what is handed out is
    // a copy.
    const MushafChrome& c = theme ? theme->chromeColours() : MushafChrome::from(MushafPalettes::defaultLight());
    CardChrome out;
    // Kept whole beside the picked colours because tint() works from it.
    out.source = c;
    out.surface = c.surface;
    out.border = c.hairline;
    out.ink = c.text;
    out.muted = c.textSoft;
    out.faint = c.textFaint;
    out.accent = c.accent;
    out.accentInk = c.accentOnPage;
    out.onAccent = c.onAccent;
    return out;
}

// The weight is cast straight to QFont::Weight, so it must be on Qt's 1 to 1000 scale, as with the
// 600, 700 and 900 used here.
QFont cardFont(double size, int weight) {
    QFont font(AppFonts::interface);
    setLogicalPixelSize(font, size);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

QScrollArea* clearScrollArea(QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content is laid out at the viewport's width, which matters because it cannot be scrolled
    // sideways.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The frame and the viewport each have a background, so both are cleared.
    // QScrollArea::setWidget turns on background filling for the content widget, which then
    // inherits the transparent Window colour from the viewport and still shows what lies behind.
    for (QWidget* w : {static_cast<QWidget*>(scroll), scroll->viewport()}) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, Qt::transparent);
        palette.setColor(QPalette::Base, Qt::transparent);
        w->setPalette(palette);
        w->setAutoFillBackground(false);
    }
    useThinScrollBars(scroll);
    return scroll;
}

QLabel* cardLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent, bool wrap) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    setTextColour(label, colour);
    label->setWordWrap(wrap);
    // In a right-to-left widget Qt mirrors AlignRight to the left side; AlignAbsolute stops that,
    // so the text really stands on the right.
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter | Qt::AlignAbsolute);
    label->setLayoutDirection(Qt::RightToLeft);
    return label;
}

NumberTile::NumberTile(QString number, QColor gold, QWidget* parent)
    : QWidget(parent), m_number(std::move(number)), m_gold(gold) {
    setFixedSize(52, 52);
    // Reads the member, since the parameter has already been moved from.
    setAccessibleName(m_number);
}

void NumberTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(withOpacity(m_gold, 0.35), 1));
    p.setBrush(withOpacity(m_gold, 0.14));
    // The half-pixel inset puts the middle of the 1-wide outline on pixel centres, so it stays
    // sharp and is not cut at the widget's edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    p.setFont(cardFont(17, 900));
    p.setPen(m_gold);
    p.drawText(rect(), Qt::AlignCenter, m_number);
}

// ----- chips

namespace {
// A chip is its text plus 42: two pads of 12, an icon of 12 and a gap of 6. A text 58 wide makes a
// chip of 100.
constexpr double kChipHeight = 30, kChipGap = 8, kChipPad = 12, kChipIcon = 12, kChipIconGap = 6;
// Shared by place() and paintEvent(), so texts are drawn in the font they were measured in.
QFont chipFont() { return cardFont(12, 600); }
}  // namespace

CardChipRow::CardChipRow(QList<CardChip> chips, const CardChrome& chrome, QWidget* parent)
    : QWidget(parent), m_chips(std::move(chips)), m_chrome(chrome) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag a layout would not ask heightForWidth(), and wrapped lines would get no
    // room.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    QStringList texts;
    for (const CardChip& c : m_chips) texts << c.text;
    setAccessibleName(texts.join(QStringLiteral("، ")));
}

// From the right edge, wrapping when a chip no longer fits.
QList<QRectF> CardChipRow::place(int width) const {
    QList<QRectF> out;
    const QFontMetricsF fm(chipFont());
    // x is the right edge of the next chip and y the top of the current line.
    double x = width, y = 0;
    for (const CardChip& c : m_chips) {
        const double w = kChipPad * 2 + kChipIcon + kChipIconGap + std::ceil(fm.horizontalAdvance(c.text));
        // The x < width test lets the first chip of a line stay even when it is too wide, which
        // avoids an empty line above it; such a chip runs past the left edge. With a width of 200
        // and chips of 100, the first spans 100 to 200 and leaves x at 92, so the second wraps to
        // y 38.
        if (x < width && x - w < 0) {
            x = width;
            y += kChipHeight + kChipGap;
        }
        out << QRectF(x - w, y, w, kChipHeight);
        x -= w + kChipGap;
    }
    return out;
}

int CardChipRow::heightForWidth(int width) const {
    const QList<QRectF> boxes = place(std::max(width, 1));
    // y never decreases, so the last chip has the lowest bottom. Two lines give 38 + 30 = 68, and
    // no chips give 0.
    return boxes.isEmpty() ? 0 : int(std::ceil(boxes.last().bottom()));
}

QSize CardChipRow::sizeHint() const {
    // A width this large keeps the chips on one line, and the hint is the distance from the right
    // edge to the last chip's left. Two chips of 100 give 208.
    const QList<QRectF> one = place(100000);
    const double w = one.isEmpty() ? 0 : 100000 - one.last().left();
    return QSize(int(std::ceil(w)), int(kChipHeight));
}

QSize CardChipRow::minimumSizeHint() const { return QSize(80, int(kChipHeight)); }

void CardChipRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // place() returns one box per chip in the same order, so one index serves both lists.
    const QList<QRectF> boxes = place(width());
    p.setFont(chipFont());
    for (int i = 0; i < boxes.size(); ++i) {
        const QRectF box = boxes.at(i).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(withOpacity(m_chrome.muted, 0.18), 1));
        p.setBrush(m_chrome.surface);
        p.drawRoundedRect(box, 15, 15);
        const QRectF icon(box.right() - kChipPad - kChipIcon, box.top(), kChipIcon, box.height());
        FaIcon::paint(p, icon, m_chips.at(i).icon, kChipIcon, m_chrome.muted);
        p.setPen(m_chrome.ink);
        const QRectF text(box.left() + kChipPad, box.top(), icon.left() - kChipIconGap - box.left() - kChipPad,
                          box.height());
        p.drawText(text, Qt::AlignCenter, m_chips.at(i).text);
    }
}

// ----- buttons

CardActionButton::CardActionButton(FaGlyph icon, const QString& label, bool primary, bool compact,
                                   const CardChrome& chrome, const QColor& primaryFill, QWidget* parent)
    : QPushButton(parent), m_icon(icon), m_primary(primary), m_compact(compact), m_chrome(chrome),
      m_primaryFill(primaryFill) {
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CardActionButton::setCentred(bool centred) {
    m_centred = centred;
    // The size hint does not depend on centring, so a repaint is enough and no new layout is asked
    // for.
    update();
}

QSize CardActionButton::sizeHint() const {
    const QFontMetricsF fm(cardFont(m_compact ? 13 : 14, 700));
    const double pad = m_compact ? 8 : 14;
    // Two pads, the icon of 14, the gap of 10 and the whole label. The vertical policy is Fixed,
    // so this height is the one a layout gives.
    return QSize(int(std::ceil(pad * 2 + 14 + 10 + fm.horizontalAdvance(text()))), m_compact ? 40 : 46);
}

// Lets a layout squeeze the button below its label's width; paintEvent() then shortens the label.
QSize CardActionButton::minimumSizeHint() const { return QSize(80, sizeHint().height()); }

// Replaces the style's drawing altogether, so the pressed and focused looks have to be made here.
void CardActionButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = m_primary ? m_primaryFill : m_chrome.surface;
    const QColor ink = m_primary ? QColor(Qt::white) : m_chrome.ink;
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(m_primary ? Qt::NoPen : QPen(m_chrome.border, 1));
    p.setBrush(isDown() ? fill.darker(110) : fill);
    p.drawRoundedRect(box, 12, 12);
    if (hasFocus()) {
        p.setPen(QPen(m_primary ? QColor(Qt::white) : m_chrome.accentInk, 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(2, 2, -2, -2), 10, 10);
    }
    const QFont font = cardFont(m_compact ? 13 : 14, 700);
    const QFontMetricsF fm(font);
    const double pad = m_compact ? 8 : 14;
    const double room = width() - 2 * pad - 14 - 10;
    // Below 2 * pad + 24 the room is negative, and the clamp makes it zero.
    const QString label = fm.elidedText(text(), Qt::ElideRight, std::max(0.0, room));
    const double content = 14 + 10 + fm.horizontalAdvance(label);
    // Right to left: the icon first, at the start (right) edge.
    const double start = m_centred ? (width() + content) / 2 : width() - pad;
    FaIcon::paint(p, QRectF(start - 14, 0, 14, height()), m_icon, 14, ink);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRectF(start - content, 0, content - 24, height()), Qt::AlignVCenter | Qt::AlignRight, label);
}

void CardActionButton::keyPressEvent(QKeyEvent* e) {
    // Enter clicks on the press itself; other keys, Space among them, keep the base class's
    // handling.
    if (isEnterKey(e)) return click();
    QPushButton::keyPressEvent(e);
}

CardStepButton::CardStepButton(const QString& label, FaGlyph icon, bool iconFirst, const CardChrome& chrome,
                               QWidget* parent)
    : QAbstractButton(parent), m_icon(icon), m_iconFirst(iconFirst), m_chrome(chrome) {
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize CardStepButton::sizeHint() const {
    // Label, icon of 11, gap of 6 and 16 to spare. The painting does not shorten the label.
    return QSize(int(std::ceil(QFontMetricsF(cardFont(13, 700)).horizontalAdvance(text()) + 11 + 6 + 16)), 40);
}

void CardStepButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = isEnabled() ? m_chrome.accentInk : m_chrome.faint;
    if (hasFocus() || isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(m_chrome.accent, 0.12));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    }
    const QFont font = cardFont(13, 700);
    const double textWidth = QFontMetricsF(font).horizontalAdvance(text());
    const double content = textWidth + 6 + 11;
    // The right edge of the centred block. In a width of 200 a text of 83 gives content 100 and
    // right 150. With the icon first it takes 139 to 150 and the text starts at 50; otherwise the
    // icon takes 50 to 61 and the text starts at 67.
    const double right = (width() + content) / 2;
    // Right to left: "before" is the right-hand side.
    const double iconLeft = m_iconFirst ? right - 11 : right - content;
    const double textLeft = m_iconFirst ? right - content : right - textWidth;
    FaIcon::paint(p, QRectF(iconLeft, 0, 11, height()), m_icon, 11, ink);
    p.setFont(font);
    p.setPen(ink);
    // The extra pixel leaves room for rounding in the measured width.
    p.drawText(QRectF(textLeft, 0, textWidth + 1, height()), Qt::AlignCenter, text());
}

void CardStepButton::keyPressEvent(QKeyEvent* e) {
    if (isEnterKey(e)) return click();
    QAbstractButton::keyPressEvent(e);
}

CardBox::CardBox(const CardChrome& chrome, QWidget* parent) : QWidget(parent), m_chrome(chrome) {}

void CardBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_chrome.border, 1));
    p.setBrush(m_chrome.surface);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

SquareGlyphButton::SquareGlyphButton(FaGlyph glyph, const QString& label, const QColor& colour, QWidget* parent)
    : QAbstractButton(parent), m_glyph(glyph), m_colour(colour) {
    setFixedSize(34, 34);
    // The label is not drawn, so the accessible name and the tooltip are what tell the user the
    // button's purpose.
    setAccessibleName(label);
    setToolTip(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void SquareGlyphButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(hasFocus() ? QPen(m_colour, 1.2) : Qt::NoPen);
    // One colour at several strengths carries the state: 0.12 at rest, 0.2 while pressed and 0.05
    // while disabled.
    p.setBrush(withOpacity(m_colour, isEnabled() ? (isDown() ? 0.2 : 0.12) : 0.05));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    FaIcon::paint(p, QRectF(rect()), m_glyph, 13, withOpacity(m_colour, isEnabled() ? 1.0 : 0.35));
}

void SquareGlyphButton::keyPressEvent(QKeyEvent* e) {
    if (isEnterKey(e)) return click();
    QAbstractButton::keyPressEvent(e);
}
