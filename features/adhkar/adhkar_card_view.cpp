/*
 * Shows one dhikr as a card that counts when tapped, with a position pill and a row of buttons
 * under it. The constructor builds the widgets once, wires their clicks to the caller's callbacks
 * and ends in apply(), which also takes each later state. The view keeps no count of its own: a
 * tap only runs a callback, and the display moves when the caller passes a new State. The text is
 * fitted again on resize and palette change, while the controls animate from the value they show
 * now to the new one.
 */
#include "features/adhkar/adhkar_card_view.h"

#include "core/l10n/numerals.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/blur.h"
#include "ui/widgets/fa_icon.h"
#include "features/adhkar/adhkar_auto_fit.h"
#include "features/adhkar/adhkar_fit_view.h"
#include "features/adhkar/adhkar_quran_passages.h"
#include "features/adhkar/adhkar_reader_shell.h"
#include "features/adhkar/adhkar_reader_style.h"
#include "features/adhkar/adhkar_scroll_reader.h"

#include <QCoreApplication>
#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace {

constexpr FaGlyph kPreviousGlyph = faSolid(0xF054);  // points right: back, right to left
constexpr FaGlyph kNextGlyph = faSolid(0xF053);
constexpr FaGlyph kHeartSolid = faSolid(0xF004);
constexpr FaGlyph kHeartRegular = faRegular(0xF004);
constexpr FaGlyph kSlidersGlyph = faSolid(0xF1DE);

}  // namespace

// A count of zero or less becomes 1, so the result can be divided by, as apply() does for the
// ring's progress.
int adhkarCardTarget(const DhikrItem& item) { return item.count > 0 ? item.count : 1; }

bool adhkarItemIsWholeQuran(const DhikrItem& item) {
    return adhkarEntryIsWholeQuran(item.source + QLatin1Char(' ') + item.reference, item.entryKey, item.sourceType);
}

QList<AdhkarPiece> adhkarItemPieces(const DhikrItem& item) {
    // The local keeps its hold on the table during the call below, which is given only the raw
    // pointer. The pointer may be null when no table has been loaded.
    const auto table = AdhkarQuranPassages::cached();
    return adhkarPieces(item.textAr, item.entryKey, table.get(), adhkarItemIsWholeQuran(item));
}

// A piece that is not prose counts as Quran by itself; a prose piece counts as soon as one of its
// runs is marked so. An empty list gives false. The answer picks the layout path in
// AutoFitDhikrText.
bool adhkarPiecesHoldQuran(const QList<AdhkarPiece>& pieces) {
    return std::any_of(pieces.begin(), pieces.end(), [](const AdhkarPiece& piece) {
        const auto* prose = std::get_if<AdhkarProsePiece>(&piece);
        return !prose || std::any_of(prose->runs.begin(), prose->runs.end(),
                                     [](const AdhkarTextRun& run) { return run.isQuran; });
    });
}

// ----- the card's parts

// Paints fitted documents one under the other, centred in its box.
class AdhkarCardView::FittedText : public QWidget {
public:
    // Mouse events pass this widget by, so a press on the words is not taken here and can still
    // count as a tap on the card.
    FittedText(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
    // Takes over the blocks and adds up their heights and gaps, the last block's gap included:
    // heights of 100 and 60 with gaps of 12 and 0 make 172. The minimum height is what makes the
    // scroll area scroll when the text is taller than the viewport, and minHeight keeps a short
    // text's widget tall enough to centre in.
    void setBlocks(QList<AdhkarBlock> blocks, int minHeight) {
        m_blocks = std::move(blocks);
        m_height = 0;
        for (const AdhkarBlock& b : m_blocks) m_height += b.document->size().height() + b.gapAfter;
        setMinimumHeight(std::max(qCeil(m_height), minHeight));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // A text 172 px high in a widget of 398 starts at 113. One taller than the widget starts
        // at 0, so its first line is not pushed above the top edge.
        double y = std::max(0.0, (height() - m_height) / 2);
        for (const AdhkarBlock& b : m_blocks) {
            p.save();
            // Each document is centred by the width it was laid out at, which is a little less
            // than the widget's. The save and restore around it keep one block's shift from adding
            // to the next.
            p.translate((width() - b.document->textWidth()) / 2, y);
            b.document->drawContents(&p);
            p.restore();
            y += b.document->size().height() + b.gapAfter;
        }
    }

private:
    QList<AdhkarBlock> m_blocks;
    double m_height = 0;
};

// The text of the card, fitted to the room the card gives it.
class AdhkarCardView::AutoFitDhikrText : public QWidget {
public:
    AutoFitDhikrText(QString text, QList<AdhkarPiece> pieces, QWidget* parent)
        : QWidget(parent), m_text(std::move(text)), m_pieces(std::move(pieces)),
          m_quran(adhkarPiecesHoldQuran(m_pieces)) {
        setObjectName(QStringLiteral("adhkarCardText"));
        setAccessibleName(m_text);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_scroll = new QScrollArea(this);
        m_scroll->setFrameShape(QFrame::NoFrame);
        // The view follows the viewport's size but never goes below its own minimum height. That
        // minimum, set in setBlocks(), is the only thing that makes the content overflow and
        // scroll.
        m_scroll->setWidgetResizable(true);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setStyleSheet(QStringLiteral(
            "QScrollArea { background: transparent; } QScrollBar:vertical { width: 3px; background: transparent; }"
            "QScrollBar::handle:vertical { background: rgba(128,128,128,140); border-radius: 1px; min-height: 24px; }"
            "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"));
        m_scroll->viewport()->setAutoFillBackground(false);
        m_view = new FittedText(nullptr);
        m_view->setAutoFillBackground(false);
        // The view is made without a parent because the scroll area takes ownership of it here.
        m_scroll->setWidget(m_view);
        layout->addWidget(m_scroll);
    }

protected:
    // The font size depends on both width and height, so the blocks are built anew for every new
    // size.
    void resizeEvent(QResizeEvent*) override { relayout(); }
    void changeEvent(QEvent* e) override {
        QWidget::changeEvent(e);
        // Text colours are written into the documents when they are built, so a repaint alone
        // would keep the old theme's ink.
        if (e->type() == QEvent::PaletteChange) relayout();
    }

private:
    void relayout() {
        // The text is set 8 px narrower than the widget, which leaves room for the 3 px scroll bar
        // beside it. A widget with no size yet is laid out as if it were 320 by 400, and the next
        // resize replaces that layout.
        const double w = width() > 0 ? width() - 8 : 320;
        const double h = height() > 0 ? height() : 400;
        const AppTheme& theme = AppTheme::of(this);
        if (m_quran) {
            // Quran is set as the collections reader sets it: passages as
            // mushaf ayahs in their own face, quotations in the Quran face.
            const bool compact = adhkarReaderCompact(this);
            // The pieces, compact flag, scale and width given here must match those given to
            // adhkarBlocks() below, or the font size found would belong to a different layout from
            // the one drawn.
            const AdhkarLayout layout = resolveAdhkarLayout(m_pieces, compact, 1.0, h, w);
            // The bar is ruled out unless the layout reports an overflow, so rounding of the
            // text's height cannot bring one up on a text that fits.
            m_scroll->setVerticalScrollBarPolicy(layout.overflow ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            m_view->setBlocks(adhkarBlocks(m_pieces, compact, 1.0, layout.fontSize, w, theme.onSurface, theme.onSurface,
                                           QColor::fromRgba(AppColors::kAccentGold)),
                              qFloor(h) - 2);
            return;
        }
        // Text without Quran takes the simpler path: one document in one block, with no gap after
        // it. Its minimum height is 2 px under the available height, as above, so a fitting text
        // does not overflow through the minimum alone.
        const AdhkarAutoFit fit = adhkarAutoFit(m_text, w, h);
        m_scroll->setVerticalScrollBarPolicy(fit.scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        m_view->setBlocks({AdhkarBlock{adhkarProseDocument(m_text, fit.fontSize, w, theme.onSurface), 0}},
                          qFloor(h) - 2);
    }
    QString m_text;
    QList<AdhkarPiece> m_pieces;
    // Must stay declared after m_pieces: members are initialised in the order of declaration, and
    // this one is computed from the pieces already moved into place.
    bool m_quran;
    QScrollArea* m_scroll;
    FittedText* m_view;
};

// The frosted panel behind the bar's buttons.
class AdhkarCardView::LiquidGlassPanel : public QWidget {
public:
    explicit LiquidGlassPanel(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("adhkarReaderBar")); }

protected:
    void paintEvent(QPaintEvent*) override {
        const bool dark = AppColors::isDark(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The margins leave room for the shadow. In a panel 72 px high the box runs from 2 to 66,
        // and the lowest shadow layer ends at 70, still inside the widget and so not cut off.
        const QRectF box = QRectF(rect()).adjusted(4, 2, -4, -6);
        const qreal r = box.height() / 2;
        // Four faint copies, each 1 px lower than the last, overlap into a soft shadow that is
        // darkest next to the panel. They are drawn first so that the panel covers their upper
        // part.
        for (int i = 1; i <= 4; ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, dark ? 14 : 7));
            p.drawRoundedRect(box.translated(0, i), r, r);
        }
        p.setBrush(dark ? QColor(40, 40, 44, 235) : QColor(255, 255, 255, 235));
        p.setPen(QPen(dark ? QColor(255, 255, 255, 28) : QColor(0, 0, 0, 20), 1));
        p.drawRoundedRect(box, r, r);
    }
};

// A circular bar button that shrinks a little while pressed.
class AdhkarCardView::ReaderBarIcon : public QAbstractButton {
public:
    ReaderBarIcon(FaGlyph glyph, QWidget* parent) : QAbstractButton(parent), m_glyph(glyph) {
        setFixedSize(44, 44);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // A button that turns disabled or enabled fades to its new opacity.
        m_fade.setDuration(160);
        connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_opacity = v.toReal();
            update();
        });
    }
    qreal shownOpacity() const { return m_opacity; }
    // Leaving out the colour passes an invalid QColor, which paintEvent() reads as the theme's own
    // ink. That is how a gold heart goes back to neutral.
    void setGlyph(FaGlyph glyph, QColor color = {}) {
        m_glyph = glyph;
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const bool dark = AppColors::isDark(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(m_opacity);
        const qreal scale = isDown() ? 0.94 : 1.0;
        // The origin moves to the centre before scaling, so a pressed button shrinks evenly
        // towards its middle. The shapes below are therefore given in coordinates around zero.
        p.translate(width() / 2.0, height() / 2.0);
        p.scale(scale, scale);
        const QRectF circle(-22, -22, 44, 44);
        p.setPen(Qt::NoPen);
        p.setBrush(dark ? QColor(255, 255, 255, isEnabled() ? 24 : 10) : QColor(0, 0, 0, isEnabled() ? 14 : 6));
        p.drawEllipse(circle);
        if (hasFocus()) {
            p.setPen(QPen(kAdhkarGold, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(circle.adjusted(1, 1, -1, -1));
        }
        // A colour set through setGlyph() is used as it is. The theme's ink has a lower alpha when
        // the button is disabled, and this comes on top of the painter's opacity from the fade.
        const QColor ink = m_color.isValid() ? m_color
                                             : (dark ? QColor(255, 255, 255, isEnabled() ? 225 : 110)
                                                     : QColor(0x2E, 0x25, 0x1B, isEnabled() ? 255 : 110));
        FaIcon::paint(p, circle, m_glyph, 16, ink);
    }

    void changeEvent(QEvent* e) override {
        QAbstractButton::changeEvent(e);
        if (e->type() != QEvent::EnabledChange) return;
        // A fade still running has to stop first, or its next step would overwrite the opacity set
        // directly for a hidden button.
        m_fade.stop();
        // A hidden button takes its opacity at once. This also covers the first apply() in the
        // card's constructor, so a view opens with its buttons already dimmed or full instead of
        // fading into place.
        if (!isVisible()) {
            m_opacity = isEnabled() ? 1.0 : 0.48;
            return;
        }
        // Starts from the opacity on show, not from 1.0 or 0.48, so a button switched back halfway
        // through a fade turns round without a jump.
        m_fade.setStartValue(m_opacity);
        m_fade.setEndValue(isEnabled() ? 1.0 : 0.48);
        m_fade.start();
    }

private:
    FaGlyph m_glyph;
    QColor m_color;
    QVariantAnimation m_fade;
    qreal m_opacity = 1.0;
};

// The count button: a gold ring of the dhikr's progress around the number
// still to say.
class AdhkarCardView::PrimaryCountButton : public QAbstractButton {
public:
    explicit PrimaryCountButton(QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("adhkarCountButton"));
        setToolTip(QCoreApplication::translate("AdhkarCardView", "تسبيحة"));
        setAccessibleName(QCoreApplication::translate("AdhkarCardView", "تسبيحة"));
        setFixedSize(56, 56);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        m_ring.setDuration(180);
        m_ring.setEasingCurve(QEasingCurve::OutCubic);
        connect(&m_ring, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_shownProgress = v.toDouble();
            update();
        });
        m_digit.setDuration(220);
        m_digit.setEasingCurve(QEasingCurve::OutCubic);
        // One run from 0 to 1 drives the number's opacity, its upward slide and its blur together,
        // all through m_digitT.
        m_digit.setStartValue(0.0);
        m_digit.setEndValue(1.0);
        connect(&m_digit, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_digitT = v.toDouble();
            update();
        });
    }
    void setState(int remaining, double progress) {
        // A finished dhikr has nothing remaining but still shows 1. Going from 1 to 0 therefore
        // leaves the text as it was, and the number does not animate again.
        const QString text = formatNumerals(QString::number(remaining > 0 ? remaining : 1));
        if (text != m_text) {
            m_text = text;
            setText(text);
            m_digit.stop();
            m_digit.start();
        }
        // qFuzzyCompare works on relative difference and is of no use when a value is 0, so both
        // sides are moved up by 1. The m_started test lets the first call through even when its
        // progress equals the initial 0.
        if (!qFuzzyCompare(progress + 1, m_progress + 1) || !m_started) {
            m_started = true;
            m_progress = progress;
            m_ring.stop();
            // The ring sets out from what is drawn now, so quick taps carry it on from where it is
            // instead of sending it back to the previous target.
            m_ring.setStartValue(m_shownProgress);
            m_ring.setEndValue(progress);
            m_ring.start();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const bool dark = AppColors::isDark(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal scale = isDown() ? 0.94 : 1.0;
        p.translate(width() / 2.0, height() / 2.0);
        p.scale(scale, scale);
        const QRectF ring(-26.5, -26.5, 53, 53);
        p.setPen(QPen(adhkarWithAlpha(kAdhkarGold, 0.18), 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(ring);
        if (m_shownProgress > 0) {
            p.setPen(QPen(kAdhkarGold, 3, Qt::SolidLine, Qt::RoundCap));
            // Qt counts arc angles in sixteenths of a degree, with 0 at three o'clock and positive
            // turning anticlockwise. The arc so begins at the top and runs clockwise: a progress
            // of 0.25 spans -1440, a quarter turn.
            p.drawArc(ring, 90 * 16, -qRound(std::min(1.0, m_shownProgress) * 360 * 16));
        }
        p.setPen(hasFocus() ? QPen(kAdhkarGold, 1.2) : Qt::NoPen);
        p.setBrush(dark ? QColor(255, 255, 255, 30) : QColor(0xFB, 0xF6, 0xEC));
        p.drawEllipse(QRectF(-22, -22, 44, 44));
        p.setOpacity(m_digitT);
        // The number starts 5 px low and rises into place as m_digitT goes to 1.
        const QRectF digits(-22, -22 + (1 - m_digitT) * 5, 44, 44);
        const QColor ink = dark ? QColor(255, 255, 255, 235) : QColor(0x2E, 0x25, 0x1B);
        // The number comes in out of a slight blur, 2 px at its start.
        const qreal blur = 2 * (1 - m_digitT);
        // Below this limit, reached when m_digitT passes 0.975, the text is drawn directly and the
        // image and blur are not needed. A number at rest always takes that cheaper path.
        if (blur > 0.05) {
            const qreal dpr = devicePixelRatioF();
            // The image is sized in device pixels and told its ratio, so q can draw in the same 44
            // by 44 logical units as the button while keeping full detail on a high-density
            // screen.
            QImage shot(QSize(44, 44) * dpr, QImage::Format_ARGB32_Premultiplied);
            shot.setDevicePixelRatio(dpr);
            shot.fill(Qt::transparent);
            QPainter q(&shot);
            q.setRenderHint(QPainter::TextAntialiasing);
            q.setFont(adhkarReaderFont(19, 800));
            q.setPen(ink);
            q.drawText(QRectF(0, 0, 44, 44), Qt::AlignCenter, m_text);
            // Painting on the image has to end before the blur reads it.
            q.end();
            p.drawImage(digits.topLeft(), gaussianBlurred(shot, blur));
        } else {
            p.setFont(adhkarReaderFont(19, 800));
            p.setPen(ink);
            p.drawText(digits, Qt::AlignCenter, m_text);
        }
    }

private:
    QVariantAnimation m_ring;
    QVariantAnimation m_digit;
    QString m_text;
    // The progress last asked for, which setState() compares against; m_shownProgress is what the
    // ring draws on its way there.
    double m_progress = 0;
    double m_shownProgress = 0;
    double m_digitT = 1;
    bool m_started = false;
};

// The pill with the position that opens the wird's picker. Its words
// cross-fade when the position or the count changes, and its colour moves
// to gold (or back) when the wird is customised (or no longer).
class AdhkarCardView::PositionLabel : public QAbstractButton {
public:
    explicit PositionLabel(QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("adhkarPositionLabel"));
        setAccessibleName(QCoreApplication::translate("AdhkarCardView", "تخصيص الأذكار في الورد"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(30);
        m_words.setDuration(200);
        m_words.setStartValue(0.0);
        m_words.setEndValue(1.0);
        // The value is not stored here: paintEvent() reads it from the animation, so each step
        // only needs a repaint.
        connect(&m_words, &QVariantAnimation::valueChanged, this, [this] { update(); });
        m_tint.setDuration(220);
        m_tint.setEasingCurve(QEasingCurve::OutCubic);
        connect(&m_tint, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_gold = v.toReal();
            update();
        });
    }
    // The order of steps matters. The old words are saved before setText() replaces them, and the
    // cross-fade is started before the width is measured, because shownBefore() gives the old
    // words only while it runs.
    void setState(int position, int active, int all, bool customised) {
        // The position counts from zero, so position 2 with 7 active reads as 3 of 7. The leading
        // right-to-left mark sets the direction of the whole string, whatever the digits are.
        const QString text = QStringLiteral("\u200F") + QCoreApplication::translate("AdhkarCardView", "%1 من %2")
                                                            .arg(formatNumerals(QString::number(position + 1)),
                                                                 formatNumerals(QString::number(active)));
        // The first call finds no earlier text and so shows its words without a cross-fade.
        if (!this->text().isEmpty() && text != this->text()) {
            m_before = this->text();
            m_words.stop();
            m_words.start();
        }
        // Only a real change after the first call animates, starting from the present mix. The
        // first call sets the colour outright, so a customised wird opens gold.
        if (m_started && customised != m_customised) {
            m_tint.stop();
            m_tint.setStartValue(m_gold);
            m_tint.setEndValue(customised ? 1.0 : 0.0);
            m_tint.start();
        } else if (!m_started) {
            m_gold = customised ? 1.0 : 0.0;
        }
        m_started = true;
        m_customised = customised;
        setText(text);
        setToolTip(customised ? QCoreApplication::translate("AdhkarCardView", "%1 من %2 في الورد · تخصيص")
                                    .arg(formatNumerals(QString::number(active)), formatNumerals(QString::number(all)))
                              : QCoreApplication::translate("AdhkarCardView", "تخصيص الأذكار في الورد"));
        // The font here must match the one in paintEvent(), or the words may not fit. The pill is
        // as wide as the longer of the old and new words; of the extra 52 px, 34 lie left of the
        // words and 14 right of them, with 4 to spare.
        const QFontMetrics metrics(adhkarReaderFont(12.5, 700));
        setFixedWidth(std::max(metrics.horizontalAdvance(text), metrics.horizontalAdvance(shownBefore())) + 52);
        update();
    }
    bool customised() const { return m_customised; }
    bool wordsChanging() const { return m_words.state() == QAbstractAnimation::Running; }
    bool tintChanging() const { return m_tint.state() == QAbstractAnimation::Running; }

protected:
    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = AppTheme::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal s = isDown() ? 0.96 : 1.0;
        p.translate(width() / 2.0, height() / 2.0);
        p.scale(s, s);
        p.translate(-width() / 2.0, -height() / 2.0);
        const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        // Blends each channel, alpha included, in a straight line by m_gold. For the border
        // without focus, whose alpha goes from 0.12 to 0.55, a half-way m_gold gives 0.335.
        const auto mixed = [this](const QColor& plain, const QColor& gold) {
            return QColor::fromRgbF(plain.redF() + (gold.redF() - plain.redF()) * m_gold,
                                    plain.greenF() + (gold.greenF() - plain.greenF()) * m_gold,
                                    plain.blueF() + (gold.blueF() - plain.blueF()) * m_gold,
                                    plain.alphaF() + (gold.alphaF() - plain.alphaF()) * m_gold);
        };
        const QColor ink = mixed(adhkarWithAlpha(theme.onSurface, 0.7), kAdhkarGold);
        p.setPen(QPen(
            mixed(adhkarWithAlpha(theme.onSurface, hasFocus() ? 0.4 : 0.12), adhkarWithAlpha(kAdhkarGold, 0.55)), 1));
        p.setBrush(mixed(adhkarWithAlpha(theme.onSurface, 0.05), adhkarWithAlpha(kAdhkarGold, 0.14)));
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        p.setFont(adhkarReaderFont(12.5, 700));
        p.setPen(ink);
        // Right to left: the words, then the sliders at the left.
        const QRectF words(34, 0, width() - 34 - 14, height());
        // At rest t is 1, so the old words are skipped and the new ones are drawn at full opacity.
        const qreal t = wordsChanging() ? m_words.currentValue().toReal() : 1.0;
        if (t < 1 && !m_before.isEmpty()) {
            // The old words fade by the cube of 1 - t and the new ones by 1 minus that cube, so
            // the two opacities add up to 1. Half-way through they are 0.125 and 0.875.
            p.setOpacity(QEasingCurve(QEasingCurve::InCubic).valueForProgress(1 - t));
            p.drawText(words, Qt::AlignCenter, m_before);
        }
        p.setOpacity(t < 1 ? QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t) : 1.0);
        p.drawText(words, Qt::AlignCenter, text());
        p.setOpacity(1);
        FaIcon::paint(p, QRectF(12, (height() - 14) / 2.0, 14, 14), kSlidersGlyph, 11, ink);
    }

private:
    QString shownBefore() const { return wordsChanging() ? m_before : QString(); }

    bool m_customised = false;
    bool m_started = false;
    qreal m_gold = 0;  // 0 neutral, 1 gold
    QString m_before;
    QVariantAnimation m_words;
    QVariantAnimation m_tint;
};

// The card face: rounded, bordered, one tap target that gives a little
// while pressed.
class AdhkarCardView::CardSurface : public QAbstractButton {
public:
    explicit CardSurface(QWidget* parent) : QAbstractButton(parent) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    // Enter counts as a tap does, once per press; a held key does not
    // count again. Space is the button's own.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            if (!e->isAutoRepeat()) click();
            // Repeats are accepted as well, so a held Enter ends here and does not travel on to
            // the parent widget.
            e->accept();
            return;
        }
        QAbstractButton::keyPressEvent(e);
    }
    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = AppTheme::of(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        if (isDown()) {
            // Each side moves in by 0.4 % of the box, about 2 px on a card 500 px wide. Only the
            // face shrinks; the text is a child widget and stays where it is.
            const qreal dx = box.width() * 0.004, dy = box.height() * 0.004;
            box.adjust(dx, dy, -dx, -dy);
        }
        p.setPen(QPen(hasFocus() ? adhkarWithAlpha(kAdhkarGold, 0.7) : theme.cardBorder, hasFocus() ? 1.5 : 1));
        p.setBrush(theme.cardFill);
        p.drawRoundedRect(box, 26, 26);
    }
};

// ----- the card view

AdhkarCardView::AdhkarCardView(const State& state, Actions actions, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("adhkarCardView"));
    const AppTheme& theme = AppTheme::of(parent);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 10);
    column->setSpacing(12);
    m_header = new AdhkarThinProgress(320, this);
    m_header->setObjectName(QStringLiteral("adhkarReaderProgress"));
    column->addWidget(m_header);

    m_card = new CardSurface(this);
    m_card->setObjectName(QStringLiteral("adhkarReaderCard"));
    m_card->setAccessibleName(state.item.textAr);
    // The same callback serves the card and the count button, so both count alike. The connections
    // keep their own copies of the callbacks. Every one of them must be set, because calling an
    // empty std::function throws.
    connect(m_card, &QAbstractButton::clicked, this, actions.count);
    auto* inside = new QVBoxLayout(m_card);
    inside->setContentsMargins(22, 20, 22, 18);
    inside->setSpacing(10);
    // The text, the repetition label and the source line are made only here, and apply() leaves
    // them alone. Showing another dhikr therefore takes a new view, while apply() is for changes
    // of state around the same one.
    m_text = new AutoFitDhikrText(state.item.textAr, adhkarItemPieces(state.item), m_card);
    inside->addWidget(m_text, 1);
    const QString repeat = adhkarRepeatLabel(adhkarCardTarget(state.item));
    // With an empty repeat label neither the divider nor the words are added, and the text gets
    // their room.
    if (!repeat.isEmpty()) {
        auto* divider = new QWidget(m_card);
        divider->setFixedHeight(1);
        // The divider and the labels below let mouse events through, so the card stays one tap
        // target over its whole face.
        divider->setAttribute(Qt::WA_TransparentForMouseEvents);
        divider->setStyleSheet(
            QStringLiteral("background: %1;").arg(adhkarWithAlpha(theme.onSurface, 0.12).name(QColor::HexArgb)));
        inside->addWidget(divider);
        auto* words = adhkarCentredLabel(repeat, adhkarReaderFont(14, 600), theme.mutedText, m_card);
        words->setObjectName(QStringLiteral("adhkarRepetitionLabel"));
        words->setAttribute(Qt::WA_TransparentForMouseEvents);
        inside->addWidget(words);
    }
    QStringList meta;
    // Empty parts are left out before joining, so a bullet stands only between two parts that
    // exist. With none at all, there is no line.
    if (!state.item.source.isEmpty()) meta << state.item.source;
    if (!state.item.reference.isEmpty()) meta << state.item.reference;
    if (!state.item.grade.isEmpty())
        meta << QCoreApplication::translate("AdhkarCardView", "الدرجة: %1").arg(state.item.grade);
    if (!meta.isEmpty()) {
        auto* line =
            adhkarCentredLabel(meta.join(QStringLiteral(" • ")), adhkarReaderFont(12, 500), theme.mutedText, m_card);
        line->setObjectName(QStringLiteral("adhkarMetaLine"));
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        inside->addWidget(line);
    }
    // The card alone has a stretch factor in this column, so it takes the height the other rows
    // leave, and the text is fitted to that.
    column->addWidget(m_card, 1);

    m_position = new PositionLabel(this);
    connect(m_position, &QAbstractButton::clicked, this, actions.picker);
    column->addWidget(m_position, 0, Qt::AlignHCenter);

    auto* panel = new LiquidGlassPanel(this);
    // The 72 px, less the row's margins of 4 and 10, leave 58 for the 56 px count button. The
    // larger bottom margin matches the room the panel keeps for its shadow.
    panel->setFixedHeight(56 + 8 + 8);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(14, 4, 14, 10);
    row->setSpacing(8);
    // The button starts with no payload to share; apply() fills it in at the end of this
    // constructor.
    m_share = AdhkarReaderShell::shareMenuButton({}, {}, panel);
    m_previous = new ReaderBarIcon(kPreviousGlyph, panel);
    m_previous->setObjectName(QStringLiteral("adhkarPreviousButton"));
    connect(m_previous, &QAbstractButton::clicked, this, actions.undo);
    m_count = new PrimaryCountButton(panel);
    connect(m_count, &QAbstractButton::clicked, this, actions.count);
    m_next = new ReaderBarIcon(kNextGlyph, panel);
    m_next->setObjectName(QStringLiteral("adhkarNextButton"));
    connect(m_next, &QAbstractButton::clicked, this, actions.next);
    m_bookmark = new ReaderBarIcon(kHeartRegular, panel);
    m_bookmark->setObjectName(QStringLiteral("adhkarBookmarkButton"));
    connect(m_bookmark, &QAbstractButton::clicked, this, actions.bookmark);
    // Right to left: share and previous at the right, next and save at
    // the left, the count between them.
    row->addWidget(m_share);
    row->addWidget(m_previous);
    row->addStretch(1);
    row->addWidget(m_count);
    row->addStretch(1);
    row->addWidget(m_next);
    row->addWidget(m_bookmark);
    auto* barRow = new QHBoxLayout;
    // With stretches of 1, 4 and 1 the panel takes about two thirds of the row, kept between 320
    // and 440 px: about 400 in a row of 600, but 440 in one of 900.
    barRow->addStretch(1);
    panel->setMinimumWidth(320);
    panel->setMaximumWidth(440);
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    barRow->addWidget(panel, 4);
    barRow->addStretch(1);
    column->addLayout(barRow);
    // Each call places the second widget right after the first, so the pairs have to be made in
    // this order to form one chain. The pill comes last although it sits above the bar.
    setTabOrder(m_card, m_share);
    setTabOrder(m_share, m_previous);
    setTabOrder(m_previous, m_count);
    setTabOrder(m_count, m_next);
    setTabOrder(m_next, m_bookmark);
    setTabOrder(m_bookmark, m_position);
    // Must come last, since apply() uses all the controls made above.
    apply(state);
}

// Derives everything the controls show from the state alone, so it can be called again with any
// later state. Controls that animate compare with what they had and stay still when nothing
// changed.
void AdhkarCardView::apply(const State& s) {
    const int target = adhkarCardTarget(s.item);
    // With a target of 33 and 10 done, 23 remain and the ring stands at about 0.30. A done count
    // beyond the target gives 0 remaining and a full ring.
    const int remaining = std::clamp(target - s.done, 0, target);
    // The current dhikr counts as reached: the first of 5 shows 0.2 and the last fills the bar.
    // With nothing active the bar is empty and the division is avoided.
    m_header->setValue(s.active > 0 ? double(s.position + 1) / s.active : 0.0);
    m_count->setState(remaining, std::clamp(double(s.done) / target, 0.0, 1.0));
    // Going back is open on the first dhikr too once something has been counted there, because the
    // button runs the undo callback, not a plain step to the previous one.
    const bool canBack = s.done >= 1 || s.position >= 1;
    const bool canNext = s.position < s.active - 1;
    // A change here sends the button an EnabledChange event, which starts its fade; setting the
    // same value again does nothing.
    m_previous->setEnabled(canBack);
    m_previous->setToolTip(canBack ? QCoreApplication::translate("AdhkarCardView", "الذكر السابق")
                                   : QCoreApplication::translate("AdhkarCardView", "لا يوجد ذكر سابق"));
    // Read back from the tooltip just set, so the two always say the same. The tooltip has to be
    // set first.
    m_previous->setAccessibleName(m_previous->toolTip());
    m_next->setEnabled(canNext);
    m_next->setToolTip(canNext ? QCoreApplication::translate("AdhkarCardView", "الذكر التالي")
                               : QCoreApplication::translate("AdhkarCardView", "لا يوجد ذكر تالٍ"));
    m_next->setAccessibleName(m_next->toolTip());
    m_bookmark->setGlyph(s.bookmarked ? kHeartSolid : kHeartRegular, s.bookmarked ? kAdhkarGold : QColor());
    m_bookmark->setToolTip(s.bookmarked ? QCoreApplication::translate("AdhkarCardView", "إزالة من المحفوظات")
                                        : QCoreApplication::translate("AdhkarCardView", "حفظ الذكر"));
    m_bookmark->setAccessibleName(m_bookmark->toolTip());
    m_position->setState(s.position, s.active, s.all, s.customised);
    // Filled in again on every call, so a share uses the latest state. The item's count goes in as
    // stored, not raised to 1 as it is for the count button.
    m_share->setPayload({s.title, s.item.textAr, s.item.source, s.item.reference, s.item.count, s.item.entryKey,
                         adhkarItemIsWholeQuran(s.item)});
}

// Defined here because the header only declares CardSurface, and turning it into a QAbstractButton
// needs the full class.
QAbstractButton* AdhkarCardView::card() const { return m_card; }

bool AdhkarCardView::positionWordsChanging() const { return m_position->wordsChanging(); }

bool AdhkarCardView::positionTintChanging() const { return m_position->tintChanging(); }

qreal AdhkarCardView::previousButtonOpacity() const { return m_previous->shownOpacity(); }
