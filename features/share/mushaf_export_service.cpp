/*
 * Turns a surah, an ayah or a run of ayahs into what a share card, a set of page images or a PDF
 * is drawn from. All data arrives through the functions in MushafExportSources, which the service
 * shares with the planner it creates for a whole-surah export. For a surah, the planner works out
 * the crop of each page and the builders draw that plan. For a passage, the service chooses
 * between the page's own ink and typeset verse text, then adds the surah heading, which it looks
 * up once and remembers. Page positions are fractions of the page, 0 at the top and 1 at the
 * bottom.
 */
#include "features/share/mushaf_export_service.h"
#include "platform/base/copy_of.h"

#include "core/l10n/numerals.h"
#include "data/quran/quran_repository.h"
#include "features/quran_base/services/ink/mushaf_ink_repository.h"
#include "features/quran_base/services/page_drawing/mushaf_path_data.h"
#include "features/share/card_app_icon.h"

#include <QDebug>
#include <QRegularExpression>

#include <algorithm>
#include <exception>

namespace {

// Every point of the ayah's segments on the page, any kind.
std::optional<QRectF> boundsOn(const MushafAyahRegion& region, int page) {
    std::optional<QRectF> box;
    for (const MushafPageRegion& r : region.regions) {
        if (r.page != page) continue;
        for (const MushafRegionSegment& s : r.segments) {
            // Skipping empty polygons keeps the result empty when the ayah has nothing drawn on
            // this page, which findHeader relies on to pass over it.
            if (s.polygon.isEmpty()) continue;
            box = box ? box->united(s.bounds()) : s.bounds();
        }
    }
    return box;
}

// The ayah's first roundel on the page.
std::optional<QRectF> markerBoxOf(const MushafAyahRegion& region, int page) {
    for (const MushafPageRegion& r : region.regions) {
        if (r.page != page) continue;
        for (const MushafRegionSegment& s : r.segments)
            if (s.isMarker() && !s.polygon.isEmpty()) return s.bounds();
    }
    return std::nullopt;
}

}  // namespace

// The lambdas capture their repositories by shared_ptr, so the repositories live at least as long
// as the sources that call them.
MushafExportSources MushafExportSources::of(std::shared_ptr<MushafGeometryRepository> geometry,
                                            std::shared_ptr<MushafInkRepository> inkMaps,
                                            std::shared_ptr<QuranRepository> quran) {
    MushafExportSources s;
    s.ayah = [geometry](int surah, int ayah) { return geometry->getAyah(surah, ayah); };
    s.ayahsOnPage = [geometry](int page) { return geometry->listAyahsOnPage(page); };
    s.inkMap = [inkMaps](int page, QList<MushafAyahRegionRef> regions) {
        return inkMaps->mapFor(page, std::move(regions));
    };
    // This lambda is itself a coroutine, so its captures stay in the lambda object and not in the
    // coroutine frame. Whoever awaits it must keep the sources alive until it finishes, which
    // passageSubject does with its own shared_ptr.
    s.verseText = [quran](int surah, int ayah) -> QCoro::Task<std::optional<QString>> {
        // The repository outlives the call: it is held by this source.
        const std::optional<VerseModel> verse = co_await quran->getVerse(surah, ayah);
        if (!verse) co_return std::nullopt;
        co_return verse->textAr;
    };
    s.pageRange = [geometry](int surah) { return geometry->pageRangeForSurah(surah); };
    s.surahInkExtent = [geometry](int surah, int page) { return geometry->surahInkExtentOnPage(surah, page); };
    s.inkBottomBefore = [geometry](int surah, int page) { return geometry->inkBottomBeforeSurahOnPage(surah, page); };
    s.icon = cardAppIcon;
    return s;
}

std::optional<QRectF> surahHeadingBox(const MushafSvgDocument& artwork, double above, double below) {
    const double w = artwork.size.width();
    const double h = artwork.size.height();
    if (w <= 0 || h <= 0) return std::nullopt;
    std::optional<QRectF> box;
    for (const MushafSvgPath& path : artwork.paths) {
        if (path.role != MushafLayerRole::gold && path.role != MushafLayerRole::green &&
            path.role != MushafLayerRole::rule)
            continue;
        for (const MushafSubpath& c : splitContours(path.d)) {
            const QRectF f(QPointF(c.left / w, c.top / h), QPointF(c.right / w, c.bottom / h));
            if (f.top() < above || f.bottom() > below || f.width() < 0.3) continue;
            box = box ? box->united(f) : f;
        }
    }
    return box;
}

// Finds the nearest gold contour that starts strictly below `y`. One that starts above `y` and
// reaches past it is ignored, because only tops are compared.
std::optional<double> goldTopBelow(const MushafSvgDocument& artwork, double y) {
    const double h = artwork.size.height();
    if (h <= 0) return std::nullopt;
    std::optional<double> best;
    for (const MushafSvgPath& path : artwork.withRole(MushafLayerRole::gold))
        for (const MushafSubpath& c : splitContours(path.d)) {
            const double top = c.top / h;
            if (top > y && (!best || top < *best)) best = top;
        }
    return best;
}

QString typesetAyahText(const QString& verseText) {
    // Covers both the Arabic-Indic and the extended Arabic-Indic digits. Trimming afterwards
    // removes the space that a number at the end of the verse leaves behind.
    static const QRegularExpression digits(QStringLiteral("[\\x{0660}-\\x{0669}\\x{06F0}-\\x{06F9}]"));
    return QString(verseText).remove(digits).trimmed();
}

QString ayahCardCaption(const QString& surahName, int ayah) {
    return QStringLiteral("سُورَةُ ") + surahName + QStringLiteral(" ﴿") + formatNumerals(QString::number(ayah)) +
           QStringLiteral("﴾");
}

// ----- planner

QCoro::Task<std::optional<MushafExportRange>> MushafExportPlanner::planSurah(int surah, QString label) {
    // The local copy keeps the sources alive while this coroutine is suspended, even if the
    // planner is gone by then.
    const std::shared_ptr<const MushafExportSources> s = m_sources;
    const std::optional<MushafPageRange> range = co_await s->pageRange(surah);
    if (!range) co_return std::nullopt;
    const int first = range->first;
    const int last = range->last;

    // Pages 1 and 2 are never cropped. On later pages the top cut goes just under the ink that
    // precedes the surah, and stays at 0 when there is none.
    double top = 0;
    if (first >= 3) {
        const std::optional<double> before = co_await s->inkBottomBefore(surah, first);
        if (before) top = std::clamp(*before + kTopGap, 0.0, kTopMost);
    }
    double bottom = 1;
    if (last >= 3) {
        const std::optional<MushafInkExtent> extent = co_await s->surahInkExtent(surah, last);
        if (extent) {
            const double d = std::clamp(extent->bottom + kBottomGap, kBottomLeast, 1.0);
            bottom = d;
            // The next surah's heading frame under the surah's last line.
            const std::optional<MushafSvgDocument> artwork = co_await s->artwork(last);
            if (artwork) {
                // The next frame matters only if it would fall inside the crop. The cut then moves
                // up to leave kFrameGap above the frame, though never higher than kBottomLeast.
                if (const std::optional<double> g = goldTopBelow(*artwork, extent->bottom); g && *g - kFrameGap < d)
                    bottom = std::clamp(*g - kFrameGap, kBottomLeast, 1.0);
            }
            // A cut this close to the foot of the page is dropped and the page runs to its end.
            if (bottom >= kWholeFrom) bottom = 1;
        }
    }

    MushafExportRange plan;
    plan.label = label;
    // Only the outer pages are cropped. For pages 50 to 52 with top 0.3 and bottom 0.6 the plan is
    // 50 from 0.3 to 1, 51 whole, and 52 from 0 to 0.6. A surah on a single page takes both cuts.
    for (int p = first; p <= last; ++p) plan.pages.push_back({p, p == first ? top : 0.0, p == last ? bottom : 1.0});
    // The two cuts are worked out separately, so on a lone page they can leave too thin a strip
    // between them. The whole page is used instead.
    if (plan.pages.size() == 1 && plan.pages.front().bottom - plan.pages.front().top <= kSliverAtMost)
        plan.pages.front() = {first, 0.0, 1.0};
    co_return plan;
}

// ----- service

MushafExportService::MushafExportService(MushafExportSources sources)
    : m_sources(std::make_shared<const MushafExportSources>(std::move(sources))) {}

QCoro::Task<std::optional<MushafCardSubject>> MushafExportService::ayahSubject(int surah, int ayah, QString caption) {
    std::optional<MushafCardSubject> subject = co_await passageSubject(std::move(caption), ayah, ayah, surah);
    co_return subject;
}

QCoro::Task<std::optional<MushafCardSubject>> MushafExportService::passageSubject(QString caption, int first, int last,
                                                                                  int surah) {
    const std::shared_ptr<const MushafExportSources> s = m_sources;
    // The ends may come in either order: 7 and 3 give ayahs 3 to 7. The page is the one where the
    // lowest ayah starts, and if that ayah is unknown there is no card.
    const int lo = std::min(first, last);
    const int hi = std::max(first, last);
    const MushafAyahRegionRef start = co_await s->ayah(surah, lo);
    if (!start) co_return std::nullopt;
    const int page = start->startPage();

    const QList<MushafAyahRegionRef> onPage = co_await s->ayahsOnPage(page);
    MushafInkMapRef map;
    // Only a failed ink map is tolerated here. An exception from the ayah, artwork or verse
    // sources passes on to the caller.
    try {
        map = co_await s->inkMap(page, onPage);
    } catch (const std::exception& e) {
        // Without the page's ink the card is typeset from the verse text.
        qDebug().noquote() << "share card: no ink map for page" << page << "-" << e.what();
    }
    std::optional<MushafSvgDocument> artwork = co_await s->artwork(page);

    std::vector<MushafAyahRegionRef> regions;
    for (int a = lo; a <= hi; ++a) {
        MushafAyahRegionRef r = co_await s->ayah(surah, a);
        if (r) regions.push_back(std::move(r));
    }
    if (regions.empty()) co_return std::nullopt;

    std::vector<int> positions;
    // One missing key sends the whole passage to typeset text. For ayahs 10 to 12 with 12 absent
    // from the map, 10 and 11 are not drawn from ink either, so a card never mixes the two or
    // silently loses an ayah.
    bool everyKey = bool(map);
    if (map) {
        for (int a = lo; a <= hi; ++a) {
            const qsizetype at = map->keys.indexOf(MushafAyahRegion::keyOf(surah, a));
            if (at < 0)
                everyKey = false;
            else
                positions.push_back(int(at));
        }
    }
    // The two opening pages are drawn apart from the rest of the print, and a
    // passage that runs on to the next page is not all on this page's ink.
    const bool glyphs = page > 2 && map && everyKey;

    // Either `ayahs` or `text` is filled, never both; the map is attached in both cases.
    MushafCardSubject subject;
    subject.map = map;
    subject.caption = caption;
    if (glyphs) {
        subject.ayahs = positions;
        // An ayah without a roundel on this page adds no box, so markerBoxes cannot be matched to
        // `ayahs` by index.
        for (const MushafAyahRegionRef& r : regions)
            if (const std::optional<QRectF> box = markerBoxOf(*r, page)) subject.markerBoxes.push_back(*box);
    } else {
        // Verses that are missing, or empty once their digits are removed, are left out. If none
        // remain there is nothing to draw and no subject.
        QStringList texts;
        for (int a = lo; a <= hi; ++a) {
            const std::optional<QString> verse = co_await s->verseText(surah, a);
            if (!verse) continue;
            const QString text = typesetAyahText(*verse);
            if (!text.isEmpty()) texts << text;
        }
        if (texts.isEmpty()) co_return std::nullopt;
        subject.text = texts.join(QLatin1Char(' '));
    }
    if (artwork) subject.artwork = std::make_shared<const MushafSvgDocument>(std::move(*artwork));
    if (s->icon) subject.icon = s->icon();
    subject.header = co_await headerOf(surah);
    co_return subject;
}

QCoro::Task<std::optional<MushafCardHeader>> MushafExportService::headerOf(int surah) {
    if (surah <= 2) co_return std::nullopt;
    // A hit may hold an empty header, which means the search was already made and found none.
    if (auto hit = m_headers.find(surah); hit != m_headers.end()) co_return copyOf(hit->second);
    std::optional<MushafCardHeader> header;
    try {
        header = co_await findHeader(surah);
    } catch (const std::exception& e) {
        qDebug().noquote() << "share card: no heading for surah" << surah << "-" << e.what();
    }
    // Failures are stored too, so a surah whose search threw is not searched again by this
    // service.
    m_headers[surah] = header;
    co_return header;
}

QCoro::Task<std::optional<MushafCardHeader>> MushafExportService::findHeader(int surah) {
    const std::shared_ptr<const MushafExportSources> s = m_sources;
    const MushafAyahRegionRef opening = co_await s->ayah(surah, 1);
    if (!opening) co_return std::nullopt;
    const int page = opening->startPage();
    // The heading must lie between the lowest point of earlier surahs on the page and the top of
    // this surah's first ayah. If the former ends at 0.42 and the latter starts at 0.55, that is
    // the band searched. With no earlier surah on the page, the band starts at 0.
    double below = 1;
    double above = 0;
    const QList<MushafAyahRegionRef> onPage = co_await s->ayahsOnPage(page);
    for (const MushafAyahRegionRef& r : onPage) {
        const std::optional<QRectF> box = boundsOn(*r, page);
        if (!box) continue;
        if (r->surah == surah && r->ayah == 1) below = std::min(below, box->top());
        if (r->surah < surah) above = std::max(above, box->bottom());
    }
    const std::optional<MushafSvgDocument> artwork = co_await s->artwork(page);
    if (!artwork) co_return std::nullopt;
    const std::optional<QRectF> box = surahHeadingBox(*artwork, above, below);
    // Contours are united however far apart they are, so a box a fifth of the page high or more is
    // taken as something other than a heading.
    if (!box || box->height() >= 0.2) co_return std::nullopt;
    co_return MushafCardHeader::fromArtwork(*artwork, *box);
}

QCoro::Task<int> MushafExportService::surahPageCount(int surah) {
    const std::optional<MushafPageRange> range = co_await m_sources->pageRange(surah);
    // Both ends of the range count, so pages 50 to 52 make 3; an unknown surah gives 0.
    co_return range ? range->last - range->first + 1 : 0;
}

QCoro::Task<std::vector<QByteArray>> MushafExportService::surahImages(std::function<void(int, int)> onProgress,
                                                                      MushafInks inks, int surah, QString label) {
    const std::shared_ptr<const MushafExportSources> s = m_sources;
    MushafExportPlanner plans(s);
    const std::optional<MushafExportRange> plan = co_await plans.planSurah(surah, label);
    // An empty list means there was nothing to export; surahPdf reports the same case as nullopt.
    if (!plan || plan->isEmpty()) co_return {};
    std::vector<QByteArray> images = co_await buildMushafPageImages(inks, *plan, std::move(onProgress), s->artwork);
    co_return images;
}

QCoro::Task<std::optional<QByteArray>> MushafExportService::surahPdf(MushafInks inks, int surah, QString label) {
    const std::shared_ptr<const MushafExportSources> s = m_sources;
    MushafExportPlanner plans(s);
    const std::optional<MushafExportRange> plan = co_await plans.planSurah(surah, label);
    if (!plan || plan->isEmpty()) co_return std::nullopt;
    QByteArray pdf = co_await buildMushafPdf(inks, *plan, s->artwork);
    co_return pdf;
}
