// Controls, forms and menus in form streams: published properties with
// their defaults, child controls under their parents, menu items under
// their menus, events bound by handler name.

#include <memory>
#include <string>

#include "platform/classes/filer.h"
#include "platform/classes/typinfo.h"
#include "tests/support/controls.h"

namespace vx::test {

// A container control and a graphic control as forms hold them.
class TTestPanel : public TCustomControl {
public:
    // Adds the flag to the style set by the base constructor and keeps the flags already there.
    explicit TTestPanel(TComponent* owner) : TCustomControl(owner) { FControlStyle += csAcceptsControls; }
};

class TTestMark : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
};

// A form with handlers its streams bind events to.
class TStreamForm : public TForm {
public:
    explicit TStreamForm(TComponent* owner) : TForm(owner) {}
    // Each handler records a word for itself and, for clicks, the sender's name, so one comparison
    // shows which handlers ran, in what order and for which component.
    std::vector<std::string> Calls;
    void FormCreate(TObject*) { Calls.push_back("create"); }
    // The sender has to be a TComponent, because its name goes into the record.
    void MarkClick(TObject* sender) { Calls.push_back("mark " + dynamic_cast<TComponent*>(sender)->GetName()); }
    void AddClick(TObject* sender) { Calls.push_back("add " + dynamic_cast<TComponent*>(sender)->GetName()); }
    void PanelKeyDown(TObject*, int& key, TShiftState) { Calls.push_back("key " + std::to_string(key)); }
};

}  // namespace vx::test

namespace vx {
// Makes the class known to the streams with its parent class; the empty body means that it
// publishes nothing beyond what it inherits.
VX_PUBLISHED(test::TTestPanel, TCustomControl) {}
VX_PUBLISHED(test::TTestMark, TGraphicControl) {}
// A stream stores an event as the handler's name, so each handler must be listed here under the
// name used in the stream text. A name that isn't found ends the reading with an error, as a test
// below shows.
VX_PUBLISHED(test::TStreamForm, TForm) {
    Method("FormCreate", &test::TStreamForm::FormCreate);
    Method("MarkClick", &test::TStreamForm::MarkClick);
    Method("AddClick", &test::TStreamForm::AddClick);
    Method("PanelKeyDown", &test::TStreamForm::PanelKeyDown);
}
}  // namespace vx

namespace vx::test {
namespace {

// The string serves as a byte buffer and may hold zero bytes, so it must not be handled as a C
// string.
std::string Binary(TComponent* root) {
    TMemoryStream stream;
    stream.WriteComponent(root);
    return stream.DataString();
}

template <typename T>
std::unique_ptr<T> ReadBinary(const std::string& binary) {
    // With a null root the reader creates the form itself, from the class name in the stream. The
    // caller owns the result through the returned pointer.
    TMemoryStream in(binary);
    return std::unique_ptr<T>(dynamic_cast<T*>(in.ReadComponent(nullptr)));
}

template <typename T>
std::unique_ptr<T> ReadText(const std::string& text) {
    // The text counterpart of ReadBinary, with the same ownership: a new root is created and
    // handed to the caller.
    return std::unique_ptr<T>(dynamic_cast<T*>(ReadComponentText(text, nullptr)));
}

template <typename T>
T* Find(TComponent* root, const std::string& name) {
    // Gives null both for an unknown name and for a component of another type. Nested controls are
    // found from the form too, because the form owns them whatever their parent is.
    return dynamic_cast<T*>(root->FindComponent(name));
}

// Replaces the base fixture's MakeForm with one that returns a form owned by the test. The form it
// builds and FormText describe the same thing, so a change to one needs the matching change to the
// other.
class ControlStreaming : public ControlsFixture {
protected:
    // The columns editor's shape: a form with nested controls, a graphic
    // control, a popup menu with a sub-menu, events bound to the form.
    std::unique_ptr<TStreamForm> MakeForm() {
        // The form has no owner, so the unique_ptr deletes it; the components below are owned by
        // the form and go with it.
        auto form = std::make_unique<TStreamForm>(nullptr);
        form->SetName("Form1");
        form->SetCaption("Columns");
        // The size comes out in the text as ClientWidth 300 and ClientHeight 200, not as Width and
        // Height.
        form->SetBounds(10, 20, 300, 200);
        form->SetBorderIcons(TBorderIcons{biSystemMenu});
        form->SetPosition(poScreenCenter);
        // Binds the event by the handler's published name. A lambda would have no name that the
        // writer could put into the stream.
        SetMethodProp(form.get(), "OnCreate", form.get(), "FormCreate");

        auto* top = new TTestPanel(form.get());
        top->SetName("Panel1");
        top->SetParent(form.get());
        top->SetBounds(0, 0, 300, 40);
        top->SetAlign(alTop);
        top->SetHint("Tools|The tool row");
        // Also ends the link to the parent's setting, which is why the text holds ParentShowHint =
        // False beside ShowHint = True.
        top->SetShowHint(true);
        top->SetTabStop(true);
        SetMethodProp(top, "OnKeyDown", form.get(), "PanelKeyDown");

        auto* mark = new TTestMark(form.get());
        mark->SetName("Mark1");
        // The parent is the panel but the owner is the form. The nesting in the text follows the
        // parent.
        mark->SetParent(top);
        mark->SetBounds(4, 4, 16, 16);
        mark->SetCursor(crHandPoint);
        SetMethodProp(mark, "OnClick", form.get(), "MarkClick");

        auto* list = new TTestPanel(form.get());
        list->SetName("Panel2");
        list->SetParent(form.get());
        list->SetBounds(8, 48, 200, 100);
        // Setting a colour of its own cuts the link to the parent, so the text gets ParentColor =
        // False as well.
        list->SetColor(clYellow);
        list->SetTabStop(true);

        auto* menu = new TPopupMenu(form.get());
        menu->SetName("PopupMenu1");
        menu->SetAutoPopup(false);
        list->SetPopupMenu(menu);
        // The form owns each item, and the first argument decides only where it hangs in the menu
        // tree. That lets the same helper build SubItem below MoreItem.
        auto item = [&](TMenuItem* parent, const std::string& name, const std::string& caption) {
            auto* i = new TMenuItem(form.get());
            i->SetName(name);
            i->SetCaption(caption);
            parent->Add(i);
            return i;
        };
        TMenuItem* add = item(menu->GetItems(), "AddItem", "&Add");
        // Without modifiers the shortcut is just the key code, which the text shows as 45.
        add->SetShortCut(ShortCut(VK_INSERT, {}));
        SetMethodProp(add, "OnClick", form.get(), "AddClick");
        item(menu->GetItems(), "Line1", "-");
        TMenuItem* more = item(menu->GetItems(), "MoreItem", "More");
        item(more, "SubItem", "Sub")->SetChecked(true);
        form->SetActiveControl(list);
        return form;
    }
};

// Serves both as the expected output and as input for the readers. Properties at their default are
// left out, so the absence of a line matters as much as its presence. ActiveControl and PopupMenu
// name components that appear further down, so a reader can fill in these references only after it
// has created the later objects.
constexpr const char* FormText =
    "object Form1: TStreamForm\n"
    "  Left = 10\n"
    "  Top = 20\n"
    "  Caption = 'Columns'\n"
    "  Font.Charset = DEFAULT_CHARSET\n"
    "  Font.Color = clWindowText\n"
    "  Font.Height = -11\n"
    "  Font.Name = 'MS Sans Serif'\n"
    "  Font.Style = []\n"
    "  ActiveControl = Panel2\n"
    "  BorderIcons = [biSystemMenu]\n"
    "  ClientHeight = 200\n"
    "  ClientWidth = 300\n"
    "  Position = poScreenCenter\n"
    "  OnCreate = FormCreate\n"
    "  object Panel1: TTestPanel\n"
    "    Left = 0\n"
    "    Top = 0\n"
    "    Width = 300\n"
    "    Height = 40\n"
    "    Align = alTop\n"
    "    Hint = 'Tools|The tool row'\n"
    "    ParentShowHint = False\n"
    "    ShowHint = True\n"
    "    TabOrder = 0\n"
    "    TabStop = True\n"
    "    OnKeyDown = PanelKeyDown\n"
    "    object Mark1: TTestMark\n"
    "      Left = 4\n"
    "      Top = 4\n"
    "      Width = 16\n"
    "      Height = 16\n"
    "      Cursor = crHandPoint\n"
    "      OnClick = MarkClick\n"
    "    end\n"
    "  end\n"
    "  object Panel2: TTestPanel\n"
    "    Left = 8\n"
    "    Top = 48\n"
    "    Width = 200\n"
    "    Height = 100\n"
    "    Color = clYellow\n"
    "    ParentColor = False\n"
    "    PopupMenu = PopupMenu1\n"
    "    TabOrder = 1\n"
    "    TabStop = True\n"
    "  end\n"
    "  object PopupMenu1: TPopupMenu\n"
    "    AutoPopup = False\n"
    "    object AddItem: TMenuItem\n"
    "      Caption = '&Add'\n"
    "      ShortCut = 45\n"
    "      OnClick = AddClick\n"
    "    end\n"
    "    object Line1: TMenuItem\n"
    "      Caption = '-'\n"
    "    end\n"
    "    object MoreItem: TMenuItem\n"
    "      Caption = 'More'\n"
    "      object SubItem: TMenuItem\n"
    "        Caption = 'Sub'\n"
    "        Checked = True\n"
    "      end\n"
    "    end\n"
    "  end\n"
    "end\n";

TEST_F(ControlStreaming, AFormWithNestedControlsAndAPopupMenuWritesThisText) {
    auto form = MakeForm();
    // An exact comparison, so the order of properties and the indentation count too.
    EXPECT_EQ(ComponentToText(form.get()), FormText);
}

// What a form read back holds: parents, menu structure, references, events.
void ExpectRebuilt(TStreamForm* form) {
    // The ASSERT macros return from this helper only; the calling test carries on after a failure
    // here.
    ASSERT_NE(form, nullptr);
    auto* top = Find<TTestPanel>(form, "Panel1");
    auto* list = Find<TTestPanel>(form, "Panel2");
    auto* mark = Find<TTestMark>(form, "Mark1");
    auto* menu = Find<TPopupMenu>(form, "PopupMenu1");
    ASSERT_TRUE(top && list && mark && menu);
    // Parents are checked apart from lookup by name, which would succeed for a control placed
    // under the wrong parent.
    EXPECT_EQ(top->GetParent(), form);
    EXPECT_EQ(list->GetParent(), form);
    EXPECT_EQ(mark->GetParent(), top);
    EXPECT_EQ(mark->GetParentComponent(), top);
    // Counts direct children only: Mark1 belongs to Panel1, and the menu is not a control.
    EXPECT_EQ(form->GetControlCount(), 2);
    EXPECT_EQ(top->GetTabOrder(), 0);
    EXPECT_EQ(list->GetTabOrder(), 1);
    EXPECT_EQ(list->GetPopupMenu(), menu);
    EXPECT_EQ(form->GetActiveControl(), list);
    EXPECT_EQ(form->GetClientWidth(), 300);
    EXPECT_EQ(form->GetClientHeight(), 200);
    // Not in the text, so this shows that a property left out keeps its default.
    EXPECT_EQ(form->GetBorderStyle(), bsSizeable);
    EXPECT_EQ(top->GetAlign(), alTop);
    EXPECT_EQ(top->GetWidth(), 300);
    EXPECT_FALSE(top->GetParentShowHint());
    EXPECT_EQ(list->GetColor(), clYellow);
    EXPECT_EQ(mark->GetCursor(), crHandPoint);
    EXPECT_FALSE(menu->GetAutoPopup());

    TMenuItem* items = menu->GetItems();
    ASSERT_EQ(items->GetCount(), 3);
    EXPECT_EQ(items->GetItem(0)->GetName(), "AddItem");
    EXPECT_EQ(items->GetItem(0)->GetShortCut(), ShortCut(VK_INSERT, {}));
    EXPECT_TRUE(items->GetItem(1)->IsLine());
    // A top-level item names the menu as its parent, not the root item returned by GetItems. An
    // item of a sub-menu names the item above it, as checked for SubItem below.
    EXPECT_EQ(items->GetItem(0)->GetParentComponent(), menu);
    TMenuItem* more = items->GetItem(2);
    ASSERT_EQ(more->GetCount(), 1);
    EXPECT_EQ(more->GetItem(0)->GetName(), "SubItem");
    EXPECT_TRUE(more->GetItem(0)->GetChecked());
    EXPECT_EQ(more->GetItem(0)->GetParentComponent(), more);

    // The events run the new form's handlers; OnCreate ran once loaded.
    mark->OnClick(mark);
    // Goes through the item's Click, while the control events around it are called directly.
    items->GetItem(0)->Click();
    int key = 'A';
    top->OnKeyDown(top, key, {});
    // The list starts with the entry that loading left behind, and 'A' is 65. Since calls pile up
    // in the form, this helper can check a given form only once.
    EXPECT_EQ(form->Calls, (std::vector<std::string>{"create", "mark Mark1", "add AddItem", "key 65"}));
}

TEST_F(ControlStreaming, TheTextReadsBackIntoTheSameFormAndWritesTheSameText) {
    auto form = ReadText<TStreamForm>(FormText);
    ExpectRebuilt(form.get());
    // Writing the form again catches a property that was read wrongly but isn't checked one by one
    // above. Running the handlers in between changes nothing that is written.
    EXPECT_EQ(ComponentToText(form.get()), FormText);
}

TEST_F(ControlStreaming, TheBinaryFormatRoundTripsToo) {
    auto original = MakeForm();
    auto form = ReadBinary<TStreamForm>(Binary(original.get()));
    ExpectRebuilt(form.get());
    // The copy is compared in text form, where a difference can be read, and against the same
    // constant as the text reader's result.
    EXPECT_EQ(ComponentToText(form.get()), FormText);
}

TEST_F(ControlStreaming, AReadFormShowsItsControlsWhereTheyWere) {
    auto form = ReadText<TStreamForm>(FormText);
    form->Show();
    // Lets the messages that showing the form queued run before the windows are examined.
    Sim.ProcessMessages();
    auto* list = Find<TTestPanel>(form.get(), "Panel2");
    // Stops here if the panel has no window yet; the following checks are about that window.
    ASSERT_TRUE(list->HandleAllocated());
    EXPECT_TRUE(IsWindowVisible(list->GetHandle()));
    // 8,48 is Panel2's Left and Top in the text, so its corner must lie at that point of the
    // form's client area.
    EXPECT_EQ(list->ClientToScreen({0, 0}), form->ClientToScreen({8, 48}));
    EXPECT_TRUE(list->Focused());   // the active control
}

TEST_F(ControlStreaming, AFormReadsIntoItselfWithAnActiveControlThatIsHiddenWhileLoading) {
    // Panel2 is written hidden; the form is read into an instance made by
    // code, as a form reads its own description.
    std::string text = FormText;
    // This line occurs once, inside Panel2, so the inserted property belongs to that object. The
    // four spaces match its depth.
    text.insert(text.find("    PopupMenu = PopupMenu1\n"), "    Visible = False\n");
    TStreamForm form(nullptr);
    // When a root is passed in, it is filled and returned, and no second form is created.
    EXPECT_EQ(ReadComponentText(text, &form), &form);
    auto* list = Find<TTestPanel>(&form, "Panel2");
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->GetVisible());
    // While loading, the reference is accepted although the control is hidden.
    EXPECT_EQ(form.GetActiveControl(), list);
    EXPECT_EQ(form.Calls, std::vector<std::string>{"create"});
    // Code still may not make a hidden control the active one.
    form.SetActiveControl(nullptr);
    EXPECT_THROW(form.SetActiveControl(list), EInvalidOperation);
}

TEST_F(ControlStreaming, FreshControlsWriteOnlyTheirBoundsAndTabOrder) {
    auto form = std::make_unique<TStreamForm>(nullptr);
    form->SetName("Form1");
    auto* panel = new TTestPanel(form.get());
    panel->SetName("Panel1");
    panel->SetParent(form.get());
    auto* mark = new TTestMark(form.get());
    mark->SetName("Mark1");
    mark->SetParent(panel);
    auto* menu = new TPopupMenu(form.get());
    menu->SetName("Menu1");
    auto* item = new TMenuItem(form.get());
    item->SetName("Item1");
    menu->GetItems()->Add(item);
    // The text is checked in two parts split at the first "  object". The form's own line has no
    // leading spaces, so that search passes over it and finds the first child. Bounds are written
    // even when they are 0, while a menu and an item without any settings write only their object
    // lines.
    const std::string text = ComponentToText(form.get());
    EXPECT_EQ(text.substr(text.find("  object Panel1")),
              "  object Panel1: TTestPanel\n"
              "    Left = 0\n"
              "    Top = 0\n"
              "    Width = 0\n"
              "    Height = 0\n"
              "    TabOrder = 0\n"
              "    object Mark1: TTestMark\n"
              "      Left = 0\n"
              "      Top = 0\n"
              "      Width = 0\n"
              "      Height = 0\n"
              "    end\n"
              "  end\n"
              "  object Menu1: TPopupMenu\n"
              "    object Item1: TMenuItem\n"
              "    end\n"
              "  end\n"
              "end\n");
    // The form writes its position, font and client size only.
    EXPECT_EQ(text.substr(0, text.find("  object")),
              "object Form1: TStreamForm\n"
              "  Left = 0\n"
              "  Top = 0\n"
              "  Font.Charset = DEFAULT_CHARSET\n"
              "  Font.Color = clWindowText\n"
              "  Font.Height = -11\n"
              "  Font.Name = 'MS Sans Serif'\n"
              "  Font.Style = []\n"
              "  ClientHeight = 240\n"
              "  ClientWidth = 320\n");
}

// One property away from its default: written as this line, read back.
struct TChangedProperty {
    // The property as it appears before " =" in the text. The whole form is searched for it, so
    // "Color" would not do as a case: it would match the form's "Font.Color =".
    const char* Name;
    // The complete line without indentation; the test adds the four spaces of a property in
    // Panel1.
    const char* Line;
};

// Adds the parameter to the existing streaming fixture, which is itself not parameterised.
class ChangedControlProperties : public ControlStreaming, public testing::WithParamInterface<TChangedProperty> {};

TEST_P(ChangedControlProperties, AreWrittenAndReadBack) {
    const TChangedProperty& c = GetParam();
    auto form = std::make_unique<TStreamForm>(nullptr);
    form->SetName("Form1");
    auto* panel = new TTestPanel(form.get());
    panel->SetName("Panel1");
    panel->SetParent(form.get());
    const std::string before = ComponentToText(form.get());
    // First makes sure that the default isn't written; otherwise finding the line later would
    // prove nothing.
    EXPECT_EQ(before.find(std::string(c.Name) + " ="), std::string::npos) << before;

    // The line given, put in as a stream would carry it.
    const std::string marker = "    TabOrder = 0\n";
    std::string text = before;
    // Puts the line just before TabOrder, which only the panel writes, so the property lands in
    // the panel and not in the form. For the first case the panel then holds "    Align =
    // alClient" above "    TabOrder = 0".
    text.insert(text.find(marker), std::string("    ") + c.Line + "\n");
    auto copy = ReadText<TStreamForm>(text);
    const std::string after = ComponentToText(copy.get());
    // Looks for the whole line anywhere in the result, because the writer uses its own order of
    // properties and needn't keep the place chosen above.
    EXPECT_NE(after.find(std::string("    ") + c.Line + "\n"), std::string::npos) << after;
    // A second round must change nothing. It compares with the first result and not with the
    // input, whose property order may differ.
    EXPECT_EQ(ComponentToText(ReadText<TStreamForm>(after).get()), after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangedControlProperties,
    testing::Values(TChangedProperty{"Align", "Align = alClient"}, TChangedProperty{"Caption", "Caption = 'Hello'"},
                    TChangedProperty{"Cursor", "Cursor = crIBeam"}, TChangedProperty{"Cursor", "Cursor = 5"},
                    TChangedProperty{"DragCursor", "DragCursor = crArrow"},
                    TChangedProperty{"DragMode", "DragMode = dmAutomatic"},
                    TChangedProperty{"Enabled", "Enabled = False"}, TChangedProperty{"Hint", "Hint = 'Tip'"},
                    TChangedProperty{"ParentColor", "ParentColor = False"},
                    TChangedProperty{"ParentShowHint", "ParentShowHint = False"},
                    TChangedProperty{"Visible", "Visible = False"}, TChangedProperty{"Tag", "Tag = 7"},
                    TChangedProperty{"Ctl3D", "Ctl3D = False"}, TChangedProperty{"ImeMode", "ImeMode = imClose"},
                    TChangedProperty{"ImeName", "ImeName = 'Kana'"}, TChangedProperty{"TabStop", "TabStop = True"},
                    TChangedProperty{"OnClick", "OnClick = MarkClick"}),
    [](const testing::TestParamInfo<TChangedProperty>& info) {
        // Test names must be unique, and Cursor appears twice; the index makes them Cursor2 and
        // Cursor3.
        return std::string(info.param.Name) + std::to_string(info.index);
    });

TEST_F(ControlStreaming, ColourFontAnd3DTakenFromTheParentAreNotWritten) {
    auto form = std::make_unique<TStreamForm>(nullptr);
    form->SetName("Form1");
    form->SetColor(clAqua);
    form->GetFont()->SetHeight(-20);
    auto* panel = new TTestPanel(form.get());
    panel->SetName("Panel1");
    panel->SetParent(form.get());
    EXPECT_EQ(panel->GetColor(), clAqua);   // taken from the parent
    std::string text = ComponentToText(form.get());
    // Cut off from the panel onwards, because the form's own part does contain its colour and
    // font.
    std::string child = text.substr(text.find("  object Panel1"));
    // The bare word also rules out a ParentColor line, since following the parent is the default.
    EXPECT_EQ(child.find("Color"), std::string::npos) << child;
    EXPECT_EQ(child.find("Font"), std::string::npos) << child;

    // Its own font is written and read back as its own.
    panel->GetFont()->SetHeight(-30);
    text = ComponentToText(form.get());
    child = text.substr(text.find("  object Panel1"));
    EXPECT_NE(child.find("Font.Height = -30"), std::string::npos) << child;
    EXPECT_NE(child.find("ParentFont = False"), std::string::npos) << child;
    auto copy = ReadText<TStreamForm>(text);
    auto* read = Find<TTestPanel>(copy.get(), "Panel1");
    EXPECT_EQ(read->GetFont()->GetHeight(), -30);
    EXPECT_FALSE(read->GetParentFont());
    // The colour isn't in the panel's part of the text, so the new panel has to take it from the
    // form again on loading.
    EXPECT_EQ(read->GetColor(), clAqua);
    EXPECT_TRUE(read->GetParentColor());
}

TEST_F(ControlStreaming, AnUnknownHandlerOrClassIsAReadErrorThatLeavesNothingBehind) {
    // Taken first, to show at the end that both failed reads removed the partly built form.
    const int forms = Screen->GetFormCount();
    std::string text = FormText;
    // 9 is the length of "MarkClick". The handler's name is changed only in the stream, so the
    // form class has no method to match it.
    text.replace(text.find("MarkClick"), 9, "Missing");
    try {
        ReadComponentText(text, nullptr);
        // Reached only if the read didn't throw.
        FAIL() << "read";
    } catch (const EReadError& e) {
        // The exception is caught by hand because its message matters here: it has to name the
        // handler that is missing.
        EXPECT_NE(std::string(e.what()).find("Method Missing not found"), std::string::npos) << e.what();
    }
    text = FormText;
    // "TTestMark" is also 9 characters long. Its first occurrence is the class name in Mark1's
    // object line, deep enough for the form and a panel to have been started before the error.
    text.replace(text.find("TTestMark"), 9, "TNoSuchControl");
    EXPECT_THROW(ReadComponentText(text, nullptr), EReadError);
    EXPECT_EQ(Screen->GetFormCount(), forms);
}

TEST_F(ControlStreaming, TheControlClassesAreRegisteredForReaders) {
    for (const char* name : {"TControl", "TWinControl", "TCustomControl", "TGraphicControl", "TCustomForm", "TForm",
                             "TMenu", "TPopupMenu", "TMenuItem"})
        EXPECT_NE(GetClass(name), nullptr) << name;
    EXPECT_TRUE(FindClass("TForm").IsComponentClass());
    EXPECT_TRUE(FindClass("TCustomControl").InheritsFrom("TControl"));
    // Compares addresses: registering a class again has to give back the existing entry and not a
    // second one.
    EXPECT_EQ(&RegisterClass<TPopupMenu>(), GetClass("TPopupMenu"));
}

}  // namespace
}  // namespace vx::test
