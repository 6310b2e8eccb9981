#pragma once

#include "app/test_support/mushaf_reader_app.h"
#include "bench/shipped_data.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

// The nearest-rank percentile `q` (0 … 1) of a run's timings; 0 for none.
inline double benchPercentile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t i = size_t(std::ceil(q * double(values.size()))) - 1;
    return values[std::min(i, values.size() - 1)];
}

// The assembled program over the shipped data in a window of `size`, brought
// home and the reader opened with its page drawn; none, and the run marked
// failed, when it did not come up.
inline MushafReaderScreen* openReaderForBench(std::optional<AssembledApp>& assembled, QSize size,
                                              benchmark::State& state) {
    if (qEnvironmentVariableIsEmpty("SABELUNE_DATA_DIR")) qputenv("SABELUNE_DATA_DIR", shippedDataFolder().toUtf8());
    AssembledApp::Options options;
    options.windowSize = size;
    AssembledApp& app = assembled.emplace(options);
    app.firstFrame();
    if (!app.untilHome()) {
        state.SkipWithError("home did not come up");
        return nullptr;
    }
    MushafReaderScreen* reader = openMushafReader(app);
    if (!reader || !AssembledApp::waitFor([&] { return mushafPageDrawn(reader->page()); }, 20000)) {
        state.SkipWithError("the reader did not show its page");
        return nullptr;
    }
    return reader;
}
