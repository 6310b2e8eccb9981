/*
 * Holds the fixed table of study tools and answers lookups by name or id: title, icon, accent
 * colour and rank. The table is the one source for all of these, and its order is also the order
 * in which groups of places are shown. Names that aren't in it get fallbacks instead of errors.
 * The text and card colours for light and dark pages are chosen here too.
 */
#include "features/study_tools/study_tool.h"

#include "ui/theme/app_colors.h"

// Built once, on the first call, and kept until the program ends, so references into it stay
// valid. A row's position matters twice: studyTool() uses the id's number as an index, and
// studyToolOrder() returns the position as the rank. A new tool must go in the same place here and
// in StudyToolId.
const QList<StudyTool>& studyTools() {
    static const QList<StudyTool> tools = {
        {StudyToolId::tafsir, QStringLiteral("tafsir"), QStringLiteral("التفسير"), faSolid(0xF518),
         QColor::fromRgb(0x8B6BAE)},
        {StudyToolId::irab, QStringLiteral("irab"), QStringLiteral("الإعراب"), faSolid(0xF687),
         QColor::fromRgb(0x70AD47)},
        {StudyToolId::wordMeanings, QStringLiteral("wordMeanings"), QStringLiteral("معاني الكلمات"), faSolid(0xE522),
         QColor::fromRgb(0x5B9BD5)},
        {StudyToolId::sarf, QStringLiteral("sarf"), QStringLiteral("مشكل الإعراب"), faSolid(0xF5FD),
         QColor::fromRgb(0x8B6BAE)},
        {StudyToolId::balagha, QStringLiteral("balagha"), QStringLiteral("البلاغة"), faSolid(0xF56B),
         QColor::fromRgb(0xD4915E)},
        {StudyToolId::topics, QStringLiteral("topics"), QStringLiteral("الموضوعات"), faSolid(0xF02C),
         QColor::fromRgb(0x1E8A7A)},
        {StudyToolId::asbab, QStringLiteral("asbab"), QStringLiteral("أسباب النزول"), faSolid(0xF70E),
         QColor::fromRgb(0xD4915E)},
        {StudyToolId::mutashabihat, QStringLiteral("mutashabihat"), QStringLiteral("المتشابهات"), faSolid(0xF363),
         QColor::fromRgb(0xE06B8A)},
        {StudyToolId::waqafat, QStringLiteral("waqafat"), QStringLiteral("وقفات"), faRegular(0xF0EB),
         QColor::fromRgb(0xB89A45)},
        {StudyToolId::qiraat, QStringLiteral("qiraat"), QStringLiteral("القراءات"), faSolid(0xF687),
         QColor::fromRgb(0x6A5ACD)},
        {StudyToolId::translation, QStringLiteral("translation"), QStringLiteral("الترجمة"), faSolid(0xF57D),
         QColor::fromRgb(0x4EAEB1)},
        {StudyToolId::roots, QStringLiteral("roots"), QStringLiteral("جذور القرآن"), faSolid(0xF4D8),
         QColor::fromRgb(0x3F7FB0)},
        {StudyToolId::names, QStringLiteral("names"), QStringLiteral("أعلام القرآن"), faSolid(0xF507),
         QColor::fromRgb(0x9B6B3F)},
        {StudyToolId::nahw, QStringLiteral("nahw"), QStringLiteral("قواعد النحو"), faSolid(0xF542),
         QColor::fromRgb(0x4F8F5F)},
        {StudyToolId::qa, QStringLiteral("qa"), QStringLiteral("القرآن سؤال وجواب"), faRegular(0xF059),
         QColor::fromRgb(0x7A5BA6)},
    };
    return tools;
}

// The match is exact, including case, and the result is a copy.
std::optional<StudyTool> studyToolOf(const QString& name) {
    for (const StudyTool& tool : studyTools())
        if (tool.name == name) return tool;
    return std::nullopt;
}

const StudyTool& studyTool(StudyToolId id) { return studyTools().at(static_cast<int>(id)); }

int studyToolOrder(const QString& name) {
    const auto& tools = studyTools();
    for (int i = 0; i < tools.size(); ++i)
        if (tools[i].name == name) return i;
    // Larger than any position in the table, so unknown names sort last.
    return 999;
}

// An unknown name gets the tafsir icon, while studyToolAccent() falls back to gold.
FaGlyph studyToolIcon(const QString& name) {
    const auto tool = studyToolOf(name);
    return tool ? tool->icon : studyTool(StudyToolId::tafsir).icon;
}

QColor studyToolAccent(const QString& name) {
    const auto tool = studyToolOf(name);
    return tool ? tool->accent : kStudyGold;
}

// The colours are given by position and must follow the order of the struct's fields. In the dark,
// the true-black setting swaps the see-through card for a solid one. The result is a snapshot, so
// ask again after a theme change.
StudyPalette StudyPalette::of(bool dark) {
    if (dark) {
        const bool black = AppColors::trueBlack();
        return {
            QColor::fromRgb(0xF2ECE0),       QColor::fromRgbF(1, 1, 1, 0.62),
            QColor::fromRgbF(1, 1, 1, 0.4),  black ? QColor::fromRgb(0x121212) : QColor::fromRgbF(0.1, 0.1, 0.1, 0.86),
            QColor::fromRgbF(1, 1, 1, 0.08), kStudyGold};
    }
    return {QColor::fromRgb(0x2B2418), QColor::fromRgb(0x7A6F5F),
            QColor::fromRgb(0xA89E8E), Qt::white,
            QColor::fromRgb(0xECE5D8), kStudyGold};
}
