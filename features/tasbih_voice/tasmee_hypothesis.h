#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The consonant skeleton the recogniser's text is compared in: short vowels
// and a few rare marks go, the small waw and yeh count as full letters, a
// run of one letter keeps its first, and alef and hamza are not written but
// still keep the letters on either side apart. Works on UTF-16 units.
QString recognisedSkeletonTimed(const QString& text);

// One partial result of the current utterance.
struct TasmeeHypothesis {
    QString skeleton;

    // Joins the first min(|timestamps|, |tokens|) tokens, each without its
    // white space (tokens that are only white space are skipped), and
    // reduces the result to its skeleton.
    static TasmeeHypothesis fromDecode(const QVector<float>& timestamps, const QStringList& tokens);

    bool operator==(const TasmeeHypothesis&) const = default;
};

// What the decoder reports: a changed partial, or the end of an utterance.
struct TasmeeHeard {
    bool isEndpoint = false;
    TasmeeHypothesis hypothesis;
};
