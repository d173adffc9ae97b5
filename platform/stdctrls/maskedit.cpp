/*
 * Edits text through a mask: the buffer keeps one character for each mask position, so typing
 * overwrites and deleting puts blanks back instead of moving text. EditChar and EditKeyDown route
 * keys to MaskedType, MaskedBackspace and MaskedDelete, or on to the base class. FSavedEditText
 * holds the text that Reset returns to; SetEditMask, SetText and a successful ValidateEdit renew
 * it. Without a mask, text and keys are left to TCustomEdit.
 */
#include "platform/stdctrls/maskedit.h"

#include <algorithm>

#include "platform/rtl/sysutils.h"

namespace vx {

TCustomMaskEdit::TCustomMaskEdit(TComponent* owner) : TCustomEdit(owner) {}

TCustomMaskEdit::~TCustomMaskEdit() = default;

void TCustomMaskEdit::SetEditMask(const std::string& value) {
    if (value == FMaskSource) return;
    // Read before FMask changes, so the value is taken out by the old mask's rules and then laid
    // out by the new one's.
    const std::string old = GetText();
    FMaskSource = value;
    FMask = TEditMask(value);
    if (FMask.IsMasked()) {
        SetMaxLength(0);
        SetBuffer(FMask.EditTextFromValue(Utf8ToUtf32(old)));
        SetSelection(0, 0);
    } else {
        SetBuffer(Utf8ToUtf32(old));
    }
    FSavedEditText = Buffer();
}

std::string TCustomMaskEdit::GetText() const {
    if (!IsMasked()) return TCustomEdit::GetText();
    return Utf32ToUtf8(FMask.ValueFromEditText(Buffer()));
}

void TCustomMaskEdit::SetText(const std::string& value) {
    if (!IsMasked()) {
        TCustomEdit::SetText(value);
    } else {
        SetBuffer(FMask.EditTextFromValue(Utf8ToUtf32(value)));
        SetSelection(0, 0);
        // Text set by the program is not an edit, so CMExit does not validate it and Esc does not
        // reset it.
        SetModified(false);
    }
    FSavedEditText = Buffer();
}

std::string TCustomMaskEdit::GetEditText() const { return TCustomEdit::GetText(); }

// Unlike SetText, this does not shift input around literals: with the mask 99/99, "1234" gives
// "12/4_" because the '3' falls on the '/'. FSavedEditText keeps its old text.
void TCustomMaskEdit::SetEditText(const std::string& value) {
    if (!IsMasked()) {
        TCustomEdit::SetText(value);
        return;
    }
    // Position by position: literals stay, characters a position does not
    // take become blanks.
    const std::u32string in = Utf8ToUtf32(value);
    std::u32string out = FMask.EmptyEditText();
    for (int pos = 0; pos < FMask.Length() && std::size_t(pos) < in.size(); ++pos) {
        char32_t c;
        if (FMask.IsInputPos(pos) && FMask.Accepts(pos, in[std::size_t(pos)], c)) out[std::size_t(pos)] = c;
    }
    SetBuffer(out);
    SetSelection(0, 0);
}

void TCustomMaskEdit::ValidateEdit() {
    if (!IsMasked()) return;
    const int missing = FMask.FirstMissing(Buffer());
    if (missing >= 0) ValidateError(missing);
    FSavedEditText = Buffer();
}

void TCustomMaskEdit::ValidateError(int pos) {
    SetSelection(pos, pos);
    MessageBeep(0);
    throw EDBEditError(Format("Invalid input value: position %d needs a character. Press Esc to "
                              "abandon the changes.",
                              {pos + 1}));
}

void TCustomMaskEdit::Reset() {
    if (!IsMasked()) return;
    SetBuffer(FSavedEditText);
    SetSelection(0, 0);
    SetModified(false);
}

void TCustomMaskEdit::KeyPress(char32_t& key) {
    TCustomEdit::KeyPress(key);
    // Reset clears the modified flag, so the first Esc is used up here and a second one passes on
    // unchanged.
    if (IsMasked() && key == 27 && GetModified()) {
        Reset();
        key = 0;
    }
}

void TCustomMaskEdit::CMExit(TMessage& message) {
    // A changed text must satisfy the mask before the focus may leave.
    if (IsMasked() && GetModified() && !GetComponentState().Contains(csDesigning)) {
        try {
            ValidateEdit();
        } catch (...) {
            // Brings the focus back before rethrowing; the inherited handler is then not run.
            if (CanFocus()) SetFocus();
            throw;
        }
    }
    VX_INHERITED(message);
}

// Empties the inputs from start up to but not including end, keeping literals and length: with
// 99/99, blanking 1 to 4 of "12/34" gives "1_/_4". The read-only check is left to the callers.
void TCustomMaskEdit::BlankRange(int start, int end) {
    std::u32string part = Buffer().substr(std::size_t(start), std::size_t(end - start));
    for (int i = start; i < end; ++i)
        if (FMask.IsInputPos(i)) part[std::size_t(i - start)] = FMask.Blank();
    ReplaceRange(start, end - start, part);
    SetSelection(start, start);
}

void TCustomMaskEdit::ClearSelection() {
    if (!IsMasked()) {
        TCustomEdit::ClearSelection();
        return;
    }
    if (GetSelLength() == 0 || GetReadOnly() || !EditCanModify()) return;
    BlankRange(GetSelStart(), GetSelStart() + GetSelLength());
}

void TCustomMaskEdit::MaskedBackspace() {
    if (GetSelLength() > 0) {
        BlankRange(GetSelStart(), GetSelStart() + GetSelLength());
        return;
    }
    // Skips literals to the left: with the caret at 3 in "12/34", position 1 is blanked and the
    // caret lands there.
    const int pos = FMask.PriorInput(GetCaret() - 1);
    if (pos < 0) return;
    BlankRange(pos, pos + 1);
}

void TCustomMaskEdit::MaskedDelete() {
    if (GetSelLength() > 0) {
        BlankRange(GetSelStart(), GetSelStart() + GetSelLength());
        return;
    }
    const int pos = FMask.NextInput(GetCaret());
    if (pos >= FMask.Length()) return;
    // BlankRange moves the caret to pos, which may lie beyond a literal, so the old place is kept
    // and restored.
    const int caret = GetCaret();
    BlankRange(pos, pos + 1);
    SetSelection(caret, caret);
}

bool TCustomMaskEdit::MaskedType(char32_t ch) {
    const int pos = FMask.NextInput(GetSelStart());
    char32_t c;
    // Checked before anything is erased, so a refused character leaves the selection intact.
    if (pos >= FMask.Length() || !FMask.Accepts(pos, ch, c)) return false;
    if (GetSelLength() > 0) BlankRange(GetSelStart(), GetSelStart() + GetSelLength());
    ReplaceRange(pos, 1, std::u32string(1, c));
    const int next = FMask.NextInput(pos + 1);
    // Jumps over literals to the next input. After the last input it stops right behind it, so
    // with (99) the caret ends at 3, before the ')'.
    const int caret = next < FMask.Length() ? next : pos + 1;
    SetSelection(caret, caret);
    return true;
}

void TCustomMaskEdit::PasteFromClipboard() {
    if (!IsMasked()) {
        TCustomEdit::PasteFromClipboard();
        return;
    }
    if (!HasClipboardText() || GetReadOnly() || !EditCanModify()) return;
    // Each character goes to the next position that takes it; characters
    // that match the literal at the caret pass over it.
    for (char32_t ch : Utf8ToUtf32(GetClipboardText())) {
        // Read again on each pass because MaskedType moves the caret, even past literals. When
        // "12/34" is pasted at the start of 99/99, the caret is at 3 after the '2', and the '/' is
        // refused there and dropped.
        const int caret = GetSelStart();
        if (caret >= FMask.Length()) break;
        if (!FMask.IsInputPos(caret) && FMask.Positions()[std::size_t(caret)].Literal == ch) {
            SetSelection(caret + 1, caret + 1);
            continue;
        }
        MaskedType(ch);
    }
}

void TCustomMaskEdit::EditKeyDown(int key, TShiftState shift) {
    if (!IsMasked()) {
        TCustomEdit::EditKeyDown(key, shift);
        return;
    }
    if (key == VK_DELETE && !shift.Contains(ssShift)) {
        if (!GetReadOnly() && EditCanModify()) MaskedDelete();
        return;
    }
    if (key == VK_INSERT && !shift.Contains(ssCtrl) && !shift.Contains(ssShift)) return;
    TCustomEdit::EditKeyDown(key, shift);
}

void TCustomMaskEdit::EditChar(char32_t ch) {
    if (!IsMasked() || ch == 1 || ch == 3 || ch == 22 || ch == 24) {
        TCustomEdit::EditChar(ch);
        return;
    }
    if (ch == 8) {
        if (!GetReadOnly() && EditCanModify()) MaskedBackspace();
        return;
    }
    // 127 needs its own test because Accepts would let it in at a mcAny position.
    if (ch < 32 || ch == 127) return;
    if (GetReadOnly() || !EditCanModify()) return;
    if (!MaskedType(ch)) MessageBeep(0);
}

}  // namespace vx
