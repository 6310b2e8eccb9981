#pragma once

// A local recitation server for assembled-program tests: the catalogue
// offers the default recording with every surah timed; each test adds the
// clips and timings of the surahs it plays.

#include "app/test_support/assembled_app.h"

#include "features/quran_audio/quran_audio_catalog_refresh.h"
#include "features/quran_audio/quran_audio_source_provider.h"
#include "platform/audio/test_support/audio_test_support.h"
#include "platform/prefs/preferences.h"
#include "testing/local_http_server.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

struct RecitationServer {
    LocalHttpServer http;
    QString folder = http.url(QStringLiteral("/q/b/")).toString();

    RecitationServer() {
        QStringList all;
        for (int s = 1; s <= 114; ++s) all << QString::number(s);
        http.on(QStringLiteral("/api/v3/reciters"), 200,
                QStringLiteral(R"({"reciters":[{"id":118,"name":"قارئ","moshaf":[{"id":270,"name":"قالون عن نافع",)"
                               R"("server":"%1","surah_list":"%2","timing_surahs":"%2"}]}]})")
                    .arg(folder, all.join(QLatin1Char(',')))
                    .toUtf8());
    }
    // A tone as long as the ayahs, each given as its voice length in ms
    // with 200 ms of silence before it, or `clipSeconds` long when given.
    void offerSurah(int surah, const QList<int>& lengths, double clipSeconds = 0) {
        QStringList rows;
        int at = 0;
        for (int i = 0; i < lengths.size(); ++i) {
            at += 200;
            rows << QStringLiteral(R"({"ayah": %1, "start_ms": %2, "end_ms": %3})").arg(i + 1).arg(at).arg(at + lengths[i]);
            at += lengths[i];
        }
        const QString nnn = QStringLiteral("%1").arg(surah, 3, 10, QLatin1Char('0'));
        http.on(QStringLiteral("/q/b/") + nnn + QStringLiteral(".mp3"), 200,
                audio_test::sineWav(8000, clipSeconds > 0 ? clipSeconds : (at + 500) / 1000.0),
                {{"Content-Type", "audio/wav"}});
        http.on(QStringLiteral("/timings/talvorin_qaloon/") + nnn + QStringLiteral(".json"), 200,
                QStringLiteral(R"({"reciter_id": "talvorin_qaloon", "surah": %1, "ayahs": [%2]})")
                    .arg(surah)
                    .arg(rows.join(QLatin1Char(',')))
                    .toUtf8());
    }
    AssembledApp::Options options(QSize window = {1280, 800}) {
        const QString host = http.url(QString()).toString();
        return {.windowSize = window, .preferences = [host](Preferences& prefs) {
                    prefs.setString(QString::fromLatin1(kQuranAudioServerHostKey), host);
                }};
    }
};

// Whether the program took in the server's catalogue: the default
// recording is served from it with its ayah timings.
inline bool recitationCatalogueArrived() {
    auto& provider = Registry::instance().find<QuranAudioSourceProvider>();
    return AssembledApp::waitFor([&] {
        const Recitation r = provider.getRecitation(QStringLiteral("talvorin_qaloon"));
        return !r.server.isEmpty() && r.hasAyahTimings() && r.server.startsWith(QStringLiteral("http://"));
    }, 8000);
}
