/*
 * Builds a tappable row whose whole area acts as one target. The constructor lays out the chevron,
 * the texts and the book icon once, and the children let mouse events through, so pressing and
 * focus are handled by the base class. Painting adds only the feedback for those two states.
 */
#include "features/tafsir/tafsir_choice_tile.h"

#include "ui/theme/app_colors.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_contrast.h"
#include "ui/widgets/fa_icon.h"
#include "features/tafsir/tafsir_ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Without this attribute a press on the text would reach the label first instead of the tile.
QLabel* text(const QString& s, qreal size, int weight, const QColor& color) {
    QLabel* l = tafsir_ui::label(s, size, weight, color);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

}  // namespace

TafsirChoiceTile::TafsirChoiceTile(QString title, std::optional<QString> subtitle, FaGlyph, bool,
                                   std::function<void()> onTap, QWidget* parent)
    : TapTarget(std::move(onTap), parent) {
    setObjectName(QStringLiteral("tafsirChoiceTile"));
    setLayoutDirection(Qt::RightToLeft);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    const AppTheme& theme = AppTheme::of(nullptr);
    QColor muted = theme.onSurface;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    muted.setAlphaF(0.45);
    auto* chevron = new FaIcon(faSolid(0xF053), 12, muted);
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(chevron);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(text(title, 14, 400, theme.onSurface));
    // Only nullopt leaves the label out; an empty string would still create one.
    if (subtitle) {
        QColor sub = theme.onSurface;
        sub.setAlphaF(0.55);
        QLabel* s = text(*subtitle, 12, 500, sub);
        s->setObjectName(QStringLiteral("tafsirChoiceSubtitle"));
        texts->addWidget(s);
    }
    row->addLayout(texts, 1);
    auto* book = new FaIcon(faSolid(0xF518), 16, AppColors::accentMark(this));
    book->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(book);
}

void TafsirChoiceTile::paintEvent(QPaintEvent*) {
    // At rest nothing is painted and the surroundings show through. Held gives a 6% tint; focus
    // alone gives a transparent fill with the focus marking.
    if (!isHeld() && !hasKeyboardFocus()) return;
    tafsir_ui::paintTile(this, 10, isHeld() ? withOpacity(AppTheme::of(this).onSurface, 0.06) : QColor(Qt::transparent),
                         {}, hasKeyboardFocus());
}
