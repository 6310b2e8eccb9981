#include "features/whats_new/whats_new_sheet.h"

#include "core/theme/app_text_style.h"
#include "core/theme/smooth_shape.h"
#include "core/widgets/animation_controller.h"
#include "core/widgets/blur.h"
#include "core/widgets/fa_icon.h"
#include "core/widgets/sheets/spring_draggable_scrollable_sheet.h"
#include "core/widgets/thin_scroll_bars.h"

#include <QApplication>
#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsOpacityEffect>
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

std::optional<bool>& reducedOverride() {
    static std::optional<bool> value;
    return value;
}

QColor mix(const QColor& a, const QColor& b, qreal t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF());
}

// Top: the accent 20 % toward white; bottom: 7 % toward black.
QLinearGradient accentGradient(const QColor& accent, const QRectF& box) {
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0, mix(accent, Qt::white, 0.20));
    g.setColorAt(1, mix(accent, Qt::black, 0.07));
    return g;
}

QColor faded(QColor c, qreal factor) {
    c.setAlphaF(c.alphaF() * factor);
    return c;
}

void paintBlob(QPainter& p, QPointF centre, qreal radius, const QColor& color) {
    QRadialGradient g(centre, radius);
    g.setColorAt(0, color);
    g.setColorAt(1, faded(color, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
}

// The moving glow behind a notice sheet: a wash rising from the bottom and
// two soft blobs circling with the drift.
void paintGlow(QPainter& p, const QRectF& box, qreal drift, const QColor& wash, const QColor& blob) {
    const qreal w = box.width();
    const qreal h = box.height();
    QLinearGradient g(QPointF(0, box.top() + h * 0.3), QPointF(0, box.bottom()));
    g.setColorAt(0, faded(wash, 0));
    g.setColorAt(1, wash);
    p.fillRect(box, g);
    const qreal a = drift * 2 * kPi;
    paintBlob(p, box.topLeft() + QPointF(w * (0.5 + 0.22 * std::sin(a)), h * (0.1 + 0.05 * std::cos(a))), 0.85 * w,
              blob);
    const qreal b = a + 1.9;
    paintBlob(p, box.topLeft() + QPointF(w * (0.15 + 0.12 * std::cos(b)), h * (0.8 + 0.07 * std::sin(b))), 0.95 * w,
              faded(blob, 0.8));
}

QFont styleFont(const WhatsNewTheme& theme, qreal size, int weight, bool title = false) {
    QFont f(theme.fontFamily);
    setLogicalPixelSize(f, size);
    f.setWeight(QFont::Weight(weight));
    Q_UNUSED(title);  // the title's stylistic set needs a newer Qt than ours
    return f;
}

QLabel* textLabel(const WhatsNewTheme& theme, const QString& text, qreal size, int weight, const QColor& color,
                  bool title = false) {
    auto* label = new QLabel;
    label->setWordWrap(true);
    label->setFont(styleFont(theme, size, weight, title));
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setAccessibleName(text);
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

// The item's icon on a rounded square of the accent gradient.
class IconTile : public QWidget {
public:
    IconTile(FaGlyph glyph, QColor accent, QColor ink, QWidget* parent = nullptr)
        : QWidget(parent), m_glyph(glyph), m_accent(accent), m_ink(ink) {
        setFixedSize(58, 58);
        setAccessibleName(QString());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        p.fillPath(roundedSuperellipsePath(box, 16), accentGradient(m_accent, box));
        FaIcon::paint(p, box, m_glyph, 24, m_ink);
    }

private:
    FaGlyph m_glyph;
    QColor m_accent;
    QColor m_ink;
};

// The application's icon, rounded, over a soft shadow.
class AppIconTile : public QWidget {
public:
    explicit AppIconTile(const QString& path, QWidget* parent = nullptr) : QWidget(parent), m_image(path) {
        setFixedSize(76 + 32, 76 + 36);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF box((width() - 76) / 2.0, 12, 76, 76);
        const QPainterPath outline = roundedSuperellipsePath(box, 19);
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
        } else {
            // Cover the square, cropping the longer side.
            const QSizeF scaled = QSizeF(m_image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
            const QRectF target(box.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
            p.drawImage(target, m_image);
        }
    }

private:
    QImage m_image;
    QImage m_shadow;
};

// A release's label on a soft stadium of the accent, drawn left to right.
class VersionPill : public QLabel {
public:
    VersionPill(const WhatsNewTheme& theme, const QString& text, QWidget* parent = nullptr)
        : QLabel(text, parent), m_accent(theme.accent) {
        setFont(styleFont(theme, 13, QFont::DemiBold));
        setLayoutDirection(Qt::LeftToRight);
        setContentsMargins(14, 5, 14, 5);
        QPalette pal = palette();
        pal.setColor(QPalette::WindowText, theme.accentText);
        setPalette(pal);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, faded(m_accent, 0.1));
        g.setColorAt(1, faded(m_accent, 0.2));
        const qreal r = height() / 2.0;
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), r, r);
        p.fillPath(path, g);
        p.end();
        QLabel::paintEvent(e);
    }

private:
    QColor m_accent;
};

// A stadium-shaped button of the sheet, reachable by the keyboard.
class SheetButton : public QAbstractButton {
public:
    SheetButton(const WhatsNewTheme& theme, const QString& text, int height, qreal fontSize, int weight)
        : m_theme(theme) {
        setText(text);
        setFixedHeight(height);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(text);
        setFont(styleFont(theme, fontSize, weight));
    }

protected:
    static QPainterPath stadium(const QRectF& box) {
        QPainterPath path;
        path.addRoundedRect(box, box.height() / 2, box.height() / 2);
        return path;
    }

    WhatsNewTheme m_theme;
};

// The full-width button filled with the accent gradient.
class PrimaryButton : public SheetButton {
public:
    PrimaryButton(const WhatsNewTheme& theme, const QString& text) : SheetButton(theme, text, 54, 16, QFont::Bold) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        const QPainterPath path = stadium(box);
        p.fillPath(path, accentGradient(m_theme.accent, box));
        if (isDown()) p.fillPath(path, QColor(0, 0, 0, 24));
        if (hasFocus()) {
            p.setPen(QPen(m_theme.accentText, 2));
            p.drawPath(path);
        }
        p.setPen(m_theme.onAccent);
        p.setFont(font());
        p.drawText(box, Qt::AlignCenter, text());
    }
};

// The centred outlined button into the earlier releases.
class OutlinedButton : public SheetButton {
public:
    OutlinedButton(const WhatsNewTheme& theme, const QString& text)
        : SheetButton(theme, text, 42, 14, QFont::DemiBold) {
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        return {QFontMetrics(font()).horizontalAdvance(text()) + 48, 42};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        const QPainterPath path = stadium(box);
        if (isDown()) p.fillPath(path, faded(m_theme.accent, 0.12));
        p.setPen(QPen(faded(m_theme.accent, hasFocus() ? 1.0 : 0.6), hasFocus() ? 2 : 1.2));
        p.drawPath(path);
        p.setPen(m_theme.accentText);
        p.setFont(font());
        p.drawText(box, Qt::AlignCenter, text());
    }
};

// The bar at the top of the sheet; it lets the pointer through.
class Grabber : public QWidget {
public:
    Grabber(QColor color, QWidget* parent) : QWidget(parent), m_color(color) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(38, 4);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 2, 2);
        p.fillPath(path, m_color);
    }

private:
    QColor m_color;
};

}  // namespace

qreal whatsNewRiseProgress(qreal value, int index) {
    const qreal total = WhatsNewSheet::kEntranceMs;
    const qreal begin = 40.0 * std::min(index, 14) / total;
    const qreal end = std::min<qreal>(1, begin + 420.0 / total);
    if (value <= begin) return 0;
    if (value >= end) return 1;
    return QEasingCurve(QEasingCurve::OutCubic).valueForProgress((value - begin) / (end - begin));
}

WhatsNewRise::WhatsNewRise(QWidget* child, int index, QWidget* parent)
    : QWidget(parent), m_child(child), m_index(index) {
    child->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize WhatsNewRise::sizeHint() const { return m_child->sizeHint(); }
QSize WhatsNewRise::minimumSizeHint() const {
    return {0, m_child->hasHeightForWidth() ? 0 : m_child->minimumSizeHint().height()};
}
int WhatsNewRise::heightForWidth(int width) const {
    if (m_child->hasHeightForWidth()) return m_child->heightForWidth(width);
    if (m_child->layout() && m_child->layout()->hasHeightForWidth()) return m_child->layout()->totalHeightForWidth(width);
    return m_child->sizeHint().height();
}

void WhatsNewRise::setEntrance(qreal value) {
    const qreal next = whatsNewRiseProgress(value, m_index);
    if (qFuzzyCompare(next + 1, m_progress + 1)) return;
    m_progress = next;
    // The fade exists only while the item enters: an item in place is
    // drawn directly.
    if (m_progress < 1) {
        if (!m_fade) {
            m_fade = new QGraphicsOpacityEffect;
            m_child->setGraphicsEffect(m_fade);
        }
        m_fade->setOpacity(m_progress);
    } else if (m_fade) {
        m_child->setGraphicsEffect(nullptr);  // deletes it
        m_fade = nullptr;
    }
    place();
}

void WhatsNewRise::resizeEvent(QResizeEvent*) { place(); }

void WhatsNewRise::place() {
    const int offset = qRound(0.12 * height() * (1 - m_progress));
    m_child->setGeometry(0, offset, width(), height());
}

WhatsNewSheet::WhatsNewSheet(WhatsNewTheme theme, std::optional<WhatsNewRelease> release,
                             QList<WhatsNewRelease> earlier, std::function<void()> done,
                             SheetScrollController* controller, QWidget* parent)
    : QWidget(parent),
      m_theme(std::move(theme)),
      m_release(std::move(release)),
      m_earlier(std::move(earlier)),
      m_done(std::move(done)),
      m_controller(controller),
      m_archive(!m_release),
      m_entrance(new AnimationController(kEntranceMs, -1, this)),
      m_drift(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("whatsNewSheet"));
    setLayoutDirection(Qt::RightToLeft);
    m_drift->setStartValue(0.0);
    m_drift->setEndValue(1.0);
    m_drift->setDuration(kDriftMs);
    m_drift->setLoopCount(-1);
    connect(m_drift, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(m_entrance, &AnimationController::valueChanged, this, [this](qreal v) { applyEntrance(v); });

    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 20, 0, 0);
    m_column->setSpacing(12);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("whatsNewList"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    useThinScrollBars(m_scroll);
    if (m_controller) m_controller->attach(m_scroll);
    m_column->addWidget(m_scroll, 1);
    m_buttons = new QWidget(this);
    m_buttonColumn = new QVBoxLayout(m_buttons);
    m_buttonColumn->setContentsMargins(kSidePadding, 0, kSidePadding, 24);
    m_buttonColumn->setSpacing(10);
    m_column->addWidget(m_buttons);
    m_grabber = new Grabber(m_theme.grabber, this);

    rebuildList();
    rebuildButtons();
    applyMotionRule();
}

WhatsNewSheet::~WhatsNewSheet() = default;

bool WhatsNewSheet::platformReducesMotion() {
    if (reducedOverride()) return *reducedOverride();
    return !QApplication::isEffectEnabled(Qt::UI_General);
}

void WhatsNewSheet::setReducedMotionForTesting(std::optional<bool> reduced) { reducedOverride() = reduced; }

qreal WhatsNewSheet::drift() const { return m_drift->currentValue().toReal(); }
bool WhatsNewSheet::driftRunning() const { return m_drift->state() == QAbstractAnimation::Running; }

QWidget* WhatsNewSheet::itemRow(const WhatsNewItem& item) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 6, 0, 6);
    line->setSpacing(14);
    line->addWidget(new IconTile(WhatsNewTheme::icon(item.icon), m_theme.accent, m_theme.onAccent), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(textLabel(m_theme, m_theme.formatNumber(item.title), 16, QFont::Bold, m_theme.titleText, true));
    QStringList spoken{item.title};
    if (!item.subtitle.isEmpty()) {
        texts->addWidget(textLabel(m_theme, item.subtitle, 13, QFont::DemiBold, m_theme.accentText));
        spoken << item.subtitle;
    }
    const QString body = item.body.trimmed();
    if (!body.isEmpty()) {
        texts->addWidget(textLabel(m_theme, body, 14, QFont::Normal, m_theme.bodyText));
        spoken << body;
    }
    line->addLayout(texts, 1);
    row->setAccessibleName(spoken.join(QLatin1Char('\n')));
    return row;
}

void WhatsNewSheet::rebuildList() {
    auto* body = new QWidget;
    body->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(kSidePadding, 8, kSidePadding, 40);
    column->setSpacing(8);
    QList<QWidget*> children;
    if (!m_archive && m_release) {
        auto* icon = new QWidget;
        auto* centre = new QHBoxLayout(icon);
        centre->setContentsMargins(0, 0, 0, 0);
        centre->addStretch();
        centre->addWidget(new AppIconTile(m_theme.appIconPath));
        centre->addStretch();
        children << icon;
        QLabel* title = textLabel(m_theme, m_theme.strings.whatsNewTitle, 26, QFont::Bold, m_theme.titleText, true);
        title->setAlignment(Qt::AlignCenter);
        title->setObjectName(QStringLiteral("whatsNewTitle"));
        children << title;
        QLabel* version = textLabel(
            m_theme, m_theme.formatNumber(m_theme.strings.versionPrefix + QLatin1Char(' ') + m_release->label()), 14,
            QFont::DemiBold, m_theme.accentText);
        version->setAlignment(Qt::AlignCenter);
        version->setObjectName(QStringLiteral("whatsNewVersion"));
        children << version;
        for (const WhatsNewItem& item : m_release->items) children << itemRow(item);
    } else {
        QLabel* title = textLabel(m_theme, m_theme.strings.archiveTitle, 24, QFont::Bold, m_theme.titleText, true);
        title->setObjectName(QStringLiteral("whatsNewTitle"));
        children << title;
        if (m_earlier.isEmpty()) {
            QLabel* empty = textLabel(m_theme, m_theme.strings.emptyArchive, 15, QFont::Normal, m_theme.bodyText);
            empty->setObjectName(QStringLiteral("whatsNewEmpty"));
            children << empty;
        }
        for (const WhatsNewRelease& release : m_earlier) {
            auto* pillLine = new QWidget;
            auto* line = new QHBoxLayout(pillLine);
            line->setContentsMargins(0, 12, 0, 2);
            auto* pill = new VersionPill(m_theme, m_theme.formatNumber(release.label()));
            pill->setObjectName(QStringLiteral("whatsNewPill"));
            line->addWidget(pill);
            line->addStretch();
            children << pillLine;
            for (const WhatsNewItem& item : release.items) children << itemRow(item);
        }
    }
    m_items.clear();
    for (int i = 0; i < children.size(); ++i) {
        auto* rise = new WhatsNewRise(children.at(i), i, body);
        m_items << rise;
        column->addWidget(rise);
    }
    column->addStretch();
    m_scroll->setWidget(body);  // deletes the previous view
    // setWidget turns the body's own fill back on, which would paint the
    // window colour over the sheet's gradient.
    body->setAutoFillBackground(false);
    m_listBody = body;
    m_scroll->verticalScrollBar()->setValue(0);
}

void WhatsNewSheet::rebuildButtons() {
    while (QLayoutItem* item = m_buttonColumn->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    m_earlierButton = nullptr;
    if (!m_archive && !m_earlier.isEmpty()) {
        auto* button = new OutlinedButton(m_theme, m_theme.strings.showEarlier);
        button->setObjectName(QStringLiteral("whatsNewEarlier"));
        connect(button, &QAbstractButton::clicked, this, [this] { showArchive(true); });
        m_buttonColumn->addWidget(button, 0, Qt::AlignHCenter);
        m_earlierButton = button;
    }
    auto* primary = new PrimaryButton(m_theme, m_archive ? m_theme.strings.back : m_theme.strings.continueLabel);
    primary->setObjectName(QStringLiteral("whatsNewPrimary"));
    connect(primary, &QAbstractButton::clicked, this, [this] { onPrimary(); });
    m_buttonColumn->addWidget(primary);
    m_primary = primary;
}

void WhatsNewSheet::onPrimary() {
    // Back from the earlier releases to the release the sheet opened with;
    // otherwise the sheet is done.
    if (m_archive && m_release) {
        showArchive(false);
        return;
    }
    if (m_done) m_done();
}

void WhatsNewSheet::showArchive(bool archive) {
    m_archive = archive;
    rebuildList();
    // The button that was clicked goes after its handler returns.
    QMetaObject::invokeMethod(this, [this] { rebuildButtons(); }, Qt::QueuedConnection);
    if (!m_reduced.value_or(false)) {
        m_entrance->setValue(0);
        m_entrance->forward();
    }
    applyEntrance(m_entrance->value());
}

void WhatsNewSheet::applyEntrance(qreal value) {
    for (WhatsNewRise* item : m_items) item->setEntrance(value);
}

void WhatsNewSheet::applyMotionRule() {
    const bool reduced = platformReducesMotion();
    if (m_reduced == reduced) return;
    m_reduced = reduced;
    if (reduced) {
        m_drift->stop();
        m_entrance->stop();
        m_entrance->setValue(1);
    } else {
        if (m_drift->state() != QAbstractAnimation::Running) {
            m_drift->start();
            m_drift->setCurrentTime(qRound(0.2 * kDriftMs));
        }
        if (!m_started) m_entrance->forward();
    }
    m_started = true;
    applyEntrance(m_entrance->value());
}

void WhatsNewSheet::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange) applyMotionRule();
}

void WhatsNewSheet::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    applyMotionRule();
}

void WhatsNewSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    QPainterPath outline;
    outline.addRoundedRect(box, m_theme.cornerRadius, m_theme.cornerRadius);
    if (m_theme.sheetFill) p.fillPath(outline, *m_theme.sheetFill);
    p.setClipPath(outline);
    paintGlow(p, box, drift(), m_theme.glowWash, m_theme.glowBlob);
}

void WhatsNewSheet::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    m_grabber->move((width() - m_grabber->width()) / 2, 8);
    m_grabber->raise();
}
