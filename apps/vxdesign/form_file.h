#pragma once

// Form files: a form and its components in the text form format or the
// binary one ("TPF0"), read into a new form and written back in the
// format they came in.

#include <memory>
#include <string>

#include "platform/controls/forms.h"

namespace vx {

enum TFormFileFormat : std::uint8_t { ffText, ffBinary };

struct TFormFile {
    std::string FileName;
    TFormFileFormat Format = ffText;
};

// Reads fileName (either format) into a new form owned by owner, with the
// form and its components in the design state before they load, so that
// what runs at design time runs (datasets open). Raises EFOpenError for a
// file that cannot be read and EReadError for one that holds no form or a
// damaged one; nothing is left behind then.
TCustomForm* LoadFormFile(const std::string& fileName, TComponent* owner, TFormFileFormat& format);

// The form's text form.
std::string FormText(TComponent* form);

// Writes form to fileName in format, replacing the file only once the
// whole form is written (a failed save keeps the old file). Raises
// EFCreateError naming the file and the reason.
void SaveFormFile(TComponent* form, const std::string& fileName, TFormFileFormat format);

}  // namespace vx
