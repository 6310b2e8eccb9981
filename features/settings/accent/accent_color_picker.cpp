/*
 * Shows the accent swatches and runs the sheet for a custom colour. A tap on a preset reports its
 * colour through the callback, while the custom swatch awaits the sheet and reports what comes
 * back; the selection itself moves only when setCurrent is called. Inside the sheet one HSV value
 * is the shared state: the square, the hue bar and the hexadecimal field all change it through
 * setHsv, which repaints the parts that read it. Confirming turns that value into an opaque ARGB
 * colour, handed to a result action or returned by closing the sheet.
 */
#include "features/settings/accent/accent_color_picker.h"

#include "core/startup/detached_task.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/adaptive_button.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "ui/widgets/settings/settings_text.h"

#include <QCoreApplication>
#include <QAbstractScrollArea>
#include <QConicalGradient>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kCircle = 44;
// Used both between neighbours on a line and between lines.
constexpr int kGap = 16;
constexpr FaGlyph kCheck = faSolid(0xF00C);
constexpr FaGlyph kPlus = faSolid(0x2B);

QColor qcolor(quint32 argb) { return QColor::fromRgba(argb); }

// The white ring reaches 11 from the centre (9.5 plus half the pen), so the shadow of radius 12,
// moved down by 1, shows mostly below it. The painter's pen and brush are left changed.
void paintThumb(QPainter& p, const QPointF& centre, const QColor& fill) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(centre + QPointF(0, 1), 12, 12);
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(fill);
    p.drawEllipse(centre, 9.5, 9.5);
}

// The square of saturation (left to right) and value (top to bottom) for
// the sheet's hue; positions are measured from the left edge in every
// reading direction.
class SaturationValueBox : public QWidget {
public:
    explicit SaturationValueBox(AccentColorPickerSheet* sheet) : QWidget(sheet), m_sheet(sheet) {
        setObjectName(QStringLiteral("saturationValueBox"));
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setCursor(Qt::CrossCursor);
    }
    bool hasHeightForWidth() const override { return true; }
    // Three to two, in step with the size hint: a width of 300 gives 200.
    int heightForWidth(int w) const override { return qRound(w / 1.5); }
    QSize sizeHint() const override { return {300, 200}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 12, 12);
        p.setClipPath(shape);
        const auto hsv = m_sheet->hsv();
        // The three layers together reproduce HSV: the pure hue, white fading out as saturation
        // grows, then black fading in as value falls. Black has to come last, or the bottom edge
        // would not be black all along.
        p.fillRect(rect(), qcolor(AccentColor::argbFromHsv({hsv.hue, 1, 1})));
        QLinearGradient white(0, 0, width(), 0);
        white.setColorAt(0, Qt::white);
        white.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(rect(), white);
        QLinearGradient black(0, 0, 0, height());
        black.setColorAt(0, QColor(0, 0, 0, 0));
        black.setColorAt(1, Qt::black);
        p.fillRect(rect(), black);
        // Lifted before the thumb is drawn, so that the rounded corners don't cut it at the
        // extremes.
        p.setClipping(false);
        paintThumb(p, {hsv.saturation * width(), (1 - hsv.value) * height()}, qcolor(m_sheet->currentArgb()));
    }
    void mousePressEvent(QMouseEvent* e) override { track(e->position()); }
    // While a button is held, moves keep arriving from outside the widget, so the position may be
    // negative or beyond the size; withSaturationValueAt clamps it.
    void mouseMoveEvent(QMouseEvent* e) override {
        if (e->buttons() & Qt::LeftButton) track(e->position());
    }

private:
    void track(const QPointF& at) {
        // Starting from the sheet's present value keeps the hue, even when the point picked is
        // grey or black.
        m_sheet->setHsv(AccentColor::withSaturationValueAt(m_sheet->hsv(), at.x(), at.y(), width(), height()));
    }
    AccentColorPickerSheet* m_sheet;
};

// The hue bar, red to red through the six primaries, left to right.
class HueSlider : public QWidget {
public:
    explicit HueSlider(AccentColorPickerSheet* sheet) : QWidget(sheet), m_sheet(sheet) {
        setObjectName(QStringLiteral("hueSlider"));
        setFixedHeight(26);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient bar(0, 0, width(), 0);
        const quint32 stops[] = {0xFFFF0000, 0xFFFFFF00, 0xFF00FF00, 0xFF00FFFF, 0xFF0000FF, 0xFFFF00FF, 0xFFFF0000};
        // Neighbouring stops are 60 degrees apart, so a position on the bar matches its hue:
        // yellow sits at 1/6, which is 60. Red stands at both ends because 0 and 360 are the same
        // hue.
        for (int i = 0; i < 7; ++i) bar.setColorAt(i / 6.0, qcolor(stops[i]));
        p.setPen(Qt::NoPen);
        p.setBrush(bar);
        p.drawRoundedRect(QRectF(rect()), 13, 13);
        const auto hsv = m_sheet->hsv();
        // The thumb's left edge at hue / 360 × width − 13; it may stick out.
        const qreal left = hsv.hue / 360.0 * width() - 13;
        // Drawn at full saturation and value, so the thumb matches the bar beneath it and not the
        // chosen colour.
        paintThumb(p, {left + 13, height() / 2.0}, qcolor(AccentColor::argbFromHsv({hsv.hue, 1, 1})));
    }
    void mousePressEvent(QMouseEvent* e) override { track(e->position().x()); }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (e->buttons() & Qt::LeftButton) track(e->position().x());
    }

private:
    // Saturation and value are kept. On a grey the resulting colour doesn't change, yet the thumb
    // moves, since the hue is stored apart from the colour.
    void track(qreal x) { m_sheet->setHsv(AccentColor::withHueAt(m_sheet->hsv(), x, width())); }
    AccentColorPickerSheet* m_sheet;
};

// Holds no colour of its own: it reads the sheet's when painting, so it is right only if setHsv
// asks it to repaint.
class ColorPreview : public QWidget {
public:
    explicit ColorPreview(AccentColorPickerSheet* sheet) : QWidget(sheet), m_sheet(sheet) { setFixedSize(48, 48); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(fadedBy(settingsTextColor(this), 0.15), 1));
        p.setBrush(qcolor(m_sheet->currentArgb()));
        // The half-pixel inset centres the one-pixel border on pixels, which keeps it sharp and
        // inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }

private:
    AccentColorPickerSheet* m_sheet;
};

}  // namespace

// The first state is shown at once, without animation. The animation belongs to the owner and its
// handler captures this object's address, so the object must not be moved and must last as long as
// the owner, as it does when it is the owner's member.
SelectionProgress::SelectionProgress(bool selected, QWidget* owner)
    : m_owner(owner), m_animation(new QVariantAnimation(owner)), m_selected(selected), m_value(selected ? 1 : 0) {
    m_animation->setDuration(kDurationMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(m_animation, &QVariantAnimation::valueChanged, owner, [this](const QVariant& v) {
        m_value = v.toReal();
        m_owner->update();
    });
}

void SelectionProgress::setSelected(bool selected) {
    // Setting the same state again leaves a running animation alone.
    if (selected == m_selected) return;
    m_selected = selected;
    m_animation->stop();
    // Starts from the value now shown, so a reversal halfway doesn't jump: a swatch at 0.4 that
    // loses its selection fades from 0.4 to 0.
    m_animation->setStartValue(m_value);
    m_animation->setEndValue(selected ? 1.0 : 0.0);
    m_animation->start();
}

AccentSwatch::AccentSwatch(QString name, std::optional<quint32> c, bool selected, std::function<void()> onTap,
                           QWidget* parent)
    : QWidget(parent), m_name(std::move(name)), m_color(c), m_selection(selected, this), m_onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("accentSwatch"));
    setAccessibleName(m_name);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    resize(sizeHint());
}

void AccentSwatch::setSelected(bool selected, std::optional<quint32> color) {
    // A repaint is asked for here because setSelected below does nothing when the state is
    // unchanged. That is the case when one custom colour replaces another and the custom swatch
    // stays selected.
    if (color != m_color) {
        m_color = color;
        update();
    }
    m_selection.setSelected(selected);
}

void AccentSwatch::tap() {
    if (m_onTap) m_onTap();
}

void AccentSwatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle((width() - kCircle) / 2.0, 2, kCircle, kCircle);
    const QColor text = settingsTextColor(this);
    if (m_color) {
        // A soft glow of the swatch's own colour, stronger when selected.
        QRadialGradient glow(circle.center(), kCircle * 0.75);
        // The glow's radius is 33, so this stop lies at 19.8, under the solid circle of radius 22.
        // What shows around the circle is therefore already the fading part.
        glow.setColorAt(0.6, fadedBy(qcolor(*m_color), m_selection.between(0.22, 0.45)));
        glow.setColorAt(1, fadedBy(qcolor(*m_color), 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(circle.center(), kCircle * 0.75, kCircle * 0.75);
        p.setBrush(qcolor(AccentColor::opaque(*m_color)));
    } else {
        // Starts with red at the top and ends with red, so the wheel closes without a seam.
        QConicalGradient wheel(circle.center(), 90);
        const quint32 stops[] = {0xFFFF0000, 0xFFFFFF00, 0xFF00FF00, 0xFF00FFFF, 0xFF0000FF, 0xFFFF00FF, 0xFFFF0000};
        for (int i = 0; i < 7; ++i) wheel.setColorAt(i / 6.0, qcolor(stops[i]));
        p.setBrush(wheel);
    }
    // Only the pen changes here: the brush set in the branch above is still active, so the next
    // ellipse fills the circle and outlines it in one go.
    p.setPen(QPen(fadedBy(text, m_selection.between(0.15, 0.9)), m_selection.between(1, 3)));
    p.drawEllipse(circle.adjusted(1, 1, -1, -1));
    // Tested on the progress and not on the selected state, so that the mark of a deselected
    // preset fades out. The custom swatch loses its colour together with its selection and goes
    // straight to the plus.
    if (m_selection.value() > 0 && m_color)
        FaIcon::paint(p, circle, kCheck, 18, fadedBy(qcolor(AccentColor::checkMarkOn(*m_color)), m_selection.value()));
    else if (!m_color)
        FaIcon::paint(p, circle, kPlus, 18, Qt::white);
    if (hasFocus()) {
        p.setPen(QPen(QColor::fromRgba(AppColors::kAccentGold), 1.5, Qt::DashLine));
        // Without this the focus ring would be filled with the swatch's brush and cover the mark.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(circle.adjusted(-4, -4, 4, 4));
    }
    // The weight follows the state and switches at once, while the opacity of the text follows the
    // progress.
    QFont f = lightTheme().text.labelSmall.withSize(11).withWeight(m_selection.selected() ? 700 : 500).font();
    p.setFont(f);
    p.setPen(fadedBy(text, m_selection.between(0.6, 0.9)));
    // The circle ends at 46, so at the hinted height of 72 the name has 20 left, from 52 down.
    p.drawText(QRectF(0, circle.bottom() + 6, width(), height() - circle.bottom() - 6), Qt::AlignHCenter | Qt::AlignTop,
               m_name);
}

void AccentSwatch::mouseReleaseEvent(QMouseEvent* e) {
    // The release comes to the pressed swatch even when the pointer has left it; the bounds test
    // lets the user cancel by sliding off.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) tap();
}

void AccentSwatch::keyPressEvent(QKeyEvent* e) {
    if (isActivationKey(e)) {
        tap();
        return;
    }
    QWidget::keyPressEvent(e);
}

AccentColorPicker::AccentColorPicker(quint32 current, std::function<void(quint32)> onChanged, QWidget* parent)
    : QWidget(parent), m_current(current), m_onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("accentColorPicker"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Without a match the optional is empty and equals no index, so no preset is selected and the
    // custom swatch is. Either way one swatch is selected.
    const auto matched = AccentColor::presetIndexOf(current);
    const auto& presets = AccentColor::presets();
    for (int i = 0; i < presets.size(); ++i) {
        const quint32 argb = presets[i].argb;
        m_swatches.append(new AccentSwatch(
            QCoreApplication::translate("AccentColor", presets[i].name), argb, matched == i,
            [this, argb] {
                if (m_onChanged) m_onChanged(argb);
            },
            this));
    }
    const bool custom = !matched;
    // Must stay the last one added: customSwatch() takes the end of the list, and setCurrent
    // treats all the others as presets in preset order.
    m_swatches.append(new AccentSwatch(
        QCoreApplication::translate("AccentColorPicker", "مخصّص"),
        custom ? std::optional<quint32>(current) : std::nullopt, custom, [this] { pickCustomDetached(); }, this));
}

void AccentColorPicker::setCurrent(quint32 current) {
    m_current = current;
    const auto matched = AccentColor::presetIndexOf(current);
    // Stops before the custom swatch: with 14 swatches, i runs from 0 to 12. Presets get their own
    // colour back, so only their selection can change.
    for (int i = 0; i + 1 < m_swatches.size(); ++i) m_swatches[i]->setSelected(matched == i, m_swatches[i]->color());
    const bool custom = !matched;
    // The custom swatch wears the colour only while it is the choice.
    customSwatch()->setSelected(custom, custom ? std::optional<quint32>(current) : std::nullopt);
}

// Lets a plain tap callback start the coroutine without waiting for the sheet.
void AccentColorPicker::pickCustomDetached() { startDetached(pickCustom()); }

QCoro::Task<void> AccentColorPicker::pickCustom() {
    // The picker may be destroyed while the sheet is open. The guard is a local of the coroutine,
    // so after the wait it can be tested before any member is touched.
    QPointer<AccentColorPicker> self(this);
    const auto chosen = co_await showAccentColorPickerSheet(this, m_current);
    // Besides a vanished picker, this covers a sheet dismissed without a choice, which reports
    // nothing.
    if (!self || !chosen) co_return;
    if (m_onChanged) m_onChanged(*chosen);
}

// Measuring and placing share this one walk, so the height promised by heightForWidth is the
// height that the lines take. At a width of 480 the sixth swatch ends at 464 and the seventh would
// end at 544, so six fit on a line; 14 swatches take three lines, 3 × 72 + 2 × 16 = 248 high.
int AccentColorPicker::place(int width, bool apply) const {
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int x = 0, y = 0, line = 0;
    for (AccentSwatch* s : m_swatches) {
        const QSize size = s->sizeHint();
        // The first swatch of a line is never wrapped, so a width below 64 gives one swatch per
        // line and no empty line at the top.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += line + kGap;
            line = 0;
        }
        // The walk always counts from the leading edge and is mirrored only here: right to left at
        // 480, the first swatch lands at x = 416.
        if (apply) s->setGeometry(rtl ? width - x - size.width() : x, y, size.width(), size.height());
        x += size.width() + kGap;
        line = qMax(line, size.height());
    }
    return y + line;
}

int AccentColorPicker::heightForWidth(int width) const { return place(width, false); }

QSize AccentColorPicker::sizeHint() const { return {480, heightForWidth(480)}; }

void AccentColorPicker::resizeEvent(QResizeEvent*) { place(width(), true); }

void AccentColorPicker::changeEvent(QEvent* e) {
    // A change of direction leaves the size as it is, so no resize event would mirror the
    // swatches.
    if (e->type() == QEvent::LayoutDirectionChange) place(width(), true);
    QWidget::changeEvent(e);
}

AccentColorPickerSheet::AccentColorPickerSheet(quint32 initialArgb, std::function<void(quint32)> onResult,
                                               QWidget* parent)
    : QWidget(parent), m_hsv(AccentColor::hsvFromArgb(AccentColor::opaque(initialArgb))),
      m_onResult(std::move(onResult)) {
    setObjectName(QStringLiteral("accentColorPickerSheet"));
    // Its texts are Arabic in either interface language, like the pages.
    setLayoutDirection(Qt::RightToLeft);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 20);
    layout->setSpacing(16);
    auto* heading = new SettingsText(QCoreApplication::translate("AccentColorPicker", "لون مخصّص"),
                                     lightTheme().text.headlineSmall.withSize(20).withWeight(800), settingsTextColor, 1,
                                     Qt::AlignLeading, this);
    layout->addWidget(heading);
    m_box = new SaturationValueBox(this);
    layout->addWidget(m_box);
    m_hue = new HueSlider(this);
    layout->addWidget(m_hue);

    auto* fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(12);
    m_preview = new ColorPreview(this);
    fieldRow->addWidget(m_preview);
    // The sign is a separate label, so the field's text holds digits alone.
    auto* hash = new SettingsText(
        QStringLiteral("#"), lightTheme().text.bodyLarge.withSize(18).withWeight(700),
        [](const QWidget* c) { return AppColors::mutedText(c); }, 1, Qt::AlignLeading, this);
    m_hex = new QLineEdit(this);
    m_hex->setObjectName(QStringLiteral("accentHexField"));
    m_hex->setInputMethodHints(Qt::ImhPreferUppercase | Qt::ImhNoPredictiveText);
    m_hex->setLayoutDirection(Qt::LeftToRight);
    QFont mono = lightTheme().text.bodyLarge.withSize(18).withWeight(600).font();
    m_hex->setFont(mono);
    m_hex->setText(AccentColor::hexFromArgb(currentArgb()));
    // The hexadecimal field reads left to right in every interface language.
    auto* field = new QWidget(this);
    field->setLayoutDirection(Qt::LeftToRight);
    auto* fieldLayout = new QHBoxLayout(field);
    fieldLayout->setContentsMargins(0, 0, 0, 0);
    fieldLayout->setSpacing(4);
    fieldLayout->addWidget(hash);
    fieldLayout->addWidget(m_hex, 1);
    fieldRow->addWidget(field, 1);
    layout->addLayout(fieldRow);
    // Sent for the user's edits but not for setText, so neither the correction below nor setHsv
    // writing the field comes back into this handler.
    connect(m_hex, &QLineEdit::textEdited, this, [this](const QString& typed) {
        // Only hexadecimal digits get in, six at most; a pasted "#" is dropped.
        QString kept;
        for (const QChar c : typed) {
            const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
            if (hex && kept.size() < 6) kept.append(c);
        }
        if (kept != typed) {
            // Read before setText, which moves the caret to the end, and capped to the shorter
            // text: after pasting "#D4B46A" the caret is at 7 and becomes 6.
            const int caret = std::min<int>(m_hex->cursorPosition(), kept.size());
            m_hex->setText(kept);
            m_hex->setCursorPosition(caret);
        }
        // Called directly, since the corrected text raises no further edit signal.
        onHexChanged(kept);
    });

    auto* use = new AdaptiveButton(
        AdaptiveButton::Options{.label = QCoreApplication::translate("AccentColorPicker", "استخدام هذا اللون"),
                                .onPressed = [this] { confirm(); },
                                .prominent = true});
    use->setParent(this);
    use->setObjectName(QStringLiteral("accentConfirm"));
    use->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(use);
}

// HSV is kept instead of ARGB because a colour can't give its hue back once it is black or grey:
// after a drag to black at hue 210, the bar still stands at 210. Passing false for syncHex leaves
// the field alone while it is the source of the change; rewriting it would throw the caret to the
// end at each valid edit.
void AccentColorPickerSheet::setHsv(AccentColor::Hsv hsv, bool syncHex) {
    m_hsv = hsv;
    if (syncHex) {
        m_hex->setText(AccentColor::hexFromArgb(currentArgb()));
        m_hex->setCursorPosition(m_hex->text().size());
    }
    m_box->update();
    m_hue->update();
    m_preview->update();
}

void AccentColorPickerSheet::onHexChanged(const QString& text) {
    const auto argb = AccentColor::parseHexField(text);
    // Unfinished text such as "D4B4" changes nothing, so the preview and confirm() keep to the
    // last complete colour.
    if (!argb) return;
    setHsv(AccentColor::hsvFromArgb(*argb), false);
}

void AccentColorPickerSheet::confirm() {
    const quint32 value = AccentColor::opaque(currentArgb());
    if (m_onResult) {
        m_onResult(value);
        return;
    }
    // Sent as a 64-bit integer because an opaque colour doesn't fit a signed 32-bit one:
    // 0xFFD4B46A is 4292129898. showAccentColorPickerSheet reads it back with toLongLong.
    SmoothDraggableSheet::close(this, QVariant::fromValue(static_cast<qint64>(value)));
}

QCoro::Task<std::optional<quint32>> showAccentColorPickerSheet(QWidget* context, quint32 initialArgb) {
    if (!context || !context->isVisible()) co_return std::nullopt;
    AdaptiveSheetOptions options;
    // The colour is captured by value, so the builder doesn't depend on this call's arguments. No
    // result action is passed, which makes confirm() close the sheet with the colour that is
    // awaited below.
    options.builder = [initialArgb](QWidget*) -> QWidget* { return new AccentColorPickerSheet(initialArgb); };
    options.maxSize = 0.9;
    const QVariant result = co_await showAdaptiveSheet(context, 0.55, std::move(options));
    // Tested before the conversion, which would turn a missing result into 0 and so into a colour.
    if (!result.isValid() || result.isNull()) co_return std::nullopt;
    co_return static_cast<quint32>(result.toLongLong());
}

// The widget comes back without a parent, so the caller has to take ownership. The action should
// not be empty: confirm() would then try to close a draggable sheet instead of reporting.
QWidget* buildAccentColorPickerContent(quint32 initialArgb, std::function<void(quint32)> onResult) {
    return new AccentColorPickerSheet(initialArgb, std::move(onResult));
}
