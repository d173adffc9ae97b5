#pragma once

// The grid benchmarks' scene: a 1280 × 800 borderless form on a headless
// desktop, filled by a grid (of class TGrid, a TDBGridVX that opens what the
// benchmark drives) over table t of an SQLite file, shown and settled.

#include <memory>
#include <string>

#include "bench/timing.h"
#include "grid/db_grid_vx.h"
#include "platform/controls/forms.h"
#include "platform/db/datasource.h"
#include "platform/db/sqlite_dataset.h"
#include "platform/win/window_manager.h"

namespace vx::bench {

// The headless desktop every scene of the program shares, made on first use.
inline TWindowSystemScope& HeadlessDesktop() {
    static TWindowSystemScope scope{std::make_unique<THeadlessBackend>(1600, 1000)};
    return scope;
}

// Lets the desktop deliver what is queued (paints, deferred layout).
inline void Settle() { HeadlessDesktop().Manager().ProcessMessages(); }

template <typename TGrid>
struct TTableGridScene {
    TForm* Form = nullptr;
    TSQLiteTable* Table = nullptr;
    TGrid* Grid = nullptr;

    // sequenced: the table numbers its records (off is the table's default).
    explicit TTableGridScene(const std::string& path, bool sequenced = false) {
        HeadlessDesktop();
        Form = new TForm(nullptr);
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(0, 0, 1280, 800);
        auto* connection = new TSQLiteConnection(Form);
        connection->SetDatabaseName(path);
        connection->Open();
        Table = new TSQLiteTable(Form);
        Table->SetConnection(connection);
        Table->SetTableName("t");
        if (sequenced) Table->SetSequenced(true);
        Table->Open();
        auto* source = new TDataSource(Form);
        source->SetDataSet(Table);
        Grid = new TGrid(Form);
        Grid->SetParent(Form);
        Grid->SetBounds(0, 0, 1280, 800);
        Grid->SetDataSource(source);
        Form->Show();
        Settle();
    }
    ~TTableGridScene() { delete Form; }
    TTableGridScene(const TTableGridScene&) = delete;
    TTableGridScene& operator=(const TTableGridScene&) = delete;
};

}  // namespace vx::bench
