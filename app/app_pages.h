#pragma once

#include "app/router.h"

#include <optional>

// The route table of the application, in its fixed order ("/" is the
// splash, "/home" the shell).
std::vector<RouteDefinition> appPages();

// The study places of a browsed feature reopen on `router`.
void installStudyPlaceOpeners(Router& router);

// The hadith reader; its argument is the HadithModel to show.
inline constexpr const char* kHadithDetailRoute = "/hadith/detail";

// The adhkar category a "/adhkar/detail" argument names: the map's
// "categoryId" when it is a number (a real number cut toward zero), none
// when the key is missing or holds anything else (a text "7" included).
std::optional<int> adhkarCategoryIdArgument(const QVariant& arguments);
