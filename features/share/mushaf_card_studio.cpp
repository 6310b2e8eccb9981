/*
 * Builds the screen on which a card is styled, previewed and exported. Chips, tiles and sliders
 * call setters that copy the options with a change and end in refresh, which writes the whole
 * state back into the widgets. Backgrounds load in a coroutine that decodes off the UI thread,
 * then checks that the studio still exists and that the choice still stands. The small widgets
 * hold references to the studio's theme and inks, and the preview holds a bare pointer to an image
 * the studio owns, so the studio's data must outlive their painting.
 */
#include "features/share/mushaf_card_studio.h"

#include "core/startup/detached_task.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/sheets/spring_draggable_scrollable_sheet.h"
#include "ui/widgets/text_colour.h"
#include "ui/widgets/thin_scroll_bars.h"
#include "features/share/card_files.h"
#include "features/share/share_background_art.h"
#include "platform/prefs/preferences.h"

#include <QCoreApplication>
#include <QBoxLayout>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStandardPaths>
#include <QtConcurrent>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

constexpr FaGlyph kBanGlyph = faSolid(0xF05E);
constexpr FaGlyph kWarningGlyph = faSolid(0xF071);
constexpr FaGlyph kShareGlyph = faSolid(0xF1E0);
constexpr FaGlyph kPdfGlyph = faRegular(0xF1C1);

constexpr int kTileWidth = 64;
constexpr int kTileHeight = 84;
// Thumbnails are 180 pixels wide for a tile of 64, about 2.8 pixels per unit, which keeps them
// sharp on dense screens. The height that goes with it is 180 × 84 / 64 = 236 in whole numbers.
constexpr int kThumbWidth = 180;
// QSlider holds whole numbers, so a real range is spread over 1000 steps. The slider rows and
// refresh convert with this same count.
constexpr int kSliderSteps = 1000;

// One picker for the whole process, made on first use. While it is empty, askForPhoto opens the
// file dialog; setPhotoPicker assigns through the returned reference, so its choice holds for
// every studio from then on.
MushafCardStudio::PhotoPicker& photoPicker() {
    static MushafCardStudio::PhotoPicker picker;
    return picker;
}

// The file dialog runs an event loop of its own, so other code, even the closing of the parent,
// can run before this returns. A cancelled dialog gives an empty string.
QString askForPhoto(QWidget* parent) {
    if (const auto& picker = photoPicker()) return picker(parent);
    return QFileDialog::getOpenFileName(
        parent, QCoreApplication::translate("MushafCardStudio", "صورك"),
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
        QCoreApplication::translate("MushafCardStudio", "الصور (*.png *.jpg *.jpeg *.webp *.bmp *.gif)"));
}

void drawText(QPainter& p, const QRectF& box, const QString& text, const AppTextStyle& style, Qt::Alignment align,
              bool elide = true) {
    const QFont font = style.font();
    p.setFont(font);
    p.setPen(style.color);
    // Without AlignAbsolute Qt mirrors left and right for right-to-left text, and the AlignRight
    // of the export buttons would land on the left.
    QTextOption option(align | Qt::AlignAbsolute);
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::NoWrap);
    const QString shown = elide ? QFontMetricsF(font).elidedText(text, Qt::ElideRight, box.width()) : text;
    p.drawText(box, shown, option);
}

// The image drawn to cover `box`, centred and cropped.
void drawCover(QPainter& p, const QRectF& box, const QImage& image) {
    // A null image has width 0, which would make the ratio below a division by zero.
    if (image.isNull()) return;
    // The larger ratio wins, so the image fills the box both ways and the excess is cropped. For a
    // 60 × 80 box and a 200 × 160 image the ratios are 0.3 and 0.5; the source is then 120 × 160,
    // starting at x = 40.
    const double scale = std::max(box.width() / image.width(), box.height() / image.height());
    const QSizeF size(box.width() / scale, box.height() / scale);
    const QRectF source(QPointF((image.width() - size.width()) / 2, (image.height() - size.height()) / 2), size);
    p.drawImage(box, image, source);
}

void drawRing(QPainter& p, const QRectF& box, const QColor& colour, qreal stroke, int angle) {
    QPen pen(colour, stroke);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // A pen straddles its path, so half the stroke is taken off each side to keep the ring inside
    // the box.
    const qreal inset = stroke / 2;
    // Qt counts arcs in sixteenths of a degree, positive against the clock. The negative start
    // makes the ring turn clockwise as the angle grows, and a span of 270 degrees leaves a quarter
    // open, without which no movement would show.
    p.drawArc(box.adjusted(inset, inset, -inset, -inset), -angle * 16, 270 * 16);
}

// Thumbnails of the catalogue's drawings, drawn once per run.
QImage catalogueThumb(const ShareBackground& background) {
    // Keyed by id, so rebuilding the strip costs a lookup and not a new drawing. The hash has no
    // lock, so this must be called on the UI thread.
    static QHash<QString, QImage> thumbs;
    auto hit = thumbs.find(background.id);
    if (hit == thumbs.end())
        hit = thumbs.insert(
            background.id, drawShareBackground(background, QSize(kThumbWidth, kThumbWidth * kTileHeight / kTileWidth)));
    return *hit;
}

QImage customThumb(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // The size is asked for before decoding, so the reader can scale down as it reads. A 4000 ×
    // 3000 photo becomes 180 × 135; one no wider than 180 keeps its size, and the max with 1 saves
    // a very flat picture from height 0.
    const QSize size = reader.size();
    if (size.isValid() && size.width() > kThumbWidth)
        reader.setScaledSize(
            QSize(kThumbWidth, std::max(1, qRound(size.height() * double(kThumbWidth) / size.width()))));
    // An unreadable file gives a null image, which the tile shows as a warning glyph.
    return reader.read();
}

// A rounded chip of one choice.
class StudioChip : public QAbstractButton {
public:
    StudioChip(const QString& label, const ShareStudioTheme& theme, QWidget* parent)
        : QAbstractButton(parent), m_theme(theme) {
        setText(label);
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(40);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void setSelected(bool on) {
        if (m_selected == on) return;
        m_selected = on;
        update();
    }
    bool selected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The margin of 1 leaves room for the focus outline, whose 1.5 pen reaches 0.75 past the
        // path.
        shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
        p.fillPath(shape, m_selected ? m_theme.accent : m_theme.raised);
        if (hasFocus()) {
            p.setPen(QPen(m_theme.accent, 1.5));
            p.drawPath(shape);
        }
        AppTextStyle style =
            m_theme.bodyStyle.withSize(13).withWeight(700).withColor(m_selected ? m_theme.onAccent : m_theme.ink);
        drawText(p, QRectF(rect()).adjusted(10, 0, -10, 0), text(), style, Qt::AlignCenter);
    }

private:
    const ShareStudioTheme& m_theme;
    bool m_selected = false;
};

// One tile of the background strip.
class BackgroundTile : public QAbstractButton {
public:
    enum class Kind { plain, photoButton, photo };

    BackgroundTile(Kind kind, std::optional<QString> id, QImage thumb, const ShareStudioTheme& theme,
                   const MushafInks& inks, QWidget* parent)
        : QAbstractButton(parent), m_kind(kind), m_id(std::move(id)), m_thumb(std::move(thumb)), m_theme(theme),
          m_inks(inks) {
        setFixedSize(kTileWidth, kTileHeight);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(kind == Kind::plain ? QCoreApplication::translate("MushafCardStudio", "بلا خلفية")
                          : kind == Kind::photoButton ? QCoreApplication::translate("MushafCardStudio", "صورك")
                                                      : m_id.value_or(QString()));
        // Steps of 12 degrees every 16 ms make a full turn in 30 ticks, about half a second.
        connect(&m_spin, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 12) % 360;
            update();
        });
    }
    const std::optional<QString>& id() const { return m_id; }
    Kind kind() const { return m_kind; }
    void setSelected(bool on) {
        if (m_selected == on) return;
        m_selected = on;
        update();
    }
    bool selected() const { return m_selected; }
    // The ring is painted on the photo button alone. The timer has to stop with the work, or the
    // tile would go on repainting about 60 times a second.
    void setBusy(bool on) {
        m_busy = on;
        if (on)
            m_spin.start(16);
        else
            m_spin.stop();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Inset by half of the widest pen, 2.5, so that the outline of a selected tile is not cut
        // at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(1.25, 1.25, -1.25, -1.25);
        QPainterPath shape;
        shape.addRoundedRect(box, 12, 12);
        const QRectF glyph(box.center().x() - 8, box.center().y() - 8, 16, 16);
        switch (m_kind) {
        case Kind::plain:
            p.fillPath(shape, m_inks.background);
            FaIcon::paint(p, glyph, kBanGlyph, 14, withOpacity(m_inks.text, 0.4));
            break;
        case Kind::photoButton: {
            p.fillPath(shape, withOpacity(m_theme.accent, 0.10));
            p.setPen(QPen(withOpacity(m_theme.accent, 0.45), 1));
            p.drawPath(shape);
            if (m_busy) {
                drawRing(p, QRectF(box.center().x() - 7.5, box.center().y() - 7.5, 15, 15), m_theme.accent, 2, m_angle);
            } else {
                FaIcon::paint(p, glyph.translated(0, -9), kShareImageGlyph, 16, m_theme.accent);
                AppTextStyle label = m_theme.captionStyle.withSize(10).withWeight(700).withColor(m_theme.accent);
                drawText(p, QRectF(box.left(), box.center().y() + 4, box.width(), 18),
                         QCoreApplication::translate("MushafCardStudio", "صورك"), label, Qt::AlignCenter);
            }
            break;
        }
        case Kind::photo:
            if (m_thumb.isNull()) {
                p.fillPath(shape, m_theme.hairline);
                FaIcon::paint(p, glyph, kWarningGlyph, 13, m_theme.tertiary);
            } else {
                // The clip has to end before the outline is drawn, or the outer half of that
                // stroke would be lost.
                p.save();
                p.setClipPath(shape);
                drawCover(p, box, m_thumb);
                p.restore();
            }
            break;
        }
        // The photo button has drawn its own outline above, and refresh gives it no selected
        // state.
        if (m_kind == Kind::photoButton) return;
        p.setBrush(Qt::NoBrush);
        if (m_selected) {
            p.setPen(QPen(m_theme.accent, 2.5));
        } else {
            p.setPen(QPen(hasFocus() ? m_theme.accent : m_theme.hairline, 1));
        }
        p.drawPath(shape);
    }

private:
    Kind m_kind;
    std::optional<QString> m_id;
    QImage m_thumb;
    const ShareStudioTheme& m_theme;
    const MushafInks& m_inks;
    bool m_selected = false;
    bool m_busy = false;
    QTimer m_spin;
    int m_angle = 0;
};

// Shared by the button that paints the label and the bar that measures it. A size changed for one
// alone would make the bar stack at the wrong width.
AppTextStyle exportLabelStyle(const ShareStudioTheme& theme) { return theme.bodyStyle.withSize(13.5).withWeight(700); }

// One of the two export buttons.
class ExportButton : public QAbstractButton {
public:
    ExportButton(FaGlyph glyph, const QString& label, const QString& spoken, bool primary,
                 const ShareStudioTheme& theme, QWidget* parent)
        : QAbstractButton(parent), m_glyph(glyph), m_primary(primary), m_theme(theme) {
        setText(label);
        setAccessibleName(spoken);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(48);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(&m_spin, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 12) % 360;
            update();
        });
    }
    void setRunning(bool on) {
        m_running = on;
        if (on)
            m_spin.start(16);
        else
            m_spin.stop();
        update();
    }
    bool isRunning() const { return m_running; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(box, 14, 14);
        if (m_primary) {
            p.fillPath(shape, m_theme.accent);
        } else {
            p.fillPath(shape, m_theme.raised);
            p.setPen(QPen(m_theme.hairline, 1));
            p.drawPath(shape);
        }
        if (hasFocus()) {
            p.setPen(QPen(m_primary ? m_theme.ink : m_theme.accent, 1.5));
            p.drawPath(shape);
        }
        // During an export refresh disables both buttons. The running one still counts as live and
        // keeps its full colours around the turning ring, while the other fades to the tertiary
        // colour.
        const bool live = isEnabled() || m_running;
        const QColor content = !live ? m_theme.tertiary : m_primary ? m_theme.onAccent : m_theme.ink;
        const AppTextStyle style = exportLabelStyle(m_theme).withColor(content);
        const QFont font = style.font();
        // The label gives way first: 16 for the glyph, 8 for the gap and 24 for the sides are held
        // back, and drawText shortens what does not fit.
        const qreal labelWidth = std::min<qreal>(QFontMetricsF(font).horizontalAdvance(text()), width() - 16 - 8 - 24);
        const qreal total = 16 + 8 + labelWidth;
        // Right to left: the glyph slot at the right, the label after it.
        const qreal right = (width() + total) / 2;
        const QRectF slot(right - 16, height() / 2.0 - 8, 16, 16);
        if (m_running)
            drawRing(p, slot, content, 2, m_angle);
        else
            FaIcon::paint(p, slot, m_glyph, 15, content);
        drawText(p, QRectF(right - total, 0, labelWidth, height()), text(), style, Qt::AlignVCenter | Qt::AlignRight);
    }

private:
    FaGlyph m_glyph;
    bool m_primary;
    const ShareStudioTheme& m_theme;
    bool m_running = false;
    QTimer m_spin;
    int m_angle = 0;
};

// The rule above the export bar.
class Hairline : public QWidget {
public:
    Hairline(QColor colour, QWidget* parent) : QWidget(parent), m_colour(colour) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_colour); }

private:
    QColor m_colour;
};

// The export bar: its buttons stand side by side, or one above the other
// when the wider label would not fit half the bar.
class ExportBar : public QWidget {
public:
    // The studio adds the buttons to the row later, and the row belongs to the bar's layout, not
    // to this pointer. The labels must be the texts the buttons show, since they are measured in
    // place of the buttons.
    ExportBar(QBoxLayout* row, const ShareStudioTheme& theme, QStringList labels, QWidget* parent)
        : QWidget(parent), m_row(row), m_theme(theme), m_labels(std::move(labels)) {}
    // A button needs 48 beside its label: 16 for the glyph, 8 for the gap and 24 for the sides.
    // The 8 is the space between the buttons. A bar 360 wide has 328 available and 160 for each
    // half, so a label of 112 still stands side by side and a wider one stacks.
    static bool stacks(qreal widestLabel, qreal available) { return widestLabel + 48 > (available - 8) / 2; }
    void arrange() {
        const QFont font = exportLabelStyle(m_theme).font();
        qreal widest = 0;
        for (const QString& l : m_labels) widest = std::max(widest, QFontMetricsF(font).horizontalAdvance(l));
        // 32 is the left and right margin of the bar's layout, 16 each, as set in buildScreen; the
        // two must change together.
        const qreal available = width() - 32;
        // Qt mirrors LeftToRight in a right-to-left widget, so the button added first stands at
        // the right.
        m_row->setDirection(stacks(widest, available) ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    }

protected:
    void resizeEvent(QResizeEvent*) override { arrange(); }

private:
    QBoxLayout* m_row;
    const ShareStudioTheme& m_theme;
    QStringList m_labels;
};

QLabel* captionLabel(const QString& text, const ShareStudioTheme& theme, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    const AppTextStyle style = theme.captionStyle.withWeight(700);
    label->setFont(style.font());
    setTextColour(label, theme.secondary);
    return label;
}

// The part still to go is drawn at a quarter of the opacity, and HexArgb keeps that alpha, which
// the default colour name would drop. The handle's margin of -7 lets it stand out of the groove on
// both sides: 4 + 2 × 7 = 18.
QString sliderSheet(const ShareStudioTheme& theme, bool enabled) {
    const QColor track = enabled ? theme.accent : theme.tertiary;
    return QStringLiteral(
               "QSlider::groove:horizontal{height:4px;border-radius:2px;background:%1;}"
               "QSlider::sub-page:horizontal{height:4px;border-radius:2px;background:%2;}"
               "QSlider::add-page:horizontal{height:4px;border-radius:2px;background:%1;}"
               "QSlider::handle:horizontal{width:18px;height:18px;margin:-7px 0;border-radius:9px;background:%2;}")
        .arg(withOpacity(track, 0.25).name(QColor::HexArgb), track.name(QColor::HexArgb));
}

}  // namespace

// ----- preview

MushafCardPreview::MushafCardPreview(MushafCardSubject subject, MushafCardOptions options, MushafInks inks,
                                     QWidget* parent)
    : QWidget(parent), m_subject(std::move(subject)), m_options(std::move(options)), m_inks(std::move(inks)) {
    setObjectName(QStringLiteral("mushafCardPreview"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

// Leaves out backgroundLuminance although it can change the text colour. When loadBackground
// stores a new measurement it also brings a new image, and setImage repaints for that.
bool MushafCardPreview::differs(const MushafCardOptions& a, const MushafCardOptions& b) {
    return a.backgroundId != b.backgroundId || a.shape != b.shape || a.dim != b.dim || a.scale != b.scale ||
           a.showCaption != b.showCaption || a.showMarker != b.showMarker || a.showMark != b.showMark ||
           a.showHeader != b.showHeader;
}

// The options are stored even when no repaint is needed, so the luminance is up to date at the
// next one. A new shape changes the size hint, which the layout must be told.
void MushafCardPreview::setOptions(const MushafCardOptions& options) {
    const bool repaint = differs(m_options, options);
    const bool reshape = m_options.shape != options.shape;
    m_options = options;
    if (reshape) updateGeometry();
    if (repaint) update();
}

// Compares addresses, not pixels, and takes no ownership: the caller must keep the image alive
// until it sets another one or null.
void MushafCardPreview::setImage(const QImage* image) {
    if (m_image == image) return;
    m_image = image;
    update();
}

// Keeps the card's proportions. A portrait card is 1080 × 1350, so a width of 360 gives a height
// of 450.
int MushafCardPreview::heightForWidth(int width) const {
    const QSize size = mushafCardSize(m_options.shape);
    return qRound(width * double(size.height()) / size.width());
}

QSize MushafCardPreview::sizeHint() const { return {360, heightForWidth(360)}; }

void MushafCardPreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 14, 14);
    p.setClipPath(clip);
    const QSize size = mushafCardSize(m_options.shape);
    p.save();
    // Scaling the painter lets paintMushafCard lay the card out in its own 1080-wide units, so
    // line breaks and margins do not depend on the width of the preview.
    const double k = width() / double(size.width());
    p.scale(k, k);
    paintMushafCard(m_image, p, m_options, m_inks, QSizeF(size), m_subject);
    p.restore();
}

// ----- studio

MushafCardOptions MushafCardStudio::defaults() { return MushafCardOptions{}; }

void MushafCardStudio::setPhotoPicker(PhotoPicker picker) { photoPicker() = std::move(picker); }

MushafCardStudio::MushafCardStudio(Setup setup, QWidget* parent)
    : QWidget(parent), m_subject(std::move(setup.subject)), m_inks(std::move(setup.inks)),
      m_theme(std::move(setup.theme)), m_onExport(std::move(setup.onExport)), m_onError(std::move(setup.onError)),
      m_title(std::move(setup.title)), m_scrollController(setup.scrollController),
      m_options(setup.options.value_or(defaults())) {
    setObjectName(QStringLiteral("mushafCardStudio"));
    setLayoutDirection(Qt::RightToLeft);
    // The studio opens on the shape that suits the subject.
    m_options.shape = suggestedMushafCardShape(m_subject);
    // The suggested shape replaces the one in the given options, and has to be set first because
    // buildScreen hands the options to the preview. The refresh after it is the first to get past
    // its guard. Loading comes last, as it ends at once with a refresh of its own when there is no
    // background.
    buildScreen();
    refresh();
    startDetached(loadBackground(m_options.backgroundId));
}

// The studio's members, the images among them, are destroyed before Qt deletes the child widgets
// in the base destructor. The preview must therefore let go of its pointer here.
MushafCardStudio::~MushafCardStudio() {
    *m_alive = false;
    // The preview points at the shown image; it goes with the studio.
    if (m_preview) m_preview->setImage(nullptr);
}

void MushafCardStudio::buildScreen() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* title = new QLabel(m_title, this);
    title->setObjectName(QStringLiteral("studioTitle"));
    title->setFont(m_theme.titleStyle.font());
    setTextColour(title, m_theme.ink);
    title->setContentsMargins(20, 14, 20, 10);
    // The title comes from the caller and is shown as it stands, even if it contains something
    // that looks like markup.
    title->setTextFormat(Qt::PlainText);
    outer->addWidget(title);

    m_list = new QScrollArea(this);
    m_list->setObjectName(QStringLiteral("studioList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->viewport()->setAutoFillBackground(false);
    auto* body = new QWidget;
    body->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 4, 20, 16);
    column->setSpacing(14);

    auto* previewRow = new QHBoxLayout;
    previewRow->addStretch(1);
    m_preview = new MushafCardPreview(m_subject, m_options, m_inks, body);
    previewRow->addWidget(m_preview);
    previewRow->addStretch(1);
    column->addLayout(previewRow);

    auto* shapes = new QHBoxLayout;
    shapes->setSpacing(8);
    // The order must match the array in refresh, which pairs chips and shapes by index.
    for (MushafCardShape shape : {MushafCardShape::square, MushafCardShape::portrait, MushafCardShape::story}) {
        auto* chip = new StudioChip(mushafCardShapeLabel(shape), m_theme, body);
        chip->setObjectName(QStringLiteral("shapeChip"));
        connect(chip, &QAbstractButton::clicked, this, [this, shape] { setShape(shape); });
        shapes->addWidget(chip, 1);
        m_shapeChips << chip;
    }
    column->addLayout(shapes);

    // Without a heading there is nothing to switch, so no chips are made and the loop over
    // m_lookChips in refresh has nothing to do. With one, index 0 is off and index 1 is on, as
    // refresh expects.
    if (m_subject.header) {
        auto* looks = new QHBoxLayout;
        looks->setSpacing(8);
        for (bool on : {false, true}) {
            auto* chip = new StudioChip(on ? QCoreApplication::translate("MushafCardStudio", "مع رأس السورة")
                                           : QCoreApplication::translate("MushafCardStudio", "بلا رأس"),
                                        m_theme, body);
            chip->setObjectName(QStringLiteral("lookChip"));
            connect(chip, &QAbstractButton::clicked, this, [this, on] { setShowHeader(on); });
            looks->addWidget(chip, 1);
            m_lookChips << chip;
        }
        column->addLayout(looks);
    }

    column->addWidget(captionLabel(QCoreApplication::translate("MushafCardStudio", "الخلفية"), m_theme, body));
    auto* strip = new QScrollArea(body);
    strip->setObjectName(QStringLiteral("backgroundStrip"));
    strip->setFrameShape(QFrame::NoFrame);
    strip->setWidgetResizable(true);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The tile takes 84 and the layout's bottom margin 4, which leaves 10 below them for the
    // horizontal scroll bar.
    strip->setFixedHeight(kTileHeight + 14);
    strip->viewport()->setAutoFillBackground(false);
    auto* tiles = new QWidget;
    tiles->setAutoFillBackground(false);
    m_tiles = new QHBoxLayout(tiles);
    m_tiles->setContentsMargins(0, 0, 0, 4);
    m_tiles->setSpacing(8);
    strip->setWidget(tiles);
    tiles->setAutoFillBackground(false);  // the scroll area turns it on
    useThinScrollBars(strip);
    column->addWidget(strip);
    // This ends in a refresh while the sliders and export buttons do not exist yet; the guard at
    // the top of refresh covers that.
    rebuildTiles();

    // The label and slider parameters refer to the member pointers and are filled here. The
    // connected lambda copies least, most and apply, because they end with this call. A position v
    // gives least + (most - least) × v / 1000, so step 250 lies a quarter of the way up.
    auto sliderRow = [&](const QString& text, QLabel*& label, QSlider*& slider, double least, double most, auto apply) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        label = new QLabel(text, body);
        label->setFixedWidth(76);
        label->setFont(m_theme.captionStyle.withWeight(600).font());
        slider = new QSlider(Qt::Horizontal, body);
        slider->setRange(0, kSliderSteps);
        slider->setAccessibleName(text);
        connect(slider, &QSlider::valueChanged, this,
                [this, least, most, apply](int v) { apply(this, least + (most - least) * v / double(kSliderSteps)); });
        row->addWidget(label);
        row->addWidget(slider, 1);
        column->addLayout(row);
    };
    sliderRow(QCoreApplication::translate("MushafCardStudio", "حجم النص"), m_scaleLabel, m_scaleSlider, kScaleLeast,
              kScaleMost, [](MushafCardStudio* s, double v) { s->setScale(v); });
    sliderRow(QCoreApplication::translate("MushafCardStudio", "التعتيم"), m_dimLabel, m_dimSlider, 0.0, kDimMost,
              [](MushafCardStudio* s, double v) { s->setDim(v); });
    m_scaleSlider->setObjectName(QStringLiteral("scaleSlider"));
    m_dimSlider->setObjectName(QStringLiteral("dimSlider"));
    column->addStretch(1);
    m_list->setWidget(body);
    body->setAutoFillBackground(false);  // the scroll area turns it on
    useThinScrollBars(m_list);
    if (m_scrollController) m_scrollController->attach(m_list);
    outer->addWidget(m_list, 1);

    outer->addWidget(new Hairline(m_theme.hairline, this));
    m_exportRow = new QBoxLayout(QBoxLayout::LeftToRight);
    m_exportRow->setSpacing(8);
    auto* bar = new ExportBar(m_exportRow, m_theme,
                              {QCoreApplication::translate("MushafCardStudio", "مشاركة الصورة"),
                               QCoreApplication::translate("MushafCardStudio", "ملف PDF")},
                              this);
    bar->setObjectName(QStringLiteral("studioExportBar"));
    auto* barLayout = new QVBoxLayout(bar);
    barLayout->setContentsMargins(16, 10, 16, 14);
    barLayout->addLayout(m_exportRow);
    m_imageButton =
        new ExportButton(kShareGlyph, QCoreApplication::translate("MushafCardStudio", "مشاركة الصورة"),
                         QCoreApplication::translate("MushafCardStudio", "مشاركة الصورة"), true, m_theme, bar);
    m_imageButton->setObjectName(QStringLiteral("studioShareImage"));
    m_pdfButton =
        new ExportButton(kPdfGlyph, QCoreApplication::translate("MushafCardStudio", "ملف PDF"),
                         QCoreApplication::translate("MushafCardStudio", "مشاركة كملف PDF"), false, m_theme, bar);
    m_pdfButton->setObjectName(QStringLiteral("studioSharePdf"));
    m_exportRow->addWidget(m_imageButton, 1);
    m_exportRow->addWidget(m_pdfButton, 1);
    // A QCoro task runs at the call up to its first wait, so share has marked the export as
    // running before this handler returns and a second click is turned away.
    connect(m_imageButton, &QAbstractButton::clicked, this, [this] { startDetached(share(false)); });
    connect(m_pdfButton, &QAbstractButton::clicked, this, [this] { startDetached(share(true)); });
    outer->addWidget(bar);
}

// Replaces every tile: first the plain ground, then the photo button, the custom photos with the
// latest pick in front, and the catalogue. Selection is not carried over from the old tiles but
// set again by the refresh at the end.
void MushafCardStudio::rebuildTiles() {
    // takeAt hands the layout item over, so it is deleted here, but the item does not own its
    // widget. The widgets go by deleteLater because pickFromLibrary comes here from within the
    // photo button's own clicked signal.
    while (QLayoutItem* item = m_tiles->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    QWidget* host = m_tiles->parentWidget();
    auto add = [&](BackgroundTile* tile) {
        connect(tile, &QAbstractButton::clicked, this, [this, tile] {
            if (tile->kind() == BackgroundTile::Kind::photoButton)
                startDetached(pickFromLibrary());
            else
                choose(tile->id());
        });
        m_tiles->addWidget(tile);
    };
    auto* plain = new BackgroundTile(BackgroundTile::Kind::plain, std::nullopt, {}, m_theme, m_inks, host);
    plain->setObjectName(QStringLiteral("plainTile"));
    add(plain);
    auto* photos = new BackgroundTile(BackgroundTile::Kind::photoButton, std::nullopt, {}, m_theme, m_inks, host);
    photos->setObjectName(QStringLiteral("photoButton"));
    photos->setBusy(m_picking);
    add(photos);
    for (const QString& id : m_custom) {
        auto* tile = new BackgroundTile(BackgroundTile::Kind::photo, id, customThumb(*customBackgroundPath(id)),
                                        m_theme, m_inks, host);
        tile->setObjectName(QStringLiteral("customTile"));
        add(tile);
    }
    const auto& all = shareBackgrounds();
    // The outer loop makes the tiles follow the order of the themes, whatever the order of the
    // catalogue. A drawing whose theme is not in that list gets no tile.
    for (const QString& theme : shareBackgroundThemes())
        for (const ShareBackground& b : all) {
            if (b.theme != theme) continue;
            auto* tile =
                new BackgroundTile(BackgroundTile::Kind::photo, b.id, catalogueThumb(b), m_theme, m_inks, host);
            tile->setObjectName(QStringLiteral("backgroundTile"));
            tile->setToolTip(b.theme);
            add(tile);
        }
    // The stretch is a layout item without a widget, so loops over m_tiles must expect a null
    // widget.
    m_tiles->addStretch(1);
    refresh();
}

// Writes the state into the widgets and reads no choice back from them, so it can follow any
// change and be called twice in a row. Code that changes m_options, m_shown, m_picking or
// m_running has to call it afterwards.
void MushafCardStudio::refresh() {
    // The image button is made near the end of buildScreen, after the sliders, so a null pointer
    // here means that some of the widgets used below are missing.
    if (!m_preview || !m_imageButton) return;  // still being built
    m_preview->setOptions(m_options);
    m_preview->setImage(m_shown.get());
    // At most 460 wide and 420 high, within the list's width.
    const QSize card = mushafCardSize(m_options.shape);
    // 40 is the left and right margin of the column, 20 each. In a very narrow list the lane stops
    // shrinking at 120.
    const int lane = std::max(120, (m_list ? m_list->viewport()->width() : width()) - 40);
    // The last term turns the height limit into a width: 420 × 1080 / 1350 = 336 for portrait, 420
    // for a square. In a list 360 wide the lane of 320 is smaller than both and wins.
    int w = std::min({460, lane, int(420.0 * card.width() / card.height())});
    m_preview->setFixedSize(w, m_preview->heightForWidth(w));

    const MushafCardShape shapes[] = {MushafCardShape::square, MushafCardShape::portrait, MushafCardShape::story};
    for (int i = 0; i < m_shapeChips.size(); ++i)
        static_cast<StudioChip*>(m_shapeChips[i])->setSelected(shapes[i] == m_options.shape);
    for (int i = 0; i < m_lookChips.size(); ++i)
        static_cast<StudioChip*>(m_lookChips[i])->setSelected((i == 1) == m_options.showHeader);
    for (int i = 0; i < m_tiles->count(); ++i)
        if (auto* tile = dynamic_cast<BackgroundTile*>(m_tiles->itemAt(i)->widget())) {
            // The photo button has an empty id like the plain tile, so comparing ids would select
            // both on a plain ground.
            if (tile->kind() == BackgroundTile::Kind::photoButton)
                tile->setBusy(m_picking);
            else
                tile->setSelected(tile->id() == m_options.backgroundId);
        }

    // Without the blockers setValue would emit valueChanged, call setScale or setDim and come back
    // here, and it would round the stored value to a slider step.
    const QSignalBlocker a(m_scaleSlider), b(m_dimSlider);
    // The reverse of the conversion in the slider rows: the middle of the range gives 500, and a
    // dragged value returns to its own step. The clamp puts a value outside the range at the
    // slider's end and leaves the option itself as it is.
    auto position = [](double value, double least, double most) {
        return qRound((std::clamp(value, least, most) - least) / (most - least) * kSliderSteps);
    };
    m_scaleSlider->setValue(position(m_options.scale, kScaleLeast, kScaleMost));
    m_dimSlider->setValue(position(m_options.dim, 0.0, kDimMost));
    // Dimming needs a picture, so the slider is off on the plain ground. The dim value stays in
    // the options and applies again to the next picture.
    const bool dimmable = m_options.backgroundId.has_value();
    m_dimSlider->setEnabled(dimmable);
    // A style sheet is parsed again whenever it is set: only on a change.
    for (auto [slider, on] : {std::pair{m_scaleSlider, true}, std::pair{m_dimSlider, dimmable}})
        if (const QString sheet = sliderSheet(m_theme, on); slider->styleSheet() != sheet) slider->setStyleSheet(sheet);
    setTextColour(m_scaleLabel, m_theme.secondary);
    setTextColour(m_dimLabel, dimmable ? m_theme.secondary : m_theme.tertiary);

    const bool idle = m_running == Running::none;
    m_imageButton->setEnabled(idle);
    m_pdfButton->setEnabled(idle);
    static_cast<ExportButton*>(m_imageButton)->setRunning(m_running == Running::image);
    static_cast<ExportButton*>(m_pdfButton)->setRunning(m_running == Running::pdf);
}

void MushafCardStudio::setOptions(const MushafCardOptions& options) {
    m_options = options;
    refresh();
}

void MushafCardStudio::setShape(MushafCardShape shape) {
    MushafCardOptionsChange change;
    change.shape = shape;
    setOptions(m_options.copyWith(change));
}

void MushafCardStudio::setShowHeader(bool on) {
    MushafCardOptionsChange change;
    change.showHeader = on;
    setOptions(m_options.copyWith(change));
}

void MushafCardStudio::setScale(double scale) {
    MushafCardOptionsChange change;
    change.scale = scale;
    setOptions(m_options.copyWith(change));
}

void MushafCardStudio::setDim(double dim) {
    MushafCardOptionsChange change;
    change.dim = dim;
    setOptions(m_options.copyWith(change));
}

// Gives nothing both for the plain ground and for a background that has not been measured;
// measurements are made in loadBackground and kept by id.
std::optional<double> MushafCardStudio::rememberedLuminance(const std::optional<QString>& id) const {
    if (!id) return std::nullopt;
    if (auto hit = m_luminance.find(*id); hit != m_luminance.end()) return *hit;
    return std::nullopt;
}

// The selection moves at once and the picture follows when loadBackground has it. Until then the
// preview keeps the earlier image. The id is taken by value, since the click handler passes a
// reference into a tile.
void MushafCardStudio::choose(std::optional<QString> id) {
    MushafCardOptionsChange change;
    change.backgroundId = id;
    change.backgroundLuminance = rememberedLuminance(id);
    setOptions(m_options.copyWith(change));
    startDetached(loadBackground(id));
}

// The plain ground and cached images are shown without a wait; others are decoded on a worker
// thread. Runs can overlap when the user taps several tiles, so each result is cached under its
// own id but shown only if that id is still chosen. The id is a copy in the coroutine's frame,
// because the caller's may change during the wait.
QCoro::Task<void> MushafCardStudio::loadBackground(std::optional<QString> id) {
    if (!id) {
        m_shown.reset();
        refresh();
        co_return;
    }
    if (auto hit = m_cache.find(*id); hit != m_cache.end()) {
        m_shown = *hit;
        refresh();
        co_return;
    }
    // After the wait the studio may be gone, so both checks live in the frame and not in a member.
    // The shared flag turns false as soon as the studio's destructor starts, while QPointer is
    // cleared later, in the base class.
    QPointer<MushafCardStudio> self(this);
    std::shared_ptr<bool> alive = m_alive;
    const QString key = *id;
    // Drawn or read off the UI thread; the future is kept in a variable, as
    // the coroutine frame needs under this compiler.
    QFuture<std::optional<QImage>> decoding = QtConcurrent::run([id] { return decodeShareBackground(id); });
    std::optional<QImage> image = co_await decoding;
    if (!self || !*alive) co_return;  // the decoded image goes with this frame
    const bool custom = isCustomBackground(id);
    if (!image) {
        if (!custom) co_return;
        // A custom photo that cannot be read loses its tile, and if it is still the chosen one the
        // card returns to the plain ground. The options are changed before rebuildTiles, whose
        // refresh then shows both changes.
        m_custom.removeAll(key);
        if (m_options.backgroundId == id) {
            MushafCardOptionsChange clear;
            clear.backgroundId = std::optional<QString>();
            clear.backgroundLuminance = std::optional<double>();
            m_options = m_options.copyWith(clear);
            m_shown.reset();
        }
        rebuildTiles();
        co_return;
    }
    // Measured once per custom photo, and before the image is moved from on the next line. Until
    // the value is known, text over such a photo is light.
    if (custom && !m_luminance.contains(key)) m_luminance.insert(key, measureImageLuminance(*image));
    auto stored = std::make_shared<const QImage>(std::move(*image));
    // The cache and m_shown share ownership, so replacing one of them does not take the image away
    // from the preview.
    m_cache.insert(key, stored);
    if (m_options.backgroundId == id) {
        m_shown = stored;
        MushafCardOptionsChange change;
        change.backgroundLuminance = rememberedLuminance(id);
        m_options = m_options.copyWith(change);
        refresh();
    }
}

// There is no co_await inside, so this runs to its end within the click. While the file dialog is
// open its event loop keeps the ring turning and could deliver another click, which m_picking
// turns away.
QCoro::Task<void> MushafCardStudio::pickFromLibrary() {
    if (m_picking) co_return;
    m_picking = true;
    refresh();
    QPointer<MushafCardStudio> self(this);
    QString path;
    try {
        path = askForPhoto(this);
    } catch (const std::exception&) {
        path.clear();  // a failed pick changes nothing
    }
    // The studio may have been closed while the dialog was open, so no member may be touched
    // before this check.
    if (!self) co_return;
    if (!path.isEmpty()) {
        const QString id = customBackgroundId(path);
        // Removing the id first means that a photo picked again moves to the front and does not
        // get a second tile.
        m_custom.removeAll(id);
        m_custom.prepend(id);
        // Cleared before the rebuild, because the new photo button takes its busy state from this
        // flag.
        m_picking = false;
        rebuildTiles();
        choose(id);
    }
    m_picking = false;
    refresh();
}

// The studio's rectangle in global screen coordinates, handed to the exporter. While the studio is
// hidden or has no size there is no such rectangle, and the exporter gets nothing.
std::optional<QRect> MushafCardStudio::shareOrigin() const {
    if (!isVisible() || width() <= 0 || height() <= 0) return std::nullopt;
    return QRect(mapToGlobal(QPoint(0, 0)), size());
}

// Saves the options, runs the caller's export and reports a failure. Does nothing while another
// export runs or when no export function was given.
QCoro::Task<void> MushafCardStudio::share(bool asPdf) {
    if (m_running != Running::none || !m_onExport) co_return;
    m_running = asPdf ? Running::pdf : Running::image;
    refresh();
    // Kept before the card is made, so the next share starts from this look.
    saveMushafCardOptions(Preferences::instance(), m_options);
    QPointer<MushafCardStudio> self(this);
    // Copied before the wait: the controls stay usable during the export, and the card must have
    // the look it had at the click.
    const MushafCardOptions options = m_options;
    const std::optional<QRect> origin = shareOrigin();
    QString failure;
    bool failed = false;
    // A copy in this frame: the studio may close while the export runs.
    const Export run = m_onExport;
    try {
        // An exception kept in the awaited task is thrown again here, so a failure before or after
        // the export's own first wait ends in the same catch.
        co_await run(QPointer<QWidget>(this), options, asPdf, origin);
    } catch (const std::exception& e) {
        failed = true;
        failure = QString::fromUtf8(e.what());
    }
    // The handler is called while the buttons are still off. It may close the studio itself, so
    // self is checked again before the state is reset.
    if (failed && self && m_onError) m_onError(this, failure);
    if (!self) co_return;
    m_running = Running::none;
    refresh();
}

// The preview has a fixed size worked out from the width of the list, so it does not follow a
// resize unless refresh computes it again.
void MushafCardStudio::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    refresh();
}
