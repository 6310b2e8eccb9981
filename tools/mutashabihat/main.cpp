// make_mutashabihat <source list> <Qalun-to-Hafs map> <output>: writes the
// similar-verses list the reader reads.

#include "tools/mutashabihat/mutashabihat_builder.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

#include <cstdio>
#include <exception>

// Returns 2 for a wrong call and 1 for any failure; the builder's own errors are
// std::runtime_error too and end in the same handler.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: make_mutashabihat SOURCE.json MAP.csv OUT.json\n");
        return 2;
    }
    try {
        QFile in(args[1]);
        if (!in.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the source list");
        QJsonParseError error;
        // A document that parses but holds an array at the top is refused as well, since the parts
        // are looked up by key.
        const QJsonDocument source = QJsonDocument::fromJson(in.readAll(), &error);
        if (error.error != QJsonParseError::NoError || !source.isObject())
            throw std::runtime_error("the source list is not a JSON object");
        const QJsonObject list =
            mutashabihat_builder::similarAyahsByPlace(source.object(), mutashabihat_builder::hafsAyahCounts(args[2]));
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // run leaves an earlier list as it was.
        QSaveFile out(args[3]);
        if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(list).toJson(QJsonDocument::Compact)) < 0 ||
            !out.commit())
            throw std::runtime_error("cannot write the list");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_mutashabihat: %s\n", e.what());
        return 1;
    }
    return 0;
}
