#pragma once

// Enumerations, sets, messages and event types shared by the grid unit.

#include <cstdint>
#include <string>

#include "platform/classes/typinfo.h"
#include "platform/controls/control.h"
#include "platform/db/dbtypes.h"
#include "platform/grids/grid.h"
#include "platform/rtl/events.h"
#include "platform/rtl/sets.h"

namespace vx {

class TField;
class TFont;
class TColumnVX;

// Posted by DeferLayout to the grid's own window (WM_USER + 100).
constexpr UINT CM_DEFERLAYOUT = 1124;

// What the grid's size properties can mean. Pixel sizes (column widths,
// TitleHeight, RowHeight, MinAutoFitWidth) lie within MaxGridCellExtent
// either way; text lines (TitleLines, RowLines) and footer rows within
// MaxGridTextLines; FrozenCols within MaxGridFrozenCols. Their writers
// refuse other values with EInvalidGridOperation, which a form or column
// stream reports as a read error naming the property.
constexpr int MaxGridTextLines = 1024;
constexpr int MaxGridFrozenCols = 1 << 20;
// Raises EInvalidGridOperation when value lies outside low..high.
void CheckGridValue(const char* property, int value, int low, int high);
// A size computed in 64 bits, brought inside what a cell can hold.
int ClampCellExtent(std::int64_t value);

// The grid's options (the data-aware grid's common set).
enum TDBGridOption : std::uint8_t {
    dgEditing,              // 0
    dgAlwaysShowEditor,     // 1
    dgTitles,               // 2
    dgIndicator,            // 3
    dgColumnResize,         // 4
    dgColLines,             // 5
    dgRowLines,             // 6
    dgTabs,                 // 7
    dgRowSelect,            // 8
    dgAlwaysShowSelection,  // 9
    dgConfirmDelete,        // 10
    dgCancelOnExit,         // 11
    dgMultiSelect,          // 12
};
VX_ENUM(TDBGridOption, dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColumnResize,
        dgColLines, dgRowLines, dgTabs, dgRowSelect, dgAlwaysShowSelection, dgConfirmDelete,
        dgCancelOnExit, dgMultiSelect)
using TDBGridOptions = TSet<TDBGridOption>;

// The grid's own extra options.
enum TDBGridVxOption : std::uint8_t {
    dghFixed3D,                // 0
    dghFrozen3D,               // 1
    dghFooter3D,               // 2
    dghData3D,                 // 3
    dghResizeWholeRightPart,   // 4
    dghHighlightFocus,         // 5
    dghClearSelection,         // 6
    dghFitRowHeightToText,     // 7
};
VX_ENUM(TDBGridVxOption, dghFixed3D, dghFrozen3D, dghFooter3D, dghData3D, dghResizeWholeRightPart,
        dghHighlightFocus, dghClearSelection, dghFitRowHeightToText)
using TDBGridVxOptions = TSet<TDBGridVxOption>;

// The options of a new grid, and the published default.
inline constexpr TDBGridOptions DefaultDBGridOptions{dgEditing,      dgTitles,   dgIndicator,
                                                     dgColumnResize, dgColLines, dgRowLines,
                                                     dgTabs,         dgConfirmDelete, dgCancelOnExit};
// The extra options of a new grid, and the published default.
inline constexpr TDBGridVxOptions DefaultDBGridVxOptions{dghFixed3D, dghHighlightFocus, dghClearSelection};

enum TSortMarkerVX : std::uint8_t { smNoneVx, smDownVx, smUpVx };
VX_ENUM(TSortMarkerVX, smNoneVx, smDownVx, smUpVx)

// What a column layout restore brings back (bits 1, 2, 4, 8).
enum TColumnVxRestoreParam : std::uint8_t {
    crpColIndexVx,    // the column order
    crpColWidthsVx,   // the widths
    crpSortMarkerVx,  // the sort markers
    crpColVisibleVx,  // the visibility
};
VX_ENUM(TColumnVxRestoreParam, crpColIndexVx, crpColWidthsVx, crpSortMarkerVx, crpColVisibleVx)
using TColumnVxRestoreParams = TSet<TColumnVxRestoreParam>;

// What a column shows and how its values change (computed, never stored).
enum TColumnVxType : std::uint8_t {
    ctCommon,        // the field's own text
    ctPickList,      // the field's text, chosen from the pick list
    ctLookupField,   // a lookup field; values come from its lookup dataset
    ctKeyPickList,   // keys from the key list shown as the pick list entry at the key's position
    ctKeyImageList,  // keys from the key list shown as the picture at the key's position
};
VX_ENUM(TColumnVxType, ctCommon, ctPickList, ctLookupField, ctKeyPickList, ctKeyImageList)

// The button of a cell and its editor.
enum TEditStyle : std::uint8_t { esSimple, esEllipsis, esPickList, esDataList, esDateCalendar };
VX_ENUM(TEditStyle, esSimple, esEllipsis, esPickList, esDataList, esDateCalendar)

// Edit button of a column's cells.
enum TColumnButtonStyle : std::uint8_t { cbsAuto, cbsEllipsis, cbsNone };
VX_ENUM(TColumnButtonStyle, cbsAuto, cbsEllipsis, cbsNone)

// Which properties of a column, its title and its footer were set.
enum TColumnVXValue : std::uint8_t {
    cvColor,                // 0
    cvWidth,                // 1
    cvFont,                 // 2
    cvAlignment,            // 3
    cvReadOnly,             // 4
    cvTitleColor,           // 5
    cvTitleCaption,         // 6
    cvTitleAlignment,       // 7
    cvTitleFont,            // 8
    cvImeMode,              // 9
    cvImeName,              // 10
    cvWordWrap,             // 11
    cvLookupDisplayFields,  // 12
    cvFooterAlignment,      // 13
    cvFooterFont,           // 14
    cvFooterColor,          // 15
};
using TColumnVXValues = TSet<TColumnVXValue>;

// Vertical placement of cell text.
enum TTextLayout : std::uint8_t { tlTop, tlCenter, tlBottom };

// The grid's events.
using TDBGridVXClickEvent = TEvent<void(TColumnVX* column)>;
using TDrawDataCellEvent =
    TEvent<void(TObject* sender, const TRect& rect, TField* field, TGridDrawState state)>;
using TDrawColumnVXCellEvent = TEvent<void(TObject* sender, const TRect& rect, int dataCol,
                                           TColumnVX* column, TGridDrawState state)>;
using TDrawFooterCellEvent = TEvent<void(TObject* sender, int dataCol, int row, TColumnVX* column,
                                         const TRect& rect, TGridDrawState state)>;
using TGetFooterParamsEvent =
    TEvent<void(TObject* sender, int dataCol, int row, TColumnVX* column, TFont* afont,
                TColor& background, TAlignment& alignment, TGridDrawState state, std::string& text)>;
using TCheckTitleVXBtnEvent =
    TEvent<void(TObject* sender, int acol, TColumnVX* column, bool& enabled)>;
using TGetBtnVXParamsEvent = TEvent<void(TObject* sender, TColumnVX* column, TFont* afont,
                                         TColor& background, TSortMarkerVX& sortMarker, bool isDown)>;
using TTitleVXClickEvent = TEvent<void(TObject* sender, int acol, TColumnVX* column)>;
using TGetCellVXParamsEvent = TEvent<void(TObject* sender, TColumnVX* column, TFont* afont,
                                          TColor& background, TGridDrawState state)>;

}  // namespace vx
