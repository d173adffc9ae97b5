/*
 * Builds a small design session in the constructor and takes it apart in the destructor, so a test
 * starts with a shown form, an open dataset and a designer. Tests change the grid through Columns,
 * get an editor from Open, and act on its list through Select. The results can then be read from
 * three sides: the grid's columns, the editor's list and the designer's selection. Opening and
 * closing windows takes effect through messages, so tests process these before looking for
 * editors.
 */
#pragma once

// A form being designed, with a grid (DBGridVX1) over a data source and a
// memory dataset of Name, Amount and ID, a form designer over it, and the
// package's design-time registrations. The columns editors opened are the
// application's and go with it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "design/design.h"
#include "grid/db_grid_vx.h"
#include "platform/controls/controls.h"
#include "platform/db/db.h"
#include "platform/designer/form_designer.h"
#include "platform/designer/registries.h"
#include "tests/support/application.h"

namespace vx::test {

class DesignFixture : public ApplicationFixture {
protected:
    DesignFixture() : ApplicationFixture(1280, 800) {
        // Runs for each test, so registering repeatedly must not pile up entries.
        RegisterVxLibDesign();
        Form = new TForm(nullptr);
        Form->SetName("Form1");
        Form->SetBounds(10, 10, 500, 300);
        Data = new TMemDataSet(Form);
        Data->SetName("Data");
        // The order of the fields matters: adding all fields follows it, and it differs from the
        // alphabetical order, which lets tests tell a sorted list from an unsorted one.
        Data->GetFieldDefs().Add("Name", ftString, 10);
        Data->GetFieldDefs().Add("Amount", ftFloat);
        Data->GetFieldDefs().Add("ID", ftInteger);
        Data->CreateDataSet();
        Source = new TDataSource(Form);
        Source->SetName("Source");
        Source->SetDataSet(Data);
        Grid = new TDBGridVX(Form);
        Grid->SetName("DBGridVX1");
        Grid->SetParent(Form);
        Grid->SetBounds(0, 0, 400, 200);
        Grid->SetDataSource(Source);
        Form->Show();
        Design = std::make_unique<TFormDesigner>(Form);
        Sim.ProcessMessages();
    }
    ~DesignFixture() override {
        // The editors go first, while the designer and grid they refer to still exist, then the
        // designer, then the form it works on. Dataset, source and grid have the form as owner and
        // are not deleted here.
        ResetApplication();
        Design.reset();
        delete Form;
        Sim.ProcessMessages();
    }

    // The open columns editors (not those closing).
    std::vector<TDBGridVXColumnsEditor*> Editors() const {
        std::vector<TDBGridVXColumnsEditor*> all;
        for (TCustomForm* f : Screen->Forms())
            if (auto* e = dynamic_cast<TDBGridVXColumnsEditor*>(f)) all.push_back(e);
        return all;
    }
    // Shows the editor of the given grid, or of DBGridVX1 for null, and finds it by its grid,
    // whether it is new or was open before. Returns null if none is open for that grid.
    TDBGridVXColumnsEditor* Open(TDBGridVX* grid = nullptr) {
        ShowColumnsEditor(Design.get(), grid ? grid : Grid);
        Sim.ProcessMessages();
        for (auto* e : Editors())
            if (e->GetDBGridVX() == (grid ? grid : Grid)) return e;
        return nullptr;
    }
    // Customized columns for the given field names.
    void Columns(const std::vector<std::string>& fields) {
        Grid->GetColumns()->SetState(csCustomized);
        // Removes the columns the grid already has, so that just the given ones remain. The names
        // need not exist in the dataset; many tests use A, B, C.
        Grid->GetColumns()->Clear();
        for (const auto& f : fields) Grid->GetColumns()->Add()->SetFieldName(f);
    }
    std::vector<std::string> FieldNames() const {
        std::vector<std::string> names;
        for (int i = 0; i < Grid->GetColumns()->GetCount(); ++i)
            names.push_back(Grid->GetColumns()->GetColumn(i)->GetFieldName());
        return names;
    }
    static std::vector<std::string> Captions(TDBGridVXColumnsEditor* e) {
        std::vector<std::string> captions;
        for (int i = 0; i < e->ListView1->GetItems()->GetCount(); ++i)
            captions.push_back(e->ListView1->GetItems()->GetItem(i)->GetCaption());
        return captions;
    }
    static std::vector<int> Selected(TDBGridVXColumnsEditor* e) {
        std::vector<int> selected;
        for (int i = 0; i < e->ListView1->GetItems()->GetCount(); ++i)
            if (e->ListView1->GetItems()->GetItem(i)->GetSelected()) selected.push_back(i);
        return selected;
    }
    // Replaces the list's selection. No messages are processed, so callers that check the
    // designer's selection right after rely on it being updated at once.
    static void Select(TDBGridVXColumnsEditor* e, std::initializer_list<int> items) {
        e->ListView1->ClearSelection();
        for (int i : items) e->ListView1->GetItems()->GetItem(i)->SetSelected(true);
    }
    TDesignerSelectionList Selection() const { return Design->Selection(); }

    TForm* Form;
    TMemDataSet* Data;
    TDataSource* Source;
    TDBGridVX* Grid;
    std::unique_ptr<TFormDesigner> Design;
};

}  // namespace vx::test
