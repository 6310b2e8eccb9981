#pragma once

#include "core/services/registry.h"
#include "features/quran_base/view/labels/mushaf_print_labels.h"
#include "platform/compress/compression.h"
#include "testing/await_task.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <QCoroFuture>

// The registered print labels, from a bundle holding the labels fixture
// (surahs 1 and 2, hizb 1 and the digits 0 and 7 have outlines; the pages
// 1 to 4 list their hizb).
struct RegisteredLabels {
    TempDir dir;
    AssetBundle bundle{dir.path()};
    MushafPrintLabels* labels = nullptr;

    RegisteredLabels() {
        dir.write(MushafPrintLabels::kLabelsAsset, Compression::gzip(fixtures::readSource(QStringLiteral(
                                                       "features/quran_base/view/labels/testdata/print_labels.json"))));
        Registry::instance().remove<MushafPrintLabels>(true);
        labels = &Registry::instance().put(std::make_shared<MushafPrintLabels>(&bundle));
    }
    ~RegisteredLabels() { Registry::instance().remove<MushafPrintLabels>(true); }
    void load() { awaitTask(wait(labels->ensureLoaded())); }

private:
    static QCoro::Task<void> wait(QFuture<void> future) { co_await future; }
};
