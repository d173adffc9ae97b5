/*
 * Implements a text edit control that keeps its own text, caret and selection and does its own
 * layout, painting and key handling. The text is held as UTF-32, so positions are character
 * indexes; the selection lies between FAnchor, which stays put, and FCaret, which moves. Typing,
 * pasting and deleting end in ReplaceRange, caret keys and mouse drags in MoveCaret, and both
 * scroll the caret into view and repaint. Changes to the text, font or format rectangle mark the
 * layout dirty, and FLines may be read only after EnsureLayout. The EM_ handlers translate window
 * messages into the same calls that the program uses.
 */
#include "platform/stdctrls/edit.h"

#include <algorithm>

#include "platform/controls/forms.h"
#include "platform/rtl/sysutils.h"

namespace vx {

namespace {

// One measuring context serves every edit (text widths only).
HDC MeasureDC() {
    static HDC dc = CreateMeasureDC();
    return dc;
}

bool IsWordChar(char32_t ch) {
    if (ch == U'_') return true;
    if ((ch >= U'0' && ch <= U'9') || (ch >= U'A' && ch <= U'Z') || (ch >= U'a' && ch <= U'z'))
        return true;
    // Characters from 0xC0 up count as part of a word, which holds accented letters and non-Latin
    // scripts together; those from 0x80 to 0xBF end a word.
    return ch >= 0xC0;
}

bool IsBreak(char32_t ch) { return ch == U'\r' || ch == U'\n'; }

}  // namespace

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
    FWidth = 121;
    FHeight = 25;
    FTabStop = true;
    FColor = clWindow;
    FParentColor = false;
    FControlStyle = TControlStyle{csClickEvents, csSetCaption, csDoubleClicks, csFixedHeight};
    UpdateAutoSize();
}

TCustomEdit::~TCustomEdit() = default;

// ---------------------------------------------------------------------------
// Window

void TCustomEdit::CreateParams(TCreateParams& params) {
    TWinControl::CreateParams(params);
    params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL;
    if (FBorderStyle == bsSingle) {
        if (FCtl3D) params.ExStyle |= WS_EX_CLIENTEDGE;
        else params.Style |= WS_BORDER;
    }
    if (FReadOnly) params.Style |= ES_READONLY;
    if (!FHideSelection) params.Style |= ES_NOHIDESEL;
    params.WindowClass.style |= CS_DBLCLKS;
    params.WindowClass.hCursor = LoadCursor(nullptr, IDC_IBEAM);
}

void TCustomEdit::CreateWnd() {
    TCreateParams params;
    CreateParams(params);
    // The flags mirror the style bits and are set before the inherited call, so code that runs
    // during creation already finds them. Lines wrap only where they cannot scroll sideways.
    FMultiLine = (params.Style & ES_MULTILINE) != 0;
    FWordWrap = FMultiLine && (params.Style & ES_AUTOHSCROLL) == 0 && (params.Style & WS_HSCROLL) == 0;
    FWantReturn = (params.Style & ES_WANTRETURN) != 0;
    TWinControl::CreateWnd();
    // A new window starts from the default rectangle: one given earlier through SetFormatRect is
    // dropped and must be set again after the window is recreated, for example by SetBorderStyle.
    FFormatRectSet = false;
    ResetFormatRect();
    FScrollX = 0;
    FTopLine = 0;
}

void TCustomEdit::ResetFormatRect() {
    const TRect client = GetClientRect();
    FFormatRect = Rect(1, 1, std::max(1, client.Right - 1), std::max(1, client.Bottom - 1));
    FLayoutDirty = true;
}

void TCustomEdit::SetFormatRect(const TRect& r) {
    FFormatRect = r;
    FFormatRectSet = true;
    FLayoutDirty = true;
    InvalidateText();
}

void TCustomEdit::InvalidateText() {
    if (HandleAllocated()) Invalidate();
}

// ---------------------------------------------------------------------------
// Text

std::string TCustomEdit::GetText() const { return Utf32ToUtf8(FBuffer); }

void TCustomEdit::SetText(const std::string& value) {
    // MaxLength limits what the user types; a text set by the program is
    // kept whole.
    std::u32string text = Utf8ToUtf32(value);
    const bool changed = text != FBuffer;
    FBuffer = std::move(text);
    FAnchor = FCaret = 0;
    FScrollX = 0;
    FTopLine = 0;
    FModified = false;
    // With the undo text equal to the buffer, Ctrl+Z finds nothing to undo after a text set by the
    // program.
    FUndoBuffer = FBuffer;
    FUndoCaret = 0;
    FLayoutDirty = true;
    InvalidateText();
    // Called last, so an OnChange handler sees the new text with caret, scroll position and undo
    // state already settled.
    if (changed) Change();
}

// Replaces the text but, unlike SetText and ReplaceRange, leaves FModified and the undo copy
// alone. With keepCaret both ends of the selection keep their indexes, pulled back if the text got
// shorter.
void TCustomEdit::SetBuffer(const std::u32string& text, bool keepCaret) {
    const bool changed = text != FBuffer;
    FBuffer = text;
    const int len = GetTextLen();
    if (keepCaret) {
        FCaret = std::clamp(FCaret, 0, len);
        FAnchor = std::clamp(FAnchor, 0, len);
    } else {
        FAnchor = FCaret = len;
    }
    FLayoutDirty = true;
    InvalidateText();
    if (changed) Change();
}

// The common path by which typing, pasting and deleting alter the buffer. It checks neither
// MayModify nor FMaxLength; callers that act for the user do so beforehand. Arguments out of range
// are cut to fit: in a text of 10 characters, start 8 and count 5 remove the last 2.
void TCustomEdit::ReplaceRange(int start, int count, const std::u32string& text) {
    const int len = GetTextLen();
    start = std::clamp(start, 0, len);
    count = std::clamp(count, 0, len - start);
    // One step of undo is kept, so the copy must be taken before the buffer changes; each further
    // edit overwrites it.
    FUndoBuffer = FBuffer;
    FUndoCaret = FCaret;
    FBuffer.replace(std::size_t(start), std::size_t(count), text);
    FAnchor = FCaret = start + int(text.size());
    FModified = true;
    FLayoutDirty = true;
    ScrollCaret();
    InvalidateText();
    Change();
}

std::u32string TCustomEdit::DisplayBuffer() const {
    if (FPasswordChar == 0) return FBuffer;
    // One mask character for each real one, so an index into FBuffer means the same in the drawn
    // and measured text.
    return std::u32string(FBuffer.size(), FPasswordChar);
}

void TCustomEdit::Change() {
    if (OnChange) OnChange(this);
}

std::u32string TCustomEdit::ApplyCharCase(std::u32string text) const {
    if (FCharCase == ecNormal) return text;
    // Characters are mapped one for one, so the length stays the same and caret indexes remain
    // good after SetCharCase.
    for (char32_t& ch : text) ch = FCharCase == ecUpperCase ? UnicodeUpper(ch) : UnicodeLower(ch);
    return text;
}

// ---------------------------------------------------------------------------
// Selection

int TCustomEdit::GetSelStart() const { return std::min(FAnchor, FCaret); }
int TCustomEdit::GetSelLength() const { return std::abs(FCaret - FAnchor); }

void TCustomEdit::SetSelStart(int value) {
    value = std::clamp(value, 0, GetTextLen());
    FAnchor = FCaret = value;
    ScrollCaret();
    InvalidateText();
}

void TCustomEdit::SetSelLength(int value) {
    // The selection runs from SelStart by value characters (backwards when
    // negative); the caret ends at its far end.
    const int start = GetSelStart();
    // The start was read before this, since it depends on both ends. With anchor 5, caret 8 and a
    // value of -3, the anchor stays 5 and the caret becomes 2, after which GetSelStart returns 2.
    FAnchor = start;
    FCaret = std::clamp(start + value, 0, GetTextLen());
    ScrollCaret();
    InvalidateText();
}

void TCustomEdit::SetSelection(int anchor, int caret) {
    const int len = GetTextLen();
    FAnchor = std::clamp(anchor, 0, len);
    FCaret = std::clamp(caret, 0, len);
    ScrollCaret();
    InvalidateText();
}

std::string TCustomEdit::GetSelText() const {
    return Utf32ToUtf8(FBuffer.substr(std::size_t(GetSelStart()), std::size_t(GetSelLength())));
}

void TCustomEdit::SetSelText(const std::string& value) {
    ReplaceRange(GetSelStart(), GetSelLength(), Utf8ToUtf32(value));
}

void TCustomEdit::SelectAll() { SetSelection(0, GetTextLen()); }

// Gate for edits made by the user. A read-only edit is refused before EditCanModify is asked;
// ClearSelection and the clipboard methods first test whether there is anything to do, and
// otherwise do not ask at all.
bool TCustomEdit::MayModify() {
    if (FReadOnly) return false;
    return EditCanModify();
}

void TCustomEdit::ClearSelection() {
    if (GetSelLength() == 0 || !MayModify()) return;
    DeleteSelection();
}

void TCustomEdit::DeleteSelection() { ReplaceRange(GetSelStart(), GetSelLength(), U""); }

void TCustomEdit::CopyToClipboard() {
    if (GetSelLength() == 0 || FPasswordChar != 0) return;
    SetClipboardText(GetSelText());
}

void TCustomEdit::CutToClipboard() {
    if (GetSelLength() == 0 || FPasswordChar != 0) return;
    if (!MayModify()) return;
    // Copied first, as clearing loses the selection. ClearSelection asks MayModify again, so
    // EditCanModify is called twice for one cut.
    SetClipboardText(GetSelText());
    ClearSelection();
}

void TCustomEdit::PasteFromClipboard() {
    if (!HasClipboardText() || !MayModify()) return;
    std::u32string text = Utf8ToUtf32(GetClipboardText());
    if (!FMultiLine) {
        // A single line takes the text up to the first line break.
        auto brk = std::find_if(text.begin(), text.end(), IsBreak);
        text.erase(brk, text.end());
    }
    InsertText(ApplyCharCase(text));
}

void TCustomEdit::InsertText(const std::u32string& text) {
    std::u32string t = text;
    if (FMaxLength > 0) {
        // The selected characters are about to go, so they count as free room: with a limit of 10,
        // 8 characters and 3 of them selected, 5 fit, and a paste of 7 is shortened to 5.
        const int room = FMaxLength - (GetTextLen() - GetSelLength());
        if (room <= 0 && !t.empty()) {
            MessageBeep(0);
            return;
        }
        if (int(t.size()) > room) t.resize(std::size_t(room));
    }
    ReplaceRange(GetSelStart(), GetSelLength(), t);
}

// ---------------------------------------------------------------------------
// Settings

void TCustomEdit::SetReadOnly(bool value) { FReadOnly = value; }

void TCustomEdit::SetMaxLength(int value) { FMaxLength = std::max(0, value); }

void TCustomEdit::SetBorderStyle(TBorderStyle value) {
    if (value == FBorderStyle) return;
    FBorderStyle = value;
    UpdateAutoSize();
    if (HandleAllocated()) RecreateWnd();
}

void TCustomEdit::SetHideSelection(bool value) {
    FHideSelection = value;
    InvalidateText();
}

void TCustomEdit::SetCharCase(TEditCharCase value) {
    if (value == FCharCase) return;
    FCharCase = value;
    // The text already there is converted too. Going back to ecNormal leaves it converted, since
    // the earlier case is not stored.
    if (value != ecNormal) SetBuffer(ApplyCharCase(FBuffer), true);
}

void TCustomEdit::SetPasswordChar(char32_t value) {
    FPasswordChar = value;
    FLayoutDirty = true;
    InvalidateText();
}

void TCustomEdit::SetAutoSize(bool value) {
    FAutoSize = value;
    UpdateAutoSize();
}

void TCustomEdit::UpdateAutoSize() {
    if (!FAutoSize || FMultiLine) return;
    // Border and margins: 4 pixels of frame at top and bottom with a 3D
    // border, 1 without.
    const int extra = FBorderStyle == bsSingle ? 8 : 2;
    const int h = LineHeight() + extra;
    if (h != FHeight) SetBounds(FLeft, FTop, FWidth, h);
}

// ---------------------------------------------------------------------------
// Layout

int TCustomEdit::LineHeight() const {
    HDC dc = MeasureDC();
    SelectObject(dc, FFont->GetHandle());
    TEXTMETRIC tm;
    GetTextMetrics(dc, tm);
    return tm.tmHeight;
}

// start and count are in characters of s. start must not lie past the end of s, where substr
// throws; a count of zero or less returns 0 before that matters.
int TCustomEdit::TextWidth(const std::u32string& s, int start, int count) const {
    if (count <= 0) return 0;
    HDC dc = MeasureDC();
    SelectObject(dc, FFont->GetHandle());
    TSize size;
    GetTextExtentPoint(dc, Utf32ToUtf8(std::u32string_view(s).substr(std::size_t(start), std::size_t(count))),
                       size);
    return size.cx;
}

// Rebuilds FLines from the displayed text. An entry holds the start of a line, its length without
// the line break, and the length of that break: 2 for CR LF, 1 for a lone CR or LF, 0 where the
// line was wrapped or the text ends. Even an empty text gives one line, and the indexing elsewhere
// relies on that.
void TCustomEdit::Relayout() const {
    FLayoutDirty = false;
    FLineHeight = LineHeight();
    FLines.clear();
    const std::u32string text = DisplayBuffer();
    const int len = int(text.size());
    if (!FMultiLine) {
        FLines.push_back({0, len, 0});
        return;
    }
    const int width = std::max(1, FFormatRect.Width());
    int pos = 0;
    while (true) {
        // One paragraph up to the next line break.
        int end = pos;
        while (end < len && !IsBreak(text[std::size_t(end)])) ++end;
        int brk = 0;
        if (end < len) {
            brk = 1;
            if (text[std::size_t(end)] == U'\r' && end + 1 < len && text[std::size_t(end) + 1] == U'\n')
                brk = 2;
        }
        if (!FWordWrap) {
            FLines.push_back({pos, end - pos, brk});
        } else {
            int start = pos;
            while (true) {
                if (start >= end || TextWidth(text, start, end - start) <= width) {
                    FLines.push_back({start, end - start, brk});
                    break;
                }
                // The longest prefix that fits, cut after its last blank;
                // a word longer than the line is cut between characters.
                // Widths grow with the length: search the longest prefix
                // that fits (at least one character).
                int lo = start + 1, hi = end - 1;
                while (lo < hi) {
                    // Rounded up, because lo = mid must make progress: with lo 6 and hi 7,
                    // rounding down would pick 6 forever.
                    const int mid = (lo + hi + 1) / 2;
                    if (TextWidth(text, start, mid - start) <= width) lo = mid;
                    else hi = mid - 1;
                }
                const int fit = lo;
                // Take "hello world" in a width that holds 7 characters: fit is 7, inside the
                // second word, and cut walks back to 6, just after the blank. The lines become {0,
                // 6} and {6, 5}.
                int cut = fit;
                while (cut > start && text[std::size_t(cut)] != U' ' && text[std::size_t(cut) - 1] != U' ') --cut;
                // No blank was found, so the word is split at fit, which is at least start + 1;
                // that way the outer loop moves on even when a single character is too wide.
                if (cut == start) cut = fit;
                // Blanks at the cut stay on the line they end.
                int next = cut;
                while (next < end && text[std::size_t(next)] == U' ') ++next;
                FLines.push_back({start, next - start, 0});
                start = next;
            }
        }
        if (end >= len) break;
        pos = end + brk;
        // A text ending in a break has one more, empty line for the caret to stand on: "a" with CR
        // LF gives {0, 1, 2} and {3, 0, 0}.
        if (pos >= len) {
            FLines.push_back({pos, 0, 0});
            break;
        }
    }
}

// Searches from the end for the last line that starts at or before index. An index where two
// wrapped lines meet therefore belongs to the lower one, and an index inside a line break to the
// line it ends.
int TCustomEdit::LineOf(int index) const {
    EnsureLayout();
    for (int i = int(FLines.size()) - 1; i >= 0; --i)
        if (FLines[std::size_t(i)].Start <= index) return i;
    return 0;
}

int TCustomEdit::LineFromChar(int index) const {
    if (index < 0) index = GetSelStart();
    return LineOf(std::clamp(index, 0, GetTextLen()));
}

int TCustomEdit::GetLineCount() const {
    EnsureLayout();
    return int(FLines.size());
}

int TCustomEdit::LineIndex(int line) const {
    EnsureLayout();
    // A negative line asks for the one holding the caret, whereas LineFromChar takes a negative
    // index as the start of the selection.
    if (line < 0) line = LineFromChar(FCaret);
    if (line >= int(FLines.size())) return -1;
    return FLines[std::size_t(line)].Start;
}

int TCustomEdit::LineLength(int line) const {
    EnsureLayout();
    if (line < 0 || line >= int(FLines.size())) return 0;
    return FLines[std::size_t(line)].Length;
}

int TCustomEdit::GetFirstVisibleLine() const { return FMultiLine ? FTopLine : 0; }

// Distance in pixels from the start of the line, before scrolling. The caller must have ensured
// the layout. An index among the line break characters is held to the end of the line's text.
int TCustomEdit::XOfChar(int line, int index) const {
    const TLine& l = FLines[std::size_t(line)];
    return TextWidth(DisplayBuffer(), l.Start, std::min(index, l.Start + l.Length) - l.Start);
}

int TCustomEdit::CharAtX(int line, int x) const {
    const TLine& l = FLines[std::size_t(line)];
    const std::u32string text = DisplayBuffer();
    int prev = 0;
    for (int i = 1; i <= l.Length; ++i) {
        const int w = TextWidth(text, l.Start, i);
        // Nearest boundary: past the middle of a character lands after it.
        if (x < (prev + w + 1) / 2) return l.Start + i - 1;
        prev = w;
    }
    // Past the end of a wrapped line (no break), stay before its last blank.
    int end = l.Start + l.Length;
    if (l.BreakLength == 0 && line + 1 < int(FLines.size()) && end > l.Start) --end;
    return end;
}

int TCustomEdit::CharFromPos(TPoint p) const {
    EnsureLayout();
    int line = 0;
    if (FMultiLine) {
        line = FTopLine + (p.Y - FFormatRect.Top) / std::max(1, FLineHeight);
        // Division rounds toward zero, so a point just above the rectangle would give the first
        // visible line; taking the line above lets a drag upwards scroll the text.
        if (p.Y < FFormatRect.Top) line = FTopLine - 1;
        line = std::clamp(line, 0, int(FLines.size()) - 1);
    }
    return CharAtX(line, p.X - FFormatRect.Left + FScrollX);
}

TPoint TCustomEdit::PosFromChar(int index) const {
    EnsureLayout();
    index = std::clamp(index, 0, GetTextLen());
    const int line = LineOf(index);
    return {FFormatRect.Left + XOfChar(line, index) - FScrollX,
            FFormatRect.Top + (line - GetFirstVisibleLine()) * FLineHeight};
}

void TCustomEdit::ScrollCaret() {
    EnsureLayout();
    const int line = LineOf(FCaret);
    if (!FMultiLine || !FWordWrap) {
        const int x = XOfChar(line, FCaret);
        const int width = std::max(1, FFormatRect.Width());
        // Scrolls just far enough: x 250 in a width of 200 gives 51, which puts the caret in the
        // last visible column, 199.
        if (x - FScrollX >= width) FScrollX = x - width + 1;
        if (x < FScrollX) FScrollX = x;
        if (FScrollX < 0) FScrollX = 0;
    }
    if (FMultiLine) {
        const int visible = std::max(1, FFormatRect.Height() / std::max(1, FLineHeight));
        if (line < FTopLine) FTopLine = line;
        if (line >= FTopLine + visible) FTopLine = line - visible + 1;
    }
    InvalidateText();
}

// ---------------------------------------------------------------------------
// Painting

void TCustomEdit::PaintWindow(HDC dc) {
    EnsureLayout();
    const TRect client = GetClientRect();
    FillRect(dc, client, CreateSolidBrush(ColorToRGB(FColor)));
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, FFormatRect.Left, FFormatRect.Top, FFormatRect.Right, FFormatRect.Bottom);
    SelectObject(dc, FFont->GetHandle());
    SetBkMode(dc, TRANSPARENT);
    const std::u32string text = DisplayBuffer();
    const bool focused = Focused();
    const bool showSel = GetSelLength() > 0 && (focused || !FHideSelection);
    const int selStart = GetSelStart();
    const int selEnd = selStart + GetSelLength();
    const TColor textColor = FEnabled ? FFont->GetColor() : clGrayText;
    const int first = GetFirstVisibleLine();
    for (int i = first; i < int(FLines.size()); ++i) {
        const TLine& l = FLines[std::size_t(i)];
        const int y = FFormatRect.Top + (i - first) * FLineHeight;
        if (y >= FFormatRect.Bottom) break;
        const int x0 = FFormatRect.Left - FScrollX;
        // Clamping the selection to the line splits it into three pieces. On a line from 10 to 15,
        // a selection from 12 to 30 gives a = 12 and b = 15; one that ends before the line gives a
        // = b = 10, and run skips the empty pieces.
        const int a = std::clamp(selStart, l.Start, l.Start + l.Length);
        const int b = std::clamp(selEnd, l.Start, l.Start + l.Length);
        auto run = [&](int from, int to, bool selected) {
            if (to <= from) return;
            const int xa = x0 + TextWidth(text, l.Start, from - l.Start);
            const int xb = x0 + TextWidth(text, l.Start, to - l.Start);
            if (selected) {
                FillRect(dc, Rect(xa, y, xb, y + FLineHeight), CreateSolidBrush(ColorToRGB(clHighlight)));
                SetTextColor(dc, ColorToRGB(clHighlightText));
            } else {
                SetTextColor(dc, ColorToRGB(textColor));
            }
            TextOut(dc, xa, y, Utf32ToUtf8(std::u32string_view(text).substr(std::size_t(from),
                                                                           std::size_t(to - from))));
        };
        if (showSel) {
            run(l.Start, a, false);
            run(a, b, true);
            run(b, l.Start + l.Length, false);
        } else {
            run(l.Start, l.Start + l.Length, false);
        }
    }
    // The caret is painted here as a bar one pixel wide, so moving it takes a repaint. It gives
    // way to a shown selection.
    if (focused && !showSel) {
        const int line = LineOf(FCaret);
        if (line >= first) {
            const int x = FFormatRect.Left + XOfChar(line, FCaret) - FScrollX;
            const int y = FFormatRect.Top + (line - first) * FLineHeight;
            FillRect(dc, Rect(x, y, x + 1, y + FLineHeight), CreateSolidBrush(ColorToRGB(textColor)));
        }
    }
    RestoreDC(dc, saved);
}

// ---------------------------------------------------------------------------
// Keyboard

void TCustomEdit::MoveCaret(int caret, bool extend) {
    caret = std::clamp(caret, 0, GetTextLen());
    FCaret = caret;
    if (!extend) FAnchor = caret;
    ScrollCaret();
    InvalidateText();
}

int TCustomEdit::WordStart(int index) const {
    while (index > 0 && IsWordChar(FBuffer[std::size_t(index) - 1])) --index;
    return index;
}

int TCustomEdit::WordEnd(int index) const {
    const int len = GetTextLen();
    while (index < len && IsWordChar(FBuffer[std::size_t(index)])) ++index;
    return index;
}

// In "foo, bar" the stops after 0 are 3, 5 and 8. A punctuation mark at index is passed together
// with any word and blanks that follow it, so the step from 3 skips the comma and the blank.
int TCustomEdit::NextWordStop(int index) const {
    const int len = GetTextLen();
    if (index < len && !IsWordChar(FBuffer[std::size_t(index)]) && FBuffer[std::size_t(index)] != U' ')
        ++index;
    index = WordEnd(index);
    while (index < len && (FBuffer[std::size_t(index)] == U' ' || IsBreak(FBuffer[std::size_t(index)])))
        ++index;
    return index;
}

// If no word lies before the skipped blanks and breaks, one character is taken instead, so that
// the caret still moves: in "foo, bar" index 5 gives 3, the place of the comma.
int TCustomEdit::PriorWordStop(int index) const {
    while (index > 0 && (FBuffer[std::size_t(index) - 1] == U' ' || IsBreak(FBuffer[std::size_t(index) - 1])))
        --index;
    const int start = WordStart(index);
    if (start == index && index > 0) return index - 1;
    return start;
}

void TCustomEdit::EditKeyDown(int key, TShiftState shift) {
    const bool ext = shift.Contains(ssShift);
    const bool ctrl = shift.Contains(ssCtrl);
    EnsureLayout();
    const int len = GetTextLen();
    auto stepBack = [&](int i) {
        // A CR LF pair is one step, so the caret does not stop between its halves. At index 0 the
        // result is -1, which MoveCaret clamps.
        if (i >= 2 && FBuffer[std::size_t(i) - 1] == U'\n' && FBuffer[std::size_t(i) - 2] == U'\r') return i - 2;
        return i - 1;
    };
    auto stepForward = [&](int i) {
        if (i + 1 < len && FBuffer[std::size_t(i)] == U'\r' && FBuffer[std::size_t(i) + 1] == U'\n') return i + 2;
        return i + 1;
    };
    auto vertical = [&](int lines) {
        const int line = LineOf(FCaret);
        const int target = std::clamp(line + lines, 0, int(FLines.size()) - 1);
        if (target == line) {
            MoveCaret(lines < 0 ? FLines[std::size_t(line)].Start
                                : FLines[std::size_t(line)].Start + FLines[std::size_t(line)].Length,
                      ext);
            return;
        }
        // The column is carried over in pixels, as characters differ in width. It is taken from
        // the caret's present place each time, so passing a short line moves the column for the
        // next step too.
        MoveCaret(CharAtX(target, XOfChar(line, FCaret)), ext);
    };
    switch (key) {
        case VK_LEFT:
            if (!ext && !ctrl && GetSelLength() > 0) MoveCaret(GetSelStart(), false);
            else MoveCaret(ctrl ? PriorWordStop(FCaret) : stepBack(FCaret), ext);
            break;
        case VK_RIGHT:
            if (!ext && !ctrl && GetSelLength() > 0) MoveCaret(GetSelStart() + GetSelLength(), false);
            else MoveCaret(ctrl ? NextWordStop(FCaret) : stepForward(FCaret), ext);
            break;
        case VK_UP:
            if (FMultiLine) vertical(-1);
            else MoveCaret(stepBack(FCaret), ext);
            break;
        case VK_DOWN:
            if (FMultiLine) vertical(+1);
            else MoveCaret(stepForward(FCaret), ext);
            break;
        case VK_PRIOR:
        case VK_NEXT:
            if (FMultiLine) {
                const int page = std::max(1, FFormatRect.Height() / std::max(1, FLineHeight));
                vertical(key == VK_PRIOR ? -page : page);
            }
            break;
        case VK_HOME:
            MoveCaret(ctrl ? 0 : FLines[std::size_t(LineOf(FCaret))].Start, ext);
            break;
        case VK_END:
            if (ctrl) {
                MoveCaret(len, ext);
            } else {
                const TLine& l = FLines[std::size_t(LineOf(FCaret))];
                int end = l.Start + l.Length;
                // The index at the end of a wrapped line already belongs to the next one (see
                // LineOf), so the caret stops before the last blank to stay on this line.
                if (l.BreakLength == 0 && end < len && end > l.Start && FBuffer[std::size_t(end) - 1] == U' ')
                    --end;
                MoveCaret(end, ext);
            }
            break;
        case VK_DELETE:
            if (ext) {
                CutToClipboard();
            } else if (GetSelLength() > 0) {
                ClearSelection();
            } else if (FCaret < len && MayModify()) {
                const int end = ctrl ? NextWordStop(FCaret) : stepForward(FCaret);
                ReplaceRange(FCaret, end - FCaret, U"");
            }
            break;
        case VK_INSERT:
            if (ctrl) CopyToClipboard();
            else if (ext) PasteFromClipboard();
            break;
        default:
            break;
    }
}

void TCustomEdit::EditChar(char32_t ch) {
    switch (ch) {
        case 1:  // Ctrl+A
            SelectAll();
            return;
        case 3:  // Ctrl+C
            CopyToClipboard();
            return;
        case 22:  // Ctrl+V
            PasteFromClipboard();
            return;
        case 24:  // Ctrl+X
            CutToClipboard();
            return;
        case 26:  // Ctrl+Z
            // Buffer and undo copy change places, so a second Ctrl+Z brings the undone edit back.
            // ReplaceRange would overwrite the undo copy, so its dirty mark, scrolling and
            // notification are repeated here instead.
            if (MayModify() && FUndoBuffer != FBuffer) {
                std::u32string text = FUndoBuffer;
                const int caret = FUndoCaret;
                FUndoBuffer = FBuffer;
                FUndoCaret = FCaret;
                FBuffer = text;
                FAnchor = FCaret = std::clamp(caret, 0, GetTextLen());
                FModified = true;
                FLayoutDirty = true;
                ScrollCaret();
                Change();
            }
            return;
        case 8:  // Backspace
            if (!MayModify()) return;
            if (GetSelLength() > 0) {
                DeleteSelection();
            } else if (FCaret > 0) {
                int start = FCaret - 1;
                if (start > 0 && FBuffer[std::size_t(start)] == U'\n' && FBuffer[std::size_t(start) - 1] == U'\r')
                    --start;
                ReplaceRange(start, FCaret - start, U"");
            }
            return;
        case 13:
            if (FMultiLine && MayModify()) InsertText(U"\r\n");
            return;
        default:
            break;
    }
    if (ch < 32 || ch == 127) return;
    if (!MayModify()) return;
    InsertText(ApplyCharCase(std::u32string(1, ch)));
}

void TCustomEdit::WMKeyDown(TMessage& message) {
    // A true result means the key has been dealt with, and the edit's own handling is skipped;
    // WMChar follows the same rule.
    if (DoKeyDown(message)) return;
    EditKeyDown(message.CharCode(), KeyDataToShiftState(message.KeyData()));
}

void TCustomEdit::WMChar(TMessage& message) {
    if (DoKeyPress(message)) return;
    if (message.CharCode() != 0) EditChar(char32_t(message.CharCode()));
}

void TCustomEdit::WMGetDlgCode(TMessage& message) {
    message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
    // Claims all keys, so that Enter reaches EditChar instead of pressing a dialog's default
    // button.
    if (FMultiLine) message.Result |= DLGC_WANTALLKEYS;
}

// ---------------------------------------------------------------------------
// Focus, mouse, messages

void TCustomEdit::DoEnter() {
    // A mouse press places the caret itself, so everything is selected only when the focus comes
    // another way, such as the keyboard.
    if (FAutoSelect && !FMultiLine && !FControlState.Contains(csLButtonDown)) SelectAll();
    TWinControl::DoEnter();
}

void TCustomEdit::WMSetFocus(TMessage& message) {
    VX_INHERITED(message);
    InvalidateText();
}

void TCustomEdit::WMKillFocus(TMessage& message) {
    VX_INHERITED(message);
    // A drag ends with the focus; otherwise a later mouse move with the button down would go on
    // selecting.
    FSelecting = false;
    InvalidateText();
}

void TCustomEdit::WMSetCursor(TMessage& message) {
    if (FCursor == crDefault && message.HitTest() == HTCLIENT) {
        ::vx::SetCursor(LoadCursor(nullptr, IDC_IBEAM));
        message.Result = 1;
        return;
    }
    VX_INHERITED(message);
}

void TCustomEdit::WMSize(TMessage& message) {
    VX_INHERITED(message);
    // A rectangle set by the program outlives a resize; the default one follows the client area.
    if (!FFormatRectSet) ResetFormatRect();
    FLayoutDirty = true;
}

void TCustomEdit::CMFontChanged(TMessage& message) {
    VX_INHERITED(message);
    FLayoutDirty = true;
    UpdateAutoSize();
    InvalidateText();
}

void TCustomEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        // Focus is taken before the caret is placed, so a selection made on entering is replaced
        // by the one from this press.
        if (!Focused() && CanFocus()) SetFocus();
        const int pos = CharFromPos({x, y});
        if (shift.Contains(ssDouble)) {
            int a = WordStart(pos);
            int b = WordEnd(pos);
            // Where no word touches pos, one character is taken instead. Blanks that follow join
            // in: in "foo bar" a double-click on the first word selects 0 to 4.
            if (a == b && pos < GetTextLen()) b = pos + 1;
            while (b < GetTextLen() && FBuffer[std::size_t(b)] == U' ') ++b;
            SetSelection(a, b);
            // Keeps MouseMove from cutting the word selection short while the button is still
            // down.
            FSelecting = false;
        } else {
            MoveCaret(pos, shift.Contains(ssShift));
            FSelecting = true;
        }
    }
    TWinControl::MouseDown(button, shift, x, y);
}

void TCustomEdit::MouseMove(TShiftState shift, int x, int y) {
    if (FSelecting && shift.Contains(ssLeft)) MoveCaret(CharFromPos({x, y}), true);
    TWinControl::MouseMove(shift, x, y);
}

void TCustomEdit::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) FSelecting = false;
    TWinControl::MouseUp(button, shift, x, y);
}

void TCustomEdit::EMGetSel(TMessage& message) {
    const DWORD start = DWORD(GetSelStart());
    const DWORD end = DWORD(GetSelStart() + GetSelLength());
    if (message.WParam) *reinterpret_cast<DWORD*>(message.WParam) = start;
    if (message.LParam) *reinterpret_cast<DWORD*>(message.LParam) = end;
    // The pointers receive the full positions; the result packs them in 16 bits each, 2 and 5
    // giving 0x00050002, so beyond 65535 only the pointers are exact.
    message.Result = LRESULT(MAKELONG(std::uint16_t(start), std::uint16_t(end)));
}

void TCustomEdit::EMSetSel(TMessage& message) {
    const int start = int(std::intptr_t(message.WParam));
    int end = int(message.LParam);
    // A start of -1 drops the selection at the caret. With another start, a negative end means the
    // end of the text, so 0 and -1 select everything.
    if (start == -1) {
        SetSelection(FCaret, FCaret);
        return;
    }
    if (end < 0) end = GetTextLen();
    SetSelection(start, end);
}

void TCustomEdit::EMSetRect(TMessage& message) {
    // Without a rectangle the default is restored, and it follows the window size again because
    // FFormatRectSet is cleared.
    if (message.LParam == 0) {
        FFormatRectSet = false;
        ResetFormatRect();
        InvalidateText();
        return;
    }
    SetFormatRect(*reinterpret_cast<const TRect*>(message.LParam));
    if (message.Msg == EM_SETRECT) InvalidateText();
}

void TCustomEdit::EMGetRect(TMessage& message) {
    if (message.LParam) *reinterpret_cast<TRect*>(message.LParam) = FFormatRect;
}

void TCustomEdit::EMScrollCaret(TMessage& message) {
    ScrollCaret();
    message.Result = 1;
}

void TCustomEdit::EMLineFromChar(TMessage& message) {
    message.Result = LineFromChar(int(std::intptr_t(message.WParam)));
}

void TCustomEdit::EMGetLineCount(TMessage& message) { message.Result = GetLineCount(); }

void TCustomEdit::EMLineIndex(TMessage& message) {
    message.Result = LineIndex(int(std::intptr_t(message.WParam)));
}

void TCustomEdit::EMLineLength(TMessage& message) {
    // WParam is a character index here, not a line number; a negative one means the line where the
    // selection starts.
    message.Result = LineLength(LineFromChar(int(std::intptr_t(message.WParam))));
}

void TCustomEdit::EMSetReadOnly(TMessage& message) {
    SetReadOnly(message.WParam != 0);
    message.Result = 1;
}

void TCustomEdit::EMLimitText(TMessage& message) { SetMaxLength(int(message.WParam)); }

void TCustomEdit::EMGetModify(TMessage& message) { message.Result = FModified ? 1 : 0; }

void TCustomEdit::EMSetModify(TMessage& message) { FModified = message.WParam != 0; }

void TCustomEdit::EMCharFromPos(TMessage& message) {
    const TPoint p = message.Pos();
    const int index = CharFromPos(p);
    message.Result = LRESULT(MAKELONG(std::uint16_t(index), std::uint16_t(LineOf(index))));
}

void TCustomEdit::EMPosFromChar(TMessage& message) {
    const TPoint p = PosFromChar(int(message.WParam));
    // A character scrolled out of view may have negative coordinates: -5 is packed as 0xFFFB, so
    // the receiver must read each half as a signed 16-bit number.
    message.Result = LRESULT(MAKELONG(std::uint16_t(p.X), std::uint16_t(p.Y)));
}

void TCustomEdit::EMGetFirstVisibleLine(TMessage& message) { message.Result = GetFirstVisibleLine(); }

}  // namespace vx
