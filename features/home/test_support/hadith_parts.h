#pragma once

#include "data/hadith/hadith_model.h"

#include <optional>

// A hadith of the day as the home screens get it: a text and the parts the
// data may leave out.
inline HadithModel hadithWith(const QString& text, const std::optional<QString>& title,
                              const std::optional<QString>& narrator, const std::optional<QString>& reference,
                              const std::optional<QString>& grade) {
    HadithModel hadith;
    hadith.textAr = text;
    hadith.titleAr = title;
    hadith.narratorAr = narrator;
    hadith.reference = reference;
    hadith.gradeAr = grade;
    return hadith;
}
