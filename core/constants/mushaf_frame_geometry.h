#pragma once

// How the build's printed-page frame lies around a body page, in canvas
// units (one to one with the body drawing's units): what the frame art
// draws and what the reader keeps clear of when it places margin marks in
// the frame's outer margin.
namespace mushaf_frame_geometry {

// The ornamental band, from the body's edge outwards.
inline constexpr double kBandNear = 100;
inline constexpr double kBandFar = 230;
// The lozenge in the middle of the outer margin, halfway between the band
// and the canvas edge, at the body's mid-height.
inline constexpr double kMarginLozengeHalfWidth = 60;
inline constexpr double kMarginLozengeHalfHeight = 180;

}  // namespace mushaf_frame_geometry
