#pragma once

#include "data/hadith/hadith_model.h"

#include <qcoro/qcorotask.h>

#include <optional>

// Where the hadith repository reads from. Sources do not catch their own
// failures: the repository then asks the next source.
class HadithDataSource {
public:
    virtual ~HadithDataSource() = default;
    // Ordered by id.
    virtual QCoro::Task<QList<HadithCollection>> getCollections() = 0;
    // Ordered by number.
    virtual QCoro::Task<QList<HadithModel>> getHadithsByCollection(qint64 collectionId) = 0;
    // Nothing when the source holds no hadith.
    virtual QCoro::Task<std::optional<HadithModel>> getHadithOfDay(qint64 dayIndex) = 0;
};

// The remainder of `index` by `length` in 0 … length − 1, also for a
// negative index.
inline qint64 wrappedIndex(qint64 index, qint64 length) {
    const qint64 r = index % length;
    return r < 0 ? r + length : r;
}
