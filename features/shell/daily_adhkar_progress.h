#pragma once

#include "platform/base/observable.h"
#include "ui/widgets/fa_glyph.h"

#include <QString>

// What the sidebar reads of the adhkar collections: whether their home data
// is loading, which category a daily-grid key counts, that category's
// completion today, and the glyph of a key. The collections register their
// implementation in the registry under this type; without it the sidebar
// shows no daily adhkar.
class DailyAdhkarProgress {
public:
    virtual ~DailyAdhkarProgress() = default;

    Observable<bool> isLoading{false};

    // The category whose progress counts for a daily-grid key.
    virtual QString resolveReaderCategoryId(const QString& key) const = 0;
    // Today's completion of a category, 0 to 1; 0 when none is recorded.
    virtual double progressForCategory(const QString& categoryId) const = 0;
    // The key's glyph; the open book for a key the collections do not know.
    virtual FaGlyph iconForCategory(const QString& key) const = 0;
};
