#pragma once

#include <QString>

#include <functional>

class QWidget;

// How the study tools' screens open what comes next: a page of their own on
// the navigator that shows `from`, that page in the place of the one that
// shows `from`, or a named route (the mushaf reader). The application gives
// all three.
struct StudyNavigation {
    std::function<void(QWidget* from, QWidget* page)> pushPage;
    std::function<void(QWidget* from, QWidget* page)> replacePage;
    std::function<void(QWidget* from, const QString& route)> pushRoute;

    void push(QWidget* from, QWidget* page) const;
    void replace(QWidget* from, QWidget* page) const;
};

// Moves the reader to a mushaf ayah and, when the reader found it, opens
// the reader route; nothing opens for an ayah it cannot find.
void openMushafAyah(QWidget* from, const StudyNavigation& navigation, int surah, int ayah);
