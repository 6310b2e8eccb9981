/*
 * Paints and lays out the cards, grid, search field and daily card of the adhkar entry page. The
 * cards share one base that turns a click or an activation key into a callback and draws the face,
 * border and focus ring; each card then places its content by hand from right to left. The grid
 * takes its column count from the window's width and sets its own minimum height. The daily card
 * listens to three controller values, recomputes its summary on a change and animates from what it
 * showed to what it shows now. Its paint code reads only the stored summaries and animation
 * values.
 */
#include "features/adhkar_home/adhkar_home_widgets.h"

#include "core/l10n/numerals.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/tap_target.h"
#include "features/adhkar/adhkar_controller.h"
#include "platform/base/clock.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace adhkar_home;

namespace {

QColor green() { return QColor::fromRgba(kCompletionGreen); }

void bar(QPainter& p, const QRectF& r, double value, const QColor& fill, const QColor& track) {
    p.setPen(Qt::NoPen);
    p.setBrush(track);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    if (value <= 0) return;
    // Right to left: the bar fills from the right edge.
    const qreal w = std::max(r.height(), r.width() * std::clamp(value, 0.0, 1.0));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(r.right() - w, r.top(), w, r.height()), r.height() / 2, r.height() / 2);
}

// Text drawn right-aligned in a box, elided to its width and line count.
void text(QPainter& p, const QRectF& box, const QString& s, const QFont& font, const QColor& color, int lines = 1,
          Qt::Alignment h = Qt::AlignRight) {
    p.setFont(font);
    p.setPen(color);
    // The boxes are laid out on the page itself, right to left: a plain
    // right alignment would flip to the left in a right-to-left painter.
    if (h & (Qt::AlignLeft | Qt::AlignRight)) h |= Qt::AlignAbsolute;
    const QFontMetricsF fm(font);
    if (lines <= 1) {
        p.drawText(box, h | Qt::AlignVCenter, fm.elidedText(s, Qt::ElideRight, box.width()));
        return;
    }
    // Two lines at most: the first takes what fits, the second the rest, elided.
    const QStringList words = s.split(QLatin1Char(' '));
    QString first;
    int i = 0;
    for (; i < words.size(); ++i) {
        const QString trial = first.isEmpty() ? words[i] : first + QLatin1Char(' ') + words[i];
        // The first word is taken even when it alone is too wide, so the first line is never left
        // empty; eliding shortens it when it is drawn.
        if (fm.horizontalAdvance(trial) > box.width() && !first.isEmpty()) break;
        first = trial;
    }
    const QString rest = words.mid(i).join(QLatin1Char(' '));
    const qreal lh = fm.height();
    // Everything fitted on one line, so it is centred in the box like single-line text.
    if (rest.isEmpty()) {
        p.drawText(box, h | Qt::AlignVCenter, fm.elidedText(first, Qt::ElideRight, box.width()));
        return;
    }
    // The two lines meet at the middle of the box. With a line height of 20 in a box 44 high they
    // cover 2 to 42.
    const qreal top = box.center().y() - lh;
    p.drawText(QRectF(box.left(), top, box.width(), lh), h | Qt::AlignVCenter,
               fm.elidedText(first, Qt::ElideRight, box.width()));
    p.drawText(QRectF(box.left(), top + lh, box.width(), lh), h | Qt::AlignVCenter,
               fm.elidedText(rest, Qt::ElideRight, box.width()));
}

}  // namespace

// Starts from the theme's body font, so the family follows the theme, and replaces only size and
// weight. The size is in logical pixels and the weight on the scale where 400 is normal and 700 is
// bold.
QFont adhkarHomeFont(qreal size, int weight) {
    QFont f = AppTheme::of(nullptr).text.bodyMedium.font();
    setLogicalPixelSize(f, size);
    f.setWeight(QFont::Weight(weight));
    return f;
}

// ----- tap card

AdhkarTapCard::AdhkarTapCard(std::function<void()> onTap, qreal radius, QWidget* parent)
    : QWidget(parent), m_onTap(std::move(onTap)), m_radius(radius) {
    // Strong focus accepts both Tab and a click, which is why the focus ring depends on how the
    // focus arrived.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setLayoutDirection(Qt::RightToLeft);
}

// The one place where mouse and keyboard meet. A card without a callback does nothing.
void AdhkarTapCard::activate() {
    if (m_onTap) m_onTap();
}

// An invalid colour for fill or border means the theme's own. Subclasses call this first and paint
// their content on top.
void AdhkarTapCard::paintCard(QPainter& p, QColor fill, QColor border) const {
    const AppTheme& theme = AppTheme::of(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards on each side puts the 1 pixel border on whole pixels and keeps it
    // inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(border.isValid() ? border : theme.cardBorder, 1));
    QColor face = fill.isValid() ? fill : theme.cardFill;
    // A factor below 100 makes darker() lighten, so a pressed card gets brighter in the dark theme
    // and slightly darker in the light one.
    if (m_pressed) face = face.darker(theme.dark ? 80 : 104);
    p.setBrush(face);
    p.drawRoundedRect(r, m_radius, m_radius);
    if (m_keyboardFocus) {
        p.setPen(QPen(AppColors::gold(), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), m_radius - 1, m_radius - 1);
    }
}

void AdhkarTapCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintCard(p);
}

// Other buttons go to the base class. A left press is kept here, so the matching release comes
// back to this card.
void AdhkarTapCard::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    m_pressed = true;
    update();
}

// Activates only when the press began here and the release is still inside, so dragging off the
// card cancels. The pressed state is cleared before the callback, and nothing of the card is
// touched after it, since the callback may lead away from the page.
void AdhkarTapCard::mouseReleaseEvent(QMouseEvent* e) {
    const bool was = m_pressed;
    m_pressed = false;
    update();
    if (e->button() == Qt::LeftButton && was && rect().contains(e->position().toPoint())) activate();
}

// A key with a modifier held does not activate and goes to the base class like any other key.
void AdhkarTapCard::keyPressEvent(QKeyEvent* e) {
    if (e->modifiers() == Qt::NoModifier && isActivationKey(e)) {
        activate();
        return;
    }
    QWidget::keyPressEvent(e);
}

// The ring shows for Tab, Backtab and focus set by code without a particular reason, but not after
// a mouse click.
void AdhkarTapCard::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    m_keyboardFocus = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason ||
                      e->reason() == Qt::OtherFocusReason;
    update();
}

void AdhkarTapCard::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    m_keyboardFocus = false;
    update();
}

// ----- category card

AdhkarCategoryCard::AdhkarCategoryCard(const DhikrCategory& category, double progress, QColor accent,
                                       std::function<void()> onTap, QWidget* parent)
    : AdhkarTapCard(std::move(onTap), 18, parent), m_category(category), m_progress(std::clamp(progress, 0.0, 1.0)),
      m_accent(accent) {
    setObjectName(QStringLiteral("adhkarCategoryCard"));
    setAccessibleName(category.nameAr);
    // Reads the stored category, which the initialiser list has already set by this point.
    setAccessibleDescription(countText());
}

// A finished category trades its own icon for the check mark; the glyph's colour follows the same
// test when painting.
FaGlyph AdhkarCategoryCard::shownGlyph() const { return complete() ? faSolid(0xF00C) : categoryGlyph(m_category.icon); }

QString AdhkarCategoryCard::countText() const { return countLabel(m_category); }

void AdhkarCategoryCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintCard(p);
    const AppTheme& theme = AppTheme::of(this);
    const QRectF r = QRectF(rect()).adjusted(14, 12, -14, -12);
    // The glyph stands at the right edge and the name gets what is left of the row, less a gap of
    // 8.
    const QRectF glyph(r.right() - 20, r.top() + 2, 20, 20);
    FaIcon::paint(p, glyph, shownGlyph(), 18, complete() ? green() : m_accent);
    text(p, QRectF(r.left(), r.top() - 4, glyph.left() - 8 - r.left(), 44), m_category.nameAr, adhkarHomeFont(17, 900),
         theme.onSurface, 2);
    // Second line: count, bar, chevron.
    const qreal y = r.bottom() - 16;
    const QString count = countText();
    const QFont small = adhkarHomeFont(12, 600);
    // The 4 extra pixels keep a label that just fits from being elided. An empty label takes no
    // width, and its gap is dropped below, so the bar then reaches the right edge.
    const qreal countWidth = count.isEmpty() ? 0 : QFontMetricsF(small).horizontalAdvance(count) + 4;
    text(p, QRectF(r.right() - countWidth, y, countWidth, 16), count, small, theme.mutedText);
    const QRectF chevron(r.left(), y + 2, 12, 12);
    FaIcon::paint(p, chevron, faSolid(0xF053), 10, theme.mutedText);
    const qreal barRight = r.right() - countWidth - (count.isEmpty() ? 0 : 8);
    // The bar fills the space between chevron and count. With 160 pixels inside the card and a
    // count 50 wide it runs from 20 to 102, so 82 wide. The lower limit of 0 keeps a very narrow
    // card from giving a negative width.
    const QRectF track(chevron.right() + 8, y + 6.5, std::max(0.0, barRight - chevron.right() - 8), 3);
    bar(p, track, m_progress, complete() ? green() : AppColors::gold(),
        fadedBy(theme.onSurface, theme.dark ? 0.12 : 0.07));
}

// ----- grid

AdhkarCategoryGrid::AdhkarCategoryGrid(QList<DhikrCategory> categories, const QHash<qint64, double>& progress,
                                       int indexOffset, std::function<void(const DhikrCategory&)> onOpen,
                                       QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("adhkarCategoryGrid"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The offset moves the start of the accent sequence, so a grid that follows other cards can
    // continue their colours. Each callback holds its own copy of the category and does not depend
    // on the list passed in. The grid is the cards' parent and so owns them.
    for (int i = 0; i < categories.size(); ++i) {
        const DhikrCategory c = categories.at(i);
        auto* card = new AdhkarCategoryCard(
            c, progressOf(progress, c.id), cardAccent(i + indexOffset), [onOpen, c] { onOpen(c); }, this);
        m_cards.push_back(card);
    }
}

// Columns and row height follow the window, not the grid, so page margins around the grid do not
// change the breakpoints.
int AdhkarCategoryGrid::screenWidth() const {
    const QWidget* w = window();
    return w ? w->width() : width();
}

// The width passed in is ignored because the window's width decides the columns. Nine cards in two
// columns need (9 + 2 - 1) / 2 = 5 rows, so 5 * 100 plus four gaps of 10 gives 540. Without cards
// the height is 0.
int AdhkarCategoryGrid::heightForWidth(int) const {
    const int columns = columnsFor(screenWidth());
    const int rows = (int(m_cards.size()) + columns - 1) / columns;
    const int rowHeight = screenWidth() >= 600 ? 104 : 100;
    return rows > 0 ? rows * rowHeight + (rows - 1) * 10 : 0;
}

QSize AdhkarCategoryGrid::sizeHint() const { return {400, heightForWidth(400)}; }

void AdhkarCategoryGrid::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place();
}

void AdhkarCategoryGrid::place() {
    const int sw = screenWidth();
    const int columns = columnsFor(sw);
    // The layout is told only when the column count changes, since that is what alters the number
    // of rows.
    if (columns != m_columns) {
        m_columns = columns;
        updateGeometry();
    }
    const int rowHeight = sw >= 600 ? 104 : 100;
    // The gaps are taken off before dividing: 380 pixels in two columns give cells of 185, the
    // first card at x 195 and the second at 0.
    const qreal cell = (width() - 10.0 * (columns - 1)) / columns;
    for (int i = 0; i < m_cards.size(); ++i) {
        const int row = i / columns, col = i % columns;
        // Right to left: the first card of a row stands at the right.
        const qreal x = width() - (col + 1) * cell - col * 10.0;
        m_cards[i]->setGeometry(QRect(qRound(x), row * (rowHeight + 10), qRound(cell), rowHeight));
    }
    // The minimum height makes the surrounding layout grant all rows. It is set only when it
    // differs, because setting it can lead to another resize and so back here.
    if (minimumHeight() != heightForWidth(width())) setMinimumHeight(heightForWidth(width()));
}

// ----- search bar

AdhkarSearchBar::AdhkarSearchBar(QWidget* parent) : QLineEdit(parent) {
    setObjectName(QStringLiteral("adhkarSearch"));
    setLayoutDirection(Qt::RightToLeft);
    setPlaceholderText(QCoreApplication::translate("AdhkarHomeWidgets", "ابحث في الأذكار والأدعية..."));
    setClearButtonEnabled(false);
    setFixedHeight(48);
    setFont(adhkarHomeFont(15, 500));
    // Called directly because setting the direction above sends no change event when the field
    // already reads that way.
    applyTextMargins();
    restyle();
}

// The painter and the tests both use this box. In a field 420 wide read from right to left it
// covers 386 to 406, which lies within the 40 pixels that the text margin keeps free on that side.
QRectF AdhkarSearchBar::magnifierRect() const {
    const qreal side = 20;
    const qreal inset = 14;
    const qreal x = layoutDirection() == Qt::RightToLeft ? width() - inset - side : inset;
    return QRectF(x, height() / 2.0 - side / 2, side, side);
}

void AdhkarSearchBar::applyTextMargins() {
    // The text starts past the magnifier, whichever side the reading starts
    // on. Text margins are physical, so they are swapped by hand; a style
    // sheet padding would be mirrored by the style instead and land on the
    // wrong side in right to left.
    constexpr int start = 40;
    constexpr int end = 12;
    if (layoutDirection() == Qt::RightToLeft)
        setTextMargins(end, 0, start, 0);
    else
        setTextMargins(start, 0, end, 0);
}

void AdhkarSearchBar::restyle() {
    // The page's theme, not the field's own styled palette.
    const AppTheme& theme = AppTheme::of(parentWidget());
    // Setting a style sheet can itself raise a palette change and so call this again; the flag
    // stops that loop. The remembered theme spares a new style sheet on palette changes that leave
    // the light or dark mode as it was.
    if (m_restyling || m_styledDark == theme.dark) return;
    m_restyling = true;
    m_styledDark = theme.dark;
    // The colour names include alpha, which a plain name would drop from translucent theme
    // colours.
    setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 16px; }"
                                 "QLineEdit:focus { border: 1.2px solid %4; }")
                      .arg(theme.cardFill.name(QColor::HexArgb), theme.onSurface.name(QColor::HexArgb),
                           theme.cardBorder.name(QColor::HexArgb), AppColors::gold().name(QColor::HexArgb)));
    m_restyling = false;
}

// The base class handles the event first, so margins and style are applied on top of its own
// update.
void AdhkarSearchBar::changeEvent(QEvent* e) {
    QLineEdit::changeEvent(e);
    if (e->type() == QEvent::PaletteChange) restyle();
    if (e->type() == QEvent::LayoutDirectionChange) applyTextMargins();
}

void AdhkarSearchBar::paintEvent(QPaintEvent* e) {
    // The field paints itself first; its background would otherwise cover the icon.
    QLineEdit::paintEvent(e);
    QPainter p(this);
    FaIcon::paint(p, magnifierRect(), faSolid(0xF002), 20 * 0.8, AppTheme::of(this).mutedText);
}

// ----- comprehensive duas

AdhkarComprehensiveDuaCard::AdhkarComprehensiveDuaCard(const DhikrCategory& category, double progress,
                                                       std::function<void()> onTap, QWidget* parent)
    : AdhkarTapCard(std::move(onTap), 20, parent), m_category(category), m_progress(std::clamp(progress, 0.0, 1.0)) {
    setObjectName(QStringLiteral("adhkarComprehensiveCard"));
    setAccessibleName(category.nameAr);
    setMinimumHeight(92);
}

// Uses the noun for duas whatever the slug, unlike the category cards. The translation picks the
// form for the number, and only then are the digits converted.
QString AdhkarComprehensiveDuaCard::countText() const {
    return formatNumerals(QCoreApplication::translate("AdhkarNouns", "%n دعاء", nullptr, m_category.itemCount));
}

// One colour for badge, icon and bar, so all of them turn green together when the category is
// complete.
QColor AdhkarComprehensiveDuaCard::tone() const { return complete() ? green() : QColor::fromRgba(0xFF8BA6FF); }

void AdhkarComprehensiveDuaCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintCard(p);
    const AppTheme& theme = AppTheme::of(this);
    // At the minimum height of 92 the inner box is 64 high: the badge and the two text lines take
    // the first 44 and the bar the last 3.
    const QRectF r = QRectF(rect()).adjusted(16, 14, -16, -14);
    const QRectF square(r.right() - 44, r.top(), 44, 44);
    p.setPen(Qt::NoPen);
    p.setBrush(fadedBy(tone(), 0.16));
    p.drawRoundedRect(square, 12, 12);
    FaIcon::paint(p, square, complete() ? faSolid(0xF00C) : faSolid(0xF683), 20, tone());
    // The 20 pixels kept free on the left hold the chevron, 12 wide, and a gap of 8.
    const QRectF words(r.left() + 20, r.top(), square.left() - 12 - r.left() - 20, 44);
    text(p, QRectF(words.left(), words.top(), words.width(), 24), m_category.nameAr, adhkarHomeFont(17, 800),
         theme.onSurface);
    text(p, QRectF(words.left(), words.top() + 24, words.width(), 20), countText(), adhkarHomeFont(13, 500),
         theme.mutedText);
    FaIcon::paint(p, QRectF(r.left(), r.top() + 16, 12, 12), faSolid(0xF053), 10, theme.mutedText);
    bar(p, QRectF(r.left(), r.bottom() - 3, r.width(), 3), m_progress, tone(),
        fadedBy(theme.onSurface, theme.dark ? 0.12 : 0.07));
}

// ----- further categories entry

AdhkarMoreCategoriesEntryCard::AdhkarMoreCategoriesEntryCard(int count, std::function<void()> onTap, QWidget* parent)
    : AdhkarTapCard(std::move(onTap), 18, parent), m_count(count) {
    setObjectName(QStringLiteral("adhkarMoreEntry"));
    setAccessibleName(QCoreApplication::translate("AdhkarHomeWidgets", "المزيد"));
    setAccessibleDescription(countText());
    setMinimumHeight(72);
}

QString AdhkarMoreCategoriesEntryCard::countText() const {
    return formatNumerals(QCoreApplication::translate("AdhkarHomeWidgets", "%n فئة إضافية", nullptr, m_count));
}

void AdhkarMoreCategoriesEntryCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintCard(p);
    const AppTheme& theme = AppTheme::of(this);
    const QRectF r = QRectF(rect()).adjusted(16, 0, -16, 0);
    // Centred in height, so the content stays in the middle if the card grows beyond its minimum.
    const QRectF square(r.right() - 40, r.center().y() - 20, 40, 40);
    p.setPen(Qt::NoPen);
    p.setBrush(fadedBy(AppColors::gold(), 0.14));
    p.drawRoundedRect(square, 11, 11);
    FaIcon::paint(p, square, faSolid(0xF5FD), 18, AppColors::gold());
    // The text block is 44 high against the square's 40, so it starts 2 pixels higher to share the
    // same centre.
    const QRectF words(r.left() + 20, square.top() - 2, square.left() - 12 - r.left() - 20, 44);
    text(p, QRectF(words.left(), words.top(), words.width(), 24),
         QCoreApplication::translate("AdhkarHomeWidgets", "المزيد"), adhkarHomeFont(16, 800), theme.onSurface);
    text(p, QRectF(words.left(), words.top() + 24, words.width(), 20), countText(), adhkarHomeFont(13, 500),
         theme.mutedText);
    FaIcon::paint(p, QRectF(r.left(), r.center().y() - 6, 12, 12), faSolid(0xF053), 10, theme.mutedText);
}

// ----- daily card

AdhkarDailyDhikrHero::AdhkarDailyDhikrHero(AdhkarController& controller,
                                           std::function<void(const DhikrCategory&)> onOpen, QWidget* parent)
    : AdhkarTapCard(
          [this] {
              // This callback goes to the base class before the members it reads are constructed.
              // That works because it captures only the card and reads them at the tap, which also
              // means it opens the category recommended at that moment.
              if (m_summary && m_onOpen) m_onOpen(m_summary->category);
          },
          22, parent),
      m_controller(controller), m_onOpen(std::move(onOpen)) {
    setObjectName(QStringLiteral("adhkarDailyHero"));
    setMinimumHeight(168);
    // The value runs evenly from 0 to 1. Painting and the counting average each apply their own
    // easing to it.
    m_entrance.setStartValue(0.0);
    m_entrance.setEndValue(1.0);
    m_entrance.setDuration(540);
    connect(&m_entrance, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_entranceValue = v.toReal();
        // The average starts counting after 18% of the entrance, about 97 ms. At 0.59 this gives t
        // = 0.5, eased to 0.875, so an average of 0.5 shows as 0.44.
        const qreal t = std::clamp((m_entranceValue - 0.18) / 0.82, 0.0, 1.0);
        const double target = m_summary ? m_summary->average : 0.0;
        // The badge shows the entrance value rounded to two decimals, so the
        // last frame equals what is shown afterwards.
        m_shown = std::round(QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t) * target * 100) / 100;
        update();
    });
    // Sets the exact average, which the rounding to two decimals may have missed, and from here on
    // lets recompute slide to new values.
    connect(&m_entrance, &QVariantAnimation::finished, this, [this] {
        m_entranceValue = 1;
        m_entranceDone = true;
        m_shown = m_summary ? m_summary->average : 0.0;
        update();
    });
    // Used only for changes after the entrance.
    m_average.setDuration(420);
    m_average.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_average, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_shown = v.toDouble();
        update();
    });
    // The glyph and the line under the title change over 280 ms, the last
    // row over 300 ms.
    for (Change& change : m_changes) {
        change.run.setStartValue(0.0);
        change.run.setEndValue(1.0);
        change.run.setDuration(&change == &m_changes[int(Part::lastRow)] ? 300 : 280);
        connect(&change.run, &QVariantAnimation::valueChanged, this, [this] { update(); });
        // The handler keeps a reference to its element, so the elements of m_changes must stay
        // where they are. Dropping the old summary marks the part as settled.
        connect(&change.run, &QVariantAnimation::finished, this, [this, &change] {
            change.before.reset();
            update();
        });
    }
    // All three inputs lead to the same full recompute, so the order in which they change does not
    // matter for the final summary.
    auto again = [this](const auto&) { recompute(); };
    m_subscriptions.push_back(controller.categories.subscribe(again));
    m_subscriptions.push_back(controller.categoryProgress.subscribe(again));
    m_subscriptions.push_back(controller.activeCategoryId.subscribe(again));
    // Comes last, once the animations it may start have their durations and handlers.
    recompute();
}

AdhkarDailyDhikrHero::~AdhkarDailyDhikrHero() = default;

bool AdhkarDailyDhikrHero::isChanging(Part part) const {
    return m_changes[int(part)].run.state() == QAbstractAnimation::Running;
}

const std::optional<DailyDhikrSummary>& AdhkarDailyDhikrHero::before(Part part) const {
    return m_changes[int(part)].before;
}

// A change in the middle of a fade starts over from the summary passed in, and the older one is
// dropped. Stopping does not emit the finished signal, so the new old summary is not cleared by
// the run it replaces.
void AdhkarDailyDhikrHero::startChange(Part part, const DailyDhikrSummary& before) {
    Change& change = m_changes[int(part)];
    change.run.stop();
    change.before = before;
    change.run.start();
}

// Paints one part of the card, during a change as two layers. The draw callback may run twice in a
// frame, so it has to take all changing content from the summary it is given. Halfway through, the
// new layer is at 0.875 and the old one at 0.125 opacity. Needs a current summary, which
// paintEvent makes sure of.
void AdhkarDailyDhikrHero::crossFade(QPainter& p, Part part, qreal partHeight,
                                     const std::function<void(const DailyDhikrSummary&)>& draw) const {
    const Change& change = m_changes[int(part)];
    const qreal t = isChanging(part) ? change.run.currentValue().toReal() : 1.0;
    // In along ease-out cubic, out along ease-in cubic; each rises from 5 %
    // of its height below its place as it appears.
    const auto paintAt = [&](const DailyDhikrSummary& summary, qreal shown) {
        p.save();
        // Multiplied with the painter's opacity, so the fade of the whole card during the entrance
        // still applies.
        p.setOpacity(p.opacity() * shown);
        p.translate(0, (1 - shown) * 0.05 * partHeight);
        draw(summary);
        p.restore();
    };
    // The old layer goes first, so the new one lies on top.
    if (t < 1 && change.before) paintAt(*change.before, QEasingCurve(QEasingCurve::InCubic).valueForProgress(1 - t));
    paintAt(*m_summary, t < 1 ? QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t) : 1.0);
}

void AdhkarDailyDhikrHero::recompute() {
    // Copied before it is overwritten, as the fades need what was on screen. When either side is
    // empty nothing fades: the first summary simply appears.
    const std::optional<DailyDhikrSummary> previous = m_summary;
    m_summary = dailyDhikrSummary(m_controller.categories.value(), m_controller.categoryProgress.value(),
                                  m_controller.activeCategoryId.value(), Clock::get().now().time().hour());
    if (previous && m_summary) {
        // Each part has its own trigger, so a finished category that leaves the recommendation
        // alone fades only the status line.
        if (previous->category.icon != m_summary->category.icon) startChange(Part::glyph, *previous);
        if (previous->completed != m_summary->completed) startChange(Part::status, *previous);
        if (previous->category.id != m_summary->category.id || previous->resume != m_summary->resume)
            startChange(Part::lastRow, *previous);
    }
    // Without a main category the card is an empty box.
    setVisible(m_summary.has_value());
    if (m_summary) {
        setAccessibleName(QCoreApplication::translate("AdhkarHomeWidgets", "ذكر اليوم"));
        setAccessibleDescription(m_summary->leadLine + QStringLiteral("، ") + m_summary->category.nameAr);
    }
    const double target = m_summary ? m_summary->average : 0.0;
    // Adding 1 to both sides is needed because qFuzzyCompare does not work against 0, a common
    // average here. During the entrance nothing is started, since that animation reads the current
    // average itself. A slide begins at the shown value, so a change during a slide causes no
    // jump.
    if (m_entranceDone && !qFuzzyCompare(1 + target, 1 + m_shown)) {
        m_average.stop();
        m_average.setStartValue(m_shown);
        m_average.setEndValue(target);
        m_average.start();
    }
    update();
}

void AdhkarDailyDhikrHero::showEvent(QShowEvent* e) {
    AdhkarTapCard::showEvent(e);
    // The entrance plays once; hiding and showing the card again does not repeat it.
    if (m_entranceStarted) return;
    m_entranceStarted = true;
    // After the first frame.
    QTimer::singleShot(0, this, [this] { m_entrance.start(); });
}

void AdhkarDailyDhikrHero::paintEvent(QPaintEvent*) {
    if (!m_summary) return;
    QPainter p(this);
    // The card begins transparent, 7% of its height too low and at 97.5% of its size. At a height
    // of 168 that is about 12 pixels of travel.
    const qreal e = m_entranceDone ? 1.0 : QEasingCurve(QEasingCurve::OutCubic).valueForProgress(m_entranceValue);
    p.setOpacity(e);
    const QPointF c = QRectF(rect()).center();
    p.translate(0, 0.07 * height() * (1 - e));
    const qreal s = 0.975 + 0.025 * e;
    // Moving the centre to the origin and back makes the card grow around its middle and not from
    // its top left corner.
    p.translate(c);
    p.scale(s, s);
    p.translate(-c);
    const AppTheme& theme = AppTheme::of(this);
    paintCard(p, theme.dark ? fadedBy(AppColors::gold(), 0.10) : fadedBy(AppColors::gold(), 0.08),
              fadedBy(AppColors::gold(), 0.30));
    const QRectF r = QRectF(rect()).adjusted(18, 16, -18, -16);
    // First row: glyph, title, status line, badge.
    const QRectF glyph(r.right() - 24, r.top() + 2, 24, 24);
    crossFade(p, Part::glyph, glyph.height(), [&](const DailyDhikrSummary& shown) {
        FaIcon::paint(p, glyph, categoryGlyph(shown.category.icon), 20, AppColors::gold());
    });
    // Takes the animated value and not the summary's average, so the digits move together with the
    // bar.
    const QString badge = percentLabel(m_shown);
    const QFont badgeFont = adhkarHomeFont(13, 800);
    const qreal bw = QFontMetricsF(badgeFont).horizontalAdvance(badge) + 20;
    const QRectF badgeBox(r.left(), r.top() + 2, bw, 26);
    p.setPen(Qt::NoPen);
    p.setBrush(fadedBy(AppColors::gold(), 0.12));
    p.drawRoundedRect(badgeBox, 13, 13);
    text(p, badgeBox, badge, badgeFont, AppColors::gold(), 1, Qt::AlignHCenter);
    // The badge's width changes with its digits, so the title's box is worked out from it in every
    // frame.
    const QRectF title(badgeBox.right() + 8, r.top(), glyph.left() - 10 - badgeBox.right() - 8, 24);
    text(p, title, QCoreApplication::translate("AdhkarHomeWidgets", "ذكر اليوم"), adhkarHomeFont(17, 800),
         theme.onSurface);
    const QRectF status(title.left(), title.bottom(), title.width(), 20);
    crossFade(p, Part::status, status.height(), [&](const DailyDhikrSummary& shown) {
        text(p, status, shown.statusLine, adhkarHomeFont(13, 500), theme.mutedText);
    });
    // The bar of the average.
    bar(p, QRectF(r.left(), r.top() + 56, r.width(), 4), m_shown, AppColors::gold(),
        fadedBy(theme.onSurface, theme.dark ? 0.12 : 0.07));
    // Last row: lead line, the category's name, the pill.
    crossFade(p, Part::lastRow, 46, [&](const DailyDhikrSummary& shown) {
        const QFont pillFont = adhkarHomeFont(13, 800);
        // The 40 extra pixels hold the chevron and the padding. The chevron ends 22 pixels in, the
        // text box starts at 24 and stops 8 before the right edge, which leaves the label 8 pixels
        // more than it needs.
        const qreal pw = QFontMetricsF(pillFont).horizontalAdvance(shown.pill) + 40;
        const QRectF pill(r.left(), r.bottom() - 36, pw, 34);
        p.setPen(Qt::NoPen);
        p.setBrush(AppColors::gold());
        p.drawRoundedRect(pill, 17, 17);
        const QColor onGold = QColor::fromRgb(0x1E1A12);
        text(p, pill.adjusted(24, 0, -8, 0), shown.pill, pillFont, onGold, 1, Qt::AlignHCenter);
        FaIcon::paint(p, QRectF(pill.left() + 10, pill.center().y() - 6, 12, 12), faSolid(0xF053), 10, onGold);
        // The lead line takes 20 pixels and the name the 26 below it, together the 46 passed as
        // the height of this part. Both use the width right of the pill, so a longer pill label
        // narrows them.
        const QRectF lead(pill.right() + 12, r.bottom() - 46, r.right() - pill.right() - 12, 20);
        text(p, lead, shown.leadLine, adhkarHomeFont(12.5, 600), AppColors::gold());
        text(p, QRectF(lead.left(), lead.bottom(), lead.width(), 26), shown.category.nameAr, adhkarHomeFont(18, 900),
             theme.onSurface);
    });
}
