#pragma once

// A local recitation server for assembled-program tests: the catalogue
// offers the default recording with every surah timed; each test adds the
// clips and timings of the surahs it plays.

#include "app/test_support/assembled_app.h"

#include "features/quran_audio/quran_audio_catalog_refresh.h"
#include "features/quran_audio/quran_audio_download_controller.h"
#include "features/quran_audio/quran_audio_source_provider.h"
#include "platform/audio/test_support/audio_test_support.h"
#include "platform/prefs/preferences.h"
#include "testing/local_http_server.h"

#include <algorithm>

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

struct RecitationServer {
    LocalHttpServer http;
    QString folder = http.url(QStringLiteral("/q/b/")).toString();

    RecitationServer() { offerReciters(1); }
    // The catalogue lists `count` (1 to 4) reciters, the timed Qalun one
    // first, each with every surah in the same folder.
    void offerReciters(int count) {
        QStringList all;
        for (int s = 1; s <= 114; ++s) all << QString::number(s);
        const QString surahs = all.join(QLatin1Char(','));
        const QString rows[] = {
            QStringLiteral(R"({"id":118,"name":"قارئ","moshaf":[{"id":270,"name":"قالون عن نافع",)"
                           R"("server":"%1","surah_list":"%2","timing_surahs":"%2"}]})"),
            QStringLiteral(R"({"id":81,"name":"قارئ ثان","moshaf":[{"id":208,"name":"قالون عن نافع - مرتل",)"
                           R"("server":"%1","surah_list":"%2"}]})"),
            QStringLiteral(R"({"id":40,"name":"قارئ ثالث","moshaf":[{"id":75,"name":"قالون عن نافع - مرتل",)"
                           R"("server":"%1","surah_list":"%2"}]})"),
            QStringLiteral(R"({"id":5,"name":"قارئ رابع","moshaf":[{"id":9,"name":"حفص عن عاصم - مرتل",)"
                           R"("server":"%1","surah_list":"%2"}]})"),
        };
        QStringList listed;
        for (int i = 0; i < std::clamp(count, 1, 4); ++i) listed << rows[i].arg(folder, surahs);
        http.on(QStringLiteral("/api/v3/reciters"), 200,
                (QStringLiteral(R"({"reciters":[)") + listed.join(QLatin1Char(',')) + QStringLiteral("]}")).toUtf8());
    }
    // A tone as long as the ayahs, each given as its voice length in ms
    // with 200 ms of silence before it, or `clipSeconds` long when given.
    void offerSurah(int surah, const QList<int>& lengths, double clipSeconds = 0) {
        int at = 0;
        for (int length : lengths) at += 200 + length;
        offerSurahClip(surah, lengths, audio_test::sineWav(8000, clipSeconds > 0 ? clipSeconds : (at + 500) / 1000.0));
    }
    // The same with a clip of the test's own (a real MP3 where the program
    // checks what it saves).
    void offerSurahClip(int surah, const QList<int>& lengths, const QByteArray& clip) {
        QStringList rows;
        int at = 0;
        for (int i = 0; i < lengths.size(); ++i) {
            at += 200;
            rows << QStringLiteral(R"({"ayah": %1, "start_ms": %2, "end_ms": %3})")
                        .arg(i + 1)
                        .arg(at)
                        .arg(at + lengths[i]);
            at += lengths[i];
        }
        const QString nnn = QStringLiteral("%1").arg(surah, 3, 10, QLatin1Char('0'));
        http.on(QStringLiteral("/q/b/") + nnn + QStringLiteral(".mp3"),
                [clip](const LocalHttpRequest& request) { return audioAnswer(clip, request); });
        http.on(QStringLiteral("/timings/talvorin_qaloon/") + nnn + QStringLiteral(".json"), 200,
                QStringLiteral(R"({"reciter_id": "talvorin_qaloon", "surah": %1, "ayahs": [%2]})")
                    .arg(surah)
                    .arg(rows.join(QLatin1Char(',')))
                    .toUtf8());
    }
    // The surah's timings answered a byte a second, on the maker's path and
    // the public service's alike: a source that is there but never done.
    void offerDrip(int surah) {
        const QString nnn = QStringLiteral("%1").arg(surah, 3, 10, QLatin1Char('0'));
        LocalHttpResponse drip;
        drip.headers = {{"Content-Type", "application/json"}};
        drip.body =
            QStringLiteral(R"({"reciter_id": "talvorin_qaloon", "surah": %1, "ayahs": []})").arg(surah).toUtf8();
        drip.chunkSize = 1;
        drip.pauseBetweenChunksMs = 1000;
        http.on(QStringLiteral("/timings/talvorin_qaloon/") + nnn + QStringLiteral(".json"), drip);
        http.on(QStringLiteral("/api/v3/ayat_timing"), drip);
    }
    // A web page where the surah's file should be, sent as `contentType`
    // (a server that calls its error page audio, or one that says it is a
    // page).
    void offerPageAsSurah(int surah, const QByteArray& contentType) {
        offerSurah(surah, QList<int>(3, 1500));
        http.on(QStringLiteral("/q/b/%1.mp3").arg(surah, 3, 10, QLatin1Char('0')), 200,
                "<!doctype html><html><head><title>Not found</title></head><body>404</body></html>",
                {{"Content-Type", contentType}});
    }
    // A clip as the service sends it: the whole file, or from the byte a
    // range asks for (a seek into a streamed surah asks for one).
    static LocalHttpResponse audioAnswer(const QByteArray& clip, const LocalHttpRequest& request) {
        LocalHttpResponse answer;
        answer.headers = {{"Content-Type", "audio/wav"}, {"Accept-Ranges", "bytes"}};
        answer.body = clip;
        const QByteArray range = request.header("Range");
        if (range.startsWith("bytes=") && range.endsWith('-')) {
            bool ok = false;
            const qsizetype from = range.mid(6, range.size() - 7).toLongLong(&ok);
            if (ok && from > 0 && from < clip.size()) {
                answer.status = 206;
                answer.headers.append({"Content-Range", QByteArray("bytes ") + QByteArray::number(from) + '-' +
                                                            QByteArray::number(clip.size() - 1) + '/' +
                                                            QByteArray::number(clip.size())});
                answer.body = clip.mid(from);
            }
        }
        return answer;
    }
    AssembledApp::Options options(QSize window = {1280, 800}) {
        const QString host = http.url(QString()).toString();
        return {.windowSize = window, .preferences = [host](Preferences& prefs) {
                    prefs.setString(QString::fromLatin1(kQuranAudioServerHostKey), host);
                    // A returning listener of the maker's timed recording.
                    prefs.setString(QString::fromLatin1(QuranAudioDownloadController::kReciterPreference),
                                    QStringLiteral("talvorin_qaloon"));
                }};
    }
};

// Whether the program took in the server's catalogue: the default
// recording is served from it with its ayah timings.
inline bool recitationCatalogueArrived() {
    auto& provider = Registry::instance().find<QuranAudioSourceProvider>();
    return AssembledApp::waitFor(
        [&] {
            const Recitation r = provider.getRecitation(QStringLiteral("talvorin_qaloon"));
            return !r.server.isEmpty() && r.hasAyahTimings() && r.server.startsWith(QStringLiteral("http://"));
        },
        8000);
}
