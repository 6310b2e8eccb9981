/*
 * Turns the setter's pages into the finished page set in memory, then writes that set to disk.
 * makeMushafPageSet takes each requested page through furniture, drawing, regions and placement,
 * gathering faults and statistics on the way, and then checks the pages together. Its pages,
 * drawings and inks are appended in step, so one index serves all three lists. writeMushafPageSet
 * asks it for the whole set and throws if a fault came back, so no file is touched until every
 * check has run.
 */
#include "tools/mushaf_pages/mushaf_page_set.h"

#include "platform/base/atomic_file.h"
#include "platform/compress/compression.h"
#include "tools/mushaf_pages/mushaf_page_furniture.h"
#include "tools/mushaf_pages/mushaf_print_layout.h"
#include "tools/mushaf_pages/mushaf_setting_checks.h"
#include "core/constants/mushaf_assets.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>

#include <algorithm>

QString MushafPageSetPaths::page(int page) {
    return (QLatin1String(mushaf_assets::kPagesFolder) + QStringLiteral("/%1.svgz")).arg(page, 3, 10, QChar('0'));
}

MushafPageSetFiles makeMushafPageSet(const MushafSetter& setter, const QuranDivisions& places,
                                     const QList<int>& wanted) {
    MushafPageSetFiles files;
    QList<int> numbers = wanted;
    if (numbers.isEmpty())
        for (int p = 1; p <= setter.pageCount(); ++p) numbers << p;
    const MushafDivisions divisions(setter.ayahs(), places);
    AyahRegionsWriter regions;
    QJsonObject placements;
    std::vector<double> fills;
    double spaceSum = 0, condensedSum = 0;
    int spaces = 0;
    for (int n : numbers) {
        SetPage page = setter.page(n);
        PageInk ink;
        const PageFurniture furniture = pageFurniture(setter, divisions, page);
        files.report.marginMarks += furniture.marginMarks;
        files.report.labelledMarks += furniture.labelledMarks;
        files.report.eighthMarks += furniture.eighthMarks;
        files.report.sajdas += furniture.sajdas;
        // The call also fills `ink`, which the word table is built from after the loop, so the
        // drawing has to come before `ink` is moved away.
        files.svg.push_back(pageSvg(setter, furniture, page, &ink));
        regions.add(page);
        const QJsonObject placement = pagePlacement(page, furniture);
        // A page with nothing to place gets no key at all, rather than an empty object.
        if (!placement.isEmpty()) placements.insert(QString::number(n), placement);
        files.faults << checkLineFit(page);
        for (const SetLine& l : page.lines) {
            if (l.kind != SetLineKind::text) continue;
            files.report.centredLines += !l.justified;
            files.report.condensedLines += l.condensed < 1;
            files.report.narrowest = std::min(files.report.narrowest, l.condensed);
            if (l.condensed < 1) condensedSum += l.condensed;
            fills.push_back(l.natural / page.textFrame.width());
            // A line of one item has no gap to measure; the test also keeps the unsigned size() -
            // 1 below from wrapping on an empty line.
            if (l.justified && l.items.size() > 1) {
                const double space = l.space / page.normalSpace;
                files.report.widestSpace = std::max(files.report.widestSpace, space);
                // The thresholds overlap: a line at 3.4 normal spaces counts in both linesOver2
                // and linesOver3.
                files.report.linesOver2 += space > 2;
                files.report.linesOver3 += space > 3;
                files.report.linesOver5 += space > 5;
                if (space > 2) files.report.loosest.push_back({n, l.number, int(l.items.size()), space});
                // Weighted by gaps, so that the mean is over spaces and not lines: nine items set
                // at 1.5 normal spaces add 12 to the sum and 8 to the count.
                spaceSum += (l.items.size() - 1) * l.space / page.normalSpace;
                spaces += int(l.items.size()) - 1;
            }
            if (std::any_of(l.items.begin(), l.items.end(),
                            [](const SetItem& i) { return i.kashidas > MushafSetter::maxKashidaPerWord; }))
                files.report.drawnFurther.push_back({n, l.number, int(l.items.size()), l.space / page.normalSpace});
            for (const SetItem& i : l.items) {
                files.report.kashidas += i.kashidas;
                files.report.words += i.kind == SetItemKind::word;
                files.report.stretchedWords += i.kashidas > 0;
                files.report.widestKashida = std::max(files.report.widestKashida, i.kashidas);
            }
        }
        // Moved only after their last use in the loop; `ink` and `page` must not be read below
        // this point.
        files.inks.push_back(std::move(ink));
        files.pages.push_back(std::move(page));
    }
    files.regionsJson = regions.json();
    files.placement = placementJson(placements);
    files.wordTable = wordTable(files.inks, 1);
    files.faults << checkRegions(files.regionsJson, files.pages);
    files.faults << checkPrintLines(setter, files.pages);
    // Tests the argument, not `numbers`, which is filled by now: a caller who lists every page by
    // hand does not get these checks.
    if (wanted.isEmpty()) {
        files.faults << checkAyahPlaces(setter.ayahs(), files.pages);
        files.faults << checkWordTable(setter.ayahs(), files.inks);
        files.faults << checkJuzStarts(setter);
    }
    if (!fills.empty()) {
        // Only the middle element needs its sorted place. With an even count it is the upper of
        // the two middle values: 0.7, 0.8, 0.9 and 1.0 give 0.9.
        std::nth_element(fills.begin(), fills.begin() + fills.size() / 2, fills.end());
        files.report.medianFill = fills[fills.size() / 2];
    }
    constexpr size_t kLoosestShown = 8;
    // Sorting must precede the cut, or the lines kept would be the first found and not the
    // loosest.
    std::sort(files.report.loosest.begin(), files.report.loosest.end(),
              [](const auto& a, const auto& b) { return a.space > b.space; });
    if (files.report.loosest.size() > kLoosestShown) files.report.loosest.resize(kLoosestShown);
    files.report.meanSpace = spaces ? spaceSum / spaces : 0;
    if (files.report.condensedLines) files.report.meanCondensed = condensedSum / files.report.condensedLines;
    files.report.pages = int(files.pages.size());
    // Counts the setter's whole text, even when only a few pages were set.
    files.report.ayahs = int(setter.ayahs().size());
    return files;
}

MushafPageSetReport writeMushafPageSet(const QString& jsonPath, const QString& listsPath, const QString& fontPath,
                                       const QString& numberFontPath, const QString& layoutFolder,
                                       const QString& dataFolder, const QString& stampPath) {
    const MushafSetter setter(fontPath, readQalunAyahs(jsonPath), readMushafPrintLayout(layoutFolder), numberFontPath);
    const MushafPageSetFiles files = makeMushafPageSet(setter, placeQuranDivisions(jsonPath, listsPath));
    if (!files.faults.isEmpty()) {
        // The message lists at most 20 faults but states the full number.
        const QStringList shown = files.faults.mid(0, 20);
        throw MushafSettingError(QStringLiteral("%1 faults in the setting:\n").arg(files.faults.size()) +
                                 shown.join('\n'));
    }
    const QDir root(dataFolder);
    auto write = [&](const QString& name, const QByteArray& bytes) {
        const QString path = root.filePath(name);
        // The names carry subfolders, which may not exist yet under the data folder.
        QDir().mkpath(QFileInfo(path).absolutePath());
        writeFileAtomically(path, bytes);
    };
    for (size_t i = 0; i < files.pages.size(); ++i)
        write(MushafPageSetPaths::page(files.pages[i].page), Compression::gzip(files.svg[i]));
    write(MushafPageSetPaths::regions, Compression::gzip(files.regionsJson));
    write(MushafPageSetPaths::placement, Compression::brotliEncode(files.placement));
    write(MushafPageSetPaths::words, Compression::brotliEncode(files.wordTable));
    // The stamp path is used as given, not resolved under the data folder.
    writeFileAtomically(stampPath, QByteArray::number(files.report.pages) + " pages\n");
    return files.report;
}
