#pragma once

// The main window of vxgrid: a menu bar, the filter box, the table chooser
// on the left, the grid, and the status bar. Every command a menu, a key or
// a script runs is a public method here, so scripts and tests drive the
// same paths a user does.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/vxgrid/bars.h"
#include "apps/vxgrid/table_schema.h"
#include "grid/db_grid_vx.h"
#include "platform/controls/controls.h"
#include "platform/db/db.h"
#include "platform/db/sqlite_counter.h"
#include "platform/graphics/imagelist.h"
#include "platform/stdctrls/stdctrls.h"

namespace vx::vxgrid {

class TVxGridForm : public TForm {
public:
    explicit TVxGridForm(TComponent* owner);
    ~TVxGridForm() override;

    // --- commands; each answers whether it did what it was asked. Errors
    // the user meets go to ReportError and leave the window usable.
    // Opens an SQLite file and shows table (the first table when "");
    // the database open before stays open when this one fails.
    bool OpenDatabase(const std::string& path, const std::string& table = "");
    // Shows a table or view of the open database, saving the layout of the
    // one shown before.
    bool ChooseTable(const std::string& table);
    // Applies a filter expression in the database; a bad one shows its
    // error beside the box and keeps the filter in force.
    bool ApplyFilter(const std::string& text);
    // F5: reads the rows again and counts anew.
    void RefreshData();
    void SelectAllRows();
    // Deletes the selected rows (the current one when none is selected)
    // after asking; false when declined or failed.
    bool DeleteSelectedRows();
    // Starts a new record after the current one.
    bool InsertRecord();
    // Sets the field's text in the current record (starting an edit) as
    // typing into its cell and leaving it does; false with the reason
    // reported when the text does not convert.
    bool SetFieldText(const std::string& fieldName, const std::string& text);
    // Posts the record being edited or inserted; a refused post reports
    // the database's message and keeps the record in edit with the text.
    bool PostRecord();
    void CancelRecord();
    // Writes the shown rows (the filter and order in force) as CSV.
    bool ExportCsv(const std::string& path);
    // The title click: ascending, descending, back to the key order.
    void TitleBtnClick(TObject* sender, int acol, TColumnVX* column);
    // The same for a field by name (scripts).
    bool SortByField(const std::string& fieldName);
    // Saves the shown table's column layout in the settings store.
    void SaveLayout();

    // --- what the window shows
    TDBGridVX* GetGrid() const { return FGrid; }
    TSQLiteConnection* GetConnection() const { return FConnection; }
    TSQLiteTable* GetTable() const { return FTable; }
    TListBox* GetTableList() const { return FTableList; }
    TEdit* GetFilterEdit() const { return FFilterEdit; }
    TVxStatusBar* GetStatusBar() const { return FStatusBar; }
    TVxMenuBar* GetMenuBar() const { return FMenuBar; }
    const std::string& GetFilterError() const { return FFilterError->GetLabelText(); }
    const std::string& GetDatabasePath() const { return FDatabasePath; }
    const std::string& GetTableName() const { return FTableName; }
    const TTableSchema& GetSchema() const { return FSchema; }
    // The rows the table has under the filter; -1 while they are counted.
    std::int64_t GetKnownCount() const { return FKnownCount; }
    // The errors reported since the last call (and cleared by it).
    std::vector<std::string> TakeErrors();

    // Waits until the count running in the background has arrived
    // (scripts and screenshots wait for it); false when it did not within
    // timeoutMs.
    bool FinishBackgroundWork(int timeoutMs = 60000);
    // Long work in the window's own thread (sorting into a key list, the
    // export) runs now; Esc asks it to stop.
    bool GetBusy() const { return FBusy; }

    // How errors reach the user: a dialog by default.
    std::function<void(const std::string&)> OnReportError;

    bool IsShortCut(int key, TShiftState shift) override;

protected:
    void WndProc(TMessage& message) override;
    void DoClose(TCloseAction& action) override;

private:
    void BuildMenus();
    void BuildControls();
    void ReportError(const std::string& message);
    void FillTableList();
    void CloseTable();
    // Makes the dataset for table with its fields and lookups, opens it and
    // sets the grid up; raises on failure (nothing half made stays).
    void ShowTable(const std::string& table);
    void SetUpGrid();
    void RestoreLayout();
    std::string LayoutSection() const;
    // Puts the table in the order of a column (the key order for smNoneVx).
    bool ApplyOrder(const std::string& fieldName, TSortMarkerVX marker);
    // The sum of field over the selected rows; false when there are too
    // many to read one by one.
    bool SelectionSum(TField* field, double& result);
    void ApplySortMarkers(const std::string& field, TSortMarkerVX marker);
    void StartCount();
    void CountArrived(std::int64_t count);
    // Before a change that makes the count unknown (filter, order,
    // refresh): records lose their numbers until the new count arrives.
    void ForgetCount();
    // Called now and then by long work: shows its progress in the status
    // bar and looks for an Esc among the keys pressed meanwhile (the other
    // keys are dropped, the mouse waits). True when asked to stop.
    bool LongWorkProgress(const std::string& text);
    // Widens columns whose footer sum does not fit them (up to a limit).
    void FitFooterWidths();
    void ShowStaticCount(const std::string& text);
    void UpdateStatus();
    void DataChange(TObject* sender, TField* field);
    void StateChange(TObject* sender);
    void FilterKeyDown(TObject* sender, int& key, TShiftState shift);
    void TableListClick(TObject* sender);
    bool AskOpenFile(const std::string& prompt, std::string& path);
    void ShowMessageText(const std::string& text);

    TVxMenuBar* FMenuBar = nullptr;
    TWinControl* FFilterBar = nullptr;
    TVxLabel* FFilterLabel = nullptr;
    TEdit* FFilterEdit = nullptr;
    TVxLabel* FFilterError = nullptr;
    TListBox* FTableList = nullptr;
    TDBGridVX* FGrid = nullptr;
    TVxStatusBar* FStatusBar = nullptr;
    TDataSource* FSource = nullptr;

    TSQLiteConnection* FConnection = nullptr;
    TSQLiteTable* FTable = nullptr;
    std::vector<TSQLiteTable*> FLookupTables;
    std::unique_ptr<TImageList> FCheckImages;
    std::string FDatabasePath;
    std::string FTableName;
    TTableSchema FSchema;
    std::int64_t FKnownCount = -1;
    bool FCountPending = false;
    // The column whose footer shows the count when the sum list is off
    // (a big table); "" when the sum list counts.
    std::string FStaticCountField;
    int FCountTries = 0;
    std::unique_ptr<TSQLiteRowCounter> FCounter;
    bool FBusy = false;
    bool FCancelRequested = false;
    bool FCancellable = true;  // off while work that undoes a cancelled one runs
    std::uint64_t FLastProgress = 0;
    std::string FMessage;  // the last command's outcome, shown in the status bar
    std::vector<std::string> FErrors;
    bool FChangingTable = false;
    bool FRecountPosted = false;  // a count after deleted records is on its way
    bool FReportsApplicationErrors = false;  // the application's errors come to this window
    bool FUpdatingStatus = false;
    std::string FSelectionSumKey;
    double FSelectionSum = 0;
    bool FSelectionSumKnown = false;
};

// The section of the settings store that holds a table's layout.
std::string LayoutSectionFor(const std::string& databasePath, const std::string& table);

}  // namespace vx::vxgrid
