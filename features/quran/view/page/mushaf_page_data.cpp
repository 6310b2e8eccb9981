/*
 * Answers both page questions by awaiting the region repository and passing its result on
 * unchanged, an empty optional or list included.
 */
#include "features/quran/view/page/mushaf_page_data.h"

#include "features/quran_base/view/regions/mushaf_geometry_repository.h"

QCoro::Task<std::optional<MushafPageMetrics>> MushafRegionPageData::pageMetrics(int page) {
    co_return co_await m_regions.getPageMetrics(page);
}

QCoro::Task<QList<MushafAyahRegionRef>> MushafRegionPageData::ayahsOnPage(int page) {
    co_return co_await m_regions.listAyahsOnPage(page);
}
