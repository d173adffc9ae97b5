// The dataset's data links: their windows after a rebuild, the notices sent
// to them, disabling and enabling controls.

#include "platform/db/dataset_private.h"

#include <algorithm>

namespace vx {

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
    FLinkWindowsValid = false;
    if (std::find(FDataSources.begin(), FDataSources.end(), source) == FDataSources.end())
        FDataSources.push_back(source);
}

void TDataSet::RemoveDataSource(TDataSource* source) {
    FLinkWindowsValid = false;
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

}  // namespace vx
