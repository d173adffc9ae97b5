/*
 * Wraps one producer as a component: most methods hand the call straight on, and the settings,
 * sums and events live in the producer. The component adds what needs a TComponent, namely the end
 * of loading, the notice that the dataset is being freed, and the table of published properties.
 * The two events are fields of the producer, so the table reaches them through member pointers.
 * The class registers itself during static initialisation, together with the function that fills
 * this table and the one that creates an instance.
 */
#include "sumlist/db_sum_list_component.h"

#include "platform/classes/typinfo.h"

namespace vx {

// The producer gets this component as its owner and reads its loading and designing state to
// decide whether it may work.
TDBSumList::TDBSumList(TComponent* owner)
    : TComponent(owner), FSumListProducer(std::make_unique<TDBSumListProducer>(this)) {}

// The producer's destructor gives the dataset its handlers back.
TDBSumList::~TDBSumList() = default;

void TDBSumList::ClearSumValues() { FSumListProducer->ClearSumValues(); }
void TDBSumList::RecalcAll() { FSumListProducer->RecalcAll(); }
void TDBSumList::Activate(bool recalc) { FSumListProducer->Activate(recalc); }
void TDBSumList::Deactivate(bool clear) { FSumListProducer->Deactivate(clear); }
void TDBSumList::SetDataSetEvents() { FSumListProducer->SetDataSetEvents(); }
void TDBSumList::DoSumListChanged() { FSumListProducer->DoSumListChanged(); }
bool TDBSumList::IsSequenced() { return FSumListProducer->IsSequenced(); }
int TDBSumList::RecordCount() { return FSumListProducer->RecordCount(); }
int TDBSumList::GetRecNo() { return FSumListProducer->GetRecNo(); }
void TDBSumList::SetRecNo(int value) { FSumListProducer->SetRecNo(value); }

void TDBSumList::DataSetAfterClose(TDataSet* dataSet) { FSumListProducer->DataSetAfterClose(dataSet); }
void TDBSumList::DataSetAfterEdit(TDataSet* dataSet) { FSumListProducer->DataSetAfterEdit(dataSet); }
void TDBSumList::DataSetAfterInsert(TDataSet* dataSet) { FSumListProducer->DataSetAfterInsert(dataSet); }
void TDBSumList::DataSetAfterOpen(TDataSet* dataSet) { FSumListProducer->DataSetAfterOpen(dataSet); }
void TDBSumList::DataSetAfterPost(TDataSet* dataSet) { FSumListProducer->DataSetAfterPost(dataSet); }
void TDBSumList::DataSetAfterScroll(TDataSet* dataSet) { FSumListProducer->DataSetAfterScroll(dataSet); }
void TDBSumList::DataSetBeforeDelete(TDataSet* dataSet) { FSumListProducer->DataSetBeforeDelete(dataSet); }
void TDBSumList::MasterDataSetAfterScroll(TDataSet* dataSet) {
    FSumListProducer->MasterDataSetAfterScroll(dataSet);
}

bool TDBSumList::GetActive() const { return FSumListProducer->GetActive(); }
void TDBSumList::SetActive(bool value) { FSumListProducer->SetActive(value); }
TDataSet* TDBSumList::GetDataSet() const { return FSumListProducer->GetDataSet(); }

void TDBSumList::SetDataSet(TDataSet* value) {
    FSumListProducer->SetDataSet(value);
    // Null needs no notice. Notification compares the freed component with the current dataset, so
    // a notice from an earlier dataset has no effect.
    if (value) value->FreeNotification(this);
}

bool TDBSumList::GetExternalRecalc() const { return FSumListProducer->GetExternalRecalc(); }
void TDBSumList::SetExternalRecalc(bool value) { FSumListProducer->SetExternalRecalc(value); }
TDBSumCollection* TDBSumList::GetSumCollection() const { return FSumListProducer->GetSumCollection(); }
void TDBSumList::SetSumCollection(const TDBSumCollection* value) { FSumListProducer->SetSumCollection(value); }
bool TDBSumList::GetVirtualRecords() const { return FSumListProducer->GetVirtualRecords(); }
void TDBSumList::SetVirtualRecords(bool value) { FSumListProducer->SetVirtualRecords(value); }
const TNotifyEvent& TDBSumList::GetSumListChanged() const { return FSumListProducer->SumListChanged; }
void TDBSumList::SetSumListChanged(TNotifyEvent value) { FSumListProducer->SumListChanged = std::move(value); }
const TNotifyEvent& TDBSumList::GetOnRecalcAll() const { return FSumListProducer->OnRecalcAll; }
void TDBSumList::SetOnRecalcAll(TNotifyEvent value) { FSumListProducer->OnRecalcAll = std::move(value); }

void TDBSumList::Loaded() {
    // The producer does not work while this component's state holds csLoading, so the inherited
    // Loaded has to run before the producer's.
    TComponent::Loaded();
    FSumListProducer->Loaded();
}

void TDBSumList::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    // The test for a null component matters when no dataset is set: two nulls would otherwise
    // compare equal.
    if (operation == opRemove && component && component == GetDataSet()) SetDataSet(nullptr);
}

// --- published properties ------------------------------------------------------

namespace {

// An event of the inner producer published as the component's own: form
// streams bind it by handler name like any event property.
class TProducerEventProperty : public TPropInfo {
public:
    TProducerEventProperty(std::string name, TNotifyEvent TDBSumListProducer::*field)
        : TPropInfo(std::move(name), TypeInfo<TNotifyEvent>()), FField(field) {}

    bool IsWritable() const override { return true; }
    // No event is reported as having its default value, whether it is bound or not.
    bool IsDefaultValue(const TObject*) const override { return false; }

    // The handler name is returned even when no function is bound. Function then stays empty, and
    // SetMethod accepts such a pair back.
    TMethodValue GetMethod(const TObject* instance) const override {
        const TNotifyEvent& event = EventOf(instance);
        TMethodValue value{event.HandlerName(), {}};
        if (event) value.Function = event.GetFunction();
        return value;
    }

    // The function type is checked before the event is changed, so a handler that does not fit
    // raises an error and leaves the old one bound.
    void SetMethod(TObject* instance, const TMethodValue& value) const override {
        TNotifyEvent& event = EventOf(instance);
        TNotifyEvent::Function function;
        if (value.Function.has_value()) {
            const auto* f = std::any_cast<TNotifyEvent::Function>(&value.Function);
            if (!f)
                throw EPropertyConvertError("The handler " + value.Name + " does not fit the event " + Name() +
                                            ".");
            function = *f;
        }
        // Only a value with neither function nor name clears the event. A name without a function
        // is still bound, so the name is not lost.
        if (!function && value.Name.empty())
            event.Clear();
        else
            event.Bind(std::move(function), value.Name);
    }

private:
    // Gives a writable event even from a const instance, because GetProducer is const but returns
    // a pointer to a non-const producer. An instance of another class goes to InstanceError before
    // the pointer is used.
    TNotifyEvent& EventOf(const TObject* instance) const {
        const auto* list = dynamic_cast<const TDBSumList*>(instance);
        if (!list) InstanceError(instance);
        return list->GetProducer()->*FField;
    }

    TNotifyEvent TDBSumListProducer::*FField;
};

class TDBSumListTable : public TPublishedBuilder<TDBSumList> {
public:
    explicit TDBSumListTable(TClassInfo& info) : TPublishedBuilder(info), FInfo(info) {}

    void Define() {
        // A form that leaves out the default relies on a new producer starting active, so this
        // value must match that initial state.
        Property("Active", &TDBSumList::GetActive, &TDBSumList::SetActive).Default(true);
        Property("ExternalRecalc", &TDBSumList::GetExternalRecalc, &TDBSumList::SetExternalRecalc);
        Property("SumCollection", &TDBSumList::GetSumCollection, &TDBSumList::SetSumCollection);
        Property("DataSet", &TDBSumList::GetDataSet, &TDBSumList::SetDataSet);
        Property("VirtualRecords", &TDBSumList::GetVirtualRecords, &TDBSumList::SetVirtualRecords);
        // Added to the class info directly, because the property object is built here around a
        // pointer to a field of the producer.
        FInfo.AddProperty(
            std::make_unique<TProducerEventProperty>("SumListChanged", &TDBSumListProducer::SumListChanged));
        FInfo.AddProperty(
            std::make_unique<TProducerEventProperty>("OnRecalcAll", &TDBSumListProducer::OnRecalcAll));
    }

private:
    TClassInfo& FInfo;
};

// The reference itself is not needed: its initialiser does the registration. In the creator, an
// owner that is no TComponent becomes null, which gives a component without an owner.
[[maybe_unused]] const TClassInfo& DBSumListClass = RegisterClassInfo(std::make_unique<TClassInfo>(
    "TDBSumList", typeid(TDBSumList), &typeid(TComponent),
    [](TClassInfo& info) { TDBSumListTable(info).Define(); },
    [](const TObject* object) { return dynamic_cast<const TDBSumList*>(object) != nullptr; },
    TClassInfo::ckComponentCreate,
    [](TObject* owner) -> TObject* { return new TDBSumList(dynamic_cast<TComponent*>(owner)); }));

}  // namespace

}  // namespace vx
