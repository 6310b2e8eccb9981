#pragma once

// What the tray's language and context cards build alike.
#include "features/quran/tray/tray_widgets.h"
#include "features/study_cards/study_tray_kit.h"
#include "features/study_tools/browse_widgets.h"
#include "ui/theme/app_text_style.h"

#include <QLabel>
#include <QScrollArea>
#include <QString>

// A card's scrolling body, named for the tray's tests.
inline QScrollArea* trayCardBody(QWidget* body, QWidget* parent) {
    QScrollArea* scroll = trayCardScroll(body, parent);
    scroll->setObjectName(QStringLiteral("tray-card-body"));
    return scroll;
}

// A study text in one style at the study scale, its line box kept.
inline QLabel* trayStudyText(const QString& text, const AppTextStyle& style, qreal scale, bool selectable = true) {
    return study_tray::studyText(text, style, scale, selectable);
}
