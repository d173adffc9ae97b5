#pragma once

// The grid's in-place editor: a masked edit owned by the grid that sits over
// the current cell. It loads its mask, text and length limit through the
// grid (UpdateContents), asks the grid before the text changes
// (CanEditModify) and for every typed character (CanEditAcceptKey), reports
// every change of its text through the grid's SetEditText, and passes the
// navigation keys, Enter, Tab and Esc to the grid.

#include "platform/grids/grid.h"
#include "platform/stdctrls/maskedit.h"

namespace vx {

class TInplaceEdit : public TCustomMaskEdit {
public:
    // owner is the grid (a TCustomGrid); it also becomes the parent when the
    // grid first shows the editor.
    explicit TInplaceEdit(TComponent* owner);
    ~TInplaceEdit() override;

    TCustomGrid* GetGrid() const { return FGrid; }
    // Drops the text selection, leaving the caret at the end.
    void Deselect();
    // Hides the editor, giving the focus back to the grid when it had it.
    void HideEditor();
    // Places the editor over loc (grid client coordinates) and shows it.
    void Move(const TRect& loc);
    // Places the editor over the cell it edits again, hiding it when the
    // cell is scrolled out of view.
    void UpdateLoc(const TRect& loc);
    bool Visible() const;
    // Loads mask, text and limit of the current cell through the grid.
    virtual void UpdateContents();
    void SetFocus() override;

protected:
    void CreateParams(TCreateParams& params) override;
    void KeyDown(int& key, TShiftState shift) override;
    void KeyPress(char32_t& key) override;
    void KeyUp(int& key, TShiftState shift) override;
    void Change() override;
    bool EditCanModify() override;
    // Called after every move or resize of the editor: sets the
    // formatting rectangle (2, 2, Width - 2, Height) and scrolls the caret
    // into view.
    void BoundsChanged() override;
    void DblClick() override;

    void WMGetDlgCode(TMessage& message);
    void WMSetFocus(TMessage& message);

    VX_MESSAGE_MAP(TCustomMaskEdit)
        VX_MESSAGE(WM_GETDLGCODE, WMGetDlgCode)
        VX_MESSAGE(WM_SETFOCUS, WMSetFocus)
    VX_END_MESSAGE_MAP

    TCustomGrid* FGrid = nullptr;
    // True while UpdateContents loads the cell: the loading is not a change
    // the grid needs to hear about.
    bool FLoading = false;

private:
    void SendToParent(int& key, TShiftState shift);
    void ParentEvent(int& key, TShiftState shift);
};

}  // namespace vx
