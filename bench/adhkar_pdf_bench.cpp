#include "features/adhkar_export/adhkar_reader_pdf_service.h"
#include "bench/shipped_data.h"

#include "ui/theme/app_fonts.h"
#include "platform/assets/asset_bundle.h"
#include "testing/await_task.h"

#include <benchmark/benchmark.h>

namespace {

// A 50-entry collection of adhkar of mixed length (one phrase said 3 or
// 100 times up to a paragraph of several), with titles and sources as a
// collection has them.
AdhkarReaderPdfDocument fiftyEntries() {
    const QStringList phrases{
        QStringLiteral("سُبْحَانَ اللَّهِ وَبِحَمْدِهِ"),
        QStringLiteral("لا إله إلا الله وحده لا شريك له، له الملك وله الحمد، وهو على كل شيء قدير"),
        QStringLiteral("أستغفر الله وأتوب إليه"),
        QStringLiteral("لا حول ولا قوة إلا بالله"),
    };
    AdhkarReaderPdfDocument document;
    document.title = QStringLiteral("أذكار الصباح والمساء");
    for (int i = 0; i < 50; ++i) {
        AdhkarReaderPdfEntry e;
        QStringList text;
        for (int k = 0; k <= i % 6; ++k) text << phrases[(i + k) % phrases.size()];
        e.text = text.join(QLatin1Char(' '));
        e.repeatCount = i % 3 == 0 ? 100 : (i % 3 == 1 ? 3 : 1);
        if (i % 2) e.title = QStringLiteral("ذكر ") + QString::number(i + 1);
        e.citation = QStringLiteral("رواه مسلم");
        e.reference = QString::number(2691 + i);
        document.entries.push_back(e);
    }
    return document;
}

// The whole export of a collection up to the file's bytes: layout, every
// page drawn, reduced to 48 colours on its worker and written into the PDF.
void BM_AdhkarPdfFiftyEntryCollection(benchmark::State& state) {
    AssetBundle::setRootFolder(shippedDataFolder());
    AppFonts::install(AssetBundle::root().filePath(QStringLiteral("assets")));
    const AdhkarReaderPdfDocument document = fiftyEntries();
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf = awaitTask(generateAdhkarReaderPdfBytes(document), 120000);
        bytes = pdf.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["pdf_bytes"] = double(bytes);
    state.counters["pages"] = double(AdhkarPdfPages(document, QString(), QImage()).count());
}
BENCHMARK(BM_AdhkarPdfFiftyEntryCollection)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
