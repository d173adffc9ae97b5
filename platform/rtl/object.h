#pragma once

#include <string>

namespace vx {

// Root of the class hierarchy. ClassName() is the unqualified C++ class name
// ("TDBGridVX"), which form streams and messages use.
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;
    virtual ~TObject() = default;

    virtual std::string ClassName() const;
};

// The unqualified name of a C++ type given its typeid name.
std::string DemangledClassName(const char* mangled);

}  // namespace vx
