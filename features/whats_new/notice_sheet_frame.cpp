/*
 * Paints and lays out the body that the notice sheets share: a rounded fill with a glow, a
 * scrolling list of rows and a button area below it. setRows wraps the given widgets in
 * WhatsNewRise objects that follow one entrance animation, while a second, endless animation
 * supplies the drift that paintGlow turns into blob positions. applyMotionRule governs both and
 * runs on show and on palette or style changes. fittedSize measures the rows and buttons as they
 * stand, so it is meant to be asked after both are filled in.
 */
#include "features/whats_new/notice_sheet_frame.h"

#include "ui/theme/look.h"
#include "ui/theme/smooth_shape.h"
#include "ui/widgets/animation_controller.h"
#include "ui/widgets/blur.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/kit_button.h"
#include "ui/widgets/kit_handle.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "ui/widgets/sheets/spring_draggable_scrollable_sheet.h"
#include "ui/widgets/text_colour.h"
#include "ui/widgets/thin_scroll_bars.h"
#include "features/whats_new/notice_accessible.h"
#include "features/whats_new/notice_bottom_fade.h"
#include "features/whats_new/notice_label.h"
#include "features/whats_new/notice_sheet_paint.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kPi = 3.14159265358979323846;
constexpr int kSidePadding = 24;

std::optional<bool>& reducedMotionOverride() {
    static std::optional<bool> value;
    return value;
}

// The outer stop keeps the colour's red, green and blue and drops only its alpha, so the blob
// thins out without shifting hue. The ellipse has the gradient's radius, so no rim shows at its
// edge.
void paintBlob(QPainter& p, QPointF centre, qreal radius, const QColor& color) {
    QRadialGradient g(centre, radius);
    g.setColorAt(0, color);
    g.setColorAt(1, notice_paint::faded(color, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
}

// A wash rising from the bottom and two soft blobs circling with the drift.
void paintGlow(QPainter& p, const QRectF& box, qreal drift, const QColor& wash, const QColor& blob) {
    const qreal w = box.width();
    const qreal h = box.height();
    QLinearGradient g(QPointF(0, box.top() + h * 0.3), QPointF(0, box.bottom()));
    g.setColorAt(0, notice_paint::faded(wash, 0));
    g.setColorAt(1, wash);
    p.fillRect(box, g);
    // A drift of 0 to 1 becomes one full turn, so the end of a loop meets its start without a
    // jump. At drift 0.25 the sine is 1 and the cosine 0, which puts the first blob's centre at
    // 0.72 of the width and 0.10 of the height.
    const qreal a = drift * 2 * kPi;
    paintBlob(p, box.topLeft() + QPointF(w * (0.5 + 0.22 * std::sin(a)), h * (0.1 + 0.05 * std::cos(a))), 0.85 * w,
              blob);
    // A constant lead keeps the two blobs out of step and still lets the loop close.
    const qreal b = a + 1.9;
    paintBlob(p, box.topLeft() + QPointF(w * (0.15 + 0.12 * std::cos(b)), h * (0.8 + 0.07 * std::sin(b))), 0.95 * w,
              notice_paint::faded(blob, 0.8));
}

// The application's icon, rounded, over a soft shadow.
class AppIconTile : public QWidget {
public:
    explicit AppIconTile(const QString& path) : m_image(path) {
        // The added 32 by 36 pixels are room for the blurred shadow: the 76-pixel square sits 16
        // from each side, 12 from the top and 24 from the bottom, towards which the shadow is
        // shifted.
        setFixedSize(76 + 32, 76 + 36);
        notice_accessible::markHidden(this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF box((width() - 76) / 2.0, 12, 76, 76);
        const QPainterPath outline = roundedSuperellipsePath(box, 19);
        // The shadow is blurred on the first paint and then reused. This relies on the fixed size
        // set in the constructor; a tile that could resize would have to drop the cached image.
        if (m_shadow.isNull()) {
            QImage shape(size(), QImage::Format_ARGB32_Premultiplied);
            shape.fill(Qt::transparent);
            QPainter s(&shape);
            s.setRenderHint(QPainter::Antialiasing);
            s.fillPath(outline.translated(0, 4), QColor(0, 0, 0, qRound(255 * 0.12)));
            s.end();
            m_shadow = gaussianBlurred(shape, 8);
        }
        p.drawImage(0, 0, m_shadow);
        p.setClipPath(outline);
        if (m_image.isNull()) {
            p.fillPath(outline, QColor::fromRgba(0xFFC5A059));
            return;
        }
        // The picture covers the square and keeps its proportions: 200 by 100 becomes 152 by 76,
        // centred, and the clip cuts 38 pixels from each side.
        const QSizeF scaled = QSizeF(m_image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(box.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), m_image);
    }

private:
    QImage m_image;
    QImage m_shadow;
};

// An icon on the accent gradient: a broadcast's own (76, with a soft accent
// shadow) or an item's (58, flat), its corners rounded by `radius`.
class GlyphTile : public QWidget {
public:
    GlyphTile(const WhatsNewTheme& theme, FaGlyph glyph, int side, qreal glyphSize, bool shadow, qreal radius)
        : m_theme(theme), m_glyph(glyph), m_side(side), m_glyphSize(glyphSize), m_withShadow(shadow), m_radius(radius) {
        if (shadow)
            setFixedSize(side + 32, side + 36);
        else
            setFixedSize(side, side);
        notice_accessible::markHidden(this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // With a shadow the square is inset, so a side of 76 in a widget 108 wide starts at x 16,
        // y 12. A flat tile fills its widget exactly and starts at 0, 0.
        const QRectF box((width() - m_side) / 2.0, m_withShadow ? 12 : 0, m_side, m_side);
        const QPainterPath outline = roundedSuperellipsePath(box, m_radius);
        if (m_withShadow) {
            if (m_shadow.isNull()) {
                QImage shape(size(), QImage::Format_ARGB32_Premultiplied);
                shape.fill(Qt::transparent);
                QPainter s(&shape);
                s.setRenderHint(QPainter::Antialiasing);
                s.fillPath(outline.translated(0, 6), notice_paint::faded(m_theme.accent, 0.35));
                s.end();
                m_shadow = gaussianBlurred(shape, 10);
            }
            p.drawImage(0, 0, m_shadow);
        }
        p.fillPath(outline, notice_paint::accentGradient(m_theme.accent, box));
        FaIcon::paint(p, box, m_glyph, m_glyphSize, m_theme.onAccent);
    }

private:
    WhatsNewTheme m_theme;
    FaGlyph m_glyph;
    int m_side;
    qreal m_glyphSize;
    bool m_withShadow;
    qreal m_radius;
    QImage m_shadow;
};

// The bar at the top of the sheet; it lets the pointer through.
QWidget* centredRow(QWidget* child) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addStretch();
    line->addWidget(child);
    line->addStretch();
    return row;
}

}  // namespace

NoticeSheetFrame::NoticeSheetFrame(WhatsNewTheme theme, SheetScrollController* controller, bool grabber,
                                   QWidget* parent)
    : QWidget(parent), m_theme(std::move(theme)), m_controller(controller),
      m_entrance(new AnimationController(kEntranceMs, -1, this)), m_drift(new QVariantAnimation(this)) {
    setLayoutDirection(Qt::RightToLeft);
    m_drift->setStartValue(0.0);
    m_drift->setEndValue(1.0);
    m_drift->setDuration(kDriftMs);
    m_drift->setLoopCount(-1);
    connect(m_drift, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(m_entrance, &AnimationController::valueChanged, this, [this](qreal v) { applyEntrance(v); });

    auto* column = new QVBoxLayout(this);
    // The 20 pixels at the top leave space for the grabber, which is not in this layout;
    // resizeEvent places it at y 8. The list has the only stretch, so it takes the height the
    // buttons leave.
    column->setContentsMargins(0, 20, 0, 0);
    column->setSpacing(12);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("noticeList"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    useThinScrollBars(m_scroll);
    if (m_controller) m_controller->attach(m_scroll);
    column->addWidget(m_scroll, 1);
    m_buttons = new QWidget(this);
    m_buttonColumn = new QVBoxLayout(m_buttons);
    m_buttonColumn->setContentsMargins(kSidePadding, 0, kSidePadding, 24);
    m_buttonColumn->setSpacing(10);
    column->addWidget(m_buttons);
    if (grabber) {
        auto* handle = new KitHandle(QStringLiteral("notice"), this);
        handle->setObjectName(QStringLiteral("noticeGrabber"));
        handle->setLook(&Look::forBrightness(m_theme.dark, m_theme.trueBlack));
        m_grabber = handle;
    }
}

NoticeSheetFrame::~NoticeSheetFrame() = default;

bool NoticeSheetFrame::platformReducesMotion() {
    if (reducedMotionOverride()) return *reducedMotionOverride();
    return !QApplication::isEffectEnabled(Qt::UI_General);
}

void NoticeSheetFrame::setReducedMotionForTesting(std::optional<bool> reduced) { reducedMotionOverride() = reduced; }

QLabel* NoticeSheetFrame::label(const WhatsNewTheme& theme, const QString& text, qreal size, int weight,
                                const QColor& color, bool centred, bool title, qreal lineHeight) {
    auto* label = new NoticeLabel(lineHeight);
    label->setFont(notice_paint::styleFont(theme, size, weight, title));
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAccessibleName(text);
    label->setAlignment((centred ? Qt::AlignHCenter : Qt::AlignLeading) | Qt::AlignTop);
    setTextColour(label, color);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

// The text is used as given. The three wrappers below put theirs through theme.format first, so a
// caller coming straight here has to format its own.
QAbstractButton* NoticeSheetFrame::button(const WhatsNewTheme& theme, const QString& variant, const QString& text) {
    auto* button = new KitButton(variant, text);
    // The sheet is built for the brightness of its theme, whatever the
    // palette of the window it opens over.
    button->setLook(&Look::forBrightness(theme.dark, theme.trueBlack));
    return button;
}

QAbstractButton* NoticeSheetFrame::primaryButton(const WhatsNewTheme& theme, const QString& text) {
    return button(theme, QStringLiteral("sheetPrimary"), theme.format(text));
}

QAbstractButton* NoticeSheetFrame::outlinedButton(const WhatsNewTheme& theme, const QString& text, int height,
                                                  bool fullWidth) {
    QAbstractButton* outlined = button(theme, QStringLiteral("sheetOutlined"), theme.format(text));
    outlined->setFixedHeight(std::max(outlined->height(), height));
    if (!fullWidth) outlined->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return outlined;
}

QAbstractButton* NoticeSheetFrame::textButton(const WhatsNewTheme& theme, const QString& text) {
    QAbstractButton* plain = button(theme, QStringLiteral("sheetText"), theme.format(text));
    plain->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return plain;
}

QWidget* NoticeSheetFrame::appIconRow(const WhatsNewTheme& theme) {
    QWidget* row = centredRow(new AppIconTile(theme.appIconPath));
    row->setObjectName(QStringLiteral("noticeAppIcon"));
    return row;
}

QWidget* NoticeSheetFrame::glyphTileRow(const WhatsNewTheme& theme, FaGlyph glyph) {
    QWidget* row = centredRow(new GlyphTile(theme, glyph, 76, 32, true, 76 * 0.27));
    row->setObjectName(QStringLiteral("noticeIconTile"));
    return row;
}

QWidget* NoticeSheetFrame::itemRow(const WhatsNewTheme& theme, const WhatsNewItem& item, ItemStyle style) {
    const bool notice = style == ItemStyle::notice;
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 6, 0, 6);
    line->setSpacing(14);
    line->addWidget(new GlyphTile(theme, WhatsNewTheme::icon(item.icon), 58, 24, false, notice ? 58 * 0.27 : 16), 0,
                    Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    const auto format = [&theme, notice](const QString& text) { return notice ? theme.format(text) : text; };
    texts->addWidget(label(theme, theme.format(item.title), 16, QFont::Bold, theme.titleText, false, true));
    // The accessible name is gathered from the unformatted texts in display order. The body is
    // trimmed first, so one made only of spaces adds neither a label nor a spoken line.
    QStringList spoken{item.title};
    if (!item.subtitle.isEmpty()) {
        texts->addWidget(label(theme, format(item.subtitle), 13, QFont::DemiBold, theme.accentText, false));
        spoken << item.subtitle;
    }
    if (const QString body = item.body.trimmed(); !body.isEmpty()) {
        texts->addWidget(label(theme, format(body), 14, QFont::Normal, theme.bodyText, false));
        spoken << body;
    }
    line->addLayout(texts, 1);
    row->setAccessibleName(spoken.join(QLatin1Char('\n')));
    notice_accessible::markSingle(row);
    return row;
}

void NoticeSheetFrame::setRowSpacing(int spacing, int bottomMargin) {
    m_rowSpacing = spacing;
    m_rowsBottom = bottomMargin;
}

void NoticeSheetFrame::setListFade(qreal pixels) {
    // The viewport owns its effect: installing another deletes the old one, and null removes it.
    // For that reason no pointer to it is kept, and listFade asks the viewport each time.
    m_scroll->viewport()->setGraphicsEffect(pixels > 0 ? new NoticeBottomFade(pixels) : nullptr);
}

qreal NoticeSheetFrame::listFade() const {
    const auto* fade = dynamic_cast<const NoticeBottomFade*>(m_scroll->viewport()->graphicsEffect());
    return fade ? fade->fade() : 0;
}

void NoticeSheetFrame::setRows(const QList<QWidget*>& children, bool centreVertically) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(kSidePadding, 8, kSidePadding, m_rowsBottom);
    column->setSpacing(m_rowSpacing);
    if (centreVertically) column->addStretch();
    // These are plain pointers to widgets the old body owns, so the list is emptied before
    // setWidget deletes them.
    m_rows.clear();
    for (int i = 0; i < children.size(); ++i) {
        auto* rise = new WhatsNewRise(children.at(i), i, body);
        m_rows << rise;
        column->addWidget(rise);
    }
    column->addStretch();
    m_scroll->setWidget(body);  // deletes the previous rows
    // setWidget turns the body's own fill back on, which would paint the
    // window colour over the glow.
    body->setAutoFillBackground(false);
    m_scroll->verticalScrollBar()->setValue(0);
    // New rows join the entrance where it stands. To make them rise from the start, replayEntrance
    // has to come after setRows.
    applyEntrance(m_entrance->value());
}

namespace {

// Wrapped text grows taller as it gets narrower, so the height at the real width comes first; the
// size hint serves widgets without such a rule or with a negative answer. A missing widget, such
// as the list's body before the first setRows, counts as 0.
int heightAt(const QWidget* w, int width) {
    if (!w) return 0;
    const int h = w->hasHeightForWidth() ? w->heightForWidth(width) : -1;
    return h >= 0 ? h : w->sizeHint().height();
}

}  // namespace

int NoticeSheetFrame::contentHeightForWidth(int width) const {
    const QMargins margins = layout()->contentsMargins();
    const int inner = width - margins.left() - margins.right();
    // The scrolled body is measured directly, since the scroll area can be shorter than its
    // content. With the margins and spacing set in the constructor, rows of 400 and buttons of 100
    // give 20 + 400 + 12 + 100 = 532.
    return margins.top() + heightAt(m_scroll->widget(), inner) + layout()->spacing() + heightAt(m_buttons, inner) +
           margins.bottom();
}

qreal NoticeSheetFrame::fittedSize(const QWidget* context, qreal floor) const {
    const QWidget* window = context ? context->window() : nullptr;
    if (!window || window->height() <= 0) return floor;
    // The sheet spans the window's width up to the widest a sheet gets; one
    // pixel more keeps a rounded-down height from calling up the scroll bar.
    const int width = std::min(window->width(), SheetRoute::kMaxSheetWidth);
    const qreal needed = (contentHeightForWidth(width) + 1.0) / window->height();
    // In a window 800 high, content of 399 gives 400 / 800 = 0.5, and a need of 1.25 is cut to
    // 0.9. The upper bound rises with a larger floor because std::clamp needs its bounds in order:
    // a floor of 0.95 gives 0.95.
    return std::clamp(needed, floor, std::max(floor, kMaxSize));
}

void NoticeSheetFrame::clearButtons() {
    // takeAt hands over only the layout item, so the item and its widget are disposed of
    // separately. The widget lives on until the event loop gets to it, and unless hidden it would
    // show among the new buttons.
    while (QLayoutItem* item = m_buttonColumn->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();  // it may be the button whose click is running
        }
        delete item;
    }
}

void NoticeSheetFrame::replayEntrance() {
    // This is the answer stored by the last applyMotionRule; before the first one, motion counts
    // as allowed.
    if (reducesMotion()) return;
    m_entrance->setValue(0);
    m_entrance->forward();
}

bool NoticeSheetFrame::driftRunning() const { return m_drift->state() == QAbstractAnimation::Running; }
qreal NoticeSheetFrame::drift() const { return m_drift->currentValue().toReal(); }

void NoticeSheetFrame::applyEntrance(qreal value) {
    for (WhatsNewRise* row : m_rows) row->setEntrance(value);
}

void NoticeSheetFrame::applyMotionRule() {
    const bool reduced = platformReducesMotion();
    // m_reduced is empty until the first call, so that one gets through with either answer, and
    // later calls act only on a change. Show and palette events can therefore call this repeatedly
    // without restarting a running animation.
    if (m_reduced == reduced) return;
    m_reduced = reduced;
    if (reduced) {
        m_drift->stop();
        m_entrance->stop();
        m_entrance->setValue(1);
    } else {
        if (m_drift->state() != QAbstractAnimation::Running) {
            m_drift->start();
            // The drift begins a fifth of the way in, at 3600 of 18000 ms. The time is set after
            // start because starting a stopped animation rewinds it to 0.
            m_drift->setCurrentTime(qRound(0.2 * kDriftMs));
        }
        // The entrance starts from here on the first call only. A sheet first shown with reduced
        // motion has m_started set as well, so allowing motion later starts the drift but leaves
        // the rows in place.
        if (!m_started) m_entrance->forward();
    }
    m_started = true;
    applyEntrance(m_entrance->value());
}

void NoticeSheetFrame::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // A sheet already on screen asks again on these events, so a changed answer takes hold without
    // reopening it.
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange) applyMotionRule();
}

void NoticeSheetFrame::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    applyMotionRule();
}

void NoticeSheetFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    QPainterPath outline;
    outline.addRoundedRect(box, m_theme.cornerRadius, m_theme.cornerRadius);
    // Without a fill only the glow is painted, and what lies behind the frame shows through. The
    // clip has to precede the glow, whose blobs reach past the box and would spill over the
    // rounded corners.
    if (m_theme.sheetFill) p.fillPath(outline, *m_theme.sheetFill);
    p.setClipPath(outline);
    paintGlow(p, box, drift(), m_theme.glowWash, m_theme.glowBlob);
}

void NoticeSheetFrame::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (!m_grabber) return;
    // The grabber is centred by hand, as no layout does it: a handle 40 wide in a sheet 400 wide
    // goes to x 180. Raising it keeps it above the widgets it overlaps.
    m_grabber->move((width() - m_grabber->width()) / 2, 8);
    m_grabber->raise();
}
