#pragma once

#include "ui/theme/app_text_style.h"

#include <QColor>

// The colours and text styles of every share screen: the studio, the share
// menus and the progress card. The reader builds it from the mushaf chrome,
// the dhikr screens from the program's theme.
struct ShareStudioTheme {
    QColor surface;
    QColor raised;
    QColor hairline;
    QColor ink;
    QColor secondary;
    QColor tertiary;
    QColor accent;
    QColor onAccent = Qt::white;
    AppTextStyle titleStyle = shareTitleStyle();
    AppTextStyle bodyStyle = shareBodyStyle();
    AppTextStyle captionStyle = shareCaptionStyle();

    // Dark or light, as estimated from the raised fill.
    bool isDark() const;

    static AppTextStyle shareTitleStyle();
    static AppTextStyle shareBodyStyle();
    static AppTextStyle shareCaptionStyle();
};
