#include "core/content/named_worker.h"
#include "data/hadith/hadith_json_adapter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// 7,000 hadiths nested as books of chapters of hadiths, with Arabic-length
// placeholder texts and every field a collection file carries.
QString syntheticCollection() {
    const QString text = QString(QStringLiteral("نص تجريبي طويل يشبه طول متن الحديث في الكتب ")).repeated(8);
    QJsonArray books;
    int number = 0;
    for (int b = 0; b < 14; ++b) {
        QJsonArray chapters;
        for (int c = 0; c < 10; ++c) {
            QJsonArray hadiths;
            for (int h = 0; h < 50; ++h) {
                ++number;
                hadiths.append(QJsonObject{{QStringLiteral("number"), number},
                                           {QStringLiteral("text_ar"), text + QString::number(number)},
                                           {QStringLiteral("narrator_ar"), QStringLiteral("راوٍ تجريبي")},
                                           {QStringLiteral("grade_ar"), QStringLiteral("درجة")},
                                           {QStringLiteral("reference"), QStringLiteral("مرجع %1").arg(number)}});
            }
            chapters.append(QJsonObject{{QStringLiteral("title"), QStringLiteral("باب %1").arg(c)},
                                        {QStringLiteral("hadiths"), hadiths}});
        }
        books.append(QJsonObject{{QStringLiteral("title"), QStringLiteral("كتاب %1").arg(b)},
                                 {QStringLiteral("chapters"), chapters}});
    }
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("books"), books}}).toJson(QJsonDocument::Compact));
}

// Decoding and walking a whole collection file on the worker the JSON
// source uses, from the text to the sorted hadiths.
void BM_HadithCollectionWalkOnWorker(benchmark::State& state) {
    const QString json = syntheticCollection();
    qsizetype count = 0;
    for (auto _ : state) {
        QFuture<QList<HadithModel>> done = runOnNamedWorker(QStringLiteral("hadith json"), [&json] {
            return HadithJsonAdapter::parseCollectionFile(json, 1, QStringLiteral("bench"));
        });
        done.waitForFinished();
        count = done.result().size();
        benchmark::DoNotOptimize(count);
        QCoreApplication::processEvents();
    }
    if (count != 7000) state.SkipWithError("the walk did not find every hadith");
    state.counters["hadiths"] = double(count);
    state.counters["bytes"] = double(json.toUtf8().size());
}
// The walk runs on the worker while this thread only waits, so the figure is
// wall time: timed by this thread's processor time, the run needs hundreds
// of walks to add up two seconds and looks as if it never ends.
BENCHMARK(BM_HadithCollectionWalkOnWorker)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace
