// The design host: a form file with a grid over a SQLite table and a sum
// list loads live in the design state, is edited through the inspector and
// the columns editor, and is saved in the format it came in; the palette
// places components, the mouse selects and moves them, the context menu
// runs the component editor's commands.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "apps/vxdesign/design_host.h"
#include "design/design.h"
#include "platform/classes/filer.h"
#include "platform/controls/dialogs.h"
#include "platform/db/db.h"
#include "platform/db/sqlite_sample.h"
#include "platform/rtl/filesaver.h"
#include "platform/win/keys.h"
#include "sumlist/db_sum_list.h"
#include "tests/support/application.h"
#include "tests/support/temp_files.h"

namespace vx::test {
namespace {

using Strings = std::vector<std::string>;

// Shared ground for the tests below: a sample database in a temporary folder, a design host that
// is already showing, and helpers that look up the designed grid, its columns editor and inspector
// values afresh on each call.
class DesignHost : public ApplicationFixture {
protected:
    DesignHost() : ApplicationFixture(1280, 800) {
        // Tests count on these sizes: the five customers are the five records the live table must
        // report once the form is loaded.
        TSampleDatabaseSize size;
        size.Customers = 5;
        size.Products = 2;
        size.Orders = 3;
        CreateSampleDatabase(Folder.Path("sample.db"), size);
        Host = Application->CreateForm<TDesignHost>();
        Host->Show();
        Sim.ProcessMessages();
    }
    ~DesignHost() override {
        // The hooks set by the tests capture locals of the test body by reference. Those are gone
        // by now, so the hook is removed before anything in the teardown could open a dialog.
        SetMessageDlgHook(nullptr);
        ResetApplication();
        Sim.ProcessMessages();
    }

    // The order of the objects matters: the component list shows the form at 0 and the grid,
    // written last, at 5. The grid has two columns, so one added in a test gets index 2. The
    // database path is spliced in because the temporary folder is known only at run time.
    std::string FormFile() const {
        return "object CustomersForm: TForm\n"
               "  Left = 320\n"
               "  Top = 40\n"
               "  Caption = 'Customers'\n"
               "  ClientHeight = 300\n"
               "  ClientWidth = 500\n"
               "  object Database: TSQLiteConnection\n"
               "    DatabaseName = '" + Folder.Path("sample.db") + "'\n"
               "    Connected = True\n"
               "  end\n"
               "  object Customers: TSQLiteTable\n"
               "    Connection = Database\n"
               "    TableName = 'customers'\n"
               "    Active = True\n"
               "  end\n"
               "  object CustomersSource: TDataSource\n"
               "    DataSet = Customers\n"
               "  end\n"
               "  object Sums: TDBSumList\n"
               "    DataSet = Customers\n"
               "  end\n"
               "  object DBGridVX1: TDBGridVX\n"
               "    Left = 8\n"
               "    Top = 8\n"
               "    Width = 480\n"
               "    Height = 280\n"
               "    DataSource = CustomersSource\n"
               "    FooterRowCount = 1\n"
               "    Columns = <\n"
               "      item\n"
               "        FieldName = 'name'\n"
               "      end\n"
               "      item\n"
               "        FieldName = 'city'\n"
               "      end>\n"
               "  end\n"
               "end\n";
    }
    // The form file written in text and read into the host.
    std::string OpenTextForm() {
        const std::string path = Folder.Path("customers.txt");
        // SaveFileSafely returns 0 on success. EXPECT is used because the fatal ASSERT macros work
        // only in functions returning void.
        EXPECT_EQ(SaveFileSafely(path, FormFile()), 0);
        Host->OpenForm(path);
        Sim.ProcessMessages();
        // What the writer makes of the form as loaded.
        return FormText(Host->GetDesignedForm());
    }
    // Looked up by name each time, so the result follows the form now being designed; it is null
    // once the grid is deleted. A form must be open.
    TDBGridVX* Grid() const { return dynamic_cast<TDBGridVX*>(Host->GetDesignedForm()->FindComponent("DBGridVX1")); }
    // Finds the editor among the screen's open forms. Null means none is open, which is how a test
    // sees that the editor has closed.
    TDBGridVXColumnsEditor* Editor() const {
        for (TCustomForm* f : Screen->Forms())
            if (auto* e = dynamic_cast<TDBGridVXColumnsEditor*>(f)) return e;
        return nullptr;
    }
    TPropertyPane* Inspector() const { return Host->GetInspector(); }
    // A missing row yields a text of its own, because an empty string is a real result: it is what
    // the inspector shows when the selected objects differ.
    std::string Value(const std::string& path) const {
        const int row = Inspector()->FindRow(path);
        return row < 0 ? "(no row)" : Inspector()->ValueText(row);
    }

    TTempFolder Folder{"vxdesign"};
    TDesignHost* Host = nullptr;
};

TEST_F(DesignHost, AFormFileLoadsLiveInTheDesignState) {
    OpenTextForm();
    TCustomForm* form = Host->GetDesignedForm();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->GetComponentState().Contains(csDesigning));
    EXPECT_TRUE(form->Showing());
    auto* table = dynamic_cast<TSQLiteTable*>(form->FindComponent("Customers"));
    ASSERT_NE(table, nullptr);
    // The table is open although the form is in the design state, so the designer shows real
    // records.
    EXPECT_TRUE(table->GetActive());
    EXPECT_EQ(table->GetRecordCount(), 5);
    EXPECT_TRUE(Grid()->GetComponentState().Contains(csDesigning));
    // The file lists columns of its own, so the grid must not be left with columns derived from
    // the dataset.
    EXPECT_EQ(Grid()->GetColumns()->GetState(), csCustomized);
    auto* sums = dynamic_cast<TDBSumList*>(form->FindComponent("Sums"));
    ASSERT_NE(sums, nullptr);
    EXPECT_EQ(sums->GetDataSet(), table);
    const TStrings* listed = Host->GetComponentList()->GetItems();
    // Six entries: the form itself and the five components in the file, in file order.
    ASSERT_EQ(listed->GetCount(), 6);
    EXPECT_EQ(listed->Get(0), "CustomersForm: TForm");
    EXPECT_EQ(listed->Get(5), "DBGridVX1: TDBGridVX");
    EXPECT_EQ(Inspector()->SelectionText(), "CustomersForm: TForm");
    EXPECT_EQ(Host->GetFile().Format, ffText);
}

TEST_F(DesignHost, EditedThroughTheInspectorAndTheColumnsEditorASavedFormReadsBackTheSame) {
    const std::string loaded = OpenTextForm();
    // The grid's context menu opens its columns editor.
    EXPECT_EQ(Host->ContextCommands(Grid()), (Strings{"Columns Editor ...", "Delete"}));
    // Index 0 is "Columns Editor ..." in the command list checked just above.
    Host->RunContextCommand(Grid(), 0);
    Sim.ProcessMessages();
    TDBGridVXColumnsEditor* editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetCaption(), "Edition DBGridVX1.Columns");
    // Nothing selected: the inspector shows the collection.
    EXPECT_EQ(Inspector()->SelectionText(), "DBGridVX1.Columns: TDBGridColumnsVX");
    editor->tbAddNew->Click();
    EXPECT_EQ(Inspector()->SelectionText(), "DBGridVX1.Columns[2]: TColumnVX");
    // The choices are the table's field names in alphabetical order, read through the grid's data
    // source from the live table.
    EXPECT_EQ(Inspector()->Values("FieldName"), (Strings{"city", "country", "credit_limit", "id", "name"}));
    EXPECT_TRUE(Inspector()->SetValue("FieldName", "credit_limit"));
    Inspector()->Expand("Title");
    EXPECT_TRUE(Inspector()->SetValue("Title.Caption", "Credit"));
    Inspector()->Expand("Footer");
    EXPECT_EQ(Inspector()->Values("Footer.ValueType").size(), 5u);
    EXPECT_TRUE(Inspector()->SetValue("Footer.ValueType", "fvtSum"));
    EXPECT_EQ(Value("Footer.ValueType"), "fvtSum");
    // An item's caption is the column's index and field name, so setting FieldName in the
    // inspector must also refresh the editor's list.
    EXPECT_EQ(editor->ListView1->GetItems()->GetItem(2)->GetCaption(), "2 - credit_limit");
    // The first column moves behind the second.
    editor->ListView1->ClearSelection();
    editor->ListView1->GetItems()->GetItem(0)->SetSelected(true);
    // The order goes from name, city, credit_limit to city, name, credit_limit. The new column
    // stays at index 2, which the checks on the reloaded grid rely on.
    editor->tbMoveDown->Click();
    // A value the property cannot take is refused with a message.
    std::string error;
    // The hook answers the dialog in place of a user, so the modal call returns at once, and keeps
    // the text for the check below.
    SetMessageDlgHook([&](TMessageForm& dialog) {
        error = dialog.GetMessage();
        return mrOk;
    });
    EXPECT_FALSE(Inspector()->SetValue("Width", "wide"));
    EXPECT_NE(error.find("wide"), std::string::npos);
    EXPECT_TRUE(Host->GetFormDesigner()->IsModified());

    ASSERT_TRUE(Host->Save());
    // Saving must clear the modified mark, or closing the host would ask about changes already on
    // disk.
    EXPECT_FALSE(Host->GetFormDesigner()->IsModified());
    const std::string saved = FileContents(Host->GetFile().FileName);
    EXPECT_NE(saved, loaded);
    EXPECT_NE(saved.find("Title.Caption = 'Credit'"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Footer.ValueType = fvtSum"), std::string::npos) << saved;
    // Compares text positions: the moved column has to be written after the one it was moved
    // behind.
    EXPECT_LT(saved.find("FieldName = 'city'"), saved.find("FieldName = 'name'")) << saved;
    // An application loads the saved form as it was designed.
    TFormFileFormat format = ffBinary;
    // The format variable starts as ffBinary, so finding ffText afterwards proves that the loader
    // set it.
    std::unique_ptr<TCustomForm> again(LoadFormFile(Host->GetFile().FileName, nullptr, format));
    EXPECT_EQ(format, ffText);
    EXPECT_EQ(FormText(again.get()), saved);
    TForm plain(nullptr);
    // The second reading goes into an ordinary TForm on the stack, with no design host involved,
    // as a running application would do it.
    ReadComponentText(saved, &plain);
    auto* grid = dynamic_cast<TDBGridVX*>(plain.FindComponent("DBGridVX1"));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetColumns()->GetCount(), 3);
    EXPECT_EQ(grid->GetColumns()->GetColumn(2)->GetTitle()->GetCaption(), "Credit");
    EXPECT_EQ(grid->GetColumns()->GetColumn(2)->GetFooter()->GetValueType(), fvtSum);
}

TEST_F(DesignHost, ABinaryFormFileIsSavedBinary) {
    TMemoryStream text(FormFile());
    TMemoryStream binary;
    // The binary file is made from the same text the other tests load, so both formats describe
    // one form.
    ObjectTextToBinary(text, binary);
    const std::string path = Folder.Path("customers.dfm");
    ASSERT_EQ(SaveFileSafely(path, binary.DataString()), 0);
    Host->OpenForm(path);
    Sim.ProcessMessages();
    EXPECT_EQ(Host->GetFile().Format, ffBinary);
    // The inspector edits whatever is selected, so the grid has to be selected before its property
    // is set.
    Host->Select(Grid());
    EXPECT_TRUE(Inspector()->SetValue("FooterRowCount", "2"));
    ASSERT_TRUE(Host->Save());
    const std::string saved = FileContents(path);
    // TPF0 is the signature that opens a binary form stream; finding it shows that the save did
    // not fall back to text.
    EXPECT_EQ(saved.compare(0, 4, "TPF0"), 0);
    TMemoryStream in(saved);
    TMemoryStream out;
    ObjectBinaryToText(in, out);
    // Converted back to text, the binary file must equal what the writer makes of the form in
    // memory, so nothing was lost in the binary format.
    EXPECT_EQ(out.DataString(), FormText(Host->GetDesignedForm()));
    EXPECT_NE(out.DataString().find("FooterRowCount = 2"), std::string::npos);
}

TEST_F(DesignHost, ADamagedFileIsRefusedAndTheFormBeingDesignedStays) {
    OpenTextForm();
    TCustomForm* before = Host->GetDesignedForm();
    const std::string path = Folder.Path("bad.txt");
    // The first bad file breaks the syntax: Caption has no value and the object has no closing
    // end.
    ASSERT_EQ(SaveFileSafely(path, "object F: TForm\n  Caption = \n"), 0);
    EXPECT_THROW(Host->OpenForm(path), EReadError);
    // The second one is well formed, but its root is a data source, which cannot be designed as a
    // form.
    ASSERT_EQ(SaveFileSafely(path, "object L: TDataSource\nend\n"), 0);
    EXPECT_THROW(Host->OpenForm(path), EReadError);
    // The same pointer and the old file name show that a failed open changes neither the form nor
    // the place a later save writes to.
    EXPECT_EQ(Host->GetDesignedForm(), before);
    EXPECT_EQ(Host->GetFile().FileName, Folder.Path("customers.txt"));
}

TEST_F(DesignHost, AMissingFileStartsANewFormSavedThere) {
    // Nothing is written to this path beforehand; the file first appears with the save below.
    const std::string path = Folder.Path("new.txt");
    Host->OpenForm(path);
    Sim.ProcessMessages();
    ASSERT_NE(Host->GetDesignedForm(), nullptr);
    EXPECT_EQ(Host->GetDesignedForm()->GetName(), "Form1");
    ASSERT_TRUE(Host->Save());
    EXPECT_EQ(FileContents(path), FormText(Host->GetDesignedForm()));
}

// One answer to the save question and its expected outcome: whether the host closes and whether
// the file on disk changes.
struct TCloseCase {
    TModalResult Answer;
    bool Closed;
    bool Saved;
};

class ClosingTheHost : public DesignHost, public testing::WithParamInterface<TCloseCase> {};

TEST_P(ClosingTheHost, OffersToSaveUnsavedChanges) {
    OpenTextForm();
    // The file's content before the edit is the yardstick for whether the close wrote anything.
    const std::string before = FileContents(Host->GetFile().FileName);
    Host->Select(Grid());
    // This leaves the form modified but unsaved, the state in which closing has to ask.
    ASSERT_TRUE(Inspector()->SetValue("FooterRowCount", "3"));
    std::string question;
    SetMessageDlgHook([&](TMessageForm& dialog) {
        question = dialog.GetMessage();
        return GetParam().Answer;
    });
    Host->Close();
    Sim.ProcessMessages();
    EXPECT_EQ(question, "Save changes to " + Host->GetFile().FileName + "?");
    // Closing is observed through the application: the host is its main window, so a completed
    // close terminates it and a cancelled one does not.
    EXPECT_EQ(Application->Terminated(), GetParam().Closed);
    // The left side is true when the file differs from its earlier content, so one line covers
    // both the saving and the non-saving answers.
    EXPECT_EQ(FileContents(Host->GetFile().FileName) != before, GetParam().Saved);
}

// Yes saves and closes, No closes and leaves the file alone, Cancel does neither.
INSTANTIATE_TEST_SUITE_P(Answers, ClosingTheHost, testing::Values(
    TCloseCase{mrYes, true, true},
    TCloseCase{mrNo, true, false},
    TCloseCase{mrCancel, false, false}));

TEST_F(DesignHost, ClosingWithoutChangesAsksNothing) {
    OpenTextForm();
    SetMessageDlgHook([&](TMessageForm&) {
        // Any dialog fails the test here. The cancel answer then lets the modal call return
        // instead of leaving the test waiting.
        ADD_FAILURE() << "asked";
        return mrCancel;
    });
    Host->Close();
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(DesignHost, ThePaletteButtonsPlaceAGridAndASumList) {
    // The file does not exist, so the host starts with an empty form and the numbering of new
    // components begins at 1.
    Host->OpenForm(Folder.Path("new.txt"));
    Sim.ProcessMessages();
    TToolBar* palette = Host->GetPalette();
    ASSERT_EQ(palette->GetButtonCount(), 2);
    EXPECT_EQ(Host->PaletteClass(0)->ClassName(), "TDBGridVX");
    EXPECT_EQ(Host->PaletteClass(1)->ClassName(), "TDBSumList");
    EXPECT_GE(palette->GetButton(0)->GetImageIndex(), 0);
    EXPECT_GE(palette->GetButton(1)->GetImageIndex(), 0);
    TCustomForm* form = Host->GetDesignedForm();
    // Clicks five pixels inside the button, through the toolbar's window, so the press takes the
    // same route as a real one.
    auto clickButton = [&](int i) {
        const TRect r = palette->GetButton(i)->GetBoundsRect();
        Sim.Click(palette->GetHandle(), {r.Left + 5, r.Top + 5});
    };
    clickButton(0);
    // The button stays down after the click: the class is armed, and the next click on the form
    // places it. Placing it releases the button again.
    EXPECT_TRUE(palette->GetButton(0)->GetDown());
    Sim.Click(form->GetHandle(), {30, 20});
    auto* grid = dynamic_cast<TDBGridVX*>(form->FindComponent("DBGridVX1"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetParent(), form);
    // The click point (30, 20) becomes the new grid's top left corner.
    EXPECT_EQ(grid->GetLeft(), 30);
    EXPECT_EQ(grid->GetTop(), 20);
    EXPECT_TRUE(grid->GetComponentState().Contains(csDesigning));
    EXPECT_FALSE(palette->GetButton(0)->GetDown());
    EXPECT_EQ(Host->GetFormDesigner()->Selection(), TDesignerSelectionList({grid}));
    // Eight handles around the new grid.
    const auto handles = Host->HandleRects();
    ASSERT_EQ(handles.size(), 8u);
    // Handles reach three pixels beyond the control: 30 − 3 = 27 on the left, and the right edge
    // plus 3 on the other side.
    EXPECT_EQ(handles[0].Left, 27);
    EXPECT_EQ(handles[4].Right, grid->GetBoundsRect().Right + 3);
    // The handles are the designer's, not the form's.
    const std::string text = FormText(form);
    // The handles must not be saved with the form, so the written text may not mention them.
    EXPECT_EQ(text.find("Handle"), std::string::npos) << text;
    EXPECT_NE(text.find("object DBGridVX1: TDBGridVX"), std::string::npos) << text;
    clickButton(1);
    Sim.Click(form->GetHandle(), {5, 5});
    auto* sums = dynamic_cast<TDBSumList*>(form->FindComponent("DBSumList1"));
    ASSERT_NE(sums, nullptr);
    // The sum list has no visible bounds on the form, so selecting it shows no handles.
    EXPECT_TRUE(Host->HandleRects().empty());
    // Three entries: the form, the grid and the sum list.
    EXPECT_EQ(Host->GetComponentList()->GetItems()->GetCount(), 3);
}

TEST_F(DesignHost, TheMouseSelectsAndMovesAndDeleteDeletes) {
    OpenTextForm();
    TDBGridVX* grid = Grid();
    // The mark is cleared first, so that finding it set later can only come from the drag.
    Host->GetFormDesigner()->SetModified(false);
    // The grid takes no clicks of its own while designed: a drag moves it.
    Sim.MouseDown(grid->GetHandle(), {10, 40});
    EXPECT_EQ(Host->GetFormDesigner()->Selection(), TDesignerSelectionList({grid}));
    // The pointer moves by 20 and 10 pixels. The grid starts at 8, 8 and so ends at 28, 18.
    Sim.MouseMove(grid->GetHandle(), {30, 50}, {ssLeft});
    Sim.MouseUp(grid->GetHandle(), {30, 50});
    EXPECT_EQ(grid->GetLeft(), 28);
    EXPECT_EQ(grid->GetTop(), 18);
    EXPECT_TRUE(Host->GetFormDesigner()->IsModified());
    // A click on the form's background selects the form.
    Sim.Click(Host->GetDesignedForm()->GetHandle(), {4, 295});
    // The click at x = 4 misses the grid, whose left edge is now at 28, and lands on the form
    // itself.
    EXPECT_EQ(Inspector()->SelectionText(), "CustomersForm: TForm");
    // The right button opens the component editor's commands.
    Sim.MouseDown(grid->GetHandle(), {10, 40}, mbRight);
    Sim.MouseUp(grid->GetHandle(), {10, 40}, mbRight);
    // The menu opened by the right button is found through the class, since the test holds no
    // reference to it.
    TPopupMenu* menu = TPopupMenu::ActiveMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetItems()->GetCount(), 2);
    EXPECT_EQ(menu->GetItems()->GetItem(0)->GetCaption(), "Columns Editor ...");
    menu->GetItems()->GetItem(0)->Click();
    menu->CloseUp();
    Sim.ProcessMessages();
    ASSERT_NE(Editor(), nullptr);
    // Del on the form deletes the selected grid, and its editor closes.
    Host->GetDesignedForm()->SetFocus();
    // The columns editor has just opened, so focus is moved back to the form; the Del key has to
    // reach the form and not the editor.
    Sim.ProcessMessages();
    Host->Select(grid);
    Sim.KeyDown(VK_DELETE);
    Sim.KeyUp(VK_DELETE);
    Sim.ProcessMessages();
    // The lookup is by name because the grid pointer must not be used after the deletion.
    EXPECT_EQ(Host->GetDesignedForm()->FindComponent("DBGridVX1"), nullptr);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(Inspector()->SelectionText(), "");
    // With nothing selected, the inspector has neither a title nor rows.
    EXPECT_EQ(Inspector()->RowCount(), 0);
}

TEST_F(DesignHost, SeveralColumnsAreEditedAtOnce) {
    OpenTextForm();
    ShowColumnsEditor(Host->GetFormDesigner(), Grid());
    Sim.ProcessMessages();
    TDBGridVXColumnsEditor* editor = Editor();
    ASSERT_NE(editor, nullptr);
    // Selects both columns from the file, so the inspector works on two objects at once.
    editor->miSelectAll->Click();
    EXPECT_EQ(Inspector()->SelectionText(), "2 objects selected");
    EXPECT_EQ(Value("FieldName"), "");  // the columns differ
    // Setting a property writes it to each selected column. Afterwards the two agree, so the
    // inspector shows 77 where a differing value shows as empty.
    EXPECT_TRUE(Inspector()->SetValue("Width", "77"));
    EXPECT_EQ(Grid()->GetColumns()->GetColumn(0)->GetWidth(), 77);
    EXPECT_EQ(Grid()->GetColumns()->GetColumn(1)->GetWidth(), 77);
    EXPECT_EQ(Value("Width"), "77");
}

TEST_F(DesignHost, TheInspectorTakesClicksTypingAndTheWheel) {
    OpenTextForm();
    TColumnVX* column = Grid()->GetColumns()->GetColumn(0);
    Host->Select(column);
    TPropertyPane* inspector = Inspector();
    // Gives a point inside a property's value cell. A row below the visible part is first scrolled
    // to the top, because a click can only hit a row that is on screen; the rectangle is therefore
    // read after scrolling.
    auto rowPoint = [&](const std::string& path) {
        const int row = inspector->FindRow(path);
        EXPECT_GE(row, 0) << path;
        if (row >= inspector->GetTopRow() + inspector->VisibleRowCount()) inspector->SetTopRow(row);
        const TRect r = inspector->ValueRect(row);
        return TPoint{r.Left + 10, r.Top + 3};
    };
    // A typed value is set with Enter.
    Sim.Click(inspector->GetHandle(), rowPoint("Width"));
    ASSERT_NE(inspector->GetEditor(), nullptr);
    EXPECT_EQ(inspector->GetEditor()->GetText(), std::to_string(column->GetWidth()));
    // The typed text replaces the old width instead of being appended to it, so the result is
    // exactly 88.
    Sim.TypeText("88");
    Sim.PressKey(VK_RETURN);
    EXPECT_EQ(column->GetWidth(), 88);
    EXPECT_EQ(inspector->GetEditor(), nullptr);
    // Esc leaves the value as it was.
    Sim.Click(inspector->GetHandle(), rowPoint("Width"));
    // The 5 is typed but not yet applied; Esc drops it, and the width stays at the 88 set before.
    Sim.TypeText("5");
    Sim.PressKey(VK_ESCAPE);
    EXPECT_EQ(column->GetWidth(), 88);
    // A value list drops down as a menu, sorted.
    Sim.Click(inspector->GetHandle(), {inspector->GetClientWidth() - 5, rowPoint("FieldName").Y});
    // The click was five pixels from the pane's right edge, where the drop-down button is, and not
    // in the text part of the cell.
    TPopupMenu* menu = TPopupMenu::ActiveMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetItems()->GetCount(), 5);
    EXPECT_EQ(menu->GetItems()->GetItem(0)->GetCaption(), "city");
    EXPECT_TRUE(menu->GetItems()->GetItem(4)->GetChecked());  // name, the value now
    // In sorted order the items are city, country, credit_limit, id and name, so index 2 is
    // credit_limit.
    menu->GetItems()->GetItem(2)->Click();
    menu->CloseUp();
    Sim.ProcessMessages();
    EXPECT_EQ(column->GetFieldName(), "credit_limit");
    // A click on a nested object's name opens it.
    inspector->SetTopRow(0);
    // The pane was scrolled back to the top first, because the clicks above may have moved it. The
    // click takes its height from the row's value cell and its x = 10 from the name side.
    const int title = inspector->FindRow("Title");
    Sim.Click(inspector->GetHandle(), {10, inspector->ValueRect(title).Top + 3});
    EXPECT_GE(inspector->FindRow("Title.Caption"), 0);
    // The wheel scrolls the rows.
    inspector->SetTopRow(0);
    // A step of −1 turns the wheel towards the user. Starting from row 0, any scrolling shows as a
    // top row above 0.
    Sim.Wheel(inspector->GetHandle(), {20, 100}, -1);
    EXPECT_GT(inspector->GetTopRow(), 0);
}

}  // namespace
}  // namespace vx::test
