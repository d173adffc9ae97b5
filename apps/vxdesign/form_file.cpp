/*
 * Turns form files into live forms and back, with the text format as the common ground. Loading
 * converts a binary file to text, finds the form's class in the first line, creates it and reads
 * the text into it. Saving makes the text and converts it to binary if asked. The format reported
 * by LoadFormFile has to be kept and handed to SaveFormFile for a file to stay in its format.
 */
#include "apps/vxdesign/form_file.h"

#include <cerrno>
#include <cstring>

#include "platform/classes/filer.h"
#include "platform/classes/streams.h"
#include "platform/classes/typinfo.h"
#include "platform/rtl/filesaver.h"
#include "platform/rtl/sysutils.h"

namespace vx {

namespace {

// Data shorter than four characters compares unequal and is treated as text.
bool IsBinaryForm(const std::string& data) { return data.compare(0, 4, "TPF0") == 0; }

// The class named by the text's first line: "object Name: TClass".
std::string RootClassName(const std::string& text) {
    std::size_t at = text.find_first_not_of(" \t\r\n");
    // Without a line break this is npos, and the line runs to the end of the text.
    const std::size_t lineEnd = text.find('\n', at == std::string::npos ? 0 : at);
    const std::string line = at == std::string::npos ? std::string() : text.substr(at, lineEnd - at);
    const std::size_t colon = line.find(':');
    if (line.rfind("object ", 0) != 0 || colon == std::string::npos)
        throw EReadError("The file does not begin with a form's object line (line 1)");
    // Trimming also drops the carriage return of a Windows line end.
    return Trim(line.substr(colon + 1));
}

// Reads the form in the design state: its components are created
// designing, so datasets that are active at design time open as they load.
TCustomForm* ReadDesigning(const std::string& text, TComponent* owner) {
    const std::string className = RootClassName(text);
    const TClassInfo* cls = GetClass(className);
    if (!cls || !cls->InheritsFrom("TCustomForm") || !cls->IsComponentClass())
        throw EReadError("The file describes a " + className + ", not a form (line 1)");
    // Owned here until the text is read, so a reading error frees the half-built form. The owner
    // gets it after that.
    std::unique_ptr<TComponent> made(cls->CreateComponent(nullptr));
    made->SetDesigning(true);
    ReadComponentText(text, made.get());
    auto* form = static_cast<TCustomForm*>(made.release());
    if (owner) owner->InsertComponent(form);
    return form;
}

}  // namespace

TCustomForm* LoadFormFile(const std::string& fileName, TComponent* owner, TFormFileFormat& format) {
    TMemoryStream file;
    file.LoadFromFile(fileName);
    std::string text = file.DataString();
    format = ffText;
    if (IsBinaryForm(text)) {
        format = ffBinary;
        TMemoryStream input(text);
        TMemoryStream output;
        ObjectBinaryToText(input, output);
        text = output.DataString();
    }
    return ReadDesigning(text, owner);
}

std::string FormText(TComponent* form) { return ComponentToText(form); }

void SaveFormFile(TComponent* form, const std::string& fileName, TFormFileFormat format) {
    std::string data = ComponentToText(form);
    if (format == ffBinary) {
        TMemoryStream input(data);
        TMemoryStream output;
        ObjectTextToBinary(input, output);
        data = output.DataString();
    }
    // The result is an error number, with 0 for success.
    if (int error = SaveFileSafely(fileName, data))
        throw EFCreateError("Cannot create file \"" + fileName + "\". " + std::strerror(error));
}

}  // namespace vx
