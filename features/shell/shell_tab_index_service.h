#pragma once

#include <functional>

// Lets any part of the application switch the shell's page. The shell sets
// the callback while it exists and clears it when it goes.
struct ShellTabIndexService {
    std::function<void(int)> applyPageIndex;
};
