// Orders with their customers in the data-aware grid: the titles are
// grouped in two levels ("Customer|Name", "Order|Date", ...), the order
// number stays frozen at the left, the payment method is a key list shown
// as texts and the status a key list shown as small pictures. The orders
// live in an SQLite table: a click on a title sorts them by that column
// (again: the other way round) and marks the title, clicks on the row
// numbers select orders (with Ctrl one more, with Alt+Shift a range, or
// drag over them), a click on a status steps it, and the scroll bar moves
// through the orders.
//
//   grid_paint_demo                      opens the window
//   grid_paint_demo --screenshot F.png   renders once, saves the window's pixels, exits
//   grid_paint_demo --exercise --screenshot F.png
//                                        first sorts by amount, largest first, and
//                                        selects three orders with the mouse
//   grid_paint_demo --pg CONNINFO        shows the table "orders" of a PostgreSQL
//                                        database (a libpq connection string or URI;
//                                        the table is made with the demo's orders
//                                        when it does not exist)

#include <cstdio>
#include <cstring>
#include <functional>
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
#include "platform/win/keys.h"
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

// The orders to show: the ones above, then more made from them (later
// dates, other amounts), enough to scroll through.
std::vector<TOrder> AllOrders() {
    std::vector<TOrder> all(std::begin(Orders), std::end(Orders));
    const int count = int(all.size());
    for (int i = 0; i < 48; ++i) {
        TOrder o = Orders[(i * 5) % count];
        o.No = 10260 + i;
        o.Month = 8 + i / 24;
        o.Day = 1 + i % 24;
        o.Amount = double((i * 3719) % 4000) + (i % 7) * 0.25;
        o.Status = i % 3;
        all.push_back(o);
    }
    return all;
}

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
        for (const TOrder& o : AllOrders())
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
            auto* table = static_cast<TPGTable*>(OpenServerOrders(this));
            FServerData = table;
            FSortBy = [table](const std::string& order) { table->SetIndexFieldNames(order); };
        } else {
            FillLocalOrders();
            FSortBy = [this](const std::string& order) { FData->SetIndexFieldNames(order); };
        }
        FSource = new TDataSource(this);
        FSource->SetDataSet(FServerData ? FServerData : FData);
        BuildGrid();
    }

    TDBGridVX* Grid() const { return FGrid; }

private:
    // The orders in an SQLite database in memory.
    void FillLocalOrders() {
        auto* connection = new TSQLiteConnection(this);
        connection->SetDatabaseName(":memory:");
        connection->Open();
        connection->ExecSQL(
            "CREATE TABLE orders (OrderNo INTEGER PRIMARY KEY, Customer VARCHAR(40), City VARCHAR(30),"
            " OrderDate DATE, Amount CURRENCY, Payment CHAR(1), Status INTEGER)");
        connection->ExecSQL("BEGIN");
        for (const TOrder& o : AllOrders()) {
            char date[16];
            std::snprintf(date, sizeof date, "%04d-%02d-%02d", o.Year, o.Month, o.Day);
            connection->ExecSQL("INSERT INTO orders VALUES (?, ?, ?, ?, ?, ?, ?)",
                                {TVariant(o.No), TVariant(o.Customer), TVariant(o.City), TVariant(date),
                                 TVariant(o.Amount), TVariant(o.Payment), TVariant(o.Status)});
        }
        connection->ExecSQL("COMMIT");
        FData = new TSQLiteTable(this);
        FData->SetConnection(connection);
        FData->SetTableName("orders");
        FData->SetIndexFieldNames("OrderDate;OrderNo");
        // Numbered records: the scroll bar's thumb shows where the order is.
        FData->SetSequenced(true);
        FData->Open();
    }

    // A title click sorts by its column, ascending first and then the other
    // way round on each click; the title shows the order.
    void SortByTitle(TColumnVX* column) {
        const bool ascending = column->GetTitle()->GetSortMarker() != smDownVx;
        FSortBy(column->GetFieldName() + (ascending ? "" : " DESC"));
        for (TCollectionItem* item : *FGrid->GetColumns()) {
            auto* c = static_cast<TColumnVX*>(item);
            c->GetTitle()->SetSortMarker(c != column ? smNoneVx : ascending ? smDownVx : smUpVx);
        }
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
        FGrid->SetOptions(FGrid->GetOptions() + dgMultiSelect);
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
            column->GetTitle()->SetTitleButton(true);
        }
        FGrid->OnTitleBtnClick = [this](TObject*, int, TColumnVX* column) { SortByTitle(column); };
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

    TSQLiteTable* FData = nullptr;
    TDataSet* FServerData = nullptr;
    std::function<void(const std::string&)> FSortBy;
    TDataSource* FSource = nullptr;
    std::unique_ptr<TImageList> FStatusImages;
    TDBGridVX* FGrid = nullptr;
};

// The gestures of --exercise, as a user makes them: two clicks on the
// "Amount" title (ascending, then largest first), then a click on the row
// number of the second row and Ctrl+clicks on the fourth and fifth.
void Exercise(TPaintDemoForm& form) {
    TSimulator sim;
    TDBGridVX* grid = form.Grid();
    HWND wnd = grid->GetHandle();
    auto centre = [&](int col, int row) {
        const TRect r = grid->CellRect(col, row);
        return TPoint{(r.Left + r.Right) / 2, r.Bottom - 4};
    };
    auto click = [&](TPoint p, TShiftState shift = {}) {
        sim.Click(wnd, p, mbLeft, shift);
        sim.Manager().ForgetLastClick();
    };
    const int amount = grid->DataToRawColumn(4);
    click(centre(amount, 0));
    click(centre(amount, 0));
    click(centre(0, 2));
    click(centre(0, 4), {ssCtrl});
    click(centre(0, 5), {ssCtrl});
    sim.ProcessMessages();
    std::printf("sorted by \"%s\", %d orders selected\n",
                static_cast<TSQLiteTable*>(grid->GetDataSource()->GetDataSet())->GetIndexFieldNames().c_str(),
                grid->GetBookmarks()->GetCount());
}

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
        {"grid_paint_demo", "Orders", {"--exercise"}, "[--pg CONNINFO] [--exercise] [--screenshot FILE.png]"},
        static_cast<int>(args.size()), args.data(), [](TPaintDemoForm& form, const examples::TExampleArgs& args) {
            if (args.Has("--exercise") && PGConnectionString.empty()) Exercise(form);
            return examples::SaveWindowShot(form.GetHandle(), args.Screenshot);
        });
}
