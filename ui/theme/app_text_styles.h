#pragma once

#include "ui/theme/app_text_style.h"

class QWidget;

// The text styles that recur across screens, the Quran and book fonts among
// them. Styles taking a context colour themselves for the theme in force.
namespace AppTextStyles {

AppTextStyle quranText(qreal size, int fontWeight = 400, qreal height = 2.0);
AppTextStyle hafsText(qreal size, qreal height = 2.0);
AppTextStyle bookText(qreal size, qreal height, int fontWeight = 400);
AppTextStyle hadithText(qreal size, qreal height);

AppTextStyle metaMuted(const QWidget* context);
AppTextStyle captionMuted(const QWidget* context);
AppTextStyle muted(const QWidget* context);

// The large title of a shell page.
AppTextStyle shellTabTitle(const QColor& color);
// The tab label of the Quran index.
AppTextStyle fahrasTabLabel(const QColor& color, int weight, qreal size);

}  // namespace AppTextStyles
