#pragma once

#include <exception>
#include <string>

namespace vx {

// Root of every error the library raises. Message() is a sentence a user can
// act on; what() returns the same text.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : FMessage(std::move(message)) {}
    const std::string& Message() const noexcept { return FMessage; }
    void SetMessage(std::string message) { FMessage = std::move(message); }
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    std::string FMessage;
};

// Declares an exception class that only changes the type.
#define VX_DECLARE_EXCEPTION(Name, Base)          \
    class Name : public Base {                    \
    public:                                       \
        using Base::Base;                         \
    }

VX_DECLARE_EXCEPTION(EConvertError, Exception);
VX_DECLARE_EXCEPTION(EListError, Exception);
VX_DECLARE_EXCEPTION(EStringListError, EListError);
VX_DECLARE_EXCEPTION(EInvalidOperation, Exception);
VX_DECLARE_EXCEPTION(EInvalidArgument, Exception);
VX_DECLARE_EXCEPTION(EVariantError, Exception);
VX_DECLARE_EXCEPTION(EOverflow, Exception);
VX_DECLARE_EXCEPTION(EIntOverflow, Exception);
VX_DECLARE_EXCEPTION(ERangeError, Exception);
VX_DECLARE_EXCEPTION(EOutOfResources, Exception);
// A file could not be read or written; the message names the file.
VX_DECLARE_EXCEPTION(EInOutError, Exception);

// Silent exception: aborts an operation without an error message.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
    using Exception::Exception;
};

// Raises EAbort.
[[noreturn]] void Abort();

}  // namespace vx
