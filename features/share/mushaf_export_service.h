#pragma once

#include "features/quran_base/reflow/reflow_paint.h"
#include "features/quran_base/services/ink/mushaf_ink_map.h"
#include "features/quran_base/view/regions/mushaf_geometry_repository.h"
#include "features/quran_base/view/regions/mushaf_region_map.h"
#include "features/share/mushaf_card_model.h"
#include "features/share/mushaf_page_export.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class MushafInkRepository;
class QuranRepository;

// What the export reads of the print, the ink maps and the Quran text. The
// program takes them from its repositories (`of`); each answer is what the
// repository gives, none or empty where it has nothing.
struct MushafExportSources {
    std::function<QCoro::Task<MushafAyahRegionRef>(int surah, int ayah)> ayah;
    std::function<QCoro::Task<QList<MushafAyahRegionRef>>(int page)> ayahsOnPage;
    std::function<QCoro::Task<MushafInkMapRef>(int page, QList<MushafAyahRegionRef> regions)> inkMap;
    // The verse's Arabic text, which ends with its number.
    std::function<QCoro::Task<std::optional<QString>>(int surah, int ayah)> verseText;
    std::function<QCoro::Task<std::optional<MushafPageRange>>(int surah)> pageRange;
    std::function<QCoro::Task<std::optional<MushafInkExtent>>(int surah, int page)> surahInkExtent;
    std::function<QCoro::Task<std::optional<double>>(int surah, int page)> inkBottomBefore;
    MushafArtworkLoader artwork = loadMushafPageArtwork;
    std::function<QImage()> icon;

    static MushafExportSources of(std::shared_ptr<MushafGeometryRepository> geometry,
                                  std::shared_ptr<MushafInkRepository> inkMaps, std::shared_ptr<QuranRepository> quran);
};

// The union (page fractions) of every gold, green or rule contour at least
// 0.3 of the page wide lying between `above` and `below`: the frame of a
// surah heading; none when no contour counts.
std::optional<QRectF> surahHeadingBox(const MushafSvgDocument& artwork, double above, double below);
// The highest top (page fraction) of a gold contour that starts below `y`.
std::optional<double> goldTopBelow(const MushafSvgDocument& artwork, double y);
// A verse's text for a typeset card: without its Arabic-Indic or extended
// Arabic-Indic digits, trimmed.
QString typesetAyahText(const QString& verseText);
// "سُورَةُ <name> ﴿<n>﴾", the number in the user's numerals.
QString ayahCardCaption(const QString& surahName, int ayah);

// The crops of a surah's export from the print's geometry: the first page
// cut under an earlier surah's last ink, the last page cut above the next
// surah's heading frame.
class MushafExportPlanner {
public:
    explicit MushafExportPlanner(std::shared_ptr<const MushafExportSources> sources) : m_sources(std::move(sources)) {}

    static constexpr double kTopGap = 0.01;
    static constexpr double kTopMost = 0.92;
    static constexpr double kBottomGap = 0.022;
    static constexpr double kBottomLeast = 0.08;
    static constexpr double kFrameGap = 0.006;
    static constexpr double kWholeFrom = 0.985;
    static constexpr double kSliverAtMost = 0.02;

    // None when the print has no regions for the surah.
    QCoro::Task<std::optional<MushafExportRange>> planSurah(int surah, QString label);

private:
    std::shared_ptr<const MushafExportSources> m_sources;
};

// Cards of an ayah or a passage cut from the printed page (or typeset from
// the verse text where the page's ink cannot give them), and a surah's pages
// as images or a PDF.
class MushafExportService {
public:
    explicit MushafExportService(MushafExportSources sources);

    // None when the print has no region for the ayah, or a typeset card has
    // no text.
    QCoro::Task<std::optional<MushafCardSubject>> ayahSubject(int surah, int ayah, QString caption);
    // `first` and `last` in either order.
    QCoro::Task<std::optional<MushafCardSubject>> passageSubject(QString caption, int first, int last, int surah);
    // Pages from the surah's first to its last; 0 without regions.
    QCoro::Task<int> surahPageCount(int surah);
    QCoro::Task<std::vector<QByteArray>> surahImages(std::function<void(int, int)> onProgress, MushafInks inks,
                                                     int surah, QString label);
    QCoro::Task<std::optional<QByteArray>> surahPdf(MushafInks inks, int surah, QString label);

    MushafExportPlanner planner() const { return MushafExportPlanner(m_sources); }
    static QString ayahCardCaption(const QString& surahName, int ayah) { return ::ayahCardCaption(surahName, ayah); }

private:
    // The heading before the surah's first ayah, looked up once per surah
    // (the answer, none included, is kept); surahs 1 and 2 have none.
    QCoro::Task<std::optional<MushafCardHeader>> headerOf(int surah);
    QCoro::Task<std::optional<MushafCardHeader>> findHeader(int surah);

    std::shared_ptr<const MushafExportSources> m_sources;
    std::map<int, std::optional<MushafCardHeader>> m_headers;
};
