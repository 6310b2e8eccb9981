/*
 * Command-line front of the sound builder: reads two JSON recipes, builds the notification sounds
 * and then the voices, and writes one tab-separated report on both. One builder serves both steps,
 * so they share its work folder. Exceptions end in main, which returns 1 for a failed build and 2
 * for a wrong call.
 */
#include "tools/sounds/sound_builder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cstdio>

namespace {

QJsonObject readJson(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw SoundBuildError(("cannot read " + path).toStdString());
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw SoundBuildError((path + ": " + error.errorString()).toStdString());
    return doc.object();
}

// One row a sound under a header row. The note is filled in last, so a percent sign followed by a
// digit inside it is not taken for a place marker.
QString reportText(const QList<SoundReportLine>& lines) {
    QString text = QStringLiteral("id\tway\tlisted s\twritten s\tpeak dBFS\tRMS dBFS\tnote\n");
    for (const SoundReportLine& l : lines)
        text += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\n")
                    .arg(l.id, l.way)
                    .arg(l.targetSeconds, 0, 'f', 2)
                    .arg(l.seconds, 0, 'f', 3)
                    .arg(l.peakDb, 0, 'f', 1)
                    .arg(l.rmsDb, 0, 'f', 1)
                    .arg(l.note);
    return text;
}

}  // namespace

// make_sounds <sounds.json> <voices.json> <recordings folder> <out audio folder> <work folder> <report>
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Six arguments and the program's own name.
    if (args.size() != 7) {
        std::fprintf(stderr, "usage: %s SOUNDS_JSON VOICES_JSON RECORDINGS OUT_AUDIO WORK REPORT\n", argv[0]);
        return 2;
    }
    try {
        SoundBuilder builder(args[5]);
        const QDir out(args[4]);
        QList<SoundReportLine> report =
            builder.buildNotificationSounds(readJson(args[1]), args[3], out.filePath(QStringLiteral("notification")));
        report += builder.buildVoices(readJson(args[2]), args[3], out.filePath(QStringLiteral("voices")));
        // Opened after both builds, so a failed build leaves an earlier report as it was.
        QFile file(args[6]);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw SoundBuildError("cannot write the report");
        file.write(reportText(report).toUtf8());
        int spoken = 0;
        // Counts by the way a sound was really made: a spoken sound that fell back to a tone is
        // reported as "tone" and is not counted.
        for (const SoundReportLine& l : report) spoken += l.way == QLatin1String("speech");
        std::printf("sounds: %lld written, %d spoken; report in %s\n", static_cast<long long>(report.size()), spoken,
                    qPrintable(args[6]));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_sounds: %s\n", e.what());
        return 1;
    }
}
