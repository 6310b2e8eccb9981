#pragma once

#include "data/study/study_extras_repository.h"
#include "features/study_tools/browse_material.h"

#include <QList>
#include <QString>

#include <optional>

// Texts of the tray's context cards, kept apart from the widgets.

// What the similar-phrases card copies: a count line, then each shared
// phrase with the ayahs that carry it (plain digits); none without ayahs.
std::optional<QString> trayMutashabihatCopyText(const QList<SimilarAyahEntry>& entries, const QString& ayahText);

// The caption of an occasions-of-revelation excerpt: the book, its author
// and death year, and the ayah span when it covers several (Hafs numbers).
QString trayAsbabBookLabel(const AsbabBookEntry& entry);
