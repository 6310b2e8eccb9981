#pragma once

// Where the mushaf page drawings and their data lie under the data folder.
// The build writes them and the readers find them under these names, which
// keep the spelling the first shipped folders had.
namespace mushaf_assets {

// One drawing a page: "<folder>/007.svgz".
inline constexpr char kPagesFolder[] = "assets/images/mushaf_libya/pages_svgz";
// Precompiled drawings: "<folder>/007.vec.gz".
inline constexpr char kVectorPagesFolder[] = "assets/images/mushaf_libya/pages_vec";
// The printed-page frame art and margins.
inline constexpr char kFullPageFolder[] = "assets/images/mushaf_libya/full_page";
inline constexpr char kPlacement[] = "assets/images/mushaf_libya/full_page/placement.json.br";
inline constexpr char kAyahRegions[] = "assets/data/mushaf_libya_ayah_regions.json.gz";
inline constexpr char kWords[] = "assets/data/mushaf_libya_words.bin.br";

}  // namespace mushaf_assets
