// The standard controls in form streams: their own properties after those
// of the control layer, the defaults their constructors set, tool buttons
// as children of their bar.

#include <memory>
#include <string>

#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"
#include "platform/stdctrls/listbox.h"
#include "platform/stdctrls/listview.h"
#include "platform/stdctrls/toolbar.h"
#include "tests/support/lists.h"

namespace vx::test {
namespace {

// Supplies a named form and helpers for writing components to text, reading them back and looking
// at the text of one object.
class StdControlsStreaming : public ListsFixture {
protected:
    StdControlsStreaming() { Form->SetName("EditorForm"); }
    // The root becomes the owner and the parent only the visual container. Buttons are therefore
    // owned by the form although they sit on the bar, and the tests need not delete what they
    // create.
    template <typename T>
    T* Named(TComponent* root, const std::string& name, TWinControl* parent) {
        auto* c = new T(root);
        c->SetName(name);
        c->SetParent(parent);
        return c;
    }
    // The caller owns the form that was read. The pointer is null if the text's root object is not
    // a TForm.
    std::unique_ptr<TForm> ReadBack(const std::string& text) {
        return std::unique_ptr<TForm>(dynamic_cast<TForm*>(ReadComponentText(text, nullptr)));
    }
    // Cuts from the object's header to the first "  end" line after it. A deeper indented end
    // matches too, so for a bar with buttons the piece holds the bar's own properties and its
    // first button.
    static std::string Section(const std::string& text, const std::string& object) {
        std::size_t start = text.find("object " + object + ":");
        // An empty result makes each "must be absent" check pass by itself, so every section
        // tested also needs a check for something that must be present.
        if (start == std::string::npos) return {};
        return text.substr(start, text.find("  end\n", start) - start);
    }
};

TEST_F(StdControlsStreaming, ListBoxAndToolBarPublishTheControlLayersPropertiesFirst) {
    const TClassInfo* list = GetClass("TListBox");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->InheritsFrom("TCustomControl"));
    const auto& props = list->Properties();
    // Stops the test before the first and last entries are read from a list that is too short.
    ASSERT_GE(props.size(), 4u);
    EXPECT_EQ(props[0]->Name(), "Name");
    EXPECT_NE(list->FindProperty("PopupMenu"), nullptr);
    EXPECT_NE(list->FindProperty("OnKeyDown"), nullptr);
    EXPECT_EQ(props.back()->Name(), "Sorted");
    const TClassInfo* bar = GetClass("TToolBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(bar->FindProperty("ShowHint"), nullptr);
    // The default recorded for Align has to be the bar's own alTop; the writer leaves a property
    // out when it equals its default.
    EXPECT_EQ(bar->FindProperty("Align")->DefaultOrd(), alTop);
}

TEST_F(StdControlsStreaming, AToolBarWithButtonsAndAListBoxRoundTrip) {
    auto* images = new TImageList(16, 16, Form);
    images->SetName("ImageList1");
    auto* bar = Named<TToolBar>(Form, "ToolBar1", Form);
    bar->SetImages(images);
    bar->SetShowHint(true);
    bar->SetIndent(4);
    auto* add = Named<TToolButton>(Form, "AddButton", bar);
    add->SetHint("Add New (Ins)");
    add->SetImageIndex(0);
    // A separator is a tool button with another style, so it counts towards the three buttons
    // expected after reading.
    auto* sep = Named<TToolButton>(Form, "Separator1", bar);
    sep->SetStyle(tbsSeparator);
    sep->SetWidth(8);
    auto* del = Named<TToolButton>(Form, "DeleteButton", bar);
    del->SetImageIndex(1);
    auto* list = Named<TListBox>(Form, "ListBox1", Form);
    list->SetBounds(0, 40, 200, 100);
    list->GetItems()->Add("ID");
    list->GetItems()->Add("Name");

    const std::string text = ComponentToText(Form);
    // The constructors' defaults are not written: a bar is aligned to the
    // top on button face, a list takes the tab and has its own colour.
    const std::string barText = Section(text, "ToolBar1");
    EXPECT_EQ(barText.find("Align"), std::string::npos) << barText;
    EXPECT_EQ(barText.find("Color"), std::string::npos) << barText;
    // The image list is written as a reference by name, not as a copy inside the bar.
    EXPECT_NE(barText.find("Images = ImageList1"), std::string::npos) << barText;
    EXPECT_NE(barText.find("ShowHint = True"), std::string::npos) << barText;
    EXPECT_NE(barText.find("object AddButton: TToolButton"), std::string::npos) << barText;
    const std::string listText = Section(text, "ListBox1");
    EXPECT_EQ(listText.find("TabStop"), std::string::npos) << listText;
    EXPECT_EQ(listText.find("Color"), std::string::npos) << listText;
    // The strings are indented two levels below the form's own properties' parent line, and the
    // exact line breaks are part of the expected text.
    EXPECT_NE(listText.find("Items.Strings = (\n      'ID'\n      'Name')"), std::string::npos) << listText;

    auto copy = ReadBack(text);
    auto* bar2 = dynamic_cast<TToolBar*>(copy->FindComponent("ToolBar1"));
    ASSERT_NE(bar2, nullptr);
    EXPECT_EQ(bar2->GetParent(), copy.get());
    ASSERT_EQ(bar2->GetButtonCount(), 3);
    EXPECT_EQ(bar2->GetButton(0)->GetName(), "AddButton");
    EXPECT_EQ(bar2->GetButton(1)->GetStyle(), tbsSeparator);
    // Compared with the original button's position rather than a number, so the check does not
    // depend on the button sizes.
    EXPECT_EQ(bar2->GetButton(2)->GetLeft(), del->GetLeft());
    EXPECT_EQ(bar2->GetButton(0)->GetHint(), "Add New (Ins)");
    // The name must resolve to the image list owned by the copy, not to the one on the original
    // form.
    EXPECT_EQ(bar2->GetImages(), copy->FindComponent("ImageList1"));
    EXPECT_EQ(bar2->GetAlign(), alTop);
    auto* list2 = dynamic_cast<TListBox*>(copy->FindComponent("ListBox1"));
    ASSERT_NE(list2, nullptr);
    EXPECT_TRUE(list2->GetTabStop());
    EXPECT_EQ(list2->GetItems()->GetCount(), 2);
    // Writing the copy must give the same text again, which also covers streamed properties that
    // have no check of their own above.
    EXPECT_EQ(ComponentToText(copy.get()), text);
}

// The reverse of the round trip above. If alNone were judged by the control layer's default it
// would be left out of the text, and the constructor would bring alTop back on reading.
TEST_F(StdControlsStreaming, ValuesEqualToTheControlLayersDefaultsButNotTheConstructorsAreKept) {
    auto* bar = Named<TToolBar>(Form, "ToolBar1", Form);
    bar->SetAlign(alNone);
    bar->SetColor(clWindow);
    auto* list = Named<TListBox>(Form, "ListBox1", Form);
    list->SetTabStop(false);
    // Set after the constructor gave the list its own colour, so reading has to restore the link
    // to the parent and not just a colour value.
    list->SetParentColor(true);
    auto* view = Named<TListView>(Form, "ListView1", Form);
    view->SetTabStop(false);

    auto copy = ReadBack(ComponentToText(Form));
    auto* bar2 = dynamic_cast<TToolBar*>(copy->FindComponent("ToolBar1"));
    auto* list2 = dynamic_cast<TListBox*>(copy->FindComponent("ListBox1"));
    auto* view2 = dynamic_cast<TListView*>(copy->FindComponent("ListView1"));
    // All three lookups must succeed before the pointers are used below.
    ASSERT_TRUE(bar2 && list2 && view2);
    EXPECT_EQ(bar2->GetAlign(), alNone);
    EXPECT_EQ(bar2->GetColor(), clWindow);
    EXPECT_FALSE(list2->GetTabStop());
    EXPECT_TRUE(list2->GetParentColor());
    // Measured against the copied form, since the list now takes its colour from its new parent.
    EXPECT_EQ(list2->GetColor(), copy->GetColor());
    EXPECT_FALSE(view2->GetTabStop());
}

}  // namespace
}  // namespace vx::test
