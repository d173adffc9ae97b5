// The grid as forms use it: its published properties and events.

#include "grid/db_grid.h"
#include "platform/db/datasource.h"

namespace vx {

// Sets nothing itself: the starting values come from the base constructors. A Default() in the
// table below only declares which value counts as unchanged when a form is saved, so it has to
// agree with what those constructors leave behind.
TDBGridVX::TDBGridVX(TComponent* owner) : TCustomDBGridVX(owner) {}

// The control properties come from the control layer's tables; this table
// adds the grid's own and restates those whose defaults the grid's
// constructors change (ParentColor, TabStop).
VX_PUBLISHED(TDBGridVX, TCustomControl) {
    using G = TDBGridVX;
    // Streamed through DefineProperties as "Columns", never as this property.
    Property("Columns", &G::GetColumns, &G::SetColumns).Stored(false);
    Property("BorderStyle", &TCustomGrid::GetBorderStyle, &TCustomGrid::SetBorderStyle).Default(bsSingle);
    Property("DataSource", &G::GetDataSource, &G::SetDataSource);
    Property("DefaultDrawing", &G::GetDefaultDrawing, &G::SetDefaultDrawing).Default(true);
    Property("FixedColor", &TCustomGrid::GetFixedColor, &TCustomGrid::SetFixedColor)
        .Type(ColorTypeInfo())
        .Default(TColor(clBtnFace));
    // The default is a shared constant, not a literal. Forms saved with the default set leave it
    // out, so changing the constant also changes those forms when they are next loaded.
    Property("Options", &G::GetOptions, &G::SetOptions).Default(DefaultDBGridOptions);
    // Without this line the control layer's opposite default, true, would apply: a grid set to
    // true would be saved without the value and come back as false from the constructor.
    Property("ParentColor", &TControl::GetParentColor, &TControl::SetParentColor).Default(false);
    Property("ReadOnly", &G::GetReadOnly, &G::SetReadOnly).Default(false);
    Property("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop).Default(true);
    Property("TitleFont", &G::GetTitleFont, &G::SetTitleFont);
    Property("FooterRowCount", &G::GetFooterRowCount, &G::SetFooterRowCount);
    Property("FrozenCols", &G::GetFrozenCols, &G::SetFrozenCols);
    Property("TitleHeight", &G::ReadTitleHeight, &G::WriteTitleHeight);
    Property("TitleLines", &G::ReadTitleLines, &G::WriteTitleLines);
    // A margin of 10 is left out of the form and 12 is written. If the constructors began at 12
    // while this stayed at 10, a grid set to 10 would reload as 12.
    Property("VTitleMargin", &G::ReadVTitleMargin, &G::WriteVTitleMargin).Default(10);
    Property("UseMultiTitle", &G::ReadUseMultiTitle, &G::WriteUseMultiTitle).Default(false);
    Property("AutoFitColWidths", &G::ReadAutoFitColWidths, &G::WriteAutoFitColWidths).Default(false);
    Property("MinAutoFitWidth", &G::ReadMinAutoFitWidth, &G::WriteMinAutoFitWidth).Default(0);
    Property("RowHeight", &G::GetRowHeight, &G::SetRowHeight);
    Property("RowSizingAllowed", &G::GetRowSizingAllowed, &G::SetRowSizingAllowed).Default(false);
    Property("RowLines", &G::GetRowLines, &G::SetRowLines);
    Property("DrawMemoText", &G::GetDrawMemoText, &G::SetDrawMemoText);
    Property("OptionsVx", &G::GetOptionsVx, &G::SetOptionsVx).Default(DefaultDBGridVxOptions);
    // An object with a published table of its own, given below, so its settings are stored beneath
    // this name.
    Property("SumList", &G::GetSumList, &G::SetSumList);
    Property("HorzScrollBar", &G::GetHorzScrollBar, &G::SetHorzScrollBar);
    Property("VertScrollBar", &G::GetVertScrollBar, &G::SetVertScrollBar);

    // Events are bound by a single member pointer, with no getter and setter pair. Saved forms
    // refer to them by the quoted name, so changing that string breaks existing forms even if the
    // member stays the same.
    Event("OnCellClick", &G::OnCellClick);
    Event("OnColEnter", &G::OnColEnter);
    Event("OnColExit", &G::OnColExit);
    Event("OnColumnMoved", &G::OnColumnMoved);
    Event("OnDrawDataCell", &G::OnDrawDataCell);
    Event("OnDrawColumnCell", &G::OnDrawColumnCell);
    Event("OnEditButtonClick", &G::OnEditButtonClick);
    Event("OnTitleClick", &G::OnTitleClick);
    Event("OnDrawFooterCell", &G::OnDrawFooterCell);
    Event("OnGetFooterParams", &G::OnGetFooterParams);
    Event("OnCheckButton", &G::OnCheckButton);
    Event("OnGetBtnParams", &G::OnGetBtnParams);
    Event("OnTitleBtnClick", &G::OnTitleBtnClick);
    Event("OnGetCellParams", &G::OnGetCellParams);
    Event("OnSumListRecalcAll", &G::OnSumListRecalcAll);
}

// The grid's sum list publishes the producer's settings; its dataset and
// items come from the grid.
VX_PUBLISHED(TDBGridVxSumList, TDBSumListProducer) {
    using S = TDBGridVxSumList;
    // No default is declared, so neither true nor false is singled out as a value to omit.
    Property("Active", &S::GetActive, &S::SetActive).Stored(true);
    Property("ExternalRecalc", &S::GetExternalRecalc, &S::SetExternalRecalc);
    Property("VirtualRecords", &S::GetVirtualRecords, &S::SetVirtualRecords);
    // The published name has no On prefix, unlike the other events, and forms that use it depend
    // on that exact spelling.
    Event("SumListChanged", &TDBSumListProducer::SumListChanged);
    Event("OnRecalcAll", &TDBSumListProducer::OnRecalcAll);
}

}  // namespace vx
