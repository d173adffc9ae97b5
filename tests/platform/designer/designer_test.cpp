// The designer layer: the registries choose the most specific editor, the
// standard property editors read and write each kind of property, and a
// form designer names components, keeps its selection valid and tells its
// design windows what happens to the form.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/classes/typinfo.h"
#include "platform/controls/controls.h"
#include "platform/designer/design_window.h"
#include "platform/designer/form_designer.h"
#include "platform/designer/registries.h"
#include "platform/stdctrls/listview.h"
#include "platform/stdctrls/toolbar.h"
#include "tests/support/application.h"

namespace vx::test {
namespace {

// A design window that records what it hears.
class TRecordingWindow : public TDesignWindow {
public:
    // The owner is the Application in these tests, so no test deletes a window itself.
    explicit TRecordingWindow(TComponent* owner) : TDesignWindow(owner) {}
    // Entries stand in the order of the calls, so a test can compare the sequence of notifications
    // as well as their content.
    std::vector<std::string> Heard;
    // Handed back unchanged by GetEditState, so a test decides which actions the window claims to
    // support.
    TEditState State;
    void Activated() override { Heard.push_back("activated"); }
    void FormModified() override { Heard.push_back("modified"); }
    // The entry holds the form's name, so the form must still be alive and named when this call
    // comes.
    void FormClosed(TCustomForm* form) override { Heard.push_back("closed " + form->GetName()); }
    // The name is read during the call: a component reported only after its name was gone would
    // leave a bare "deleted ".
    void ComponentDeleted(TComponent* c) override { Heard.push_back("deleted " + c->GetName()); }
    void EditAction(TEditAction action) override { Heard.push_back("action " + std::to_string(int(action))); }
    TEditState GetEditState() override { return State; }
};

// Each test gets a fresh Form1 that owns a toolbar, a list view and an image list. The first two
// also have the form as parent, while the image list is merely owned, which makes it the
// non-control in the registry tests.
class Designer : public ApplicationFixture {
protected:
    Designer() {
        Form = new TForm(nullptr);
        Form->SetName("Form1");
        Bar = new TToolBar(Form);
        Bar->SetName("ToolBar1");
        Bar->SetParent(Form);
        List = new TListView(Form);
        List->SetName("ListView1");
        List->SetParent(Form);
        Images = new TImageList(Form);
        Images->SetName("ImageList1");
        // Created last, so the form and its components exist before there is a designer.
        // TheFormAndItsComponentsAreDesigned relies on this: it checks that components already
        // present get csDesigning too.
        Design = std::make_unique<TFormDesigner>(Form);
    }
    ~Designer() override {
        // The designer goes before the form it was built on. Tests that reset it themselves are
        // fine, since resetting an empty unique_ptr does nothing.
        Design.reset();
        delete Form;
        Sim.ProcessMessages();
    }
    // SetDesigner is what ties the window to Design; ModifiedTellsOnlyItsOwnWindows shows that a
    // window without it hears nothing.
    TRecordingWindow* MakeWindow() {
        auto* w = new TRecordingWindow(Application);
        w->SetDesigner(Design.get());
        return w;
    }
    // Makes a new editor on each call, so reading again after SetValue shows what the object now
    // holds and not what an earlier editor remembers.
    std::unique_ptr<TPropertyEditor> Editor(TPersistent* object, const char* name) {
        return GetPropertyEditor(Design.get(), {object}, GetPropInfo(object, name));
    }

    TForm* Form;
    TToolBar* Bar;
    TListView* List;
    TImageList* Images;
    std::unique_ptr<TFormDesigner> Design;
};

TEST_F(Designer, TheFormAndItsComponentsAreDesigned) {
    EXPECT_TRUE(Form->GetComponentState().Contains(csDesigning));
    EXPECT_TRUE(List->GetComponentState().Contains(csDesigning));
    EXPECT_EQ(Design->GetForm(), Form);
}

TEST_F(Designer, UniqueNamesSkipTheNamesInUse) {
    // The number is the first one that gives a free name: ToolBar1 is taken, so 2 follows.
    EXPECT_EQ(Design->UniqueName("ToolBar"), "ToolBar2");
    // Names are compared without regard to case, so ListView1 blocks "listview1", yet the result
    // keeps the spelling passed in.
    EXPECT_EQ(Design->UniqueName("listview"), "listview2");
    // The form's own name counts as used, not just the names of the components it owns.
    EXPECT_EQ(Design->UniqueName("Form"), "Form2");
    EXPECT_EQ(Design->UniqueName("ColumnVX"), "ColumnVX1");
    auto* w = MakeWindow();
    // The window takes a component and derives the base from its class: TImageList gives
    // ImageList, and since ImageList1 is in use the answer is ImageList2.
    EXPECT_EQ(w->UniqueName(Images), "ImageList2");
    // A leading T of either case is dropped, unless nothing would be left. "Grid" has no such
    // letter and stays whole.
    EXPECT_EQ(ComponentBaseName("T"), "T");
    EXPECT_EQ(ComponentBaseName("tool"), "ool");
    EXPECT_EQ(ComponentBaseName("Grid"), "Grid");
}

TEST_F(Designer, ModifiedTellsOnlyItsOwnWindows) {
    auto* mine = MakeWindow();
    // Never given a designer, so its list must stay empty.
    auto* other = new TRecordingWindow(Application);
    int modified = 0;
    Design->OnModified = TNotifyEvent::Function([&](TObject*) { ++modified; });
    Design->Modified();
    EXPECT_EQ(mine->Heard, std::vector<std::string>{"modified"});
    EXPECT_TRUE(other->Heard.empty());
    EXPECT_TRUE(Design->IsModified());
    EXPECT_EQ(modified, 1);
}

TEST_F(Designer, DeletingAComponentTellsTheWindowsAndLeavesTheSelection) {
    auto* w = MakeWindow();
    Design->SetSelection({Bar, List});
    Design->DeleteComponent(List);
    EXPECT_EQ(Form->FindComponent("ListView1"), nullptr);
    // The order matters: windows hear of the deletion first and of the modified form afterwards,
    // and each just once.
    EXPECT_EQ(w->Heard, (std::vector<std::string>{"deleted ListView1", "modified"}));
    EXPECT_EQ(Design->Selection(), TDesignerSelectionList({Bar}));
    // Freed by other code, a component is reported all the same.
    delete Images;
    // Being the last entry also shows that no "modified" follows when the component was freed
    // outside DeleteComponent.
    EXPECT_EQ(w->Heard.back(), "deleted ImageList1");
}

TEST_F(Designer, ClosingTheFormTellsTheWindowsOnce) {
    auto* w = MakeWindow();
    Design->CloseForm();
    // Destroying the designer after CloseForm must not report the closing again; the exact
    // comparison below would fail on a second entry. The window must also have dropped its
    // pointer, which would otherwise dangle.
    Design.reset();
    EXPECT_EQ(w->Heard, std::vector<std::string>{"closed Form1"});
    EXPECT_EQ(w->GetDesigner(), nullptr);
}

TEST_F(Designer, FreedCollectionItemsLeaveTheSelection) {
    List->GetColumns()->Add();
    TListColumn* second = List->GetColumns()->Add();
    // The selection mixes two columns with the collection that holds them, none of which is a
    // component of the form, so the form's ownership alone cannot report their removal.
    Design->SetSelection({List->GetColumns()->GetItem(0), second, List->GetColumns()});
    delete second;
    // The selection is read after Modified, so the freed column has to be gone by then, while the
    // two remaining entries keep their order.
    Design->Modified();
    EXPECT_EQ(Design->Selection(), TDesignerSelectionList({List->GetColumns()->GetItem(0), List->GetColumns()}));
}

TEST_F(Designer, EditActionsGoToTheActiveDesignWindowElseDeleteTheSelectedComponents) {
    auto* w = MakeWindow();
    w->State = {esCanDelete};
    // An action goes to a window only while it is active, hence showing it and letting the
    // messages run before the check.
    w->Show();
    Sim.ProcessMessages();
    ASSERT_TRUE(w->Active());
    EXPECT_EQ(w->Heard.front(), "activated");
    Design->EditAction(eaCopy);
    EXPECT_EQ(w->Heard.back(), "action " + std::to_string(int(eaCopy)));
    EXPECT_EQ(Design->GetEditState(), TEditState{esCanDelete});
    // With the window hidden and the form shown, no design window is active and the designer has
    // to carry out the deletion itself.
    w->Hide();
    Form->Show();
    Sim.ProcessMessages();
    ASSERT_FALSE(w->Active());
    // The form is selected together with the toolbar. Deleting removes the toolbar but must spare
    // the form, which stays as the sole selected object.
    Design->SetSelection({Form, Bar});
    Design->EditAction(eaDelete);
    EXPECT_EQ(Form->FindComponent("ToolBar1"), nullptr);
    EXPECT_EQ(Design->Selection(), TDesignerSelectionList({Form}));
}

TEST_F(Designer, AComponentAddedIsOwnedNamedAndDesigned) {
    // Starts without owner, name or design state, so what is checked below comes from
    // ComponentAdded. Once owned by the form, the toolbar is freed along with it.
    auto* bar = new TToolBar(nullptr);
    Design->ComponentAdded(bar);
    EXPECT_EQ(bar->GetOwner(), Form);
    EXPECT_EQ(bar->GetName(), "ToolBar2");
    EXPECT_TRUE(bar->GetComponentState().Contains(csDesigning));
    EXPECT_TRUE(Design->IsModified());
}

// --- the standard property editors

struct TKindCase {
    // Looked up on the toolbar through GetPropInfo, so it must be the name of a property that
    // TToolBar publishes.
    const char* Property;
    const char* Shown;    // the value text at first
    const char* Typed;    // what the user types
    const char* After;    // the value text then
    // Whether the editor must announce paValueList, that is, a list of values to choose from.
    bool ValueList;
};

// Inherits the form and designer from Designer, so each case starts with an unmodified form and a
// toolbar in its first state.
class StandardEditors : public Designer, public testing::WithParamInterface<TKindCase> {};

TEST_P(StandardEditors, ShowAndSetTheValue) {
    const TKindCase& c = GetParam();
    auto editor = Editor(Bar, c.Property);
    EXPECT_EQ(editor->GetValue(), c.Shown);
    EXPECT_EQ(editor->GetAttributes().Contains(paValueList), c.ValueList);
    editor->SetValue(c.Typed);
    // Read through a second editor, which proves that the value reached the toolbar.
    EXPECT_EQ(Editor(Bar, c.Property)->GetValue(), c.After);
    EXPECT_TRUE(Design->IsModified());
}

// Typed and After differ where the editor normalizes the text: " 12 " loses its blanks, "true"
// becomes "True", and the set loses the blank after its comma. The reference in Images is typed as
// a component name, which the editor has to find on the form.
INSTANTIATE_TEST_SUITE_P(Kinds, StandardEditors, testing::Values(
    TKindCase{"Hint", "", "Tools", "Tools", false},
    TKindCase{"Indent", "0", " 12 ", "12", false},
    TKindCase{"Flat", "False", "true", "True", true},
    TKindCase{"Align", "alTop", "alBottom", "alBottom", true},
    TKindCase{"EdgeBorders", "[ebTop]", "[ebLeft, ebBottom]", "[ebLeft,ebBottom]", false},
    TKindCase{"Color", "clBtnFace", "clRed", "clRed", true},
    TKindCase{"Images", "", "ImageList1", "ImageList1", true}));

TEST_F(Designer, BadValuesRaiseAndChangeNothing) {
    EXPECT_THROW(Editor(Bar, "Indent")->SetValue("twelve"), EConvertError);
    EXPECT_THROW(Editor(Bar, "Flat")->SetValue("maybe"), Exception);
    EXPECT_THROW(Editor(Bar, "EdgeBorders")->SetValue("[ebNowhere]"), Exception);
    // ListView1 does exist on the form, but it is not an image list, so the name is found and
    // still refused.
    EXPECT_THROW(Editor(Bar, "Images")->SetValue("ListView1"), EPropertyError);
    EXPECT_EQ(Bar->GetIndent(), 0);
    EXPECT_EQ(Bar->GetImages(), nullptr);
    // A refused value must not mark the form as modified either, so the designer may be told only
    // after a successful write.
    EXPECT_FALSE(Design->IsModified());
}

TEST_F(Designer, AComponentReferenceOffersTheFittingComponentsSorted) {
    new TImageList(Form);  // unnamed: not offered
    auto* more = new TImageList(Form);
    more->SetName("AImages");
    auto editor = Editor(Bar, "Images");
    // AImages was created after ImageList1 yet comes first, so the order is by name and not by
    // creation. The toolbar and the list view are left out because their types do not fit.
    EXPECT_EQ(InspectorValues(*editor), (std::vector<std::string>{"AImages", "ImageList1"}));
    editor->SetValue("");
    EXPECT_EQ(Bar->GetImages(), nullptr);
}

TEST_F(Designer, NestedObjectsShowTheirClassAndTheirProperties) {
    auto editor = Editor(Bar, "Font");
    EXPECT_EQ(editor->GetValue(), "(TFont)");
    EXPECT_TRUE(editor->GetAttributes().Contains(paSubProperties));
    std::vector<std::string> names;
    std::unique_ptr<TPropertyEditor> height;
    // Each sub-editor is handed over to the callback, which owns it. The one for Height is moved
    // out to be used later; the others are destroyed when their call ends.
    editor->GetProperties([&](std::unique_ptr<TPropertyEditor> sub) {
        names.push_back(sub->GetName());
        if (sub->GetName() == "Height") height = std::move(sub);
    });
    EXPECT_NE(std::find(names.begin(), names.end(), "Name"), names.end());
    ASSERT_NE(height, nullptr);
    // The sub-editor writes to the font inside the toolbar, so no step through the outer editor is
    // needed.
    height->SetValue("-15");
    EXPECT_EQ(Bar->GetFont()->GetHeight(), -15);
    EXPECT_EQ(Editor(List, "Columns")->GetValue(), "(TListColumns)");
}

TEST_F(Designer, SeveralObjectsAreEditedAtOnce) {
    auto* bar2 = new TToolBar(Form);
    // One property description, taken from Bar, serves both objects; that works because they are
    // of the same class.
    auto editor = GetPropertyEditor(Design.get(), {Bar, bar2}, GetPropInfo(Bar, "Indent"));
    EXPECT_TRUE(editor->AllEqual());
    // Both start at 0, so the values were equal until now: 0 against 3.
    bar2->SetIndent(3);
    EXPECT_FALSE(editor->AllEqual());
    // Writes to each object, whatever the values were before, so the 0 and the 3 both become 7.
    editor->SetValue("7");
    EXPECT_EQ(Bar->GetIndent(), 7);
    EXPECT_EQ(bar2->GetIndent(), 7);
}

// --- the registries

class TTaggedEditor : public TStringProperty {
public:
    // GetValue returns the tag and not the property's text, so a test can read off which
    // registration supplied the editor.
    TTaggedEditor(IDesigner* d, std::vector<TPersistent*> c, const TPropInfo* p, std::string tag)
        : TStringProperty(d, std::move(c), p), Tag(std::move(tag)) {}
    std::string GetValue() override { return Tag; }
    std::string Tag;
};

TPropertyEditorFactory Tagged(std::string tag) {
    // The tag is captured by value because the factory is called long after Tagged has returned.
    return [tag](IDesigner* d, std::vector<TPersistent*> c, const TPropInfo* p) -> std::unique_ptr<TPropertyEditor> {
        return std::make_unique<TTaggedEditor>(d, std::move(c), p, tag);
    };
}

// The verb text identifies the class: "Base" here and "List" in the derived editor, which lets a
// test see which one was chosen.
class TVerbEditor : public TComponentEditor {
public:
    using TComponentEditor::TComponentEditor;
    int GetVerbCount() override { return 1; }
    std::string GetVerb(int) override { return "Base"; }
};
class TListVerbEditor : public TVerbEditor {
public:
    using TVerbEditor::TVerbEditor;
    std::string GetVerb(int) override { return "List"; }
};

class Registries : public Designer {
protected:
    // Registrations are shared by the whole program, so they are cleared here; otherwise the
    // tagged editors would turn up in later tests. This destructor runs before that of Designer.
    ~Registries() override { ClearDesignRegistries(); }
};

TEST_F(Registries, TheMostSpecificPropertyEditorWinsWhateverTheOrder) {
    const TClassInfo* control = ClassInfoOf<TControl>();
    const TClassInfo* bar = ClassInfoOf<TToolBar>();
    RegisterPropertyEditor(&StringTypeInfo(), bar, "Hint", Tagged("bar and name"));
    RegisterPropertyEditor(&StringTypeInfo(), control, "Hint", Tagged("control and name"));
    RegisterPropertyEditor(&StringTypeInfo(), nullptr, "Hint", Tagged("name"));
    RegisterPropertyEditor(&StringTypeInfo(), bar, "", Tagged("bar"));
    RegisterPropertyEditor(&StringTypeInfo(), nullptr, "", Tagged("any string"));
    // This property matches all five registrations; the one that names both class and property
    // wins, though it was registered first.
    EXPECT_EQ(Editor(Bar, "Hint")->GetValue(), "bar and name");
    // A list view is not a toolbar, so both toolbar entries drop out. Class and name together then
    // beat the name alone.
    EXPECT_EQ(Editor(List, "Hint")->GetValue(), "control and name");
    // No registration names Caption, which leaves "bar" and "any string"; the one tied to a class
    // wins.
    EXPECT_EQ(Editor(Bar, "Caption")->GetValue(), "bar");
    EXPECT_EQ(Editor(List, "Caption")->GetValue(), "any string");
    // An image list is not a control, so just the registration without class and name fits.
    EXPECT_EQ(Editor(Images, "Name")->GetValue(), "any string");
    // Another type is not touched.
    EXPECT_EQ(Editor(Bar, "Indent")->GetValue(), "0");
    // The later of two equal registrations wins.
    RegisterPropertyEditor(&StringTypeInfo(), bar, "Hint", Tagged("again"));
    EXPECT_EQ(Editor(Bar, "Hint")->GetValue(), "again");
}

TEST_F(Registries, AClassTypeRegistrationCoversDerivedTypes) {
    // Registered for the base type TCollection, while the property holds a TListColumns. The match
    // therefore follows the inheritance of the property's type.
    RegisterPropertyEditor(&TypeInfo<TCollection*>(), ClassInfoOf<TListView>(), "Columns", Tagged("columns"));
    EXPECT_EQ(Editor(List, "Columns")->GetValue(), "columns");
}

TEST_F(Registries, TheNearestComponentEditorWins) {
    // Without a registration the result is null and not a default editor, so callers must check
    // for it.
    EXPECT_EQ(GetComponentEditor(List, Design.get()), nullptr);
    RegisterComponentEditor(ClassInfoOf<TControl>(), ComponentEditorClass<TVerbEditor>());
    RegisterComponentEditor(ClassInfoOf<TListView>(), ComponentEditorClass<TListVerbEditor>());
    // Both registrations fit a list view, since it is also a control, and the nearer class wins.
    // The toolbar has only the one for TControl.
    auto forList = GetComponentEditor(List, Design.get());
    auto forBar = GetComponentEditor(Bar, Design.get());
    ASSERT_TRUE(forList && forBar);
    EXPECT_EQ(forList->GetVerb(0), "List");
    EXPECT_EQ(forBar->GetVerb(0), "Base");
    EXPECT_EQ(forList->GetComponent(), List);
    EXPECT_EQ(forList->GetDesigner(), Design.get());
    EXPECT_EQ(GetComponentEditor(Images, Design.get()), nullptr);
}

TEST_F(Registries, PalettePagesKeepTheirOrderAndEachClassOnce) {
    RegisterComponents("Standard", {ClassInfoOf<TToolBar>(), ClassInfoOf<TListView>()});
    RegisterComponents("Extra", {ClassInfoOf<TImageList>()});
    // Page names ignore case, so this adds to "Standard" and creates no third page. The toolbar is
    // already there and is not entered twice, hence the two entries below.
    RegisterComponents("standard", {ClassInfoOf<TToolBar>()});
    EXPECT_EQ(PalettePages(), (std::vector<std::string>{"Standard", "Extra"}));
    const auto standard = PaletteEntries("Standard");
    ASSERT_EQ(standard.size(), 2u);
    EXPECT_EQ(standard[1].Class->ClassName(), "TListView");
    TBitmap picture;
    EXPECT_FALSE(LoadPaletteBitmap(standard[0], picture));  // no resource of that name
    // A null class raises an error and is not skipped silently.
    EXPECT_THROW(RegisterComponents("Standard", {nullptr}), EInvalidArgument);
}

}  // namespace
}  // namespace vx::test
