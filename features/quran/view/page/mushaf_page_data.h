#pragma once

#include "features/quran_base/controller/recited_ayah.h"
#include "features/quran_base/view/regions/mushaf_region_map.h"
#include "platform/base/observable.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <optional>

class MushafGeometryRepository;

// The ayah the reader asks a page to mark, and how many times it has asked:
// marking the same ayah again is a new highlight that plays again.
struct MushafPageHighlight {
    int surah = 0;
    int ayah = 0;
    int generation = 0;
    bool operator==(const MushafPageHighlight&) const = default;
};

// What a printed page asks of the reader that shows it: the proportions of
// the page and the ayahs with ink on it, the ayah to highlight and the ayah
// being recited.
class MushafPageData {
public:
    virtual ~MushafPageData() = default;

    virtual QCoro::Task<std::optional<MushafPageMetrics>> pageMetrics(int page) = 0;
    virtual QCoro::Task<QList<MushafAyahRegionRef>> ayahsOnPage(int page) = 0;

    Observable<std::optional<MushafPageHighlight>> highlight{std::nullopt};
    Observable<std::optional<RecitedAyah>> recited{std::nullopt};
};

// The page data straight from the ayah regions of the installed print.
class MushafRegionPageData : public MushafPageData {
public:
    // `regions` must outlive this object.
    explicit MushafRegionPageData(MushafGeometryRepository& regions) : m_regions(regions) {}

    QCoro::Task<std::optional<MushafPageMetrics>> pageMetrics(int page) override;
    QCoro::Task<QList<MushafAyahRegionRef>> ayahsOnPage(int page) override;

private:
    MushafGeometryRepository& m_regions;
};
