/*
 * Records the grid's hook calls as text and its drawn cells as structs, so tests can check both
 * after driving a real grid on a form. Most overrides log first and then forward to TStringGrid,
 * so the inherited behaviour still runs, while the editor queries answer from public fields that a
 * test sets beforehand. The fixture builds and shows the grid in SetUp; Paint and FocusGrid then
 * process the simulator's messages so that pending work reaches the hooks.
 */
#pragma once

// A shown form on the headless desktop with a string grid that records what
// the base grid calls, for the base grid's tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/controls/forms.h"
#include "platform/grids/grids.h"
#include "tests/support/application.h"

namespace vx::testing_grids {

struct TDrawn {
    int Col;
    int Row;
    TRect Rect;
    TGridDrawState State;
};

// Every hook the base grid calls, recorded; the protected operations made
// public for the tests.
class TRecordingGrid : public TStringGrid {
public:
    explicit TRecordingGrid(TComponent* owner) : TStringGrid(owner) {}

    using TCustomGrid::CalcDrawInfo;
    using TCustomGrid::FGridState;
    using TCustomGrid::GetEditorMode;
    using TCustomGrid::MoveColRow;
    using TCustomGrid::SetEditorMode;
    using TCustomGrid::UpdateEditor;

    std::vector<TDrawn> Drawn;
    // Paint empties Drawn but leaves this alone, so entries from earlier steps stay until a test
    // clears them.
    std::vector<std::string> Log;
    bool AllowModify = true;
    bool AcceptDigitsOnly = false;
    std::string Mask;
    int Limit = 0;

    int DrawnCount(int col, int row) const {
        int n = 0;
        for (const TDrawn& d : Drawn)
            if (d.Col == col && d.Row == row) ++n;
        return n;
    }
    // Gives the first match in drawing order; the pointer goes stale once Drawn grows or is
    // cleared, as by the next Paint.
    const TDrawn* FindDrawn(int col, int row) const {
        for (const TDrawn& d : Drawn)
            if (d.Col == col && d.Row == row) return &d;
        return nullptr;
    }

protected:
    void DrawCell(int acol, int arow, const TRect& arect, TGridDrawState astate) override {
        Drawn.push_back({acol, arow, arect, astate});
        TStringGrid::DrawCell(acol, arow, arect, astate);
    }
    void ColWidthsChanged() override {
        // Logged before the base call, so the number is the state at the moment the hook fires.
        Log.push_back("ColWidthsChanged state=" + std::to_string(int(FGridState)));
        TStringGrid::ColWidthsChanged();
    }
    void RowHeightsChanged() override {
        Log.push_back("RowHeightsChanged state=" + std::to_string(int(FGridState)));
        TStringGrid::RowHeightsChanged();
    }
    void ColumnMoved(int from, int to) override {
        Log.push_back("ColumnMoved " + std::to_string(from) + "->" + std::to_string(to));
        TStringGrid::ColumnMoved(from, to);
    }
    void RowMoved(int from, int to) override {
        Log.push_back("RowMoved " + std::to_string(from) + "->" + std::to_string(to));
        TStringGrid::RowMoved(from, to);
    }
    // Directions are appended in a fixed order, so a set of sdDown and sdLeft logs as "TimedScroll
    // left down".
    void TimedScroll(TGridScrollDirection direction) override {
        std::string s = "TimedScroll";
        if (direction.Contains(sdLeft)) s += " left";
        if (direction.Contains(sdRight)) s += " right";
        if (direction.Contains(sdUp)) s += " up";
        if (direction.Contains(sdDown)) s += " down";
        Log.push_back(s);
        TStringGrid::TimedScroll(direction);
    }
    bool CanEditModify() override {
        Log.push_back("CanEditModify");
        return AllowModify;
    }
    bool CanEditAcceptKey(char32_t key) override {
        // With the flag set, '7' passes and 'a' is refused; with it clear, every key passes.
        return !AcceptDigitsOnly || (key >= U'0' && key <= U'9');
    }
    std::string GetEditMask(int, int) override { return Mask; }
    int GetEditLimit() override { return Limit; }
    void SetEditText(int acol, int arow, const std::string& value) override {
        Log.push_back("SetEditText " + std::to_string(acol) + "," + std::to_string(arow) + " '" + value + "'");
        TStringGrid::SetEditText(acol, arow, value);
    }
};

class GridFixture : public test::FormFixture {
protected:
    GridFixture() : FormFixture(640, 480) {}

    void SetUp() override {
        FormFixture::SetUp();
        Grid = new TRecordingGrid(Form);
        Grid->SetBorderStyle(bsNone);
        Grid->SetParent(Form);
        // 5 columns of 64 and rows of 24 with 1-pixel lines unless a test
        // says otherwise.
        Grid->SetBounds(0, 0, 400, 200);
        ShowForm();
    }

    HWND GridWnd() { return Grid->GetHandle(); }
    // Clearing first leaves in Drawn just the cells drawn while these messages run; it requests no
    // repaint itself.
    void Paint() {
        Grid->Drawn.clear();
        Sim.ProcessMessages();
    }
    void FocusGrid() {
        Grid->SetFocus();
        Sim.ProcessMessages();
    }

    TRecordingGrid* Grid = nullptr;
};

}  // namespace vx::testing_grids
