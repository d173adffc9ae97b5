// The grid's footer rows: the grid's sum list and its wiring, the sum items
// the columns make, the footer texts and their painting.

#include <cmath>

#include "grid/db_grid.h"
#include "grid/text_output.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/fields.h"
#include "platform/rtl/finally.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/sysutils.h"
#include "sumlist/db_sum.h"

namespace vx {

namespace {

// Runs work inside BeginUpdate / EndUpdate of the collection, so that its
// changes recalculate the sums once.
template <typename Work>
void InUpdate(TDBSumCollection& sums, Work&& work) {
    sums.BeginUpdate();
    TFinally end([&] { sums.EndUpdate(); });
    work();
}

// The text a sum item shows in place of a sum it cannot represent.
constexpr const char* OutOfRangeText = "####";

// A raw sum as a whole number, rounded to nearest with ties to even as the
// platform's Round does, computed in integers so that no digit is lost.
std::string WholeSumText(TRawValue raw) {
    TRawValue whole = raw / RawValueScale;
    const TRawValue rest = raw % RawValueScale;
    const TRawValue twice = 2 * (rest < 0 ? -rest : rest);
    if (twice > RawValueScale || (twice == RawValueScale && whole % 2 != 0)) whole += raw < 0 ? -1 : 1;
    return std::to_string(whole);
}

bool IsIntegerKind(TFieldType type) {
    return type == ftSmallint || type == ftInteger || type == ftWord || type == ftAutoInc || type == ftLargeint;
}

// A sum as the field would format it.
std::string SumText(const TDBSum& item, const TField& field) {
    const TFieldType type = field.GetDataType();
    if (!IsIntegerKind(type) && type != ftFloat && type != ftCurrency) return {};
    if (item.IsOutOfRange()) return OutOfRangeText;
    const TRawValue raw = item.GetSumValue();
    const double value = RawToValue(raw);
    if (IsIntegerKind(type)) {
        const auto* numeric = dynamic_cast<const TNumericField*>(&field);
        if (!numeric || numeric->GetDisplayFormat().empty()) return WholeSumText(raw);
        return FormatFloat(numeric->GetDisplayFormat(), value);
    }
    const auto* floating = dynamic_cast<const TFloatField*>(&field);
    if (!floating) return {};
    const std::string& format =
        floating->GetEditFormat().empty() ? floating->GetDisplayFormat() : floating->GetEditFormat();
    if (!format.empty()) return FormatFloat(format, value);
    if (floating->GetCurrency())
        return FloatToStrF(value, ffCurrency, floating->GetPrecision(), FormatSettings.CurrencyDecimals);
    return FloatToStrF(value, ffGeneral, floating->GetPrecision(), 0);
}

}  // namespace

// ---------------------------------------------------------------- the sum list

TDBGridVxSumList::TDBGridVxSumList(TComponent* owner) : TDBSumListProducer(owner) {
    SetDesignTimeWork(true);
    SetActive(false);
}

void TDBGridVxSumList::SumItemRemoving(TDBSum* item) {
    if (auto* grid = dynamic_cast<TCustomDBGridVX*>(GetOwnerComponent())) grid->ForgetSumItem(item);
}

void TCustomDBGridVX::CreateSumList() {
    FSumList = std::make_unique<TDBGridVxSumList>(this);
    FSumList->SumListChanged = [this](TObject* sender) { SumListChanged(sender); };
    FSumList->OnRecalcAll = [this](TObject* sender) { SumListRecalcAll(sender); };
}

void TCustomDBGridVX::FreeSumList() {
    if (!FSumList) return;
    // The columns free their items after this: nothing is recalculated or
    // repainted for a grid that is going.
    FSumList->SumListChanged.Clear();
    FSumList->OnRecalcAll.Clear();
    FSumList->Deactivate(false);
}

void TCustomDBGridVX::ForgetSumItem(const TDBSum* item) {
    if (!FColumns) return;
    for (TCollectionItem* c : *FColumns) {
        auto* column = static_cast<TColumnVX*>(c);
        if (column->FSumItem == item) column->FSumItem = nullptr;
    }
}

// The assignment brings the other list's dataset along; the grid's own sum
// list goes on summing the grid's dataset.
void TCustomDBGridVX::SetSumList(TDBGridVxSumList* value) {
    FSumList->Assign(value);
    TDataSource* source = GetDataSource();
    SumListSetDataSet(source ? source->GetDataSet() : nullptr);
}

// A dataset that is being freed (its data source tells the links while it
// still holds it) is not hooked again.
void TCustomDBGridVX::SumListSetDataSet(TDataSet* dataSet) {
    if (dataSet && dataSet->GetComponentState().Contains(csDestroying)) dataSet = nullptr;
    FSumList->SetDataSet(dataSet);
}

void TCustomDBGridVX::SumListLoaded() { FSumList->Loaded(); }

void TCustomDBGridVX::SumListChanged(TObject*) { InvalidateFooter(); }

void TCustomDBGridVX::SumListRecalcAll(TObject*) {
    if (OnSumListRecalcAll) OnSumListRecalcAll(FSumList.get());
}

bool TCustomDBGridVX::FooterShowsFieldValue() const { return FColumns->ExistFooterValueType(fvtFieldValue); }

void TCustomDBGridVX::InvalidateFooter() {
    for (int i = 0; i < FFooterRowCount; ++i) {
        const int row = GetRowCount() - 1 - i;
        if (row >= 0) InvalidateRow(row);
    }
}

// ---------------------------------------------------------------- sum items

void TColumnVX::EnsureSumValue() const {
    TCustomDBGridVX* grid = GetGrid();
    if (!grid || !grid->GetSumList() || !FFooter) return;
    const TFooterValueType type = FFooter->GetValueType();
    if (!FSumItem && type != fvtSum && type != fvtCount) return;
    TDBSumCollection& sums = *grid->GetSumList()->GetSumCollection();
    InUpdate(sums, [&] {
        if (!FSumItem) FSumItem = sums.Add();
        if (type == fvtSum) {
            FSumItem->SetGroupOperation(goSum);
            FSumItem->SetFieldName(FFieldName);
        } else if (type == fvtCount) {
            FSumItem->SetGroupOperation(goCount);
            FSumItem->SetFieldName(std::string());
        }
        // Other footers leave the item as it is: it goes on being computed.
    });
}

void TCustomDBGridVX::EnsureFooterValueType(TFooterValueType valueType, const std::string& fieldName) {
    TDBSumCollection& sums = *FSumList->GetSumCollection();
    InUpdate(sums, [&] {
        if (valueType == fvtSum && !sums.GetSumByOpAndFName(goSum, fieldName)) {
            TDBSum* item = sums.Add();
            item->SetGroupOperation(goSum);
            item->SetFieldName(fieldName);
        } else if (valueType == fvtCount) {
            bool counted = false;
            for (int i = 0; i < sums.GetCount() && !counted; ++i) counted = sums.GetItem(i)->GetGroupOperation() == goCount;
            if (!counted) sums.Add()->SetGroupOperation(goCount);
        }
        // Frees every item no sum or count footer needs; footers of other
        // kinds take no part. A freed item is forgotten by the column that
        // made it (ForgetSumItem), which makes a new one when it sums again.
        for (int i = sums.GetCount() - 1; i >= 0; --i) {
            TDBSum* item = sums.GetItem(i);
            bool needed = false;
            for (TCollectionItem* c : *FColumns) {
                const auto* column = static_cast<const TColumnVX*>(c);
                const TFooterValueType type = column->GetFooter()->GetValueType();
                needed = (type == fvtSum && item->GetGroupOperation() == goSum &&
                          item->GetFieldName() == column->GetFieldName()) ||
                         (type == fvtCount && item->GetGroupOperation() == goCount);
                if (needed) break;
            }
            if (!needed) delete item;
        }
    });
}

// ---------------------------------------------------------------- texts

std::string TCustomDBGridVX::GetFooterValue(int, TColumnVX* column) {
    if (!column) return {};
    const TColumnFooterVx* footer = column->GetFooter();
    const TDBSumCollection& sums = *FSumList->GetSumCollection();
    switch (footer->GetValueType()) {
    case fvtSum: {
        TField* field = column->GetField();
        const TDBSum* item = sums.GetSumByOpAndFName(goSum, column->GetFieldName());
        return field && item ? SumText(*item, *field) : std::string();
    }
    case fvtCount: {
        const TDBSum* item = sums.GetSumByOpAndFName(goCount, std::string());
        if (!item) return {};
        if (item->IsOutOfRange()) return OutOfRangeText;
        return FloatToStr(static_cast<double>(item->GetSumValue()) * 0.0001);
    }
    case fvtFieldValue: {
        TDataSet* dataSet = FDataLink->GetDataSet();
        if (!dataSet || !dataSet->GetActive() || footer->GetFieldName().empty()) return {};
        TField* field = dataSet->FindField(footer->GetFieldName());
        return field ? field->GetDisplayText() : std::string();
    }
    case fvtStaticText:
        return footer->GetValue();
    case fvtNon:
        break;
    }
    return {};
}

// ---------------------------------------------------------------- painting

void TCustomDBGridVX::WriteFooterText(const TRect& r, int margin, int dataCol, int footerRow, TColumnVX* column,
                                      TGridDrawState state) {
    TCanvas* canvas = GetCanvas();
    const TColumnFooterVx* footer = column->GetFooter();
    std::string text = GetFooterValue(footerRow, column);
    TColor background = canvas->GetBrush()->GetColor();
    TAlignment alignment = footer->GetAlignment();
    GetFooterParams(dataCol, footerRow, column, canvas->GetFont(), background, alignment, state, text);
    canvas->GetBrush()->SetColor(background);
    WriteTextVX(canvas, r, true, margin, margin, text, alignment, tlTop, footer->GetWordWrap() && FMultiLineRows,
                footer->GetEndEllipsis(), 0, 0);
}

void TCustomDBGridVX::DefaultDrawFooterCell(const TRect& rect, int dataCol, int row, TColumnVX* column,
                                            TGridDrawState state) {
    TRect r = rect;
    int margin = 2;
    if (FOptionsVx.Contains(dghFooter3D)) {
        InflateRect(r, -1, -1);
        margin = 1;
    }
    WriteFooterText(r, margin, dataCol, row, column, state);
}

// The cell painting has already taken the 3D edge off r and chosen margin.
void TCustomDBGridVX::DrawFooterCellOf(const TRect& r, int dataCol, int footerRow, TGridDrawState state,
                                       int margin) {
    TCanvas* canvas = GetCanvas();
    TColumnVX* column = DataColumn(dataCol);
    canvas->SetFont(column->GetFooter()->GetFont());
    canvas->GetBrush()->SetColor(column->GetFooter()->GetColor());
    if (FDefaultDrawingVx) WriteFooterText(r, margin, dataCol, footerRow, column, state);
    if (OnDrawFooterCell) OnDrawFooterCell(this, dataCol, footerRow, column, r, state);
}

void TCustomDBGridVX::GetFooterParams(int dataCol, int row, TColumnVX* column, TFont* afont, TColor& background,
                                      TAlignment& alignment, TGridDrawState state, std::string& text) {
    if (OnGetFooterParams) OnGetFooterParams(this, dataCol, row, column, afont, background, alignment, state, text);
}

}  // namespace vx
