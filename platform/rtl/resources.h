#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// Named resources compiled into the program: bitmaps, form texts. Names are
// case-insensitive ("DBGARROWVX"). The data must outlive the program (string
// literals and static arrays do).
void RegisterResource(std::string_view name, std::string_view data);

// The data registered under name, or nothing.
std::optional<std::string_view> FindResource(std::string_view name);

// Every registered name, in registration order.
std::vector<std::string> ResourceNames();

// A text of the platform's own that its units show to users (a question, an
// error message), named so that it can be looked up where it is used.
struct TResStringRec {
    const char* Name;
    const char* Text;
};
// The text of a resource string.
inline std::string LoadResString(const TResStringRec* rec) { return rec->Text; }

}  // namespace vx
