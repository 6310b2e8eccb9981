/*
 * Turns the command line into a set of converted tafsir books. The Qalun-Hafs table is read once
 * and shared by the books, which are converted one after another while their entry counts gather
 * in one JSON object that is written last. Failures here and in the builder travel as exceptions
 * to one handler, which prints the message and returns 1; wrong usage returns 2.
 */
#include "tools/tafsir_db/tafsir_db_builder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cstdio>
#include <exception>

// make_tafsir_books <qalun_to_hafs.csv> <out folder> <name>=<source folder>...
// Writes <out folder>/<name>/<nnn>.json.br for each book and
// <out folder>/_ayah_counts.json, the surahs the library lists per book.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: %s HAFS_MAP_CSV OUTPUT_FOLDER NAME=SOURCE_FOLDER...\n", argv[0]);
        return 2;
    }
    try {
        QFile csv(args[1]);
        if (!csv.open(QIODevice::ReadOnly))
            throw std::runtime_error((args[1] + QStringLiteral(": ") + csv.errorString()).toStdString());
        const QList<QalunHafsSpan> table = readQalunHafsTable(csv.readAll());
        const QDir out(args[2]);
        QJsonObject counts;
        for (qsizetype i = 3; i < args.size(); ++i) {
            const qsizetype eq = args[i].indexOf(QLatin1Char('='));
            // An index of -1 means no sign and 0 an empty name. The first '=' divides, so "a=/x=y"
            // gives name "a" and folder "/x=y".
            if (eq <= 0) throw std::runtime_error(("not NAME=FOLDER: " + args[i]).toStdString());
            const QString name = args[i].left(eq);
            const TafsirBookReport r = buildTafsirBook(args[i].mid(eq + 1), out.filePath(name), table);
            QJsonObject book;
            // A surah whose entries were all fillers gets no key here, though its file is still
            // written.
            for (auto it = r.entryCounts.cbegin(); it != r.entryCounts.cend(); ++it)
                if (*it > 0) book.insert(QString::number(it.key()), *it);
            counts.insert(name, book);
            std::printf("tafsir %s: %d surahs, %d entries, %d fillers left out, %d repeats of a shared passage; "
                        "%d Qalun ayahs without commentary%s%s\n",
                        qPrintable(name), r.surahs, r.entries, r.fillers, r.repeats, int(r.qalunWithout.size()),
                        r.qalunWithout.isEmpty() ? "" : ": ", qPrintable(r.qalunWithout.join(QLatin1Char(' '))));
        }
        // Written after the loop, so a failing book leaves this file as it was, though books
        // converted before it are already in place.
        QSaveFile file(out.filePath(QStringLiteral("_ayah_counts.json")));
        if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(counts).toJson(QJsonDocument::Compact)) < 0 ||
            !file.commit())
            throw std::runtime_error((file.fileName() + QStringLiteral(": ") + file.errorString()).toStdString());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_tafsir_books: %s\n", e.what());
        return 1;
    }
}
