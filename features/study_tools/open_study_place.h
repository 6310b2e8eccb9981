#pragma once

#include "core/study_marks/study_place.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

// The screens that reopen stored places, each given by the part of the
// program that owns it. A slot left empty means that tool's screen is not
// on this computer: its places cannot be reopened.
struct StudyPlaceOpeners {
    std::function<void(const QString& root)> root;
    std::function<void(int id)> name;
    std::function<void(int id)> nahw;
    std::function<void(int setId, const QString& title, int count, std::optional<int> item)> qaList;
    // False when the library is not there or no longer holds the book.
    std::function<QCoro::Task<bool>(QString bookId, std::optional<int> surah, std::optional<int> ayah)> tafsir;
    std::function<void(BrowseFeature feature, std::optional<int> surah, std::optional<int> ayah)> browse;

    // The process-wide openers (in the service registry).
    static StudyPlaceOpeners& instance();
};

// Opens the screen of the place's tool at the place; false when the place
// cannot be reopened (an argument missing, a tool nobody opens, a book gone).
QCoro::Task<bool> openStudyPlace(StudyPlace place);

// What a tap on a place does: open it, and when it cannot be opened and
// `context` is still there, say so in a toast.
void openStudyPlaceFrom(QWidget* context, StudyPlace place);
QString studyPlaceUnavailableText();
