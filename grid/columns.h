#pragma once

// A grid column: the field it shows and how (colour, font, alignment,
// width, read-only, input method, word wrap, ellipsis, edit button,
// drop-downs, pick list, key list, image list), with its title cell
// settings and its footer settings.
//
// A visual property that was never set is computed from the bound field or
// the grid each time it is read; once set it is remembered in the
// column's AssignedValues and kept. Only values that were set and differ
// from the current default are written to form streams.

#include <memory>
#include <string>

#include "grid/column_footer.h"
#include "grid/grid_types.h"
#include "platform/classes/collection.h"
#include "platform/graphics/font.h"
#include "platform/rtl/strings.h"

namespace vx {

class TColumnVX;
class TCustomDBGridVX;
class TDBSum;
class TField;
class TImageList;
class TPopupMenu;

// The settings of a column's title cell.
class TColumnTitleVX : public TPersistent {
public:
    explicit TColumnTitleVX(TColumnVX* column);
    ~TColumnTitleVX() override;

    void Assign(const TPersistent* source) override;
    virtual void RestoreDefaults();
    // Copies the default font into Font unless the title font was set.
    void RefreshDefaultFont();
    // Copies font into Font without reporting a change (multi-level
    // titles make every title follow the grid's title font).
    void FollowFont(const TFont* font);

    TColumnVX* GetColumn() const { return FColumn; }

    TAlignment GetAlignment() const;
    void SetAlignment(TAlignment value);
    bool IsAlignmentStored() const;
    std::string GetCaption() const;
    virtual void SetCaption(const std::string& value);
    bool IsCaptionStored() const;
    TColor GetColor() const;
    void SetColor(TColor value);
    bool IsColorStored() const;
    TFont* GetFont() const;
    void SetFont(TFont* value);
    bool IsFontStored() const;
    bool GetTitleButton() const { return FTitleButton; }
    void SetTitleButton(bool value);
    TSortMarkerVX GetSortMarker() const { return FSortMarker; }
    void SetSortMarker(TSortMarkerVX value);
    bool GetEndEllipsis() const { return FEndEllipsis; }
    void SetEndEllipsis(bool value);

    TAlignment DefaultAlignment() const;
    TColor DefaultColor() const;
    TFont* DefaultFont() const;
    std::string DefaultCaption() const;

private:
    void FontChanged(TObject* sender);

    TColumnVX* FColumn;
    std::string FCaption;
    std::unique_ptr<TFont> FFont;
    TColor FColor = clBtnFace;
    TAlignment FAlignment = taLeftJustify;
    bool FEndEllipsis = false;
    bool FTitleButton = false;
    TSortMarkerVX FSortMarker = smNoneVx;
};

class TColumnVX : public TCollectionItem {
public:
    explicit TColumnVX(TCollection* collection);
    ~TColumnVX() override;

    void Assign(const TPersistent* source) override;
    std::string GetDisplayName() const override;
    virtual void RestoreDefaults();
    // Copies the default font into Font unless the font was set.
    void RefreshDefaultFont();

    // The grid owning the column's collection, or nullptr.
    TCustomDBGridVX* GetGrid() const;
    // The bound field, found by FieldName when the dataset can tell.
    TField* GetField() const;
    virtual void SetField(TField* value);
    const std::string& GetFieldName() const { return FFieldName; }
    void SetFieldName(const std::string& value);
    TColumnVXValues GetAssignedValues() const { return FAssignedValues; }

    // --- published
    TAlignment GetAlignment() const;
    virtual void SetAlignment(TAlignment value);
    bool IsAlignmentStored() const;
    TColumnButtonStyle GetButtonStyle() const { return FButtonStyle; }
    void SetButtonStyle(TColumnButtonStyle value);
    TColor GetColor() const;
    void SetColor(TColor value);
    bool IsColorStored() const;
    std::uint32_t GetDropDownRows() const { return FDropDownRows; }
    void SetDropDownRows(std::uint32_t value) { FDropDownRows = value; }
    TFont* GetFont() const;
    void SetFont(TFont* value);
    bool IsFontStored() const;
    TImeMode GetImeMode() const;
    virtual void SetImeMode(TImeMode value);
    bool IsImeModeStored() const;
    TImeName GetImeName() const;
    virtual void SetImeName(const TImeName& value);
    bool IsImeNameStored() const;
    // Creates an empty list on first reading.
    TStrings* GetPickList() const;
    void SetPickList(TStrings* value);
    TPopupMenu* GetPopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* value);
    bool GetReadOnly() const;
    virtual void SetReadOnly(bool value);
    bool IsReadOnlyStored() const;
    TColumnTitleVX* GetTitle() const { return FTitle.get(); }
    void SetTitle(TColumnTitleVX* value);
    int GetWidth() const;
    virtual void SetWidth(int value);
    bool IsWidthStored() const;
    bool GetAlwaysShowEditButton() const { return FAlwaysShowEditButton; }
    void SetAlwaysShowEditButton(bool value);
    bool GetAutoFitColWidth() const { return FAutoFitColWidth; }
    virtual void SetAutoFitColWidth(bool value);
    bool GetWordWrap() const;
    virtual void SetWordWrap(bool value);
    bool IsWordWrapStored() const;
    bool GetEndEllipsis() const { return FEndEllipsis; }
    void SetEndEllipsis(bool value);
    int GetDropDownWidth() const { return FDropDownWidth; }
    void SetDropDownWidth(int value);
    std::string GetLookupDisplayFields() const;
    virtual void SetLookupDisplayFields(const std::string& value);
    bool IsLookupDisplayFieldsStored() const;
    bool GetAutoDropDown() const { return FAutoDropDown; }
    void SetAutoDropDown(bool value);
    TColumnFooterVx* GetFooter() const { return FFooter.get(); }
    void SetFooter(TColumnFooterVx* value);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool value);
    // Creates an empty list on first reading.
    TStrings* GetKeykList() const;
    void SetKeykList(TStrings* value);
    TImageList* GetImageList() const { return FImageList; }
    void SetImageList(TImageList* value);
    int GetNotInKeyListIndex() const { return FNotInKeyListIndex; }
    void SetNotInKeyListIndex(int value);
    int GetMinWidth() const { return FMinWidth; }
    void SetMinWidth(int value);
    int GetMaxWidth() const { return FMaxWidth; }
    void SetMaxWidth(int value);
    bool GetDblClickNextVal() const { return FDblClickNextVal; }
    void SetDblClickNextVal(bool value) { FDblClickNextVal = value; }

    // --- defaults of properties that were not set
    TAlignment DefaultAlignment() const;
    TColor DefaultColor() const;
    TFont* DefaultFont() const;
    TImeMode DefaultImeMode() const;
    TImeName DefaultImeName() const;
    bool DefaultReadOnly() const;
    int DefaultWidth() const;
    bool DefaultWordWrap() const;
    std::string DefaultLookupDisplayFields() const;

    // Width clamped by MinWidth and MaxWidth.
    int AllowableWidth(int width) const;

    // --- kinds and value rules
    // The kind, from the lists and the field as they are now. Reads the
    // lists without creating them.
    TColumnVxType GetColumnType() const;
    // The text the column shows for the field's current record: the pick
    // list entry of the key when the key list has entries, the whole memo
    // with the grid's DrawMemoText, else the field's display text; empty
    // without a field.
    std::string DisplayText() const;
    // Whether the value can be changed now (grid, data link, column and
    // field allow it; for a lookup column its key field); with tryEdit the
    // dataset is put into edit state and the record marked modified.
    bool CanModify(bool tryEdit);
    // Steps the field to the next (or previous) key, pick list entry,
    // lookup record or integer, cycling through lists; does nothing when
    // the column cannot be modified.
    void SetNextFieldValue(bool increment);
    // The pick list when it exists (no list is created).
    TStrings* FindPickList() const { return FPickList.get(); }

    // Auto-fit state used by the grid's width rules.
    int GetAutoFitBase() const { return FAutoFitBase; }
    void SetAutoFitBase(int value) { FAutoFitBase = value; }
    bool GetAutoFitFixed() const { return FAutoFitFixed; }
    void SetAutoFitFixed(bool value) { FAutoFitFixed = value; }

    // The sum item made in the grid's sum list for a sum or count footer;
    // nullptr until made, and again when the sum list frees it.
    TDBSum* GetSumItem() const { return FSumItem; }
    // Makes or updates the sum item for the footer's ValueType (a sum of
    // the column's field, or a count); other footers leave an item as it
    // is. Called when the footer's ValueType or the field binding changes.
    void EnsureSumValue() const;

    // The grid asks for these when the image list or popup menu goes away.
    void ClearImageList() { FImageList = nullptr; }
    void ClearPopupMenu() { FPopupMenu = nullptr; }

protected:
    friend class TColumnTitleVX;
    friend class TColumnFooterVx;
    friend class TCustomDBGridVX;
    virtual std::unique_ptr<TColumnFooterVx> CreateFooter();
    virtual std::unique_ptr<TColumnTitleVX> CreateTitle();
    // Reports a change of this column (false) or of the whole layout (true).
    void ReportChange(bool allItems) { Changed(allItems); }
    // Copies DefaultFont into Font with the change notice detached.
    void CopyDefaultFont();
    bool GridLoading() const;
    bool GridDesigning() const;
    // The grid's data link is active and the column has a field.
    bool Bound() const;

    mutable TField* FField = nullptr;
    mutable std::string FFieldName;
    TColor FColor = clWindow;
    int FWidth = 0;
    std::unique_ptr<TColumnTitleVX> FTitle;
    std::unique_ptr<TFont> FFont;
    TImeMode FImeMode = imDontCare;
    TImeName FImeName;
    mutable std::unique_ptr<TStringList> FPickList;
    TPopupMenu* FPopupMenu = nullptr;
    std::uint32_t FDropDownRows = 7;
    TColumnButtonStyle FButtonStyle = cbsAuto;
    TAlignment FAlignment = taLeftJustify;
    bool FReadOnly = false;
    TColumnVXValues FAssignedValues;
    std::unique_ptr<TColumnFooterVx> FFooter;
    bool FVisible = true;
    mutable std::unique_ptr<TStringList> FKeyList;
    TImageList* FImageList = nullptr;
    int FNotInKeyListIndex = -1;
    int FMinWidth = 0;
    int FMaxWidth = 0;
    bool FAutoFitFixed = false;
    bool FDblClickNextVal = false;
    int FAutoFitBase = 0;
    bool FAutoFitColWidth = true;
    bool FWordWrap = false;
    bool FEndEllipsis = false;
    int FDropDownWidth = 0;
    std::string FLookupDisplayFields;
    bool FAlwaysShowEditButton = false;
    bool FAutoDropDown = false;
    mutable TDBSum* FSumItem = nullptr;

private:
    void FontChanged(TObject* sender);
    // The pick list entry shown for key.
    std::string KeyListText(const std::string& key) const;
    // CanModify's test; the field whose value changes (the key field for a
    // lookup column), nullptr when it cannot.
    TField* ModifiableField(bool tryEdit);
};

// A column the grid makes up for a field when the application defines no
// columns: alignment, read-only, width, caption and position are written
// through to the field while the grid's data link is active.
class TPassthroughColumnTitle : public TColumnTitleVX {
public:
    using TColumnTitleVX::TColumnTitleVX;
    void SetCaption(const std::string& value) override;
};

class TPassthroughColumn : public TColumnVX {
public:
    explicit TPassthroughColumn(TCollection* collection);

    void SetIndex(int value) override;
    void SetAlignment(TAlignment value) override;
    void SetField(TField* value) override;
    void SetReadOnly(bool value) override;
    void SetWidth(int value) override;

protected:
    std::unique_ptr<TColumnTitleVX> CreateTitle() override;
};

}  // namespace vx
