#pragma once

#include "core/navigation/app_module.h"

#include <optional>

// The classic adhkar room: the reader of one category.
AppModule adhkarModule();

// The adhkar category a "/adhkar/detail" argument names: the map's
// "categoryId" when it is a number (a real number cut toward zero), none
// when the key is missing or holds anything else (a text "7" included).
std::optional<int> adhkarCategoryIdArgument(const QVariant& arguments);
