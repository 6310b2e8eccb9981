/*
 * Supplies the search fields, filter bar, empty state and pinned button used around the adhkar
 * lists. User input goes out through callbacks, and the owner hands the accepted state back with
 * setQuery and setSelected; the clear button and the filter highlight follow that answer, not the
 * click itself. The filter's pill is placed from the measured position of the selected segment, so
 * its update is deferred until layout has run and then animated from what is currently drawn.
 */
#include "features/adhkar_collections/adhkar_v2_toolbox.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_text_style.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/adaptive_button.h"
#include "ui/widgets/fa_icon.h"
#include "features/adhkar_collections/adhkar_v2_chrome.h"
#include "ui/widgets/text_colour.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

QColor onSurface(const QWidget* w) { return AppTheme::of(w).onSurface; }

QLineEdit* searchLine(const QString& hint, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setFrame(false);
    field->setPlaceholderText(hint);
    // The adhkar screens read right to left whatever the interface language.
    field->setLayoutDirection(Qt::RightToLeft);
    // Absolute: a plain right alignment is mirrored to the left edge in a
    // right-to-left widget.
    field->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    field->setFont(interfaceFont(15));
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Only the fill is the field's own; text colours follow the theme.
    QPalette palette;
    // A fresh palette has no roles set, so this one override leaves the others inherited. The
    // transparent base lets the background painted by the surrounding frame show through.
    palette.setColor(QPalette::Base, Qt::transparent);
    field->setPalette(palette);
    return field;
}

// The context only supplies the theme colour, while the parent owns the icon. Constructors use
// this split to read the theme from their own parent when they have one.
FaIcon* searchGlyph(const QWidget* context, QWidget* parent) {
    return new FaIcon(faSolid(0xF002), 15, withOpacity(onSurface(context), 0.55), parent);
}

}  // namespace

// ----- search field

AdhkarV2SearchField::AdhkarV2SearchField(QString hint, std::function<void(const QString&)> onChanged, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("adhkarV2SearchField"));
    setLayoutDirection(Qt::RightToLeft);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 4, 14, 4);
    row->setSpacing(10);
    row->addWidget(searchGlyph(parent ? parent : this, this));
    m_field = searchLine(hint, this);
    m_field->setMinimumHeight(40);
    row->addWidget(m_field, 1);
    // The text is passed on as typed, spaces included, and a missing callback is simply skipped.
    connect(m_field, &QLineEdit::textChanged, this, [onChanged = std::move(onChanged)](const QString& text) {
        if (onChanged) onChanged(text);
    });
    // Giving focus to the frame puts the cursor in the line edit.
    setFocusProxy(m_field);
}

void AdhkarV2SearchField::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = AppColors::isDark(this);
    // The half pixel inset centres the 1 px outline on whole pixels, so it is neither blurred nor
    // cut at the edge. A frame 48 px high gives a box of 47 and a radius of 23.5, which makes the
    // ends full half circles.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal r = box.height() / 2;
    p.setPen(QPen(withOpacity(onSurface(this), dark ? 0.14 : 0.10), 1));
    p.setBrush(withOpacity(dark ? QColor(Qt::white) : QColor(Qt::black), dark ? 0.06 : 0.035));
    p.drawRoundedRect(box, r, r);
}

// ----- filter segment

AdhkarV2FilterSegment::AdhkarV2FilterSegment(QString label, QWidget* parent)
    : QAbstractButton(parent), m_animation(new QVariantAnimation(this)) {
    setText(label);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFont(interfaceFont(12, 600));
    m_animation->setDuration(220);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    // One number from 0 to 1 carries the whole change of state; the painting derives both the ink
    // and the font weight from it.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_emphasis = v.toReal();
        update();
    });
}

void AdhkarV2FilterSegment::setSelected(bool selected) {
    if (selected == m_selected) return;
    m_selected = selected;
    m_animation->stop();
    // Starting from the present emphasis keeps a reversal smooth: deselected at 0.6, the segment
    // fades from 0.6 to 0 and does not jump to 1 first.
    m_animation->setStartValue(m_emphasis);
    m_animation->setEndValue(selected ? 1.0 : 0.0);
    // A hidden segment takes its final value at once. The filter bar relies on this when it
    // selects the initial segment during construction, so that no fade plays on first show.
    if (isVisible())
        m_animation->start();
    else
        m_emphasis = selected ? 1.0 : 0.0;
    update();
}

QSize AdhkarV2FilterSegment::sizeHint() const {
    const QFontMetrics fm(font());
    // The label gets 14 px on each side. A font 20 px high gives a height of 32, while one of 16
    // px is raised from 28 to the minimum of 30.
    return {fm.horizontalAdvance(text()) + 28, std::max(30, fm.height() + 12)};
}

void AdhkarV2FilterSegment::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Going through click() emits the same signal as a mouse press and release, so the bar
        // needs no separate keyboard path.
        click();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

void AdhkarV2FilterSegment::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = AppColors::isDark(this);
    const QColor on = dark ? onSurface(this) : AppColors::accentInk(this);
    const QColor off = AppColors::mutedText(this);
    const qreal t = m_emphasis;
    // Each channel is blended on its own: 0.4 unselected and 0.8 selected meet at 0.6 when t is
    // 0.5. The alpha of both colours is dropped, so the ink is opaque.
    const QColor ink =
        QColor::fromRgbF(off.redF() + (on.redF() - off.redF()) * t, off.greenF() + (on.greenF() - off.greenF()) * t,
                         off.blueF() + (on.blueF() - off.blueF()) * t);
    if (hasFocus()) {
        p.setPen(QPen(withOpacity(AppColors::accentInk(this), 0.7), 1.2));
        p.setBrush(Qt::NoBrush);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    }
    QFont f = font();
    // The weight is not blended but switches once, past the middle of the fade.
    f.setWeight(t > 0.5 ? QFont::Bold : QFont::DemiBold);
    p.setFont(f);
    p.setPen(ink);
    QTextOption option(Qt::AlignCenter);
    // The direction is fixed so that a label mixing Arabic with digits or Latin text is still
    // ordered from the right.
    option.setTextDirection(Qt::RightToLeft);
    p.drawText(QRectF(rect()), text(), option);
}

// ----- filter bar

AdhkarV2SmoothFilterBar::AdhkarV2SmoothFilterBar(QList<AdhkarV2FilterChoice> choices, QString selected,
                                                 std::function<void(const QString&)> onChanged, QColor track,
                                                 QWidget* parent)
    : QWidget(parent), m_choices(std::move(choices)), m_selected(std::move(selected)),
      m_onChanged(std::move(onChanged)), m_track(std::move(track)), m_slide(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("adhkarV2FilterBar"));
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(0);
    m_row = new QWidget(this);
    m_row->setLayoutDirection(Qt::RightToLeft);
    auto* row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const int current = selectedIndex();
    for (int i = 0; i < m_choices.size(); ++i) {
        auto* segment = new AdhkarV2FilterSegment(m_choices[i].label, m_row);
        segment->setSelected(i == current);
        // The handler keeps its own copy of the value, so it does not depend on the loop index.
        const QString value = m_choices[i].value;
        connect(segment, &QAbstractButton::clicked, this, [this, value] {
            // Tapping the current choice reports nothing. For another one, m_selected stays as it
            // was until the owner calls setSelected; if it never does, the highlight does not
            // move.
            if (value == m_selected) return;
            if (m_onChanged) m_onChanged(value);
            scheduleIndicatorSync();
        });
        m_segments << segment;
        row->addWidget(segment);
    }
    outer->addWidget(m_row, 0, Qt::AlignCenter);
    // The bar keeps exactly the size its segments need; in the toolbox, a narrow window scrolls it
    // instead of squeezing the labels.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_slide->setDuration(280);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        const QRectF r = v.toRectF();
        m_drawnLeft = r.left();
        m_drawnWidth = r.width();
        update();
    });
    scheduleIndicatorSync();
}

// The first match wins, so the values should be distinct. A value that no choice holds gives -1,
// which matches no segment and makes syncIndicator return early.
int AdhkarV2SmoothFilterBar::selectedIndex() const {
    for (int i = 0; i < m_choices.size(); ++i)
        if (m_choices[i].value == m_selected) return i;
    return -1;
}

void AdhkarV2SmoothFilterBar::setSelected(const QString& value) {
    if (value == m_selected) return;
    m_selected = value;
    const int current = selectedIndex();
    // Every segment is told its state; those that do not change return at once, so just the old
    // and the new one fade.
    for (int i = 0; i < m_segments.size(); ++i) m_segments[i]->setSelected(i == current);
    scheduleIndicatorSync();
}

// Reports where the pill is heading, not where the slide has got to: m_left and m_width are the
// target, m_drawnLeft and m_drawnWidth are what is painted. There is no value before the first
// measurement.
std::optional<QRectF> AdhkarV2SmoothFilterBar::indicator() const {
    if (!m_measured || m_width <= 0) return std::nullopt;
    return QRectF(m_left, 4, m_width, height() - 8);
}

void AdhkarV2SmoothFilterBar::scheduleIndicatorSync() {
    // Requests that arrive before the timer fires share one sync, for instance when a resize and a
    // show come together.
    if (m_syncScheduled) return;
    m_syncScheduled = true;
    // After the pending layout and paint, so the segment has its box.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the sync, so a request made while it runs can queue another. The timer is
        // tied to the bar and does not fire once the bar is gone.
        m_syncScheduled = false;
        syncIndicator();
    });
}

void AdhkarV2SmoothFilterBar::syncIndicator() {
    // Nothing is measured while hidden; the show event asks again, so a selection made meanwhile
    // is still picked up.
    if (!isVisible()) return;
    const int index = selectedIndex();
    if (index < 0 || index >= m_segments.size()) return;
    QWidget* segment = m_segments[index];
    if (segment->width() <= 0 || width() <= 0) return;
    // The segment's own position is relative to the inner row, while the pill is painted in the
    // bar's coordinates.
    const qreal left = segment->mapTo(this, QPoint(0, 0)).x();
    const qreal w = segment->width();
    // Changes under half a pixel are ignored, so a repeated sync with the same geometry does not
    // restart a running slide.
    if (m_measured && std::abs(left - m_left) < 0.5 && std::abs(w - m_width) < 0.5) return;
    const bool first = !m_measured;
    m_left = left;
    m_width = w;
    m_measured = true;
    m_slide->stop();
    // The first placement is immediate, as a slide would otherwise grow from coordinates that were
    // never measured.
    if (first) {
        m_drawnLeft = left;
        m_drawnWidth = w;
        update();
        return;
    }
    // The rectangle is just a carrier that moves left and width in step; its top and height are
    // fillers that nobody reads. Starting from the drawn values lets an interrupted slide
    // continue: on the way from 100 to 20 and stopped at 60, it leaves from 60.
    m_slide->setStartValue(QRectF(m_drawnLeft, 0, m_drawnWidth, 1));
    m_slide->setEndValue(QRectF(left, 0, w, 1));
    m_slide->start();
}

void AdhkarV2SmoothFilterBar::resizeEvent(QResizeEvent*) { scheduleIndicatorSync(); }
void AdhkarV2SmoothFilterBar::showEvent(QShowEvent*) { scheduleIndicatorSync(); }

void AdhkarV2SmoothFilterBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = AppColors::isDark(this);
    const QRectF track = QRectF(rect());
    // An invalid colour means no track was chosen, which is what the toolbox passes, and the fill
    // then follows the theme.
    const QColor fill =
        m_track.isValid() ? m_track : withOpacity(dark ? QColor(Qt::white) : QColor(Qt::black), dark ? 0.07 : 0.045);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    if (m_measured && m_drawnWidth > 0) {
        // The 4 px inset matches the layout margins, so the pill is as high as the row. Being
        // painted by the bar, it lies under the segments, whose labels are drawn on top.
        const QRectF pill(m_drawnLeft, 4, m_drawnWidth, height() - 8);
        p.setBrush(dark ? withOpacity(QColor(Qt::white), 0.14) : QColor(Qt::white));
        if (!dark) p.setPen(QPen(withOpacity(QColor(Qt::black), 0.06), 1));
        p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    }
}

// ----- discovery toolbox

AdhkarV2DiscoveryToolbox::AdhkarV2DiscoveryToolbox(Options options, QWidget* parent)
    : QFrame(parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("adhkarV2DiscoveryToolbox"));
    setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 6, 14, 10);
    column->setSpacing(6);

    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(searchGlyph(parent ? parent : this, this));
    m_field = searchLine(m_options.hint, this);
    m_field->setMinimumHeight(48);
    row->addWidget(m_field, 1);
    m_clear = new QToolButton(this);
    m_clear->setObjectName(QStringLiteral("toolboxClear"));
    m_clear->setAutoRaise(true);
    m_clear->setToolTip(QCoreApplication::translate("AdhkarV2Toolbox", "مسح"));
    m_clear->setAccessibleName(QCoreApplication::translate("AdhkarV2Toolbox", "مسح"));
    m_clear->setFixedSize(28, 28);
    m_clear->setCursor(Qt::PointingHandCursor);
    auto* x = new FaIcon(faSolid(0xF00D), 13, AppColors::mutedText(parent ? parent : this), m_clear);
    // The 14 px glyph sits centred in the 28 px button, 7 px from each side. It ignores the mouse
    // so that a click on it reaches the button.
    x->setGeometry(7, 7, 14, 14);
    x->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Hidden until setQuery receives a text that is not empty.
    m_clear->hide();
    row->addWidget(m_clear);
    column->addLayout(row);
    // The untrimmed text goes out, and the owner is expected to return the trimmed form through
    // setQuery. A query of spaces alone then leaves the clear button hidden.
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_options.onQuery) m_options.onQuery(text);
    });
    connect(m_clear, &QToolButton::clicked, this, [this] {
        // Clearing reports an empty query once, not the field's own edit.
        const QSignalBlocker quiet(m_field);
        m_field->clear();
        if (m_options.onQuery) m_options.onQuery(QString());
    });

    // Without choices no bar is built, and setSelected tests m_bar for that case.
    if (!m_options.choices.isEmpty()) {
        m_bar = new AdhkarV2SmoothFilterBar(m_options.choices, m_options.selected, m_options.onFilter, {}, this);
        auto* scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("toolboxFilters"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The bar keeps its own width: it is centred when there is room and scrolls when there is
        // not. The area will not size it, which is why adjustSize() is called below.
        scroll->setWidgetResizable(false);
        scroll->setAlignment(Qt::AlignCenter);
        // QScrollArea turns auto fill on for the widget it takes, so the call that turns it off
        // again must come after this one.
        scroll->setWidget(m_bar);
        // The scroll area fills what it holds; the bar paints its own pill.
        m_bar->setAutoFillBackground(false);
        scroll->viewport()->setAutoFillBackground(false);
        m_bar->adjustSize();
        scroll->setFixedHeight(m_bar->sizeHint().height() + 4);
        column->addWidget(scroll);
    }
    setFocusProxy(m_field);
}

// Only the clear button changes; the field's text is not written, so a call from inside onQuery
// cannot set off another query.
void AdhkarV2DiscoveryToolbox::setQuery(const QString& trimmedQuery) { m_clear->setVisible(!trimmedQuery.isEmpty()); }

void AdhkarV2DiscoveryToolbox::setSelected(const QString& value) {
    if (m_bar) m_bar->setSelected(value);
}

void AdhkarV2DiscoveryToolbox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = AppColors::isDark(this);
    const AppTheme& theme = AppTheme::of(this);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(withOpacity(onSurface(this), dark ? 0.12 : 0.08), 1));
    // A theme without a card fill of its own falls back to the plain surface colour.
    p.setBrush(theme.cardFill.isValid() ? theme.cardFill : theme.surface);
    p.drawRoundedRect(box, 18, 18);
}

// ----- empty state

AdhkarV2EmptyStateBlock::AdhkarV2EmptyStateBlock(FaGlyph glyph, QString message, QString detail, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("adhkarV2EmptyState"));
    setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(10);
    // Together with the equal stretch at the end, this centres the block vertically in whatever
    // height it gets.
    column->addStretch(1);
    auto* icon = new FaIcon(glyph, 44, withOpacity(QColor::fromRgba(AppColors::kAccentGold), 0.45), this);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto* title = new QLabel(message, this);
    title->setObjectName(QStringLiteral("emptyMessage"));
    title->setWordWrap(true);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(interfaceFont(16, 700));
    column->addWidget(title);
    // An empty detail adds no label, so no spacing is left under the message.
    if (!detail.isEmpty()) {
        auto* line = new QLabel(detail, this);
        line->setObjectName(QStringLiteral("emptyDetail"));
        line->setWordWrap(true);
        line->setAlignment(Qt::AlignCenter);
        line->setFont(interfaceFont(13));
        setTextColour(line, AppColors::mutedText(parent ? parent : this));
        column->addWidget(line);
    }
    column->addStretch(1);
}

// ----- pinned button and bar

QAbstractButton* adhkarV2PinnedProminentButton(const QString& label, std::function<void()> onPressed, QWidget* parent) {
    AdaptiveButton::Options o;
    o.label = label;
    o.glyph = faSolid(0xF055);
    o.onPressed = std::move(onPressed);
    o.prominent = true;
    o.height = 44;
    auto* button = new AdaptiveButton(o, parent);
    button->setObjectName(QStringLiteral("adhkarV2PinnedButton"));
    button->setLayoutDirection(Qt::RightToLeft);
    button->setFocusPolicy(Qt::StrongFocus);
    // The button may grow sideways while its height stays put. The 44 px set above is repeated in
    // the pinned bar's size hint and geometry, so the three must change together.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

AdhkarV2PinnedBottomBar::AdhkarV2PinnedBottomBar(QAbstractButton* button, int sideMargin, qreal bottomSafeInset,
                                                 QWidget* parent)
    : QWidget(parent), m_button(button), m_side(sideMargin), m_bottom(int(std::lround(bottomSafeInset))) {
    setObjectName(QStringLiteral("adhkarV2PinnedBar"));
    FloatingRouteChrome::mark(this);
    // The bar becomes the button's owner and deletes it with itself. No layout is installed;
    // resizeEvent places the button.
    button->setParent(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The button stands 16 px above the bottom safe-area inset, never on the
// window's edge.
QSize AdhkarV2PinnedBottomBar::sizeHint() const { return {kMaxButtonWidth + 2 * m_side, 44 + 16 + m_bottom}; }

void AdhkarV2PinnedBottomBar::resizeEvent(QResizeEvent*) {
    // The width left by the margins is held at zero: 30 px with a side margin of 20 would
    // otherwise give -10.
    const int available = std::max(0, width() - 2 * m_side);
    const int w = std::min(kMaxButtonWidth, available);
    // The button is centred and sits at the top edge, which leaves the 16 px gap and the safe-area
    // inset beneath it.
    m_button->setGeometry((width() - w) / 2, 0, w, 44);
}
