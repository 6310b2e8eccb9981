#include "features/adhkar/adhkar_detail_screen.h"

#include "features/adhkar/adhkar_reader_style.h"
#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/services/settings_controller.h"
#include "core/startup/detached_task.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "core/widgets/adaptive_button.h"
#include "core/widgets/fa_icon.h"
#include "core/widgets/gold_spinner.h"
#include "core/widgets/round_glyph_button.h"
#include "core/widgets/route_navigator.h"
#include "core/widgets/sheets/smooth_draggable_sheet.h"
#include "features/adhkar/adhkar_completion_screen.h"
#include "features/adhkar/adhkar_controller.h"
#include "features/adhkar/adhkar_progression_picker.h"
#include "features/adhkar/adhkar_reader_shell.h"
#include "features/adhkar/adhkar_scroll_reader.h"

#include <qcoro/qcorotimer.h>

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <chrono>

namespace {

constexpr FaGlyph kTapGlyph = faSolid(0xF25A);
constexpr FaGlyph kScrollGlyph = faSolid(0xF338);
constexpr FaGlyph kListGlyph = faSolid(0xF03A);
constexpr FaGlyph kPreviousGlyph = faSolid(0xF054);  // points right: back, right to left
constexpr FaGlyph kNextGlyph = faSolid(0xF053);
constexpr FaGlyph kHeartSolid = faSolid(0xF004);
constexpr FaGlyph kHeartRegular = faRegular(0xF004);
constexpr FaGlyph kSlidersGlyph = faSolid(0xF1DE);
constexpr double kMinSize = 19;
constexpr double kMaxSize = 34;

QLabel* textLabel(const QString& text, const QFont& f, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(f);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    return label;
}

int targetOf(const DhikrItem& item) { return item.count > 0 ? item.count : 1; }

// The dhikr's text as the card draws it: the prose face, weight 500, line
// height 2, centred, right to left.
std::unique_ptr<QTextDocument> proseDocument(const QString& text, double size, double width, const QColor& color) {
    auto doc = std::make_unique<QTextDocument>();
    QFont f(AppFonts::book);
    f.setPixelSize(qMax(1, qRound(size)));
    f.setWeight(QFont::Medium);
    doc->setDefaultFont(f);
    QTextOption option(Qt::AlignHCenter);
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc->setDefaultTextOption(option);
    doc->setDocumentMargin(0);
    doc->setPlainText(text);
    QTextCursor cursor(doc.get());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat block;
    block.setLineHeight(200, QTextBlockFormat::ProportionalHeight);
    block.setAlignment(Qt::AlignHCenter);
    block.setLayoutDirection(Qt::RightToLeft);
    cursor.mergeBlockFormat(block);
    QTextCharFormat chars;
    chars.setForeground(color);
    cursor.mergeCharFormat(chars);
    doc->setTextWidth(width);
    return doc;
}

double proseHeight(const QString& text, double size, double width) {
    return proseDocument(text, size, width, Qt::black)->size().height();
}

// Paints a fitted document, centred in its box.
class FittedText : public QWidget {
public:
    FittedText(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
    void setDocument(std::unique_ptr<QTextDocument> doc, int minHeight) {
        m_doc = std::move(doc);
        const int h = qCeil(m_doc->size().height());
        setMinimumHeight(std::max(h, minHeight));
        update();
    }
    const QTextDocument* document() const { return m_doc.get(); }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!m_doc) return;
        QPainter p(this);
        const double h = m_doc->size().height();
        p.translate((width() - m_doc->textWidth()) / 2, std::max(0.0, (height() - h) / 2));
        m_doc->drawContents(&p);
    }

private:
    std::unique_ptr<QTextDocument> m_doc;
};

// The text of the card, fitted to the room the card gives it.
class AutoFitDhikrText : public QWidget {
public:
    AutoFitDhikrText(QString text, QWidget* parent) : QWidget(parent), m_text(std::move(text)) {
        setObjectName(QStringLiteral("adhkarCardText"));
        setAccessibleName(m_text);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_scroll = new QScrollArea(this);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setStyleSheet(QStringLiteral(
            "QScrollArea { background: transparent; } QScrollBar:vertical { width: 3px; background: transparent; }"
            "QScrollBar::handle:vertical { background: rgba(128,128,128,140); border-radius: 1px; min-height: 24px; }"
            "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"));
        m_scroll->viewport()->setAutoFillBackground(false);
        m_view = new FittedText(nullptr);
        m_view->setAutoFillBackground(false);
        m_scroll->setWidget(m_view);
        layout->addWidget(m_scroll);
    }
    AdhkarAutoFit fit() const { return m_fit; }

protected:
    void resizeEvent(QResizeEvent*) override { relayout(); }
    void changeEvent(QEvent* e) override {
        QWidget::changeEvent(e);
        if (e->type() == QEvent::PaletteChange) relayout();
    }

private:
    void relayout() {
        const double w = width() > 0 ? width() - 8 : 320;
        const double h = height() > 0 ? height() : 400;
        m_fit = adhkarAutoFit(m_text, w, h);
        m_scroll->setVerticalScrollBarPolicy(m_fit.scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        m_view->setDocument(proseDocument(m_text, m_fit.fontSize, w, AppTheme::of(this).onSurface), qFloor(h) - 2);
    }
    QString m_text;
    QScrollArea* m_scroll;
    FittedText* m_view;
    AdhkarAutoFit m_fit;
};

// The frosted panel behind the bar's buttons.
class LiquidGlassPanel : public QWidget {
public:
    explicit LiquidGlassPanel(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("adhkarReaderBar")); }

protected:
    void paintEvent(QPaintEvent*) override {
        const bool dark = AppColors::isDark(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(4, 2, -4, -6);
        const qreal r = box.height() / 2;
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
class ReaderBarIcon : public QAbstractButton {
public:
    ReaderBarIcon(FaGlyph glyph, QWidget* parent) : QAbstractButton(parent), m_glyph(glyph) {
        setFixedSize(44, 44);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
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
        p.setOpacity(isEnabled() ? 1.0 : 0.48);
        const qreal scale = isDown() ? 0.94 : 1.0;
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
        const QColor ink = m_color.isValid() ? m_color
                                             : (dark ? QColor(255, 255, 255, isEnabled() ? 225 : 110)
                                                     : QColor(0x2E, 0x25, 0x1B, isEnabled() ? 255 : 110));
        FaIcon::paint(p, circle, m_glyph, 16, ink);
    }

private:
    FaGlyph m_glyph;
    QColor m_color;
};

// The count button: a gold ring of the dhikr's progress around the number
// still to say.
class PrimaryCountButton : public QAbstractButton {
public:
    explicit PrimaryCountButton(QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("adhkarCountButton"));
        setToolTip(QStringLiteral("تسبيحة"));
        setAccessibleName(QStringLiteral("تسبيحة"));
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
        m_digit.setStartValue(0.0);
        m_digit.setEndValue(1.0);
        connect(&m_digit, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_digitT = v.toDouble();
            update();
        });
    }
    void setState(int remaining, double progress) {
        const QString text = formatNumerals(QString::number(remaining > 0 ? remaining : 1));
        if (text != m_text) {
            m_text = text;
            setText(text);
            m_digit.stop();
            m_digit.start();
        }
        if (!qFuzzyCompare(progress + 1, m_progress + 1) || !m_started) {
            m_started = true;
            m_progress = progress;
            m_ring.stop();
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
            p.drawArc(ring, 90 * 16, -qRound(std::min(1.0, m_shownProgress) * 360 * 16));
        }
        p.setPen(hasFocus() ? QPen(kAdhkarGold, 1.2) : Qt::NoPen);
        p.setBrush(dark ? QColor(255, 255, 255, 30) : QColor(0xFB, 0xF6, 0xEC));
        p.drawEllipse(QRectF(-22, -22, 44, 44));
        p.setOpacity(m_digitT);
        p.setFont(adhkarReaderFont(19, 800));
        p.setPen(dark ? QColor(255, 255, 255, 235) : QColor(0x2E, 0x25, 0x1B));
        p.drawText(QRectF(-22, -22 + (1 - m_digitT) * 5, 44, 44), Qt::AlignCenter, m_text);
    }

private:
    QVariantAnimation m_ring;
    QVariantAnimation m_digit;
    QString m_text;
    double m_progress = 0;
    double m_shownProgress = 0;
    double m_digitT = 1;
    bool m_started = false;
};

// The pill with the position that opens the wird's picker.
class PositionLabel : public QAbstractButton {
public:
    explicit PositionLabel(QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("adhkarPositionLabel"));
        setAccessibleName(QStringLiteral("تخصيص الأذكار في الورد"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(30);
    }
    void setState(int position, int active, int all, bool customised) {
        const QString text = QStringLiteral("\u200F") + formatNumerals(QString::number(position + 1)) +
                             QStringLiteral(" من ") + formatNumerals(QString::number(active));
        m_customised = customised;
        setText(text);
        setToolTip(customised ? formatNumerals(QString::number(active)) + QStringLiteral(" من ") +
                                    formatNumerals(QString::number(all)) + QStringLiteral(" في الورد · تخصيص")
                              : QStringLiteral("تخصيص الأذكار في الورد"));
        setFixedWidth(QFontMetrics(adhkarReaderFont(12.5, 700)).horizontalAdvance(text) + 52);
        update();
    }
    bool customised() const { return m_customised; }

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
        const QColor ink = m_customised ? kAdhkarGold : adhkarWithAlpha(theme.onSurface, 0.7);
        p.setPen(QPen(m_customised ? adhkarWithAlpha(kAdhkarGold, 0.55) : adhkarWithAlpha(theme.onSurface, hasFocus() ? 0.4 : 0.12), 1));
        p.setBrush(m_customised ? adhkarWithAlpha(kAdhkarGold, 0.14) : adhkarWithAlpha(theme.onSurface, 0.05));
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        p.setFont(adhkarReaderFont(12.5, 700));
        p.setPen(ink);
        // Right to left: the words, then the sliders at the left.
        p.drawText(QRectF(34, 0, width() - 34 - 14, height()), Qt::AlignCenter, text());
        FaIcon::paint(p, QRectF(12, (height() - 14) / 2.0, 14, 14), kSlidersGlyph, 11, ink);
    }

private:
    bool m_customised = false;
};

}  // namespace

AdhkarAutoFit adhkarAutoFit(const QString& text, double width, double height) {
    if (proseHeight(text, kMinSize, width) > 0.85 * height) return {kMinSize, true};
    double low = kMinSize;
    double high = kMaxSize;
    for (int i = 0; i < 16; ++i) {
        const double mid = (low + high) / 2;
        if (proseHeight(text, mid, width) <= height)
            low = mid;
        else
            high = mid;
    }
    return {std::clamp(low, kMinSize, kMaxSize), false};
}

// ----- the card view

// One dhikr on screen: the progress bar, the card (one tap target) and
// the bar under it.
class AdhkarCardView : public QWidget {
public:
    struct State {
        DhikrItem item;
        int position = 0;
        int active = 0;
        int all = 0;
        bool customised = false;
        int done = 0;
        bool bookmarked = false;
        QString title;
    };
    struct Actions {
        std::function<void()> count, undo, next, picker, bookmark;
    };

    AdhkarCardView(const State& state, Actions actions, QWidget* parent) : QWidget(parent) {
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
        connect(m_card, &QAbstractButton::clicked, this, actions.count);
        auto* inside = new QVBoxLayout(m_card);
        inside->setContentsMargins(22, 20, 22, 18);
        inside->setSpacing(10);
        m_text = new AutoFitDhikrText(state.item.textAr, m_card);
        inside->addWidget(m_text, 1);
        const QString repeat = adhkarRepeatLabel(targetOf(state.item));
        if (!repeat.isEmpty()) {
            auto* divider = new QWidget(m_card);
            divider->setFixedHeight(1);
            divider->setAttribute(Qt::WA_TransparentForMouseEvents);
            divider->setStyleSheet(QStringLiteral("background: %1;").arg(adhkarWithAlpha(theme.onSurface, 0.12).name(QColor::HexArgb)));
            inside->addWidget(divider);
            auto* words = textLabel(repeat, adhkarReaderFont(14, 600), theme.mutedText, m_card);
            words->setObjectName(QStringLiteral("adhkarRepetitionLabel"));
            words->setAttribute(Qt::WA_TransparentForMouseEvents);
            inside->addWidget(words);
        }
        QStringList meta;
        if (!state.item.source.isEmpty()) meta << state.item.source;
        if (!state.item.reference.isEmpty()) meta << state.item.reference;
        if (!state.item.grade.isEmpty()) meta << QStringLiteral("الدرجة: ") + state.item.grade;
        if (!meta.isEmpty()) {
            auto* line = textLabel(meta.join(QStringLiteral(" • ")), adhkarReaderFont(12, 500), theme.mutedText, m_card);
            line->setObjectName(QStringLiteral("adhkarMetaLine"));
            line->setAttribute(Qt::WA_TransparentForMouseEvents);
            inside->addWidget(line);
        }
        column->addWidget(m_card, 1);

        m_position = new PositionLabel(this);
        connect(m_position, &QAbstractButton::clicked, this, actions.picker);
        column->addWidget(m_position, 0, Qt::AlignHCenter);

        auto* panel = new LiquidGlassPanel(this);
        panel->setFixedHeight(56 + 8 + 8);
        auto* row = new QHBoxLayout(panel);
        row->setContentsMargins(14, 4, 14, 10);
        row->setSpacing(8);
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
        barRow->addStretch(1);
        panel->setMinimumWidth(320);
        panel->setMaximumWidth(440);
        panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        barRow->addWidget(panel, 4);
        barRow->addStretch(1);
        column->addLayout(barRow);
        setTabOrder(m_card, m_share);
        setTabOrder(m_share, m_previous);
        setTabOrder(m_previous, m_count);
        setTabOrder(m_count, m_next);
        setTabOrder(m_next, m_bookmark);
        setTabOrder(m_bookmark, m_position);
        apply(state);
    }

    void apply(const State& s) {
        const int target = targetOf(s.item);
        const int remaining = std::clamp(target - s.done, 0, target);
        m_header->setValue(s.active > 0 ? double(s.position + 1) / s.active : 0.0);
        m_count->setState(remaining, std::clamp(double(s.done) / target, 0.0, 1.0));
        const bool canBack = s.done >= 1 || s.position >= 1;
        const bool canNext = s.position < s.active - 1;
        m_previous->setEnabled(canBack);
        m_previous->setToolTip(canBack ? QStringLiteral("الذكر السابق") : QStringLiteral("لا يوجد ذكر سابق"));
        m_previous->setAccessibleName(m_previous->toolTip());
        m_next->setEnabled(canNext);
        m_next->setToolTip(canNext ? QStringLiteral("الذكر التالي") : QStringLiteral("لا يوجد ذكر تالٍ"));
        m_next->setAccessibleName(m_next->toolTip());
        m_bookmark->setGlyph(s.bookmarked ? kHeartSolid : kHeartRegular, s.bookmarked ? kAdhkarGold : QColor());
        m_bookmark->setToolTip(s.bookmarked ? QStringLiteral("إزالة من المحفوظات") : QStringLiteral("حفظ الذكر"));
        m_bookmark->setAccessibleName(m_bookmark->toolTip());
        m_position->setState(s.position, s.active, s.all, s.customised);
        m_share->setPayload({s.title, s.item.textAr, s.item.source, s.item.reference, s.item.count, std::nullopt, false});
    }

    QAbstractButton* card() const { return m_card; }

private:
    // The card face: rounded, bordered, one tap target that gives a little
    // while pressed.
    class CardSurface : public QAbstractButton {
    public:
        explicit CardSurface(QWidget* parent) : QAbstractButton(parent) {
            setFocusPolicy(Qt::StrongFocus);
            setCursor(Qt::PointingHandCursor);
            setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        }

    protected:
        void paintEvent(QPaintEvent*) override {
            const AppTheme& theme = AppTheme::of(this);
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
            if (isDown()) {
                const qreal dx = box.width() * 0.004, dy = box.height() * 0.004;
                box.adjust(dx, dy, -dx, -dy);
            }
            p.setPen(QPen(hasFocus() ? adhkarWithAlpha(kAdhkarGold, 0.7) : theme.cardBorder, hasFocus() ? 1.5 : 1));
            p.setBrush(theme.cardFill);
            p.drawRoundedRect(box, 26, 26);
        }
    };

    AdhkarThinProgress* m_header;
    CardSurface* m_card;
    AutoFitDhikrText* m_text;
    PositionLabel* m_position;
    AdhkarShareMenuButton* m_share;
    ReaderBarIcon* m_previous;
    PrimaryCountButton* m_count;
    ReaderBarIcon* m_next;
    ReaderBarIcon* m_bookmark;
};

// ----- the screen

AdhkarDetailScreen::AdhkarDetailScreen(AdhkarController& controller, std::optional<qint64> categoryId,
                                       QString routeTitle, PushPage pushPage, QWidget* parent)
    : QWidget(parent),
      m_controller(controller),
      m_categoryId(categoryId),
      m_routeTitle(std::move(routeTitle)),
      m_pushPage(std::move(pushPage)) {
    setObjectName(QStringLiteral("adhkarDetailScreen"));
    setLayoutDirection(Qt::RightToLeft);
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(4);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 0, 12, 0);
    bar->setSpacing(6);
    auto* back = new GlassBackButton({}, 42, this);
    back->setObjectName(QStringLiteral("adhkarDetailBack"));
    bar->addWidget(back);
    bar->addSpacing(48);
    m_title = textLabel(QString(), adhkarReaderFont(17, 800), AppTheme::of(this).onSurface, this);
    m_title->setObjectName(QStringLiteral("adhkarDetailTitle"));
    m_title->setWordWrap(false);
    bar->addWidget(m_title, 1);
    QPointer<AdhkarDetailScreen> self(this);
    m_showAll = new AdaptiveIconButton(kListGlyph, [self] {
        if (self) self->openShowAll();
    }, QStringLiteral("عرض الكل"), 22, 42);
    m_showAll->setObjectName(QStringLiteral("adhkarShowAll"));
    m_modeButton = new AdaptiveIconButton(kTapGlyph, [self] {
        if (self) startDetached(self->changeMode());
    }, QStringLiteral("طريقة القراءة"), 22, 42);
    m_modeButton->setObjectName(QStringLiteral("adhkarModeButton"));
    bar->addWidget(m_showAll);
    bar->addWidget(m_modeButton);
    column->addLayout(bar);

    auto* bodyRow = new QHBoxLayout;
    bodyRow->setContentsMargins(16, 4, 16, 0);
    m_bodyLayout = new QVBoxLayout;
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    auto* holder = new QWidget(this);
    holder->setLayout(m_bodyLayout);
    bodyRow->addWidget(holder, 1);
    m_bodyRow = bodyRow;
    column->addLayout(bodyRow, 1);

    const auto queue = [this](const auto&) { scheduleRefresh(); };
    m_subscriptions.push_back(controller.isLoading.subscribe(queue));
    m_subscriptions.push_back(controller.adhkar.subscribe(queue));
    m_subscriptions.push_back(controller.excludedItemIds.subscribe(queue));
    m_subscriptions.push_back(controller.doneCounts.subscribe(queue));
    m_subscriptions.push_back(controller.bookmarkedIds.subscribe(queue));
    m_subscriptions.push_back(controller.activeCategoryId.subscribe(queue));
    m_subscriptions.push_back(controller.categories.subscribe(queue));
    if (SettingsController* store = settings())
        m_subscriptions.push_back(store->adhkarReadingMode.subscribe(queue));
    refresh();

    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        startDetached(self->ensureCategoryLoaded());
        startDetached(self->askForModeOnce());
    });
}

AdhkarDetailScreen::~AdhkarDetailScreen() = default;

void AdhkarDetailScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Wide windows keep the card to a readable width, centred.
    const int side = std::max(16, (width() - kMaxBodyWidth) / 2);
    m_bodyRow->setContentsMargins(side, 4, side, 0);
}

void AdhkarDetailScreen::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() != QEvent::PaletteChange || !m_title) return;
    // A change of theme while the reader is open: the texts take the new
    // colours, the body is built again in them.
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, AppTheme::of(this).onSurface);
    m_title->setPalette(pal);
    if (m_shownState != QLatin1String("completed")) m_shownState.clear();
    scheduleRefresh();
}

SettingsController* AdhkarDetailScreen::settings() const {
    return Registry::instance().tryFind<SettingsController>();
}

AdhkarReadingMode AdhkarDetailScreen::mode() const {
    SettingsController* store = settings();
    return store ? adhkarReadingModeFromName(store->adhkarReadingMode.value()) : AdhkarReadingMode::tap;
}

std::optional<qint64> AdhkarDetailScreen::requestedCategoryId() const {
    return m_categoryId ? m_categoryId : m_controller.activeCategoryId.value();
}

QString AdhkarDetailScreen::categoryTitle() const {
    if (const auto id = requestedCategoryId()) return m_controller.categoryNameById(*id);
    return m_routeTitle.isEmpty() ? QStringLiteral("الأذكار") : m_routeTitle;
}

QWidget* AdhkarDetailScreen::modeButton() const { return m_modeButton; }
QWidget* AdhkarDetailScreen::showAllButton() const { return m_showAll; }

void AdhkarDetailScreen::setCategoryId(std::optional<qint64> categoryId) {
    if (categoryId == m_categoryId) return;
    m_categoryId = categoryId;
    m_loadedCategoryId.reset();
    QPointer<AdhkarDetailScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self) startDetached(self->ensureCategoryLoaded());
    });
}

QCoro::Task<void> AdhkarDetailScreen::ensureCategoryLoaded() {
    const auto id = requestedCategoryId();
    if (!id) co_return;
    const QList<DhikrItem> items = m_controller.adhkar.value();
    if (m_loadedCategoryId == id && !items.isEmpty() && items.first().categoryId == *id) {
        syncIndexToLastOpened();
        co_return;
    }
    QPointer<AdhkarDetailScreen> self(this);
    AdhkarController& controller = m_controller;
    const bool loaded = co_await controller.loadAdhkar(*id);
    if (!loaded || !self || requestedCategoryId() != id) co_return;
    m_loadedCategoryId = id;
    syncIndexToLastOpened();
}

void AdhkarDetailScreen::syncIndexToLastOpened() {
    m_currentIndex = 0;
    if (const auto last = m_controller.lastOpenedItemId.value()) {
        const QList<DhikrItem> active = m_controller.activeAdhkar();
        const auto category = m_controller.activeCategoryId.value();
        for (int i = 0; i < active.size(); ++i)
            if (active[i].id == *last && category && active[i].categoryId == *category) {
                m_currentIndex = i;
                break;
            }
    }
    scheduleRefresh();
}

QCoro::Task<void> AdhkarDetailScreen::askForModeOnce() {
    if (m_askedForMode) co_return;
    m_askedForMode = true;
    SettingsController* store = settings();
    if (!store) co_return;
    const QString stored = store->adhkarReadingMode.value();
    if (stored == QLatin1String("tap") || stored == QLatin1String("scroll")) co_return;
    QPointer<AdhkarDetailScreen> self(this);
    const auto chosen = co_await showAdhkarReadingModeSheet(this);
    if (!chosen || !self) co_return;
    if (SettingsController* now = settings()) now->setAdhkarReadingMode(adhkarReadingModeName(*chosen));
    scheduleRefresh();
}

QCoro::Task<void> AdhkarDetailScreen::changeMode() {
    if (!settings()) co_return;
    QPointer<AdhkarDetailScreen> self(this);
    const auto chosen = co_await showAdhkarReadingModeSheet(this, mode());
    if (!chosen || !self) co_return;
    if (SettingsController* now = settings()) now->setAdhkarReadingMode(adhkarReadingModeName(*chosen));
    scheduleRefresh();
}

QCoro::Task<void> AdhkarDetailScreen::primaryAction(DhikrItem item) {
    if (m_busy) co_return;
    const int done = m_controller.doneCountForItem(item.id);
    const int target = targetOf(item);
    if (done >= target) {
        advanceToNextDhikr();
        co_return;
    }
    QPointer<AdhkarDetailScreen> self(this);
    AdhkarController& controller = m_controller;
    m_busy = true;
    try {
        co_await controller.incrementDoneForItem(item);
    } catch (...) {
        // The count was not stored: the next tap is taken again.
        if (self) m_busy = false;
        throw;
    }
    if (!self) co_return;
    if (done + 1 < target) {
        m_busy = false;
        scheduleRefresh();
        co_return;
    }
    co_await QCoro::sleepFor(std::chrono::milliseconds(kAdvanceDelayMs));
    if (!self) co_return;
    advanceToNextDhikr();
    m_busy = false;
}

QCoro::Task<void> AdhkarDetailScreen::undo(DhikrItem item) {
    if (m_busy) co_return;
    const int done = m_controller.doneCountForItem(item.id);
    if (done <= 0) {
        goBack();
        co_return;
    }
    QPointer<AdhkarDetailScreen> self(this);
    AdhkarController& controller = m_controller;
    m_busy = true;
    try {
        co_await controller.setDoneCountForItem(item, done - 1);
    } catch (...) {
        if (self) m_busy = false;
        throw;
    }
    if (!self) co_return;
    m_busy = false;
    scheduleRefresh();
}

void AdhkarDetailScreen::advanceToNextDhikr() {
    ++m_currentIndex;
    scheduleRefresh();
}

void AdhkarDetailScreen::goNext() {
    if (m_currentIndex < int(m_controller.activeAdhkar().size()) - 1) {
        ++m_currentIndex;
        scheduleRefresh();
    }
}

void AdhkarDetailScreen::goBack() {
    if (m_currentIndex > 0) {
        --m_currentIndex;
        scheduleRefresh();
    }
}

void AdhkarDetailScreen::clampCurrentIndex() {
    const int n = m_controller.activeAdhkar().size();
    if (n > 0 && m_currentIndex >= n) m_currentIndex = n - 1;
    scheduleRefresh();
}

void AdhkarDetailScreen::openProgressionPicker() {
    const QList<DhikrItem> active = m_controller.activeAdhkar();
    std::optional<qint64> current;
    if (!active.isEmpty()) current = active[std::clamp(m_currentIndex, 0, int(active.size()) - 1)].id;
    QPointer<AdhkarDetailScreen> self(this);
    SheetRoute* route = openAdhkarProgressionPicker(this, categoryTitle(), m_controller, current, [self] {
        if (self) self->clampCurrentIndex();
    });
    // Once the sheet closes, the position is pulled back once more.
    connect(route, &SheetRoute::finished, this, [this] { clampCurrentIndex(); });
}

void AdhkarDetailScreen::openShowAll() {
    if (!m_pushPage) return;
    m_pushPage(this, new AdhkarScrollViewPage(categoryTitle(), m_controller));
}

void AdhkarDetailScreen::scheduleRefresh() {
    if (m_refreshQueued) return;
    m_refreshQueued = true;
    QPointer<AdhkarDetailScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        self->m_refreshQueued = false;
        self->refresh();
    });
}

void AdhkarDetailScreen::refresh() {
    const AdhkarReadingMode readingMode = mode();
    m_title->setText(categoryTitle());
    m_modeButton->setGlyph(readingMode == AdhkarReadingMode::scroll ? kScrollGlyph : kTapGlyph);
    const QList<DhikrItem> active = m_controller.activeAdhkar();
    const int n = active.size();
    m_showAll->setVisible(readingMode == AdhkarReadingMode::tap && n >= 2 && !m_controller.isLoading.value());

    QString state;
    if (m_controller.isLoading.value())
        state = QStringLiteral("loading");
    else if (readingMode == AdhkarReadingMode::scroll)
        state = QStringLiteral("scroll");
    else if (n == 0)
        state = QStringLiteral("empty");
    else if (m_currentIndex > n) {
        // The wird shrank under the position: the completion shows.
        m_currentIndex = n;
        scheduleRefresh();
        return;
    } else if (m_currentIndex == n)
        state = QStringLiteral("completed");
    else
        state = QStringLiteral("card");

    const std::optional<qint64> itemId = state == QLatin1String("card") ? std::optional(active[m_currentIndex].id)
                                                                        : std::nullopt;
    const bool sameView = state == m_shownState && itemId == m_shownItemId &&
                          (state != QLatin1String("scroll") || m_body) &&
                          state != QLatin1String("empty");
    if (sameView) {
        if (state == QLatin1String("card")) updateCard();
        return;
    }
    const bool animate = state == QLatin1String("card") && m_shownState == QLatin1String("card");
    m_shownState = state;
    m_shownItemId = itemId;
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
        m_body = nullptr;
        m_card = nullptr;
    }
    QWidget* body = nullptr;
    if (state == QLatin1String("loading")) {
        body = new QWidget(this);
        auto* l = new QVBoxLayout(body);
        l->addStretch(1);
        l->addWidget(new GoldSpinner(36, body), 0, Qt::AlignCenter);
        l->addStretch(1);
    } else if (state == QLatin1String("scroll")) {
        body = new AdhkarScrollReaderBody(categoryTitle(), m_controller, this);
    } else if (state == QLatin1String("empty")) {
        body = new QWidget(this);
        body->setObjectName(QStringLiteral("adhkarEmptyState"));
        const AppTheme& theme = AppTheme::of(this);
        auto* l = new QVBoxLayout(body);
        l->addStretch(1);
        const QList<DhikrItem> all = m_controller.adhkar.value();
        const bool allExcluded =
            !all.isEmpty() && m_controller.excludedItemIds.value().size() >= all.size() && active.isEmpty();
        QPointer<AdhkarDetailScreen> self(this);
        AdaptiveButton::Options options;
        options.prominent = true;
        if (allExcluded) {
            l->addWidget(textLabel(QStringLiteral("كل الأذكار مستبعدة من هذا الورد"), adhkarReaderFont(17, 800), theme.onSurface, body));
            l->addWidget(textLabel(QStringLiteral("يمكنك استعادتها للمتابعة."), adhkarReaderFont(13, 500), theme.mutedText, body));
            options.label = QStringLiteral("استعادة كل الأذكار");
            options.onPressed = [self] {
                if (!self) return;
                startDetached([](QPointer<AdhkarDetailScreen> s) -> QCoro::Task<void> {
                    AdhkarController& c = s->m_controller;
                    co_await c.includeAllInProgression();
                    if (s) {
                        s->m_currentIndex = 0;
                        s->scheduleRefresh();
                    }
                }(self));
            };
        } else {
            l->addWidget(textLabel(QStringLiteral("تعذّر تحميل الأذكار"), adhkarReaderFont(17, 800), theme.onSurface, body));
            options.label = QStringLiteral("إعادة المحاولة");
            options.onPressed = [self] {
                if (!self) return;
                const auto id = self->requestedCategoryId();
                if (!id) return;
                startDetached([](QPointer<AdhkarDetailScreen> s, qint64 id) -> QCoro::Task<void> {
                    AdhkarController& c = s->m_controller;
                    const bool ok = co_await c.loadAdhkar(id);
                    if (!s) co_return;
                    if (ok) s->m_loadedCategoryId = id;
                    s->m_currentIndex = 0;
                    s->m_shownState.clear();
                    s->scheduleRefresh();
                }(self, *id));
            };
        }
        auto* button = new AdaptiveButton(options, body);
        button->setObjectName(QStringLiteral("adhkarEmptyAction"));
        l->addSpacing(12);
        l->addWidget(button, 0, Qt::AlignHCenter);
        l->addStretch(1);
    } else if (state == QLatin1String("completed")) {
        QPointer<AdhkarDetailScreen> self(this);
        body = new AdhkarClassicCompletionScreen(n, [self] {
            if (!self) return;
            self->m_currentIndex = 0;
            self->scheduleRefresh();
        }, this);
    } else {
        buildCard(active[m_currentIndex], animate);
        return;
    }
    m_body = body;
    m_bodyLayout->addWidget(body);
}

void AdhkarDetailScreen::buildCard(const DhikrItem& item, bool animate) {
    QPointer<AdhkarDetailScreen> self(this);
    AdhkarCardView::Actions actions;
    const qint64 id = item.id;
    // Each action reads the item anew, so that it acts on today's counts.
    // A tap that reaches a card already replaced acts on nothing.
    const auto current = [self, id]() -> std::optional<DhikrItem> {
        if (!self || self->m_shownItemId != id) return std::nullopt;
        const QList<DhikrItem> active = self->m_controller.activeAdhkar();
        if (self->m_currentIndex < 0 || self->m_currentIndex >= active.size()) return std::nullopt;
        const DhikrItem& x = active[self->m_currentIndex];
        if (x.id != id) return std::nullopt;
        return x;
    };
    actions.count = [self, current] {
        if (const auto x = current()) startDetached(self->primaryAction(*x));
    };
    actions.undo = [self, current] {
        if (const auto x = current()) startDetached(self->undo(*x));
    };
    actions.next = [self] {
        if (self) self->goNext();
    };
    actions.picker = [self] {
        if (self) self->openProgressionPicker();
    };
    actions.bookmark = [self, id] {
        if (self) startDetached(self->m_controller.toggleBookmark(id));
    };
    AdhkarCardView::State state;
    state.item = item;
    m_card = new AdhkarCardView(state, std::move(actions), this);
    m_body = m_card;
    updateCard();
    m_bodyLayout->addWidget(m_card);
    if (animate) {
        auto* effect = new QGraphicsOpacityEffect(m_card);
        effect->setOpacity(0);
        m_card->setGraphicsEffect(effect);
        auto* fade = new QPropertyAnimation(effect, "opacity", m_card);
        fade->setDuration(kAdvanceDelayMs);
        fade->setEasingCurve(QEasingCurve::OutCubic);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        QPointer<AdhkarCardView> card(m_card);
        connect(fade, &QPropertyAnimation::finished, m_card, [card] {
            if (card) card->setGraphicsEffect(nullptr);
        });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

void AdhkarDetailScreen::updateCard() {
    if (!m_card) return;
    const QList<DhikrItem> active = m_controller.activeAdhkar();
    if (m_currentIndex < 0 || m_currentIndex >= active.size()) return;
    AdhkarCardView::State s;
    s.item = active[m_currentIndex];
    s.position = m_currentIndex;
    s.active = active.size();
    s.all = m_controller.adhkar.value().size();
    s.customised = m_controller.hasProgressionCustomization();
    s.done = m_controller.doneCountForItem(s.item.id);
    s.bookmarked = m_controller.isItemBookmarked(s.item.id);
    s.title = categoryTitle();
    m_card->apply(s);
}
