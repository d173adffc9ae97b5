// Until in-place editing writes back, the grid opens no editor: nothing a
// user types is taken and then dropped.

#include "tests/grid/grid_fixture.h"

#include "platform/grids/inplace_edit.h"
#include "platform/win/winapi.h"

namespace vx::testing_grid {
namespace {

struct EditRequest {
    const char* Name;
    bool AlwaysShowEditor;
    void (*Ask)(TSimulator& sim);
};

void PrintTo(const EditRequest& c, std::ostream* os) { *os << c.Name; }

class NoEditor : public GridFixture, public testing::WithParamInterface<EditRequest> {};

TEST_P(NoEditor, AnEditRequestLeavesTheCellAndTheRecordAsTheyWere) {
    AddRecords(3);
    if (GetParam().AlwaysShowEditor) Grid->SetOptions(Grid->GetOptions() + dgAlwaysShowEditor);
    Grid->SetDataSource(Source);
    EXPECT_TRUE(Grid->GetOptions().Contains(dgEditing));
    Grid->SetFocus();
    Sim.ProcessMessages();
    Grid->SetSelectedIndex(1);  // Name
    ASSERT_EQ(Grid->GetSelectedField()->GetFieldName(), "Name");

    GetParam().Ask(Sim);
    Sim.ProcessMessages();

    EXPECT_FALSE(Grid->GetEditorMode());
    const TInplaceEdit* editor = Grid->GetInplaceEditor();
    EXPECT_TRUE(editor == nullptr || !editor->Visible());
    EXPECT_TRUE(Grid->Focused());
    EXPECT_EQ(Data->GetState(), dsBrowse);
    EXPECT_EQ(Data->FieldByName("Name")->GetAsString(), "N1");
    EXPECT_EQ(Grid->GetEditTextValue(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Requests, NoEditor,
    testing::Values(EditRequest{"Typing", false, [](TSimulator& sim) { sim.TypeText("xy"); }},
                    EditRequest{"F2", false, [](TSimulator& sim) { sim.PressKey(VK_F2); }},
                    EditRequest{"Enter", false, [](TSimulator& sim) { sim.PressKey(VK_RETURN); }},
                    EditRequest{"AlwaysShowEditorAndTyping", true,
                                [](TSimulator& sim) { sim.TypeText("x"); }}),
    [](const testing::TestParamInfo<EditRequest>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace vx::testing_grid
