/*
 * Shows the hadiths of the current collection as one virtual list of painted rows, with section
 * headings between them, a search field above and a sheet that jumps to a section. The
 * controller's observables and the search field both lead to rebuild(), which picks a face or
 * filters the hadiths and hands the resulting rows to the model. The view's delegate measures and
 * paints those rows, and the view turns clicks and keys into callbacks that the screen answers.
 * Painting, measuring and hit testing share the same constants and styles and have to change
 * together. Bookmarks are read from the controller while painting, so a repaint is enough to
 * refresh them.
 */
#include "features/hadith/hadith_list_screen.h"

#include "core/l10n/numerals.h"
#include "ui/layout/adaptive_lane.h"
#include "core/startup/detached_task.h"
#include "ui/theme/app_colors.h"
#include "ui/theme/app_text_styles.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "ui/widgets/gradient_sliver_app_bar.h"
#include "ui/widgets/round_glyph_button.h"
#include "ui/widgets/route_navigator.h"
#include "ui/widgets/share_sheet.h"
#include "ui/widgets/sheets/smooth_draggable_sheet.h"
#include "ui/widgets/text_colour.h"
#include "ui/widgets/thin_scroll_bars.h"
#include "features/hadith/hadith_controller.h"
#include "platform/base/observable.h"
#include "features/hadith/hadith_widgets.h"

#include <QCoreApplication>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

using hadith_texts::Row;
using hadith_texts::Rows;
using hadith_texts::Section;

namespace {

constexpr FaGlyph kBookmarkOn = faSolid(0xF02E);
constexpr FaGlyph kBookmarkOff = faRegular(0xF02E);
constexpr FaGlyph kChevronLeft = faSolid(0xF053);
constexpr FaGlyph kBook = faSolid(0xF518);
constexpr FaGlyph kSearch = faSolid(0xF002);
constexpr FaGlyph kClear = faSolid(0xF00D);
constexpr FaGlyph kList = faSolid(0xF03A);

// Geometry of a hadith row, used for its height, its painting and its click areas alike. A change
// here moves all three together; a number written into just one of them would put them out of
// step.
constexpr int kPad = 14;
constexpr int kCircle = 34;
constexpr int kButton = 36;
constexpr int kGap = 12;

// Used both to measure the title in hadithRowHeight() and to paint it, so the room kept for it
// fits what is drawn. The same holds for the other styles below.
AppTextStyle titleStyle() {
    AppTextStyle s = AppTheme::of(nullptr).text.bodyMedium;
    s.size = 15;
    s.weight = 700;
    s.height = 1.5;
    return s;
}
AppTextStyle textStyle() { return AppTextStyles::hadithText(18, 1.85); }
AppTextStyle sectionTitleStyle() {
    AppTextStyle s = AppTheme::of(nullptr).text.bodyMedium;
    s.size = 14.5;
    s.weight = 700;
    s.height = 1.45;
    return s;
}
AppTextStyle sectionRangeStyle() {
    AppTextStyle s = AppTheme::of(nullptr).text.bodySmall;
    s.size = 12;
    s.height = 1.4;
    return s;
}

// The hadith block between the number circle and the buttons.
qreal textWidth(int rowWidth) { return rowWidth - 2 * kPad - kCircle - kButton - 2 * kGap; }

// The taller of the text and the column of three buttons sets the height. The buttons take 3 * 36
// = 108, so no row is lower than 108 + 28 + 10 = 146. The last 10 are the gap below the card,
// which paintHadith() leaves free. In a row 400 wide the text is measured at 400 - 28 - 34 - 36 -
// 24 = 278.
int hadithRowHeight(const HadithModel& h, int width) {
    const qreal w = textWidth(width);
    int content = highlightedTextHeight(h.textAr, textStyle(), w, 3);
    // The 4 is the space between title and text; paintHadith() moves down by the same sum.
    if (h.titleAr) content += highlightedTextHeight(*h.titleAr, titleStyle(), w, 1) + 4;
    const int buttons = 3 * kButton;
    return qMax(content, buttons) + 2 * kPad + 10;
}

// Adds the gap above the box, the padding of 10 at top and bottom, and 9 below the box. The first
// row has no gap above, so with text no taller than the 28 circle it is 28 + 20 + 9 = 57 high and
// a later one 71.
int sectionRowHeight(const Section& s, int width, bool first) {
    const qreal w = width - 12 * 2 - 28 - 10;
    const int inner = highlightedTextHeight(s.title, sectionTitleStyle(), w, 2) +
                      highlightedTextHeight(s.rangeLabel(), sectionRangeStyle(), w, 1);
    return (first ? 0 : 14) + qMax(28, inner) + 2 * 10 + 9;
}

// Measures and paints both kinds of row. A row either holds a hadith or, when that is empty, names
// its section by an index into the sections list, and each method branches on this.
class RowDelegate : public QStyledItemDelegate {
public:
    RowDelegate(HadithRowsView* view, HadithController& controller)
        : QStyledItemDelegate(view), m_view(view), m_controller(controller) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        // The width comes from the viewport and not from the option, so heights hold for one width
        // only; resizeEvent() of the view asks for a new layout for that reason.
        const int width = m_view->viewport()->width();
        const auto& rows = m_view->rowsModel().rows();
        const Row& row = rows.rows.at(index.row());
        const int h = row.hadith ? hadithRowHeight(*row.hadith, width)
                                 : sectionRowHeight(rows.sections.at(row.section), width, index.row() == 0);
        return {width, h};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto& model = m_view->rowsModel();
        const Row& row = model.rows().rows.at(index.row());
        const AppTheme& theme = m_view->theme();
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // Only hadith rows get the query, so matches are marked in titles and texts but not in
        // section headings.
        if (row.hadith)
            paintHadith(p, option, index, *row.hadith, model.query(), theme);
        else
            paintSection(p, option, index, model.rows().sections.at(row.section), theme);
        p->restore();
    }

private:
    void paintHadith(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index, const HadithModel& h,
                     const QString& query, const AppTheme& theme) const {
        // The 10 taken off the bottom is the gap to the next card that hadithRowHeight() added.
        const QRectF card = QRectF(option.rect).adjusted(1, 1, -1, -10);
        // The soft shadow, the same shape moved down by 2, is drawn in the light theme only, and
        // first so that the card covers it.
        if (!theme.dark) {
            p->setPen(Qt::NoPen);
            p->setBrush(QColor(0, 0, 0, 12));
            p->drawRoundedRect(card.translated(0, 2), 20, 20);
        }
        p->setPen(QPen(theme.cardBorder, 1));
        p->setBrush(theme.cardFill);
        p->drawRoundedRect(card, 20, 20);
        // Marks the current row only while the list itself has the keyboard focus, since that is
        // when the row keys act on it.
        if (option.state & QStyle::State_HasFocus && m_view->hasFocus()) {
            p->setBrush(Qt::NoBrush);
            p->setPen(QPen(AppColors::gold(), 1.6));
            p->drawRoundedRect(card.adjusted(1, 1, -1, -1), 19, 19);
        }
        const QColor accentInk = AppColors::accentInkFor(theme.dark);
        // The number circle at the start edge (the right).
        const QRectF circle(card.right() - kPad - kCircle, card.top() + kPad, kCircle, kCircle);
        p->setPen(Qt::NoPen);
        p->setBrush(withOpacity(AppColors::gold(), 0.12));
        p->drawEllipse(circle);
        p->setPen(accentInk);
        // Numbers of four digits or more get a smaller font to stay inside the circle: 999 is
        // drawn at 13, 1000 at 10.5.
        p->setFont(bodyFont(h.number > 999 ? 10.5 : 13, 700));
        p->drawText(circle, Qt::AlignCenter, formatNumerals(QString::number(h.number)));
        // The text block.
        const qreal w = textWidth(option.rect.width());
        // Works from the right edge to the left. In a row 400 wide the card ends at 399, the
        // circle starts at 351 and the text runs from 61 to 339, clear of the buttons, which end
        // at 51.
        const qreal x = circle.left() - kGap - w;
        qreal y = card.top() + kPad;
        if (h.titleAr) {
            paintHighlightedText(*p, QPointF(x, y), w, *h.titleAr, query, titleStyle(), theme.onSurface, accentInk, 1);
            y += highlightedTextHeight(*h.titleAr, titleStyle(), w, 1) + 4;
        }
        paintHighlightedText(*p, QPointF(x, y), w, h.textAr, query, textStyle(), withOpacity(theme.onSurface, 0.72),
                             accentInk, 3);
        // The buttons at the end edge.
        const QColor muted = AppColors::mutedTextFor(theme.dark);
        // Asked for at each paint instead of being stored in the row, so a toggled favourite needs
        // a repaint of the viewport but no new rows.
        const bool favourite = m_controller.isFavorite(h.id);
        // Each icon is drawn in the rectangle that partAt() tests for clicks, so picture and click
        // area cannot drift apart.
        const auto icon = [&](HadithRowsView::Part part, FaGlyph glyph, const QColor& color) {
            FaIcon::paint(*p, m_view->partRect(index, part), glyph, 15, color);
        };
        icon(HadithRowsView::Part::favourite, favourite ? kBookmarkOn : kBookmarkOff,
             favourite ? AppColors::gold() : muted);
        icon(HadithRowsView::Part::open, kChevronLeft, muted);
        icon(HadithRowsView::Part::share, kHadithShareGlyph, muted);
    }

    void paintSection(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index, const Section& s,
                      const AppTheme& theme) const {
        const bool first = index.row() == 0;
        // Leaves out the same gaps that sectionRowHeight() added: 14 above, except in the first
        // row, and 9 below.
        const QRectF box = QRectF(option.rect).adjusted(1, first ? 0 : 14, -1, -9);
        p->setPen(QPen(withOpacity(AppColors::gold(), 0.25), 1));
        p->setBrush(withOpacity(AppColors::gold(), 0.09));
        p->drawRoundedRect(box, 12, 12);
        // Lays a second gold layer over the box while the jump highlight runs. Its opacity follows
        // the level and reaches 0.08 * 3 = 0.24 at full level; at level 0 nothing is drawn.
        if (m_view->highlightedRow() == index.row() && m_view->highlightLevel() > 0) {
            p->setPen(Qt::NoPen);
            p->setBrush(withOpacity(AppColors::gold(), 0.08 * m_view->highlightLevel() * 3));
            p->drawRoundedRect(box, 12, 12);
        }
        const QColor ink = AppColors::accentInkFor(theme.dark);
        const QRectF circle(box.right() - 12 - 28, box.top() + 10, 28, 28);
        p->setPen(Qt::NoPen);
        p->setBrush(withOpacity(AppColors::gold(), 0.16));
        p->drawEllipse(circle);
        FaIcon::paint(*p, circle, kBook, 12, ink);
        const qreal w = box.width() - 12 * 2 - 28 - 10;
        const qreal x = circle.left() - 10 - w;
        paintHighlightedText(*p, QPointF(x, box.top() + 10), w, s.title, {}, sectionTitleStyle(), ink, ink, 2);
        // The title may take one or two lines, so its measured height decides where the range line
        // starts.
        const int th = highlightedTextHeight(s.title, sectionTitleStyle(), w, 2);
        paintHighlightedText(*p, QPointF(x, box.top() + 10 + th), w, s.rangeLabel(), {}, sectionRangeStyle(),
                             withOpacity(ink, 0.78), ink, 1);
    }

    HadithRowsView* m_view;
    HadithController& m_controller;
};

// The index sheet's list of sections, painted as tiles.
class SectionTileDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        // Tiles have a fixed height: 66 for the card and 8 for the gap below, which paint() cuts
        // off again.
        return {option.rect.width(), 66 + 8};
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const AppTheme& theme = AppTheme::of(nullptr);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(option.rect).adjusted(2, 0, -2, -8);
        p->setPen(QPen(option.state & QStyle::State_Selected ? AppColors::gold() : theme.cardBorder, 1));
        p->setBrush(theme.scaffoldBackground);
        p->drawRoundedRect(card, 14, 14);
        FaIcon::paint(*p, QRectF(card.left() + 12, card.top(), 16, card.height()), kChevronLeft, 11,
                      AppColors::mutedTextFor(theme.dark));
        // Keeps 14 free on the right and 40 on the left, where the chevron takes the space from 12
        // to 28.
        const qreal w = card.width() - 14 - 40;
        const qreal x = card.right() - 14 - w;
        // The title is the item's display text and the range its second user role, as
        // runSectionIndex() stores them; the first user role holds the section's index and is not
        // painted.
        const QString title = index.data(Qt::DisplayRole).toString();
        const QString range = index.data(Qt::UserRole + 1).toString();
        paintHighlightedText(*p, QPointF(x, card.top() + 8), w, title, {}, sectionTitleStyle(), theme.onSurface,
                             theme.onSurface, 2);
        paintHighlightedText(*p, QPointF(x, card.top() + 8 + highlightedTextHeight(title, sectionTitleStyle(), w, 2)),
                             w, range, {}, sectionRangeStyle(), withOpacity(theme.onSurface, 0.55), theme.onSurface, 1);
        p->restore();
    }
};

// Gradients from the sheet colour to clear over the list's edges.
class EdgeFades : public QWidget {
public:
    // The widget lies over the whole list, so mouse events have to pass through it or the tiles
    // could not be clicked or scrolled.
    explicit EdgeFades(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override {
        const QColor page = AppTheme::of(this).scaffoldBackground;
        QPainter p(this);
        // Both gradients end in the page colour at zero opacity, so the list shows through fully
        // beyond the top 18 and bottom 28 pixels.
        QLinearGradient top(0, 0, 0, 18);
        top.setColorAt(0, page);
        top.setColorAt(1, withOpacity(page, 0));
        p.fillRect(QRect(0, 0, width(), 18), top);
        QLinearGradient bottom(0, height() - 28, 0, height());
        bottom.setColorAt(0, withOpacity(page, 0));
        bottom.setColorAt(1, page);
        p.fillRect(QRect(0, height() - 28, width(), 28), bottom);
    }
};

// A pill-shaped search field with a magnifying glass and, while there is
// text, a clear button.
QWidget* searchPill(const QString& hint, QLineEdit** fieldOut, std::function<void(const QString&)> changed,
                    const QString& objectName) {
    // The box is returned for the caller's layout and the line edit inside it is handed out
    // through fieldOut. Neither box nor field has a parent yet; the layouts they are added to give
    // them one.
    auto* box = new QWidget;
    box->setObjectName(objectName + QStringLiteral("Box"));
    box->setAttribute(Qt::WA_StyledBackground, true);
    const AppTheme& theme = AppTheme::of(nullptr);
    // The id selector keeps border and background on the box itself; without it the child widgets
    // would take them on too.
    box->setStyleSheet(
        QStringLiteral("#%1Box { background: %2; border: 1px solid %3; border-radius: 22px; }")
            .arg(objectName, theme.cardFill.name(QColor::HexArgb), theme.cardBorder.name(QColor::HexArgb)));
    box->setFixedHeight(46);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(14, 0, 8, 0);
    row->setSpacing(8);
    row->addWidget(new FaIcon(kSearch, 14, AppColors::mutedTextFor(theme.dark)));
    auto* field = new QLineEdit;
    field->setObjectName(objectName);
    field->setPlaceholderText(hint);
    field->setFrame(false);
    field->setFont(bodyFont(14.5));
    field->setStyleSheet(QStringLiteral("background: transparent;"));
    row->addWidget(field, 1);
    auto* clear = new AdaptiveIconButton(
        kClear, [field] { field->clear(); }, QCoreApplication::translate("HadithListScreen", "مسح"), 12, 30);
    clear->setObjectName(objectName + QStringLiteral("Clear"));
    clear->setVisible(false);
    row->addWidget(clear);
    // The clear button goes by the trimmed text, so blanks alone do not show it, while the
    // callback gets the text just as typed and has to trim for itself. With the box as context,
    // the connection ends when the box is deleted.
    QObject::connect(field, &QLineEdit::textChanged, box, [clear, changed](const QString& text) {
        clear->setVisible(!text.trimmed().isEmpty());
        if (changed) changed(text);
    });
    *fieldOut = field;
    return box;
}

// The index sheet's count line: a new count fades in over 180 ms while the
// text it replaces fades out in the same place, so typing in the filter does
// not make the line flicker.
class CrossFadeLine : public QWidget {
public:
    CrossFadeLine() {
        // Both labels share one grid cell and so lie exactly on top of each other. Each needs its
        // own opacity effect before the first setProgress(), which uses them without a null check.
        auto* cell = new QGridLayout(this);
        cell->setContentsMargins(0, 0, 0, 0);
        for (QLabel* label : {&m_current, &m_leaving}) {
            label->setAlignment(Qt::AlignCenter);
            label->setGraphicsEffect(new QGraphicsOpacityEffect(label));
            cell->addWidget(label, 0, 0);
        }
        m_leaving.hide();
        m_fade.setDuration(180);
        m_fade.setStartValue(0.0);
        m_fade.setEndValue(1.0);
        QObject::connect(&m_fade, &QVariantAnimation::valueChanged, this,
                         [this](const QVariant& v) { setProgress(v.toDouble()); });
        QObject::connect(&m_fade, &QVariantAnimation::finished, this, [this] { m_leaving.hide(); });
        setProgress(1.0);
    }
    void setLook(const QFont& font, const QPalette& palette) {
        for (QLabel* label : {&m_current, &m_leaving}) {
            label->setFont(font);
            label->setPalette(palette);
        }
    }
    void setText(const QString& text) {
        // The same text again starts no fade, so a filter step that leaves the count alone is not
        // visible. The very first text is shown at once, as there is nothing for it to replace.
        if (text == m_current.text()) return;
        const bool first = m_current.text().isEmpty();
        m_leaving.setText(m_current.text());
        m_current.setText(text);
        if (first) return;
        m_leaving.show();
        // A change in mid-fade starts again from 0. Stopping an animation before its end does not
        // emit finished, so the leaving label shown just above is not hidden by it.
        m_fade.stop();
        setProgress(0.0);
        m_fade.start();
    }
    QString text() const { return m_current.text(); }
    // How far the current text has faded in, 0 to 1.
    double progress() const { return m_progress; }

private:
    // The two opacities add up to 1: at 0.25 the new text shows at 0.25 and the old one at 0.75.
    void setProgress(double t) {
        m_progress = t;
        static_cast<QGraphicsOpacityEffect*>(m_current.graphicsEffect())->setOpacity(t);
        static_cast<QGraphicsOpacityEffect*>(m_leaving.graphicsEffect())->setOpacity(1.0 - t);
    }

    // The layout makes these labels children of this widget although they are members. That works
    // because members are destroyed before the QWidget base, and a destroyed child takes itself
    // off its parent's list, so it is not deleted twice. The animation is declared after them and
    // goes first, so it cannot reach a dead label.
    QLabel m_current;
    QLabel m_leaving;
    QVariantAnimation m_fade;
    double m_progress = 1.0;
};

}  // namespace

// ----- model

void HadithRowsModel::setRows(Rows rows, QString query) {
    // Rows and query change together inside one reset, so the view never paints new rows with an
    // old query. The reset also drops the view's current index and invalidates references into the
    // old rows.
    beginResetModel();
    m_rows = std::move(rows);
    m_query = std::move(query);
    endResetModel();
}

int HadithRowsModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invalid root index has rows below it.
    return parent.isValid() ? 0 : int(m_rows.rows.size());
}

QVariant HadithRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.rows.size()) return {};
    const Row& row = m_rows.rows.at(index.row());
    // The delegate paints from the rows directly, so this text serves assistive technology and
    // other readers of the model: the hadith's number, or the section's title.
    if (role == Qt::AccessibleTextRole || role == Qt::DisplayRole) {
        if (row.hadith)
            return formatNumerals(QCoreApplication::translate("HadithListScreen", "حديث %1").arg(row.hadith->number));
        return m_rows.sections.at(row.section).title;
    }
    // A key made of the kind of row and its position, such as "section-0" or "hadith-1". It
    // belongs to the position and not to the hadith, so filtering can give it to another one.
    if (role == Qt::UserRole)
        return row.hadith ? QStringLiteral("hadith-%1").arg(index.row())
                          : QStringLiteral("section-%1").arg(index.row());
    return {};
}

// ----- view

HadithRowsView::HadithRowsView(HadithController& controller, QWidget* parent)
    : QListView(parent), m_controller(controller), m_model(new HadithRowsModel(this)) {
    setObjectName(QStringLiteral("hadithRows"));
    setModel(m_model);
    setItemDelegate(new RowDelegate(this, controller));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Kept on at all times because row heights depend on the viewport's width: a bar that came and
    // went could change that width and with it the whole layout.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setUniformItemSizes(false);
    // Each height means measuring text, so the layout is done 200 rows at a time and the window
    // can answer between batches.
    setLayoutMode(Batched);
    setBatchSize(200);
    // Rows are never selected; the current index alone marks the row that the keys act on.
    setSelectionMode(NoSelection);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    verticalScrollBar()->setSingleStep(24);
    useThinScrollBars(this);
}

const AppTheme& HadithRowsView::theme() const { return AppTheme::of(parentWidget() ? parentWidget() : this); }

// Gives a part's area in viewport coordinates, at the row's present scroll position. The buttons
// stand in a column at the left: for a row at left 0 and top 100, favourite starts at (15, 115),
// open at 151 and share at 187, each 36 square. The text part covers the rest of the card at full
// height, number circle included.
QRect HadithRowsView::partRect(const QModelIndex& index, Part part) const {
    const QRect r = visualRect(index);
    const int x = r.left() + 1 + kPad;
    const int top = r.top() + 1 + kPad;
    switch (part) {
    case Part::favourite:
        return {x, top, kButton, kButton};
    case Part::open:
        return {x, top + kButton, kButton, kButton};
    case Part::share:
        return {x, top + 2 * kButton, kButton, kButton};
    case Part::text:
        return {x + kButton + kGap, r.top(), r.width() - 2 * kPad - kButton - kGap, r.height() - 10};
    default:
        return {};
    }
}

// Headings have no parts. The rectangles do not overlap, so the order of the tests does not
// matter; a point in the padding or between buttons and text gives none.
HadithRowsView::Part HadithRowsView::partAt(const QModelIndex& index, const QPoint& at) const {
    if (!index.isValid() || !m_model->rows().rows.at(index.row()).hadith) return Part::none;
    for (Part part : {Part::favourite, Part::open, Part::share, Part::text})
        if (partRect(index, part).contains(at)) return part;
    return Part::none;
}

// Acts on release of the left button. The clicked row becomes current first, headings included, so
// that the keys carry on from there. A click that hits a part ends here; the others go on to the
// base class.
void HadithRowsView::mouseReleaseEvent(QMouseEvent* e) {
    const QModelIndex index = indexAt(e->position().toPoint());
    if (e->button() == Qt::LeftButton && index.isValid()) {
        const Row& row = m_model->rows().rows.at(index.row());
        setCurrentIndex(index);
        if (row.hadith) {
            // A copy, because a callback may lead to setRows(), after which the reference into the
            // model would dangle.
            const HadithModel h = *row.hadith;
            switch (partAt(index, e->position().toPoint())) {
            case Part::favourite:
                if (onFavourite) onFavourite(h);
                viewport()->update();
                return;
            case Part::share:
                // The row's rectangle is passed on in screen coordinates, as an anchor for the
                // share sheet.
                if (onShare)
                    onShare(h, QRect(viewport()->mapToGlobal(visualRect(index).topLeft()), visualRect(index).size()));
                return;
            case Part::open:
            case Part::text:
                if (onOpen) onOpen(h);
                return;
            default:
                break;
            }
        }
    }
    QListView::mouseReleaseEvent(e);
}

void HadithRowsView::keyPressEvent(QKeyEvent* e) {
    const QModelIndex index = currentIndex();
    // The pointer goes into the model's rows and is good only until they change, so the hadith is
    // copied before a callback runs. Headings, and a list without a current row, leave the key to
    // the base class.
    const Row* row = index.isValid() ? &m_model->rows().rows.at(index.row()) : nullptr;
    if (row && row->hadith) {
        const HadithModel h = *row->hadith;
        // Return opens; Ctrl+D keeps or drops it; Ctrl+Shift+S shares it.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
            if (onOpen) onOpen(h);
            return;
        }
        if (e->key() == Qt::Key_D && e->modifiers() == Qt::ControlModifier) {
            if (onFavourite) onFavourite(h);
            viewport()->update();
            return;
        }
        if (e->key() == Qt::Key_S && e->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)) {
            if (onShare)
                onShare(h, QRect(viewport()->mapToGlobal(visualRect(index).topLeft()), visualRect(index).size()));
            return;
        }
    }
    QListView::keyPressEvent(e);
}

void HadithRowsView::resizeEvent(QResizeEvent* e) {
    QListView::resizeEvent(e);
    // Heights follow the width.
    scheduleDelayedItemsLayout();
}

// Scrolls until the row stands at the top, as far as the range allows, and then lights it up. The
// second animation starts when the first has finished, so the light is not spent while the row is
// still moving.
void HadithRowsView::scrollToRowAndHighlight(int row) {
    const QModelIndex index = m_model->index(row, 0);
    if (!index.isValid()) return;
    QScrollBar* bar = verticalScrollBar();
    // visualRect() is relative to the viewport, so the bar's value is added to get the place in
    // the whole list. With the bar at 500 and the row 300 below the top, the target is 800, or 700
    // if that is the maximum.
    const int target = qBound(bar->minimum(), bar->value() + visualRect(index).top(), bar->maximum());
    auto* scroll = new QVariantAnimation(this);
    scroll->setDuration(420);
    scroll->setEasingCurve(QEasingCurve::OutCubic);
    scroll->setStartValue(bar->value());
    scroll->setEndValue(target);
    connect(scroll, &QVariantAnimation::valueChanged, this, [bar](const QVariant& v) { bar->setValue(v.toInt()); });
    connect(scroll, &QVariantAnimation::finished, this, [this, row] {
        // Looks the row up again by number, since the model may have been reset during the scroll
        // and the earlier index would no longer hold.
        setCurrentIndex(m_model->index(row, 0));
        // An earlier light has to end before the row changes, or two animations would write the
        // same level in turn.
        if (m_highlightAnimation) m_highlightAnimation->stop();
        m_highlightRow = row;
        // In over 250 ms, 3 s held, out over 250 ms.
        auto* light = new QVariantAnimation(this);
        light->setDuration(3500);
        light->setKeyValueAt(0, 0.0);
        // Key times are fractions of the whole: 250 / 3500 is about 0.07 and 3250 / 3500 about
        // 0.93, with level 1 held between them. The last level is 0, so no light remains
        // afterwards.
        light->setKeyValueAt(250.0 / 3500, 1.0);
        light->setKeyValueAt(3250.0 / 3500, 1.0);
        light->setKeyValueAt(1, 0.0);
        connect(light, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_highlight = v.toReal();
            viewport()->update();
        });
        m_highlightAnimation = light;
        light->start(QAbstractAnimation::DeleteWhenStopped);
    });
    scroll->start(QAbstractAnimation::DeleteWhenStopped);
}

// ----- screen

HadithListScreen::HadithListScreen(HadithController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("hadithListScreen"));
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* titles = new QWidget;
    auto* titleColumn = new QVBoxLayout(titles);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(0);
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("hadithListTitle"));
    m_title->setFont(bodyFont(17, 700));
    m_title->setAlignment(Qt::AlignCenter);
    m_subtitle = new QLabel;
    m_subtitle->setObjectName(QStringLiteral("hadithListSubtitle"));
    m_subtitle->setFont(bodyFont(12));
    m_subtitle->setAlignment(Qt::AlignCenter);
    titleColumn->addWidget(m_title);
    titleColumn->addWidget(m_subtitle);
    m_index = new AdaptiveIconButton(
        kList, [this] { openSectionIndex(); }, QCoreApplication::translate("HadithListScreen", "الفهرس"), 16, 40,
        AppColors::gold());
    m_index->setObjectName(QStringLiteral("hadithIndexButton"));
    auto* bar = new GradientSliverAppBar(
        GradientSliverAppBar::Options{.titleView = titles, .actions = {m_index}, .implyLeading = true});
    bar->setObjectName(QStringLiteral("hadithListHeader"));
    // Holds the bar at its smallest height, because the list scrolls inside its own view and not
    // under the bar.
    bar->setFixedHeight(int(bar->minExtent()));
    outer->addWidget(bar);

    m_body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(m_body);
    bodyColumn->setContentsMargins(0, 8, 0, 0);
    bodyColumn->setSpacing(16);
    m_searchBox = searchPill(
        QCoreApplication::translate("HadithListScreen", "ابحث داخل هذا الكتاب..."), &m_search,
        [this](const QString& text) { setQuery(text); }, QStringLiteral("hadithSearch"));
    bodyColumn->addWidget(m_searchBox);
    m_view = new HadithRowsView(controller, m_body);
    m_view->onOpen = [this](const HadithModel& h) { startDetached(open(h)); };
    // The toggle runs on as a detached task and may finish after the repaint that follows it here;
    // the subscription to favoriteIds repaints again once the ids change.
    m_view->onFavourite = [this](const HadithModel& h) {
        startDetached(m_controller.toggleFavorite(h));
        m_view->viewport()->update();
    };
    m_view->onShare = [this](const HadithModel& h, QRect anchor) {
        ShareSheet::shareText(this, hadith_texts::shareText(h), anchor);
    };
    bodyColumn->addWidget(m_view, 1);
    // An empty first face, so that rebuild() can delete the current one and put in another without
    // asking whether there is one. Its holder is page 1 of the stack, the body page 0.
    m_face = new QWidget;
    auto* faceHolder = new QWidget;
    auto* faceColumn = new QVBoxLayout(faceHolder);
    faceColumn->setContentsMargins(0, 0, 0, 0);
    faceColumn->addWidget(m_face);
    auto* stackHolder = new QWidget;
    m_stack = new QStackedLayout(stackHolder);
    m_stack->addWidget(m_body);
    m_stack->addWidget(faceHolder);
    outer->addWidget(stackHolder, 1);
    applyPad();

    m_subscriptions.push_back(m_controller.isLoading.subscribe([this](bool) { rebuild(); }));
    m_subscriptions.push_back(m_controller.hadiths.subscribe([this](const QList<HadithModel>&) { rebuild(); }));
    // A changed favourite alters neither the rows nor their heights, so this repaints and does not
    // rebuild.
    m_subscriptions.push_back(
        m_controller.favoriteIds.subscribe([this](const QList<qint64>&) { m_view->viewport()->update(); }));
    m_subscriptions.push_back(
        m_controller.loadError.subscribe([this](const std::optional<HadithLoadError>&) { rebuild(); }));
    rebuild();
}

HadithListScreen::~HadithListScreen() = default;

QString HadithListScreen::title() const { return m_title->text(); }
QString HadithListScreen::subtitle() const { return m_subtitle->text(); }
const Rows& HadithListScreen::rows() const { return m_view->rowsModel().rows(); }
bool HadithListScreen::indexEnabled() const { return m_index->isEnabled(); }

// Makes the text to search once per hadith and keeps it by id, so further typing only compares
// strings. The reference points into the cache and should be used before the next call, which may
// insert.
const QString& HadithListScreen::searchBlobFor(const HadithModel& hadith) {
    auto it = m_searchBlobCache.find(hadith.id);
    if (it == m_searchBlobCache.end()) it = m_searchBlobCache.insert(hadith.id, hadith_texts::searchBlob(hadith));
    return it.value();
}

void HadithListScreen::setQuery(const QString& query) {
    // Setting a different text emits textChanged, which calls this function once more with the
    // field already equal, so the recursion ends there. The outer rebuild() then finds the rows
    // cached under the same key.
    if (m_search->text() != query) m_search->setText(query);
    m_query = query;
    rebuild();
}

// Decides what the screen shows, in this order: progress, error, list. The first two apply only
// while there are no hadiths, so a reload or a failure with a list on screen leaves that list in
// place.
void HadithListScreen::rebuild() {
    const AppTheme& theme = AppTheme::of(this);
    const auto& all = m_controller.hadiths.value();
    const auto& error = m_controller.loadError.value();
    if (m_controller.isLoading.value() && all.isEmpty()) {
        delete m_face;
        m_face = hadithProgress();
        static_cast<QVBoxLayout*>(m_stack->widget(1)->layout())->addWidget(m_face);
        m_stack->setCurrentIndex(1);
        m_index->setEnabled(false);
        return;
    }
    if (error && all.isEmpty()) {
        // The old face is deleted before the new one goes into the same holder, so there is one at
        // a time. Only the general error face is given a retry action; the one for nothing
        // installed takes none.
        delete m_face;
        m_face = error->nothingInstalled
                     ? hadithNothingInstalledFace()
                     : hadithErrorFace(error->message, [this] { startDetached(m_controller.retry()); });
        static_cast<QVBoxLayout*>(m_stack->widget(1)->layout())->addWidget(m_face);
        m_stack->setCurrentIndex(1);
        m_index->setEnabled(false);
        return;
    }
    // Also reached with no hadiths, no loading and no error; the list is then empty and the
    // subtitle counts 0.
    m_stack->setCurrentIndex(0);

    const QString query = m_query.trimmed();
    const auto& current = m_controller.currentCollection();
    const std::optional<QString> name = current ? std::optional<QString>(current->nameAr) : std::nullopt;
    // The flag tells a first run from a collection without a name, as both have an empty stored
    // name. A change of name drops the search texts of the collection before.
    if (!m_cacheNamed || name != m_cacheCollectionName) {
        m_cacheNamed = true;
        m_cacheCollectionName = name;
        m_searchBlobCache.clear();
    }
    const QString key =
        name.value_or(QString()) + QLatin1Char('|') + QString::number(all.size()) + QLatin1Char('|') + query;
    // The key joins name, number of hadiths and trimmed query. While it stays the same the model
    // is not reset, so the scroll position and the current row outlast a rebuild that came from,
    // say, the loading flag.
    if (!m_rowsCached || key != m_rowsCacheKey) {
        QList<HadithModel> shown;
        if (query.isEmpty()) {
            shown = all;
        } else {
            // The whole query has to occur as one piece in the search text; its words are not
            // looked for separately.
            const QString lowered = query.toLower();
            for (const HadithModel& h : all)
                if (searchBlobFor(h).contains(lowered)) shown.append(h);
        }
        // Headings are made from the filtered hadiths, so the sections, their count and the index
        // sheet all follow the search.
        m_view->rowsModel().setRows(hadith_texts::rowsWithChapterHeaders(shown, name), query);
        m_rowsCacheKey = key;
        m_rowsCached = true;
    }
    const Rows& rows = m_view->rowsModel().rows();
    // Rows hold headings as well, so only those with a hadith count: 43 rows with 3 headings give
    // 40.
    qsizetype shownCount = 0;
    for (const Row& r : rows.rows)
        if (r.hadith) ++shownCount;
    m_title->setText(name.value_or(QCoreApplication::translate("HadithListScreen", "الأحاديث")));
    m_subtitle->setText(
        !rows.sections.isEmpty()
            ? formatNumerals(QCoreApplication::translate("HadithListScreen", "%1 حديث • %2 باب")
                                 .arg(shownCount)
                                 .arg(rows.sections.size()))
            : formatNumerals(QCoreApplication::translate("HadithListScreen", "%1 حديث").arg(shownCount)));
    setTextColour(m_subtitle, AppColors::mutedTextFor(theme.dark));
    // Without sections there is nothing to jump to; openSectionIndex() checks the same thing again
    // for itself.
    m_index->setEnabled(!rows.sections.isEmpty());
    // Needed even when the rows were kept, because colours and bookmarks are looked up while
    // painting.
    m_view->viewport()->update();
}

void HadithListScreen::applyPad() {
    // Replaces the body's side margins while keeping its top margin of 8, so search field and list
    // share one lane. It is run from the constructor and again on each resize.
    const int side = qRound(desktopLanePad(this, 820, 16));
    if (auto* column = m_body ? m_body->layout() : nullptr) column->setContentsMargins(side, 8, side, 0);
}

void HadithListScreen::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    applyPad();
}

void HadithListScreen::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::PaletteChange && m_view) {
        // Drops the cached state so that the rows are set again; the model reset makes the view
        // measure and paint every row anew under the new theme.
        m_rowsCached = false;
        rebuild();
    }
}

void HadithListScreen::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && RouteNavigator::maybePop(this)) return;
    // The platform's own Find shortcut moves the focus to the search field and leaves the text in
    // it as it is.
    if (e->matches(QKeySequence::Find)) {
        m_search->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    QWidget::keyPressEvent(e);
}

QCoro::Task<void> HadithListScreen::open(HadithModel hadith) {
    QPointer<HadithListScreen> self(this);
    co_await m_controller.openHadithDetail(this, hadith);
    // The reader may have changed a favourite, so the visible bookmarks are painted again,
    // provided the screen still exists.
    if (self) self->m_view->viewport()->update();
}

void HadithListScreen::openSectionIndex() {
    const Rows& rows = m_view->rowsModel().rows();
    if (rows.sections.isEmpty()) return;
    // The sections are copied into the coroutine's parameter, so they outlast a model reset while
    // the sheet is open.
    startDetached(runSectionIndex(rows.sections));
}

// Builds the sheet, waits for a choice and scrolls to it. The sheet answers with the position of a
// section in this copied list, which stays the same however the sheet's own filter is set.
QCoro::Task<void> HadithListScreen::runSectionIndex(QList<Section> sections) {
    QPointer<HadithListScreen> self(this);
    auto builder = [sections](QWidget*) -> QWidget* {
        auto* sheet = new QWidget;
        sheet->setObjectName(QStringLiteral("hadithIndexSheet"));
        sheet->setLayoutDirection(Qt::RightToLeft);
        const AppTheme& theme = AppTheme::of(nullptr);
        auto* column = new QVBoxLayout(sheet);
        column->setContentsMargins(16, 10, 16, 0);
        column->setSpacing(10);
        auto* grip = new QWidget;
        grip->setFixedSize(38, 4);
        grip->setAttribute(Qt::WA_StyledBackground, true);
        grip->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;")
                                .arg(withOpacity(theme.onSurface, 0.25).name(QColor::HexArgb)));
        column->addWidget(grip, 0, Qt::AlignHCenter);
        auto* title = new QLabel(QCoreApplication::translate("HadithListScreen", "فهرس الأبواب"));
        title->setFont(bodyFont(17, 700));
        title->setAlignment(Qt::AlignCenter);
        column->addWidget(title);
        auto* count = new CrossFadeLine;
        count->setObjectName(QStringLiteral("hadithIndexCount"));
        QPalette muted = title->palette();
        muted.setColor(QPalette::WindowText, AppColors::mutedTextFor(theme.dark));
        count->setLook(bodyFont(12.5), muted);
        column->addWidget(count);
        // Stays null until searchPill() below fills it in; the filter therefore works from the
        // text it is passed and does not capture the field.
        QLineEdit* field = nullptr;
        auto* list = new QListWidget;
        auto* empty = new QLabel(QCoreApplication::translate("HadithListScreen", "لا توجد أبواب مطابقة"));
        empty->setObjectName(QStringLiteral("hadithIndexEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setFont(bodyFont(14));
        empty->setPalette(muted);
        empty->hide();
        // Hides rows instead of removing them, so list row i always belongs to sections.at(i). A
        // section matches by its title or by its range label, and a blank query matches every one.
        auto filter = [sections, list, count, empty](const QString& text) {
            const QString q = text.trimmed();
            int shown = 0;
            for (int i = 0; i < list->count(); ++i) {
                const Section& s = sections.at(i);
                const bool match = q.isEmpty() || hadith_texts::matchesBookQuery(s.title, q) ||
                                   hadith_texts::matchesBookQuery(s.rangeLabel(), q);
                list->setRowHidden(i, !match);
                shown += match;
            }
            count->setText(
                q.isEmpty()
                    ? formatNumerals(QCoreApplication::translate("HadithListScreen", "%1 باب").arg(sections.size()))
                    : formatNumerals(QCoreApplication::translate("HadithListScreen", "%1 نتيجة").arg(shown)));
            // Exactly one of the list and the notice is visible, and the other leaves its room in
            // the holder.
            empty->setVisible(shown == 0);
            list->setVisible(shown > 0);
        };
        column->addWidget(searchPill(QCoreApplication::translate("HadithListScreen", "ابحث في الفهرس..."), &field,
                                     filter, QStringLiteral("hadithIndexSearch")));
        list->setObjectName(QStringLiteral("hadithIndexList"));
        list->setFrameShape(QFrame::NoFrame);
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setItemDelegate(new SectionTileDelegate(list));
        list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
        list->viewport()->setAutoFillBackground(false);
        list->setContentsMargins(0, 8, 0, 24);
        useThinScrollBars(list);
        for (int i = 0; i < sections.size(); ++i) {
            auto* item = new QListWidgetItem(sections.at(i).title, list);
            // The index is the sheet's answer; the range label is for SectionTileDelegate to
            // paint.
            item->setData(Qt::UserRole, i);
            item->setData(Qt::UserRole + 1, sections.at(i).rangeLabel());
        }
        // A click may also activate the item: the sheet closes once.
        auto closed = std::make_shared<bool>(false);
        // Each of the two connections keeps its own copy of this lambda, so the flag sits behind a
        // shared pointer; a plain captured bool would be separate in each copy and the second
        // signal would close again.
        auto choose = [list, closed](QListWidgetItem* item) {
            if (!item || *closed) return;
            *closed = true;
            SmoothDraggableSheet::close(list, item->data(Qt::UserRole));
        };
        QObject::connect(list, &QListWidget::itemClicked, list, choose);
        QObject::connect(list, &QListWidget::itemActivated, list, choose);
        auto* listHolder = new QWidget;
        auto* holderLayout = new QVBoxLayout(listHolder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        holderLayout->addWidget(list);
        holderLayout->addWidget(empty, 1);
        column->addWidget(listHolder, 1);
        // Not part of the holder's layout, as it has to cover the list instead of standing below
        // it, so no layout sets its size.
        auto* fades = new EdgeFades(listHolder);
        // The fades follow the list's size.
        struct Follow : QObject {
            QWidget* fades;
            explicit Follow(QWidget* f) : fades(f) {}
            bool eventFilter(QObject* o, QEvent* e) override {
                if (e->type() == QEvent::Resize) fades->setGeometry(static_cast<QWidget*>(o)->rect());
                // Returning false lets the holder handle its events as usual; the filter only
                // listens.
                return false;
            }
        };
        auto* follow = new Follow(fades);
        // Owned by the holder, so the filter lives as long as the widget it watches.
        follow->setParent(listHolder);
        listHolder->installEventFilter(follow);
        fades->raise();
        // Sets the first count and hides the notice. It has to come after the items are added: on
        // an empty list it would find no match and hide the list.
        filter(QString());
        field->setFocus();
        return sheet;
    };
    const QVariant chosen = co_await AppModalBottomSheet::show(builder, this, [](const QWidget*) { return 0.82; });
    // The screen may have gone while the sheet was open, and an answer without a value means that
    // no section was chosen.
    if (!self || !chosen.isValid() || chosen.isNull()) co_return;
    const int i = chosen.toInt();
    if (i < 0 || i >= sections.size()) co_return;
    self->m_view->setFocus();
    // rowIndex is the heading's row at the time the sheet was opened; if the model has become
    // shorter since, scrollToRowAndHighlight() ignores a row that is no longer there.
    self->m_view->scrollToRowAndHighlight(sections.at(i).rowIndex);
}
