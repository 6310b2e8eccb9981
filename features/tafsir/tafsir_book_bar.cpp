/*
 * Builds the tappable bar that shows one tafsir book and paints its rounded tile. The constructor
 * lays out a thumbnail, the title with the author line under it, and the gold pill, taking text
 * from the book and colours from the theme. Taps go to the callback handed to TapTarget, while
 * paintEvent picks the fill from the held state. The book is read only during construction, so
 * showing another one takes a new bar.
 */
#include "features/tafsir/tafsir_book_bar.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/fa_icon.h"
#include "features/tafsir/tafsir_ui.h"
#include "features/tafsir/tafsir_book_switcher.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

QLabel* text(const QString& s, qreal size, int weight, const QColor& color) {
    return tafsir_ui::label(s, size, weight, color, false);
}

}  // namespace

TafsirBookBar::TafsirBookBar(const LibraryBook& book, std::function<void()> onTap, QWidget* parent)
    : TapTarget(std::move(onTap), parent) {
    setObjectName(QStringLiteral("tafsirBookBar"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setLayoutDirection(Qt::RightToLeft);
    setAccessibleName(QStringLiteral("تغيير التفسير، ") + book.titleAr);
    const AppTheme& theme = AppTheme::of(nullptr);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);
    row->addWidget(new TafsirBookThumb(book, 28, 40));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* title = text(book.titleAr, 15, 800, theme.onSurface);
    title->setObjectName(QStringLiteral("tafsirBookBarTitle"));
    // The title is cut for a width of 420 once, here, so later resizing neither reveals more of it
    // nor cuts it further.
    title->setText(QFontMetrics(title->font()).elidedText(book.titleAr, Qt::ElideRight, 420));
    texts->addWidget(title);
    const QString authorLine = tafsirAuthorLine(book);
    if (!authorLine.isEmpty()) {
        QColor muted = theme.onSurface;
        muted.setAlphaF(0.58);
        QLabel* author = text(authorLine, 12.5, 400, muted);
        author->setObjectName(QStringLiteral("tafsirBookBarAuthor"));
        author->setWordWrap(true);
        // Room for two wrapped lines plus 2 pixels; a longer author line cannot make the bar
        // taller.
        author->setMaximumHeight(QFontMetrics(author->font()).lineSpacing() * 2 + 2);
        texts->addWidget(author);
    }
    row->addLayout(texts, 1);
    auto* pill = new QWidget;
    pill->setObjectName(QStringLiteral("tafsirBookBarChange"));
    pill->setAttribute(Qt::WA_StyledBackground);
    pill->setStyleSheet(
        QStringLiteral("#tafsirBookBarChange { background: rgba(197,160,89,0.16); border-radius: 13px; }"));
    auto* pillRow = new QHBoxLayout(pill);
    pillRow->setContentsMargins(10, 4, 10, 4);
    pillRow->setSpacing(6);
    pillRow->addWidget(text(QCoreApplication::translate("TafsirBookBar", "تغيير"), 13, 700, AppColors::gold()));
    pillRow->addWidget(new FaIcon(faSolid(0xF078), 9, AppColors::gold()));
    row->addWidget(pill, 0, Qt::AlignVCenter);
    // Comes last, when the thumbnail, labels and pill are already children of the bar.
    tafsir_ui::passPressesThrough(this);
}

void TafsirBookBar::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::of(this);
    // The theme is read again at each paint, unlike the label colours, which were set in the
    // constructor.
    tafsir_ui::paintTile(this, 14, isHeld() ? theme.cardFill.darker(108) : theme.cardFill, theme.cardBorder,
                         hasKeyboardFocus());
}
