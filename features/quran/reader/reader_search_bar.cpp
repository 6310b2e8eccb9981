/*
 * Draws two controls of the reader: a pill that opens the Quran search and tells where the reader
 * stands, and a stepper through search results. Both watch observables of QuranController and
 * rebuild themselves in their own refresh(). The bar's refresh() builds each part of the position
 * as text and as a drawn form, measures the drawn forms and drops parts from the end until the
 * rest fits; paintEvent() draws what is left. The stepper's buttons only call the controller, and
 * a changed cursor comes back through the subscription. How visible the stepper is lies apart from
 * that, in setActive().
 */
#include "features/quran/reader/reader_search_bar.h"

#include "features/quran/reader/reader_solid_chrome_palette.h"
#include "ui/theme/color_contrast.h"

#include "core/l10n/numerals.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/reduced_motion.h"
#include "features/quran/reader/reader_ui_font.h"
#include "ui/theme/app_text_style.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/tap_target.h"
#include "features/quran_base/controller/quran_controller.h"
#include "features/quran_base/names/sura_name_font.h"
#include "features/quran_base/view/labels/mushaf_print_labels.h"
#include "core/services/registry.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QString kJoin = QStringLiteral(" · ");
// The size of the printed names in the position line.
constexpr double kGlyphSize = 11;

QFont namesFont() {
    QFont names(SuraNameFont::kNamesFamily);
    names.setPixelSize(qRound(kGlyphSize));
    return names;
}

// One control of the stepper: a glyph that dims to 38 % while disabled.
class StepperControl : public QAbstractButton {
public:
    StepperControl(FaGlyph glyph, const QString& label, std::function<void()> action, QWidget* parent)
        : QAbstractButton(parent), m_glyph(glyph) {
        setAccessibleName(label);
        setToolTip(label);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
    }
    QColor ink;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        FaIcon::paint(p, rect(), m_glyph, 11, isEnabled() ? ink : fadedBy(ink, 0.38));
        if (hasFocus()) {
            p.setPen(QPen(fadedBy(ink, 0.5), 1));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 6, 6);
        }
    }

private:
    FaGlyph m_glyph;
};

}  // namespace

// Each observed value runs the whole of refresh() when it changes. The print labels are looked up
// only here: if none are registered now, m_labels stays null and the surah and hizb are drawn as
// text.
ReaderSearchBar::ReaderSearchBar(QuranController& controller, std::function<void()> openSearch, QWidget* parent)
    : QAbstractButton(parent), m_ctrl(controller) {
    setObjectName(QStringLiteral("readerSearchBar"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QCoreApplication::translate("ReaderSearchBar", "ابحث في القرآن"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Its texts are Arabic in every interface language.
    setLayoutDirection(Qt::RightToLeft);
    connect(this, &QAbstractButton::clicked, this, [openSearch = std::move(openSearch)] {
        if (openSearch) openSearch();
    });
    m_press = new QVariantAnimation(this);
    connect(m_press, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_pressScale = v.toDouble();
        update();
    });
    // Each run starts from the scale shown now, so a release in the middle of the shrink makes no
    // jump: let go at 0.98, the spring runs from 0.98 to 1.0. Both connections copy the lambda, as
    // this local ends with the constructor.
    auto pressTo = [this](double scale, int ms, QEasingCurve::Type curve) {
        m_press->stop();
        m_press->setStartValue(m_pressScale);
        m_press->setEndValue(scale);
        m_press->setDuration(ms);
        m_press->setEasingCurve(curve);
        m_press->start();
    };
    connect(this, &QAbstractButton::pressed, this, [pressTo] { pressTo(0.96, 100, QEasingCurve::InCubic); });
    connect(this, &QAbstractButton::released, this, [pressTo] { pressTo(1.0, 380, QEasingCurve::OutElastic); });
    auto again = [this](const auto&) { refresh(); };
    m_labels = Registry::instance().tryFind<MushafPrintLabels>();
    // A new revision can turn a part from text into lettering of another width, so the line must
    // be fitted again, not just repainted.
    if (m_labels) m_subscriptions.push_back(m_labels->revision.subscribe(again));
    m_subscriptions.push_back(m_ctrl.currentPage.subscribe(again));
    m_subscriptions.push_back(m_ctrl.currentSurahName.subscribe(again));
    m_subscriptions.push_back(m_ctrl.currentJuz.subscribe(again));
    m_subscriptions.push_back(m_ctrl.currentHizb.subscribe(again));
    refresh();
}

// An invalid m_border, as in the dark chrome, tells paintEvent() to draw no outline except a ring
// in the icon colour on focus. Only colours change here, so the parts need no new fitting.
void ReaderSearchBar::setChrome(const MushafChrome& chrome) {
    if (chrome.isDark) {
        m_text = QColor::fromRgbF(1, 1, 1, 0.92);
        m_subtle = QColor::fromRgbF(1, 1, 1, 0.54);
        m_fill = QColor::fromRgbF(1, 1, 1, 0.10);
        m_icon = chrome.accent;
        m_border = QColor();
    } else {
        m_text = ReaderSolidChromePalette::topIcon();
        m_subtle = ReaderSolidChromePalette::searchSubtle();
        m_fill = ReaderSolidChromePalette::searchFill();
        m_icon = ReaderSolidChromePalette::searchIcon();
        m_border = ReaderSolidChromePalette::searchBorder();
    }
    update();
}

// The page is added without a condition, so the list is never empty: with no name, and juz and
// hizb 0, it holds the page alone. lineParts() repeats these conditions in the same order, and a
// part added or moved here must be added or moved there too.
QStringList ReaderSearchBar::positionParts(const QString& surahName, int page, int juz, int hizb) {
    QStringList parts;
    if (!surahName.isEmpty()) parts << QCoreApplication::translate("ReaderSearchBar", "سورة %1").arg(surahName);
    parts << QCoreApplication::translate("ReaderSearchBar", "صفحة %1").arg(formatNumerals(QString::number(page)));
    if (juz > 0) parts << SuraNameFont::juzLabel(juz);
    if (hizb > 0) parts << SuraNameFont::hizbLabel(hizb);
    return parts;
}

// Drops from the end and counts a join only before parts after the first. Widths 50, 40 and 30
// with a join of 5 need 130; in a space of 100 the third goes, and the first two fit with 95. An
// empty list gives 0.
int ReaderSearchBar::fitCount(const QList<double>& widths, double join, double available) {
    int n = int(widths.size());
    const auto lineWidth = [&](int count) {
        double w = 0;
        for (int i = 0; i < count; ++i) w += widths.at(i) + (i > 0 ? join : 0);
        return w;
    };
    while (n > 1 && lineWidth(n) > available) --n;
    return n;
}

std::vector<ReaderSearchBar::LinePart> ReaderSearchBar::lineParts(const QString& surahName, int juz, int hizb) const {
    // One drawn part for each text part, in the same order.
    std::vector<LinePart> out;
    qsizetype i = 0;
    // Hands out the texts of m_parts in turn. It must be called once for each part that
    // positionParts() made, or later parts would get their neighbour's words; past the end value()
    // gives an empty string.
    const auto next = [&] {
        LinePart part;
        part.text = m_parts.value(i++);
        return part;
    };
    if (!surahName.isEmpty()) {
        LinePart part = next();
        if (const std::optional<int> number = SuraNameFont::surahNumberOf(surahName); number && m_labels)
            if (PrintLabelRef label = m_labels->surah(*number)) {
                part.label = std::move(label);
                part.labelScale = SuraNameFont::scaleFor(1.0, kGlyphSize);
            }
        out.push_back(std::move(part));
    }
    out.push_back(next());
    if (juz > 0) {
        LinePart part = next();
        // Looked up once for the whole process, at the first line with a juz. The names font has
        // to be installed by then, or the juz stays text until the program ends.
        static const bool namesInstalled = QFontDatabase::families().contains(SuraNameFont::kNamesFamily);
        if (namesInstalled) part.juzGlyph = SuraNameFont::juzGlyph(juz);
        out.push_back(std::move(part));
    }
    if (hizb > 0) {
        LinePart part = next();
        // The print draws hizb numbers a quarter larger than surah names.
        if (m_labels)
            if (PrintLabelRef label = m_labels->hizb(hizb)) {
                part.label = std::move(label);
                part.labelScale = SuraNameFont::scaleFor(1.0, kGlyphSize) * 1.25;
            }
        out.push_back(std::move(part));
    }
    return out;
}

// Tests label, glyph and text in the order paintEvent() does, so each part is measured in the form
// in which it is drawn. A label's width is in its own units until labelScale turns it into pixels.
double ReaderSearchBar::partWidth(const LinePart& part) const {
    if (part.label) return part.label->bounds().width() * part.labelScale;
    if (!part.juzGlyph.isEmpty()) return QFontMetricsF(namesFont()).horizontalAdvance(part.juzGlyph);
    return QFontMetricsF(lineFont()).horizontalAdvance(part.text);
}

int ReaderSearchBar::printedParts() const {
    return int(std::count_if(m_line.begin(), m_line.end(),
                             [](const LinePart& part) { return part.label || !part.juzGlyph.isEmpty(); }));
}

QFont ReaderSearchBar::titleFont() const { return readerUiFont(13.5, 800); }
QFont ReaderSearchBar::lineFont() const { return readerUiFont(11.5, 600); }

QSize ReaderSearchBar::sizeHint() const { return {240, 44}; }

// The text parts are made first because lineParts() reads them from m_parts. The fitting measures
// the drawn forms, as lettering and text differ in width. The tooltip keeps all the parts, so what
// a narrow bar drops can still be read there.
void ReaderSearchBar::refresh() {
    const QString surah = m_ctrl.currentSurahName.value();
    const int juz = m_ctrl.currentJuz.value();
    const int hizb = m_ctrl.currentHizb.value();
    m_parts = positionParts(surah, m_ctrl.displayPageNumber(), juz, hizb);
    std::vector<LinePart> all = lineParts(surah, juz, hizb);
    QList<double> widths;
    for (const LinePart& part : all) widths << partWidth(part);
    // The two 12s are the side margins, 21 the magnifier and 9 the gap beside it, as in
    // paintEvent(): a bar 240 wide leaves 186 for the line. Below 54 the space is held at 0, and
    // fitCount() still keeps one part.
    const int n =
        fitCount(widths, QFontMetricsF(lineFont()).horizontalAdvance(kJoin), std::max(0, width() - 12 - 21 - 9 - 12));
    all.resize(std::min<size_t>(all.size(), size_t(n)));
    m_line = std::move(all);
    m_shown = m_parts.first(std::min<qsizetype>(m_parts.size(), n)).join(kJoin);
    setToolTip(m_parts.join(kJoin));
    update();
}

void ReaderSearchBar::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    refresh();
}

void ReaderSearchBar::keyPressEvent(QKeyEvent* event) {
    // Return opens the search as Space does.
    if (isActivationKey(event)) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ReaderSearchBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.translate(box.center());
    p.scale(m_pressScale, m_pressScale);
    p.translate(-box.center());
    p.setPen(m_border.isValid() ? QPen(m_border, 0.85) : (hasFocus() ? QPen(m_icon, 1.5) : Qt::NoPen));
    p.setBrush(m_fill);
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    // Right to left: the magnifier at the right end, the texts to its left.
    const QRectF glyph(box.right() - 12 - 21, box.center().y() - 10.5, 21, 21);
    FaIcon::paint(p, glyph, faSolid(0xF002), 21, m_icon.isValid() ? m_icon : m_text);
    // In a bar 240 wide the magnifier spans 206.5 to 227.5, and the texts get 185 from 12.5 on.
    const QRectF text(box.left() + 12, box.top(), glyph.left() - 9 - box.left() - 12, box.height());
    const QFont title = titleFont();
    const QFont line = lineFont();
    const qreal titleH = QFontMetricsF(title).height();
    const qreal lineH = QFontMetricsF(line).height();
    const qreal top = text.center().y() - (titleH + 2 + lineH) / 2;
    p.setFont(title);
    p.setPen(m_text);
    const QString titleText = QFontMetricsF(title).elidedText(
        QCoreApplication::translate("ReaderSearchBar", "ابحث في القرآن"), Qt::ElideRight, text.width());
    p.drawText(QRectF(text.left(), top, text.width(), titleH), Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter,
               titleText);
    // The position line, right to left, its names in the print's lettering.
    const QRectF lineBox(text.left(), top + titleH + 2, text.width(), lineH);
    // fitCount() keeps the first part even when it is too wide, so the clip cuts it at the left
    // instead of letting it run over the pill's edge.
    p.setClipRect(lineBox);
    p.setPen(m_subtle);
    // The left edge of what is drawn so far. Each run moves it left by its own width, so the parts
    // must be drawn in reading order.
    double x = lineBox.right();
    const auto drawText = [&](const QString& run, const QFont& font) {
        const double w = QFontMetricsF(font).horizontalAdvance(run);
        p.setFont(font);
        p.drawText(QRectF(x - w, lineBox.top(), w + 1, lineH), Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter,
                   run);
        x -= w;
    };
    for (size_t i = 0; i < m_line.size(); ++i) {
        const LinePart& part = m_line[i];
        if (i > 0) drawText(kJoin, line);
        if (part.label) {
            const double w = partWidth(part);
            const PrintLabelBox box{part.label->bounds(), part.labelScale, lineH};
            p.save();
            // The last translate comes after the scaling and so is in the label's own units; it
            // takes away the path's left offset so that the ink starts at the box. The saved state
            // keeps this transform from the parts that follow.
            p.translate(box.origin(QPointF(x - w, lineBox.top()), w));
            p.scale(part.labelScale, part.labelScale);
            p.translate(-part.label->bounds().left(), 0);
            p.fillPath(part.label->path(), m_subtle);
            p.restore();
            x -= w;
        } else if (!part.juzGlyph.isEmpty()) {
            drawText(part.juzGlyph, namesFont());
        } else {
            drawText(part.text, line);
        }
    }
}

// The row runs right to left, so the first control added stands at the right; the counter alone
// runs left to right, so that "3 / 12" keeps the index on the left. The opacity effect belongs to
// the widget from here on, and setActive() and opacity() cast to it without a test, so it must
// stay in place.
ReaderSearchStepper::ReaderSearchStepper(QuranController& controller, QWidget* parent)
    : QWidget(parent), m_ctrl(controller) {
    setObjectName(QStringLiteral("readerSearchStepper"));
    setLayoutDirection(Qt::RightToLeft);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(0);
    m_previous = new StepperControl(
        faSolid(0xF054), QCoreApplication::translate("ReaderSearchBar", "النتيجة السابقة"),
        [this] { startDetached(m_ctrl.stepSearchCursor(-1)); }, this);
    m_previous->setObjectName(QStringLiteral("searchStepPrevious"));
    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("searchStepCounter"));
    m_counter->setAlignment(Qt::AlignCenter);
    m_counter->setLayoutDirection(Qt::LeftToRight);
    m_counter->setFont(readerUiFont(11.5, 800));
    m_next = new StepperControl(
        faSolid(0xF053), QCoreApplication::translate("ReaderSearchBar", "النتيجة التالية"),
        [this] { startDetached(m_ctrl.stepSearchCursor(1)); }, this);
    m_next->setObjectName(QStringLiteral("searchStepNext"));
    m_divider = new QWidget(this);
    m_close = new StepperControl(
        faSolid(0xF00D), QCoreApplication::translate("ReaderSearchBar", "إغلاق نتائج البحث"),
        [this] { m_ctrl.dismissSearchCursor(); }, this);
    m_close->setObjectName(QStringLiteral("searchStepClose"));
    row->addWidget(m_previous);
    row->addWidget(m_counter);
    row->addWidget(m_next);
    row->addWidget(m_divider);
    row->addWidget(m_close);
    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(1);
    setGraphicsEffect(effect);
    m_fade = new QVariantAnimation(this);
    m_fade->setDuration(kFadeMs);
    m_fade->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_fade, &QVariantAnimation::valueChanged, this,
            [effect](const QVariant& v) { effect->setOpacity(v.toDouble()); });
    m_subscriptions.push_back(m_ctrl.searchCursor.subscribe([this](const auto&) { refresh(); }));
    refresh();
}

// The text must have the form refresh() writes, or the counter could outgrow its width; the 8
// pixels are slack around it.
int ReaderSearchStepper::counterWidth(const QFont& font, int count) {
    const QString n = QString::number(count);
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(n + QStringLiteral(" / ") + n))) + 8;
}

// With no cursor refresh() only hides the stepper, but ink and scale are kept for the time one
// arrives.
void ReaderSearchStepper::setInk(const ReaderChromeInk& ink, double scale) {
    m_ink = ink;
    m_scale = scale;
    refresh();
}

// The mouse attribute changes at once, so a stepper that is still fading out already lets clicks
// through to what lies beneath. The fade starts from the opacity shown now, so turning back
// halfway makes no jump. A hidden stepper, or a platform that reduces motion, goes straight to the
// target.
void ReaderSearchStepper::setActive(bool active) {
    setAttribute(Qt::WA_TransparentForMouseEvents, !active);
    if (active == m_active) return;
    m_active = active;
    auto* effect = static_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    const double target = active ? 1.0 : 0.0;
    m_fade->stop();
    if (platformReducesMotion() || !isVisible()) {
        effect->setOpacity(target);
        return;
    }
    m_fade->setStartValue(effect->opacity());
    m_fade->setEndValue(target);
    m_fade->start();
}

double ReaderSearchStepper::opacity() const {
    return static_cast<QGraphicsOpacityEffect*>(graphicsEffect())->opacity();
}

void ReaderSearchStepper::refresh() {
    const std::optional<SearchCursor>& cursor = m_ctrl.searchCursor.value();
    if (!cursor) {
        hide();
        return;
    }
    const int count = int(cursor->hits->size());
    const int i = cursor->index;
    const int control = qRound(24 * m_scale + 6);
    const int height = qRound(24 * m_scale);
    for (QAbstractButton* b : {m_previous, m_next, m_close}) {
        b->setFixedSize(control, height);
        static_cast<StepperControl*>(b)->ink = m_ink.ink;
        b->update();
    }
    // The index counts from 0 and the counter from 1: with 3 hits and index 2 it reads "3 / 3",
    // previous works and next is disabled.
    m_previous->setEnabled(i > 0);
    m_next->setEnabled(i < count - 1);
    m_counter->setText(QString::number(i + 1) + QStringLiteral(" / ") + QString::number(count));
    m_counter->setAccessibleName(
        QCoreApplication::translate("ReaderSearchBar", "النتيجة %1 من %2").arg(i + 1).arg(count));
    m_counter->setFixedSize(counterWidth(m_counter->font(), count), height);
    m_counter->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(m_ink.ink.name(QColor::HexArgb)));
    m_divider->setFixedSize(1, qRound(height * 0.55));
    m_divider->setStyleSheet(QStringLiteral("background: %1;").arg(m_ink.stroke.name(QColor::HexArgb)));
    // The layout's hint adds up the fixed sizes set above, so it has to be read after them.
    setFixedSize(layout()->sizeHint().width(), height);
    // Ends the hiding for want of a cursor but leaves the opacity alone, so an inactive stepper
    // stays faded.
    show();
    update();
}

void ReaderSearchStepper::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_ink.stroke, 0.9));
    p.setBrush(m_ink.fill);
    // Insetting by 0.45, half the pen's 0.9, keeps the whole stroke inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.45, 0.45, -0.45, -0.45), 8, 8);
}
