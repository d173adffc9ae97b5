// The records a dataset accepts: calculated fields, the filter expression,
// OnFilterRecord.

#include "platform/db/dataset_private.h"

#include <functional>

#include "platform/rtl/finally.h"

namespace vx {

using dataset_impl::StorageClass;

// ---------------------------------------------------------------------------
// The bound filter's evaluation

int TDataSet::TBoundFilter::Eval(const TNode& node) const {
    // Evaluates in three values: 1 is true, 0 is false and -1 is unknown, which comes from nulls.
    // FilterAccepts takes a record only on 1, so unknown rejects it just as false does.
    switch (node.Kind) {
        case fnAnd: {
            int l = Eval(*node.Left);
            if (l == 0) return 0;
            // An unknown left side does not settle the result, so the right side is still needed:
            // -1 and 0 give 0, while -1 and 1 give -1. The or branch mirrors this, with 1 as the
            // settling value.
            int r = Eval(*node.Right);
            if (r == 0) return 0;
            return l == 1 && r == 1 ? 1 : -1;
        }
        case fnOr: {
            int l = Eval(*node.Left);
            if (l == 1) return 1;
            int r = Eval(*node.Right);
            if (r == 1) return 1;
            return l == 0 && r == 0 ? 0 : -1;
        }
        case fnNot: {
            int v = Eval(*node.Left);
            // Unknown stays unknown under negation, so a comparison with null is rejected with or
            // without a not around it.
            return v < 0 ? -1 : 1 - v;
        }
        // The null test itself is never unknown; Negated turns it into the test for a value being
        // present.
        case fnIsNull: return Operand(*node.Left).IsClear() != node.Negated ? 1 : 0;
        case fnCompare: {
            TVariant a = Operand(*node.Left), b = Operand(*node.Right);
            if (a.IsClear() || b.IsClear()) return -1;
            int c;
            if (node.Prefix) {
                std::string text = a.AsString(), prefix = b.AsString();
                bool match = CaseInsensitive ? StartsText(prefix, text) : StartsStr(prefix, text);
                // A prefix match has no ordering, only 0 or 1. That is enough because
                // PrepareFilter sets Prefix only for fcEqual and fcNotEqual.
                c = match ? 0 : 1;
            } else {
                c = VarCompare(a, b, CaseInsensitive);
            }
            switch (node.Op) {
                case fcEqual: return c == 0;
                case fcNotEqual: return c != 0;
                case fcLess: return c < 0;
                case fcLessEqual: return c <= 0;
                case fcGreater: return c > 0;
                case fcGreaterEqual: return c >= 0;
            }
            return 0;
        }
        case fnLike: {
            TVariant a = Operand(*node.Left), b = Operand(*node.Right);
            // Checked before Negated is applied, so a negated like does not accept nulls either.
            if (a.IsClear() || b.IsClear()) return -1;
            return MatchLikePattern(VarToStr(a), VarToStr(b), CaseInsensitive) != node.Negated;
        }
        case fnField:
        case fnConstant: {
            // A field or constant standing alone as a condition is read as a boolean. A value that
            // cannot be converted counts as false rather than unknown, so a not around it yields
            // true.
            TVariant v = Operand(node);
            if (v.IsClear()) return -1;
            try {
                return v.AsBoolean() ? 1 : 0;
            } catch (const Exception&) {
                return 0;
            }
        }
    }
    return 0;
}

TVariant TDataSet::TBoundFilter::Operand(const TNode& node) {
    return node.Kind == fnField ? node.Field->GetAsVariant() : node.Value;
}

// A literal compared with a field, converted to the field's type.
TVariant dataset_impl::FilterLiteralForField(const TVariant& value, TFieldType type, std::string_view fieldName) {
    if (value.VarType() != varString) return value;
    const std::string& text = value.AsString();
    switch (type) {
        case ftDate:
        case ftTime:
        case ftDateTime: {
            TDateTime d = 0;
            if (TryISOToDateTime(text, d) || TryStrToDateTime(text, d) || TryStrToDate(text, d) ||
                TryStrToTime(text, d))
                return TVariant::FromDateTime(d);
            // Text that is no date in any of the tried forms stops the binding with an error,
            // whereas the numeric and boolean cases below hand the text back unchanged.
            DatabaseError("Invalid filter expression: '" + text + "' is not a valid date for field '" +
                          std::string(fieldName) + "'");
        }
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftAutoInc:
        case ftLargeint:
        case ftFloat:
        case ftCurrency:
        case ftBCD: {
            double d = 0;
            std::int64_t i = 0;
            // Integers are tried before floating point so that large values keep all their digits:
            // 9007199254740993 has no exact double.
            if (TryStrToInt64(Trim(text), i)) return TVariant(i);
            TFormatSettings invariant;
            if (TryStrToFloat(text, d, invariant)) return TVariant(d);
            // Text that is no number stays a string, which leaves a pattern such as '12*' on an
            // integer field for PrepareFilter to turn into a prefix comparison.
            return value;
        }
        case ftBoolean: {
            bool b = false;
            if (TryStrToBool(text, b)) return TVariant(b);
            return value;
        }
        default: return value;
    }
}


// ---------------------------------------------------------------------------
// Calculated fields and filtering

void TDataSet::PrepareRecord(TRecordBuffer& record) {
    if (FHasCalcFields) CalculateFields(record);
}

void TDataSet::CalculateFields(TRecordBuffer& record) {
    if (!FHasCalcFields) return;
    TRecordBuffer* savedBuffer = FTempBuffer;
    TDataSetState savedState = FState;
    // Field reads and writes go through the dataset's current buffer, so the record is put in its
    // place while the fields are calculated. SyncActive has to follow each change of FTempBuffer,
    // and the guard restores buffer and state even when a handler throws.
    FTempBuffer = &record;
    SyncActive();
    FState = dsCalcFields;
    TFinally restore([&] {
        FTempBuffer = savedBuffer;
        SyncActive();
        FState = savedState;
    });
    int defs = FFieldDefs->GetCount();
    // Slots past the definitions are emptied first, so a reused buffer carries no calculated value
    // over from the record it held before.
    for (int i = defs; i < static_cast<int>(record.Values.size()); ++i) record.Values[i].Clear();
    // Lookup fields are filled before OnCalcFields runs, so the handler can read them. They go in
    // list order: a lookup keyed on another lookup field sees its value only if that field comes
    // earlier.
    for (TField* field : FFields->FList) {
        if (field->FFieldKind != fkLookup || !field->FLookupDataSet) continue;
        std::vector<TField*> keys;
        GetFieldList(keys, field->FKeyFields);
        std::vector<TVariant> values;
        for (TField* key : keys) values.push_back(key->GetAsVariant());
        TVariant result = field->LookupValue(values);
        TFieldValue& slot = record.Values[field->FSlot];
        if (result.IsClear()) {
            slot.Clear();
            continue;
        }
        switch (StorageClass(field->FDataType)) {
            case 0: slot.SetInt(field->FDataType == ftBoolean ? result.AsBoolean() : result.AsInt64()); break;
            case 1: slot.SetFloat(result.AsFloat()); break;
            default: slot.SetStr(result.AsString()); break;
        }
    }
    OnCalcFields(this);
}

// A record must pass the master range, the bound expression and OnFilterRecord, in that order; the
// first refusal ends the test, so the handler sees only records the other two accepted.
bool TDataSet::FilterAccepts(TRecordBuffer& record) {
    TRecordBuffer* savedBuffer = FTempBuffer;
    TDataSetState savedState = FState;
    FTempBuffer = &record;
    SyncActive();
    FState = dsFilter;
    TFinally restore([&] {
        FTempBuffer = savedBuffer;
        SyncActive();
        FState = savedState;
    });
    if (FMasterRangeActive) {
        for (const auto& item : FMasterRange) {
            TVariant value = item.Field->GetAsVariant();
            // A null on either side never matches, so a master record with a null key has no
            // detail records, not even those whose own key is null.
            if (value.IsClear() || item.Value.IsClear() || VarCompare(value, item.Value) != 0) return false;
        }
    }
    if (FBoundFilter && FBoundFilter->Eval(*FBoundFilter->Root) != 1) return false;
    if (FFiltered && OnFilterRecord) {
        bool accept = true;
        OnFilterRecord(this, accept);
        if (!accept) return false;
    }
    return true;
}

bool TDataSet::RecordAccepted(TRecordBuffer& record) {
    // Calculated slots are written by index, so the record must have room for FValueCount values
    // before the fields are calculated. Calculation comes before filtering because the filter may
    // refer to calculated fields.
    if (static_cast<int>(record.Values.size()) < FValueCount) record.Values.resize(FValueCount);
    PrepareRecord(record);
    return FilterAccepts(record);
}

const TFilterNode* TDataSet::GetFilterExpression() const { return FFiltered ? FFilterTree.get() : nullptr; }

// Binds the parsed tree to this dataset's fields as a separate copy, leaving FFilterTree untouched
// for the next binding. The old bound filter is dropped first and the new one is stored only when
// complete, so an error on the way leaves none in place.
void TDataSet::PrepareFilter() {
    FBoundFilter.reset();
    if (!FFiltered || !FFilterTree) return;
    auto bound = std::make_unique<TBoundFilter>();
    bound->CaseInsensitive = FFilterOptions.Contains(foCaseInsensitive);
    bool partial = !FFilterOptions.Contains(foNoPartialCompare);
    std::function<std::unique_ptr<TBoundFilter::TNode>(const TFilterNode&)> bind =
        [&](const TFilterNode& node) -> std::unique_ptr<TBoundFilter::TNode> {
        auto result = std::make_unique<TBoundFilter::TNode>();
        result->Kind = node.Kind;
        result->Op = node.Op;
        result->Negated = node.Negated;
        result->Value = node.Value;
        if (node.Kind == fnField) {
            result->Field = FindField(node.FieldName);
            if (!result->Field) DatabaseError("Field '" + node.FieldName + "' not found");
        }
        // The children are bound first, because converting a literal needs the field already
        // resolved on the other side.
        if (node.Left) result->Left = bind(*node.Left);
        if (node.Right) result->Right = bind(*node.Right);
        if ((node.Kind == fnCompare || node.Kind == fnLike) && result->Left && result->Right) {
            auto& l = *result->Left;
            auto& r = *result->Right;
            if (l.Kind == fnField && r.Kind == fnConstant)
                r.Value = dataset_impl::FilterLiteralForField(r.Value, l.Field->GetDataType(), l.Field->GetFieldName());
            if (r.Kind == fnField && l.Kind == fnConstant)
                l.Value = dataset_impl::FilterLiteralForField(l.Value, r.Field->GetDataType(), r.Field->GetFieldName());
            // Runs after the literal conversion, so only a constant that is still text can be a
            // prefix. An equality with 'Sm*' becomes a comparison with the prefix 'Sm'; with
            // foNoPartialCompare the asterisk is an ordinary character.
            if (node.Kind == fnCompare && partial && (node.Op == fcEqual || node.Op == fcNotEqual) &&
                l.Kind == fnField && r.Kind == fnConstant && r.Value.VarType() == varString) {
                std::string text = r.Value.AsString();
                if (!text.empty() && text.back() == '*') {
                    result->Prefix = true;
                    r.Value = TVariant(text.substr(0, text.size() - 1));
                }
            }
        }
        return result;
    };
    bound->Root = bind(*FFilterTree);
    FBoundFilter = std::move(bound);
}

void TDataSet::FilterChanged() {
    if (!GetActive()) return;
    CheckBrowseMode();
    try {
        PrepareFilter();
    } catch (...) {
        // When the expression cannot be bound, filtering is switched off and the records are read
        // again unfiltered, so the dataset stays usable; the caller still receives the error.
        FFiltered = false;
        FBoundFilter.reset();
        InternalFilterChanged();
        First();
        throw;
    }
    InternalFilterChanged();
    First();
}

void TDataSet::SetFilter(const std::string& value) {
    if (value == FFilterText) return;
    // Parsing comes before either member changes, so an invalid expression leaves the previous
    // text and tree in force together.
    auto tree = ParseFilterExpression(value);
    FFilterText = value;
    FFilterTree = std::move(tree);
    if (FFiltered) FilterChanged();
}

void TDataSet::SetFiltered(bool value) {
    if (value == FFiltered) return;
    // A pending edit is settled while the old setting still holds, and if that throws, FFiltered
    // has not changed.
    if (GetActive()) CheckBrowseMode();
    FFiltered = value;
    FilterChanged();
}

void TDataSet::SetFilterOptions(TFilterOptions value) {
    if (value == FFilterOptions) return;
    FFilterOptions = value;
    if (FFiltered) FilterChanged();
}

}  // namespace vx
