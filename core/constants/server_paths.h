#pragma once

// Folders on the content servers and on disk whose names came before the
// code's own names for them. Servers publish, and profiles hold, files under
// these names, so they keep their spelling.
namespace server_paths {

// The study-extras content: library packs ("/<kind>/...") and the sayings pack.
inline constexpr char kStudyExtras[] = "/divuvaveza";
// The adhan voices under a voice server's address.
inline constexpr char kAdhanVoices[] = "duviz/v1/";
// The word-timing server's folder of per-surah timing files.
inline constexpr char kServerWordTimings[] = "/timing-data-nemo";
// The installed adhan voices, under the application-support folder.
inline constexpr char kAdhanVoicesFolder[] = "duviz_voices";

}  // namespace server_paths
