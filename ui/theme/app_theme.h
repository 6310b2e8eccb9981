#pragma once

#include "ui/theme/app_text_style.h"

#include <QColor>
#include <QFont>
#include <QPalette>

class QWidget;

// The text roles that recur across screens.
struct AppTextTheme {
    AppTextStyle displayLarge;
    AppTextStyle headlineLarge;
    AppTextStyle headlineMedium;
    AppTextStyle headlineSmall;
    AppTextStyle bodyLarge;
    AppTextStyle bodyMedium;
    AppTextStyle bodySmall;
    AppTextStyle labelLarge;
    AppTextStyle labelSmall;
};

// A theme is a value: colours, shapes and text styles. The root application
// applies one to the application (or a window); widgets read the theme in
// force for them with AppTheme::of.
struct AppTheme {
    bool dark = false;
    bool trueBlack = false;

    QColor primary, onPrimary;
    QColor secondary, onSecondary;
    QColor error, onError;
    QColor surface, onSurface;
    QColor background, onBackground;
    QColor scaffoldBackground;
    QColor appBarBackground, appBarForeground;
    QColor cardFill, cardBorder;
    QColor bottomBarBackground, bottomBarSelected, bottomBarUnselected;
    QColor mutedText;

    qreal cardRadius = 12;
    qreal cardBorderWidth = 1;

    AppTextTheme text;
    AppTextStyle appBarTitle;     // centred top-bar title
    AppTextStyle bottomBarLabel;  // unselected tab label
    AppTextStyle bottomBarLabelSelected;

    // The widget palette of this theme. Window is the page background, so a
    // palette tells which theme is in force (see `of`).
    QPalette palette() const;

    // The theme in force for a widget: the dark theme (for the current
    // true-black flag) when the widget's palette has a dark page background,
    // else the light theme. nullptr reads the application's palette.
    static const AppTheme& of(const QWidget* context);
};

// The body text's font of the theme in force for the application, at a
// logical pixel size and a weight: what most rows and labels are set in.
QFont bodyFont(qreal pixels, int weight = QFont::Normal);

// The light theme, built once.
const AppTheme& lightTheme();
// The dark theme for a true-black choice.
AppTheme buildAppDarkTheme(bool trueBlack);

// Applies a theme: its palette and interface font to `target`, or to the
// whole application when `target` is nullptr. The true-black flag of
// AppColors is set from a dark theme, so tokens agree with what is shown.
void applyAppTheme(const AppTheme& theme, QWidget* target = nullptr);
