#pragma once

// A colour role of the drawings: the name the reader recolours by and the
// colour of the default palette, which any other renderer shows.
struct MushafPageRole {
    const char* name;
    const char* fill;
};
namespace MushafPageRoles {
inline constexpr MushafPageRole paper{"bg", "#FBF6E9"};
inline constexpr MushafPageRole gold{"gold", "#B8912F"};
inline constexpr MushafPageRole green{"green", "#5A964D"};
inline constexpr MushafPageRole ink{"ink", "#101010"};
inline constexpr MushafPageRole text{"text", "#101010"};
inline constexpr MushafPageRole mark{"mark", "#101010"};
inline constexpr MushafPageRole sajda{"sajda", "#101010"};
// The printed frame's own ink.
inline constexpr MushafPageRole frameInk{"frame-ink", "#4E683E"};
}  // namespace MushafPageRoles
