/*
 * Turns pictures drawn as text into indexed bitmaps and registers them, together with the columns
 * editor's form text, as named resources. RegisterBuiltinResources walks the table from Pictures,
 * and Encode maps each character through PaletteIndex and passes the resulting indexes to
 * EncodeIndexedBmp with the matching colour table. The encoded bytes stay in a static vector
 * because the registry refers to them instead of copying. Registration runs once, and has to
 * happen before a lookup of these names can succeed.
 */
#include <mutex>
#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/rtl/resources.h"
#include "resources/resources.h"

namespace vx {

namespace {

// Pictures as rows of characters, one per pixel, each naming a colour.
struct TPicture {
    // Key under which the encoded picture is registered, so code that loads a glyph must use the
    // same spelling.
    const char* Name;
    // Either 1 or 4 in the table below. The value selects both the meaning of the characters and
    // the colour table, so the rows have to be drawn for the depth given here.
    int BitsPerPixel;
    // Top row first. There must be at least one row, and each needs at least as many characters as
    // the first, which sets the width.
    std::vector<const char*> Rows;
};

// The 16 colours of the standard palette, in its order.
const std::vector<TColor> StandardPalette = {clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple,
                                             clTeal,  clSilver, clGray,  clRed,   clLime, clYellow,
                                             clBlue,  clFuchsia, clAqua, clWhite};

// Translates one picture character to a position in the colour table that Encode passes along, so
// these numbers and the order of the tables must change together. At 4 bits, 'b' gives 12, which
// is clBlue in StandardPalette, and 'd' gives 8, which is clGray.
int PaletteIndex(char key, int bitsPerPixel) {
    // With two colours, everything except '#' becomes white, so the letters used in the 16-colour
    // pictures carry no meaning here.
    if (bitsPerPixel == 1) return key == '#' ? 0 : 1;  // black on white
    switch (key) {
        // The index only selects clFuchsia; nothing in the pixel data marks it as transparent. The
        // effect depends on the drawing code treating that colour as the mask, so it should not be
        // used for a visible part of a picture.
        case '.': return 13;  // magenta: transparent
        case 'd': return 8;   // dark grey
        case 'o': return 15;  // white
        case '#': return 0;   // black
        case 'b': return 12;  // blue
        case 'g': return 7;   // light grey
        case 't': return 6;   // teal
        case 'y': return 11;  // yellow
        case 'r': return 9;   // red
        case 'n': return 2;   // green
        // An unlisted character draws white, just like 'o', and raises no error. A new colour
        // therefore needs its own case above, or its pixels silently turn white.
        default: return 15;
    }
}

// Gives access to the one table of pictures, built on the first call and shared by later ones.
// RegisterBuiltinResources uses it twice, for the count and for the loop, and both see the same
// object.
const std::vector<TPicture>& Pictures() {
    // A function-local static is initialised on first use, and C++ makes that step safe when
    // several threads arrive together. An entry added here is registered without further changes,
    // as the loop takes whatever the table holds.
    static const std::vector<TPicture> pictures = {
        // Row indicators, 6 × 11, 1 bit per pixel: # black, . white (transparent).
        {"DBGARROWVX", 1, {"#.....", "##....", "###...", "####..", "#####.", "######", "#####.", "####..",
                           "###...", "##....", "#....."}},
        {"DBEDITVX", 1, {"##..##", "..##..", "..##..", "..##..", "..##..", "..##..", "..##..", "..##..",
                         "..##..", "..##..", "##..##"}},
        {"DBINSERTVX", 1, {"......", "......", "......", ".#..#.", "..##..", "######", "..##..", ".#..#.",
                           "......", "......", "......"}},
        {"DBMULTIDOTVX", 1, {"......", "......", "......", "..##..", ".####.", ".####.", ".####.", "..##..",
                             "......", "......", "......"}},
        {"DBMULTIARROWVX", 1, {"#.....", "##....", ".##...", "..##..", "##.##.", "##..##", "##.##.", "..##..",
                               ".##...", "##....", "#....."}},
        // Sort markers, 10 × 9, 16 colours on magenta: d dark grey (the lit
        // side), o white (the shadow side).
        {"DBSMDOWNVX", 4, {"..........", ".dddddddo.", ".d......o.", "..d....o..", "..d....o..", "...d..o...",
                           "...d..o...", "....do....", ".........."}},
        {"DBSMUPVX", 4, {"..........", "....do....", "...d..o...", "...d..o...", "..d....o..", "..d....o..",
                         ".d......o.", ".oooooooo.", ".........."}},
        // Component palette pictures, 24 × 24, 16 colours.
        {"TDBGRIDVX", 4, {"........................",
                          "........................",
                          ".######################.",
                          ".#gggggg#ggggggg#ggggg#.",
                          ".#gggggg#ggggggg#ggggg#.",
                          ".######################.",
                          ".#oooooo#ooooooo#ooooo#.",
                          ".#o##ooo#oooo##o#oo#oo#.",
                          ".#oooooo#ooooooo#ooooo#.",
                          ".######################.",
                          ".#bbbbbb#bbbbbbb#bbbbb#.",
                          ".#boobbb#bbbboob#bbobb#.",
                          ".#bbbbbb#bbbbbbb#bbbbb#.",
                          ".######################.",
                          ".#oooooo#ooooooo#ooooo#.",
                          ".#o###oo#ooo###o#oo#oo#.",
                          ".#oooooo#ooooooo#ooooo#.",
                          ".######################.",
                          ".#yyyyyy#yyyyyyy#yyyyy#.",
                          ".#y#yyyy#yyyy##y#yy#yy#.",
                          ".#yyyyyy#yyyyyyy#yyyyy#.",
                          ".######################.",
                          "........................",
                          "........................"}},
        {"TDBSUMLIST", 4, {"........................",
                           "........................",
                           "...################.....",
                           "...#tt...........#t.....",
                           "....#tt...........t.....",
                           ".....#tt................",
                           "......#tt...............",
                           ".......#tt..............",
                           "........#tt.............",
                           ".........#tt............",
                           "..........#tt...........",
                           "..........#tt...........",
                           ".........#tt............",
                           "........#tt.............",
                           ".......#tt..............",
                           "......#tt...............",
                           ".....#tt................",
                           "....#tt...........t.....",
                           "...#tt...........#t.....",
                           "...################.....",
                           "...ttttttttttttttttt....",
                           "........................",
                           "........................",
                           "........................"}},
        // The columns editor's tool buttons, 16 × 16, 16 colours on magenta:
        // add, delete, add all fields, restore defaults, move up, move down.
        {"DBGVXCOLADD", 4, {"................",
                            "..########......",
                            "..#oooooo#......",
                            "..#oooooo#......",
                            "..#oooooo#......",
                            "..#oooooo#......",
                            "..#oooooo#......",
                            "..#oooooo#.nn...",
                            "..#oooooo#.nn...",
                            "..#ooooo#nnnnnn.",
                            "..#ooooo#nnnnnn.",
                            "..#oooooo#.nn...",
                            "..#oooooo#.nn...",
                            "..########......",
                            "................",
                            "................"}},
        {"DBGVXCOLDELETE", 4, {"................",
                               "..########......",
                               "..#oooooo#......",
                               "..#oooooo#......",
                               "..#oooooo#......",
                               "..#oooooo#......",
                               "..#oooooo#......",
                               "..#oooooo#r...r.",
                               "..#oooooo#.r.r..",
                               "..#oooooo#..r...",
                               "..#oooooo#.r.r..",
                               "..#oooooo#r...r.",
                               "..#oooooo#......",
                               "..########......",
                               "................",
                               "................"}},
        {"DBGVXCOLADDALL", 4, {"................",
                               "################",
                               "#gggg#gggg#gggg#",
                               "################",
                               "#oooo#oooo#oooo#",
                               "#oooo#oooo#oooo#",
                               "#oooo#oooo#oooo#",
                               "#oooo#oooo#oooo#",
                               "#oooo#oooo#oooo#",
                               "#oooo#oooo#.nn.#",
                               "#oooo#oooo#.nn.#",
                               "#oooo#ooo#nnnnnn",
                               "#oooo#ooo#nnnnnn",
                               "#oooo#oooo#.nn.#",
                               "###########.nn##",
                               "................"}},
        {"DBGVXCOLRESTORE", 4, {"................",
                                "..########......",
                                "..#oooooo#......",
                                "..#oooooo#......",
                                "..#oooooo#......",
                                "..#ooooo#..b....",
                                "..#oooo#..bb....",
                                "..#ooo#..bbbbbb.",
                                "..#oooo#..bb..b.",
                                "..#ooooo#..b..b.",
                                "..#oooooo#....b.",
                                "..#oooooo#....b.",
                                "..#oooooo#bbbbb.",
                                "..########......",
                                "................",
                                "................"}},
        {"DBGVXCOLUP", 4, {"................",
                           ".......bb.......",
                           "......bbbb......",
                           ".....bbbbbb.....",
                           "....bbbbbbbb....",
                           "...bbbbbbbbbb...",
                           "..bbbbbbbbbbbb..",
                           "......bbbb......",
                           "......bbbb......",
                           "......bbbb......",
                           "......bbbb......",
                           "......bbbb......",
                           "......bbbb......",
                           "......bbbb......",
                           "................",
                           "................"}},
        {"DBGVXCOLDOWN", 4, {"................",
                             "................",
                             "......bbbb......",
                             "......bbbb......",
                             "......bbbb......",
                             "......bbbb......",
                             "......bbbb......",
                             "......bbbb......",
                             "......bbbb......",
                             "..bbbbbbbbbbbb..",
                             "...bbbbbbbbbb...",
                             "....bbbbbbbb....",
                             ".....bbbbbb.....",
                             "......bbbb......",
                             ".......bb.......",
                             "................"}},
    };
    // The reference stays valid after the call because the table is static.
    return pictures;
}

// Builds the complete bitmap for one picture. The result is a std::string used as a byte buffer:
// it may contain zero bytes, so its length has to come from the string and not from a search for a
// terminator.
std::string Encode(const TPicture& picture) {
    int height = int(picture.Rows.size());
    // The first row alone decides the width. For DBGARROWVX it is "#.....", so the width is 6, and
    // its 11 rows give the height.
    int width = int(std::string(picture.Rows[0]).size());
    // One byte per pixel regardless of depth, row by row from the top and left to right. The row
    // ".dddddddo." of DBSMDOWNVX becomes 13, seven times 8, 15, 13.
    std::vector<std::uint8_t> indexes;
    // The final size is known: a 24 × 24 picture yields 576 indexes, so the vector allocates once.
    // The casts make the multiplication unsigned and of full size width.
    indexes.reserve(std::size_t(width) * std::size_t(height));
    // Reads exactly width characters from every row without looking at the row's own length.
    // Characters beyond the width are ignored, while a row shorter than the first would be read
    // past its end.
    for (const char* row : picture.Rows)
        for (int x = 0; x < width; ++x) indexes.push_back(std::uint8_t(PaletteIndex(row[x], picture.BitsPerPixel)));
    // Black has to come first, because PaletteIndex returns 0 for '#' and 1 for the rest at this
    // depth.
    const std::vector<TColor> mono = {clBlack, clWhite};
    // Any depth other than 1 gets the 16-colour table, in step with PaletteIndex, which also tests
    // only for 1.
    return EncodeIndexedBmp(width, height, picture.BitsPerPixel,
                            picture.BitsPerPixel == 1 ? mono : StandardPalette, indexes);
}

}  // namespace

// Makes the pictures and the form text available by name. Repeated calls are harmless. Encode
// reads StandardPalette, a namespace-scope vector, so the first call belongs after static
// initialisation, for example in main, and not in the initialiser of a global in another source
// file.
void RegisterBuiltinResources() {
    // Shared by all callers. A thread that arrives during the first run waits for it to finish, so
    // when the function returns, the resources are registered.
    static std::once_flag once;
    std::call_once(once, [] {
        // The registry keeps views: the data lives as long as the program.
        static std::vector<std::string> data;
        // Room for all pictures up front means push_back never reallocates, so no string is moved
        // after a view of it has been handed to the registry.
        data.reserve(Pictures().size());
        for (const TPicture& picture : Pictures()) {
            // Store first, register second: a view of Encode's temporary result would dangle as
            // soon as the statement ended.
            data.push_back(Encode(picture));
            RegisterResource(picture.Name, data.back());
        }
        // The form text needs no place in data, since it is a string literal and already lasts for
        // the whole program.
        RegisterResource(ColumnsEditorFormName, ColumnsEditorFormText());
    });
}

}  // namespace vx
