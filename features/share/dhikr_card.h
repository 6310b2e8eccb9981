#pragma once

#include <QList>
#include <QString>

#include <optional>

// A run of a dhikr's card text: Quran passages are set in the Quranic face
// (`family`), at `scale` of the body size; prose has no family.
struct AdhkarCardRun {
    QString text;
    std::optional<QString> family;
    double scale = 1.0;
    bool operator==(const AdhkarCardRun&) const = default;
};

// What a share card of a dhikr carries: the title (the file name's stem and
// the share subject), the text, the footer line, and the runs that set
// Quran passages in the Quranic face (none for plain prose).
struct DhikrCard {
    QString title;
    QString text;
    QString footer;
    QList<AdhkarCardRun> runs;
    bool operator==(const DhikrCard&) const = default;
};
