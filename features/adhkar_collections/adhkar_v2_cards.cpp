/*
 * Builds the cards, rows and card containers of the adhkar screens. The column rules turn a width
 * and a card count into a column count, and the two containers rebuild their arrangement in a
 * resize when that count changes. Cards reach them ready made and become their children. The
 * tappable cards combine small painted parts with wrapping text whose height depends on its width,
 * so their layouts negotiate height from width. Colours live in the parts, so the grid card and
 * the section row push them in again after a palette change.
 */
#include "features/adhkar_collections/adhkar_v2_cards.h"

#include "core/l10n/numerals.h"
#include "ui/layout/adaptive_lane.h"
#include "ui/layout/masonry_columns.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_text_style.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/text_lines.h"
#include "features/adhkar_collections/adhkar_v2_chrome.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Shared by the disc, its glyph and the progress bar of a completed card, so the three stay the
// same green.
const QColor kDoneGreen(0x2E, 0x9E, 0x5B);

// A circle faintly filled with its colour and the glyph inside in full.
class IconDisc : public QWidget {
public:
    // The disc lets mouse events through, so a press on the icon reaches the card around it. It
    // has no colours of its own until setColors is called, which the owning cards do through
    // applyColors before they are shown.
    IconDisc(FaGlyph glyph, int diameter, QWidget* parent) : QWidget(parent), m_glyph(glyph) {
        setFixedSize(diameter, diameter);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setColors(QColor fill, QColor glyph) {
        m_fill = fill;
        m_glyphColor = glyph;
        update();
    }
    void setGlyph(FaGlyph glyph) {
        m_glyph = glyph;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_fill);
        p.drawEllipse(QRectF(rect()));
        // The glyph scales with the disc: 42 px gives a glyph of about 17.6, and the compact 28 px
        // about 11.8. Resizing the widget is therefore enough to shrink both.
        FaIcon::paint(p, QRectF(rect()), m_glyph, width() * 0.42, m_glyphColor);
    }

private:
    FaGlyph m_glyph;
    QColor m_fill;
    QColor m_glyphColor;
};

class ThinProgress : public QWidget {
public:
    // Clamping here lets paintEvent multiply the width by the value without checking it: a
    // progress of 1.4 draws a full bar and a negative one draws just the track.
    ThinProgress(double value, QWidget* parent) : QWidget(parent), m_value(std::clamp(value, 0.0, 1.0)) {
        setFixedHeight(4);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setFill(QColor c) {
        m_fill = c;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const QRectF r(rect());
        p.setBrush(withOpacity(m_fill, 0.18));
        p.drawRoundedRect(r, 2, 2);
        // With a width of 100 and a value of 0.25 the filled part is 25 wide and starts at x = 75.
        // At 0 nothing is drawn over the faint track.
        const qreal w = r.width() * m_value;
        // Progress grows from the reading start (the right edge).
        p.setBrush(m_fill);
        if (w > 0) p.drawRoundedRect(QRectF(r.right() - w, r.top(), w, r.height()), 2, 2);
    }

private:
    double m_value;
    QColor m_fill;
};

// Draws the shared card surface, reading hover, hold and focus from the tap target. The widget and
// the target are the same object at the call sites here; they are passed separately because the
// theme and size come from one and the input state from the other.
void paintCard(QWidget* w, const TapTarget& target, qreal radius) {
    const AppTheme& theme = AppTheme::of(w);
    QPainter p(w);
    p.setRenderHint(QPainter::Antialiasing);
    // The 1.5 px left free below is exactly what the shadow needs: shifted down by 1.5 it ends on
    // the widget's bottom edge instead of being clipped. The half pixel at the sides keeps a 1 px
    // outline inside the widget.
    const QRectF r = QRectF(w->rect()).adjusted(0.5, 1.5, -0.5, -1.5);
    // A soft shadow below the card.
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(Qt::black, theme.dark ? 0.22 : 0.05));
    p.drawRoundedRect(r.translated(0, 1.5), radius, radius);
    QColor fill = theme.dark ? QColor(255, 255, 255, 16) : QColor(255, 255, 255, 215);
    // Held is tested before hover because a pressed card normally has the pointer over it too; the
    // other order would hide the gold press tint.
    if (target.isHeld())
        fill = withOpacity(QColor(AppColors::kAccentGold), 0.14);
    else if (target.underMouse())
        fill = theme.dark ? QColor(255, 255, 255, 24) : QColor(255, 255, 255, 245);
    p.setBrush(fill);
    p.setPen(QPen(target.hasKeyboardFocus() ? QColor(AppColors::kAccentGold) : withOpacity(theme.onSurface, 0.09),
                  target.hasKeyboardFocus() ? 1.6 : 1));
    p.drawRoundedRect(r, radius, radius);
}

// The colour is taken from the theme at creation, so an owner that must follow a palette change
// has to set it again, as AdhkarV2SectionRow::applyColors does.
FaIcon* chevron(QWidget* context, QWidget* parent) {
    auto* icon = new FaIcon(faSolid(0xF053), 13, withOpacity(AppTheme::of(context).onSurface, 0.4), parent);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    return icon;
}

}  // namespace

// ----- column rules

QColor adhkarV2DoneGreen() { return kDoneGreen; }

// Rounds up twice: first the rows needed at the full column count, then the columns needed to
// spread the cards over those rows. For 9 cards and room for 4, rows = 12 / 4 = 3 and columns = 11
// / 3 = 3, giving 3 + 3 + 3 rather than 4 + 4 + 1. An empty list or a single lane returns 1 before
// any division, so callers can rely on at least one column.
int adhkarV2BalancedColumns(int count, int maxColumns) {
    if (count < 1 || maxColumns <= 1) return 1;
    const int rows = (count + maxColumns - 1) / maxColumns;
    return std::clamp((count + rows - 1) / rows, 1, maxColumns);
}

int adhkarV2DesktopColumnsForWidth(qreal width, int count, qreal minColumnWidth) {
    return adhkarV2BalancedColumns(count, laneCount(width, minColumnWidth, 4));
}

int adhkarV2DesktopColumns(const QWidget* context, int count, qreal sideMargin, qreal minColumnWidth) {
    // The margin is counted once for each side, so a lane of 1000 with margins of 20 is balanced
    // as 960.
    return adhkarV2DesktopColumnsForWidth(ContentLane::widthOf(context) - 2 * sideMargin, count, minColumnWidth);
}

// Below 520 the answer is 2 whatever the lane rule would say, so narrow touch screens keep two
// cards side by side.
int adhkarV2TouchGridFits(qreal width) { return width < 520 ? 2 : laneCount(width, 260, 4); }

int adhkarV2TouchGridColumns(int count, qreal width) {
    const int fits = adhkarV2TouchGridFits(width);
    // One or two lanes are returned without looking at the count, so on a narrow screen a single
    // card still gets a half-width slot. Balancing starts at three lanes: 4 cards with room for 3
    // become 2 + 2 instead of 3 + 1.
    return fits <= 2 ? fits : adhkarV2BalancedColumns(count, fits);
}

// ----- clamped text

AdhkarV2ClampedText::AdhkarV2ClampedText(QString text, QFont font, QColor color, int maxLines, Qt::Alignment alignment,
                                         QWidget* parent)
    : QWidget(parent), m_text(std::move(text)), m_font(std::move(font)), m_color(std::move(color)),
      m_maxLines(maxLines), m_alignment(alignment) {
    // Presses pass through the text to the tappable card that contains it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag a parent layout would use the height of sizeHint and not ask
    // heightForWidth, so text that wraps in a narrower slot would be cut off.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AdhkarV2ClampedText::setColor(const QColor& color) {
    m_color = color;
    update();
}

int AdhkarV2ClampedText::heightForWidth(int width) const {
    // Uses the same breaking call, font and line limit as paintEvent, so the reserved height
    // matches the lines drawn; change both together. The width is raised to at least 1 because
    // layouts may ask with 0.
    const TextLines lines = breakTextLines(m_text, m_font, std::max(1, width), m_maxLines);
    // Empty text still reserves one line, which keeps the height of a card steady when its status
    // is empty.
    return int(std::ceil(QFontMetricsF(m_font).lineSpacing() * std::max<qsizetype>(1, lines.lines.size())));
}

QSize AdhkarV2ClampedText::sizeHint() const {
    const qreal natural = QFontMetricsF(m_font).horizontalAdvance(m_text);
    // The preferred width is that of the unwrapped text, capped at 320. A text 500 px long asks
    // for 320 and the height it needs once wrapped there.
    const int w = int(std::ceil(std::min<qreal>(natural, 320)));
    return {w, heightForWidth(w)};
}

// A minimum width of 0 lets a card shrink below the length of its text, which then wraps or is
// shortened.
QSize AdhkarV2ClampedText::minimumSizeHint() const { return {0, int(std::ceil(QFontMetricsF(m_font).lineSpacing()))}; }

void AdhkarV2ClampedText::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(m_font);
    p.setPen(m_color);
    const TextLines lines = breakTextLines(m_text, m_font, std::max(1, width()), m_maxLines);
    const qreal line = QFontMetricsF(m_font).lineSpacing();
    QTextOption option(m_alignment);
    option.setTextDirection(Qt::RightToLeft);
    // The lines are already broken, so wrapping is off; a second wrap caused by rounding would
    // push words out of the one-line rectangle.
    option.setWrapMode(QTextOption::NoWrap);
    qreal y = 0;
    for (const QString& text : lines.lines) {
        p.drawText(QRectF(0, y, width(), line), text, option);
        y += line;
    }
}

// ----- grid card

AdhkarV2GridCard::AdhkarV2GridCard(Options options, QWidget* parent)
    : TapTarget(options.onTap, parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("adhkarV2GridCard"));
    setLayoutDirection(Qt::RightToLeft);
    // Screen readers get the title and the status as one phrase, since the status is painted and
    // not a label they could read by itself.
    setAccessibleName(m_options.title + QStringLiteral(". ") + statusText());
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(12, 14, 12, 12);
    m_column->setSpacing(6);
    m_disc = new IconDisc(shownGlyph(), 42, this);
    m_column->addWidget(m_disc, 0, Qt::AlignHCenter);
    const QColor text = AppTheme::of(this).onSurface;
    m_title = new AdhkarV2ClampedText(m_options.title, interfaceFont(15, 700), text, 2, Qt::AlignHCenter, this);
    m_column->addWidget(m_title);
    if (!m_options.subtitle.isEmpty()) {
        m_subtitle = new AdhkarV2ClampedText(m_options.subtitle, interfaceFont(12), AppColors::mutedText(this), 2,
                                             Qt::AlignHCenter, this);
        m_column->addWidget(m_subtitle);
    }
    // The stretch takes the spare height, so in a row of equally tall cards the status lines sit
    // at the bottom however long the titles are.
    m_column->addStretch(1);
    m_status = new AdhkarV2ClampedText(statusText(), interfaceFont(12, 600), AppColors::mutedText(this), 1,
                                       Qt::AlignHCenter, this);
    m_column->addWidget(m_status);
    if (showsProgressBar()) {
        // The bar is created with its value and gets its width later, in resizeEvent. When it
        // isn't wanted the pointer stays null, which the other methods check.
        m_progress = new ThinProgress(m_options.progress, this);
        m_column->addWidget(m_progress, 0, Qt::AlignHCenter);
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Must come after the parts are built: the disc and the bar receive their first colours here.
    applyColors();
}

// The count goes to the translation as its plural number, which picks the form and replaces %n;
// the digits are converted afterwards on the finished phrase. A noun without a case of its own
// ends up as the bare number.
QString adhkarV2Counted(AdhkarV2Noun noun, int count) {
    switch (noun) {
    case AdhkarV2Noun::dhikr:
        return formatNumerals(QCoreApplication::translate("AdhkarNouns", "%n ذكر", nullptr, count));
    case AdhkarV2Noun::dua:
        return formatNumerals(QCoreApplication::translate("AdhkarNouns", "%n دعاء", nullptr, count));
    case AdhkarV2Noun::text:
        return formatNumerals(QCoreApplication::translate("AdhkarNouns", "%n نص", nullptr, count));
    case AdhkarV2Noun::none:
        break;
    }
    return formatNumerals(QString::number(count));
}

QString AdhkarV2GridCard::statusLine(int count, AdhkarV2Noun unit, const std::optional<QString>& status) {
    // Tests whether a status was given, not whether it has text, so an empty string suppresses
    // both the count and the "فتح" label.
    if (status) return *status;
    if (count < 1) return QCoreApplication::translate("AdhkarV2Cards", "فتح");
    return adhkarV2Counted(unit, count);
}

QColor AdhkarV2GridCard::accent() const { return isDone() ? kDoneGreen : AppColors::accentInk(this); }

void AdhkarV2GridCard::applyColors() {
    // The members are plain QWidget pointers because IconDisc and ThinProgress are local to this
    // source file. The casts hold as long as the constructor creates exactly those types.
    auto* disc = static_cast<IconDisc*>(m_disc);
    disc->setColors(withOpacity(isDone() ? kDoneGreen : QColor(AppColors::kAccentGold), 0.14), accent());
    m_title->setColor(AppTheme::of(this).onSurface);
    if (m_subtitle) m_subtitle->setColor(AppColors::mutedText(this));
    m_status->setColor(AppColors::mutedText(this));
    if (m_progress)
        static_cast<ThinProgress*>(m_progress)->setFill(isDone() ? kDoneGreen : AppColors::accentMark(this));
}

void AdhkarV2GridCard::changeEvent(QEvent* e) {
    TapTarget::changeEvent(e);
    if (e->type() == QEvent::PaletteChange) applyColors();
}

void AdhkarV2GridCard::resizeEvent(QResizeEvent* e) {
    TapTarget::resizeEvent(e);
    // The compact form: a small disc beside a one-line title, then the status.
    const bool compact = height() < 90;
    // Done before the early return below because the bar follows the width even when the form
    // stays the same: a card 200 px wide gets a bar of 120.
    if (m_progress) m_progress->setFixedWidth(int(width() * 0.6));
    // Stops here unless the height crossed 90, so an ordinary resize doesn't set sizes and
    // visibility again and trigger another layout pass.
    if (compact == m_compact) return;
    m_compact = compact;
    m_disc->setFixedSize(compact ? QSize(28, 28) : QSize(42, 42));
    if (m_subtitle) m_subtitle->setVisible(!compact);
    if (m_progress) m_progress->setVisible(!compact);
}

void AdhkarV2GridCard::paintEvent(QPaintEvent*) { paintCard(this, *this, 18); }

// ----- section row

AdhkarV2SectionRow::AdhkarV2SectionRow(QString title, QString subtitle, FaGlyph icon, std::function<void()> onTap,
                                       bool prominent, QWidget* parent)
    : TapTarget(std::move(onTap), parent), m_title(std::move(title)), m_subtitle(std::move(subtitle)), m_icon(icon),
      m_prominent(prominent) {
    setObjectName(QStringLiteral("adhkarV2SectionRow"));
    setLayoutDirection(Qt::RightToLeft);
    setAccessibleName(m_subtitle.isEmpty() ? m_title : m_title + QStringLiteral(". ") + m_subtitle);
    markAdhkarButton(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    m_disc = new IconDisc(icon, prominent ? 44 : 38, this);
    row->addWidget(m_disc, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    // Together with the stretch at the end of the column this centres the text vertically beside
    // the disc, with or without a subtitle.
    column->addStretch(1);
    // In right-to-left text Qt mirrors a plain AlignRight to the left edge; AlignAbsolute keeps it
    // on the physical right, where reading starts.
    const Qt::Alignment start = Qt::AlignRight | Qt::AlignAbsolute;
    // The text parts are created without a colour; applyColors at the end of the constructor
    // supplies it.
    m_titleText = new AdhkarV2ClampedText(m_title, interfaceFont(prominent ? 16 : 15, 700), {}, 2, start, this);
    column->addWidget(m_titleText);
    if (!m_subtitle.isEmpty()) {
        m_subtitleText = new AdhkarV2ClampedText(m_subtitle, interfaceFont(12.5), {}, 2, start, this);
        column->addWidget(m_subtitleText);
    }
    column->addStretch(1);
    row->addLayout(column, 1);
    m_chevron = chevron(this, this);
    row->addWidget(m_chevron, 0, Qt::AlignVCenter);
    // Fixed in height, but with the height computed from the width: the row doesn't stretch to
    // fill spare space, yet grows when its text wraps.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    applyColors();
}

int AdhkarV2SectionRow::heightForWidth(int width) const {
    // The floor keeps short rows at 74 px when prominent and 64 px otherwise; text that needs more
    // raises the row above it.
    return std::max(m_prominent ? 74 : 64, layout()->heightForWidth(width));
}

QSize AdhkarV2SectionRow::sizeHint() const {
    const QSize base = layout()->sizeHint();
    // Goes through heightForWidth so the preferred size respects the same minimum height; the
    // layout's own hint knows nothing of it.
    return {base.width(), heightForWidth(base.width())};
}

void AdhkarV2SectionRow::applyColors() {
    static_cast<IconDisc*>(m_disc)->setColors(withOpacity(QColor(AppColors::kAccentGold), 0.14),
                                              AppColors::accentInk(this));
    m_titleText->setColor(AppTheme::of(this).onSurface);
    if (m_subtitleText) m_subtitleText->setColor(AppColors::mutedText(this));
    static_cast<FaIcon*>(m_chevron)->setColor(withOpacity(AppTheme::of(this).onSurface, 0.4));
}

void AdhkarV2SectionRow::changeEvent(QEvent* e) {
    TapTarget::changeEvent(e);
    if (e->type() == QEvent::PaletteChange) applyColors();
}

void AdhkarV2SectionRow::paintEvent(QPaintEvent*) {
    if (!m_prominent) return paintCard(this, *this, 16);
    // The prominent panel: a tinted glass fill with a light top edge.
    const AppTheme& theme = AppTheme::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    const QColor gold(AppColors::kAccentGold);
    fill.setColorAt(0, withOpacity(gold, theme.dark ? 0.16 : 0.13));
    fill.setColorAt(1, withOpacity(gold, theme.dark ? 0.07 : 0.05));
    // The panel is painted twice: first a translucent white base without an outline, then the gold
    // tint with the border. The tint alone is too transparent to set the panel off from the page.
    p.setBrush(theme.dark ? QColor(255, 255, 255, 14) : QColor(255, 255, 255, 200));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(r, 20, 20);
    // While held, a flat and stronger gold replaces the gradient, so the press shows over the
    // whole panel.
    p.setBrush(isHeld() ? withOpacity(gold, 0.26) : QBrush(fill));
    p.setPen(QPen(hasKeyboardFocus() ? gold : withOpacity(gold, 0.32), hasKeyboardFocus() ? 1.6 : 1));
    p.drawRoundedRect(r, 20, 20);
}

// ----- list tile

AdhkarV2ListTileCard::AdhkarV2ListTileCard(QString title, QString subtitle, std::function<void()> onTap,
                                           QWidget* parent)
    : TapTarget(std::move(onTap), parent) {
    setObjectName(QStringLiteral("adhkarV2ListTileCard"));
    setLayoutDirection(Qt::RightToLeft);
    setAccessibleName(title);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    const Qt::Alignment start = Qt::AlignRight | Qt::AlignAbsolute;
    column->addWidget(
        new AdhkarV2ClampedText(title, interfaceFont(15, 700), AppTheme::of(this).onSurface, 2, start, this));
    // The subtitle part is added even when the text is empty, and then still takes up one line.
    column->addWidget(
        new AdhkarV2ClampedText(subtitle, interfaceFont(12.5), AppColors::mutedText(this), 2, start, this));
    row->addLayout(column, 1);
    row->addWidget(chevron(this, this), 0, Qt::AlignVCenter);
}

void AdhkarV2ListTileCard::paintEvent(QPaintEvent*) { paintCard(this, *this, 16); }

// ----- card list

AdhkarV2CardList::AdhkarV2CardList(qreal minColumnWidth, QWidget* parent)
    : QWidget(parent), m_minColumnWidth(minColumnWidth) {
    setObjectName(QStringLiteral("adhkarV2CardList"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Gives the list a layout from the start. heightForWidth and sizeHint use layout() without a
    // null check, so one has to exist before a parent asks for a size.
    arrange(1);
}

// Makes the list the parent, and so the owner, of the new cards. Cards may appear in both the old
// and the new list; those are kept and simply laid out again.
void AdhkarV2CardList::setCards(QList<QWidget*> cards) {
    const QList<QWidget*> old = std::exchange(m_cards, std::move(cards));
    for (QWidget* card : m_cards) card->setParent(this);
    for (QWidget* card : old) {
        if (m_cards.contains(card)) continue;
        // Hidden at once because deleteLater waits for the event loop, and the card would stay on
        // screen until then. The delay also lets a card replaced from its own tap handler finish
        // that call.
        card->hide();
        card->deleteLater();
    }
    // Rearranges even if the column count is unchanged, since the layout still holds the old
    // cards. If the width isn't final yet, resizeEvent corrects the count later.
    arrange(adhkarV2DesktopColumnsForWidth(width(), int(m_cards.size()), m_minColumnWidth));
}

int AdhkarV2CardList::heightForWidth(int width) const { return layout()->heightForWidth(width); }

QSize AdhkarV2CardList::sizeHint() const { return layout()->sizeHint(); }

void AdhkarV2CardList::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const int wanted = adhkarV2DesktopColumnsForWidth(width(), int(m_cards.size()), m_minColumnWidth);
    if (wanted != m_columns) arrange(wanted);
}

void AdhkarV2CardList::arrange(int columns) {
    m_columns = columns;
    // A fresh layout of the kind the column count asks for; the cards stay.
    delete layout();
    QLayout* lay = nullptr;
    if (columns > 1) {
        lay = new MasonryColumns(columns, kGap, this);
    } else {
        auto* column = new QVBoxLayout(this);
        column->setSpacing(kGap);
        lay = column;
    }
    lay->setContentsMargins(0, 0, 0, 0);
    for (QWidget* card : m_cards) {
        lay->addWidget(card);
        // Qt keeps a child added to an already visible parent hidden until it is shown.
        if (isVisible()) card->show();
    }
    // The new arrangement usually has another height, so the parent layout is told to ask again.
    updateGeometry();
}

// ----- card grid

AdhkarV2CardGrid::AdhkarV2CardGrid(Kind kind, QList<QWidget*> cards, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_cards(std::move(cards)) {
    setObjectName(QStringLiteral("adhkarV2CardGrid"));
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(kGap);
    // Takes ownership of the cards before the first arrangement moves them into rows.
    for (QWidget* card : m_cards) card->setParent(this);
    arrange(1);
}

int AdhkarV2CardGrid::columnsForWidth(int width) const {
    return adhkarV2DesktopColumnsForWidth(width, int(m_cards.size()), m_kind == Kind::paired ? 300 : 340);
}

void AdhkarV2CardGrid::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const int wanted = columnsForWidth(width());
    // Rebuilds only on a changed count; arranging can itself cause a resize, and this check ends
    // that cycle.
    if (wanted != m_columns) arrange(wanted);
}

// Needs at least 1 column, or the loop over the rows would not advance. The column rules guarantee
// that, also for an empty grid, which ends up with no rows.
void AdhkarV2CardGrid::arrange(int columns) {
    m_columns = columns;
    // The cards move into fresh rows; the old rows go without them.
    QList<QWidget*> oldRows;
    // Deleting a layout item doesn't delete its row widget, so the rows are collected and
    // destroyed separately below.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (item->widget()) oldRows << item->widget();
        delete item;
    }
    // Must come before the rows are deleted: the cards are children of those rows, and Qt would
    // destroy them along with their parent.
    for (QWidget* card : m_cards) card->setParent(this);
    qDeleteAll(oldRows);
    // With 7 cards and 3 columns the rows start at 0, 3 and 6, and the last one holds a single
    // card.
    for (int first = 0; first < m_cards.size(); first += columns) {
        auto* row = new QWidget(this);
        row->setLayoutDirection(Qt::RightToLeft);
        // Receives the full column count and not the number of cards in this row, so a short last
        // row keeps the cell width of the others.
        auto* cells = new AdhkarV2EqualHeightRow(columns, kGap, row);
        for (int i = first; i < std::min<int>(first + columns, int(m_cards.size())); ++i) {
            m_cards[i]->setParent(row);
            cells->addWidget(m_cards[i]);
            // Changing the parent hides a widget, so the card is shown again explicitly; it
            // becomes visible together with its row.
            m_cards[i]->show();
        }
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        row->setSizePolicy(policy);
        m_rows->addWidget(row);
        if (isVisible()) row->show();
    }
    updateGeometry();
}
