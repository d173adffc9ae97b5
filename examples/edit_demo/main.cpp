// Orders edited in place in the data-aware grid: the customer is a lookup
// of a customers table, the date drops down a month calendar, the payment
// method is a pick list of texts stored as keys, the note has an ellipsis
// button. Typing a new amount and pressing Down posts it and updates the
// sum in the footer.
//
//   edit_demo                         opens the window (SDL when a display is there)
//   edit_demo --screenshot F.png      renders once, saves the window's pixels, exits
//       --pick        with the payment pick list open (the desktop is saved)
//       --lookup      with the customer lookup list open
//       --calendar    with the date calendar open

#include <string>

#include "examples/common/run_example.h"
#include "grid/db_grid_vx.h"
#include "grid/inplace_edit_vx.h"
#include "platform/controls/controls.h"
#include "platform/db/db.h"
#include "platform/rtl/datetime.h"

using namespace vx;

namespace {

struct TCustomer {
    int ID;
    const char* Name;
    const char* City;
};

const TCustomer Customers[] = {
    {1, "Alfreds Futterkiste", "Berlin"},  {2, "Bon app'", "Marseille"},     {3, "Chop-suey Chinese", "Bern"},
    {4, "Ernst Handel", "Graz"},           {5, "Hanari Carnes", "Rio de Janeiro"},
    {6, "Richter Supermarkt", "Geneve"},   {7, "Vins et alcools Chevalier", "Reims"},
};

struct TOrder {
    int No;
    int Customer;
    int Year, Month, Day;
    double Amount;
    const char* Payment;
    const char* Note;
};

const TOrder Orders[] = {
    {10248, 7, 2024, 7, 4, 440.00, "T", "Deliver before noon"},
    {10249, 4, 2024, 7, 5, 1863.40, "C", ""},
    {10250, 5, 2024, 7, 8, 1552.60, "T", "Gift wrap"},
    {10251, 2, 2024, 7, 8, 654.06, "K", ""},
    {10252, 6, 2024, 7, 9, 3597.90, "T", "Call first"},
    {10253, 5, 2024, 7, 10, 1444.80, "C", ""},
    {10254, 3, 2024, 7, 11, 556.62, "K", ""},
};

// The grid's editor made reachable for the screenshots.
class TDemoGrid : public TDBGridVX {
public:
    using TDBGridVX::TDBGridVX;
    using TDBGridVX::ShowEditor;
};

class TEditDemoForm : public TForm {
public:
    explicit TEditDemoForm(TComponent* owner) : TForm(owner) {
        SetCaption("Orders");
        SetBounds(40, 40, 720, 330);
        FCustomers = new TMemDataSet(this);
        FCustomers->GetFieldDefs().Add("ID", ftInteger);
        FCustomers->GetFieldDefs().Add("Name", ftString, 40);
        FCustomers->GetFieldDefs().Add("City", ftString, 20);
        FCustomers->CreateDataSet();
        for (const TCustomer& c : Customers) {
            FCustomers->Append();
            FCustomers->FieldByName("ID")->SetAsInteger(c.ID);
            FCustomers->FieldByName("Name")->SetAsString(c.Name);
            FCustomers->FieldByName("City")->SetAsString(c.City);
            FCustomers->Post();
        }
        FCustomers->FieldByName("Name")->SetDisplayWidth(24);
        FCustomers->FieldByName("City")->SetDisplayWidth(12);
        FOrders = new TMemDataSet(this);
        auto& defs = FOrders->GetFieldDefs();
        defs.Add("OrderNo", ftInteger);
        defs.Add("CustID", ftInteger);
        defs.Add("OrderDate", ftDate);
        defs.Add("Amount", ftCurrency);
        defs.Add("Payment", ftString, 1);
        defs.Add("Note", ftString, 40);
        for (int i = 0; i < defs.GetCount(); ++i) defs[i]->CreateField(FOrders, FOrders);
        auto* customer = new TStringField(FOrders);
        customer->SetFieldName("Customer");
        customer->SetSize(40);
        customer->SetFieldKind(fkLookup);
        customer->SetKeyFields("CustID");
        customer->SetLookupDataSet(FCustomers);
        customer->SetLookupKeyFields("ID");
        customer->SetLookupResultField("Name");
        customer->SetDataSet(FOrders);
        FOrders->CreateDataSet();
        for (const TOrder& o : Orders) {
            FOrders->Append();
            FOrders->FieldByName("OrderNo")->SetAsInteger(o.No);
            FOrders->FieldByName("CustID")->SetAsInteger(o.Customer);
            FOrders->FieldByName("OrderDate")->SetAsDateTime(EncodeDate(o.Year, o.Month, o.Day));
            FOrders->FieldByName("Amount")->SetAsCurrency(o.Amount);
            FOrders->FieldByName("Payment")->SetAsString(o.Payment);
            FOrders->FieldByName("Note")->SetAsString(o.Note);
            FOrders->Post();
        }
        FOrders->First();
        FSource = new TDataSource(this);
        FSource->SetDataSet(FOrders);

        FGrid = new TDemoGrid(this);
        FGrid->SetParent(this);
        FGrid->SetAlign(alClient);
        TDBGridColumnsVX* columns = FGrid->GetColumns();
        auto add = [&](const char* field, const char* caption, int width) {
            TColumnVX* column = columns->Add();
            column->SetFieldName(field);
            column->GetTitle()->SetCaption(caption);
            column->SetWidth(width);
            return column;
        };
        add("OrderNo", "Order", 60);
        TColumnVX* customerColumn = add("Customer", "Customer", 190);
        customerColumn->SetLookupDisplayFields("Name;City");
        customerColumn->SetDropDownWidth(-1);
        add("OrderDate", "Date", 90);
        TColumnVX* amount = add("Amount", "Amount", 90);
        amount->GetFooter()->SetValueType(fvtSum);
        TColumnVX* payment = add("Payment", "Payment", 90);
        payment->GetKeykList()->SetText("C\nK\nT");
        payment->GetPickList()->SetText("Cash\nCredit card\nTransfer");
        add("Note", "Note", 150)->SetButtonStyle(cbsEllipsis);
        FGrid->SetFooterRowCount(1);
        FGrid->SetDataSource(FSource);
        FGrid->GetSumList()->SetActive(true);
        SetActiveControl(FGrid);
    }

    // Opens the editor on a column and drops its list down.
    bool DropDown(int dataCol) {
        FOrders->MoveBy(2);
        FGrid->SetSelectedIndex(dataCol);
        FGrid->ShowEditor();
        auto* editor = dynamic_cast<TDBGridInplaceEdit*>(FGrid->GetInplaceEditor());
        if (!editor) return false;
        editor->DropDown();
        Application->ProcessMessages();
        return editor->GetListVisible();
    }

private:
    TMemDataSet* FCustomers = nullptr;
    TMemDataSet* FOrders = nullptr;
    TDataSource* FSource = nullptr;
    TDemoGrid* FGrid = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    return examples::RunExample<TEditDemoForm>(
        {"edit_demo", "Orders", {"--pick", "--lookup", "--calendar"},
         "[--screenshot FILE.png [--pick | --lookup | --calendar]]"},
        argc, argv, [](TEditDemoForm& form, const examples::TExampleArgs& args) {
            int column = -1;
            if (args.Has("--pick")) column = 4;
            if (args.Has("--lookup")) column = 1;
            if (args.Has("--calendar")) column = 2;
            if (column < 0) return examples::SaveWindowShot(form.GetHandle(), args.Screenshot);
            return form.DropDown(column) && examples::SaveDesktopShot(args.Screenshot);
        });
}
