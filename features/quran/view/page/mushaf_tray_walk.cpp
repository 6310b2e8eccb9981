/*
 * Holds the single walk, created when it is first asked for.
 */
#include "features/quran/view/page/mushaf_tray_walk.h"

MushafTrayWalk& MushafTrayWalk::shared() {
    static MushafTrayWalk walk;
    return walk;
}
