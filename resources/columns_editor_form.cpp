/*
 * Hands out the description of a design window in Delphi's textual form format, held as one raw
 * string literal. RegisterBuiltinResources in resources/glyphs.cpp registers the text under
 * ColumnsEditorFormName. Handler, image list and menu names are plain text here, so the compiler
 * checks none of them against other code. The tool buttons' ImageIndex values 0 to 5 follow the
 * same order as the column button pictures in that file, so a change to either order has to be
 * made in both.
 */
#include "resources/resources.h"

namespace vx {

// The design window that edits a grid's columns: a tool bar over a list of
// the columns, with a popup menu of the same commands. Its image list is
// filled from the glyph resources when the window is created.
const char* ColumnsEditorFormText() {
    // The literal opens directly before the word object, so the text has no empty first line. A
    // closing parenthesis followed by a double quote would end it early; 'Add New (Ins)' is
    // harmless because a single quote follows. The pointer refers to static storage, so it stays
    // valid and must not be freed. Button positions are running sums: ToolButton3 starts at 50 and
    // is 8 wide, which puts tbAddAllFields at 58.
    return R"(object DBGridVXColumnsEditor: TDBGridVXColumnsEditor
  Left = 373
  Top = 162
  Width = 349
  Height = 323
  ActiveControl = ListView1
  BorderIcons = [biSystemMenu]
  Caption = 'DBGridVXColumnsEditor'
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Visible = True
  OnClose = FormClose
  OnCreate = FormCreate
  OnResize = FormResize
  object ToolBar1: TToolBar
    Left = 0
    Top = 0
    Width = 341
    Height = 30
    BorderWidth = 1
    EdgeBorders = [ebTop, ebBottom]
    Flat = True
    Images = ImageList1
    Indent = 4
    ShowHint = True
    TabOrder = 0
    object tbAddNew: TToolButton
      Left = 4
      Top = 0
      Hint = 'Add New (Ins)'
      ImageIndex = 0
      OnClick = tbAddNewClick
    end
    object tbDeleteSelected: TToolButton
      Left = 27
      Top = 0
      Hint = 'Delete Selected (Del)'
      ImageIndex = 1
      OnClick = tbDeleteSelectedClick
    end
    object ToolButton3: TToolButton
      Left = 50
      Top = 0
      Width = 8
      Style = tbsSeparator
    end
    object tbAddAllFields: TToolButton
      Left = 58
      Top = 0
      Hint = 'Add All Fields'
      ImageIndex = 2
      OnClick = tbAddAllFieldsClick
    end
    object tbRestoreDefaults: TToolButton
      Left = 81
      Top = 0
      Hint = 'Restore Defaults'
      ImageIndex = 3
      OnClick = tbRestoreDefaultsClick
    end
    object ToolButton4: TToolButton
      Left = 104
      Top = 0
      Width = 8
      Style = tbsSeparator
    end
    object tbMoveUp: TToolButton
      Left = 112
      Top = 0
      Hint = 'Move Up'
      ImageIndex = 4
      OnClick = tbMoveUpClick
    end
    object tbMoveDown: TToolButton
      Left = 135
      Top = 0
      Hint = 'Move Down'
      ImageIndex = 5
      OnClick = tbMoveDownClick
    end
  end
  object ListView1: TListView
    Left = 0
    Top = 30
    Width = 341
    Height = 266
    Align = alClient
    Columns = <
      item
      end>
    HideSelection = False
    MultiSelect = True
    ReadOnly = True
    RowSelect = True
    PopupMenu = PopupMenu1
    ShowColumnHeaders = False
    TabOrder = 1
    ViewStyle = vsReport
    OnChange = ListView1Change
  end
  object ImageList1: TImageList
  end
  object PopupMenu1: TPopupMenu
    object miAddNew: TMenuItem
      Caption = '&Add'
      ShortCut = 45
      OnClick = miAddNewClick
    end
    object miDeleteSelected: TMenuItem
      Caption = '&Delete'
      ShortCut = 46
      OnClick = miDeleteSelectedClick
    end
    object miSelectAll: TMenuItem
      Caption = '&Select All'
      OnClick = miSelectAllClick
    end
    object N1: TMenuItem
      Caption = '-'
    end
    object miAddAllFields: TMenuItem
      Caption = 'Add All &Fields'
      OnClick = miAddAllFieldsClick
    end
    object miRestoreDefaults: TMenuItem
      Caption = '&Restore Defaults'
      OnClick = miRestoreDefaultsClick
    end
  end
end
)";
}

}  // namespace vx
