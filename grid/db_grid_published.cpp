// The grid as forms use it: its published properties and events.

#include "grid/db_grid.h"
#include "platform/controls/menus.h"
#include "platform/db/datasource.h"

namespace vx {

TDBGridVX::TDBGridVX(TComponent* owner) : TCustomDBGridVX(owner) {}

VX_PUBLISHED(TDBGridVX, TComponent) {
    using G = TDBGridVX;
    // Streamed through DefineProperties as "Columns", never as this property.
    Property("Columns", &G::GetColumns, &G::SetColumns).Stored(false);
    Property("Align", &TControl::GetAlign, &TControl::SetAlign).Default(alNone);
    Property("BorderStyle", &TCustomGrid::GetBorderStyle, &TCustomGrid::SetBorderStyle).Default(bsSingle);
    Property("Color", &TControl::GetColor, &TControl::SetColor)
        .Type(ColorTypeInfo())
        .Default(TColor(clWindow))
        .Stored(&G::IsColorStored);
    Property("Ctl3D", &TControl::GetCtl3D, &TControl::SetCtl3D).Stored(&G::IsCtl3DStored);
    Property("DataSource", &G::GetDataSource, &G::SetDataSource);
    Property("DefaultDrawing", &G::GetDefaultDrawing, &G::SetDefaultDrawing).Default(true);
    Property("DragCursor", &TControl::GetDragCursor, &TControl::SetDragCursor).Default(TCursor(crDrag));
    Property("DragMode", &TControl::GetDragMode, &TControl::SetDragMode).Default(dmManual);
    Property("Enabled", &TControl::GetEnabled, &TControl::SetEnabled).Default(true);
    Property("FixedColor", &TCustomGrid::GetFixedColor, &TCustomGrid::SetFixedColor)
        .Type(ColorTypeInfo())
        .Default(TColor(clBtnFace));
    Property("Font", &TControl::GetFont, &TControl::SetFont).Stored(&G::IsFontStored);
    Property("ImeMode", &TWinControl::GetImeMode, &TWinControl::SetImeMode).Default(imDontCare);
    Property("ImeName", &TWinControl::GetImeName, &TWinControl::SetImeName);
    Property("Options", &G::GetOptions, &G::SetOptions).Default(TDBGridOptions(DefaultDBGridOptions));
    Property("ParentColor", &TControl::GetParentColor, &TControl::SetParentColor).Default(false);
    Property("ParentCtl3D", &TControl::GetParentCtl3D, &TControl::SetParentCtl3D).Default(true);
    Property("ParentFont", &TControl::GetParentFont, &TControl::SetParentFont).Default(true);
    Property("ParentShowHint", &TControl::GetParentShowHint, &TControl::SetParentShowHint).Default(true);
    Property("PopupMenu", &TControl::GetPopupMenu, &TControl::SetPopupMenu);
    Property("ReadOnly", &G::GetReadOnly, &G::SetReadOnly).Default(false);
    Property("ShowHint", &TControl::GetShowHint, &TControl::SetShowHint).Stored(&G::IsShowHintStored);
    Property("TabOrder", &TWinControl::GetTabOrder, &TWinControl::SetTabOrder).Default(-1);
    Property("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop).Default(true);
    Property("TitleFont", &G::GetTitleFont, &G::SetTitleFont);
    Property("Visible", &TControl::GetVisible, &TControl::SetVisible).Default(true);
    Property("FooterRowCount", &G::GetFooterRowCount, &G::SetFooterRowCount);
    Property("FrozenCols", &G::GetFrozenCols, &G::SetFrozenCols);
    Property("TitleHeight", &G::ReadTitleHeight, &G::WriteTitleHeight);
    Property("TitleLines", &G::ReadTitleLines, &G::WriteTitleLines);
    Property("VTitleMargin", &G::ReadVTitleMargin, &G::WriteVTitleMargin).Default(10);
    Property("UseMultiTitle", &G::ReadUseMultiTitle, &G::WriteUseMultiTitle).Default(false);
    Property("AutoFitColWidths", &G::ReadAutoFitColWidths, &G::WriteAutoFitColWidths).Default(false);
    Property("MinAutoFitWidth", &G::ReadMinAutoFitWidth, &G::WriteMinAutoFitWidth).Default(0);
    Property("RowHeight", &G::GetRowHeight, &G::SetRowHeight);
    Property("RowSizingAllowed", &G::GetRowSizingAllowed, &G::SetRowSizingAllowed).Default(false);
    Property("RowLines", &G::GetRowLines, &G::SetRowLines);
    Property("DrawMemoText", &G::GetDrawMemoText, &G::SetDrawMemoText);
    Property("OptionsVx", &G::GetOptionsVx, &G::SetOptionsVx).Default(TDBGridVxOptions(DefaultDBGridVxOptions));

    Event("OnCellClick", &G::OnCellClick);
    Event("OnColEnter", &G::OnColEnter);
    Event("OnColExit", &G::OnColExit);
    Event("OnColumnMoved", &G::OnColumnMoved);
    Event("OnDrawDataCell", &G::OnDrawDataCell);
    Event("OnDrawColumnCell", &G::OnDrawColumnCell);
    Event("OnDblClick", &G::OnDblClick);
    Event("OnDragDrop", &G::OnDragDrop);
    Event("OnDragOver", &G::OnDragOver);
    Event("OnEditButtonClick", &G::OnEditButtonClick);
    Event("OnEndDrag", &G::OnEndDrag);
    Event("OnEnter", &G::OnEnter);
    Event("OnExit", &G::OnExit);
    Event("OnKeyDown", &G::OnKeyDown);
    Event("OnKeyPress", &G::OnKeyPress);
    Event("OnKeyUp", &G::OnKeyUp);
    Event("OnStartDrag", &G::OnStartDrag);
    Event("OnTitleClick", &G::OnTitleClick);
    Event("OnMouseDown", &G::OnMouseDown);
    Event("OnMouseMove", &G::OnMouseMove);
    Event("OnMouseUp", &G::OnMouseUp);
    Event("OnDrawFooterCell", &G::OnDrawFooterCell);
    Event("OnGetFooterParams", &G::OnGetFooterParams);
    Event("OnCheckButton", &G::OnCheckButton);
    Event("OnGetBtnParams", &G::OnGetBtnParams);
    Event("OnTitleBtnClick", &G::OnTitleBtnClick);
    Event("OnGetCellParams", &G::OnGetCellParams);
    Event("OnSumListRecalcAll", &G::OnSumListRecalcAll);
}

}  // namespace vx
