#pragma once

// A grid over the fixture's memory dataset with its editor opened on a
// cell, and a key list column over ID.

#include <exception>
#include <string>
#include <vector>

#include "grid/inplace_edit_vx.h"
#include "platform/controls/forms.h"
#include "platform/win/keys.h"
#include "tests/grid/grid_fixture.h"

namespace vx::testing_grid {

// The messages of the exceptions the application handles (as it does an
// editor's failed post) while the object lives.
class TApplicationErrors {
public:
    TApplicationErrors() {
        Application->OnException = [this](TObject*, const std::exception& e) { Messages.push_back(e.what()); };
    }
    ~TApplicationErrors() { Application->OnException = nullptr; }
    TApplicationErrors(const TApplicationErrors&) = delete;
    TApplicationErrors& operator=(const TApplicationErrors&) = delete;

    std::vector<std::string> Messages;
};

class Editing : public GridFixture {
protected:
    TDBGridInplaceEdit* Editor() const { return dynamic_cast<TDBGridInplaceEdit*>(Grid->GetInplaceEditor()); }

    // Shows the data, focuses the grid and opens the editor on dataCol.
    void OpenEditor(int dataCol) {
        Grid->SetDataSource(Source);
        Grid->SetFocus();
        Sim.ProcessMessages();
        Grid->SetSelectedIndex(dataCol);
        Sim.PressKey(VK_F2);
        Sim.ProcessMessages();
        ASSERT_NE(Editor(), nullptr);
        ASSERT_TRUE(Editor()->Visible());
        // F2 leaves the caret at the end; typing replaces the whole text.
        Editor()->SelectAll();
    }
    // A key list column over ID: 1, 2, 3 shown as One, Two, Three.
    TColumnVX* KeyListColumn(const std::string& pickList = "One\nTwo\nThree") {
        TColumnVX* column = AddColumn("ID");
        column->GetKeykList()->SetText("1\n2\n3");
        column->GetPickList()->SetText(pickList);
        AddColumn("Name");
        AddColumn("Amount");
        return column;
    }
    void SetID(int id) {
        Data->Edit();
        Data->FieldByName("ID")->SetAsInteger(id);
        Data->Post();
    }
};

}  // namespace vx::testing_grid
