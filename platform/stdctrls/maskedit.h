#pragma once

// The masked edit: an edit whose text follows an edit mask (mask.h).
// Literals stay in place, typing overwrites the position at the caret and
// skips literals, Backspace and Delete blank positions instead of closing
// them up. EditText is the text as shown (with blank characters); Text is
// the value (with or without literals, as the mask says). Leaving the
// control validates it: a required position left empty raises EDBEditError
// naming the position and puts the caret there.

#include <string>

#include "platform/stdctrls/edit.h"
#include "platform/stdctrls/mask.h"

namespace vx {

class TCustomMaskEdit : public TCustomEdit {
public:
    explicit TCustomMaskEdit(TComponent* owner);
    ~TCustomMaskEdit() override;

    const std::string& GetEditMask() const { return FMaskSource; }
    void SetEditMask(const std::string& value);
    bool IsMasked() const { return FMask.IsMasked(); }
    const TEditMask& Mask() const { return FMask; }

    // The value: without mask the edit's text; with it the mask's value.
    std::string GetText() const override;
    void SetText(const std::string& value) override;
    // The text as shown.
    std::string GetEditText() const;
    void SetEditText(const std::string& value);

    void ClearSelection() override;
    void PasteFromClipboard() override;

    // Raises EDBEditError when a required position is empty.
    virtual void ValidateEdit();
    // Restores the text the edit had when it was last set or validated
    // (Esc).
    void Reset();

protected:
    void KeyPress(char32_t& key) override;
    void EditKeyDown(int key, TShiftState shift) override;
    void EditChar(char32_t ch) override;

    // Raises the error for a missing character at position pos (0-based).
    virtual void ValidateError(int pos);

    void CMExit(TMessage& message);

    VX_MESSAGE_MAP(TCustomEdit)
        VX_MESSAGE(CM_EXIT, CMExit)
    VX_END_MESSAGE_MAP

private:
    // Blanks the input positions of [start, end).
    void BlankRange(int start, int end);
    void MaskedBackspace();
    void MaskedDelete();
    // Puts ch at the first input position at or after the caret; false
    // when the position does not take it.
    bool MaskedType(char32_t ch);

    std::string FMaskSource;
    TEditMask FMask;
    std::u32string FSavedEditText;
};

class TMaskEdit : public TCustomMaskEdit {
public:
    explicit TMaskEdit(TComponent* owner) : TCustomMaskEdit(owner) {}
};

}  // namespace vx
