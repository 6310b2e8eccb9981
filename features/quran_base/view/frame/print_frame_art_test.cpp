/*
 * Exercises the frame art's caching and composition, from compressed drawings in a temporary
 * folder to single rendered pixels. Each test fills an ArtFolder, opens an AssetBundle on it and
 * gives PrintFrameArt a compile step that counts its runs, so a cache hit shows as a count that
 * stays put. Futures and tasks are driven to their end with awaitTask, while state that may clear
 * a moment later is polled with ASSERT_SOON. The composition test paints at a tenth of the canvas
 * size and compares pixels with the palette's colours.
 */
#include "features/quran_base/view/frame/print_frame_art.h"

#include "features/quran_base/view/geometry/print_full_page_art.h"
#include "features/quran_base/view/palettes/mushaf_palette.h"
#include "platform/assets/asset_bundle.h"
#include "platform/compress/compression.h"
#include "platform/frame_scheduler/frame_scheduler.h"
#include "testing/await_task.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"
#include "testing/assert_soon.h"

#include <gtest/gtest.h>

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <atomic>

namespace {

// A bundle with a frame per side (the fixture's box around x 700..4500),
// placements for pages 3 and 4, and margin art for page 3 only.
struct ArtFolder {
    TempDir dir;
    // Atomic because the compile step increments it on a worker thread while the test reads it.
    std::shared_ptr<std::atomic<int>> compiles = std::make_shared<std::atomic<int>>(0);

    void write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.file(name);
        // Asset names contain folders, and QFile does not create missing parents when it opens a
        // file.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    ArtFolder() {
        const QByteArray frame = Compression::brotliEncode(
            fixtures::readSource(QStringLiteral("features/quran_base/view/frame/fixtures/frame_two_groups.svg")));
        // Both sides hold the same drawing, yet they compile and cache separately because their
        // paths differ.
        write(PrintFrameArt::frameAsset(true), frame);
        write(PrintFrameArt::frameAsset(false), frame);
        // Pages 3 and 4 share one placement and differ only in their side, "o" or "e". No other
        // page is listed, so composite has nothing to place for pages 1 and 5.
        write(PrintFullPageArt::kAssetPath, Compression::brotliEncode(R"({"canvas":[5220,7291],"pages":{
            "3":{"m":[1,0,658,0,1,893.5,0,0,1],"c":[658,893.5,4562,893.5,4562,6397.5,658,6397.5],"s":"o"},
            "4":{"m":[1,0,658,0,1,893.5,0,0,1],"c":[658,893.5,4562,893.5,4562,6397.5,658,6397.5],"s":"e"}}})"));
        write(
            PrintFrameArt::marginAsset(3),
            Compression::brotliEncode(
                R"svg(<svg viewBox="0 0 5220 7291"><g fill="var(--mushaf-green,#5A964D)"><path d="M4800 3000 L5000 3000 L5000 3400 L4800 3400 Z"/></g></svg>)svg"));
    }

    PrintFrameArt::CompileStep counting() const {
        // The lambda copies the shared pointer instead of capturing this, so the counter stays
        // alive for as long as any copy of the step does.
        auto count = compiles;
        return [count](const QByteArray& bytes, PrintFramePart part) {
            // Counted before compiling, so a run that throws is counted too.
            ++*count;
            return compilePrintFrameLayer(bytes, part);
        };
    }
};

// Turns a future into a task for awaitTask. The future is taken by value, so the coroutine keeps
// its own copy while it is suspended.
QCoro::Task<QByteArray> awaited(QFuture<QByteArray> f) { co_return co_await f; }

QRgb at(const QImage& image, int x, int y) { return image.pixel(x, y); }

}  // namespace

TEST(PrintFrameArt, ConcurrentRequestsShareOneCompileAndHitsMoveToTheNewestEnd) {
    ArtFolder folder;
    AssetBundle bundle(folder.dir.path());
    PrintFullPageArt placements(&bundle);
    PrintFrameArt art(&placements, &bundle, folder.counting());
    const QString odd = PrintFrameArt::frameAsset(true);

    // Both requests are made before either is awaited, so the second finds the first still in
    // flight and must join it: two callers, one compile.
    auto first = art.compiledLayer(odd, PrintFramePart::box);
    auto second = art.compiledLayer(odd, PrintFramePart::box);
    EXPECT_TRUE(art.isCompiling(odd + QStringLiteral("#box")));
    const QByteArray bytes = awaitTask(awaited(first));
    EXPECT_EQ(awaitTask(awaited(second)), bytes);
    EXPECT_EQ(*folder.compiles, 1);
    // The in-flight entry may outlast the future's result by a moment, hence the polling instead
    // of a plain check.
    ASSERT_SOON(!art.isCompiling(odd + QStringLiteral("#box")));

    awaitTask(awaited(art.compiledLayer(odd, PrintFramePart::outer)));
    EXPECT_EQ(art.compiledKeys(), (QStringList{odd + "#box", odd + "#outer"}));
    // The box is the oldest entry here. A hit must come back already finished and move it to the
    // newest end, turning box, outer into outer, box without a third compile.
    auto hit = art.compiledLayer(odd, PrintFramePart::box);
    EXPECT_TRUE(hit.isFinished());
    EXPECT_EQ(hit.result(), bytes);
    EXPECT_EQ(art.compiledKeys(), (QStringList{odd + "#outer", odd + "#box"}));
    EXPECT_EQ(*folder.compiles, 2);
}

TEST(PrintFrameArt, OnlyTheNewestMarginLayersAreKeptAndFailuresAreNotCached) {
    ArtFolder folder;
    // Pages 10 to 34 are 25 drawings, one more than kMarginLayers, so exactly one has to be
    // dropped.
    for (int p = 10; p < 35; ++p)
        folder.write(PrintFrameArt::marginAsset(p),
                     Compression::brotliEncode(R"svg(<svg viewBox="0 0 10 10"><path d="M1 1 L2 2 L1 2 Z"/></svg>)svg"));
    AssetBundle bundle(folder.dir.path());
    PrintFullPageArt placements(&bundle);
    PrintFrameArt art(&placements, &bundle, folder.counting());
    // Puts the four frame layers in first, which makes them older than every margin drawing. They
    // must still be there afterwards, as only margin drawings count towards the limit.
    awaitTask(art.warm());
    EXPECT_EQ(art.compiledKeys().size(), 4);
    for (int p = 10; p < 35; ++p) awaitTask(awaited(art.compiledLayer(PrintFrameArt::marginAsset(p))));
    const QStringList keys = art.compiledKeys();
    // Page 10 was compiled first and never asked for again, so it is the one that goes; page 11 is
    // then the oldest margin left.
    EXPECT_FALSE(keys.contains(PrintFrameArt::marginAsset(10)));
    EXPECT_TRUE(keys.contains(PrintFrameArt::marginAsset(11)));
    EXPECT_EQ(keys.filter(QStringLiteral("/margin/")).size(), PrintFrameArt::kMarginLayers);
    EXPECT_TRUE(keys.contains(PrintFrameArt::frameAsset(false) + "#box"));
    EXPECT_TRUE(keys.contains(PrintFrameArt::frameAsset(true) + "#outer"));

    // A drawing that is not installed fails its callers, is not cached and
    // is tried again.
    EXPECT_ANY_THROW(awaitTask(awaited(art.compiledLayer(PrintFrameArt::marginAsset(99)))));
    EXPECT_FALSE(art.compiledKeys().contains(PrintFrameArt::marginAsset(99)));
    // Waits until the failed attempt has left the in-flight table, so that the next call starts
    // afresh instead of joining the old failure.
    ASSERT_SOON(!art.isCompiling(PrintFrameArt::marginAsset(99)));
    EXPECT_ANY_THROW(awaitTask(awaited(art.compiledLayer(PrintFrameArt::marginAsset(99)))));
}

TEST(PrintFrameArt, PrecompiledLayersAreReadOnlyForTheSplitPartsOfTheTwoFrames) {
    ArtFolder folder;
    const QByteArray stored = QByteArrayLiteral("precompiled box");
    // The content is plain text, not a picture: getting it back unchanged, with no compile
    // counted, shows that the stored bytes are unzipped and passed on as they are.
    folder.write(*PrintFrameArt::precompiledFrameAsset(true, PrintFramePart::box), Compression::gzip(stored));
    AssetBundle bundle(folder.dir.path());
    PrintFullPageArt placements(&bundle);
    PrintFrameArt art(&placements, &bundle, folder.counting());
    EXPECT_EQ(awaitTask(awaited(art.compiledLayer(PrintFrameArt::frameAsset(true), PrintFramePart::box))), stored);
    EXPECT_EQ(*folder.compiles, 0);
    // The outer part has no precompiled file here; the whole drawing never has.
    EXPECT_NE(awaitTask(awaited(art.compiledLayer(PrintFrameArt::frameAsset(true), PrintFramePart::outer))), stored);
    EXPECT_NE(awaitTask(awaited(art.compiledLayer(PrintFrameArt::frameAsset(true)))), stored);
    // One compile for the outer part and one for the whole drawing; the box came from its stored
    // file.
    EXPECT_EQ(*folder.compiles, 2);
    EXPECT_EQ(PrintFrameArt::precompiledFrameAsset(false, PrintFramePart::outer),
              QStringLiteral("assets/images/mushaf_libya/full_page/frame_even.vec.gz"));
    EXPECT_FALSE(PrintFrameArt::precompiledFrameAsset(true, PrintFramePart::whole));
    EXPECT_EQ(PrintFrameArt::marginAsset(7), QStringLiteral("assets/images/mushaf_libya/full_page/margin/007.svg.br"));
}

TEST(PrintFrameArt, CompositeDrawsTheFrameInThePalettesInksMirroredOnASinglePage) {
    ArtFolder folder;
    AssetBundle bundle(folder.dir.path());
    PrintFullPageArt placements(&bundle);
    PrintFrameArt art(&placements, &bundle, folder.counting());
    const MushafPalette& palette = MushafPalettes::defaultLight();
    const PrintFrameInks inks = printFrameInks(palette);

    EXPECT_EQ(awaitTask(art.composite(5, inks, PrintFrameLayout::of(true, true))), nullptr) << "no placement";
    EXPECT_EQ(awaitTask(art.composite(1, inks, PrintFrameLayout::of(true, true))), nullptr) << "opening page";

    auto render = [](const PrintFramePicture& p) {
        // At a tenth of the size, image row 300 is canvas y 3000, and row 320 is canvas y 3200,
        // half way down the margin block that spans 3000 to 3400.
        QImage image(p.size().toSize() / 10, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.scale(0.1, 0.1);
        p.paint(painter);
        return image;
    };
    // The spread's odd half: paper, the outer ring in gold, the box in frame
    // ink, the page's margin art in green.
    const auto spread = awaitTask(art.composite(3, inks, PrintFrameLayout::of(true, true)));
    ASSERT_TRUE(spread && spread->outer && spread->box);
    EXPECT_TRUE(spread->margin);
    const QImage s = render(*spread);
    // Image x of a canvas x: the window starts at the layout's left.
    auto px = [](const PrintFramePicture& p, double canvasX) { return int((canvasX - p.layout.left) / 10); };
    EXPECT_EQ(at(s, px(*spread, 400), 300), palette.background.rgba());
    EXPECT_EQ(at(s, px(*spread, 150), 300), palette.gold.rgba());
    EXPECT_EQ(at(s, px(*spread, 725), 300), palette.frameInk().rgba());
    EXPECT_EQ(at(s, px(*spread, 4900), 320), palette.green.rgba());

    // The single odd page keeps the outer art right of 2168 and mirrors it
    // about 2243: the ring at canvas x 5020..5120 shows again at −634..−534,
    // and the printed spine side (x 100..200) is not shown. The box moves
    // by the layout's shift of −17.5.
    const auto single = awaitTask(art.composite(3, inks, PrintFrameLayout::of(true, false)));
    ASSERT_TRUE(single);
    const QImage m = render(*single);
    // Mirroring about 2243 sends x to 4486 − x, so the middle of the ring at 5070 reappears at
    // −584.
    EXPECT_EQ(at(m, px(*single, 5070), 300), palette.gold.rgba());
    EXPECT_EQ(at(m, px(*single, -584), 300), palette.gold.rgba());
    EXPECT_EQ(at(m, px(*single, 150), 300), palette.background.rgba());
    // With the shift of −17.5 undone, canvas x 745 is 762.5 in the drawing, past the ruled line,
    // and 705 is 722.5, close to the 725 that showed frame ink in the spread.
    EXPECT_EQ(at(m, px(*single, 745), 300), palette.background.rgba());
    EXPECT_EQ(at(m, px(*single, 705), 300), palette.frameInk().rgba());
    // A page without margin art of its own still gets its frame; the
    // decoded frame parts are shared, not decoded again.
    const int decoded = art.decodedFrames();
    const auto even = awaitTask(art.composite(4, inks, PrintFrameLayout::of(false, true)));
    ASSERT_TRUE(even && even->box);
    EXPECT_FALSE(even->margin);
    // The even side adds its own outer and box pictures to the odd side's.
    EXPECT_EQ(art.decodedFrames(), decoded + 2);
    awaitTask(art.composite(4, inks, PrintFrameLayout::of(false, false)));
    // The single-page layout reuses both pictures: the layout is not part of what identifies a
    // decoded frame, as mirroring and shifting happen when painting.
    EXPECT_EQ(art.decodedFrames(), decoded + 2);
    art.evict();
    EXPECT_EQ(art.decodedFrames(), 0);
    // The system's call for memory lets the decoded frames go as well.
    ASSERT_TRUE(awaitTask(art.composite(4, inks, PrintFrameLayout::of(false, true))));
    // Only the even side was composed since the eviction, so two pictures are back.
    EXPECT_EQ(art.decodedFrames(), 2);
    // The frames must be gone by the time notify returns, as the next line checks without waiting.
    MemoryPressure::notify();
    EXPECT_EQ(art.decodedFrames(), 0);
}
