/*
 * Builds the two cards a mushaf page opens in a sheet, one for a surah and one for a division
 * mark, and opens them. The show functions wrap the data and actions in a builder; the body's
 * constructor then creates the widgets, reading the colours once. Both bodies put the information
 * at index 0 of the root layout and the buttons at index 1, and arrange() relies on that order
 * when it sets stretches. It runs at the end of construction and on each resize, choosing a layout
 * by width. Every button goes through closeThen, so the sheet closes before the action runs. The
 * ThumnCard functions hold the wording and the neighbour rules, apart from any widget.
 */
#include "features/quran/cards/card_sheets.h"

#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_text_styles.h"
#include "ui/theme/reduced_motion.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/kit_pill.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "features/quran/cards/card_widgets.h"
#include "features/quran_base/names/surah_name_glyph.h"
#include "features/quran_base/view/palettes/mushaf_theme.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVariantAnimation>

namespace {

// The untinted gold; the surah card passes it through the chrome's tint before use, while the
// division card uses the chrome's accent instead. fromRgba keeps the alpha of the value, which the
// plain QRgb constructor would drop.
const QColor kCardGold = QColor::fromRgba(AppColors::kAccentGold);

// Four curves run from the top tip round the right side, the bottom tip and the left side. For 62
// by 86 with no inset the tips are at y 10.32 and 75.68 and the sides at x 2 and 60; an inset of 6
// brings them to 16.32, 69.68, 8 and 54.
QPainterPath medallionOval(const QSizeF& size, double inset) {
    const double w = size.width(), h = size.height();
    const double cx = w / 2, top = 0.12 * h, bottom = 0.88 * h;
    const double t = top + inset, b = bottom - inset, xr = w - inset - 2, xl = inset + 2;
    // The control points sit c away from the tips' height, 18 percent of the oval's height (about
    // 11.8 of 65.36). That slant makes the curves meet at an angle, so the tips are pointed; with
    // c at 0 they would be round.
    const double c = (b - t) * 0.18, m = (t + b) / 2;
    QPainterPath path(QPointF(cx, t));
    path.quadTo(QPointF(xr, t + c), QPointF(xr, m));
    path.quadTo(QPointF(xr, b - c), QPointF(cx, b));
    path.quadTo(QPointF(xl, b - c), QPointF(xl, m));
    path.quadTo(QPointF(xl, t + c), QPointF(cx, t));
    path.closeSubpath();
    return path;
}

// A mark is drawn in the medallion, scaled down to fit between its insets.
class Medallion : public QWidget {
public:
    Medallion(QString label, const CardChrome& chrome, QWidget* parent)
        : QWidget(parent), m_label(std::move(label)), m_chrome(chrome) {
        // The oval is computed from this size, so the label's room below has to change along with
        // it.
        setFixedSize(62, 86);
        setAccessibleName(m_label);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintMedallion(p, size(), m_chrome.accent, withOpacity(m_chrome.accent, 0.16), m_chrome.surface);
        QFont font = cardFont(15, 900);
        // 62 less 30 leaves 32 for the label, well within the inner oval's widest 46. A label that
        // measures 48 at size 15 is drawn at 15 * 32 / 48 = 10; one that fits keeps 15.
        const double room = width() - 30;
        const double wide = QFontMetricsF(font).horizontalAdvance(m_label);
        if (wide > room && wide > 0) setLogicalPixelSize(font, 15 * room / wide);
        p.setFont(font);
        p.setPen(m_chrome.accentInk);
        p.drawText(QRectF(rect()), Qt::AlignCenter, m_label);
    }

private:
    QString m_label;
    CardChrome m_chrome;
};

// Where a cell stands relative to the eighth of the card's own mark: before it, on it or after it.
enum class CellState { passed, current, upcoming };

// One eighth of the hizb track. It rises into place on entrance, later
// cells a little after earlier ones.
class TrackCell : public QAbstractButton {
public:
    // The time passed in is the length of the entrance, not a wait before it. All cells start
    // together and the ones with longer times settle later, which gives the wave along the track.
    TrackCell(QString label, CellState state, int delayMs, const CardChrome& chrome, QWidget* parent)
        : QAbstractButton(parent), m_state(state), m_chrome(chrome) {
        setText(std::move(label));
        setFixedHeight(44);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_entrance.setStartValue(0.0);
        m_entrance.setEndValue(1.0);
        m_entrance.setDuration(delayMs);
        m_entrance.setEasingCurve(QEasingCurve::OutCubic);
        connect(&m_entrance, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_shown = v.toDouble();
            update();
        });
        // With reduced motion the animation never starts and m_shown keeps its initial 1, so the
        // cell is drawn complete at once. Otherwise it is set to 0 before the start, so no full
        // frame can show ahead of the entrance.
        if (!platformReducesMotion()) {
            m_shown = 0;
            m_entrance.start();
        }
    }
    CellState state() const { return m_state; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(m_shown);
        // The current cell fills the widget's fixed 44, the others are 38 and centred in it. The
        // last term is the rise: an ordinary cell's top goes from 3 + 6 = 9 to 3, the current
        // one's from 6 to 0, as m_shown goes from 0 to 1.
        const double h = m_state == CellState::current ? 44 : 38;
        QRectF box(0.5, (height() - h) / 2 + 6 * (1 - m_shown), width() - 1, h - 1);
        QColor fill = m_chrome.surface, ink = m_chrome.muted, border = m_chrome.border;
        if (m_state == CellState::current) {
            fill = m_chrome.accent;
            ink = m_chrome.onAccent;
            border = Qt::transparent;
        } else if (m_state == CellState::passed) {
            fill = withOpacity(m_chrome.accent, 0.22);
            ink = m_chrome.accentInk;
            border = withOpacity(m_chrome.accent, 0.40);
        }
        // The transparent border of the current cell has alpha 0 and so becomes no pen at all.
        p.setPen(border.alpha() ? QPen(border, 1) : Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(box, 10, 10);
        // The focus ring is drawn inside the cell, one unit in and with a radius one smaller, so
        // it stays parallel to the edge and within the widget.
        if (hasFocus()) {
            p.setPen(QPen(m_chrome.accentInk, 1.4));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 9, 9);
        }
        QFont font = cardFont(12, m_state == CellState::current ? 900 : 700);
        // Three units are kept free on each side. The font shrinks in proportion when the word is
        // wider, so a word twice the room is drawn at 6 instead of 12.
        const double room = box.width() - 6;
        const double wide = QFontMetricsF(font).horizontalAdvance(text());
        if (wide > room && wide > 0) setLogicalPixelSize(font, 12 * room / wide);
        p.setFont(font);
        p.setPen(ink);
        p.drawText(box, Qt::AlignCenter, text());
    }
    void keyPressEvent(QKeyEvent* e) override {
        // Return and Enter are made to press the cell whatever the platform's own button keys are;
        // other keys, Space among them, keep the base class's handling. click() does nothing on a
        // disabled cell.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return click();
        QAbstractButton::keyPressEvent(e);
    }

private:
    CellState m_state;
    CardChrome m_chrome;
    // Progress of the entrance from 0 to 1, used for both opacity and rise.
    double m_shown = 1;
    QVariantAnimation m_entrance;
};

// The wrapping row of a surah's facts.
QWidget* surahChips(const SurahCardData& data, const CardChrome& chrome, QWidget* parent) {
    const bool makki = data.surah.isMakki();
    // translate puts the verse count in for %n and picks the plural form by it; formatNumerals
    // then works on the finished text. The page chip is added without a condition, unlike the juz.
    QList<CardChip> chips{
        {makki ? faSolid(0xF66B) : faSolid(0xF678), makki ? QCoreApplication::translate("CardSheets", "مكية")
                                                          : QCoreApplication::translate("CardSheets", "مدنية")},
        {faSolid(0xF518),
         formatNumerals(QCoreApplication::translate("CardSheets", "%n آية", nullptr, data.surah.ayahCount))},
    };
    // A juz the page could not find is left out rather than named wrongly.
    if (data.juz > 0)
        chips.push_back(
            {faSolid(0xF5FD), QCoreApplication::translate("CardSheets", "الجزء %1").arg(formatNumber(data.juz))});
    chips.push_back(
        {faRegular(0xF15C), QCoreApplication::translate("CardSheets", "ص %1").arg(formatNumber(data.page))});
    auto* row = new CardChipRow(chips, chrome, parent);
    row->setObjectName(QStringLiteral("surahCardChips"));
    return row;
}

// The action may open a sheet or a route of its own, so the card's sheet
// goes first; the action is copied out of the card before it closes.
void closeThen(QWidget* body, const std::function<void()>& action) {
    const std::function<void()> run = action;
    SmoothDraggableSheet::close(body);
    // Only the local copy is used from here on, as the body may not outlive the close. An empty
    // action leaves just the closing.
    if (run) run();
}

}  // namespace

// ----- thumn rules

namespace ThumnCard {

// A mark without a thumn is worded as a sajda place, whatever else it carries. One with a thumn
// but no eighth is named by its hizb alone.
QString headline(const MushafDivisionMark& mark) {
    if (!mark.thumn) return QCoreApplication::translate("CardSheets", "موضع سجدة");
    const QString h = formatNumber(mark.hizb.value_or(0));
    if (!mark.eighth) return QCoreApplication::translate("CardSheets", "الحزب %1").arg(h);
    static const QStringList ordinals{QStringLiteral("الأول"),  QStringLiteral("الثاني"), QStringLiteral("الثالث"),
                                      QStringLiteral("الرابع"), QStringLiteral("الخامس"), QStringLiteral("السادس"),
                                      QStringLiteral("السابع"), QStringLiteral("الثامن")};
    // The odd eighths fall on quarter boundaries and are named by the part of the hizb already
    // behind them: at 3 two eighths are passed, a quarter; at 5 a half; at 7 three quarters.
    switch (*mark.eighth) {
    case 1:
        return QCoreApplication::translate("CardSheets", "بداية الحزب %1").arg(h);
    case 3:
        return QCoreApplication::translate("CardSheets", "ربع الحزب %1").arg(h);
    case 5:
        return QCoreApplication::translate("CardSheets", "نصف الحزب %1").arg(h);
    case 7:
        return QCoreApplication::translate("CardSheets", "ثلاثة أرباع الحزب %1").arg(h);
    default:
        break;
    }
    const int e = *mark.eighth;
    // QList::at must not get an index outside the list, so an eighth outside 1 to 8 falls back to
    // the plain hizb name. Within the range just 2, 4, 6 and 8 arrive here: eighth 6 takes index
    // 5, the sixth ordinal.
    if (e < 1 || e > 8) return QCoreApplication::translate("CardSheets", "الحزب %1").arg(h);
    return QCoreApplication::translate("CardSheets", "الثمن %1 من الحزب %2").arg(ordinals.at(e - 1), h);
}

// A juz has two hizbs, the odd one first. Hizb 3 is odd and opens juz 2, so it reads as the first
// half; hizb 12 is even and closes juz 6, so it reads as the second.
QString trackCaption(const MushafDivisionMark& mark) {
    const int hizb = mark.hizb.value_or(0);
    return QCoreApplication::translate("CardSheets", "%1 من %2 في الحزب · %3")
        .arg(formatNumber(mark.eighth.value_or(0)), formatNumber(8),
             hizb % 2 == 1 ? QCoreApplication::translate("CardSheets", "النصف الأول من الجزء")
                           : QCoreApplication::translate("CardSheets", "النصف الثاني من الجزء"));
}

// The words repeat because they name the kind of boundary, not its position: 3 and 7 are both
// quarters, every even eighth is a plain thumn. A number outside 1 to 8 gives a null string.
QString defaultEighthLabel(int eighth) {
    static const QStringList words{QStringLiteral("حزب"), QStringLiteral("ثمن"), QStringLiteral("ربع"),
                                   QStringLiteral("ثمن"), QStringLiteral("نصف"), QStringLiteral("ثمن"),
                                   QStringLiteral("ربع"), QStringLiteral("ثمن")};
    return eighth >= 1 && eighth <= 8 ? words.at(eighth - 1) : QString();
}

// Thumn 2 leads to 1, and thumn 1 has nothing before it. A mark without a thumn has no neighbours.
// When hasThumn is given it can still veto the id, so a step never aims at an entry the list
// lacks.
std::optional<int> previousThumn(const MushafDivisionMark& mark, const ThumnCardActions& actions) {
    if (!mark.thumn || *mark.thumn < 2) return std::nullopt;
    const int id = *mark.thumn - 1;
    if (actions.hasThumn && !actions.hasThumn(id)) return std::nullopt;
    return id;
}

std::optional<int> nextThumn(const MushafDivisionMark& mark, const ThumnCardActions& actions) {
    // 479 still leads to 480, the last; 480 itself is greater than 479 and gets no next one.
    if (!mark.thumn || *mark.thumn > kThumnCount - 1) return std::nullopt;
    const int id = *mark.thumn + 1;
    if (actions.hasThumn && !actions.hasThumn(id)) return std::nullopt;
    return id;
}

}  // namespace ThumnCard

void paintMedallion(QPainter& p, const QSizeF& size, const QColor& line, const QColor& outerFill,
                    const QColor& innerFill) {
    const double w = size.width(), h = size.height();
    // These fractions must match the ones in medallionOval, otherwise the stems would no longer
    // start at the oval's tips.
    const double cx = w / 2, top = 0.12 * h, bottom = 0.88 * h;
    // The caller's pen, brush and render hints come back at restore(), so this can be called in
    // the middle of other painting.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(outerFill);
    p.setPen(QPen(line, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(medallionOval(size, 0));
    // Painted over the outer oval, so the outer fill is left showing as a band 6 wide at the
    // sides.
    p.setBrush(innerFill);
    p.setPen(QPen(line, 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(medallionOval(size, 6));
    p.setPen(QPen(line, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // At a height of 86 the upper stem runs from 10.32 up to 2 with its dot centred on 5.16; the
    // lower one mirrors it, with the dot at 80.84.
    p.drawLine(QPointF(cx, top), QPointF(cx, 2));
    p.drawLine(QPointF(cx, bottom), QPointF(cx, h - 2));
    p.setPen(Qt::NoPen);
    p.setBrush(line);
    p.drawEllipse(QPointF(cx, top / 2), 2.2, 2.2);
    p.drawEllipse(QPointF(cx, h - top / 2), 2.2, 2.2);
    p.restore();
}

// ----- surah card

SurahCardBody::Shape SurahCardBody::shapeFor(int width) {
    // Both limits belong to the wider shape: 720 is side by side, 719 a stacked row, 480 still a
    // stacked row and 479 a column.
    if (width >= 720) return Shape::sideBySide;
    return width >= 480 ? Shape::stackedRow : Shape::stackedColumn;
}

SurahCardBody::SurahCardBody(SurahCardData data, SurahCardActions actions, QWidget* parent)
    : QWidget(parent), m_data(std::move(data)), m_actions(std::move(actions)) {
    setObjectName(QStringLiteral("mushafSurahCard"));
    setLayoutDirection(Qt::RightToLeft);
    const CardChrome chrome = CardChrome::current();
    const QColor gold = chrome.tint(kCardGold);

    // Made as a plain QBoxLayout because arrange() turns its direction, which it reaches by
    // casting layout() back to this type.
    auto* root = new QBoxLayout(QBoxLayout::TopToBottom, this);
    root->setContentsMargins(20, 12, 20, 20);
    auto* info = new QWidget(this);
    // arrange() finds this box and surahCardActions by object name, so renaming either here means
    // renaming it there.
    info->setObjectName(QStringLiteral("surahCardInfo"));
    auto* infoColumn = new QVBoxLayout(info);
    infoColumn->setContentsMargins(0, 0, 0, 0);
    infoColumn->setSpacing(12);

    auto* identity = new QHBoxLayout;
    identity->setSpacing(14);
    auto* tile = new NumberTile(formatNumber(m_data.surah.num), gold, info);
    tile->setObjectName(QStringLiteral("surahCardNumber"));
    identity->addWidget(tile, 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    auto* glyph = new SurahNameGlyph(std::nullopt, m_data.surah.nameAr, 17, chrome.ink, 1.5, info);
    glyph->setObjectName(QStringLiteral("surahCardName"));
    glyph->setFont(cardFont(20, 800));
    // Full width: the name sits at the row's start (right) end.
    names->addWidget(glyph);
    // The English name reads left to right but stands at the right edge under the Arabic one.
    // AlignAbsolute keeps Qt from swapping right and left for the layout direction.
    auto* english = cardLabel(m_data.surah.nameEn, cardFont(12, 400), chrome.muted, info);
    english->setObjectName(QStringLiteral("surahCardEnglish"));
    english->setLayoutDirection(Qt::LeftToRight);
    english->setAlignment(Qt::AlignRight | Qt::AlignVCenter | Qt::AlignAbsolute);
    names->addWidget(english);
    identity->addLayout(names, 1);
    infoColumn->addLayout(identity);
    infoColumn->addWidget(surahChips(m_data, chrome, info));
    // Takes up the spare height, so the contents stay at the top when the card stands beside a
    // taller column of buttons.
    infoColumn->addStretch(1);
    root->addWidget(info);

    struct Entry {
        const char* name;
        FaGlyph icon;
        const char* label;
        bool primary;
        std::function<void()> run;
    };
    // QT_TRANSLATE_NOOP only marks the labels for the translators; the real lookup is the
    // translate call in the loop, with the same context. The loop skips an entry whose action is
    // empty, so it gets no button.
    const Entry entries[] = {
        {"surahCardPlay", faSolid(0xF04B), QT_TRANSLATE_NOOP("CardSheets", "تشغيل السورة"), true, m_actions.play},
        {"surahCardTafsir", faSolid(0xF518), QT_TRANSLATE_NOOP("CardSheets", "التفسير"), false, m_actions.tafsir},
        {"surahCardExport", faSolid(0xF56E), QT_TRANSLATE_NOOP("CardSheets", "تصدير السورة"), false,
         m_actions.exportSurah}};
    auto* actionsBox = new QWidget(this);
    actionsBox->setObjectName(QStringLiteral("surahCardActions"));
    auto* actionsRow = new QBoxLayout(QBoxLayout::TopToBottom, actionsBox);
    actionsRow->setContentsMargins(0, 0, 0, 0);
    actionsRow->setSpacing(8);
    for (const Entry& e : entries) {
        if (!e.run) continue;
        auto* button = new CardActionButton(e.icon, QCoreApplication::translate("CardSheets", e.label), e.primary,
                                            false, chrome, gold, actionsBox);
        button->setObjectName(QString::fromLatin1(e.name));
        // Each handler keeps its own copy of the action, since the entries array ends with the
        // constructor.
        connect(button, &QAbstractButton::clicked, this, [this, run = e.run] { closeThen(this, run); });
        actionsRow->addWidget(button);
    }
    // Without buttons the box is hidden, and a hidden widget takes neither room nor spacing in the
    // layout.
    actionsBox->setVisible(actionsRow->count() > 0);
    root->addWidget(actionsBox);
    root->addStretch(1);
    // The width here is the one the widget has before any layout placed it, so this pass just
    // gives a valid start; resizeEvent corrects it.
    arrange();
}

void SurahCardBody::arrange() {
    const Shape shape = shapeFor(width());
    // The layout is touched only when the shape changes, which keeps a resize by dragging cheap.
    // m_arranged lets the first pass through even when its result equals the initial
    // stackedColumn.
    if (m_arranged && shape == m_shape) return;
    m_arranged = true;
    m_shape = shape;
    auto* root = static_cast<QBoxLayout*>(layout());
    QWidget* actions = findChild<QWidget*>(QStringLiteral("surahCardActions"));
    auto* row = static_cast<QBoxLayout*>(actions->layout());
    const bool side = shape == Shape::sideBySide;
    // In this right-to-left widget Qt mirrors LeftToRight, so the information stands on the right
    // and the buttons on its left, with 3 parts of the width to their 2. Stacked, both stretches
    // go back to 0.
    root->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    root->setSpacing(side ? 20 : 16);
    root->setStretch(0, side ? 3 : 0);
    root->setStretch(1, side ? 2 : 0);
    // Buttons share a row only in the middle shape. Beside the information they form a column
    // again, as their part of the width is narrow.
    row->setDirection(shape == Shape::stackedRow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    for (QPushButton* b : actions->findChildren<QPushButton*>())
        if (auto* button = dynamic_cast<CardActionButton*>(b)) button->setCentred(shape == Shape::stackedRow);
    if (auto* info = findChild<QWidget*>(QStringLiteral("surahCardInfo")))
        static_cast<QBoxLayout*>(info->layout())->setSpacing(side ? 14 : 12);
}

void SurahCardBody::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    arrange();
}

// ----- thumn card

ThumnCardBody::ThumnCardBody(ThumnCardData data, ThumnCardActions actions, QWidget* parent)
    : QWidget(parent), m_data(std::move(data)), m_actions(std::move(actions)) {
    setObjectName(QStringLiteral("mushafThumnCard"));
    setLayoutDirection(Qt::RightToLeft);
    const CardChrome chrome = CardChrome::current();
    // Refers to the member, not to the parameter, which has already been moved from.
    const MushafDivisionMark& mark = m_data.mark;

    auto* root = new QBoxLayout(QBoxLayout::TopToBottom, this);
    root->setContentsMargins(20, 12, 20, 20);
    auto* info = new QWidget(this);
    info->setObjectName(QStringLiteral("thumnCardInfo"));
    auto* column = new QVBoxLayout(info);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* identity = new QHBoxLayout;
    identity->setSpacing(14);
    identity->addWidget(new Medallion(mark.label, chrome, info), 0, Qt::AlignTop);
    auto* heads = new QVBoxLayout;
    heads->setSpacing(3);
    auto* headline = cardLabel(ThumnCard::headline(mark), cardFont(20, 800), chrome.ink, info, true);
    headline->setObjectName(QStringLiteral("thumnCardTitle"));
    heads->addWidget(headline);
    // Only known parts are listed, and the page is always among them. A mark with neither juz nor
    // thumn shows the page alone, without a separator.
    QStringList meta;
    if (m_data.juz) meta << QCoreApplication::translate("CardSheets", "الجزء %1").arg(formatNumber(*m_data.juz));
    if (mark.thumn)
        meta << QCoreApplication::translate("CardSheets", "الثمن %1 من %2")
                    .arg(formatNumber(*mark.thumn), formatNumber(ThumnCard::kThumnCount));
    meta << QCoreApplication::translate("CardSheets", "ص %1").arg(formatNumber(mark.page));
    auto* metaLine = cardLabel(meta.join(QStringLiteral(" · ")), cardFont(12, 600), chrome.muted, info, true);
    metaLine->setObjectName(QStringLiteral("thumnCardMeta"));
    heads->addWidget(metaLine);
    // A sajda mark without a thumn already says so in its headline; the pill is for a thumn that
    // has a sajda as well.
    if (mark.sajda && mark.thumn) {
        heads->addSpacing(3);
        auto* pill =
            new KitPill(QStringLiteral("cardFlag"), QCoreApplication::translate("CardSheets", "وفيه سجدة"), info);
        pill->setGlyph(faSolid(0xF683));
        pill->setTone(chrome.accent, chrome.accentInk);
        // The glyph stands on the right whatever the interface's direction.
        pill->setLayoutDirection(Qt::RightToLeft);
        pill->setObjectName(QStringLiteral("thumnCardSajda"));
        // At the start edge: a plain right alignment is mirrored to the left
        // in this right-to-left column.
        heads->addWidget(pill, 0, Qt::AlignLeading);
    }
    heads->addStretch(1);
    identity->addLayout(heads, 1);
    column->addLayout(identity);

    if (mark.thumn) {
        column->addSpacing(16);
        auto* track = new QWidget(info);
        track->setObjectName(QStringLiteral("thumnCardTrack"));
        auto* cells = new QHBoxLayout(track);
        cells->setContentsMargins(0, 0, 0, 0);
        cells->setSpacing(4);
        // Without an eighth this is 0, which matches no cell and has none before it, so all eight
        // are drawn as upcoming.
        const int e = mark.eighth.value_or(0);
        const bool canGo = static_cast<bool>(m_actions.step);
        for (int k = 1; k <= 8; ++k) {
            // Cells count from 1 and the array from 0, so cell 4 reads divisions[3]. A missing
            // mark still gets a cell, with the default word, but can't be pressed.
            const std::optional<MushafDivisionMark>& cellMark = m_data.divisions[size_t(k - 1)];
            const QString word = cellMark ? cellMark->label : ThumnCard::defaultEighthLabel(k);
            // With e at 3, cells 1 and 2 are passed, 3 is current and 4 to 8 are upcoming.
            const CellState state = k == e ? CellState::current : (k < e ? CellState::passed : CellState::upcoming);
            // The entrance lasts 260 ms for the first cell and 45 ms more for each one after it,
            // up to 575 ms for the eighth.
            auto* cell = new TrackCell(word, state, 260 + 45 * (k - 1), chrome, track);
            cell->setObjectName(QStringLiteral("thumnDivision%1").arg(k));
            cell->setAccessibleName(
                QCoreApplication::translate("CardSheets", "%1، %2 من %3").arg(word, formatNumber(k), formatNumber(8)));
            // A cell leads somewhere only with a step action, a mark that has a thumn, and a place
            // other than the current one.
            const bool target = canGo && cellMark && cellMark->thumn && state != CellState::current;
            cell->setEnabled(target || state == CellState::current);
            // Checkable has to come first, because Qt ignores setChecked on a button that isn't
            // checkable. The checked state also lets assistive tools tell which eighth is current.
            cell->setCheckable(state == CellState::current);
            cell->setChecked(state == CellState::current);
            cell->setFocusPolicy(target ? Qt::StrongFocus : Qt::NoFocus);
            cell->setCursor(target ? Qt::PointingHandCursor : Qt::ArrowCursor);
            if (target) {
                const int id = *cellMark->thumn;
                connect(cell, &QAbstractButton::clicked, this, [this, id] {
                    // The step is copied out of the body and held by the inner function, so the
                    // move doesn't need the body once the sheet has closed.
                    const auto step = m_actions.step;
                    closeThen(this, [step, id] { step(id); });
                });
            } else {
                // The current cell is enabled and checkable, so a click would uncheck it; letting
                // the mouse pass through, along with having no focus, prevents that.
                cell->setAttribute(Qt::WA_TransparentForMouseEvents);
            }
            cells->addWidget(cell, 1);
        }
        column->addWidget(track);
        column->addSpacing(8);
        auto* caption = cardLabel(ThumnCard::trackCaption(mark), cardFont(12, 400), chrome.faint, info);
        caption->setObjectName(QStringLiteral("thumnCardCaption"));
        caption->setAlignment(Qt::AlignCenter);
        column->addWidget(caption);
    }

    // Either the opening words or a known surah is enough for the box. Inside it the words need a
    // title that isn't empty, and the place line needs both a surah name and an ayah.
    const bool opening = (m_data.title && !m_data.title->isEmpty()) || mark.surah;
    if (opening) {
        column->addSpacing(14);
        auto* box = new CardBox(chrome, info);
        box->setObjectName(QStringLiteral("thumnCardOpening"));
        auto* lines = new QVBoxLayout(box);
        lines->setContentsMargins(14, 10, 14, 10);
        lines->setSpacing(4);
        lines->addWidget(cardLabel(mark.thumn ? QCoreApplication::translate("CardSheets", "يبدأ عند")
                                              : QCoreApplication::translate("CardSheets", "السجدة عند"),
                                   cardFont(12, 700), chrome.accentInk, box));
        if (m_data.title && !m_data.title->isEmpty()) {
            auto* words =
                cardLabel(*m_data.title, AppTextStyles::quranText(21, 400, 1.9).font(), chrome.ink, box, true);
            words->setObjectName(QStringLiteral("thumnCardWords"));
            lines->addWidget(words);
        }
        if (m_data.surahName && !m_data.surahName->isEmpty() && mark.ayah) {
            auto* where = cardLabel(*m_data.surahName + QLatin1Char(' ') + formatNumber(*mark.ayah), cardFont(12, 400),
                                    chrome.muted, box);
            where->setObjectName(QStringLiteral("thumnCardWhere"));
            lines->addWidget(where);
        }
        column->addWidget(box);
    }
    column->addStretch(1);
    root->addWidget(info);

    auto* actionsBox = new QWidget(this);
    actionsBox->setObjectName(QStringLiteral("thumnCardActions"));
    auto* actionsColumn = new QVBoxLayout(actionsBox);
    actionsColumn->setContentsMargins(0, 0, 0, 0);
    actionsColumn->setSpacing(0);
    // The reference captures are used only while the constructor runs. What the click needs, the
    // body's pointer and the action, is held by the handler itself.
    const auto addButton = [&](const char* name, FaGlyph icon, const QString& label, bool primary, bool compact,
                               std::function<void()> run) {
        auto* button = new CardActionButton(icon, label, primary, compact, chrome, chrome.accent, actionsBox);
        button->setObjectName(QString::fromLatin1(name));
        button->setCentred(true);
        connect(button, &QAbstractButton::clicked, this, [this, run = std::move(run)] { closeThen(this, run); });
        actionsColumn->addWidget(button);
    };
    if (m_actions.listen)
        addButton("thumnCardListen", faSolid(0xF04B),
                  mark.thumn ? QCoreApplication::translate("CardSheets", "استمع من أول الثمن")
                             : QCoreApplication::translate("CardSheets", "استمع من هذه الآية"),
                  true, false, m_actions.listen);
    if (m_actions.tafsir) {
        // The gap belongs between two buttons, so it is left out when the tafsir button is the
        // first.
        if (m_actions.listen) actionsColumn->addSpacing(8);
        addButton("thumnCardTafsir", faSolid(0xF518), QCoreApplication::translate("CardSheets", "التفسير"), false, true,
                  m_actions.tafsir);
    }
    const std::optional<int> previous = ThumnCard::previousThumn(mark, m_actions);
    const std::optional<int> next = ThumnCard::nextThumn(mark, m_actions);
    // One neighbour is enough for the row, and then both buttons are made, the one without a
    // target disabled. At thumn 1 the previous button is grey and the next one goes to 2.
    if (m_actions.step && (previous || next)) {
        actionsColumn->addSpacing(6);
        auto* steps = new QHBoxLayout;
        steps->setSpacing(8);
        const auto addStep = [&](const char* name, const QString& label, FaGlyph icon, bool iconFirst,
                                 std::optional<int> to) {
            auto* button = new CardStepButton(label, icon, iconFirst, chrome, actionsBox);
            button->setObjectName(QString::fromLatin1(name));
            button->setEnabled(to.has_value());
            if (to) {
                const int id = *to;
                connect(button, &QAbstractButton::clicked, this, [this, id] {
                    const auto step = m_actions.step;
                    closeThen(this, [step, id] { step(id); });
                });
            }
            steps->addWidget(button, 1);
        };
        // The row runs from right to left, so the previous button, added first, stands on the
        // right and the next one on the left.
        addStep("thumnCardPrevious", QCoreApplication::translate("CardSheets", "الثمن السابق"), faSolid(0xF054), true,
                previous);
        addStep("thumnCardNext", QCoreApplication::translate("CardSheets", "الثمن التالي"), faSolid(0xF053), false,
                next);
        actionsColumn->addLayout(steps);
    }
    actionsColumn->addStretch(1);
    // The buttons are looked for directly because the column's count is never 0: the stretch just
    // added is an item too.
    actionsBox->setVisible(!actionsBox->findChildren<QAbstractButton*>().isEmpty());
    root->addWidget(actionsBox);
    root->addStretch(1);
    arrange();
}

void ThumnCardBody::arrange() {
    const bool side = width() >= 720;
    // The flag is needed because m_sideBySide starts as false; without it a narrow first pass
    // would return before setting the spacing.
    if (m_arranged && side == m_sideBySide) return;
    m_arranged = true;
    m_sideBySide = side;
    auto* root = static_cast<QBoxLayout*>(layout());
    // As on the surah card, the row is mirrored and the information takes the right side. The
    // action column needs no turning here, as its buttons are stacked in both layouts.
    root->setDirection(side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    root->setSpacing(side ? 20 : 18);
    root->setStretch(0, side ? 3 : 0);
    root->setStretch(1, side ? 2 : 0);
}

void ThumnCardBody::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    arrange();
}

// ----- sheets

namespace {
AdaptiveSheetOptions cardSheet(double minSize, double maxSize, std::function<QWidget*()> build) {
    AdaptiveSheetOptions options;
    options.minSize = minSize;
    options.maxSize = maxSize;
    // The widget handed to the builder is ignored and the body is made without a parent, so
    // whoever calls the builder has to take it over.
    options.builder = [build = std::move(build)](QWidget*) { return build(); };
    return options;
}
}  // namespace

// The lambda isn't mutable, so its captures are const and the body receives copies of them.
// Running the builder again would therefore give another complete card.
SheetRoute* showSurahCard(QWidget* context, SurahCardData data, SurahCardActions actions) {
    return openAdaptiveSheet(context, 0.42,
                             cardSheet(0.32, 0.7, [data = std::move(data), actions = std::move(actions)] {
                                 return new SurahCardBody(data, actions);
                             }));
}

// Works as showSurahCard does, with larger limits, 0.36 to 0.8 against 0.32 to 0.7, for a card
// that can also hold the track, the opening words and the step row.
SheetRoute* showThumnCard(QWidget* context, ThumnCardData data, ThumnCardActions actions) {
    return openAdaptiveSheet(context, 0.5, cardSheet(0.36, 0.8, [data = std::move(data), actions = std::move(actions)] {
                                 return new ThumnCardBody(data, actions);
                             }));
}
