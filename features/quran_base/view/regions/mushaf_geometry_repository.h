#pragma once

#include "features/quran_base/view/regions/mushaf_region_map.h"
#include "core/constants/mushaf_assets.h"

#include <qcoro/qcorotask.h>

#include <QFuture>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QString>

#include <memory>
#include <optional>

class AssetBundle;

struct MushafPageRange {
    int first = 0;
    int last = 0;
    bool operator==(const MushafPageRange&) const = default;
};

// Fractions of the page height.
struct MushafInkExtent {
    double top = 0;
    double bottom = 0;
    bool operator==(const MushafInkExtent&) const = default;
};

// Where the ayahs lie on the printed pages. The region file is read once per
// process, on first use, and parsed on a worker of its own; every query,
// also one made while that load runs, waits for the same result. A file that
// is missing, damaged, of the wrong shape anywhere, or not marked verified
// leaves every answer empty or null for the rest of the run (one debug line
// says why); nothing reaches the caller as an error.
class MushafGeometryRepository {
public:
    static constexpr const char* kAssetName = mushaf_assets::kAyahRegions;
    static constexpr const char* kWorkerName = "mushaf ayah regions";

    // `bundle` defaults to the application's, looked up when the load starts.
    explicit MushafGeometryRepository(AssetBundle* bundle = nullptr,
                                      QString assetName = QString::fromLatin1(kAssetName));

    // The ayahs with a region on the page, each once, in file order.
    QCoro::Task<QList<MushafAyahRegionRef>> listAyahsOnPage(int page);
    QCoro::Task<MushafAyahRegionRef> getAyah(int surah, int ayah);
    // All ayahs by surah, then ayah; sorted once.
    QCoro::Task<QList<MushafAyahRegionRef>> listAyahsInOrder();
    QCoro::Task<QList<MushafAyahRegionRef>> listAyahsInSurah(int surah);
    // The lowest and highest page over the surah's regions.
    QCoro::Task<std::optional<MushafPageRange>> pageRangeForSurah(int surah);
    // The highest surah on the page: the one the page's chrome names.
    QCoro::Task<std::optional<int>> getDisplaySurahForPage(int page);

    // The ayah under a point given in page fractions.
    QCoro::Task<MushafAyahRegionRef> hitTest(QPointF point, int page);
    QCoro::Task<std::optional<MushafPageMetrics>> getPageMetrics(int page);
    // The vertical span of the surah's ink and roundels on the page.
    QCoro::Task<std::optional<MushafInkExtent>> surahInkExtentOnPage(int surah, int page);
    // The lowest ink or roundel of earlier surahs on the page.
    QCoro::Task<std::optional<double>> inkBottomBeforeSurahOnPage(int surah, int page);

private:
    using PageIndex = std::shared_ptr<const QHash<int, QList<MushafAyahRegionRef>>>;

    QCoro::Task<MushafRegionMapRef> map();
    QCoro::Task<PageIndex> pageIndex();
    // The page's list with an ayah listed twice kept once.
    QCoro::Task<QList<MushafAyahRegionRef>> distinctAyahsOnPage(int page);

    AssetBundle* m_bundle;
    QString m_assetName;
    std::optional<QFuture<MushafRegionMapRef>> m_map;
    std::optional<QFuture<PageIndex>> m_pageIndex;
    std::optional<QList<MushafAyahRegionRef>> m_inOrder;
};
