// A string grid of products to try the base grid by hand: drag the title
// borders to size columns and the row-number borders to size rows, drag a
// title or a row number to move it, type or press F2 or Enter to edit a
// cell, Tab and the arrows to move. The edit line above the grid shows the
// current cell and the masked edit beside it takes a date.
//
//   grid_demo                      opens the window (SDL when a display is there)
//   grid_demo --screenshot F.png   renders once, saves the window's pixels, exits
//   grid_demo --exercise --screenshot F.png
//                                  first widens the Product column, drags the
//                                  Stock column next to it and edits a cell with
//                                  the mouse and the keyboard, as a user would

#include <cstdio>
#include <string>

#include "examples/common/run_example.h"
#include "platform/controls/controls.h"
#include "platform/grids/grids.h"
#include "platform/stdctrls/edit.h"
#include "platform/stdctrls/maskedit.h"
#include "platform/win/simulator.h"

using namespace vx;

namespace {

const char* const Titles[] = {"Product", "Category", "Price", "Stock", "Supplier", "Added"};
const char* const Products[][6] = {
    {"Anise Syrup", "Condiments", "10.00", "13", "Exotic Liquids", "2024-01-12"},
    {"Boston Crab Meat", "Seafood", "18.40", "123", "New England", "2024-02-03"},
    {"Camembert Pierrot", "Dairy", "34.00", "19", "Gai paturage", "2024-02-17"},
    {"Chai", "Beverages", "18.00", "39", "Exotic Liquids", "2024-03-01"},
    {"Chang", "Beverages", "19.00", "17", "Exotic Liquids", "2024-03-09"},
    {"Chocolade", "Confections", "12.75", "15", "Zaanse Snoep", "2024-03-22"},
    {"Gorgonzola Telino", "Dairy", "12.50", "0", "Formaggi Fortini", "2024-04-02"},
    {"Ikura", "Seafood", "31.00", "31", "Tokyo Traders", "2024-04-15"},
    {"Konbu", "Seafood", "6.00", "24", "Mayumi's", "2024-05-06"},
    {"Mascarpone Fabioli", "Dairy", "32.00", "9", "Formaggi Fortini", "2024-05-19"},
    {"Pavlova", "Confections", "17.45", "29", "Pavlova, Ltd.", "2024-06-01"},
    {"Queso Cabrales", "Dairy", "21.00", "22", "Cooperativa", "2024-06-14"},
    {"Tofu", "Produce", "23.25", "35", "Mayumi's", "2024-07-04"},
    {"Tunnbrod", "Grains", "9.00", "61", "PB Knackebrod", "2024-07-21"},
};
constexpr int ProductCount = int(sizeof Products / sizeof Products[0]);

class TGridDemoForm : public TForm {
public:
    explicit TGridDemoForm(TComponent* owner) : TForm(owner) {
        SetCaption("Grid demo");
        SetBounds(100, 100, 720, 420);

        FCellEdit = new TEdit(this);
        FCellEdit->SetParent(this);
        FCellEdit->SetBounds(8, 8, 480, 21);
        FCellEdit->SetReadOnly(true);
        FCellEdit->SetTabStop(false);

        FDateEdit = new TMaskEdit(this);
        FDateEdit->SetParent(this);
        FDateEdit->SetBounds(500, 8, 100, 21);
        FDateEdit->SetEditMask("0000-00-00;1;_");
        FDateEdit->SetText("2024-08-01");

        FGrid = new TStringGrid(this);
        FGrid->SetParent(this);
        FGrid->SetBounds(8, 38, 696, 340);
        FGrid->SetColCount(7);
        FGrid->SetRowCount(ProductCount + 1);
        FGrid->SetDefaultRowHeight(20);
        FGrid->SetOptions(FGrid->GetOptions() + goColSizing + goRowSizing + goColMoving + goRowMoving +
                          goEditing + goTabs + goThumbTracking);
        FGrid->SetColWidths(0, 32);
        const int widths[] = {140, 100, 70, 60, 130, 90};
        for (int c = 0; c < 6; ++c) {
            FGrid->SetColWidths(c + 1, widths[c]);
            FGrid->SetCells(c + 1, 0, Titles[c]);
        }
        for (int r = 0; r < ProductCount; ++r) {
            FGrid->SetCells(0, r + 1, std::to_string(r + 1));
            for (int c = 0; c < 6; ++c) FGrid->SetCells(c + 1, r + 1, Products[r][c]);
        }
        FGrid->OnSelectCell = [this](TObject*, int acol, int arow, bool&) { ShowCell(acol, arow); };
        FGrid->OnSetEditText = [this](TObject*, int acol, int arow, const std::string&) { ShowCell(acol, arow); };
        ShowCell(1, 1);
        SetActiveControl(FGrid);
    }

    TStringGrid* Grid() const { return FGrid; }

private:
    void ShowCell(int acol, int arow) {
        FCellEdit->SetText(FGrid->GetCells(acol, 0) + ": " + FGrid->GetCells(acol, arow));
    }

    TEdit* FCellEdit = nullptr;
    TMaskEdit* FDateEdit = nullptr;
    TStringGrid* FGrid = nullptr;
};

}  // namespace

// The gestures of --exercise, in the grid's client coordinates: the column
// borders and titles follow from the widths set above (32 + 140, ...).
void Exercise(TGridDemoForm* form) {
    TSimulator sim;
    TStringGrid* grid = form->Grid();
    HWND wnd = grid->GetHandle();
    auto gesture = [&] { sim.Manager().ForgetLastClick(); };
    // Widen Product (its border at 173) by 40 pixels.
    sim.MouseMove(wnd, {173, 10});
    sim.MouseDown(wnd, {173, 10});
    sim.MouseMove(wnd, {213, 10});
    sim.MouseUp(wnd, {213, 10});
    gesture();
    // Drag the Stock title (now at 386 .. 446) onto Category.
    sim.MouseDown(wnd, {410, 10});
    sim.MouseMove(wnd, {300, 10});
    sim.MouseMove(wnd, {250, 10});
    sim.MouseUp(wnd, {250, 10});
    gesture();
    // Edit the product of row 4 ("Chai").
    sim.Click(wnd, {60, 94});
    gesture();
    sim.PressKey(VK_F2);
    sim.PressKey(VK_END);
    sim.TypeText(" tea");
    sim.PressKey(VK_RETURN);
    sim.ProcessMessages();
    std::printf("Product width %d, column 2 \"%s\", row 4 \"%s\"\n", grid->GetColWidths(1),
                grid->GetCells(2, 0).c_str(), grid->GetCells(1, 4).c_str());
}

int main(int argc, char** argv) {
    const examples::TExample example{"grid_demo", "Grid demo", {"--exercise"}, "[--exercise] [--screenshot FILE.png]"};
    return examples::RunExample<TGridDemoForm>(example, argc, argv,
                                               [](TGridDemoForm& form, const examples::TExampleArgs& args) {
        if (args.Has("--exercise")) Exercise(&form);
        return examples::SaveWindowShot(form.GetHandle(), args.Screenshot);
    });
}
