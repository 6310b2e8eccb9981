#pragma once

#include <QString>

#include <optional>

class Preferences;

// The tafsir book the user chose last, for the views that open on it.
namespace TafsirBookMemory {

inline constexpr const char* kKey = "tafsir_last_book";

// None when nothing is stored or the store cannot be read.
std::optional<QString> load(Preferences* store = nullptr);
// A failure to store is ignored: the choice still holds for this run.
void save(const QString& bookId, Preferences* store = nullptr);

}  // namespace TafsirBookMemory
