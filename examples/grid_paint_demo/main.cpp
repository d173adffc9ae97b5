// Orders with their customers in the data-aware grid: the titles are
// grouped in two levels ("Customer|Name", "Order|Date", ...), the order
// number stays frozen at the left, the orders are marked sorted by date,
// the payment method is a key list shown as texts and the status a key
// list shown as small pictures. The grid shows the orders only: moving
// through them with the keys or the mouse, stepping a status and editing
// are still to come.
//
//   grid_paint_demo                      opens the window
//   grid_paint_demo --screenshot F.png   renders once, saves the window's pixels, exits
//   grid_paint_demo --pg CONNINFO        shows the table "orders" of a PostgreSQL
//                                        database (a libpq connection string or URI;
//                                        the table is made with the demo's orders
//                                        when it does not exist)

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "grid/db_grid_vx.h"
#include "examples/common/run_example.h"
#include "platform/controls/controls.h"
#include "platform/db/db.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/imagelist.h"
#include "platform/rtl/datetime.h"
#include "platform/win/simulator.h"

using namespace vx;

namespace {

struct TOrder {
    int No;
    const char* Customer;
    const char* City;
    int Year, Month, Day;
    double Amount;
    const char* Payment;
    int Status;  // 0 open, 1 paid, 2 overdue
};

const TOrder Orders[] = {
    {10248, "Vins et alcools Chevalier", "Reims", 2024, 7, 4, 440.00, "T", 1},
    {10249, "Toms Spezialitaeten", "Muenster", 2024, 7, 5, 1863.40, "C", 1},
    {10250, "Hanari Carnes", "Rio de Janeiro", 2024, 7, 8, 1552.60, "T", 0},
    {10251, "Victuailles en stock", "Lyon", 2024, 7, 8, 654.06, "K", 1},
    {10252, "Supremes delices", "Charleroi", 2024, 7, 9, 3597.90, "T", 2},
    {10253, "Hanari Carnes", "Rio de Janeiro", 2024, 7, 10, 1444.80, "C", 0},
    {10254, "Chop-suey Chinese", "Bern", 2024, 7, 11, 556.62, "K", 1},
    {10255, "Richter Supermarkt", "Geneve", 2024, 7, 12, 2490.50, "T", 2},
    {10256, "Wellington Importadora", "Resende", 2024, 7, 15, 517.80, "C", 0},
    {10257, "Hilarion-Abastos", "San Cristobal", 2024, 7, 16, 1119.90, "T", 1},
    {10258, "Ernst Handel", "Graz", 2024, 7, 17, 1614.88, "K", 0},
    {10259, "Centro comercial Moctezuma", "Mexico D.F.", 2024, 7, 18, 100.80, "C", 1},
};

// A filled dot of colour on a transparent square, for the status column.
void AddDot(TImageList& list, TColor color) {
    const int size = list.GetWidth();
    TBitmap picture;
    picture.SetSize(size, size);
    TCanvas* canvas = picture.GetCanvas();
    canvas->GetBrush()->SetColor(clFuchsia);
    canvas->FillRect({0, 0, size, size});
    canvas->GetBrush()->SetColor(color);
    canvas->GetPen()->SetColor(clGray);
    const int r = size / 2;
    std::vector<TPoint> octagon;
    const int c = r / 2;
    octagon = {{c, 0}, {size - 1 - c, 0}, {size - 1, c}, {size - 1, size - 1 - c},
               {size - 1 - c, size - 1}, {c, size - 1}, {0, size - 1 - c}, {0, c}};
    canvas->Polygon(octagon);
    list.AddMasked(&picture, clFuchsia);
}

// The PostgreSQL database to show instead of the orders in memory.
std::string PGConnectionString;

// The orders on the server: the table "orders", made and filled when it
// is not there.
TDataSet* OpenServerOrders(TComponent* owner) {
    auto* connection = new TPGConnection(owner);
    connection->SetConnectionString(PGConnectionString);
    connection->Open();
    if (!connection->TableExists("orders")) {
        connection->ExecSQL(
            "CREATE TABLE orders (\"OrderNo\" integer PRIMARY KEY, \"Customer\" varchar(40), \"City\" varchar(30),"
            " \"OrderDate\" date, \"Amount\" numeric(12, 2), \"Payment\" char(1), \"Status\" integer)");
        for (const TOrder& o : Orders)
            connection->ExecSQL("INSERT INTO orders VALUES ($1, $2, $3, $4, $5, $6, $7)",
                                {TVariant(o.No), TVariant(o.Customer), TVariant(o.City),
                                 TVariant::FromDateTime(EncodeDate(o.Year, o.Month, o.Day)),
                                 TVariant::FromCurrency(o.Amount), TVariant(o.Payment), TVariant(o.Status)});
    }
    auto* table = new TPGTable(owner);
    table->SetConnection(connection);
    table->SetTableName("orders");
    table->SetIndexFieldNames("OrderDate;OrderNo");
    table->Open();
    return table;
}

class TPaintDemoForm : public TForm {
public:
    explicit TPaintDemoForm(TComponent* owner) : TForm(owner) {
        SetCaption(PGConnectionString.empty() ? "Orders" : "Orders on the server");
        SetBounds(100, 100, 760, 320);
        if (!PGConnectionString.empty()) {
            FServerData = OpenServerOrders(this);
        } else {
            FillMemoryOrders();
        }
        FSource = new TDataSource(this);
        FSource->SetDataSet(FServerData ? FServerData : FData);
        BuildGrid();
    }

private:
    void FillMemoryOrders() {
        FData = new TMemDataSet(this);
        auto& defs = FData->GetFieldDefs();
        defs.Add("OrderNo", ftInteger);
        defs.Add("Customer", ftString, 40);
        defs.Add("City", ftString, 30);
        defs.Add("OrderDate", ftDate);
        defs.Add("Amount", ftCurrency);
        defs.Add("Payment", ftString, 1);
        defs.Add("Status", ftInteger);
        FData->CreateDataSet();
        for (const TOrder& o : Orders) {
            FData->Append();
            FData->FieldByName("OrderNo")->SetAsInteger(o.No);
            FData->FieldByName("Customer")->SetAsString(o.Customer);
            FData->FieldByName("City")->SetAsString(o.City);
            FData->FieldByName("OrderDate")->SetAsDateTime(EncodeDate(o.Year, o.Month, o.Day));
            FData->FieldByName("Amount")->SetAsCurrency(o.Amount);
            FData->FieldByName("Payment")->SetAsString(o.Payment);
            FData->FieldByName("Status")->SetAsInteger(o.Status);
            FData->Post();
        }
        FData->First();
    }

    void BuildGrid() {
        FStatusImages = std::make_unique<TImageList>(11, 11);
        for (TColor color : {TColor(0x00C0FF), TColor(0x40B040), TColor(0x3030E0)}) AddDot(*FStatusImages, color);

        FGrid = new TDBGridVX(this);
        FGrid->SetParent(this);
        FGrid->SetBounds(8, 8, 744, 304);
        FGrid->BeginLayout();
        // Our own columns in place of the grid's made-up ones.
        FGrid->GetColumns()->Clear();
        FGrid->WriteUseMultiTitle(true);
        FGrid->SetOptionsVx({dghFixed3D, dghFrozen3D, dghHighlightFocus, dghClearSelection});
        struct TColumnSetup {
            const char* Field;
            const char* Caption;
            int Width;
        } setups[] = {{"OrderNo", "Order No.", 60},          {"Customer", "Customer|Name", 190},
                     {"City", "Customer|City", 120},        {"OrderDate", "Order|Date", 90},
                     {"Amount", "Order|Amount", 90},        {"Payment", "Order|Payment", 90},
                     {"Status", "Status", 64}};
        for (const TColumnSetup& setup : setups) {
            TColumnVX* column = FGrid->GetColumns()->Add();
            column->SetFieldName(setup.Field);
            column->GetTitle()->SetCaption(setup.Caption);
            column->SetWidth(setup.Width);
        }
        TColumnVX* payment = FGrid->GetColumns()->GetColumn(5);
        payment->GetKeykList()->SetText("C\nK\nT");
        payment->GetPickList()->SetText("Card\nCash\nTransfer");
        TColumnVX* status = FGrid->GetColumns()->GetColumn(6);
        status->GetKeykList()->SetText("0\n1\n2");
        status->SetImageList(FStatusImages.get());
        status->SetAlignment(taCenter);
        FGrid->GetColumns()->GetColumn(0)->SetColor(TColor(0xF4ECE4));
        FGrid->GetColumns()->GetColumn(3)->GetTitle()->SetSortMarker(smDownVx);
        FGrid->SetFrozenCols(1);
        // The footer: the number of orders, a label, the sum of the amounts.
        FGrid->SetFooterRowCount(1);
        FGrid->GetColumns()->GetColumn(0)->GetFooter()->SetValueType(fvtCount);
        TColumnFooterVx* label = FGrid->GetColumns()->GetColumn(1)->GetFooter();
        label->SetValueType(fvtStaticText);
        label->SetValue("orders, total amount");
        FGrid->GetColumns()->GetColumn(4)->GetFooter()->SetValueType(fvtSum);
        FGrid->SetDataSource(FSource);
        FGrid->EndLayout();
        FGrid->GetSumList()->SetActive(true);
        if (FServerData) {
            // The server's rows are shown as they are stored.
            FServerData->MoveBy(2);
        } else {
            // An edit after the first sum: the footer follows it.
            FData->MoveBy(2);
            FData->Edit();
            FData->FieldByName("Amount")->SetAsCurrency(1552.60 + 100);
            FData->Post();
        }
        SetActiveControl(FGrid);
    }

    TMemDataSet* FData = nullptr;
    TDataSet* FServerData = nullptr;
    TDataSource* FSource = nullptr;
    std::unique_ptr<TImageList> FStatusImages;
    TDBGridVX* FGrid = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    // "--pg CONNINFO" is ours; the rest of the command line is the
    // example's common one.
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--pg") == 0 && i + 1 < argc) {
            PGConnectionString = argv[++i];
            continue;
        }
        args.push_back(argv[i]);
    }
    return examples::RunExample<TPaintDemoForm>(
        {"grid_paint_demo", "Orders", {}, "[--pg CONNINFO] [--screenshot FILE.png]"}, static_cast<int>(args.size()),
        args.data());
}
