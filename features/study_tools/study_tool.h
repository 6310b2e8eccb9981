#pragma once

#include "ui/widgets/fa_glyph.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// The study tools, in the order their groups appear on the saved places
// screen. The ten from irab to translation are also the browse features.
enum class StudyToolId {
    tafsir,
    irab,
    wordMeanings,
    sarf,
    balagha,
    topics,
    asbab,
    mutashabihat,
    waqafat,
    qiraat,
    translation,
    roots,
    names,
    nahw,
    qa
};

struct StudyTool {
    StudyToolId id;
    QString name;  // as stored in a place's tool
    QString title;
    FaGlyph icon;
    QColor accent;
};

const QList<StudyTool>& studyTools();
std::optional<StudyTool> studyToolOf(const QString& name);
const StudyTool& studyTool(StudyToolId id);
// The tool's position in the table, 999 for a tool it does not hold.
int studyToolOrder(const QString& name);

// The gold that stands for everything saved, and for a tool not in the table.
inline const QColor kStudyGold = QColor::fromRgb(0xC5A059);
// The icon and colour shown for a tool name, known or not.
FaGlyph studyToolIcon(const QString& name);
QColor studyToolAccent(const QString& name);

// The colours the study views share, by brightness.
struct StudyPalette {
    QColor strong, muted, hint, card, divider, gold;
    static StudyPalette of(bool dark);
};
