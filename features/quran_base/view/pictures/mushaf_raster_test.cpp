#include "features/quran_base/view/pictures/mushaf_raster.h"

#include "core/startup/error_hooks.h"
#include "features/quran_base/view/pictures/test_support/mushaf_pictures_fixture.h"
#include "testing/assert_soon.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using namespace pictures_fixture;

namespace {

// A page of one colour, edge to edge.
MushafPictureHandle solidPage(QRgb colour) {
    MushafPictureWriter w(QSizeF(100, 140));
    QPainterPath all;
    all.addRect(0, 0, 100, 140);
    w.addFill(all, colour, false);
    return decodeRecolouredMushafPage(w.finish(), {});
}

MushafPictureHandle pageOf(QRgb colour) {
    const QByteArray bytes = compiledPage();
    return decodeRecolouredMushafPage(bytes, {{MushafInkSentinels::bg, colour}});
}

// Runs end-of-turn work until the slot's probe has answered.
void probeAnswered(MushafPageRasterSlot& slot) { ASSERT_SOON(!slot.holds() || slot.verified()); }

TEST(MushafRasterScale, FollowsTheSettledZoomWithinTheSideAndByteLimits) {
    struct Case {
        QSizeF layout;
        double ratio, zoom, scale;
    } cases[] = {
        {{600, 900}, 2, 1, 2},                // 1200 × 1800
        {{600, 900}, 2, 1.5, 3},              // 19440000 bytes, within 24 MiB
        {{600, 900}, 2, 2.5, 0},              // beyond zoom 2: base plus detail
        {{1000, 1600}, 3, 1, 4096.0 / 1600},  // the longer side capped
        {{1000, 1400}, 2, 2, 0},              // 5600 px side
        {{1400, 2000}, 1, 2, 0},              // 44.8 MB: over 24 MiB and the zoom-1 size
        {{0, 900}, 2, 1, 0},
        {{600, 900}, 0, 1, 0},
        {{600, 900}, qInf(), 1, 0},
        {{600, 900}, 2, qQNaN(), 0},
        {{600, 900}, 2, 0.5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layout.width() << "x" << c.layout.height() << " r" << c.ratio << " z"
                                        << c.zoom);
        EXPECT_DOUBLE_EQ(mushafRasterScale(c.layout, c.ratio, c.zoom), c.scale);
    }
}

TEST(MushafRasterCrop, GrowsTheVisiblePartUpToOneAndAHalfAndKeepsItOnThePage) {
    const QSizeF page(600, 900);
    // Small and central: grown 1.5 times about its centre.
    EXPECT_EQ(mushafRasterCrop(page, QRectF(200, 300, 100, 100), 5), QRectF(175, 275, 150, 150));
    // At the corner: shifted back onto the page.
    EXPECT_EQ(mushafRasterCrop(page, QRectF(-50, -50, 150, 150), 5), QRectF(0, 0, 150, 150));
    // Larger than the detail limit at this scale: none.
    EXPECT_FALSE(mushafRasterCrop(page, QRectF(0, 0, 600, 900), 5));
    EXPECT_FALSE(mushafRasterCrop(page, QRectF(700, 0, 10, 10), 5));
    EXPECT_FALSE(mushafRasterCrop(page, QRectF(0, 0, 10, 10), 0));
    // Near the limit the growth shrinks so the snapshot still fits.
    const auto tight = mushafRasterCrop(page, QRectF(0, 0, 400, 400), 5);
    ASSERT_TRUE(tight);
    EXPECT_LE(tight->width() * 5 * tight->height() * 5 * 4, double(MushafRasterLimits::kDetailBytes));
    EXPECT_GT(tight->width(), 400);
}

TEST(MushafRasterProbe, FailsAtNinetyPercentMagentaOrWithoutPixels) {
    for (int magenta : {32, 33}) {
        QImage image(6, 6, QImage::Format_ARGB32);
        image.fill(QColor(240, 235, 220));
        for (int i = 0; i < magenta; ++i) image.setPixel(i % 6, i / 6, qRgb(255, 0, 255));
        EXPECT_EQ(mushafRasterLooksFailed(image), magenta == 33) << magenta;
    }
    EXPECT_TRUE(mushafRasterLooksFailed(QImage()));
    EXPECT_TRUE(mushafRasterLooksFailed(QImage(0, 10, QImage::Format_ARGB32)));
}

TEST(MushafPageRasterSlot, HandsOutASnapshotOnlyOnceItsProbePassed) {
    const MushafPictureHandle picture = pageOf(0xFFFBF6E9);
    MushafPageRasterSlot slot;
    EXPECT_TRUE(slot.imageFor(picture, picture->size, QSizeF(50, 70), 2).isNull());
    ASSERT_TRUE(slot.holds());
    EXPECT_EQ(slot.bytes(), 100 * 140 * 4);
    probeAnswered(slot);
    const QImage image = slot.imageFor(picture, picture->size, QSizeF(50, 70), 2);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(100, 140));
    EXPECT_EQ(image.pixel(3, 3), 0xFFFBF6E9u);
    // Another picture at the same size is a new snapshot.
    const MushafPictureHandle other = pageOf(0xFF000000);
    EXPECT_TRUE(slot.imageFor(other, other->size, QSizeF(50, 70), 2).isNull());
    slot.dispose();
    EXPECT_TRUE(slot.imageFor(picture, picture->size, QSizeF(50, 70), 2).isNull());
    EXPECT_FALSE(slot.holds());
}

// Snapshots of one size reuse the pixels of dropped ones: a reused buffer
// shows only the new page, never what the dropped one left there.
TEST(MushafPageRasterSlot, ASnapshotInAReusedBufferShowsOnlyItsOwnPage) {
    MushafPictureWriter w(QSizeF(100, 140));
    QPainterPath left;
    left.addRect(0, 0, 50, 140);
    w.addFill(left, 0xFF0000FF, false);
    const MushafPictureHandle half = decodeRecolouredMushafPage(w.finish(), {});
    const MushafPictureHandle red = solidPage(0xFFFF0000);
    const QSizeF layout(100, 140);
    MushafPageRasterSlot slot;
    auto snapshotOf = [&](const MushafPictureHandle& picture) {
        slot.imageFor(picture, picture->size, layout, 1);
        probeAnswered(slot);
        return slot.imageFor(picture, picture->size, layout, 1);
    };
    ASSERT_EQ(snapshotOf(red).pixel(75, 70), 0xFFFF0000u);
    const QImage image = snapshotOf(half);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(25, 70), 0xFF0000FFu);
    EXPECT_EQ(image.pixel(75, 70), 0u) << "the dropped page shows through";
}

// A device that hands back magenta instead of the page: never shown, and
// tried again after 2, 4, 8, 16, 32 and then 60 s; reported once, silently.
TEST(MushafPageRasterSlot, AFailedTextureBacksOffAndAPassResetsIt) {
    qint64 now = 1000000;
    MushafRasterClock::setForTesting([&] { return now; });
    std::vector<FrameworkErrorReport> reports;
    const auto previous = ErrorHooks::frameworkHandler();
    ErrorHooks::setFrameworkHandler([&](const FrameworkErrorReport& r) { reports.push_back(r); });
    const MushafPictureHandle magenta = solidPage(0xFFFF00FF);
    MushafPageRasterSlot slot;
    const QSizeF layout(100, 140);
    std::vector<qint64> waits;
    for (int attempt = 0; attempt < 7; ++attempt) {
        now = slot.retryAtMs();
        EXPECT_TRUE(slot.imageFor(magenta, magenta->size, layout, 1).isNull());
        ASSERT_TRUE(slot.holds());
        probeAnswered(slot);
        EXPECT_FALSE(slot.holds());
        waits.push_back((slot.retryAtMs() - now) / 1000);
        // Before the wait is over nothing is attempted.
        now = slot.retryAtMs() - 1;
        slot.imageFor(magenta, magenta->size, layout, 1);
        EXPECT_FALSE(slot.holds());
    }
    EXPECT_EQ(waits, (std::vector<qint64>{2, 4, 8, 16, 32, 60, 60}));
    EXPECT_EQ(reports.size(), 1u);
    if (!reports.empty()) {
        EXPECT_TRUE(reports[0].silent);
        EXPECT_EQ(reports[0].error, QStringLiteral("a mushaf page snapshot came back as a failed texture"));
    }
    now = slot.retryAtMs();
    const MushafPictureHandle page = pageOf(0xFFFBF6E9);
    slot.imageFor(page, page->size, layout, 1);
    probeAnswered(slot);
    EXPECT_EQ(slot.failures(), 0);
    EXPECT_FALSE(slot.imageFor(page, page->size, layout, 1).isNull());
    ErrorHooks::setFrameworkHandler(previous);
    MushafRasterClock::setForTesting({});
}

TEST(MushafRasterBudget, KeepsSixtyFourMebibytesButNeverFewerThanThree) {
    const MushafPictureHandle picture = pageOf(0xFFFBF6E9);
    const int before = MushafRasterBudget::liveCount();
    ASSERT_EQ(before, 0);
    // 3000 × 2000 × 4 = 24 MB each.
    MushafPageRasterSlot a, b, c, d;
    for (MushafPageRasterSlot* s : {&a, &b, &c}) s->imageFor(picture, picture->size, QSizeF(1500, 1000), 2);
    EXPECT_EQ(MushafRasterBudget::liveCount(), 3);
    EXPECT_GT(MushafRasterBudget::bytes(), MushafRasterLimits::kBudgetBytes);
    b.imageFor(picture, picture->size, QSizeF(1500, 1000), 2);  // touch: a is now the oldest
    d.imageFor(picture, picture->size, QSizeF(1500, 1000), 2);
    EXPECT_FALSE(a.holds());
    EXPECT_TRUE(b.holds() && c.holds() && d.holds());
    EXPECT_EQ(MushafRasterBudget::bytes(), 3 * 24000000);
    MushafRasterBudget::dropAll();
    EXPECT_EQ(MushafRasterBudget::liveCount(), 0);
    EXPECT_EQ(MushafRasterBudget::bytes(), 0);
}

// A snapshot drawn on a worker comes back to a slot that may have moved on
// while it was drawn. What happens meanwhile decides what the slot takes:
// only the snapshot still wanted, of a picture still held, is kept (and then
// verified as any other); nothing else is taken or pinned.
TEST(MushafPageRasterSlot, ASnapshotDrawnAheadIsTakenOnlyWhileStillWanted) {
    const QSizeF layout(50, 70);
    struct Case {
        const char* name;
        std::function<void(MushafPageRasterSlot&, MushafPictureHandle&)> meanwhile;
        bool taken;
    };
    const Case cases[] = {
        {"nothing", [](MushafPageRasterSlot&, MushafPictureHandle&) {}, true},
        {"asked again alike",
         [&](MushafPageRasterSlot& s, MushafPictureHandle& p) { s.fillAhead(p, p->size, layout, 2); }, true},
        {"another size asked",
         [&](MushafPageRasterSlot& s, MushafPictureHandle& p) { s.fillAhead(p, p->size, QSizeF(60, 84), 2); }, false},
        {"dropped", [](MushafPageRasterSlot& s, MushafPictureHandle&) { s.drop(); }, false},
        {"memory ran short", [](MushafPageRasterSlot&, MushafPictureHandle&) { MushafRasterBudget::dropAll(); }, false},
        {"picture let go", [](MushafPageRasterSlot&, MushafPictureHandle& p) { p.reset(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MushafPictureHandle picture = pageOf(0xFFFBF6E9);
        const std::weak_ptr<const MushafPicture> held = picture;
        MushafPageRasterSlot slot;
        HeldPool pool;
        slot.fillAhead(picture, picture->size, layout, 2);
        ASSERT_TRUE(slot.filling());
        c.meanwhile(slot, picture);
        pool.letGo();
        ASSERT_TRUE(settle([&] { return !slot.filling(); }));
        testing_support::processEventsFor(20);  // answers the slot no longer waits for
        if (!c.taken) {
            EXPECT_FALSE(slot.holds() && slot.scale() == 2 && slot.width() == 100);
            if (!picture) {
                EXPECT_TRUE(held.expired()) << "the answer pins the picture";
            }
            continue;
        }
        ASSERT_TRUE(slot.holds());
        EXPECT_TRUE(slot.drawnAhead());
        probeAnswered(slot);
        const QImage image = slot.imageFor(picture, picture->size, layout, 2);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(100, 140));
        EXPECT_EQ(image.pixel(3, 3), 0xFFFBF6E9u);
    }
}

// The slot is gone before its answer: nothing is touched, and the picture
// goes once the worker is done with it.
TEST(MushafPageRasterSlot, ASlotDestroyedWhileDrawingAheadLeavesNothingBehind) {
    MushafPictureHandle picture = pageOf(0xFFFBF6E9);
    const std::weak_ptr<const MushafPicture> held = picture;
    HeldPool pool;
    {
        MushafPageRasterSlot slot;
        slot.fillAhead(picture, picture->size, QSizeF(50, 70), 2);
        ASSERT_TRUE(slot.filling());
    }
    picture.reset();
    pool.letGo();
    testing_support::processEventsFor(20);
    EXPECT_TRUE(held.expired());
    EXPECT_EQ(MushafRasterBudget::liveCount(), 0);
}

TEST(MushafPageSnapshotPainter, BeyondZoomTwoDrawsAZoomOneBaseAndADetailThatSmallPansReuse) {
    const MushafPictureHandle picture = pageOf(0xFFFBF6E9);
    MushafPageRasterSlot base, detail;
    QRectF visible(200, 100, 100, 100);
    MushafPageSnapshotPainter painter;
    painter.picture = picture;
    painter.pictureSize = picture->size;
    painter.base = &base;
    painter.detail = &detail;
    painter.devicePixelRatio = 2;
    painter.view = {2.5, 1};
    painter.visibleRect = [&] { return std::optional<QRectF>(visible); };
    const QSizeF layout(600, 900);
    painter.prepare(layout);
    ASSERT_TRUE(settle([&] { return !detail.filling(); }));
    EXPECT_EQ(base.scale(), 2);
    EXPECT_EQ(detail.scale(), 5);
    ASSERT_TRUE(detail.crop());
    EXPECT_EQ(*detail.crop(), QRectF(175, 75, 150, 150));
    probeAnswered(base);
    probeAnswered(detail);
    const qint64 made = detail.image().cacheKey();
    visible.translate(20, -20);  // still inside the crop
    auto ready = painter.prepare(layout);
    EXPECT_EQ(ready.detail.cacheKey(), made);
    EXPECT_FALSE(ready.base.isNull());
    // Painting puts the detail over the base.
    QImage out(600, 900, QImage::Format_ARGB32);
    QPainter p(&out);
    painter.paint(p, layout);
    p.end();
    EXPECT_EQ(out.pixel(250, 160), 0xFFFBF6E9u);  // paper between two bands
    visible.translate(200, 0);                    // out of it: a new detail
    painter.prepare(layout);
    ASSERT_TRUE(settle([&] { return !detail.filling(); }));
    EXPECT_NE(detail.image().cacheKey(), made);
    // Back at zoom 1 the detail goes.
    painter.view = {1, 2};
    painter.prepare(layout);
    EXPECT_FALSE(detail.holds());
    MushafPageSnapshotPainter same = painter;
    EXPECT_FALSE(same.shouldRepaint(painter));
    same.view = {1, 3};
    EXPECT_TRUE(same.shouldRepaint(painter));
}

// A page on screen settled at a new zoom keeps showing the snapshot it has,
// stretched, while the sharp one for the settle is drawn on a worker: no
// frame in between draws a snapshot or the outlines on the interface thread.
// The sharp one comes verified in the turn the worker answers, the same
// pixels a snapshot drawn here would have.
TEST(MushafPageSnapshotPainter, ANewSettleShowsTheHeldSnapshotStretchedWhileAWorkerDrawsTheSharpOne) {
    struct Case {
        const char* name;
        double zoom;
        bool detail;  // the sharp part is the visible part's, over the base
    };
    const Case cases[] = {{"zoom 2: the whole page", 2, false}, {"zoom 3: the visible part", 3, true}};
    const MushafPictureHandle picture = pageOf(0xFFFBF6E9);
    const QSizeF layout(300, 420);
    const QRectF visible(60, 90, 120, 150);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MushafPageRasterSlot base, detail;
        MushafPageSnapshotPainter painter;
        painter.picture = picture;
        painter.pictureSize = picture->size;
        painter.base = &base;
        painter.detail = &detail;
        painter.view = {1, 1};
        painter.visibleRect = [&] { return std::optional<QRectF>(visible); };
        painter.prepare(layout);
        probeAnswered(base);
        const qint64 atFit = painter.prepare(layout).base.cacheKey();
        ASSERT_NE(atFit, 0);

        painter.view = {c.zoom, 2};
        MushafPageRasterSlot& sharp = c.detail ? detail : base;
        {
            HeldPool pool;
            const auto meanwhile = painter.prepare(layout);
            // A frame with a base draws no outlines.
            EXPECT_EQ(meanwhile.base.cacheKey(), atFit) << "the snapshot at fit shows, stretched";
            EXPECT_TRUE(meanwhile.detail.isNull());
            EXPECT_TRUE(sharp.filling()) << "the sharp snapshot is the worker's";
        }
        ASSERT_TRUE(settle([&] { return !sharp.filling(); }));
        EXPECT_TRUE(sharp.verified()) << "verified as it comes, shown in the next frame";
        EXPECT_EQ(sharp.scale(), c.zoom);
        const auto ready = painter.prepare(layout);
        const QImage shown = c.detail ? ready.detail : ready.base;
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(c.detail ? ready.base.cacheKey() : atFit, atFit) << "the base at fit stays under the detail";

        MushafPageRasterSlot here;
        here.imageFor(picture, picture->size, layout, c.zoom, sharp.crop());
        probeAnswered(here);
        EXPECT_EQ(here.imageFor(picture, picture->size, layout, c.zoom, sharp.crop()), shown);
    }
}

}  // namespace
