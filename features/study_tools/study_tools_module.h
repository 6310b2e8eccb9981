#pragma once

#include "core/navigation/app_module.h"
#include "features/study_tools/study_navigation.h"

// The study tools room: the tools page, the saved items, the corpus,
// grammar, question and word-quiz pages.
AppModule studyToolsModule();

// The study tools open their own pages on the navigator that shows them,
// the next stage of the word quiz in the place of the one just finished,
// and the reader by its route.
StudyNavigation studyNavigation();
