#pragma once

#include "ui/widgets/fa_glyph.h"

#include <QList>
#include <QString>

// Where a help topic applies.
enum class HelpWhere { all, phones, widgets, android };

struct HelpTopic {
    FaGlyph icon;
    QString title;
    QString body;
    HelpWhere where = HelpWhere::all;
};

// What the running build offers, for choosing the topics that apply.
struct HelpPlatform {
    bool desktop = true;
    bool homeScreenWidgets = false;
    bool android = false;

    // This build: a desktop program without home-screen widgets.
    static HelpPlatform current() { return {}; }
};

// Every help topic, in the order they are shown.
QList<HelpTopic> helpTopics();
// The topics that apply to a platform, in table order.
QList<HelpTopic> helpTopicsFor(const HelpPlatform& platform);
