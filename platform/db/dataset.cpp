#include "platform/db/dataset.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/db/datasource.h"
#include "platform/rtl/finally.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/sysutils.h"

namespace vx {

namespace {

std::vector<std::string> SplitFieldNames(std::string_view names) {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start <= names.size()) {
        std::size_t end = names.find(';', start);
        if (end == std::string_view::npos) end = names.size();
        std::string name = Trim(names.substr(start, end - start));
        if (!name.empty()) result.push_back(std::move(name));
        start = end + 1;
    }
    return result;
}

// Values of a key: one value, or the elements of an array.
std::vector<TVariant> KeyValueList(const TVariant& values, std::size_t count) {
    if (count == 1 && !values.IsArray()) return {values};
    if (!values.IsArray() || values.ArrayLength() != count)
        DatabaseError("The number of key values does not match the number of key fields");
    return values.Items();
}

bool IsEditState(TDataSetState state) { return state == dsEdit || state == dsInsert; }

}  // namespace

// ---------------------------------------------------------------------------
// Bound filter: the parsed expression with its fields resolved and its
// literals converted to the types of the fields they are compared with.

struct TDataSet::TBoundFilter {
    struct TNode {
        TFilterNodeKind Kind = fnConstant;
        TFilterCompareOp Op = fcEqual;
        bool Negated = false;
        bool Prefix = false;  // '=' with a trailing '*' in the literal
        TField* Field = nullptr;
        TVariant Value;
        std::unique_ptr<TNode> Left, Right;
    };
    std::unique_ptr<TNode> Root;
    bool CaseInsensitive = false;

    // -1 unknown (a null took part), 0 false, 1 true.
    int Eval(const TNode& node) const {
        switch (node.Kind) {
            case fnAnd: {
                int l = Eval(*node.Left);
                if (l == 0) return 0;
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
                return v < 0 ? -1 : 1 - v;
            }
            case fnIsNull: return Operand(*node.Left).IsClear() != node.Negated ? 1 : 0;
            case fnCompare: {
                TVariant a = Operand(*node.Left), b = Operand(*node.Right);
                if (a.IsClear() || b.IsClear()) return -1;
                int c;
                if (node.Prefix) {
                    std::string text = a.AsString(), prefix = b.AsString();
                    bool match = CaseInsensitive ? StartsText(prefix, text) : StartsStr(prefix, text);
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
                if (a.IsClear() || b.IsClear()) return -1;
                return MatchLikePattern(VarToStr(a), VarToStr(b), CaseInsensitive) != node.Negated;
            }
            case fnField:
            case fnConstant: {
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

    static TVariant Operand(const TNode& node) {
        return node.Kind == fnField ? node.Field->GetAsVariant() : node.Value;
    }
};

namespace {

// A literal compared with a field, converted to the field's type.
TVariant ConvertLiteral(const TVariant& value, const TField* field) {
    if (value.VarType() != varString) return value;
    const std::string& text = value.AsString();
    switch (field->GetDataType()) {
        case ftDate:
        case ftTime:
        case ftDateTime: {
            TDateTime d = 0;
            if (TryISOToDateTime(text, d) || TryStrToDateTime(text, d) || TryStrToDate(text, d) ||
                TryStrToTime(text, d))
                return TVariant::FromDateTime(d);
            DatabaseError("Invalid filter expression: '" + text + "' is not a valid date for field '" +
                          field->GetFieldName() + "'");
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
            if (TryStrToInt64(Trim(text), i)) return TVariant(i);
            TFormatSettings invariant;
            if (TryStrToFloat(text, d, invariant)) return TVariant(d);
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

}  // namespace

// ---------------------------------------------------------------------------
// The link to a detail dataset's master.

class TDataSet::TMasterLink : public TDataLink {
public:
    explicit TMasterLink(TDataSet* detail) : FDetail(detail) {}

protected:
    void ActiveChanged() override { FDetail->MasterChanged(); }
    void DataSetChanged() override { FDetail->MasterChanged(); }
    void DataSetScrolled(int /*distance*/) override { FDetail->MasterChanged(); }
    void RecordChanged(TField* /*field*/) override { FDetail->MasterChanged(); }
    void LayoutChanged() override { FDetail->MasterChanged(); }

private:
    TDataSet* FDetail;
};

// ---------------------------------------------------------------------------
// Construction

TDataSet::TDataSet(TComponent* owner)
    : TComponent(owner),
      FFieldDefs(std::make_unique<TFieldDefs>(this)),
      FFields(std::make_unique<TFields>(this)) {}

TDataSet::~TDataSet() {
    // The concrete dataset closed its storage in its own destructor
    // (CloseCursor there); what is left is the engine's part.
    for (TDataSource* source : std::vector<TDataSource*>(FDataSources)) source->SetDataSet(nullptr);
    FMasterLink.reset();
    FState = dsInactive;
    DestroyDefaultFields();
    for (TField* field : FFields->FList) {
        field->FDataSet = nullptr;
        field->FSlot = -1;
        field->ClearColumn();
    }
    FFields->Clear();
}

// ---------------------------------------------------------------------------
// Opening and closing

void TDataSet::SetActive(bool value) {
    if (GetComponentState().Contains(csLoading)) {
        FStreamedActive = value;
        return;
    }
    if (value == GetActive()) return;
    if (value) {
        BeforeOpen(this);
        FState = dsOpening;
        try {
            OpenCursor();
        } catch (...) {
            try {
                CloseCursor();
            } catch (...) {
            }
            FState = dsInactive;
            throw;
        }
        FState = dsInactive;
        SetState(dsBrowse);
        AfterOpen(this);
        if (FCount > 0) AfterScroll(this);
    } else {
        CheckBrowseMode();
        BeforeClose(this);
        SetState(dsInactive);
        CloseCursor();
        AfterClose(this);
    }
}

void TDataSet::OpenCursor() {
    if (FFieldDefs->GetCount() == 0) InternalInitFieldDefs();
    CreateFields();
    BindFields();
    FViewsValid = false;
    InternalOpen();
    PrepareFilter();
    UpdateMasterRange();
    if (FFiltered || FMasterRangeActive) InternalFilterChanged();
    EnsureCapacity();
    FillFromStart();
    FBOF = true;
    FEOF = FCount == 0;
}

void TDataSet::CloseForDestruction() {
    if (FState == dsInactive) return;
    FState = dsInactive;
    DataEvent(deUpdateState, 0);
    try {
        CloseCursor();
    } catch (...) {
    }
}

void TDataSet::CloseCursor() {
    TFinally cleanup([this] {
        ClearWindow();
        FRing.clear();
        RingResized();
        SyncActive();
        FSpare.clear();
        FSparePointers.clear();
        FOriginal.reset();
        FModified = false;
        FBoundFilter.reset();
        FMasterRange.clear();
        FMasterRangeActive = false;
        FBOF = FEOF = true;
        for (TField* field : FFields->FList) field->FLookupCacheItems.clear();
        DestroyDefaultFields();
    });
    InternalClose();
}

void TDataSet::CreateFields() {
    if (FFields->GetCount() > 0) return;
    for (const auto& def : *FFieldDefs) def->CreateField(this, this);
    FDefaultFields = true;
}

void TDataSet::DestroyDefaultFields() {
    if (!FDefaultFields) return;
    FDefaultFields = false;
    std::vector<TField*> fields = FFields->FList;
    for (TField* field : fields) delete field;
    FFields->Clear();
}

namespace {

// Which TFieldValue member a type uses: 0 Int, 1 Float, 2 Str.
int StorageClass(TFieldType type) {
    switch (type) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftAutoInc:
        case ftLargeint:
        case ftBoolean: return 0;
        case ftFloat:
        case ftCurrency:
        case ftBCD:
        case ftDate:
        case ftTime:
        case ftDateTime: return 1;
        default: return 2;
    }
}

bool TypesCompatible(TFieldType fieldType, TFieldType defType) {
    if (fieldType == defType) return true;
    if (StorageClass(fieldType) != StorageClass(defType)) return false;
    if ((fieldType == ftBoolean) != (defType == ftBoolean)) return false;
    if (defType == ftLargeint) return false;  // would not fit a 32-bit field
    return true;
}

}  // namespace

void TDataSet::BindFields() {
    int calc = 0;
    int defs = FFieldDefs->GetCount();
    FHasCalcFields = false;
    for (TField* field : FFields->FList) {
        if (field->FFieldKind == fkData) {
            int index = FFieldDefs->IndexOf(field->FFieldName);
            if (index < 0) DatabaseError("Field '" + field->FFieldName + "' not found");
            TFieldDef* def = FFieldDefs->GetItem(index);
            if (!TypesCompatible(field->FDataType, def->GetDataType()))
                DatabaseError("Type mismatch for field '" + field->FFieldName + "', expecting: " +
                              FieldTypeName(field->FDataType) + " actual: " +
                              FieldTypeName(def->GetDataType()));
            field->FFieldNo = index + 1;
            field->FSlot = index;
        } else {
            field->FFieldNo = 0;
            field->FSlot = defs + calc++;
            FHasCalcFields = true;
        }
    }
    FValueCount = defs + calc;
}

void TDataSet::SetState(TDataSetState value) {
    if (FState == value) return;
    FState = value;
    SyncActive();
    DataEvent(deUpdateState, 0);
}

void TDataSet::CheckActive() const {
    if (!GetActive()) DatabaseError("Cannot perform this operation on a closed dataset");
}

void TDataSet::CheckInactive() const {
    if (GetActive()) DatabaseError("Cannot perform this operation on an open dataset");
}

void TDataSet::Loaded() {
    TComponent::Loaded();
    if (FStreamedActive) {
        FStreamedActive = false;
        SetActive(true);
    }
}

void TDataSet::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) const {
    TComponent::GetChildren(proc, root);
    if (FDefaultFields) return;
    for (TField* field : FFields->FList)
        if (field->GetOwner() == root) proc(field);
}

void TDataSet::SetChildOrder(TComponent* child, int order) {
    if (auto* field = dynamic_cast<TField*>(child); field && field->GetDataSet() == this) field->SetIndex(order);
    else TComponent::SetChildOrder(child, order);
}

void TDataSet::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == opRemove && FMasterLink && component == FMasterLink->GetDataSource())
        FMasterLink->SetDataSource(nullptr);
}

// ---------------------------------------------------------------------------
// The window of records

void TDataSet::InitBuffer(TRecordBuffer& record) const {
    record.Bookmark.clear();
    record.Pending = false;
    record.Values.resize(FValueCount);
    for (auto& value : record.Values) value.Clear();
}

int TDataSet::WindowCapacity() const {
    int capacity = 1;
    for (TDataSource* source : FDataSources) {
        if (!source->FEnabled) continue;
        for (TDataLink* link : source->FDataLinks) capacity = std::max(capacity, link->FWindow.BufferCount);
    }
    return capacity;
}

void TDataSet::EnsureCapacity() {
    FWindowSize = WindowCapacity();
    int capacity = FWindowSize + ReadAhead;
    if (static_cast<int>(FRing.size()) == capacity) return;
    std::vector<std::unique_ptr<TRecordBuffer>> ring;
    ring.reserve(capacity);
    int keep = std::min(FCount, capacity);
    // Keep the records nearest the active one.
    int start = 0;
    if (FCount > capacity) {
        int desired = std::min(DesiredActiveIndex(), capacity - 1);
        start = std::clamp(FActiveRecord - desired, 0, FCount - capacity);
    }
    for (int i = 0; i < keep; ++i) ring.push_back(std::move(FRing[(FHead + start + i) % FRing.size()]));
    while (static_cast<int>(ring.size()) < capacity) {
        auto buffer = std::make_unique<TRecordBuffer>();
        InitBuffer(*buffer);
        ring.push_back(std::move(buffer));
    }
    FRing = std::move(ring);
    RingResized();
    FHead = 0;
    FCount = keep;
    FOrigin += start;
    if (FActiveRecord >= 0) FActiveRecord -= start;
    SyncActive();
}

void TDataSet::ClearWindow() {
    FHead = 0;
    FCount = 0;
    FActiveRecord = -1;
    FOrigin = 0;
    SyncActive();
}

void TDataSet::PrepareRecord(TRecordBuffer& record) {
    if (FHasCalcFields) CalculateFields(record);
}

bool TDataSet::EngineFilters() const {
    return !InternalAppliesFilter() && (FBoundFilter || FMasterRangeActive || (FFiltered && OnFilterRecord));
}

const TFieldValue* TField::ReadSlot() const {
    if (FValidating) return FValidating;
    if (!FDataSet || FSlot < 0) return nullptr;
    // Buffers hold a value for every bound field (definitions, then
    // calculated fields).
    FDataSet->FillActive();
    TFieldValue* values = FDataSet->FActiveValues;
    assert(values == (FDataSet->FindActiveBuffer() ? FDataSet->FindActiveBuffer()->Values.data() : nullptr) &&
           "SyncActive missing after the current record's values were replaced");
    return values ? values + FSlot : nullptr;
}

void TDataSet::LoadViews() {
    std::vector<TColumnView> views;
    InternalColumnViews(views);
    // A data field's slot is its definition's index; calculated fields and
    // definitions beyond the storage's columns have none.
    const int columns = std::min(static_cast<int>(views.size()), FFieldDefs->GetCount());
    for (TField* field : FFields->FList) {
        const bool inPlace = field->FFieldKind == fkData && field->FSlot >= 0 && field->FSlot < columns;
        field->SetColumn(inPlace ? views[field->FSlot] : TColumnView(), &FInPlace);
    }
    FViewsValid = true;
}

int TDataSet::Fetch(const TBookmark& origin, TGetDirection direction, int count,
                    TRecordBuffer* const* buffers, bool deferValues) {
    if (count <= 0) return 0;
    // Every buffer was made by InitBuffer for the open dataset.
    assert(std::all_of(buffers, buffers + count,
                       [this](const TRecordBuffer* b) { return static_cast<int>(b->Values.size()) == FValueCount; }));
    if (!EngineFilters()) {
        // Records that only fill the window may stay Pending unless
        // calculated fields need their values now.
        FDeferValues = deferValues && !FHasCalcFields;
        int got;
        try {
            got = InternalGetRecords(origin, direction, count, buffers);
        } catch (...) {
            FDeferValues = false;
            throw;
        }
        FDeferValues = false;
        if (FHasCalcFields)
            for (int i = 0; i < got; ++i) PrepareRecord(*buffers[i]);
        return got;
    }
    // Fetch until count records pass the filter or the end is reached.
    int accepted = 0;
    TBookmark from = origin;
    for (;;) {
        int want = count - accepted;
        int got = InternalGetRecords(from, direction, want, buffers + accepted);
        if (got == 0) break;
        from = buffers[accepted + got - 1]->Bookmark;
        int kept = accepted;
        for (int i = 0; i < got; ++i) {
            TRecordBuffer& record = *buffers[accepted + i];
            if (RecordAccepted(record)) {
                if (accepted + i != kept) std::swap(*buffers[kept], record);
                ++kept;
            }
        }
        accepted = kept;
        if (got < want || accepted == count) break;
    }
    return accepted;
}

namespace {

std::vector<TRecordBuffer*> Pointers(std::vector<std::unique_ptr<TRecordBuffer>>& buffers, int count) {
    std::vector<TRecordBuffer*> result(count);
    for (int i = 0; i < count; ++i) result[i] = buffers[i].get();
    return result;
}

}  // namespace

TRecordBuffer* const* TDataSet::SparePointers(int count) {
    // FSparePointers[i] is FSpare[i].get(); the Extend functions keep it so
    // after swapping buffers with the ring.
    if (static_cast<int>(FSpare.size()) < count) {
        // With the room reserved first, the two lists grow together.
        FSpare.reserve(count);
        FSparePointers.reserve(count);
        while (static_cast<int>(FSpare.size()) < count) {
            auto buffer = std::make_unique<TRecordBuffer>();
            InitBuffer(*buffer);
            FSparePointers.push_back(buffer.get());
            FSpare.push_back(std::move(buffer));
        }
    }
    return FSparePointers.data();
}

int TDataSet::ExtendForward(int count) {
    if (count <= 0) return 0;
    TRecordBuffer* const* pointers = SparePointers(count);
    TBookmark origin = FCount > 0 ? RawBuf(FCount - 1).Bookmark : TBookmark();
    int got = Fetch(origin, gdForward, count, pointers, true);
    // The new records take the free slots, then those of the oldest records.
    const int capacity = FRingSize;
    std::unique_ptr<TRecordBuffer>* ring = FRing.data();
    std::unique_ptr<TRecordBuffer>* spare = FSpare.data();
    TRecordBuffer** sparePointers = FSparePointers.data();
    int head = FHead;
    int filled = FCount;
    int i = 0;
    for (; i < got && filled < capacity; ++i, ++filled) {
        int slot = head + filled;
        if (slot >= capacity) slot -= capacity;
        ring[slot].swap(spare[i]);
        sparePointers[i] = spare[i].get();
    }
    const int dropped = got - i;
    for (; i < got; ++i) {
        ring[head].swap(spare[i]);
        sparePointers[i] = spare[i].get();
        if (++head == capacity) head = 0;
    }
    FHead = head;
    FCount = filled;
    FOrigin += dropped;
    FActiveRecord -= dropped;
    SyncActive();
    return got;
}

int TDataSet::ExtendBackward(int count) {
    if (count <= 0) return 0;
    TRecordBuffer* const* pointers = SparePointers(count);
    TBookmark origin = FCount > 0 ? RawBuf(0).Bookmark : TBookmark();
    int got = Fetch(origin, gdBackward, count, pointers, true);
    int capacity = static_cast<int>(FRing.size());
    for (int i = 0; i < got; ++i) {
        FHead = FHead == 0 ? capacity - 1 : FHead - 1;
        SwapSpare(FHead, i);
        if (FCount < capacity) ++FCount;
        --FOrigin;
        ++FActiveRecord;
    }
    SyncActive();
    return got;
}

void TDataSet::FillFromStart() {
    ClearWindow();
    ExtendForward(FWindowSize);
    FActiveRecord = FCount > 0 ? 0 : -1;
    FOrigin = 0;
    SyncActive();
}

void TDataSet::FillFromEnd() {
    ClearWindow();
    FActiveRecord = -1;
    ExtendBackward(FWindowSize);
    FActiveRecord = FCount - 1;
    FOrigin = 0;
    SyncActive();
}

bool TDataSet::FillAround(const TBookmark& bookmark, int desiredIndex) {
    if (bookmark.empty()) return false;
    TRecordBuffer& target = *SparePointers(1)[0];
    InitBuffer(target);
    if (!InternalGetRecord(bookmark, target)) return false;
    if (EngineFilters()) {
        if (!RecordAccepted(target)) return false;
    } else {
        PrepareRecord(target);
    }
    int capacity = FWindowSize;
    desiredIndex = std::clamp(desiredIndex, 0, capacity - 1);
    ClearWindow();
    SwapSpare(0, 0);
    FCount = 1;
    FActiveRecord = 0;
    SyncActive();
    int before = ExtendBackward(desiredIndex);
    ExtendForward(capacity - 1 - before);
    if (FCount < capacity) ExtendBackward(capacity - FCount);
    FOrigin = 0;
    return true;
}

int TDataSet::DesiredActiveIndex() const {
    int index = -1;
    for (TDataSource* source : FDataSources)
        for (TDataLink* link : source->FDataLinks)
            if (link->FWindow.Active) index = std::max(index, link->GetActiveRecord());
    if (index < 0) index = std::max(FActiveRecord, 0);
    return index;
}

std::vector<TBookmark> TDataSet::NeighbourBookmarks(bool includeCurrent) {
    std::vector<TBookmark> result;
    if (includeCurrent && FActiveRecord >= 0 && FActiveRecord < FCount) result.push_back(Buf(FActiveRecord).Bookmark);
    for (int i = FActiveRecord + 1; i < FCount; ++i) result.push_back(Buf(i).Bookmark);
    for (int i = std::min(FActiveRecord, FCount) - 1; i >= 0; --i) result.push_back(Buf(i).Bookmark);
    return result;
}

void TDataSet::ResyncTo(const std::vector<TBookmark>& candidates, int desiredIndex) {
    for (const TBookmark& bookmark : candidates) {
        if (FillAround(bookmark, desiredIndex)) {
            FBOF = FEOF = false;
            return;
        }
    }
    FillFromStart();
    FBOF = true;
    FEOF = FCount == 0;
}

void TDataSet::Resync(bool keepPosition) {
    CheckActive();
    std::vector<TBookmark> candidates;
    if (keepPosition) candidates = NeighbourBookmarks(true);
    Rebuild([&] { ResyncTo(candidates, DesiredActiveIndex()); });
}

void TDataSet::Rebuild(const std::function<void()>& fill) {
    auto rows = LinkRows();
    try {
        fill();
    } catch (...) {
        // A failed read (a calculated field or filter handler raising) may
        // leave part of the window; the links follow what is there.
        if (FActiveRecord >= FCount) FActiveRecord = FCount - 1;
        if (FCount > 0 && FActiveRecord < 0) FActiveRecord = 0;
        SyncActive();
        PlaceLinksAfterRebuild(rows);
        throw;
    }
    PlaceLinksAfterRebuild(rows);
}

void TDataSet::BufferCountChanged() {
    if (!GetActive()) return;
    EnsureCapacity();
    int capacity = FWindowSize;
    if (FCount < capacity && FCount > 0) {
        ExtendForward(capacity - FCount);
        if (FCount < capacity) ExtendBackward(capacity - FCount);
    }
    std::int64_t cursor = FOrigin + FActiveRecord;
    for (TDataLink* link : Links()) {
        TLinkWindow& window = link->FWindow;
        if (!window.Active) continue;
        std::int64_t first = std::clamp(window.First, cursor - window.BufferCount + 1, cursor);
        window.First = std::clamp(first, FOrigin, std::max(FOrigin, FOrigin + FCount - window.BufferCount));
    }
}

// ---------------------------------------------------------------------------
// Links

std::vector<TDataLink*> TDataSet::Links() const {
    std::vector<TDataLink*> links;
    for (TDataSource* source : FDataSources)
        for (TDataLink* link : source->FDataLinks) links.push_back(link);
    return links;
}

std::vector<std::pair<TDataLink*, int>> TDataSet::LinkRows() const {
    std::vector<std::pair<TDataLink*, int>> rows;
    for (TDataLink* link : Links())
        if (link->FWindow.Active) rows.emplace_back(link, link->GetActiveRecord());
    return rows;
}

void TDataSet::PlaceLinksAfterMove(std::int64_t /*cursorBefore*/) {
    if (FDataSources.empty()) return;
    const std::int64_t cursor = FOrigin + (FActiveRecord > 0 ? FActiveRecord : 0);
    for (TDataSource* source : FDataSources)
        for (TDataLink* link : source->FDataLinks)
            if (link->FWindow.Active) PlaceWindow(link->FWindow, cursor);
    if (FDisableCount == 0) DataEvent(deDataSetScroll, 0);
}

void TDataSet::PlaceWindow(TLinkWindow& window, std::int64_t cursor) const {
    // The least scroll that brings the cursor into the window, kept inside
    // the engine's window.
    const std::int64_t origin = FOrigin;
    const std::int64_t end = FOrigin + FCount;
    const std::int64_t old = window.First;
    const int size = window.BufferCount;
    std::int64_t first = old;
    if (cursor < first) first = cursor;
    else if (cursor >= first + size) first = cursor - size + 1;
    const std::int64_t last = end - size > origin ? end - size : origin;
    if (first > last) first = last;
    if (first < origin) first = origin;
    window.ScrollDistance = static_cast<int>(first - old);
    window.First = first;
}

void TDataSet::CollectStepLinks() {
    FStepLinks.clear();
    for (TDataSource* source : FDataSources)
        for (TDataLink* link : source->FDataLinks) FStepLinks.push_back(&link->FWindow);
    FStepLinksValid = true;
}

void TDataSet::StepInWindow() {
    ++FActiveRecord;
    SyncActive();
    FBOF = false;
    StepLinksForward();
}

void TDataSet::StepLinksForward() {
    if (!FStepLinksValid) CollectStepLinks();
    StepLinksFrom(0);
}

void TDataSet::StepLinksFrom(std::size_t index) {
    const std::int64_t cursor = FOrigin + FActiveRecord;
    for (std::size_t i = index; i < FStepLinks.size(); ++i)
        if (FStepLinks[i]->Active) PlaceWindow(*FStepLinks[i], cursor);
}

void TDataSet::PlaceLinksAfterRebuild(const std::vector<std::pair<TDataLink*, int>>& rows) {
    std::int64_t cursor = FOrigin + std::max(FActiveRecord, 0);
    for (TDataLink* link : Links()) {
        if (!link->FWindow.Active) continue;
        int row = 0;
        for (const auto& [l, r] : rows)
            if (l == link) row = r;
        int size = link->FWindow.BufferCount;
        std::int64_t first = cursor - row;
        first = std::clamp(first, cursor - size + 1, cursor);
        link->FWindow.First = std::clamp(first, FOrigin, std::max(FOrigin, FOrigin + FCount - size));
    }
    DataEvent(deDataSetChange, 0);
}

void TDataSet::DataEvent(TDataEvent event, std::intptr_t info) {
    if (ControlsDisabled()) {
        // Posting still collects the links' data; opening and closing still
        // reach them so no link keeps a closed dataset's state.
        bool deliver = event == deUpdateRecord ||
                       (event == deUpdateState && (FState == dsInactive || FDisableState == dsInactive));
        if (!deliver) return;
        if (event == deUpdateState) FDisableState = FState;
    }
    // A notice may detach sources; index iteration survives that.
    for (std::size_t i = 0; i < FDataSources.size(); ++i) FDataSources[i]->DataEvent(event, info);
}

void TDataSet::AddDataSource(TDataSource* source) {
    FStepLinksValid = false;
    if (std::find(FDataSources.begin(), FDataSources.end(), source) == FDataSources.end())
        FDataSources.push_back(source);
}

void TDataSet::RemoveDataSource(TDataSource* source) {
    FStepLinksValid = false;
    FDataSources.erase(std::remove(FDataSources.begin(), FDataSources.end(), source), FDataSources.end());
}

void TDataSet::DisableControls() {
    if (FDisableCount == 0) FDisableState = FState;
    ++FDisableCount;
}

void TDataSet::EnableControls() {
    if (FDisableCount == 0) return;
    if (--FDisableCount > 0) return;
    if (FDisableState != FState) DataEvent(deUpdateState, 0);
    if (GetActive()) DataEvent(deDataSetChange, 0);
}

// ---------------------------------------------------------------------------
// Navigation

void TDataSet::First() {
    CheckBrowseMode();
    BeforeScroll(this);
    Rebuild([&] {
        FillFromStart();
        FBOF = true;
        FEOF = FCount == 0;
    });
    AfterScroll(this);
}

void TDataSet::Last() {
    CheckBrowseMode();
    BeforeScroll(this);
    Rebuild([&] {
        FillFromEnd();
        FEOF = true;
        FBOF = FCount == 0;
    });
    AfterScroll(this);
}

int TDataSet::SkipRecords(const TBookmark& origin, int distance, TBookmark& target, bool filtered) {
    constexpr int PageSize = 256;
    std::vector<std::unique_ptr<TRecordBuffer>> page;
    for (int i = 0; i < PageSize; ++i) {
        page.push_back(std::make_unique<TRecordBuffer>());
        InitBuffer(*page.back());
    }
    auto pointers = Pointers(page, PageSize);
    TGetDirection direction = distance >= 0 ? gdForward : gdBackward;
    int remaining = std::abs(distance);
    int covered = 0;
    TBookmark from = origin;
    target = origin;
    while (remaining > 0) {
        int want = std::min(remaining, PageSize);
        int got = filtered ? Fetch(from, direction, want, pointers.data())
                           : InternalGetRecords(from, direction, want, pointers.data());
        if (got == 0) break;
        from = target = pointers[got - 1]->Bookmark;
        covered += got;
        remaining -= got;
        if (got < want) break;
    }
    return covered;
}

int TDataSet::InternalSkip(const TBookmark& origin, int distance, TBookmark& target) {
    // Pages through the records; datasets that can jump override this.
    return SkipRecords(origin, distance, target, false);
}

int TDataSet::MoveBy(int distance) {
    // In browse state with controls disabled CheckBrowseMode has nothing to
    // do (no notice, no pending edit).
    if (FState != dsBrowse || FDisableCount == 0) CheckBrowseMode();
    if (distance == 1 && !FEOF && FActiveRecord + 1 < FCount) {
        // The common step of a scan: the next record is in the window.
        BeforeScroll(this);
        ++FActiveRecord;
        SyncActive();
        FBOF = false;
        if (!FDataSources.empty()) {
            StepLinksForward();
            if (FDisableCount == 0) DataEvent(deDataSetScroll, 0);
        }
        AfterScroll(this);
        return 1;
    }
    if (distance == 0) return 0;
    if ((distance > 0 && FEOF) || (distance < 0 && FBOF)) return 0;
    BeforeScroll(this);
    std::int64_t cursorBefore = FOrigin + FActiveRecord;
    int capacity = FWindowSize;
    int moved = 0;
    FBOF = FEOF = false;
    if (distance > 0) {
        std::int64_t target = static_cast<std::int64_t>(FActiveRecord) + distance;
        if (target < FCount) {
            FActiveRecord = static_cast<int>(target);
            moved = distance;
        } else {
            int toEnd = FCount - 1 - FActiveRecord;
            std::int64_t need = target - (FCount - 1);
            if (need <= capacity) {
                // Reads ahead, so a scan asks the storage for records in batches.
                int before = FActiveRecord;
                int got = ExtendForward(static_cast<int>(need) + ReadAhead);
                int dropped = before - FActiveRecord;
                int reached = static_cast<int>(std::min<std::int64_t>(need, got));
                FActiveRecord = before - dropped + toEnd + reached;
                moved = toEnd + reached;
                if (got < need) FEOF = true;
            } else {
                TBookmark found;
                const TBookmark& from = RawBuf(FCount - 1).Bookmark;
                int covered = EngineFilters() ? SkipRecords(from, static_cast<int>(need), found, true)
                                              : InternalSkip(from, static_cast<int>(need), found);
                if (covered == 0 || !FillAround(found, capacity - 1)) {
                    FActiveRecord = FCount - 1;
                    moved = toEnd;
                    FEOF = true;
                } else {
                    moved = toEnd + covered;
                    if (covered < need) FEOF = true;
                    FOrigin = cursorBefore + moved - FActiveRecord;
                }
            }
        }
    } else {
        std::int64_t target = static_cast<std::int64_t>(FActiveRecord) + distance;
        if (target >= 0) {
            FActiveRecord = static_cast<int>(target);
            moved = -distance;
        } else {
            int toStart = FActiveRecord;
            std::int64_t need = -target;
            if (need <= capacity) {
                int got = ExtendBackward(static_cast<int>(need));
                FActiveRecord = 0;
                moved = toStart + got;
                if (got < need) FBOF = true;
            } else {
                TBookmark found;
                const TBookmark& from = RawBuf(0).Bookmark;
                int covered = EngineFilters() ? SkipRecords(from, -static_cast<int>(need), found, true)
                                              : InternalSkip(from, -static_cast<int>(need), found);
                if (covered == 0 || !FillAround(found, 0)) {
                    FActiveRecord = 0;
                    moved = toStart;
                    FBOF = true;
                } else {
                    moved = toStart + covered;
                    if (covered < need) FBOF = true;
                    FOrigin = cursorBefore - moved - FActiveRecord;
                }
            }
        }
    }
    SyncActive();
    PlaceLinksAfterMove(cursorBefore);
    AfterScroll(this);
    return distance > 0 ? moved : -moved;
}

bool TDataSet::IsSequenced() const { return false; }

int TDataSet::GetRecordCount() const {
    if (!GetActive()) return 0;
    if (IsSequenced()) return InternalGetRecordCount();
    return -1;
}

int TDataSet::GetRecNo() const {
    if (!GetActive() || !IsSequenced()) return -1;
    TRecordBuffer* buffer = ActiveBuffer();
    if (!buffer || buffer->Bookmark.empty()) return -1;
    return InternalGetRecNo(*buffer);
}

void TDataSet::SetRecNo(int value) {
    CheckBrowseMode();
    if (!IsSequenced() || FCount == 0) return;
    int count = InternalGetRecordCount();
    value = std::clamp(value, 1, std::max(count, 1));
    int current = GetRecNo();
    if (current > 0) {
        if (value != current) MoveBy(value - current);
        return;
    }
    TBookmark bookmark;
    if (InternalGetBookmarkAt(value, bookmark)) GotoBookmark(bookmark);
}

bool TDataSet::IsEmpty() const { return !GetActive() || (FCount == 0 && FState != dsInsert); }

void TDataSet::UpdateCursorPos() {
    if (FActiveRecord >= FCount) FActiveRecord = FCount - 1;
    SyncActive();
}

// ---------------------------------------------------------------------------
// Editing

void TDataSet::CheckFieldsWritable() const {
    if (!GetCanModify()) DatabaseError("Cannot modify a read-only dataset");
}

void TDataSet::CheckBrowseMode() {
    CheckActive();
    if (FDisableCount == 0) DataEvent(deCheckBrowseMode, 0);
    if (FState != dsBrowse) DoCheckBrowseMode();
}

void TDataSet::DoCheckBrowseMode() {
    switch (FState) {
        case dsEdit:
        case dsInsert:
            UpdateRecord();
            if (FModified) Post();
            else Cancel();
            break;
        default: break;
    }
}

void TDataSet::UpdateRecord() {
    if (!IsEditState(FState)) DatabaseError("Dataset not in edit or insert mode");
    for (TDataSource* source : FDataSources) source->OnUpdateData(source);
    DataEvent(deUpdateRecord, 0);
}

void TDataSet::Edit() {
    CheckActive();
    if (IsEditState(FState)) return;
    if (FCount == 0) {
        Insert();
        return;
    }
    CheckFieldsWritable();
    CheckBrowseMode();
    BeforeEdit(this);
    UpdateCursorPos();
    FOriginal = std::make_unique<TRecordBuffer>(Buf(FActiveRecord));
    FModified = false;
    SetState(dsEdit);
    DataEvent(deRecordChange, 0);
    AfterEdit(this);
}

void TDataSet::Insert() {
    CheckActive();
    CheckFieldsWritable();
    CheckBrowseMode();
    BeforeInsert(this);
    BeforeScroll(this);
    auto rows = LinkRows();
    int capacity = static_cast<int>(FRing.size());
    FInsertReturn = FActiveRecord >= 0 && FActiveRecord < FCount ? Buf(FActiveRecord).Bookmark : TBookmark();
    // Linear copy of the window with the new record at the cursor.
    std::vector<std::unique_ptr<TRecordBuffer>> window;
    for (int i = 0; i < FCount; ++i) window.push_back(std::move(FRing[(FHead + i) % capacity]));
    std::vector<std::unique_ptr<TRecordBuffer>> unused;
    for (auto& slot : FRing)
        if (slot) unused.push_back(std::move(slot));
    int at = std::max(FActiveRecord, 0);
    std::unique_ptr<TRecordBuffer> fresh;
    if (static_cast<int>(window.size()) == capacity) {
        fresh = std::move(window.back());
        window.pop_back();
    } else {
        fresh = std::move(unused.back());
        unused.pop_back();
    }
    window.insert(window.begin() + at, std::move(fresh));
    FRing.clear();
    for (auto& buffer : window) FRing.push_back(std::move(buffer));
    for (auto& buffer : unused) FRing.push_back(std::move(buffer));
    RingResized();
    FHead = 0;
    FCount = static_cast<int>(window.size());
    FActiveRecord = at;
    SyncActive();
    FInsertAppended = false;
    FBOF = FEOF = false;
    StartNewRecord(Buf(FActiveRecord), rows);
}

void TDataSet::StartNewRecord(TRecordBuffer& record, const std::vector<std::pair<TDataLink*, int>>& rows) {
    InitBuffer(record);
    SyncActive();
    InternalInitRecord(record);
    FOriginal.reset();
    FModified = false;
    SetState(dsInsert);
    try {
        DoOnNewRecord();
        FModified = false;
        PrepareRecord(record);
    } catch (...) {
        // The new record goes again; the window returns to what it showed.
        FModified = false;
        FState = dsBrowse;
        if (FInsertAppended) {
            FillFromEnd();
            FBOF = FEOF = FCount == 0;
        } else {
            std::vector<TBookmark> candidates{FInsertReturn};
            for (const TBookmark& bookmark : NeighbourBookmarks(false)) candidates.push_back(bookmark);
            ResyncTo(candidates, FActiveRecord);
        }
        DataEvent(deUpdateState, 0);
        PlaceLinksAfterRebuild(rows);
        throw;
    }
    PlaceLinksAfterRebuild(rows);
    AfterInsert(this);
    AfterScroll(this);
}

void TDataSet::Append() {
    CheckActive();
    CheckFieldsWritable();
    CheckBrowseMode();
    BeforeInsert(this);
    BeforeScroll(this);
    auto rows = LinkRows();
    int capacity = static_cast<int>(FRing.size());
    ClearWindow();
    ExtendBackward(FWindowSize - 1);
    int slot = (FHead + FCount) % capacity;
    TRecordBuffer& record = *FRing[slot];
    ++FCount;
    FActiveRecord = FCount - 1;
    SyncActive();
    FInsertAppended = true;
    FBOF = false;
    FEOF = true;
    // The new record takes the last row of every link's window.
    for (auto& [link, row] : rows) row = link->FWindow.BufferCount - 1;
    StartNewRecord(record, rows);
}

void TDataSet::InternalInitRecord(TRecordBuffer& record) {
    for (int i = 0; i < FFieldDefs->GetCount(); ++i) record.Values[i].Clear();
}

void TDataSet::Post() {
    CheckActive();
    if (!IsEditState(FState)) DatabaseError("Dataset not in edit or insert mode");
    UpdateRecord();
    DataEvent(deCheckBrowseMode, 0);
    BeforePost(this);
    if (!IsEditState(FState)) return;  // a handler cancelled or posted already
    UpdateCursorPos();
    TRecordBuffer& record = Buf(FActiveRecord);
    for (TField* field : FFields->FList)
        if (field->FFieldKind == fkData && field->FRequired && record.Values[field->FSlot].Null)
            DatabaseError("Field '" + field->GetDisplayName() + "' must have a value");
    TRecordBuffer work = record;
    InternalPost(work, FState == dsInsert ? nullptr : FOriginal.get());
    record = std::move(work);
    SyncActive();
    auto rows = LinkRows();
    int index = FActiveRecord;
    std::vector<TBookmark> candidates = NeighbourBookmarks(true);
    FOriginal.reset();
    FModified = false;
    SetState(dsBrowse);
    ResyncTo(candidates, index);
    PlaceLinksAfterRebuild(rows);
    AfterPost(this);
}

void TDataSet::Cancel() {
    CheckActive();
    if (!IsEditState(FState)) return;
    DataEvent(deCheckBrowseMode, 0);
    BeforeCancel(this);
    if (!IsEditState(FState)) return;
    UpdateCursorPos();
    auto rows = LinkRows();
    int index = FActiveRecord;
    std::vector<TBookmark> candidates;
    if (FState == dsEdit) {
        if (FOriginal) Buf(FActiveRecord) = *FOriginal;
        SyncActive();
        candidates = NeighbourBookmarks(true);
    } else {
        // The new record goes; the one it displaced becomes current again.
        if (!FInsertAppended) candidates.push_back(FInsertReturn);
        for (int i = FActiveRecord + 1; i < FCount; ++i) candidates.push_back(Buf(i).Bookmark);
        for (int i = FActiveRecord - 1; i >= 0; --i) candidates.push_back(Buf(i).Bookmark);
        if (FInsertAppended) index = std::max(index - 1, 0);
    }
    bool appended = FState == dsInsert && FInsertAppended;
    FOriginal.reset();
    FModified = false;
    SetState(dsBrowse);
    if (appended) {
        FillFromEnd();
        FBOF = FEOF = FCount == 0;
    } else {
        ResyncTo(candidates, index);
    }
    PlaceLinksAfterRebuild(rows);
    AfterCancel(this);
}

void TDataSet::Delete() {
    CheckActive();
    if (FState == dsInsert) {
        Cancel();
        return;
    }
    if (FCount == 0) DatabaseError("Cannot perform this operation on an empty dataset");
    CheckFieldsWritable();
    DataEvent(deCheckBrowseMode, 0);
    BeforeDelete(this);
    BeforeScroll(this);
    UpdateCursorPos();
    // The record that takes the deleted one's place: the next, else the prior.
    std::vector<std::pair<TBookmark, int>> candidates;
    int index = FActiveRecord;
    if (FActiveRecord + 1 < FCount) {
        candidates.emplace_back(Buf(FActiveRecord + 1).Bookmark, index);
    } else {
        TRecordBuffer next;
        InitBuffer(next);
        TRecordBuffer* pointer = &next;
        if (Fetch(Buf(FActiveRecord).Bookmark, gdForward, 1, &pointer) == 1)
            candidates.emplace_back(next.Bookmark, index);
    }
    if (FActiveRecord > 0) {
        candidates.emplace_back(Buf(FActiveRecord - 1).Bookmark, index - 1);
    } else {
        TRecordBuffer prior;
        InitBuffer(prior);
        TRecordBuffer* pointer = &prior;
        if (Fetch(Buf(FActiveRecord).Bookmark, gdBackward, 1, &pointer) == 1)
            candidates.emplace_back(prior.Bookmark, 0);
    }
    InternalDelete(FState == dsEdit && FOriginal ? *FOriginal : Buf(FActiveRecord));
    auto rows = LinkRows();
    FOriginal.reset();
    FModified = false;
    SetState(dsBrowse);
    bool placed = false;
    for (const auto& [bookmark, at] : candidates) {
        if (FillAround(bookmark, at)) {
            placed = true;
            break;
        }
    }
    FBOF = FEOF = false;
    if (!placed) {
        FillFromStart();
        FBOF = true;
        FEOF = FCount == 0;
    }
    PlaceLinksAfterRebuild(rows);
    AfterDelete(this);
    AfterScroll(this);
}

void TDataSet::Refresh() {
    CheckBrowseMode();
    BeforeRefresh(this);
    InternalRefresh();
    for (TField* field : FFields->FList) field->FLookupCacheItems.clear();
    Resync(true);
    AfterRefresh(this);
}

void TDataSet::ClearFields() {
    if (!IsEditState(FState)) DatabaseError("Dataset not in edit or insert mode");
    for (TField* field : FFields->FList)
        if (field->FFieldKind == fkData) field->Clear();
}

void TDataSet::RecordFieldChanged(TField* field) {
    if (field->FFieldKind == fkData) FModified = true;
    if (FHasCalcFields && !FTempBuffer) {
        if (TRecordBuffer* buffer = ActiveBuffer()) CalculateFields(*buffer);
    }
    DataEvent(deFieldChange, reinterpret_cast<std::intptr_t>(field));
}

// ---------------------------------------------------------------------------
// Calculated fields and filtering

void TDataSet::CalculateFields(TRecordBuffer& record) {
    if (!FHasCalcFields) return;
    TRecordBuffer* savedBuffer = FTempBuffer;
    TDataSetState savedState = FState;
    FTempBuffer = &record;
    SyncActive();
    FState = dsCalcFields;
    TFinally restore([&] {
        FTempBuffer = savedBuffer;
        SyncActive();
        FState = savedState;
    });
    int defs = FFieldDefs->GetCount();
    for (int i = defs; i < static_cast<int>(record.Values.size()); ++i) record.Values[i].Clear();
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
    if (static_cast<int>(record.Values.size()) < FValueCount) record.Values.resize(FValueCount);
    PrepareRecord(record);
    return FilterAccepts(record);
}

const TFilterNode* TDataSet::GetFilterExpression() const { return FFiltered ? FFilterTree.get() : nullptr; }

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
        if (node.Left) result->Left = bind(*node.Left);
        if (node.Right) result->Right = bind(*node.Right);
        if ((node.Kind == fnCompare || node.Kind == fnLike) && result->Left && result->Right) {
            auto& l = *result->Left;
            auto& r = *result->Right;
            if (l.Kind == fnField && r.Kind == fnConstant) r.Value = ConvertLiteral(r.Value, l.Field);
            if (r.Kind == fnField && l.Kind == fnConstant) l.Value = ConvertLiteral(l.Value, r.Field);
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
    auto tree = ParseFilterExpression(value);
    FFilterText = value;
    FFilterTree = std::move(tree);
    if (FFiltered) FilterChanged();
}

void TDataSet::SetFiltered(bool value) {
    if (value == FFiltered) return;
    if (GetActive()) CheckBrowseMode();
    FFiltered = value;
    FilterChanged();
}

void TDataSet::SetFilterOptions(TFilterOptions value) {
    if (value == FFilterOptions) return;
    FFilterOptions = value;
    if (FFiltered) FilterChanged();
}

// ---------------------------------------------------------------------------
// Master/detail

TDataSource* TDataSet::GetMasterSource() const { return FMasterLink ? FMasterLink->GetDataSource() : nullptr; }

void TDataSet::SetMasterSource(TDataSource* value) {
    if (value == GetMasterSource()) return;
    if (value && value->IsLinkedTo(this)) DatabaseError("Circular datalinks are not allowed");
    if (!FMasterLink) FMasterLink = std::make_unique<TMasterLink>(this);
    if (TDataSource* old = FMasterLink->GetDataSource()) old->RemoveFreeNotification(this);
    FMasterLink->SetDataSource(value);
    if (value) value->FreeNotification(this);
    MasterChanged();
}

void TDataSet::SetMasterFields(const std::string& value) {
    if (value == FMasterFields) return;
    FMasterFields = value;
    MasterChanged();
}

void TDataSet::SetDetailFields(const std::string& value) {
    if (value == FDetailFields) return;
    FDetailFields = value;
    MasterChanged();
}

void TDataSet::UpdateMasterRange() {
    FMasterRange.clear();
    FMasterRangeActive = false;
    if (!FMasterLink || !FMasterLink->GetActive() || Trim(FMasterFields).empty()) return;
    TDataSet* master = FMasterLink->GetDataSet();
    std::vector<TField*> masterFields, detailFields;
    master->GetFieldList(masterFields, FMasterFields);
    GetFieldList(detailFields, Trim(FDetailFields).empty() ? FMasterFields : FDetailFields);
    if (masterFields.size() != detailFields.size())
        DatabaseError("MasterFields and DetailFields of '" + GetName() + "' name different numbers of fields");
    for (std::size_t i = 0; i < masterFields.size(); ++i)
        FMasterRange.push_back({detailFields[i], masterFields[i]->GetAsVariant()});
    FMasterRangeActive = true;
}

void TDataSet::MasterChanged() {
    if (!GetActive()) return;
    std::vector<TMasterRangeItem> old = FMasterRange;
    bool wasActive = FMasterRangeActive;
    UpdateMasterRange();
    bool same = wasActive == FMasterRangeActive && old.size() == FMasterRange.size();
    for (std::size_t i = 0; same && i < old.size(); ++i)
        same = old[i].Field == FMasterRange[i].Field && VarCompare(old[i].Value, FMasterRange[i].Value) == 0 &&
               old[i].Value.VarType() == FMasterRange[i].Value.VarType();
    if (same) return;
    if (IsEditState(FState)) {
        // Keep the pending edit's range until it is posted.
        std::swap(old, FMasterRange);
        FMasterRangeActive = wasActive;
        CheckBrowseMode();
        UpdateMasterRange();
    }
    InternalFilterChanged();
    First();
}

// ---------------------------------------------------------------------------
// Bookmarks

TBookmark TDataSet::GetBookmark() const {
    TRecordBuffer* buffer = ActiveBuffer();
    return buffer ? buffer->Bookmark : TBookmark();
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
    CheckBrowseMode();
    BeforeScroll(this);
    Rebuild([&] {
        if (!FillAround(bookmark, DesiredActiveIndex())) DatabaseError("Record not found");
        FBOF = FEOF = false;
    });
    AfterScroll(this);
}

int TDataSet::CompareBookmarks(const TBookmark& a, const TBookmark& b) const {
    if (a.empty() || b.empty()) return a.empty() == b.empty() ? 0 : (a.empty() ? -1 : 1);
    int result = InternalCompareBookmarks(a, b);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) {
    if (!GetActive() || bookmark.empty()) return false;
    TRecordBuffer record;
    InitBuffer(record);
    if (!InternalGetRecord(bookmark, record)) return false;
    return !EngineFilters() || RecordAccepted(record);
}

// ---------------------------------------------------------------------------
// Searching

int TDataSet::CompareFieldValue(const TField* field, TRecordBuffer& record, const TVariant& value,
                                TLocateOptions options) {
    TRecordBuffer* saved = FTempBuffer;
    FTempBuffer = &record;
    SyncActive();
    TFinally restore([&] {
        FTempBuffer = saved;
        SyncActive();
    });
    TVariant current = field->GetAsVariant();
    if (value.IsClear() || current.IsClear()) return value.IsClear() == current.IsClear() ? 0 : 1;
    bool caseInsensitive = options.Contains(loCaseInsensitive);
    if (options.Contains(loPartialKey) && value.VarType() == varString) {
        std::string text = current.AsString(), prefix = value.AsString();
        return (caseInsensitive ? StartsText(prefix, text) : StartsStr(prefix, text)) ? 0 : 1;
    }
    return VarCompare(current, value, caseInsensitive);
}

bool TDataSet::InternalLocate(const std::vector<TField*>& fields, const std::vector<TVariant>& values,
                              TLocateOptions options, TBookmark& found) {
    constexpr int PageSize = 64;
    std::vector<std::unique_ptr<TRecordBuffer>> page;
    for (int i = 0; i < PageSize; ++i) {
        page.push_back(std::make_unique<TRecordBuffer>());
        InitBuffer(*page.back());
    }
    auto pointers = Pointers(page, PageSize);
    TBookmark from;
    for (;;) {
        int got = Fetch(from, gdForward, PageSize, pointers.data());
        for (int i = 0; i < got; ++i) {
            bool match = true;
            for (std::size_t k = 0; match && k < fields.size(); ++k)
                match = CompareFieldValue(fields[k], *pointers[i], values[k], options) == 0;
            if (match) {
                found = pointers[i]->Bookmark;
                return true;
            }
        }
        if (got < PageSize) return false;
        from = pointers[got - 1]->Bookmark;
    }
}

bool TDataSet::SearchRecord(const std::string& keyFields, const TVariant& keyValues, TLocateOptions options,
                            TBookmark& found) {
    std::vector<TField*> fields;
    GetFieldList(fields, keyFields);
    if (fields.empty()) DatabaseError("No key fields given");
    std::vector<TVariant> values = KeyValueList(keyValues, fields.size());
    return InternalLocate(fields, values, options, found);
}

bool TDataSet::Locate(const std::string& keyFields, const TVariant& keyValues, TLocateOptions options) {
    CheckBrowseMode();
    TBookmark found;
    if (!SearchRecord(keyFields, keyValues, options, found)) return false;
    BeforeScroll(this);
    bool placed = false;
    Rebuild([&] {
        placed = FillAround(found, DesiredActiveIndex());
        if (placed) FBOF = FEOF = false;
    });
    if (placed) AfterScroll(this);
    return placed;
}

TVariant TDataSet::Lookup(const std::string& keyFields, const TVariant& keyValues, const std::string& resultFields) {
    if (!GetActive()) return TVariant::Null();
    TBookmark found;
    if (!SearchRecord(keyFields, keyValues, {}, found)) return TVariant::Null();
    TRecordBuffer record;
    InitBuffer(record);
    if (!InternalGetRecord(found, record)) return TVariant::Null();
    PrepareRecord(record);
    std::vector<TField*> fields;
    GetFieldList(fields, resultFields);
    TRecordBuffer* saved = FTempBuffer;
    FTempBuffer = &record;
    SyncActive();
    TFinally restore([&] {
        FTempBuffer = saved;
        SyncActive();
    });
    if (fields.size() == 1) return fields[0]->GetAsVariant();
    std::vector<TVariant> values;
    for (TField* field : fields) values.push_back(field->GetAsVariant());
    return TVariant(std::move(values));
}

// ---------------------------------------------------------------------------
// Fields

TField* TDataSet::FieldByName(std::string_view name) const { return FFields->FieldByName(name); }

TField* TDataSet::FindField(std::string_view name) const { return FFields->FindField(name); }

void TDataSet::GetFieldNames(TStrings& list) const {
    list.BeginUpdate();
    TFinally end([&] { list.EndUpdate(); });
    list.Clear();
    if (FFields->GetCount() > 0) {
        for (TField* field : FFields->FList) list.Add(field->FFieldName);
        return;
    }
    if (FFieldDefs->GetCount() == 0) FFieldDefs->Update();
    for (const auto& def : *FFieldDefs) list.Add(def->GetName());
}

void TDataSet::GetFieldList(std::vector<TField*>& list, std::string_view fieldNames) const {
    for (const std::string& name : SplitFieldNames(fieldNames)) list.push_back(FieldByName(name));
}

TVariant TDataSet::GetFieldValues(std::string_view fieldNames) const {
    std::vector<TField*> fields;
    GetFieldList(fields, fieldNames);
    if (fields.size() == 1) return fields[0]->GetAsVariant();
    std::vector<TVariant> values;
    for (TField* field : fields) values.push_back(field->GetAsVariant());
    return TVariant(std::move(values));
}

void TDataSet::SetFieldValues(std::string_view fieldNames, const TVariant& values) {
    std::vector<TField*> fields;
    GetFieldList(fields, fieldNames);
    std::vector<TVariant> items = KeyValueList(values, fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) fields[i]->SetAsVariant(items[i]);
}

// ---------------------------------------------------------------------------
// Published properties

VX_PUBLISHED(TDataSet, TComponent) {
    Property("Active", &TDataSet::GetActive, &TDataSet::SetActive).Default(false);
    Property("Filter", &TDataSet::GetFilter, &TDataSet::SetFilter);
    Property("Filtered", &TDataSet::GetFiltered, &TDataSet::SetFiltered).Default(false);
    Property("FilterOptions", &TDataSet::GetFilterOptions, &TDataSet::SetFilterOptions);
    Event("BeforeOpen", &TDataSet::BeforeOpen);
    Event("AfterOpen", &TDataSet::AfterOpen);
    Event("BeforeClose", &TDataSet::BeforeClose);
    Event("AfterClose", &TDataSet::AfterClose);
    Event("BeforeInsert", &TDataSet::BeforeInsert);
    Event("AfterInsert", &TDataSet::AfterInsert);
    Event("BeforeEdit", &TDataSet::BeforeEdit);
    Event("AfterEdit", &TDataSet::AfterEdit);
    Event("BeforePost", &TDataSet::BeforePost);
    Event("AfterPost", &TDataSet::AfterPost);
    Event("BeforeCancel", &TDataSet::BeforeCancel);
    Event("AfterCancel", &TDataSet::AfterCancel);
    Event("BeforeDelete", &TDataSet::BeforeDelete);
    Event("AfterDelete", &TDataSet::AfterDelete);
    Event("BeforeScroll", &TDataSet::BeforeScroll);
    Event("AfterScroll", &TDataSet::AfterScroll);
    Event("BeforeRefresh", &TDataSet::BeforeRefresh);
    Event("AfterRefresh", &TDataSet::AfterRefresh);
    Event("OnCalcFields", &TDataSet::OnCalcFields);
    Event("OnFilterRecord", &TDataSet::OnFilterRecord);
    Event("OnNewRecord", &TDataSet::OnNewRecord);
}

}  // namespace vx
