/*
 * Reads and writes graphics objects through their published properties, by name, and checks which
 * values and symbolic names reach the text form of a component.
 */
#include <gtest/gtest.h>

#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"
#include "platform/graphics/graphics.h"

namespace vx {
namespace {

// Keeps the order of GetPropList, and the comparisons below depend on it: they expect the names
// alphabetically.
std::vector<std::string> Names(const TObject* object) {
    std::vector<std::string> names;
    for (const TPropInfo* p : GetPropList(object)) names.push_back(p->Name());
    return names;
}

TEST(Published, FontBrushAndPenProperties) {
    TFont font;
    EXPECT_EQ(Names(&font), (std::vector<std::string>{"Charset", "Color", "Height", "Name", "Pitch", "Size", "Style"}));
    SetOrdProp(&font, "Color", clRed);
    EXPECT_EQ(font.GetColor(), clRed);
    SetSetProp(&font, "Style", "[fsBold,fsItalic]");
    EXPECT_EQ(font.GetStyle(), (TFontStyles{fsBold, fsItalic}));
    // Size is another view of Height, so it is left out when the font is stored.
    EXPECT_FALSE(GetPropInfo(&font, "Size")->IsStored(&font));
    TBrush brush;
    EXPECT_EQ(Names(&brush), (std::vector<std::string>{"Color", "Style"}));
    EXPECT_TRUE(GetPropInfo(&brush, "Color")->IsDefaultValue(&brush));
    TPen pen;
    EXPECT_EQ(GetEnumProp(&pen, "Mode"), "pmCopy");
}

TEST(Published, ColoursAndCharsetsAreWrittenByName) {
    TImageList list(nullptr);
    list.SetName("Images");
    list.SetBkColor(clBtnFace);
    // Width differs from its default and is written, while Height is never touched and must not
    // appear.
    list.SetWidth(6);
    std::string text = ComponentToText(&list);
    EXPECT_NE(text.find("BkColor = clBtnFace"), std::string::npos) << text;
    EXPECT_NE(text.find("Width = 6"), std::string::npos) << text;
    EXPECT_EQ(text.find("Height"), std::string::npos) << "the default is not written: " << text;

    std::string ident;
    EXPECT_TRUE(CharsetToIdent(DEFAULT_CHARSET, ident));
    EXPECT_EQ(ident, "DEFAULT_CHARSET");
    TFontCharset charset = 0;
    // Lookup ignores case. Unlike StringToColor, which throws, an unknown name here just returns
    // false.
    EXPECT_TRUE(IdentToCharset("russian_charset", charset));
    EXPECT_EQ(charset, 204);
    EXPECT_FALSE(IdentToCharset("KLINGON_CHARSET", charset));
}

}  // namespace
}  // namespace vx
