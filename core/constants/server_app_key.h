#pragma once

// How the program names itself to its servers (support, crash reports,
// update and broadcast notices, pushes). The servers file everything under
// this key, so it keeps its first spelling.
inline constexpr char kServerAppKey[] = "duviz";
