#pragma once

// The resources compiled into the library: the grid's row indicator glyphs
// and sort markers, and the component palette pictures.
//
// A static library drops objects nothing refers to, so the resources do not
// register themselves: a program (or the component that needs them, before
// loading one) calls RegisterBuiltinResources. Calling it again does nothing.

namespace vx {

void RegisterBuiltinResources();

// Resource names, in the order of the grid's image lists.
inline constexpr const char* IndicatorGlyphNames[] = {"DBGARROWVX", "DBEDITVX", "DBINSERTVX", "DBMULTIDOTVX",
                                                      "DBMULTIARROWVX"};
inline constexpr const char* SortMarkerGlyphNames[] = {"DBSMDOWNVX", "DBSMUPVX"};
inline constexpr const char* PaletteBitmapNames[] = {"TDBGRIDVX", "TDBSUMLIST"};

}  // namespace vx
