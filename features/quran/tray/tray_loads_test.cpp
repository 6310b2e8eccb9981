#include "features/quran/tray/tray_loads.h"

#include "platform/assets/asset_bundle.h"
#include "testing/assert_soon.h"

#include <qcoro/qcorotimer.h>

#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace std::chrono_literals;

// A tray's loads over the translation source alone, telling what they
// started and what answered.
struct Probe {
    QList<TrayLoader> started, answered;
    std::unique_ptr<TrayLoads> loads;
    explicit Probe(TrayLoad translation) {
        std::array<TrayLoad, kTrayLoaderCount> sources;
        sources[static_cast<size_t>(TrayLoader::translation)] = std::move(translation);
        loads = std::make_unique<TrayLoads>(
            sources, [this](TrayLoader w) { started << w; }, [this](TrayLoader w) { answered << w; });
        loads->forAyah({2, 255, {255}});
    }
    const TrayLoadState& state() const { return loads->state(TrayLoader::translation); }
};

// What a load leaves: its answer, or the face of a store not installed (a
// missing store or a file not shipped) or of a fault.
TEST(TrayLoads, ALoadLeavesItsAnswerOrSaysWhyThereIsNone) {
    enum class Ends { answers, storeMissing, assetMissing, fault };
    struct Case {
        Ends ends;
        bool failed, missing;
        int count;
    };
    for (const Case& c : {Case{Ends::answers, false, false, 3}, Case{Ends::storeMissing, true, true, 0},
                          Case{Ends::assetMissing, true, true, 0}, Case{Ends::fault, true, false, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.ends));
        TrayAyah asked;
        Probe probe([&asked, ends = c.ends](TrayAyah ayah) -> QCoro::Task<TrayAnswer> {
            asked = ayah;
            co_await QCoro::sleepFor(1ms);
            if (ends == Ends::storeMissing) throw TrayStoreMissing{};
            if (ends == Ends::assetMissing) throw AssetMissingError(QStringLiteral("translation.json"));
            if (ends == Ends::fault) throw std::runtime_error("no database");
            co_return TrayAnswer{QStringLiteral("text"), 3};
        });
        probe.loads->startAll(true);
        EXPECT_TRUE(probe.state().loading);
        EXPECT_EQ(probe.started, (QList<TrayLoader>{TrayLoader::translation}));
        EXPECT_EQ(asked, (TrayAyah{2, 255, {255}}));
        ASSERT_SOON(!probe.answered.isEmpty());
        EXPECT_FALSE(probe.state().loading);
        EXPECT_TRUE(probe.state().loadedOnce);
        EXPECT_EQ(probe.state().failed, c.failed);
        EXPECT_EQ(probe.state().missing, c.missing);
        EXPECT_EQ(probe.state().answer.count, c.count);
        EXPECT_EQ(probe.loads->rowFacts().hasTranslation, c.count > 0);
    }
}

// An answer for an ayah the tray has left is dropped, and the load of the
// new ayah is the one that counts.
TEST(TrayLoads, AnAnswerForAnAyahTheTrayLeftIsDropped) {
    QList<int> asked;
    Probe probe([&asked](TrayAyah ayah) -> QCoro::Task<TrayAnswer> {
        asked << ayah.ayah;
        co_await QCoro::sleepFor(ayah.ayah == 255 ? 60ms : 1ms);
        co_return TrayAnswer{ayah.ayah, 1};
    });
    probe.loads->start(TrayLoader::translation);
    probe.loads->forAyah({2, 256, {256}});
    probe.loads->start(TrayLoader::translation);
    ASSERT_SOON(!probe.answered.isEmpty());
    QTest::qWait(120);
    EXPECT_EQ(asked, (QList<int>{255, 256}));
    EXPECT_EQ(probe.answered.size(), 1);
    EXPECT_EQ(probe.state().answer.data.toInt(), 256);
}

// Loads without a source never start, and closing the tray drops what is
// still out.
TEST(TrayLoads, NothingStartsWithoutASourceAndNothingAnswersAfterTheTrayCloses) {
    Probe probe([](TrayAyah) -> QCoro::Task<TrayAnswer> {
        co_await QCoro::sleepFor(20ms);
        co_return TrayAnswer{QStringLiteral("late"), 1};
    });
    probe.loads->startAll(false);
    EXPECT_EQ(probe.started, (QList<TrayLoader>{TrayLoader::translation}));
    EXPECT_FALSE(probe.loads->state(TrayLoader::tafsirBooks).loading);
    probe.loads.reset();
    QTest::qWait(60);
    EXPECT_TRUE(probe.answered.isEmpty());
}

}  // namespace
