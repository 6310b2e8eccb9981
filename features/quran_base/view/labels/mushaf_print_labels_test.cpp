/*
 * Runs the label store against real files in a temporary directory, from gzip bytes to look-ups
 * and the view that draws them. The first test follows one store through an empty state, a shared
 * load and a second asset. The second feeds it assets that break at different stages, then repairs
 * the asset and loads again through the same store. Debug output is captured around the loads
 * because a failure shows up there and in the missing data, not as an exception.
 */
#include "features/quran_base/view/labels/mushaf_print_labels.h"
#include "features/quran_base/view/labels/print_label_view.h"

#include "platform/compress/compression.h"
#include "testing/await_task.h"
#include "testing/debug_capture.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QCoroFuture>

namespace {

// Wraps a future as the task that awaitTask takes. The future is passed by value so that the
// coroutine keeps its own handle across the suspension.
QCoro::Task<void> wait(QFuture<void> future) { co_await future; }

QByteArray fixture(const char* name) {
    return fixtures::readSource(QStringLiteral("features/quran_base/view/labels/testdata/") +
                                QString::fromLatin1(name));
}

// A bundle with the label assets as shipped: gzip-compressed JSON.
struct LabelBundle {
    // Must be declared before the bundle, which is built from its path; members are destroyed in
    // reverse, so the directory also goes last.
    TempDir dir;
    AssetBundle bundle{dir.path()};
    void shipLabels(const QByteArray& json) { dir.write(MushafPrintLabels::kLabelsAsset, Compression::gzip(json)); }
    void shipCatchwords(const QByteArray& json) {
        dir.write(MushafPrintLabels::kCatchwordsAsset, Compression::gzip(json));
    }
};

}  // namespace

TEST(MushafPrintLabels, LoadsTheLabelsAndDropsTheMalformedOnes) {
    LabelBundle assets;
    assets.shipLabels(fixture("print_labels.json"));
    MushafPrintLabels labels(&assets.bundle);
    // Look-ups before any load give none instead of starting one.
    EXPECT_FALSE(labels.surah(1));
    EXPECT_FALSE(labels.pageHizb(1));

    DebugCapture debug;
    // Two calls before the load finished share it: one revision.
    QFuture<void> first = labels.ensureLoaded();
    QFuture<void> second = labels.ensureLoaded();
    awaitTask(wait(first));
    awaitTask(wait(second));
    EXPECT_EQ(labels.revision.value(), 1);
    // A call after success gets the kept future back, so the revision stays at 1.
    awaitTask(wait(labels.ensureLoaded()));
    EXPECT_EQ(labels.revision.value(), 1);

    // Asserted, not just expected, because the next line dereferences the pointer.
    ASSERT_TRUE(labels.surah(1));
    EXPECT_EQ(labels.surah(1)->bounds(), QRectF(0, -80, 200, 20));
    EXPECT_EQ(labels.surah(2)->bounds(), QRectF(10, -80, 100, 120));
    EXPECT_FALSE(labels.surah(3));  // "1.2.3" in its path
    EXPECT_FALSE(labels.surah(4));  // not an object
    EXPECT_FALSE(labels.surah(5));
    EXPECT_TRUE(labels.hizb(1));
    EXPECT_TRUE(labels.digit(0));
    EXPECT_TRUE(labels.digit(7));
    EXPECT_FALSE(labels.digit(1));
    // The list holds four entries: page 4 is the last with a number, and 5 and 0 fall outside on
    // either side.
    EXPECT_EQ(labels.pageHizb(4), 2);
    EXPECT_FALSE(labels.pageHizb(5));
    EXPECT_FALSE(labels.pageHizb(0));
    EXPECT_TRUE(debug.contains(QStringLiteral("mushaf print labels: surahs/3 dropped: Invalid double 1.2.3")))
        << debug.lines().join('\n').toStdString();

    // The catchwords come with their own asset.
    EXPECT_FALSE(labels.catchword(3));
    // Written after the store was built, which works because the file is read when its load
    // starts, not at construction.
    assets.shipCatchwords(fixture("catchwords.json"));
    awaitTask(wait(labels.ensureCatchwords()));
    // One revision counts both assets: 1 from the labels and 1 from the catchwords.
    EXPECT_EQ(labels.revision.value(), 2);
    ASSERT_TRUE(labels.catchword(3));
    EXPECT_FALSE(labels.catchword(4));

    // A dropped label's view draws its text instead; a kept one its outline.
    PrintLabelView view;
    view.setFallbackText(QStringLiteral("آل عمران"));
    view.setLabel(labels.surah(3));
    EXPECT_TRUE(view.drawsFallback());
    view.setLabel(labels.surah(2));
    EXPECT_FALSE(view.drawsFallback());
}

TEST(MushafPrintLabels, AFailedLoadStoresNothingAndIsTriedAgain) {
    // The rows fail at successive stages: finding the file, unpacking it, reading the JSON, then
    // checking a key, a box and the page list.
    const struct Case {
        const char* name;
        QByteArray shipped;  // empty: not shipped
        bool gzip;
    } cases[] = {
        {"missing", {}, true},
        {"not gzip", QByteArray("{}"), false},
        {"not JSON", QByteArray("{\"surahs\": "), true},
        {"a key that is not an integer", QByteArray(R"({"surahs": {"one": {"b": [0, 0, 1, 1], "d": "M0 0"}}})"), true},
        {"a box that is not four numbers", QByteArray(R"({"surahs": {"1": {"b": [0, 0, 1], "d": "M0 0"}}})"), true},
        {"pageHizb not a list", QByteArray(R"({"pageHizb": 3})"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LabelBundle assets;
        if (!c.shipped.isEmpty()) {
            if (c.gzip)
                assets.shipLabels(c.shipped);
            else
                assets.dir.write(MushafPrintLabels::kLabelsAsset, c.shipped);
        }
        MushafPrintLabels labels(&assets.bundle);
        {
            DebugCapture debug;
            awaitTask(wait(labels.ensureLoaded()));
            // One line for each failed load, whichever stage stopped it.
            EXPECT_EQ(debug.count(QStringLiteral("mushaf print labels: ")), 1)
                << debug.lines().join('\n').toStdString();
        }
        EXPECT_FALSE(labels.labelsLoaded());
        EXPECT_FALSE(labels.digit(0));
        // A failure leaves the revision alone, so nobody is told to redraw.
        EXPECT_EQ(labels.revision.value(), 0);

        // Once the asset is right, the next call loads it.
        assets.shipLabels(fixture("print_labels.json"));
        // The good fixture logs its own dropped label, so this capture is not checked for silence.
        DebugCapture quiet;
        awaitTask(wait(labels.ensureLoaded()));
        EXPECT_TRUE(labels.digit(0));
        EXPECT_EQ(labels.revision.value(), 1);
    }

    // The catchwords take the same path under their own log prefix, here with an empty directory.
    LabelBundle none;
    MushafPrintLabels catchwords(&none.bundle);
    DebugCapture debug;
    awaitTask(wait(catchwords.ensureCatchwords()));
    EXPECT_TRUE(debug.contains(QStringLiteral("mushaf catchwords: ")));
    EXPECT_FALSE(catchwords.catchwordsLoaded());
}
