#pragma once

// The property inspector: the published properties the selected objects
// share, one row each (name and value), alphabetically, through the
// registered property editors. Nested objects (fonts, titles) open into
// their own properties; value lists drop down as a menu; dialog editors
// have a "..." button; other values are typed into an edit box over the
// value (Enter sets, Esc cancels). Several objects are edited at once
// where the editors allow it.

#include <memory>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/designer/designer.h"
#include "platform/designer/editors.h"
#include "platform/stdctrls/edit.h"

namespace vx {

struct TPropertyRow {
    std::string Path;  // "Title.Caption"
    int Level = 0;
    std::unique_ptr<TPropertyEditor> Editor;
    bool Expanded = false;
};

class TPropertyPane : public TCustomControl {
public:
    explicit TPropertyPane(TComponent* owner);
    ~TPropertyPane() override;

    // Not owned.
    void SetDesigner(IDesigner* value);
    IDesigner* GetDesigner() const { return FDesigner; }
    // Rebuilds the rows from the designer's selection (expanded rows stay
    // expanded while the same kind of objects are selected).
    void Refresh();

    int RowCount() const { return int(FRows.size()); }
    const TPropertyRow& Row(int index) const { return FRows.at(std::size_t(index)); }
    // The row of a property path; -1 when not shown.
    int FindRow(const std::string& path) const;
    // The value text of a row as shown.
    std::string ValueText(int row) const;
    // What the header says is selected ("DBGridVX1.Columns[0]: TColumnVX").
    std::string SelectionText() const;

    // What a user does: sets a value (errors are shown in a message
    // dialog; false then), opens or closes a nested object, presses a
    // row's "..." button, or picks from its value list.
    bool SetValue(const std::string& path, const std::string& text);
    void Expand(const std::string& path, bool expanded = true);
    void EditDialog(const std::string& path);
    std::vector<std::string> Values(const std::string& path);

    int RowHeight() const;
    int NameWidth() const { return FNameWidth; }
    int HeaderHeight() const { return RowHeight() + 4; }
    TRect ValueRect(int row) const;
    // The first row shown (the wheel scrolls the rows).
    int GetTopRow() const { return FTopRow; }
    void SetTopRow(int value);
    int VisibleRowCount() const;
    // The edit box while a value is being typed (nullptr otherwise).
    TEdit* GetEditor() const { return FEditing >= 0 ? FEdit : nullptr; }

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void WMMouseWheel(TMessage& message);
    VX_MESSAGE_MAP(TCustomControl)
        VX_MESSAGE(WM_MOUSEWHEEL, WMMouseWheel)
    VX_END_MESSAGE_MAP

private:
    void AddRows(std::vector<TPropertyRow>& rows, std::vector<std::unique_ptr<TPropertyEditor>> editors,
                 const std::string& prefix, int level);
    void BeginTyping(int row);
    void EndTyping(bool apply);
    void ShowValueList(int row);
    bool Apply(int row, const std::function<void(TPropertyEditor&)>& change);

    IDesigner* FDesigner = nullptr;
    std::vector<TPropertyRow> FRows;
    std::vector<std::string> FExpanded;
    std::string FSelectionText;
    int FNameWidth = 110;
    int FSelected = -1;
    int FTopRow = 0;
    int FEditing = -1;
    TEdit* FEdit = nullptr;
    TPopupMenu* FValues = nullptr;
    bool FRefreshing = false;
};

}  // namespace vx
