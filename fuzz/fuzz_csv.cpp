// CSV loading on arbitrary text, into a memory dataset with field
// definitions (a string, an integer, a float, a date, a time and a
// boolean) and into one without (every column a string): EDatabaseError
// or a loaded dataset, nothing else. What was loaded, saved and loaded
// again must save to the same text.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/db/db.h"

namespace {

using namespace vx;

std::unique_ptr<TMemDataSet> Make(bool withDefs) {
    auto data = std::make_unique<TMemDataSet>();
    if (withDefs) {
        data->GetFieldDefs().Add("Name", ftString, 20);
        data->GetFieldDefs().Add("Qty", ftInteger);
        data->GetFieldDefs().Add("Price", ftFloat);
        data->GetFieldDefs().Add("Day", ftDate);
        data->GetFieldDefs().Add("At", ftTime);
        data->GetFieldDefs().Add("Paid", ftBoolean);
    }
    return data;
}

void RoundTrip(std::string_view input, bool withDefs) {
    auto data = Make(withDefs);
    try {
        data->LoadFromCSVText(input);
    } catch (const EDatabaseError&) {
        return;
    }
    if (!data->GetActive()) std::abort();
    const int count = data->GetRecordCount();
    const std::string saved = data->SaveToCSVText();

    auto copy = Make(withDefs);
    copy->LoadFromCSVText(saved);  // anything raised here is a finding
    if (copy->GetRecordCount() != count) std::abort();
    if (copy->SaveToCSVText() != saved) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    RoundTrip(input, true);
    RoundTrip(input, false);
    return 0;
}
