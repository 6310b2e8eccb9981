#pragma once

#include "features/home/layout/home_feed_section.h"

#include <QString>

// How the layout editor describes a section: its title, a line about what
// it shows, and its icon-font glyph.
struct HomeFeedSectionMeta {
    QString title;
    QString subtitle;
    char32_t glyph = 0;
    bool solid = false;  // the solid style, else the regular one
};

HomeFeedSectionMeta homeFeedSectionMeta(HomeFeedSection section);
