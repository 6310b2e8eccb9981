/*
 * Shows a pop-up list of rows over a blurred copy of the window and reports which row was picked.
 * showMenu() creates a GlassMenuRoute and waits for its finished signal; a row click, a press
 * outside the card or Escape all lead to close(), which emits it. The card is a real widget only
 * while the menu is at rest. While it opens or closes, onMotion() hides it and paintEvent() draws
 * a snapshot instead, scaled and faded. After the closing motion the route removes and deletes
 * itself.
 */
#include "features/share/share_glass_menu.h"

#include "ui/theme/color_contrast.h"
#include "ui/widgets/blur.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/kit_divider.h"
#include "ui/widgets/text_colour.h"
#include "ui/widgets/thin_scroll_bars.h"

#include <QCoreApplication>
#include <QAbstractButton>
#include <QCoroSignal>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace share_menu {

namespace {

// Mixes all four channels, alpha included; t = 0 gives a and t = 1 gives b.
QColor blended(const QColor& a, const QColor& b, qreal t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// Height of `text` wrapped into `width`, at most `lines` lines.
qreal wrappedHeight(const QString& text, const QFont& font, qreal width, qreal lineHeight, int lines) {
    // A row without a detail text thus adds no height for it.
    if (text.isEmpty() || width <= 0) return 0;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int n = 0;
    while (n < lines) {
        // createLine() turns invalid once the text is used up. The width must be set before the
        // next call, because it decides where the next line starts.
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        ++n;
    }
    layout.endLayout();
    // Uses the style's line height rather than the font's own metrics, so a detail that needs
    // three lines with a limit of 2 counts as 2 × lineHeight.
    return n * lineHeight;
}

QLabel* styledLabel(const QString& text, const AppTextStyle& style, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(style.font());
    // AlignAbsolute keeps the text on the right; without it Qt would mirror AlignRight to the left
    // in a right-to-left layout.
    label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    setTextColour(label, style.color);
    return label;
}

// One row: the glyph's tile at the start, the label over its detail line.
class GlassRow : public QAbstractButton {
public:
    // The row keeps a reference to the theme, so the theme must outlive it; the route passes its
    // own m_theme, not the constructor argument it has moved from.
    GlassRow(MenuRow row, const ShareStudioTheme& theme, QWidget* parent)
        : QAbstractButton(parent), m_row(std::move(row)), m_theme(theme) {
        setObjectName(QStringLiteral("glassMenuRow"));
        setAccessibleName(m_row.label);
        setAccessibleDescription(m_row.detail);
        setEnabled(m_row.enabled);
        setCursor(m_row.enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
        setFocusPolicy(m_row.enabled ? Qt::StrongFocus : Qt::NoFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        // Tile 34, gap 12 and a 14 margin on both sides: 276 wide leaves 202 for text.
        // paintEvent() reaches the same width from the tile's position, and the two must stay
        // equal or the detail would wrap differently from the height reserved for it.
        const qreal textWidth = width - 34 - 12 - 28;
        const qreal label = labelStyle().lineHeight();
        const qreal detail =
            wrappedHeight(m_row.detail, detailStyle().font(), textWidth, detailStyle().lineHeight(), 2);
        // 22 is the vertical padding around the text, and 60 the least height of a row.
        return std::max(60, qRound(label + detail + 22));
    }
    QSize sizeHint() const override { return {276, heightForWidth(276)}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool on = m_row.enabled;
        // Focus gives a stronger tint than hover and wins when both apply; a disabled row gets
        // neither.
        if (on && (underMouse() || hasFocus())) p.fillRect(rect(), withOpacity(m_theme.ink, hasFocus() ? 0.07 : 0.04));
        // Right to left: the tile at the right edge.
        const QRectF tile(width() - 14 - 34, (height() - 34) / 2.0, 34, 34);
        QPainterPath shape;
        shape.addRoundedRect(tile, 10, 10);
        p.fillPath(shape, withOpacity(m_theme.accent, on ? 0.16 : 0.08));
        FaIcon::paint(p, tile, m_row.icon, 15, on ? m_theme.accent : withOpacity(m_theme.tertiary, 0.6));

        const AppTextStyle label = labelStyle();
        const AppTextStyle detail = detailStyle();
        const qreal textRight = tile.left() - 12;
        const qreal textWidth = textRight - 14;
        const qreal detailHeight = wrappedHeight(m_row.detail, detail.font(), textWidth, detail.lineHeight(), 2);
        const qreal block = label.lineHeight() + detailHeight;
        // Label and detail are centred as one block, so a row without detail has its label in the
        // middle.
        qreal y = (height() - block) / 2.0;
        QTextOption option(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop);
        option.setTextDirection(Qt::RightToLeft);
        option.setWrapMode(QTextOption::NoWrap);
        p.setFont(label.font());
        p.setPen(label.color);
        const QRectF labelBox(14, y, textWidth, label.lineHeight());
        p.drawText(labelBox, QFontMetricsF(label.font()).elidedText(m_row.label, Qt::ElideRight, textWidth), option);
        y += label.lineHeight();
        if (!m_row.detail.isEmpty()) {
            p.setFont(detail.font());
            p.setPen(detail.color);
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            p.save();
            // The text box below is taller than this clip, so the clip decides what shows and a
            // third line is cut off. save() and restore() keep the clip from outliving the detail.
            p.setClipRect(QRectF(14, y, textWidth, detailHeight + 1));
            p.drawText(QRectF(14, y, textWidth, detailHeight + 2 * detail.lineHeight()), m_row.detail, option);
            p.restore();
        }
    }
    void enterEvent(QEnterEvent* e) override {
        // paintEvent() reads underMouse(), so the tint needs a repaint when the pointer enters or
        // leaves.
        update();
        QAbstractButton::enterEvent(e);
    }
    void leaveEvent(QEvent* e) override {
        update();
        QAbstractButton::leaveEvent(e);
    }

private:
    // Measuring and painting both take their fonts from these two helpers, which keeps the row's
    // height in step with its text.
    AppTextStyle labelStyle() const {
        return m_theme.bodyStyle.withSize(14.5).withWeight(800).withColor(
            m_row.enabled ? m_theme.ink : withOpacity(m_theme.tertiary, 0.8));
    }
    AppTextStyle detailStyle() const {
        return m_theme.captionStyle.withSize(11).withHeight(1.4).withColor(
            m_row.enabled ? m_theme.secondary : withOpacity(m_theme.secondary, 0.7));
    }

    MenuRow m_row;
    const ShareStudioTheme& m_theme;
};

}  // namespace

// Turns the anchor's centre into a direction from -1 (left or top) to 1 (right or bottom): centre
// x 300 on a 400-wide screen gives 0.5. The clamp covers an anchor beyond the screen, and no
// anchor means growing from the middle.
QPointF growsFrom(std::optional<QRectF> anchor, QSizeF screen) {
    if (!anchor || screen.width() <= 0 || screen.height() <= 0) return {0, 0};
    const QPointF c = anchor->center();
    return {std::clamp(c.x() / screen.width() * 2 - 1, -1.0, 1.0),
            std::clamp(c.y() / screen.height() * 2 - 1, -1.0, 1.0)};
}

// Centres the card and shrinks it to the room inside the insets. With a height of 800 and insets
// of 20, content of 300 lands at y = 20 + (760 - 300) / 2 = 250, while content of 1000 is cut to
// 760 at y 20.
QRectF cardBox(QSizeF area, qreal insets, qreal contentHeight) {
    const qreal width = std::clamp(area.width() - 2 * insets, 0.0, GlassMenuRoute::kMaxWidth);
    const qreal room = std::max(0.0, area.height() - 2 * insets);
    const qreal height = std::min(contentHeight, room);
    auto place = [insets](qreal total, qreal size) {
        const qreal centred = insets + (total - 2 * insets - size) / 2;
        // Never below insets, because std::clamp needs its lower bound not to exceed the upper
        // one, even in a tiny window.
        const qreal far = std::max(insets, total - insets - size);
        return std::clamp(centred, insets, far);
    };
    return {place(area.width(), width), place(area.height(), height), width, height};
}

GlassMenuRoute::GlassMenuRoute(QWidget* window, ShareStudioTheme theme, QString title, std::optional<QString> note,
                               QList<MenuRow> rows, std::optional<QRectF> anchor)
    : QWidget(window), m_theme(std::move(theme)), m_anchor(anchor), m_motion(kDurationMs, kDurationMs, this) {
    setObjectName(QStringLiteral("shareGlassMenu"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QCoreApplication::translate("ShareGlassMenu", "إغلاق"));

    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("shareGlassMenuCard"));
    m_card->setLayoutDirection(Qt::RightToLeft);
    auto* cardLayout = new QVBoxLayout(m_card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(m_card);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    m_scroll->viewport()->setAutoFillBackground(false);
    m_content = new QWidget;
    m_content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 14, 0, 6);
    column->setSpacing(0);
    auto* head = new QVBoxLayout;
    head->setContentsMargins(16, 0, 16, 10);
    head->setSpacing(2);
    QLabel* titleLabel =
        styledLabel(title, m_theme.captionStyle.withSize(12).withWeight(800).withColor(m_theme.secondary), m_content);
    titleLabel->setObjectName(QStringLiteral("glassMenuTitle"));
    head->addWidget(titleLabel);
    if (note) {
        QLabel* noteLabel = styledLabel(
            *note, m_theme.captionStyle.withSize(10.5).withHeight(1.5).withColor(m_theme.tertiary), m_content);
        noteLabel->setObjectName(QStringLiteral("glassMenuNote"));
        head->addWidget(noteLabel);
    }
    column->addLayout(head);
    for (int i = 0; i < rows.size(); ++i) {
        QColor rule = m_theme.hairline;
        rule.setAlphaF(rule.alphaF() * 0.55);
        auto* divider = new KitDivider(QStringLiteral("glassMenu"), m_content);
        divider->setColor(rule);
        column->addWidget(divider);
        auto* row = new GlassRow(rows[i], m_theme, m_content);
        // i is captured by value, so the number reported is the row's position in the list passed
        // in.
        connect(row, &QAbstractButton::clicked, this, [this, i] { close(i); });
        column->addWidget(row);
        m_rows << row;
    }
    m_scroll->setWidget(m_content);
    m_content->setAutoFillBackground(false);  // the scroll area turns it on
    useThinScrollBars(m_scroll);
    cardLayout->addWidget(m_scroll);

    // What lies under the card, blurred once as the menu opens.
    QImage backdrop(window->size() * window->devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    // The image is sized in device pixels; with the ratio set, painting uses logical coordinates.
    // A 400 × 800 window at ratio 2 gives an 800 × 1600 image that still draws as 400 × 800.
    backdrop.setDevicePixelRatio(window->devicePixelRatioF());
    // A new QImage holds undefined pixels, so it is filled before the window is rendered into it.
    // The rendering has to precede show(), or the menu would appear in its own backdrop.
    backdrop.fill(window->palette().color(QPalette::Window));
    window->render(&backdrop);
    m_backdrop = gaussianBlurred(backdrop, 22);

    connect(&m_motion, &AnimationController::valueChanged, this, &GlassMenuRoute::onMotion);
    // Completion swaps the snapshot for the live card. Deletion also needs m_closing, so a
    // dismissed status alone doesn't destroy the menu. deleteLater() is used because this runs
    // inside a signal from m_motion, which belongs to the route.
    connect(&m_motion, &AnimationController::statusChanged, this, [this](AnimationController::Status s) {
        if (s == AnimationController::Status::completed) onMotion();
        if (s == AnimationController::Status::dismissed && m_closing) {
            if (m_entry) m_entry->remove();
            hide();
            deleteLater();
        }
    });
    if (OverlayHost* host = OverlayHost::attach(window)) m_entry = host->insert(this);
    // The geometry comes first, as layoutCard() works from the route's size. It is called directly
    // because a hidden widget gets its resize event only once shown.
    setGeometry(window->rect());
    layoutCard();
    show();
    raise();
    // Lets the route receive Escape.
    setFocus();
    m_motion.forward();
    // Takes the first snapshot and hides the live card at once, without waiting for the first
    // animation step.
    onMotion();
}

// In the route's coordinates, and valid while the card is hidden, so painting can rely on it
// during the motion.
QRectF GlassMenuRoute::cardRect() const { return m_card->geometry(); }

void GlassMenuRoute::layoutCard() {
    const qreal width = std::clamp(this->width() - 2 * kInsets, 0.0, kMaxWidth);
    // The width is fixed before the height is asked for, because the rows wrap their text to it.
    m_content->setFixedWidth(int(width));
    const int content = m_content->layout()->totalHeightForWidth(int(width));
    const QRectF box = cardBox(size(), kInsets, content);
    m_card->setGeometry(box.toRect());
    // Row highlights stay inside the card's rounded corners.
    QPainterPath corners;
    corners.addRoundedRect(QRectF(QPointF(0, 0), box.size()), 22, 22);
    m_card->setMask(QRegion(corners.toFillPolygon().toPolygon()));
    m_scroll->setVerticalScrollBarPolicy(content > box.height() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // The old picture may have the wrong size; onMotion() takes a new one when it next needs it.
    m_snapshot = QPixmap();
}

void GlassMenuRoute::onMotion() {
    // At rest means fully open and not closing. The closing flag matters because close() calls
    // onMotion() while the status is still completed.
    const bool settled = m_motion.status() == AnimationController::Status::completed && !m_closing;
    if (!settled && m_snapshot.isNull() && m_card->width() > 0) {
        // The card is shown for the grab and hidden again below. Child widgets don't follow the
        // painter's scale and opacity, hence the picture.
        m_card->show();
        m_snapshot = m_card->grab();
    }
    m_card->setVisible(settled);
    update();
}

void GlassMenuRoute::close(int row) {
    // The first call wins. The flag is set before the signal goes out, so a second click, or a
    // listener that calls close(), changes nothing.
    if (m_closing) return;
    m_closing = true;
    // Sent before the closing motion starts, so the listener need not wait for the fade. A row of
    // -1 means nothing was chosen.
    emit finished(row);
    // Dropped so that onMotion() pictures the card as it is now, with its current scroll position
    // and highlights.
    m_snapshot = QPixmap();
    onMotion();
    m_motion.reverse();
}

void GlassMenuRoute::resizeEvent(QResizeEvent*) { layoutCard(); }

void GlassMenuRoute::mousePressEvent(QMouseEvent* e) {
    // While the card is hidden during the motion, presses inside its box land here too and are
    // ignored.
    if (!cardRect().contains(e->position())) close(-1);
}

void GlassMenuRoute::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close(-1);
        return;
    }
    QWidget::keyPressEvent(e);
}

void GlassMenuRoute::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal t = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(m_motion.value());
    // The scrim is painted before setOpacity(), so its alpha carries t itself; fully open it is 18
    // % black.
    p.fillRect(rect(), QColor(0, 0, 0, qRound(255 * 0.18 * t)));

    const QRectF box = cardRect();
    const QPointF align = growsFrom(
        m_anchor ? std::optional<QRectF>(QRectF(mapFromGlobal(m_anchor->topLeft().toPoint()), m_anchor->size()))
                 : std::nullopt,
        size());
    // The point that stays still while the card grows from 94 % to full size. A direction of 0.5
    // on a 300-wide card puts it 75 right of the centre.
    const QPointF pivot(box.center().x() + align.x() * box.width() / 2,
                        box.center().y() + align.y() * box.height() / 2);
    const qreal scale = 0.94 + 0.06 * t;
    p.setOpacity(t);
    p.translate(pivot);
    p.scale(scale, scale);
    p.translate(-pivot);

    const bool dark = m_theme.isDark();
    QPainterPath shape;
    shape.addRoundedRect(box, 22, 22);
    // Two shadows below: a wide soft one and a close one.
    for (int i = 0; i < 8; ++i) {
        QPainterPath s;
        // Runs from -8 to 21.75 in steps of 4.25. Each layer carries an eighth of the opacity, so
        // the stacked shapes are darkest in the middle and fade outwards, 16 below the card.
        const qreal grow = -8 + i * 34.0 / 8;
        s.addRoundedRect(box.adjusted(-grow, -grow + 16, grow, grow + 16), 22 + std::max(0.0, grow),
                         22 + std::max(0.0, grow));
        p.fillPath(s, QColor(0, 0, 0, qRound(255 * (dark ? 0.55 : 0.20) / 8)));
    }
    for (int i = 0; i < 3; ++i) {
        QPainterPath s;
        s.addRoundedRect(box.adjusted(-i, -i + 2, i, i + 2), 22 + i, 22 + i);
        p.fillPath(s, QColor(0, 0, 0, qRound(255 * (dark ? 0.32 : 0.10) / 3)));
    }
    p.save();
    p.setClipPath(shape);
    // Drawn from the route's origin, so when fully open each part of the blur sits where it lay in
    // the window. The clip keeps it inside the card.
    p.drawImage(QPointF(0, 0), m_backdrop);
    const QColor base = withOpacity(m_theme.raised, dark ? 0.90 : 0.93);
    // White takes the base's own alpha, so the top gets lighter without becoming more or less
    // see-through.
    const QColor top = blended(base, QColor(255, 255, 255, base.alpha()), dark ? 0.05 : 0.16);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, top);
    fill.setColorAt(0.5, base);
    fill.setColorAt(1, base);
    p.fillRect(box, fill);
    p.restore();
    p.setPen(QPen(QColor(255, 255, 255, qRound(255 * (dark ? 0.12 : 0.45))), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    // The live card paints itself once visible; drawing the snapshot as well would double its
    // text. Scale and opacity are still in force here, so the contents move with the card.
    if (!m_card->isVisible() && !m_snapshot.isNull()) p.drawPixmap(box.topLeft(), m_snapshot);
}

QCoro::Task<std::optional<int>> showMenu(QWidget* context, ShareStudioTheme theme, QString title, QList<MenuRow> rows,
                                         std::optional<QRectF> anchor, std::optional<QString> note) {
    // context is read only up to the construction below, not after the wait.
    if (!context || !context->window()) co_return std::nullopt;
    QPointer<GlassMenuRoute> route = new GlassMenuRoute(context->window(), std::move(theme), std::move(title),
                                                        std::move(note), std::move(rows), anchor);
    // The constructor doesn't emit finished; it comes later from input, so the wait is in place
    // before the signal.
    const int chosen = co_await qCoro(route.data(), &GlassMenuRoute::finished);
    if (chosen < 0) co_return std::nullopt;
    co_return chosen;
}

}  // namespace share_menu
