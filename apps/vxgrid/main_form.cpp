/*
 * Runs the browsing window: it opens an SQLite file, lists its tables, shows one of them in the
 * grid, and sorts, filters, edits, deletes and exports its rows. ChooseTable switches tables:
 * CloseTable takes the old one down, ShowTable builds dataset, columns and layout, and StartCount
 * begins counting. Commands that change the set of rows or their order start the count anew, and
 * FKnownCount is -1 until it arrives. FBusy keeps UpdateStatus quiet during long work, and
 * FCancelRequested carries an Esc out of it.
 */
#include "apps/vxgrid/main_form.h"

#include <chrono>
#include <filesystem>
#include <thread>
#include <system_error>

#include "apps/vxgrid/csv_export.h"
#include "platform/controls/dialogs.h"
#include "platform/db/sqlite_catalogue.h"
#include "grid/inplace_edit_vx.h"
#include "platform/inifiles/reginifile.h"
#include "platform/rtl/finally.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/window_manager.h"
#include "platform/win/winapi.h"

namespace vx::vxgrid {

namespace {

// Above this many rows (by the cheap estimate) the footers' sums are not
// kept: computing them reads every row, on each change of the filter.
constexpr std::int64_t LiveSumsRowLimit = 2'000'000;
// Numbers the records once an edit that was going on when the count
// arrived has ended.
constexpr UINT WM_VXGRID_NUMBER = WM_USER + 0x51;
// Counts anew after records were deleted other than by the window's own
// command (the grid's Ctrl+Del in a cell).
constexpr UINT WM_VXGRID_RECOUNT = WM_USER + 0x52;
constexpr int TableListWidth = 180;
// Characters a lookup column shows at first.
constexpr int LookupDisplayWidth = 24;
constexpr int FilterBarHeight = 30;
// A column is widened for its footer's sum up to this width.
constexpr int MaxFooterFitWidth = 260;
// Long work shows its progress this often.
constexpr std::chrono::milliseconds ProgressInterval{100};
// A count refused because the database changed meanwhile is tried again
// this often before the table is counted in the window's thread.
constexpr int CountTries = 3;
// A select-all reports its progress every so many rows.
constexpr std::int64_t SelectProgressEvery = 2000;
// Above this many selected rows (not all of them) the status bar gives no
// sum: it would read each row by itself.
constexpr int SelectionSumLimit = 100'000;
// The selection's sum made in the database keeps this many decimals.
constexpr std::int64_t SelectionSumScale = 10000;

// The settings store's file under $XDG_CONFIG_HOME.
constexpr const char* SettingsKey = "vxgrid";

// A caption for a column name that ends in "_id" refers to the row it names.
std::string LookupCaption(const std::string& column) {
    // "customer_id" becomes "customer". A column called just "_id" keeps its name, since nothing
    // would be left of it.
    if (column.size() > 3 && SameText(column.substr(column.size() - 3), "_id"))
        return column.substr(0, column.size() - 3);
    return column;
}

// Two check boxes, clear and ticked, for boolean columns.
void AddCheckBox(TImageList& list, bool checked) {
    const int size = list.GetWidth();
    TBitmap picture;
    picture.SetSize(size, size);
    TCanvas* canvas = picture.GetCanvas();
    canvas->GetBrush()->SetColor(clFuchsia);
    canvas->FillRect({0, 0, size, size});
    canvas->GetBrush()->SetColor(clWindow);
    canvas->GetPen()->SetColor(clGray);
    canvas->Rectangle(0, 0, size, size);
    if (checked) {
        canvas->GetPen()->SetColor(TColor(0x206020));
        // The tick is drawn twice, the second time one pixel lower, to make it thicker. At size 13
        // the first stroke runs from 2,5 through 5,9 to 10,2.
        for (int d = 0; d < 2; ++d) {
            canvas->MoveTo(2, size / 2 - 1 + d);
            canvas->LineTo(size / 2 - 1, size - 4 + d);
            canvas->LineTo(size - 3, 2 + d);
        }
    }
    list.AddMasked(&picture, clFuchsia);
}

// Puts a comma wherever the number of digits still to come is a multiple of three: 1234567 gets
// one before the 2 and one before the 5, giving 1,234,567. The sign is set aside first so that it
// does not count as a digit.
std::string Thousands(std::int64_t value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

}  // namespace

std::string LayoutSectionFor(const std::string& databasePath, const std::string& table) {
    // Section names keep to letters, digits and a few marks; anything else
    // (brackets, '=', line breaks, non-ASCII) is written as %XX.
    std::error_code ec;
    // Resolving the path lets one file reached by different spellings share one layout. Where it
    // cannot be resolved, the path is used as it was given.
    std::string path = std::filesystem::weakly_canonical(databasePath, ec).string();
    if (ec || path.empty()) path = databasePath;
    const std::string raw = path + "|" + table;
    std::string section = "layout:";
    static const char* hex = "0123456789ABCDEF";
    // The bytes are taken as unsigned because they index the hex digits below. A space becomes %20
    // and a two-byte letter two such groups. The percent sign is itself written as %25, so two
    // different names cannot end up as the same section.
    for (unsigned char c : raw) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '.' ||
            c == '_' || c == '-' || c == '|')
            section += static_cast<char>(c);
        else {
            section += '%';
            section += hex[c >> 4];
            section += hex[c & 15];
        }
    }
    return section;
}

TVxGridForm::TVxGridForm(TComponent* owner) : TForm(owner) {
    SetCaption("vxgrid");
    SetBounds(40, 40, 1280, 800);
    FCheckImages = std::make_unique<TImageList>(13, 13);
    // Clear first, ticked second: the order must match the "False", "True" list that SetUpGrid
    // gives boolean columns.
    AddCheckBox(*FCheckImages, false);
    AddCheckBox(*FCheckImages, true);
    BuildControls();
    BuildMenus();
    // The count's answer comes back through the window system's queue.
    FCounter = std::make_unique<TSQLiteRowCounter>([](std::function<void()> call) { PostThreadCall(std::move(call)); });
    // What fails in the grid's own handling (a refused post from its
    // editor, text a field cannot take) reaches the user as the commands'
    // errors do.
    if (Application && !Application->OnException) {
        // Taken only while nobody else handles application errors. The flag remembers this, so the
        // destructor clears the handler only when it is this window's own.
        Application->OnException = [this](TObject*, const std::exception& e) { ReportError(e.what()); };
        FReportsApplicationErrors = true;
    }
}

TVxGridForm::~TVxGridForm() {
    if (FReportsApplicationErrors && Application) Application->OnException = nullptr;
    // No count may answer a window that is going.
    FCounter.reset();
    // The owned components go after this part of the form: none may call
    // back into it meanwhile.
    FSource->OnDataChange = nullptr;
    FSource->OnStateChange = nullptr;
    FTableList->OnClick = nullptr;
    FFilterEdit->OnKeyDown = nullptr;
    FGrid->OnTitleBtnClick = nullptr;
    FGrid->OnKeyUp = nullptr;
    FGrid->OnMouseUp = nullptr;
    // UpdateStatus and LongWorkProgress test this pointer, so a late call while the owned
    // components go does not touch the bar.
    FStatusBar = nullptr;
}

// The aligned controls are made from the edges inwards: the two top bars, the status bar and the
// table list, then the grid, which fills what is left. The form owns every control, while the
// filter's label, box and error text have the filter bar as their parent and move with it. The
// data source is made before the grid that is connected to it.
void TVxGridForm::BuildControls() {
    FMenuBar = new TVxMenuBar(this);
    FMenuBar->SetAlign(alTop);
    FMenuBar->SetParent(this);

    auto* bar = new TCustomControl(this);
    bar->SetColor(clBtnFace);
    bar->SetHeight(FilterBarHeight);
    bar->SetAlign(alTop);
    bar->SetParent(this);
    FFilterBar = bar;
    FFilterLabel = new TVxLabel(this);
    FFilterLabel->SetLabelText("Filter:");
    FFilterLabel->SetColor(clBtnFace);
    FFilterLabel->SetBounds(8, 4, 44, 22);
    FFilterLabel->SetParent(bar);
    FFilterEdit = new TEdit(this);
    FFilterEdit->SetBounds(56, 4, 420, 22);
    FFilterEdit->SetParent(bar);
    FFilterEdit->OnKeyDown = [this](TObject* sender, int& key, TShiftState shift) { FilterKeyDown(sender, key, shift); };
    FFilterError = new TVxLabel(this);
    FFilterError->SetColor(clBtnFace);
    FFilterError->SetTextColor(TColor(0x0000C0));
    FFilterError->SetBounds(486, 4, 780, 22);
    FFilterError->SetParent(bar);

    FStatusBar = new TVxStatusBar(this);
    FStatusBar->SetAlign(alBottom);
    FStatusBar->SetParent(this);

    FTableList = new TListBox(this);
    FTableList->SetWidth(TableListWidth);
    FTableList->SetAlign(alLeft);
    FTableList->SetParent(this);
    FTableList->OnClick = [this](TObject* sender) { TableListClick(sender); };

    FSource = new TDataSource(this);
    FSource->OnDataChange = [this](TObject* sender, TField* field) { DataChange(sender, field); };
    FSource->OnStateChange = [this](TObject* sender) { StateChange(sender); };

    FGrid = new TDBGridVX(this);
    FGrid->SetName("Grid");
    FGrid->SetAlign(alClient);
    FGrid->SetParent(this);
    TDBGridOptions options = FGrid->GetOptions();
    // The commands on several rows (select all, delete, the selection's sum) work on the bookmark
    // list that this option lets the user fill.
    options += dgMultiSelect;
    options += dgAlwaysShowSelection;
    FGrid->SetOptions(options);
    FGrid->SetOptionsVx({dghFixed3D, dghFrozen3D, dghFooter3D, dghHighlightFocus, dghClearSelection});
    FGrid->SetDataSource(FSource);
    // The selection changes with keys and clicks, after the move they make.
    FGrid->OnKeyUp = [this](TObject*, int&, TShiftState) { UpdateStatus(); };
    FGrid->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { UpdateStatus(); };
    FGrid->OnTitleBtnClick = [this](TObject* sender, int acol, TColumnVX* column) {
        TitleBtnClick(sender, acol, column);
    };
    SetActiveControl(FGrid);
}

void TVxGridForm::BuildMenus() {
    // Each entry keeps its own copy of the action and belongs to its menu. The shortcut set here
    // is what IsShortCut later finds through the menu bar.
    auto item = [](TMenu* menu, const std::string& caption, const std::string& shortCut,
                   std::function<void()> action) {
        auto* entry = new TMenuItem(menu);
        entry->SetCaption(caption);
        if (!shortCut.empty()) entry->SetShortCut(TextToShortCut(shortCut));
        entry->OnClick = [action = std::move(action)](TObject*) { action(); };
        menu->GetItems()->Add(entry);
        return entry;
    };
    auto line = [](TMenu* menu) {
        auto* entry = new TMenuItem(menu);
        entry->SetCaption("-");
        menu->GetItems()->Add(entry);
    };
    TPopupMenu* file = FMenuBar->AddMenu("&File");
    item(file, "&Open...", "Ctrl+O", [this] {
        std::string path;
        if (AskOpenFile("Open an SQLite database file:", path)) OpenDatabase(path);
    });
    item(file, "&Export CSV...", "Ctrl+E", [this] {
        // Offers the table's name as the file name; the user can change it in the box.
        std::string path = FTableName + ".csv";
        if (AskOpenFile("Export the shown rows as CSV to:", path)) ExportCsv(path);
    });
    line(file);
    item(file, "&Quit", "Ctrl+Q", [this] { Close(); });
    TPopupMenu* edit = FMenuBar->AddMenu("&Edit");
    item(edit, "&Insert record", "Ins", [this] { InsertRecord(); });
    item(edit, "&Post record", "Ctrl+Enter", [this] { PostRecord(); });
    item(edit, "&Delete selected", "Ctrl+Del", [this] { DeleteSelectedRows(); });
    line(edit);
    item(edit, "Select &all", "Ctrl+A", [this] { SelectAllRows(); });
    TPopupMenu* view = FMenuBar->AddMenu("&View");
    item(view, "&Refresh", "F5", [this] { RefreshData(); });
    item(view, "&Filter", "Ctrl+F", [this] { FFilterEdit->SetFocus(); });
}

// Decides whether a key belongs to the menu or to the box being typed in. In the filter box and
// the cell editor Ins, Del, Ctrl+A and Ctrl+Del bypass the menu, so Del removes a character and
// not a record. Other shortcuts, such as F5 or Ctrl+F, still reach the menu from there.
bool TVxGridForm::IsShortCut(int key, TShiftState shift) {
    // In the filter box and in the grid's cell editor the editing keys are
    // the box's own.
    const bool inFilter = GetActiveControl() == FFilterEdit && FFilterEdit->Focused();
    const bool inCell = FGrid->GetEditorMode() && FGrid->GetInplaceEditor() && FGrid->GetInplaceEditor()->Focused();
    if (inFilter || inCell) {
        // Shift is not looked at, so Shift+Ins and Shift+Del stay with the box too.
        const bool plain = !shift.Contains(ssCtrl) && !shift.Contains(ssAlt);
        if (plain && (key == VK_INSERT || key == VK_DELETE)) return TForm::IsShortCut(key, shift);
        if (shift.Contains(ssCtrl) && (key == VK_A || key == VK_DELETE)) return TForm::IsShortCut(key, shift);
        // Ctrl+Enter clicks a cell's button; elsewhere it posts the record
        // with the text typed into the cell.
        auto* editor = dynamic_cast<TDBGridInplaceEdit*>(FGrid->GetInplaceEditor());
        if (inCell && shift == TShiftState{ssCtrl} && key == VK_RETURN && editor && editor->GetEditStyle() == esEllipsis)
            return TForm::IsShortCut(key, shift);
    }
    if (FMenuBar->HandleShortCut(key, shift)) return true;
    return TForm::IsShortCut(key, shift);
}

// The layout is saved while the table is still open. A failure is reported but does not keep the
// window from closing. The program ends only when this is the application's main form.
void TVxGridForm::DoClose(TCloseAction& action) {
    try {
        SaveLayout();
    } catch (const std::exception& e) {
        ReportError(std::string("The column layout could not be saved: ") + e.what());
    }
    TForm::DoClose(action);
    if (Application && Application->GetMainForm() == this) Application->Terminate();
}

// Keeps the message for TakeErrors and shows it in the status bar before anyone is asked to react.
// With OnReportError set no dialog opens, which lets a run without a user go on; otherwise the
// call returns only after the dialog is answered.
void TVxGridForm::ReportError(const std::string& message) {
    FErrors.push_back(message);
    ShowMessageText(message);
    if (OnReportError) {
        OnReportError(message);
        return;
    }
    MessageDlg(message, mtError, {mbOK});
}

// Swapping empties the stored list, so each error is handed out once.
std::vector<std::string> TVxGridForm::TakeErrors() {
    std::vector<std::string> errors;
    errors.swap(FErrors);
    return errors;
}

void TVxGridForm::ShowMessageText(const std::string& text) {
    FMessage = text;
    UpdateStatus();
}

bool TVxGridForm::AskOpenFile(const std::string& prompt, std::string& path) {
    // A small modal form with the prompt and an edit: Enter takes the text,
    // Esc cancels.
    TForm dialog(nullptr);
    dialog.SetCaption("vxgrid");
    dialog.SetBorderStyle(bsDialog);
    dialog.SetBounds(GetLeft() + 80, GetTop() + 80, 520, 96);
    auto* label = new TVxLabel(&dialog);
    label->SetLabelText(prompt);
    label->SetBounds(10, 8, 500, 20);
    label->SetParent(&dialog);
    auto* box = new TEdit(&dialog);
    box->SetBounds(10, 34, 496, 24);
    // path serves both ways: it is the text offered and, after Enter, the text typed. Esc leaves
    // it unchanged. Enter on an empty box also answers false, so callers need not test for an
    // empty path.
    box->SetText(path);
    box->SetParent(&dialog);
    box->OnKeyDown = [&dialog](TObject*, int& key, TShiftState) {
        if (key == VK_RETURN) dialog.SetModalResult(mrOk);
        if (key == VK_ESCAPE) dialog.SetModalResult(mrCancel);
    };
    dialog.SetActiveControl(box);
    if (dialog.ShowModal() != mrOk) return false;
    path = box->GetText();
    return !path.empty();
}

// --- the database and its tables ------------------------------------------------------

bool TVxGridForm::OpenDatabase(const std::string& path, const std::string& table) {
    // The new connection is opened and its tables are read before the old one is touched, so a
    // file that cannot be used leaves the table on screen as it is. The calls with ec report
    // through it and do not raise.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        ReportError("The file " + path + " does not exist.");
        return false;
    }
    if (std::filesystem::is_directory(path, ec)) {
        ReportError(path + " is a folder, not a database file.");
        return false;
    }
    auto* connection = new TSQLiteConnection(this);
    std::vector<std::string> tables;
    try {
        connection->SetDatabaseName(path);
        // Must come before Open, so that a path which disappears after the check above is not
        // answered with a new, empty database.
        connection->SetCreateIfMissing(false);
        connection->Open();
        tables = connection->Tables();
    } catch (const std::exception& e) {
        delete connection;
        ReportError("Cannot open " + path + ": " + e.what());
        return false;
    }
    if (tables.empty()) {
        delete connection;
        ReportError("The database " + path + " holds no tables or views.");
        return false;
    }
    // The table goes before the connection it reads through. CloseTable also saves the layout,
    // which still needs the old FDatabasePath, so the path is changed only afterwards.
    CloseTable();
    delete FConnection;
    FConnection = connection;
    FDatabasePath = path;
    SetCaption(std::filesystem::path(path).filename().string() + " - vxgrid");
    FillTableList();
    std::string first = table;
    if (first.empty()) first = tables.front();
    // When the table asked for cannot be shown, the first one is shown in its place, but the
    // answer stays false because the request was not met.
    if (!ChooseTable(first) && first != tables.front()) return ChooseTable(tables.front()) && false;
    return !FTableName.empty();
}

void TVxGridForm::FillTableList() {
    FTableList->Clear();
    if (!FConnection) return;
    for (const std::string& name : FConnection->Tables()) FTableList->GetItems()->Add(name);
}

void TVxGridForm::TableListClick(TObject*) {
    const int index = FTableList->GetItemIndex();
    // FChangingTable is set while ChooseTable itself moves the list's selection, so that move does
    // not start a second change of table.
    if (index < 0 || FChangingTable) return;
    const std::string name = (*FTableList->GetItems())[index];
    if (!SameText(name, FTableName)) ChooseTable(name);
}

bool TVxGridForm::ChooseTable(const std::string& table) {
    if (!FConnection) {
        ReportError("No database is open.");
        return false;
    }
    std::string stored;
    try {
        // From here on the name as the database returns it is used, both to find the entry in the
        // list and for the layout's section.
        stored = FConnection->CheckTableName(table);
    } catch (const std::exception& e) {
        ReportError(e.what());
        return false;
    }
    if (FTable && FTable->GetActive()) {
        try {
            // Posts a record still being edited. This has to succeed before CloseTable: if the
            // post is refused, the old table stays open with what the user typed.
            FTable->CheckBrowseMode();
        } catch (const std::exception& e) {
            ReportError("The record being edited could not be saved: " + std::string(e.what()));
            return false;
        }
    }
    CloseTable();
    FMessage.clear();
    try {
        ShowTable(stored);
    } catch (const std::exception& e) {
        // ShowTable sets FTable early, so whatever it had built when it raised is found and
        // removed here.
        CloseTable();
        ReportError("Cannot show " + stored + ": " + e.what());
        return false;
    }
    FChangingTable = true;
    // Clears the flag on every way out; left set, it would make TableListClick ignore the user's
    // clicks.
    TFinally done([this] { FChangingTable = false; });
    FTableList->SetItemIndex(FTableList->GetItems()->IndexOf(stored));
    StartCount();
    UpdateStatus();
    return true;
}

// Takes the shown table down; with none open it only resets the state. The count is cancelled
// first, so its answer cannot meet a deleted table. The layout is saved while the columns and
// FTableName still exist, the grid is emptied, and the dataset is detached from the source before
// it is deleted.
void TVxGridForm::CloseTable() {
    if (FCounter) FCounter->Cancel();
    if (FTable) {
        try {
            SaveLayout();
        } catch (const std::exception&) {
            // The layout is a convenience; a failure to keep it costs nothing else.
        }
        // The old table's sums and columns go before the grid meets another
        // dataset.
        FGrid->GetSumList()->SetActive(false);
        FStaticCountField.clear();
        FGrid->BeginLayout();
        FGrid->SetFrozenCols(0);
        FGrid->GetColumns()->Clear();
        FGrid->SetFooterRowCount(0);
        FGrid->EndLayout();
        FSource->SetDataSet(nullptr);
        delete FTable;
        FTable = nullptr;
    }
    // These go after the table, whose lookup fields refer to them.
    for (TSQLiteTable* lookup : FLookupTables) delete lookup;
    FLookupTables.clear();
    FTableName.clear();
    FSchema = {};
    FKnownCount = -1;
    FCountPending = false;
    FFilterEdit->SetText("");
    FFilterError->SetLabelText("");
}

void TVxGridForm::ShowTable(const std::string& table) {
    FSchema = ReadTableSchema(*FConnection, table);
    auto* data = new TSQLiteTable(this);
    // Set before the steps that may raise, so that CloseTable can delete a dataset that is only
    // half set up.
    FTable = data;
    data->SetConnection(FConnection);
    data->SetTableName(table);
    // An order an index serves pages through the index; any other is
    // sorted once into a key list the pages are read from by position.
    data->SetOrderMode(omAuto);
    data->OnSortProgress = [this](TObject*, std::int64_t steps, bool& abort) {
        // LongWorkProgress stands first so that progress is shown even when the sort may not be
        // cancelled, as while ApplyFilter puts an old filter back.
        if (LongWorkProgress("Sorting\u2026 (" + Thousands(steps) + " steps; Esc cancels)") && FCancellable)
            abort = true;
    };
    data->AfterDelete = [this](TDataSet*) {
        if (FRecountPosted || !HandleAllocated()) return;
        // One message stands for many deletions: the flag stays set until WndProc takes the
        // message, so deleting 500 rows in a row posts once and counts once.
        FRecountPosted = true;
        PostMessage(GetHandle(), WM_VXGRID_RECOUNT, 0, 0);
    };
    data->GetFieldDefs().Update();
    // The fields are made from the definitions before the dataset opens, so that the lookup fields
    // below can be added beside them.
    for (int i = 0; i < data->GetFieldDefs().GetCount(); ++i) data->GetFieldDefs()[i]->CreateField(data, data);
    for (const TLookupColumn& lookup : FSchema.Lookups) {
        // A reference gets a field of its own next to its key. For a column customer_id that
        // refers to the name of another table, the field is called "customer_id.name", its title
        // is "customer", and its text is found by the key in customer_id. SetUpGrid builds the
        // same name to find it again.
        if (!data->FindField(lookup.Column)) continue;
        auto* list = new TSQLiteTable(this);
        FLookupTables.push_back(list);
        list->SetConnection(FConnection);
        list->SetTableName(lookup.RefTable);
        // Orders the rows of the referenced table by the text that is shown.
        list->SetIndexFieldNames(lookup.RefText);
        list->Open();
        auto* field = new TStringField(data);
        field->SetFieldName(lookup.Column + "." + lookup.RefText);
        field->SetDisplayLabel(LookupCaption(lookup.Column));
        field->SetFieldKind(fkLookup);
        field->SetKeyFields(lookup.Column);
        field->SetLookupDataSet(list);
        field->SetLookupKeyFields(lookup.RefKey);
        field->SetLookupResultField(lookup.RefText);
        field->SetLookupCache(true);
        field->SetSize(60);
        // Wide enough for a name, not for the longest one possible.
        field->SetDisplayWidth(LookupDisplayWidth);
        field->SetDataSet(data);
    }
    data->Open();
    // Set only once the table is open: SaveLayout does nothing without a name, so a table that
    // failed to open cannot overwrite its stored layout. RestoreLayout needs the name to find its
    // section.
    FTableName = table;
    FSource->SetDataSet(data);
    SetUpGrid();
    // Fitting comes before the layout is restored, so the widths the user saved win over the
    // fitted ones.
    FitFooterWidths();
    RestoreLayout();
}

void TVxGridForm::SetUpGrid() {
    FStaticCountField.clear();
    FGrid->BeginLayout();
    // EndLayout must follow BeginLayout even when a step below raises.
    TFinally done([this] { FGrid->EndLayout(); });
    TDBGridColumnsVX* columns = FGrid->GetColumns();
    columns->Clear();
    FGrid->GetSumList()->SetActive(false);
    FGrid->SetFrozenCols(0);
    auto isKey = [this](const std::string& name) {
        for (const std::string& key : FSchema.KeyColumns)
            if (SameText(key, name)) return true;
        return false;
    };
    auto addColumn = [&](TField* field) {
        TColumnVX* column = columns->Add();
        column->SetFieldName(field->GetFieldName());
        column->GetTitle()->SetTitleButton(true);
        return column;
    };
    // The key first, then the other columns in table order, each column
    // that refers to another table shown by that table's text.
    int frozen = 0;
    // Only key columns that have a field are counted, and the same number of columns is frozen, so
    // the record's key stays in view while the rest scrolls sideways.
    for (const std::string& key : FSchema.KeyColumns)
        if (TField* field = FTable->FindField(key)) {
            addColumn(field);
            ++frozen;
        }
    for (int i = 0; i < FTable->GetFields().GetCount(); ++i) {
        TField* field = FTable->GetFields()[i];
        // The lookup fields are passed over here because they come in through the column they
        // belong to, and the key columns have been added already.
        if (field->GetFieldKind() != fkData || isKey(field->GetFieldName())) continue;
        if (const TLookupColumn* lookup = FSchema.FindLookup(field->GetFieldName())) {
            // Without the lookup field, the code falls through and the column shows its own stored
            // value.
            if (TField* shown = FTable->FindField(lookup->Column + "." + lookup->RefText)) {
                TColumnVX* column = addColumn(shown);
                column->SetDropDownRows(12);
                continue;
            }
        }
        TColumnVX* column = addColumn(field);
        if (const TPickListColumn* list = FSchema.FindPickList(field->GetFieldName())) {
            std::string text;
            for (const std::string& value : list->Values) text += value + "\n";
            column->GetPickList()->SetText(text);
        }
        if (field->GetDataType() == ftBoolean) {
            // The position in this list picks the picture: False is the clear box, True the ticked
            // one.
            column->GetKeykList()->SetText("False\nTrue");
            column->SetImageList(FCheckImages.get());
            column->SetAlignment(taCenter);
        }
    }
    FGrid->SetFrozenCols(frozen);
    // The footer: how many rows, and the sum of every number that is not a
    // key or a reference.
    FGrid->SetFooterRowCount(1);
    bool first = true;
    for (int i = 0; i < columns->GetCount(); ++i) {
        TColumnVX* column = columns->GetColumn(i);
        TField* field = FTable->FindField(column->GetFieldName());
        // The first column carries the count, so it has no sum even when it holds numbers.
        if (first) {
            column->GetFooter()->SetValueType(fvtCount);
            first = false;
            continue;
        }
        if (!field || field->GetFieldKind() != fkData || field->GetDataType() == ftBoolean) continue;
        if (isKey(field->GetFieldName()) || FSchema.FindLookup(field->GetFieldName())) continue;
        // Numbers chosen from a pick list are left out too, since they stand for choices and not
        // for amounts.
        if (IsNumericFieldType(field->GetDataType()) && !FSchema.FindPickList(field->GetFieldName()))
            column->GetFooter()->SetValueType(fvtSum);
    }
    // A negative estimate means the size is unknown and is treated like a large table. 2,000,000
    // rows still get live sums, 2,000,001 do not.
    const bool liveSums = FSchema.RowsEstimate >= 0 && FSchema.RowsEstimate <= LiveSumsRowLimit;
    if (!liveSums) {
        // Without the sum list the footers would show zeros: the sums stay
        // blank and the count footer shows the count once it is known.
        for (int i = 0; i < columns->GetCount(); ++i) {
            TColumnFooterVx* footer = columns->GetColumn(i)->GetFooter();
            if (footer->GetValueType() == fvtSum || footer->GetValueType() == fvtCount) {
                footer->SetValueType(fvtStaticText);
                footer->SetValue("");
            }
        }
        // The column is remembered by its field and not by its position, because a restored layout
        // may move it.
        FStaticCountField = columns->GetCount() > 0 ? columns->GetColumn(0)->GetFieldName() : std::string();
    }
    FGrid->GetSumList()->SetActive(liveSums);
}

void TVxGridForm::ShowStaticCount(const std::string& text) {
    // An empty name means the grid's own sum list keeps the count, or that no table is set up;
    // there is nothing to write then.
    if (FStaticCountField.empty()) return;
    TDBGridColumnsVX* columns = FGrid->GetColumns();
    for (int i = 0; i < columns->GetCount(); ++i)
        if (columns->GetColumn(i)->GetFieldName() == FStaticCountField) {
            columns->GetColumn(i)->GetFooter()->SetValue(text);
            return;
        }
}

void TVxGridForm::FitFooterWidths() {
    // Measuring needs the values of the live sum list and a canvas, which needs the window's
    // handle; without either the widths stay as they are.
    if (!FGrid->GetSumList()->GetActive() || !FGrid->HandleAllocated()) return;
    TCanvas* canvas = FGrid->GetCanvas();
    TDBGridColumnsVX* columns = FGrid->GetColumns();
    for (int i = 0; i < columns->GetCount(); ++i) {
        TColumnVX* column = columns->GetColumn(i);
        if (column->GetFooter()->GetValueType() != fvtSum && column->GetFooter()->GetValueType() != fvtCount) continue;
        // The footer may have a font of its own, so the text is measured with that one.
        canvas->GetFont()->Assign(column->GetFooter()->GetFont());
        // The text and the cell's margins on both sides.
        const int wanted = canvas->TextWidth(FGrid->GetFooterValue(0, column)) + 8;
        if (wanted > column->GetWidth()) column->SetWidth(std::min(wanted, MaxFooterFitWidth));
    }
}

// --- layouts ---------------------------------------------------------------------------

std::string TVxGridForm::LayoutSection() const { return LayoutSectionFor(FDatabasePath, FTableName); }

void TVxGridForm::SaveLayout() {
    // A name without an open table, or a table without a name, has no layout to keep.
    if (!FTable || FTableName.empty()) return;
    TRegIniFile storage(SettingsKey);
    FGrid->SaveColumnsLayoutProducer(&storage, LayoutSection(), true);
}

void TVxGridForm::RestoreLayout() {
    std::string sortField;
    TSortMarkerVX marker = smNoneVx;
    try {
        TRegIniFile storage(SettingsKey);
        FGrid->RestoreColumnsLayoutProducer(&storage, LayoutSection(),
                                            {crpColIndexVx, crpColWidthsVx, crpSortMarkerVx, crpColVisibleVx});
    } catch (const std::exception& e) {
        // Only told in the status bar: the table is usable without its saved layout, so no dialog
        // is opened.
        ShowMessageText(std::string("The saved column layout could not be read: ") + e.what());
        return;
    }
    // A restored sort marker is an order to put back.
    TDBGridColumnsVX* columns = FGrid->GetColumns();
    for (int i = 0; i < columns->GetCount(); ++i) {
        TColumnVX* column = columns->GetColumn(i);
        // Rows are put in order by one column, so the first marker found decides.
        if (column->GetTitle()->GetSortMarker() != smNoneVx && sortField.empty()) {
            sortField = column->GetFieldName();
            marker = column->GetTitle()->GetSortMarker();
        }
    }
    if (!sortField.empty()) {
        // When the order cannot be put back, the markers are cleared so that no title shows an
        // order the rows do not have.
        if (!ApplyOrder(sortField, marker)) ApplySortMarkers("", smNoneVx);
    }
}

// --- sorting ---------------------------------------------------------------------------

void TVxGridForm::ApplySortMarkers(const std::string& field, TSortMarkerVX marker) {
    TDBGridColumnsVX* columns = FGrid->GetColumns();
    for (int i = 0; i < columns->GetCount(); ++i) {
        TColumnVX* column = columns->GetColumn(i);
        // Marks one column and clears the others; an empty name clears them all, as no column
        // matches it.
        column->GetTitle()->SetSortMarker(SameText(column->GetFieldName(), field) ? marker : smNoneVx);
    }
}

void TVxGridForm::TitleBtnClick(TObject*, int, TColumnVX* column) {
    if (!column || !FTable) return;
    TSortMarkerVX next = smUpVx;
    // Repeated clicks go from none to up, to down and back to none. The marker is changed only
    // after ApplyOrder has succeeded, so a cancelled or failed sort leaves the old one in the
    // title.
    switch (column->GetTitle()->GetSortMarker()) {
        case smNoneVx: next = smUpVx; break;
        case smUpVx: next = smDownVx; break;
        case smDownVx: next = smNoneVx; break;
    }
    if (ApplyOrder(column->GetFieldName(), next)) ApplySortMarkers(column->GetFieldName(), next);
}

bool TVxGridForm::SortByField(const std::string& fieldName) {
    TDBGridColumnsVX* columns = FGrid->GetColumns();
    for (int i = 0; i < columns->GetCount(); ++i)
        if (SameText(columns->GetColumn(i)->GetFieldName(), fieldName)) {
            // Goes the way of a click on the title, so calling this twice for one column sorts it
            // up and then down.
            TitleBtnClick(FGrid, FGrid->DataToRawColumn(i), columns->GetColumn(i));
            return true;
        }
    ReportError("There is no column " + fieldName + " to sort by.");
    return false;
}

bool TVxGridForm::ApplyOrder(const std::string& fieldName, TSortMarkerVX marker) {
    TField* field = FTable->FindField(fieldName);
    if (!field) return false;
    // A column shown through another table sorts by its own values.
    std::string column = field->GetFieldKind() == fkLookup ? field->GetKeyFields() : field->GetFieldName();
    std::string order;
    if (marker == smUpVx) order = column;
    if (marker == smDownVx) order = column + " DESC";
    const std::string oldOrder = FTable->GetIndexFieldNames();
    try {
        // A record being edited is posted first, and the selection is dropped. ForgetCount has to
        // come before the new order, because numbered records would make the dataset count in this
        // thread.
        FTable->CheckBrowseMode();
        FGrid->GetBookmarks()->Clear();
        ForgetCount();
        FBusy = true;
        FCancelRequested = false;
        // Declared inside the try block so that FBusy is false again before a handler below runs;
        // otherwise the handlers' messages would not reach the status bar.
        TFinally idle([this] { FBusy = false; });
        FTable->SetIndexFieldNames(order);
        FTable->First();
    } catch (const EAbort&) {
        // Esc: the order in force before stays.
        StartCount();
        ShowMessageText("Sorting cancelled.");
        return false;
    } catch (const std::exception& e) {
        try {
            // The old order is set only if the new one had been taken, which spares a second sort
            // when the failure came earlier.
            if (FTable->GetIndexFieldNames() != oldOrder) FTable->SetIndexFieldNames(oldOrder);
        } catch (const std::exception&) {
            // The table stays in whatever order it could take.
        }
        StartCount();
        ReportError("Cannot sort by " + fieldName + ": " + e.what());
        return false;
    }
    StartCount();
    ShowMessageText(marker == smNoneVx ? "In key order." : "Sorted by " + fieldName + (marker == smDownVx ? ", descending." : "."));
    return true;
}

// --- filtering -------------------------------------------------------------------------

void TVxGridForm::FilterKeyDown(TObject*, int& key, TShiftState) {
    if (key == VK_RETURN) {
        ApplyFilter(FFilterEdit->GetText());
        // Clearing the key marks it as used, so it is not handled a second time.
        key = 0;
    } else if (key == VK_ESCAPE) {
        // Esc puts back the filter in force, dropping text that was typed but not applied, and
        // returns to the grid.
        FFilterEdit->SetText(FTable ? FTable->GetFilter() : "");
        FGrid->SetFocus();
        key = 0;
    }
}

// Applies the trimmed text as the dataset's filter; blank text switches filtering off. The box
// gets the text as well, so a call from elsewhere looks like typing. On failure the reason appears
// beside the box and not in a dialog, the typed text stays for correction, and the earlier filter
// is put back.
bool TVxGridForm::ApplyFilter(const std::string& text) {
    if (!FTable) return false;
    if (FFilterEdit->GetText() != text) FFilterEdit->SetText(text);
    // Text and switch are both remembered, since a filter can be set without being active and both
    // must be put back.
    const std::string oldText = FTable->GetFilter();
    const bool oldFiltered = FTable->GetFiltered();
    const std::string trimmed = Trim(text);
    try {
        FTable->CheckBrowseMode();
        FGrid->GetBookmarks()->Clear();
        ForgetCount();
        FBusy = true;
        FCancelRequested = false;
        TFinally idle([this] { FBusy = false; });
        if (trimmed.empty()) {
            // Switched off before the text is cleared, so the dataset is not asked to work with an
            // empty filter that is active.
            FTable->SetFiltered(false);
            FTable->SetFilter("");
        } else {
            FTable->SetFilter(trimmed);
            if (FTable->GetFiltered()) {
                // SetFilter applied it already.
            } else {
                FTable->SetFiltered(true);
            }
        }
    } catch (const std::exception& e) {
        // An Esc arrives here as EAbort. It is shown like an error but not stored for TakeErrors,
        // because the user asked for it.
        const bool cancelled = dynamic_cast<const EAbort*>(&e) != nullptr;
        const std::string why = cancelled ? "Cancelled; the filter before stays." : e.what();
        FFilterError->SetLabelText(why);
        if (!cancelled) FErrors.push_back(why);
        // The filter in force before stays in force (putting it back may
        // sort again: that one runs to its end).
        FCancelRequested = false;
        // OnSortProgress tests this flag, so an Esc pressed now cannot break off the return to the
        // old filter. The flag is set again on every way out.
        FCancellable = false;
        TFinally cancellable([this] { FCancellable = true; });
        try {
            if (FTable->GetFilter() != oldText) FTable->SetFilter(oldText);
            if (FTable->GetFiltered() != oldFiltered) FTable->SetFiltered(oldFiltered);
        } catch (const std::exception&) {
            try {
                // The last resort when the old filter fails too: the table is shown unfiltered.
                FTable->SetFiltered(false);
            } catch (const std::exception&) {
                // The table shows what it could read; the next command tells.
            }
        }
        StartCount();
        UpdateStatus();
        return false;
    }
    FFilterError->SetLabelText("");
    StartCount();
    UpdateStatus();
    return true;
}

// --- counting --------------------------------------------------------------------------

void TVxGridForm::ForgetCount() {
    // Cancelled before the state is reset, so an answer on its way does not bring back a number
    // that no longer holds. The sequence numbers are taken off as well; CountArrived puts them
    // back.
    if (FCounter) FCounter->Cancel();
    FKnownCount = -1;
    FCountPending = false;
    ShowStaticCount("");
    // Numbered records would make the dataset count in this thread.
    if (FTable && FTable->GetSequenced()) FTable->SetSequenced(false);
}

void TVxGridForm::StartCount() {
    ForgetCount();
    // Every new count starts with no failed tries; the retry below sets its number again
    // afterwards.
    FCountTries = 0;
    if (!FTable || !FTable->GetActive()) return;
    FCountPending = true;
    // A table paged through its key list knows its count.
    if (FTable->GetUsesKeyList()) {
        // The key list holds an entry for each row, so the answer is there at once and no
        // background count is needed.
        CountArrived(FTable->GetRecordCount());
        return;
    }
    TSQLiteCountRequest request;
    try {
        request = FTable->CountRequest();
    } catch (const EDatabaseError&) {
        // No other connection can count these rows (the engine tests
        // them, or the database is in memory): count them here.
        CountArrived(FTable->GetRecordCount());
        return;
    }
    TSQLiteTable* table = FTable;
    // The answer comes later through the message queue, when the table may have been closed or
    // changed. It is taken only if the same table is open and still waits for a count. The
    // request's versions go along so that the dataset can refuse a number made from older data.
    FCounter->Start(request, [this, table, versions = request.Versions](const TSQLiteCountResult& result) {
        if (table != FTable || !FCountPending) return;
        if (!result.Succeeded()) {
            FCountPending = false;
            ShowMessageText("The rows could not be counted: " + result.Error);
            return;
        }
        if (FTable->SetKnownRecordCount(result.Count, versions)) {
            CountArrived(result.Count);
            return;
        }
        // The database changed while it was counted.
        const int tries = FCountTries + 1;
        // With a limit of 3, the first and second refusals start another background count, and the
        // third counts in this thread, which cannot be overtaken by changes made here.
        if (tries >= CountTries) {
            CountArrived(FTable->GetRecordCount());
            return;
        }
        StartCount();
        // Set after StartCount, which resets it to 0; the other way round the limit would never be
        // reached.
        FCountTries = tries;
    });
}

// Keeps handling messages until no count is pending, because the answer itself comes as a message.
// A count that is started again keeps the wait going. Returns false when the time runs out; the
// count then goes on in the background.
bool TVxGridForm::FinishBackgroundWork(int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (FCountPending) {
        Application->ProcessMessages();
        if (!FCountPending) break;
        if (std::chrono::steady_clock::now() > until) return false;
        // A short sleep gives the counting thread time and keeps this loop from using a whole
        // processor.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Every way of counting ends here. A negative count is unknown and leaves the footer blank. For an
// edit in progress the numbering waits: StateChange posts a message once the dataset is browsing
// again, and WndProc catches up.
void TVxGridForm::CountArrived(std::int64_t count) {
    FCountPending = false;
    FKnownCount = count;
    ShowStaticCount(count >= 0 ? Thousands(count) : std::string());
    // Records are numbered from now on (the scroll bar counts them); an
    // edit in progress is left alone until it ends.
    if (count >= 0 && FTable && FTable->GetState() == dsBrowse && !FTable->GetSequenced()) FTable->SetSequenced(true);
    UpdateStatus();
}

bool TVxGridForm::LongWorkProgress(const std::string& text) {
    // Keys pressed meanwhile: Esc stops the work, the others would act on
    // a table that is not ready and are dropped.
    WindowManager().Backend().PumpEvents(0);
    MSG msg;
    // Only key presses are taken from the queue; other messages wait until the work is done.
    while (PeekMessage(msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE))
        if (msg.wParam == VK_ESCAPE) FCancelRequested = true;
    const auto now = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
    // The first call shows its text at once, later ones at most every 100 ms, so the work is not
    // slowed by drawing. The message loop does not run meanwhile, so the bar is painted and
    // brought to the screen directly.
    if (FStatusBar && (FLastProgress == 0 || now - FLastProgress >= std::uint64_t(ProgressInterval.count()))) {
        FLastProgress = now;
        FStatusBar->SetPanel(2, text);
        if (FStatusBar->HandleAllocated()) UpdateWindow(FStatusBar->GetHandle());
        WindowManager().PresentAll();
    }
    // The request stays set once Esc was pressed, so later calls in the same work answer true as
    // well. A command therefore clears it before it starts.
    return FCancelRequested;
}

// --- records ---------------------------------------------------------------------------

void TVxGridForm::RefreshData() {
    if (!FTable) return;
    try {
        // Posts a pending edit first, so that reading again does not lose it. If that is refused,
        // nothing is read and the error is reported.
        FTable->CheckBrowseMode();
        ForgetCount();
        FBusy = true;
        FCancelRequested = false;
        TFinally idle([this] { FBusy = false; });
        FTable->Refresh();
    } catch (const std::exception& e) {
        StartCount();
        ReportError("Cannot read the rows again: " + std::string(e.what()));
        return;
    }
    StartCount();
    ShowMessageText("Read again.");
}

void TVxGridForm::SelectAllRows() {
    if (!FTable) return;
    TBookmarkListVX* marks = FGrid->GetBookmarks();
    TBookmark here;
    // Selecting walks every row: the walk reports its progress and stops
    // at an Esc.
    const TDataSetNotifyEvent chained = FTable->AfterScroll;
    std::int64_t walked = 0;
    const std::string of = FKnownCount >= 0 ? " of " + Thousands(FKnownCount) : std::string();
    try {
        FTable->CheckBrowseMode();
        here = FTable->GetBookmark();
        FBusy = true;
        FCancelRequested = false;
        // Must run on every way out: the handler set below refers to locals of this method and
        // would outlive them. It also runs before the catch blocks, so going back to the old
        // record there is not counted and cannot abort again.
        TFinally idle([&] {
            FBusy = false;
            FTable->AfterScroll = chained;
        });
        FTable->AfterScroll = [&](TDataSet* data) {
            if (chained) chained(data);
            // Progress is shown at rows 2000, 4000 and so on. An Esc raises from inside the walk,
            // which is the way to stop SelectAll.
            if (++walked % SelectProgressEvery == 0 &&
                LongWorkProgress("Selecting\u2026 " + Thousands(walked) + of + " rows (Esc cancels)"))
                Abort();
        };
        marks->SelectAll();
    } catch (const EAbort&) {
        // A partial selection would look like a complete one, so it is dropped and the record that
        // was current is shown again.
        marks->Clear();
        if (!here.empty() && FTable->BookmarkValid(here)) FTable->GotoBookmark(here);
        ShowMessageText("Selection cancelled.");
    } catch (const std::exception& e) {
        ReportError(e.what());
    }
    UpdateStatus();
}

// Acts on the selected rows or, with none selected, on the current one, after a question that
// names the number. Any answer but Yes deletes nothing. A new record that was never posted is not
// in the table yet, so it is cancelled.
bool TVxGridForm::DeleteSelectedRows() {
    if (!FTable || !FTable->GetActive() || FTable->IsEmpty()) return false;
    TBookmarkListVX* marks = FGrid->GetBookmarks();
    const int selected = marks->GetCount();
    const std::string question = selected > 1   ? "Delete the " + Thousands(selected) + " selected records?"
                                 : selected == 1 ? "Delete the selected record?"
                                                 : "Delete the current record?";
    if (MessageDlg(question, mtConfirmation, {mbYes, mbNo}) != mrYes) {
        ShowMessageText("Nothing deleted.");
        return false;
    }
    try {
        if (FTable->GetState() == dsInsert) {
            FTable->Cancel();
        } else if (selected > 0) {
            marks->Delete();
        } else {
            FTable->Delete();
        }
    } catch (const std::exception& e) {
        ReportError("Nothing was deleted: " + std::string(e.what()));
        return false;
    }
    ShowMessageText(selected > 1 ? "Deleted " + Thousands(selected) + " records." : "Deleted 1 record.");
    // Each deletion may have asked for a recount by message. The count starts right here, and with
    // the flag cleared WndProc ignores the message still waiting.
    FRecountPosted = false;
    StartCount();
    return true;
}

bool TVxGridForm::InsertRecord() {
    if (!FTable) return false;
    try {
        // Only opens a new record for input; it reaches the table when PostRecord or a move away
        // from it posts it.
        FTable->Insert();
    } catch (const std::exception& e) {
        ReportError("Cannot insert a record: " + std::string(e.what()));
        return false;
    }
    return true;
}

// Puts text into a field as if it were typed and leaves the record in edit; PostRecord saves it
// and CancelRecord drops it. An edit or insert already begun is continued, so several fields can
// be set one after another.
bool TVxGridForm::SetFieldText(const std::string& fieldName, const std::string& text) {
    if (!FTable) return false;
    TField* field = FTable->FindField(fieldName);
    if (!field) {
        ReportError("There is no field " + fieldName + ".");
        return false;
    }
    try {
        if (FTable->GetState() != dsEdit && FTable->GetState() != dsInsert) FTable->Edit();
        if (field->GetFieldKind() == fkLookup) {
            // The text names a row of the referenced table: its key is stored.
            TDataSet* list = field->GetLookupDataSet();
            // Searches the referenced table by its text and returns its key. For a reference
            // customer_id shown by name, a name that belongs to key 7 stores 7 in customer_id. A
            // text that is not found gives null, which is refused so that the old key stays.
            const TVariant key =
                list->Lookup(field->GetLookupResultField(), TVariant(text), field->GetLookupKeyFields());
            if (key.IsNull()) throw EDatabaseError("'" + text + "' is not in " + LookupCaption(field->GetKeyFields()) + ".");
            FTable->FieldByName(field->GetKeyFields())->SetAsVariant(key);
        } else {
            field->SetText(text);
        }
    } catch (const std::exception& e) {
        ReportError(e.what());
        return false;
    }
    return true;
}

bool TVxGridForm::PostRecord() {
    // With nothing being edited there is nothing to save, which is answered by false without an
    // error.
    if (!FTable || (FTable->GetState() != dsEdit && FTable->GetState() != dsInsert)) return false;
    const bool inserting = FTable->GetState() == dsInsert;
    try {
        FTable->Post();
    } catch (const std::exception& e) {
        // The record stays in edit with what the user typed.
        ReportError("The record was not saved: " + std::string(e.what()));
        return false;
    }
    ShowMessageText(inserting ? "Record added." : "Record saved.");
    // Saving a changed record leaves the number of rows alone, so only an added one is counted.
    if (inserting) StartCount();
    return true;
}

void TVxGridForm::CancelRecord() {
    // Outside an edit or insert this does nothing, so it can be called at any time.
    if (FTable && (FTable->GetState() == dsEdit || FTable->GetState() == dsInsert)) FTable->Cancel();
}

// Posts a pending edit first, so the file holds what the user sees. WriteCsv goes on while its
// progress callback answers true, so the cancel request is turned round here. The number of rows
// is named in the progress text only if it is known.
bool TVxGridForm::ExportCsv(const std::string& path) {
    if (!FTable) return false;
    std::int64_t rows = 0;
    try {
        FTable->CheckBrowseMode();
        FBusy = true;
        FCancelRequested = false;
        TFinally idle([this] { FBusy = false; });
        const std::string of = FKnownCount >= 0 ? " of " + Thousands(FKnownCount) : std::string();
        rows = WriteCsv(*FTable, FGrid, path, [this, &of](std::int64_t written) {
            return !LongWorkProgress("Exporting\u2026 " + Thousands(written) + of + " rows (Esc cancels)");
        });
    } catch (const EAbort&) {
        ShowMessageText("Export cancelled; nothing was written.");
        UpdateStatus();
        return false;
    } catch (const std::exception& e) {
        ReportError("The export failed; nothing was written: " + std::string(e.what()));
        return false;
    }
    ShowMessageText("Exported " + Thousands(rows) + " rows to " + path + ".");
    return true;
}

// --- the status bar --------------------------------------------------------------------

void TVxGridForm::DataChange(TObject*, TField*) { UpdateStatus(); }
// Posted rather than done here, because this runs while the dataset is still changing its state;
// WndProc does the numbering afterwards.
void TVxGridForm::StateChange(TObject*) {
    // A count that arrived during an edit numbers the records once it ends
    // (not inside the dataset's own notices).
    if (FTable && FTable->GetState() == dsBrowse && FKnownCount >= 0 && !FTable->GetSequenced() && HandleAllocated())
        PostMessage(GetHandle(), WM_VXGRID_NUMBER, 0, 0);
    UpdateStatus();
}

// Adds up one field over the selected rows. The answer is false, and result 0, when there are too
// many rows to read one by one; that outcome is remembered like a real sum, so it is not worked
// out again.
bool TVxGridForm::SelectionSum(TField* field, double& result) {
    TBookmarkListVX* marks = FGrid->GetBookmarks();
    const int selected = marks->GetCount();
    // Kept until the selection or the column changes: moving through the
    // selected rows is a read of each.
    const std::string key = field->GetFieldName() + "/" + std::to_string(selected) + "/" +
                            (selected > 0 ? marks->GetItem(0) + marks->GetItem(selected - 1) : std::string());
    if (key == FSelectionSumKey) {
        result = FSelectionSum;
        return FSelectionSumKnown;
    }
    double sum = 0;
    bool known = true;
    TDataSet::TScaledSums all;
    // The count returned with the sums must match the selection as well, or the rows are added up
    // another way. The sums come back as whole numbers scaled by 10000, so 125000 stands for 12.5.
    if (FKnownCount == selected && FTable->GetScaledSums({field}, SelectionSumScale, all) && all.Count == selected) {
        // Every row is selected: the database adds them up.
        sum = double(all.Sums[0]) / double(SelectionSumScale);
    } else if (selected > SelectionSumLimit) {
        known = false;
    } else {
        // Moving through the rows sends notices that lead back to UpdateStatus, and from there to
        // here; the flag breaks that circle. It is released after the guard below has run, as
        // guards end in reverse order, so going back to the old rows is covered too.
        FUpdatingStatus = true;
        TFinally unlock([this] { FUpdatingStatus = false; });
        // The rows shown stay where they are: back at the top row shown,
        // then down to the current one.
        TGridDataLinkVX* link = FGrid->GetDataLink();
        const int active = link->GetActiveRecord();
        link->SetActiveRecord(0);
        // The link is pointed at its first row for a moment to read that row's bookmark, then set
        // back to the current one.
        const TBookmark top = FTable->GetBookmark();
        link->SetActiveRecord(active);
        const TBookmark here = FTable->GetBookmark();
        FTable->DisableControls();
        TFinally back([&] {
            FTable->GotoBookmark(top.empty() ? here : top);
            // From the top row down again: if the current record was the one with index 4 in the
            // view, four steps from the top reach it and the view does not jump.
            if (!top.empty()) FTable->MoveBy(active);
            FTable->EnableControls();
        });
        for (int i = 0; i < selected; ++i) {
            FTable->GotoBookmark(marks->GetItem(i));
            sum += field->GetAsFloat();
        }
    }
    FSelectionSumKey = key;
    FSelectionSum = sum;
    FSelectionSumKnown = known;
    result = sum;
    return known;
}

// Rebuilds the three panels from the present state: the position, the selection with its sum, and
// the last message. It may be called at any moment, also without a table, when the first two are
// blank. Panels whose text is the same are not repainted.
void TVxGridForm::UpdateStatus() {
    // Long work shows its own progress; the position follows once it ends.
    if (!FStatusBar || FUpdatingStatus || FBusy) return;
    std::string position, selection;
    if (FTable && FTable->GetActive()) {
        // A count still under way reads differently from one that failed, which shows a question
        // mark.
        const std::string count = FKnownCount >= 0    ? Thousands(FKnownCount)
                                  : FCountPending      ? std::string("counting\u2026")
                                                       : std::string("?");
        if (FTable->IsEmpty()) {
            position = FKnownCount >= 0 ? "No records" : count;
        } else if (FTable->GetState() == dsInsert) {
            position = "New record of " + count;
        } else {
            // Records have numbers once the count is known.
            const int recNo = FTable->GetSequenced() ? FTable->GetRecNo() : -1;
            if (recNo > 0)
                position = "Record " + Thousands(recNo) + " of " + count;
            else if (FTable->GetBOF())
                position = "Record 1 of " + count;
            else if (FTable->GetEOF() && FKnownCount >= 0)
                position = "Record " + count + " of " + count;
            else
                position = FKnownCount >= 0 ? count + " records" : count;
        }
        const int selected = FGrid->GetBookmarks()->GetCount();
        if (selected > 0) {
            selection = Thousands(selected) + " selected";
            TField* field = FGrid->GetSelectedField();
            double sum = 0;
            // Lookup columns show text and are left out, so a sum appears only for a number stored
            // in the table itself.
            if (field && field->GetFieldKind() == fkData && IsNumericFieldType(field->GetDataType()) &&
                SelectionSum(field, sum))
                selection += ", sum of " + field->GetDisplayName() + " " + FormatFloat("#,##0.##", sum);
        }
    }
    FStatusBar->SetPanel(0, position);
    FStatusBar->SetPanel(1, selection);
    FStatusBar->SetPanel(2, FMessage);
}

void TVxGridForm::WndProc(TMessage& message) {
    if (message.Msg == WM_VXGRID_NUMBER) {
        // Everything is tested again, because between posting and arrival the table may have been
        // closed, changed or put back into edit.
        if (FTable && FTable->GetActive() && FTable->GetState() == dsBrowse && FKnownCount >= 0 &&
            !FTable->GetSequenced()) {
            FTable->SetSequenced(true);
            UpdateStatus();
        }
        return;
    }
    if (message.Msg == WM_VXGRID_RECOUNT) {
        // The flag was cleared because DeleteSelectedRows has started a count already, so this
        // message has nothing left to do.
        if (!FRecountPosted) return;
        FRecountPosted = false;
        // A table closed in the meantime needs no count, but the flag is cleared first in either
        // case, so that later deletions can post again.
        if (FTable && FTable->GetActive()) StartCount();
        return;
    }
    TForm::WndProc(message);
}

}  // namespace vx::vxgrid
