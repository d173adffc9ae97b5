/*
 * Implements a grid's columns with their titles, and the write-through kind that passes its
 * settings on to the dataset's field. A property that can follow a default has a flag in the
 * column's FAssignedValues, which title and footer share: with the flag the getter returns the
 * stored value, without it a default worked out from the field or the grid. The field itself is
 * bound by name when GetField is first able to find it, so reading a default may bind it. Setters
 * report through Changed or, from the title, ReportChange. Because defaults come from the grid and
 * the field, a column has to join its collection before its parts are made, and Assign sets the
 * field name before the properties that depend on it.
 */
#include "grid/columns.h"

#include <utility>

#include "grid/assigned_values.h"
#include "grid/db_grid.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/db/dataset.h"
#include "platform/db/fields.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/finally.h"
#include "sumlist/db_sum.h"

namespace vx {

using grid_detail::CopyFontQuietly;
using grid_detail::StoreAssigned;
using grid_detail::StoredValue;
using grid_detail::StoreUnlessDefault;

// Copies a font with its change handler detached. With the handler in place, following a default
// would run FontChanged, which marks the font as set, and it would then stop following. The
// handler is put back on leaving the function, also when Assign throws.
void grid_detail::CopyFontQuietly(TFont& font, const TFont* source) {
    TNotifyEvent saved = font.OnChange;
    font.OnChange.Clear();
    TFinally restore([&] { font.OnChange = saved; });
    font.Assign(source);
}

// ---------------------------------------------------------------- title

TColumnTitleVX::TColumnTitleVX(TColumnVX* column) : FColumn(column), FFont(std::make_unique<TFont>()) {
    // Without a grid the default is the column's font, so the column must have made its own font
    // before it creates the title. The handler is attached after the copy, which therefore does
    // not count as setting the font.
    FFont->Assign(DefaultFont());
    FFont->OnChange = [this](TObject* sender) { FontChanged(sender); };
    FTitleButton = false;
    SetSortMarker(smNoneVx);
}

TColumnTitleVX::~TColumnTitleVX() = default;

// Reached through OnChange, so SetFont needs no flag handling of its own, and a change made
// directly on the title's font counts as well.
void TColumnTitleVX::FontChanged(TObject*) {
    FColumn->FAssignedValues += cvTitleFont;
    FColumn->ReportChange(true);
}

TAlignment TColumnTitleVX::DefaultAlignment() const { return taLeftJustify; }

TColor TColumnTitleVX::DefaultColor() const {
    if (TCustomDBGridVX* grid = FColumn->GetGrid()) return grid->GetFixedColor();
    return clBtnFace;
}

TFont* TColumnTitleVX::DefaultFont() const {
    if (TCustomDBGridVX* grid = FColumn->GetGrid()) return grid->GetTitleFont();
    return FColumn->GetFont();
}

// A column whose field is not found still gets a readable title: the field name it was given.
std::string TColumnTitleVX::DefaultCaption() const {
    if (TField* field = FColumn->GetField()) return field->GetDisplayName();
    return FColumn->GetFieldName();
}

TAlignment TColumnTitleVX::GetAlignment() const {
    return FColumn->FAssignedValues.Contains(cvTitleAlignment) ? FAlignment : DefaultAlignment();
}

void TColumnTitleVX::SetAlignment(TAlignment value) {
    if (StoreAssigned(FColumn->FAssignedValues, cvTitleAlignment, FAlignment, value)) FColumn->ReportChange(false);
}

bool TColumnTitleVX::IsAlignmentStored() const {
    return StoredValue(FColumn->FAssignedValues, cvTitleAlignment, FAlignment, DefaultAlignment());
}

std::string TColumnTitleVX::GetCaption() const {
    return FColumn->FAssignedValues.Contains(cvTitleCaption) ? FCaption : DefaultCaption();
}

void TColumnTitleVX::SetCaption(const std::string& value) {
    if (StoreAssigned(FColumn->FAssignedValues, cvTitleCaption, FCaption, value)) FColumn->ReportChange(false);
}

bool TColumnTitleVX::IsCaptionStored() const {
    return StoredValue(FColumn->FAssignedValues, cvTitleCaption, FCaption, DefaultCaption());
}

TColor TColumnTitleVX::GetColor() const {
    return FColumn->FAssignedValues.Contains(cvTitleColor) ? FColor : DefaultColor();
}

void TColumnTitleVX::SetColor(TColor value) {
    if (StoreAssigned(FColumn->FAssignedValues, cvTitleColor, FColor, value)) FColumn->ReportChange(false);
}

bool TColumnTitleVX::IsColorStored() const {
    return StoredValue(FColumn->FAssignedValues, cvTitleColor, FColor, DefaultColor());
}

TFont* TColumnTitleVX::GetFont() const {
    if (!FColumn->FAssignedValues.Contains(cvTitleFont)) {
        const TFont* def = DefaultFont();
        // Handle and colour are both compared, since the colour is not part of the handle. The
        // default is the grid's or the column's font and not this one, so there is no copy onto
        // itself to guard against.
        if (def && (FFont->GetHandle() != def->GetHandle() || FFont->GetColor() != def->GetColor()))
            CopyFontQuietly(*FFont, def);
    }
    return FFont.get();
}

void TColumnTitleVX::SetFont(TFont* value) { FFont->Assign(value); }

bool TColumnTitleVX::IsFontStored() const { return FColumn->FAssignedValues.Contains(cvTitleFont); }

void TColumnTitleVX::SetTitleButton(bool value) {
    if (value == FTitleButton) return;
    FTitleButton = value;
    FColumn->ReportChange(false);
}

void TColumnTitleVX::SetSortMarker(TSortMarkerVX value) {
    if (value == FSortMarker) return;
    FSortMarker = value;
    FColumn->ReportChange(false);
}

void TColumnTitleVX::SetEndEllipsis(bool value) {
    FEndEllipsis = value;
    FColumn->ReportChange(false);
}

// Takes on a given font without setting cvTitleFont, so the next GetFont may replace it by the
// default again.
void TColumnTitleVX::FollowFont(const TFont* font) { CopyFontQuietly(*FFont, font); }

void TColumnTitleVX::RefreshDefaultFont() {
    if (FColumn->FAssignedValues.Contains(cvTitleFont)) return;
    CopyFontQuietly(*FFont, DefaultFont());
}

void TColumnTitleVX::RestoreDefaults() {
    // Read before the flags are removed, as ReportChange must be told whether a set font was
    // dropped. The flags in turn go before RefreshDefaultFont, which does nothing while
    // cvTitleFont is set.
    const bool hadFont = FColumn->FAssignedValues.Contains(cvTitleFont);
    FColumn->FAssignedValues -= TColumnVXValues{cvTitleColor, cvTitleCaption, cvTitleAlignment, cvTitleFont};
    FCaption.clear();
    RefreshDefaultFont();
    FColumn->ReportChange(hadFont);
}

void TColumnTitleVX::Assign(const TPersistent* source) {
    const auto* title = dynamic_cast<const TColumnTitleVX*>(source);
    if (!title) {
        TPersistent::Assign(source);
        return;
    }
    // Only what the source has set is copied; copying its defaults too would fix them here as set
    // values. The button, the sort marker and the ellipsis have no flag and are copied in any
    // case.
    const TColumnVXValues assigned = title->FColumn->FAssignedValues;
    if (assigned.Contains(cvTitleAlignment)) SetAlignment(title->GetAlignment());
    if (assigned.Contains(cvTitleColor)) SetColor(title->GetColor());
    if (assigned.Contains(cvTitleCaption)) SetCaption(title->GetCaption());
    if (assigned.Contains(cvTitleFont)) SetFont(title->GetFont());
    SetTitleButton(title->GetTitleButton());
    SetSortMarker(title->GetSortMarker());
    SetEndEllipsis(title->GetEndEllipsis());
}

// ---------------------------------------------------------------- column

TColumnVX::TColumnVX(TCollection* collection) : TCollectionItem(nullptr) {
    // The column joins its collection under the grid's layout lock, so the
    // grid lays out once, with the column complete.
    auto* columns = dynamic_cast<TDBGridColumnsVX*>(collection);
    TCustomDBGridVX* grid = columns ? columns->GetGrid() : nullptr;
    // Pairs with EndLayout at the end, or with CancelLayout when something below throws; leaving
    // without either would keep the grid's layout locked.
    if (grid) grid->BeginLayout();
    try {
        // Comes first because GetGrid goes through the collection: the title, the footer and
        // GetWidth below take their defaults from the grid.
        SetCollection(collection);
        FDropDownRows = 7;
        FButtonStyle = cbsAuto;
        FFont = std::make_unique<TFont>();
        if (grid) FFont->Assign(grid->GetFont());
        // Attached after the copy above. FontChanged uses FTitle, which does not exist yet, and
        // would also mark the font as set.
        FFont->OnChange = [this](TObject* sender) { FontChanged(sender); };
        FImeMode = imDontCare;
        FImeName = Screen ? Screen->GetDefaultIme() : std::string();
        FTitle = CreateTitle();
        FFooter = CreateFooter();
        FAutoFitColWidth = true;
        // A new column has neither a set width nor a field, so this is the grid's default column
        // width, or 64 without a grid.
        FAutoFitBase = GetWidth();
        FVisible = true;
        FNotInKeyListIndex = -1;
    } catch (...) {
        if (grid) grid->CancelLayout();
        throw;
    }
    if (grid) grid->EndLayout();
}

TColumnVX::~TColumnVX() {
    FTitle.reset();
    FFont.reset();
    FPickList.reset();
    FFooter.reset();
    FKeyList.reset();
    // The sum list is told before the item goes; the column no longer
    // holds it by then.
    delete std::exchange(FSumItem, nullptr);
}

// The constructor of TColumnVX gets this version even for a derived column, because a derived
// override is not in effect yet at that point. A kind with its own title has to replace FTitle in
// its own constructor.
std::unique_ptr<TColumnTitleVX> TColumnVX::CreateTitle() { return std::make_unique<TColumnTitleVX>(this); }

std::unique_ptr<TColumnFooterVx> TColumnVX::CreateFooter() {
    return std::make_unique<TColumnFooterVx>(this);
}

// Null while the column is in no collection, or in one that is not a TDBGridColumnsVX, so callers
// have to test the result.
TCustomDBGridVX* TColumnVX::GetGrid() const {
    auto* columns = dynamic_cast<TDBGridColumnsVX*>(GetCollection());
    return columns ? columns->GetGrid() : nullptr;
}

bool TColumnVX::GridLoading() const {
    TCustomDBGridVX* grid = GetGrid();
    return grid && grid->GetComponentState().Contains(csLoading);
}

bool TColumnVX::GridDesigning() const {
    TCustomDBGridVX* grid = GetGrid();
    return grid && grid->GetComponentState().Contains(csDesigning);
}

// Whether a write can go to the field now: the data link is active and GetField has, or can now
// find, a field.
bool TColumnVX::Bound() const {
    TCustomDBGridVX* grid = GetGrid();
    return grid && grid->GetDataLink()->GetActive() && GetField();
}

std::string TColumnVX::GetDisplayName() const {
    return FFieldName.empty() ? TCollectionItem::GetDisplayName() : FFieldName;
}

// --- field binding

TField* TColumnVX::GetField() const {
    if (!FField && !FFieldName.empty()) {
        TCustomDBGridVX* grid = GetGrid();
        TDataSet* dataSet = grid ? grid->GetDataLink()->GetDataSet() : nullptr;
        // An inactive dataset that makes its fields by default has none to find before it opens.
        // One with fields of its own can be searched while closed, so a column may be bound before
        // opening.
        if (dataSet && (dataSet->GetActive() || !dataSet->GetDefaultFields())) {
            TField* field = dataSet->FindField(FFieldName);
            // A field going away (its removal notice is running) is not bound again.
            if (field && !field->GetComponentState().Contains(csDestroying)) {
                FField = field;
                // Takes over the field's own spelling of its name. FField is already set, so a
                // GetField call made from EnsureSumValue returns at once instead of binding again.
                FFieldName = field->GetFieldName();
                EnsureSumValue();
            }
        }
    }
    return FField;
}

// A null value drops the field but leaves FFieldName, so GetField may bind the same name again
// later. TPassthroughColumn clears the name as well.
void TColumnVX::SetField(TField* value) {
    if (value == FField) return;
    FField = value;
    if (value) FFieldName = value->GetFieldName();
    EnsureSumValue();
    Changed(false);
}

void TColumnVX::SetFieldName(const std::string& value) {
    TField* field = nullptr;
    TCustomDBGridVX* grid = GetGrid();
    TDataSet* dataSet = grid ? grid->GetDataLink()->GetDataSet() : nullptr;
    // While the grid is loading the field is not searched for; the name alone is kept, and
    // GetField binds it when next asked.
    if (dataSet && !GridLoading() && !value.empty()) field = dataSet->FindField(value);
    FFieldName = value;
    SetField(field);
    // Taken after the field is changed, because a width that was not set comes from the field's
    // display width.
    FAutoFitBase = GetWidth();
    Changed(false);
}

// --- defaults

TAlignment TColumnVX::DefaultAlignment() const {
    if (TField* field = GetField()) return field->GetAlignment();
    return taLeftJustify;
}

TColor TColumnVX::DefaultColor() const {
    if (TCustomDBGridVX* grid = GetGrid()) return grid->GetColor();
    return clWindow;
}

// Without a grid this is the column's own font, which is why GetFont checks that it is not about
// to copy the font onto itself.
TFont* TColumnVX::DefaultFont() const {
    if (TCustomDBGridVX* grid = GetGrid()) return grid->GetFont();
    return FFont.get();
}

// Without a grid the default is the stored value itself, so GetImeMode gives the same answer with
// or without the flag. DefaultImeName works likewise.
TImeMode TColumnVX::DefaultImeMode() const {
    if (TCustomDBGridVX* grid = GetGrid()) return grid->GetImeMode();
    return FImeMode;
}

TImeName TColumnVX::DefaultImeName() const {
    if (TCustomDBGridVX* grid = GetGrid()) return grid->GetImeName();
    return FImeName;
}

// This is only the default: a column set to ReadOnly false reads as false even in a read-only
// grid. ModifiableField therefore tests the grid and its data link separately.
bool TColumnVX::DefaultReadOnly() const {
    TCustomDBGridVX* grid = GetGrid();
    if (grid && grid->GetReadOnly()) return true;
    TField* field = GetField();
    return field && field->GetReadOnly();
}

int TColumnVX::DefaultWidth() const {
    TCustomDBGridVX* grid = GetGrid();
    if (!grid) return 64;
    TField* field = GetField();
    if (!field) return grid->GetDefaultColWidth();
    TCustomDBGridVX::TMeasureScope scope(*grid);
    TCanvas* canvas = scope.Canvas();
    // GetFont first brings a font that was not set up to date with the grid's, so the text is
    // measured in the font it will be drawn in.
    canvas->SetFont(GetFont());
    TEXTMETRIC tm;
    GetTextMetrics(canvas->GetHandle(), tm);
    // A field may be displayed wider than any cell can be.
    return ClampCellExtent(std::int64_t{canvas->TextWidth("0") - tm.tmOverhang} * field->GetDisplayWidth() +
                           tm.tmOverhang + 4);
}

// Wraps by default for string and memo fields; a number or date that breaks over two lines would
// be hard to read.
bool TColumnVX::DefaultWordWrap() const {
    if (!GetGrid()) return false;
    TField* field = GetField();
    if (!field) return false;
    const TFieldType type = field->GetDataType();
    return type == ftString || type == ftMemo || type == ftFmtMemo;
}

std::string TColumnVX::DefaultLookupDisplayFields() const {
    if (TField* field = GetField()) return field->GetLookupResultField();
    return {};
}

// --- readers, writers and stored tests

TAlignment TColumnVX::GetAlignment() const {
    return FAssignedValues.Contains(cvAlignment) ? FAlignment : DefaultAlignment();
}

void TColumnVX::SetAlignment(TAlignment value) {
    if (StoreAssigned(FAssignedValues, cvAlignment, FAlignment, value)) Changed(false);
}

bool TColumnVX::IsAlignmentStored() const {
    return StoredValue(FAssignedValues, cvAlignment, FAlignment, DefaultAlignment());
}

void TColumnVX::SetButtonStyle(TColumnButtonStyle value) {
    if (value == FButtonStyle) return;
    FButtonStyle = value;
    Changed(false);
}

TColor TColumnVX::GetColor() const {
    return FAssignedValues.Contains(cvColor) ? FColor : DefaultColor();
}

void TColumnVX::SetColor(TColor value) {
    if (StoreAssigned(FAssignedValues, cvColor, FColor, value)) Changed(false);
}

bool TColumnVX::IsColorStored() const {
    return StoredValue(FAssignedValues, cvColor, FColor, DefaultColor());
}

void TColumnVX::CopyDefaultFont() { CopyFontQuietly(*FFont, DefaultFont()); }

TFont* TColumnVX::GetFont() const {
    if (!FAssignedValues.Contains(cvFont)) {
        const TFont* def = DefaultFont();
        // The first check is for a column without a grid, whose default is this very font. Copying
        // here, on reading, lets a column catch up with a changed grid font without being told.
        if (def && def != FFont.get() && FFont->GetHandle() != def->GetHandle())
            CopyFontQuietly(*FFont, def);
    }
    return FFont.get();
}

void TColumnVX::SetFont(TFont* value) {
    FFont->Assign(value);
    // Set here as well as in FontChanged, so the font counts as set even if Assign finds nothing
    // to change and fires no OnChange.
    FAssignedValues += cvFont;
    Changed(false);
}

bool TColumnVX::IsFontStored() const { return FAssignedValues.Contains(cvFont); }

void TColumnVX::FontChanged(TObject*) {
    FAssignedValues += cvFont;
    // Without a grid the title's default is this font, so a title whose font was not set takes
    // over the change at once.
    FTitle->RefreshDefaultFont();
    Changed(false);
}

void TColumnVX::RefreshDefaultFont() {
    if (FAssignedValues.Contains(cvFont)) return;
    CopyDefaultFont();
}

TImeMode TColumnVX::GetImeMode() const {
    return FAssignedValues.Contains(cvImeMode) ? FImeMode : DefaultImeMode();
}

void TColumnVX::SetImeMode(TImeMode value) {
    // The default is handed over so that a value equal to it need not become a set one. Changed
    // follows in either case.
    StoreUnlessDefault(FAssignedValues, cvImeMode, FImeMode, value, DefaultImeMode());
    Changed(false);
}

bool TColumnVX::IsImeModeStored() const {
    return StoredValue(FAssignedValues, cvImeMode, FImeMode, DefaultImeMode());
}

TImeName TColumnVX::GetImeName() const {
    return FAssignedValues.Contains(cvImeName) ? FImeName : DefaultImeName();
}

void TColumnVX::SetImeName(const TImeName& value) {
    StoreUnlessDefault(FAssignedValues, cvImeName, FImeName, value, DefaultImeName());
    Changed(false);
}

bool TColumnVX::IsImeNameStored() const {
    return StoredValue(FAssignedValues, cvImeName, FImeName, DefaultImeName());
}

// Made on first request, so the result is not null, even from this const method. Code that must
// not create the list tests FPickList itself, as GetColumnType does.
TStrings* TColumnVX::GetPickList() const {
    if (!FPickList) FPickList = std::make_unique<TStringList>();
    return FPickList.get();
}

void TColumnVX::SetPickList(TStrings* value) {
    if (!value) {
        FPickList.reset();
        return;
    }
    GetPickList()->Assign(*value);
}

void TColumnVX::SetPopupMenu(TPopupMenu* value) {
    FPopupMenu = value;
    if (value)
        if (TCustomDBGridVX* grid = GetGrid()) value->FreeNotification(grid);
}

bool TColumnVX::GetReadOnly() const {
    return FAssignedValues.Contains(cvReadOnly) ? FReadOnly : DefaultReadOnly();
}

void TColumnVX::SetReadOnly(bool value) {
    if (StoreAssigned(FAssignedValues, cvReadOnly, FReadOnly, value)) Changed(false);
}

bool TColumnVX::IsReadOnlyStored() const {
    return StoredValue(FAssignedValues, cvReadOnly, FReadOnly, DefaultReadOnly());
}

void TColumnVX::SetTitle(TColumnTitleVX* value) { FTitle->Assign(value); }

int TColumnVX::GetWidth() const {
    return FAssignedValues.Contains(cvWidth) ? FWidth : DefaultWidth();
}

void TColumnVX::SetWidth(int value) {
    CheckGridValue("Width", value, -MaxGridCellExtent, MaxGridCellExtent);
    // Setting the default width on a column without a set width stores nothing, so the column goes
    // on following its field or grid. Once a width is set, writing the default value keeps it as a
    // set one.
    if (FAssignedValues.Contains(cvWidth) || value != DefaultWidth()) {
        FWidth = value;
        FAssignedValues += cvWidth;
        // The maximum counts only when positive. The minimum is applied last and so wins a
        // conflict: with MinWidth 120 and MaxWidth 100, a width of 150 becomes 100 and then 120.
        // With MinWidth 0, a negative width becomes 0.
        if (FMaxWidth > 0 && FWidth > FMaxWidth) FWidth = FMaxWidth;
        if (FWidth < FMinWidth) FWidth = FMinWidth;
    }
    Changed(false);
}

bool TColumnVX::IsWidthStored() const {
    return StoredValue(FAssignedValues, cvWidth, FWidth, DefaultWidth());
}

void TColumnVX::SetAlwaysShowEditButton(bool value) {
    if (value == FAlwaysShowEditButton) return;
    FAlwaysShowEditButton = value;
    Changed(false);
}

void TColumnVX::SetAutoFitColWidth(bool value) {
    FAutoFitColWidth = value;
    TCustomDBGridVX* grid = GetGrid();
    // Turning the setting on or off at run time starts again from the base width, not from what
    // the last fitting left. During loading and design the width stays as it is.
    if (grid && grid->ReadAutoFitColWidths() && !GridLoading() && !GridDesigning()) SetWidth(FAutoFitBase);
    Changed(false);
}

bool TColumnVX::GetWordWrap() const {
    return FAssignedValues.Contains(cvWordWrap) ? FWordWrap : DefaultWordWrap();
}

void TColumnVX::SetWordWrap(bool value) {
    // While loading, a value is kept even when it equals the default: the default depends on the
    // field's type, and the field may not be bound yet.
    if (FAssignedValues.Contains(cvWordWrap) || value != DefaultWordWrap() || GridLoading()) {
        FWordWrap = value;
        FAssignedValues += cvWordWrap;
    }
    Changed(false);
}

bool TColumnVX::IsWordWrapStored() const {
    return StoredValue(FAssignedValues, cvWordWrap, FWordWrap, DefaultWordWrap());
}

void TColumnVX::SetEndEllipsis(bool value) {
    FEndEllipsis = value;
    Changed(false);
}

void TColumnVX::SetDropDownWidth(int value) {
    if (value == FDropDownWidth) return;
    FDropDownWidth = value;
    Changed(false);
}

std::string TColumnVX::GetLookupDisplayFields() const {
    return FAssignedValues.Contains(cvLookupDisplayFields) ? FLookupDisplayFields
                                                           : DefaultLookupDisplayFields();
}

void TColumnVX::SetLookupDisplayFields(const std::string& value) {
    StoreUnlessDefault(FAssignedValues, cvLookupDisplayFields, FLookupDisplayFields, value, DefaultLookupDisplayFields());
    Changed(false);
}

bool TColumnVX::IsLookupDisplayFieldsStored() const {
    return StoredValue(FAssignedValues, cvLookupDisplayFields, FLookupDisplayFields, DefaultLookupDisplayFields());
}

void TColumnVX::SetAutoDropDown(bool value) {
    if (value == FAutoDropDown) return;
    FAutoDropDown = value;
    Changed(false);
}

void TColumnVX::SetFooter(TColumnFooterVx* value) { FFooter->Assign(value); }

void TColumnVX::SetVisible(bool value) {
    if (value == FVisible) return;
    FVisible = value;
    Changed(true);
}

// Keys and pick list entries belong together by position. With the keys A, B and the texts Open,
// Closed, a field holding B shows Closed, so both lists have to be kept in the same order.
TStrings* TColumnVX::GetKeykList() const {
    if (!FKeyList) FKeyList = std::make_unique<TStringList>();
    return FKeyList.get();
}

void TColumnVX::SetKeykList(TStrings* value) {
    if (!value) {
        FKeyList.reset();
        return;
    }
    GetKeykList()->Assign(*value);
    if (TCustomDBGridVX* grid = GetGrid()) grid->Invalidate();
}

void TColumnVX::SetImageList(TImageList* value) {
    FImageList = value;
    if (TCustomDBGridVX* grid = GetGrid()) {
        // The grid clears the reference when the image list is destroyed.
        if (value) value->FreeNotification(grid);
        grid->Invalidate();
    }
}

// The pick list position whose text KeyListText shows for a value without a matching key. With -1,
// or a position past the end of the pick list, the text is empty.
void TColumnVX::SetNotInKeyListIndex(int value) {
    if (value == FNotInKeyListIndex) return;
    FNotInKeyListIndex = value;
    if (TCustomDBGridVX* grid = GetGrid()) grid->Invalidate();
}

void TColumnVX::SetMinWidth(int value) {
    CheckGridValue("MinWidth", value, -MaxGridCellExtent, MaxGridCellExtent);
    // Stored before SetWidth is called, since SetWidth applies it. A column 50 wide given a
    // minimum of 80 becomes 80 at once, even if MaxWidth is 60.
    FMinWidth = value;
    if (value > 0 && GetWidth() < value) SetWidth(value);
}

void TColumnVX::SetMaxWidth(int value) {
    CheckGridValue("MaxWidth", value, -MaxGridCellExtent, MaxGridCellExtent);
    FMaxWidth = value;
    // SetWidth applies the minimum after the maximum: with MinWidth 80, a column 100 wide given a
    // maximum of 60 ends at 80. A maximum of 0 or less sets no limit.
    if (value > 0 && GetWidth() > value) SetWidth(value);
}

// What a width would become under the limits, without changing the column. Limits of 0 or less do
// not count. With a minimum of 50 and a maximum of 200, a width of 300 gives 200, 30 gives 50, and
// 100 stays.
int TColumnVX::AllowableWidth(int width) const {
    int result = width;
    if (FMaxWidth > 0 && FMaxWidth < width) result = FMaxWidth;
    if (FMinWidth > 0 && width < FMinWidth) result = FMinWidth;
    return result;
}

// --- assign and defaults

void TColumnVX::Assign(const TPersistent* source) {
    const auto* column = dynamic_cast<const TColumnVX*>(source);
    if (!column) {
        TCollectionItem::Assign(source);
        return;
    }
    TCollection* collection = GetCollection();
    // Groups the many changes below into one update of the collection. The matching EndUpdate also
    // runs when a setter throws, so the collection does not stay locked.
    if (collection) collection->BeginUpdate();
    TFinally endUpdate([collection] {
        if (collection) collection->EndUpdate();
    });
    // Clears the flags first, so what the source has not set follows this column's own defaults
    // instead of keeping an earlier value.
    RestoreDefaults();
    // Ahead of the other properties, because the default width, alignment and word wrap come from
    // the field, and SetWidth compares the new value with such a default.
    SetFieldName(column->GetFieldName());
    const TColumnVXValues assigned = column->FAssignedValues;
    if (assigned.Contains(cvColor)) SetColor(column->GetColor());
    if (assigned.Contains(cvWidth)) SetWidth(column->GetWidth());
    if (assigned.Contains(cvFont)) SetFont(column->GetFont());
    if (assigned.Contains(cvImeMode)) SetImeMode(column->GetImeMode());
    if (assigned.Contains(cvImeName)) SetImeName(column->GetImeName());
    if (assigned.Contains(cvAlignment)) SetAlignment(column->GetAlignment());
    if (assigned.Contains(cvReadOnly)) SetReadOnly(column->GetReadOnly());
    FTitle->Assign(column->GetTitle());
    SetDropDownRows(column->GetDropDownRows());
    SetButtonStyle(column->GetButtonStyle());
    SetPickList(column->GetPickList());
    SetPopupMenu(column->GetPopupMenu());
    // Has to precede SetAutoFitColWidth, which can set the width from it; the other way round the
    // column would take its old base width.
    FAutoFitBase = column->FAutoFitBase;
    SetAutoFitColWidth(column->GetAutoFitColWidth());
    SetEndEllipsis(column->GetEndEllipsis());
    SetDropDownWidth(column->GetDropDownWidth());
    if (assigned.Contains(cvLookupDisplayFields)) SetLookupDisplayFields(column->GetLookupDisplayFields());
    SetAutoDropDown(column->GetAutoDropDown());
    SetAlwaysShowEditButton(column->GetAlwaysShowEditButton());
    // Copied without looking at the source's flag. SetWordWrap stores it only if it differs from
    // the default here, or while the grid is loading.
    SetWordWrap(column->GetWordWrap());
    FFooter->Assign(column->GetFooter());
    SetKeykList(column->GetKeykList());
}

void TColumnVX::RestoreDefaults() {
    const bool hadFont = FAssignedValues.Contains(cvFont);
    FTitle->RestoreDefaults();
    // Also drops the footer's flags, which are kept in the same set, so for the footer only the
    // font copy remains to be refreshed. This must come before both refreshes, as they skip a font
    // still marked as set.
    FAssignedValues = TColumnVXValues();
    RefreshDefaultFont();
    FFooter->RefreshDefaultFont();
    FPickList.reset();
    SetButtonStyle(cbsAuto);
    Changed(hadFont);
    FKeyList.reset();
}

// ---------------------------------------------------------------- write-through columns

void TPassthroughColumnTitle::SetCaption(const std::string& value) {
    TColumnVX* column = GetColumn();
    TCustomDBGridVX* grid = column->GetGrid();
    if (grid && grid->GetDataLink()->GetActive() && column->GetField()) {
        // The label lives in the field, so other users of the field see it too. No flag is set; a
        // title without a set caption reads it back through DefaultCaption.
        column->GetField()->SetDisplayLabel(value);
        return;
    }
    TColumnTitleVX::SetCaption(value);
}

TPassthroughColumn::TPassthroughColumn(TCollection* collection) : TColumnVX(collection) {
    // The base constructor made a plain title; this kind writes captions
    // through to the field.
    FTitle = CreateTitle();
}

std::unique_ptr<TColumnTitleVX> TPassthroughColumn::CreateTitle() {
    return std::make_unique<TPassthroughColumnTitle>(this);
}

void TPassthroughColumn::SetIndex(int value) {
    TCustomDBGridVX* grid = GetGrid();
    if (grid && grid->GetDataLink()->GetActive()) {
        // The field now at the target position is looked up before anything moves. Its index in
        // the dataset can differ from its position in the grid, so that index is the one given to
        // this column's field.
        TField* target = grid->GetDataLink()->GetFields(value);
        if (target && GetField()) GetField()->SetIndex(target->GetIndex());
    }
    TColumnVX::SetIndex(value);
}

void TPassthroughColumn::SetAlignment(TAlignment value) {
    // While bound, the value is written to the field and cvAlignment stays as it was. A column
    // without that flag reads it back through DefaultAlignment. SetReadOnly works the same way.
    if (Bound()) {
        GetField()->SetAlignment(value);
        return;
    }
    TColumnVX::SetAlignment(value);
}

void TPassthroughColumn::SetReadOnly(bool value) {
    if (Bound()) {
        GetField()->SetReadOnly(value);
        return;
    }
    TColumnVX::SetReadOnly(value);
}

void TPassthroughColumn::SetField(TField* value) {
    TColumnVX::SetField(value);
    // Without this, GetField would find the old field again by its name.
    if (!value) FFieldName.clear();
    // Settings made for the previous field are dropped, so the column takes its look from the new
    // one. The base width is read afterwards, when no set width hides the new default.
    RestoreDefaults();
    FAutoFitBase = GetWidth();
}

void TPassthroughColumn::SetWidth(int value) {
    TCustomDBGridVX* grid = GetGrid();
    if (grid) {
        TField* field = GetField();
        if (grid->HandleAllocated() && field && grid->GetUpdateFields()) {
            TCanvas* canvas = grid->GetCanvas();
            canvas->SetFont(GetFont());
            TEXTMETRIC tm;
            GetTextMetrics(canvas->GetHandle(), tm);
            const int zero = canvas->TextWidth("0");
            // Turns pixels back into characters, roughly the reverse of DefaultWidth, with half an
            // average character added for rounding. With 7-pixel characters and no overhang, 74
            // pixels give (74 + 3 - 0 - 3) / 7 = 10, the display width that yields 74 there. The
            // test above keeps a zero text width out of the division.
            if (zero > 0) field->SetDisplayWidth((value + tm.tmAveCharWidth / 2 - tm.tmOverhang - 3) / zero);
        }
        // When the layout comes from the dataset, a column without a set width stores none of its
        // own and goes on taking it from the field's display width.
        if (grid->GetLayoutFromDataset() && !FAssignedValues.Contains(cvWidth)) return;
    }
    TColumnVX::SetWidth(value);
}

// ---------------------------------------------------------------- published

VX_PUBLISHED(TColumnTitleVX, TPersistent) {
    // The Stored tests keep a value that merely follows its default out of the saved form, so that
    // after loading it goes on following.
    Property("Alignment", &TColumnTitleVX::GetAlignment, &TColumnTitleVX::SetAlignment)
        .Stored(&TColumnTitleVX::IsAlignmentStored);
    Property("Caption", &TColumnTitleVX::GetCaption, &TColumnTitleVX::SetCaption)
        .Stored(&TColumnTitleVX::IsCaptionStored);
    Property("Color", &TColumnTitleVX::GetColor, &TColumnTitleVX::SetColor)
        .Type(ColorTypeInfo())
        .Stored(&TColumnTitleVX::IsColorStored);
    Property("Font", &TColumnTitleVX::GetFont, &TColumnTitleVX::SetFont).Stored(&TColumnTitleVX::IsFontStored);
    Property("TitleButton", &TColumnTitleVX::GetTitleButton, &TColumnTitleVX::SetTitleButton);
    Property("SortMarker", &TColumnTitleVX::GetSortMarker, &TColumnTitleVX::SetSortMarker);
    Property("EndEllipsis", &TColumnTitleVX::GetEndEllipsis, &TColumnTitleVX::SetEndEllipsis);
}

VX_PUBLISHED(TPassthroughColumnTitle, TColumnTitleVX) {}

// The values given to Default must equal what the constructor sets: 7 rows, cbsAuto,
// AutoFitColWidth and Visible true, NotInKeyListIndex -1. A property at its default is not
// written, so after loading it holds the constructor's value; change both together.
VX_PUBLISHED(TColumnVX, TCollectionItem) {
    Property("Alignment", &TColumnVX::GetAlignment, &TColumnVX::SetAlignment)
        .Stored(&TColumnVX::IsAlignmentStored);
    Property("ButtonStyle", &TColumnVX::GetButtonStyle, &TColumnVX::SetButtonStyle).Default(cbsAuto);
    Property("Color", &TColumnVX::GetColor, &TColumnVX::SetColor)
        .Type(ColorTypeInfo())
        .Stored(&TColumnVX::IsColorStored);
    Property("DropDownRows", &TColumnVX::GetDropDownRows, &TColumnVX::SetDropDownRows).Default(7u);
    Property("FieldName", &TColumnVX::GetFieldName, &TColumnVX::SetFieldName);
    Property("Font", &TColumnVX::GetFont, &TColumnVX::SetFont).Stored(&TColumnVX::IsFontStored);
    Property("ImeMode", &TColumnVX::GetImeMode, &TColumnVX::SetImeMode).Stored(&TColumnVX::IsImeModeStored);
    Property("ImeName", &TColumnVX::GetImeName, &TColumnVX::SetImeName).Stored(&TColumnVX::IsImeNameStored);
    Property("PickList", &TColumnVX::GetPickList, &TColumnVX::SetPickList);
    Property("PopupMenu", &TColumnVX::GetPopupMenu, &TColumnVX::SetPopupMenu);
    Property("ReadOnly", &TColumnVX::GetReadOnly, &TColumnVX::SetReadOnly).Stored(&TColumnVX::IsReadOnlyStored);
    Property("Title", &TColumnVX::GetTitle, &TColumnVX::SetTitle);
    Property("Width", &TColumnVX::GetWidth, &TColumnVX::SetWidth).Stored(&TColumnVX::IsWidthStored);
    Property("AlwaysShowEditButton", &TColumnVX::GetAlwaysShowEditButton, &TColumnVX::SetAlwaysShowEditButton);
    Property("AutoFitColWidth", &TColumnVX::GetAutoFitColWidth, &TColumnVX::SetAutoFitColWidth).Default(true);
    Property("WordWrap", &TColumnVX::GetWordWrap, &TColumnVX::SetWordWrap).Stored(&TColumnVX::IsWordWrapStored);
    Property("EndEllipsis", &TColumnVX::GetEndEllipsis, &TColumnVX::SetEndEllipsis);
    Property("DropDownWidth", &TColumnVX::GetDropDownWidth, &TColumnVX::SetDropDownWidth);
    Property("LookupDisplayFields", &TColumnVX::GetLookupDisplayFields, &TColumnVX::SetLookupDisplayFields)
        .Stored(&TColumnVX::IsLookupDisplayFieldsStored);
    Property("AutoDropDown", &TColumnVX::GetAutoDropDown, &TColumnVX::SetAutoDropDown);
    Property("Footer", &TColumnVX::GetFooter, &TColumnVX::SetFooter);
    Property("Visible", &TColumnVX::GetVisible, &TColumnVX::SetVisible).Default(true);
    Property("KeyList", &TColumnVX::GetKeykList, &TColumnVX::SetKeykList);
    Property("ImageList", &TColumnVX::GetImageList, &TColumnVX::SetImageList);
    Property("NotInKeyListIndex", &TColumnVX::GetNotInKeyListIndex, &TColumnVX::SetNotInKeyListIndex).Default(-1);
    Property("MinWidth", &TColumnVX::GetMinWidth, &TColumnVX::SetMinWidth);
    Property("MaxWidth", &TColumnVX::GetMaxWidth, &TColumnVX::SetMaxWidth);
    Property("DblClickNextVal", &TColumnVX::GetDblClickNextVal, &TColumnVX::SetDblClickNextVal);
}

VX_PUBLISHED(TPassthroughColumn, TColumnVX) {}

}  // namespace vx
