#pragma once

// The resources compiled into the library: the grid's row indicator glyphs
// and sort markers, the component palette pictures, and the columns
// editor's form with its tool button glyphs.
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
// The columns editor's tool button glyphs, in the order of its image list
// (add, delete, add all fields, restore defaults, move up, move down),
// 16 × 16, magenta transparent; and its form description.
inline constexpr const char* ColumnsEditorGlyphNames[] = {"DBGVXCOLADD",     "DBGVXCOLDELETE", "DBGVXCOLADDALL",
                                                          "DBGVXCOLRESTORE", "DBGVXCOLUP",     "DBGVXCOLDOWN"};
inline constexpr const char* ColumnsEditorFormName = "TDBGRIDVXCOLUMNSEDITOR";
// The text form of the columns editor window.
const char* ColumnsEditorFormText();

}  // namespace vx
