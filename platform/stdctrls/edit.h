#pragma once

// The edit control: single-line or multi-line (with word wrap) text entry
// with a caret, keyboard and mouse selection, the clipboard and the EM_
// messages. Positions (SelStart, SelLength, character indexes of the EM_
// messages) count code points; a line break in a multi-line edit is the two
// characters CR LF.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls/control.h"

namespace vx {

// Edit styles of the window (CreateParams).
enum : DWORD {
    ES_LEFT = 0x0000,
    ES_CENTER = 0x0001,
    ES_RIGHT = 0x0002,
    ES_MULTILINE = 0x0004,
    ES_UPPERCASE = 0x0008,
    ES_LOWERCASE = 0x0010,
    ES_PASSWORD = 0x0020,
    ES_AUTOVSCROLL = 0x0040,
    ES_AUTOHSCROLL = 0x0080,
    ES_NOHIDESEL = 0x0100,
    ES_READONLY = 0x0800,
    ES_WANTRETURN = 0x1000,
};

// Edit messages beyond those of platform/win/messages.h.
enum : UINT {
    EM_SETREADONLY = 0x00CF,
    EM_LIMITTEXT = 0x00C5,
    EM_GETMODIFY = 0x00B8,
    EM_SETMODIFY = 0x00B9,
    EM_LINELENGTH = 0x00C1,
    EM_CHARFROMPOS = 0x00D7,
    EM_POSFROMCHAR = 0x00D6,
    EM_GETFIRSTVISIBLELINE = 0x00CE,
};

enum TEditCharCase : std::uint8_t { ecNormal, ecUpperCase, ecLowerCase };

class TCustomEdit : public TWinControl {
public:
    explicit TCustomEdit(TComponent* owner);
    ~TCustomEdit() override;

    // --- text
    std::string GetText() const override;
    void SetText(const std::string& value) override;
    // Number of characters (code points).
    int GetTextLen() const { return int(FBuffer.size()); }
    void Clear() { SetText(""); }

    // --- selection; SelLength may be set negative: the selection then runs
    // back from SelStart.
    int GetSelStart() const;
    void SetSelStart(int value);
    int GetSelLength() const;
    void SetSelLength(int value);
    std::string GetSelText() const;
    // Replaces the selection (as typing would, but without asking whether
    // the text may change).
    void SetSelText(const std::string& value);
    void SelectAll();
    // Deleting, cutting and pasting ask EditCanModify first.
    virtual void ClearSelection();
    void CopyToClipboard();
    virtual void CutToClipboard();
    virtual void PasteFromClipboard();
    // The selection's anchor and caret (the caret end moves with Shift+keys).
    int GetSelAnchor() const { return FAnchor; }
    int GetCaret() const { return FCaret; }
    // Sets both ends; caret may be below anchor.
    void SetSelection(int anchor, int caret);

    // --- settings
    bool GetReadOnly() const { return FReadOnly; }
    virtual void SetReadOnly(bool value);
    // 0: no limit.
    int GetMaxLength() const { return FMaxLength; }
    virtual void SetMaxLength(int value);
    bool GetModified() const { return FModified; }
    void SetModified(bool value) { FModified = value; }
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle value);
    bool GetAutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool value) { FAutoSelect = value; }
    bool GetHideSelection() const { return FHideSelection; }
    void SetHideSelection(bool value);
    TEditCharCase GetCharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase value);
    char32_t GetPasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(char32_t value);
    // Single-line edits grow their height with the font.
    bool GetAutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);

    // --- lines (multi-line edits wrap into visual lines)
    bool IsMultiLine() const { return FMultiLine; }
    bool IsWordWrap() const { return FMultiLine && FWordWrap; }
    // The visual line holding character index; the caret's line for -1.
    int LineFromChar(int index) const;
    int GetLineCount() const;
    // The first character of a visual line; -1 past the last line.
    int LineIndex(int line) const;
    int LineLength(int line) const;
    int GetFirstVisibleLine() const;
    // The character nearest to a client point.
    int CharFromPos(TPoint p) const;
    // The client position of a character's left edge on its line's top.
    TPoint PosFromChar(int index) const;
    // The rectangle the text is laid out in (client coordinates).
    TRect GetFormatRect() const { return FFormatRect; }
    void SetFormatRect(const TRect& r);
    // Scrolls the caret into view.
    void ScrollCaret();

    TNotifyEvent OnChange;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void PaintWindow(HDC dc) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DoEnter() override;

    // The text changed (by the user or the program): raises OnChange.
    virtual void Change();
    // Asked before the user's typing, deleting, cutting, pasting or
    // undoing changes the text; false refuses the change.
    virtual bool EditCanModify() { return true; }
    // The edit control's own handling of a key that no KeyDown consumed.
    virtual void EditKeyDown(int key, TShiftState shift);
    // The edit control's own handling of a typed character.
    virtual void EditChar(char32_t ch);

    // The text as code points, for descendants that edit it in place.
    const std::u32string& Buffer() const { return FBuffer; }
    // Replaces the characters start .. start + count with text, puts the
    // caret after it, marks the edit modified and raises Change.
    void ReplaceRange(int start, int count, const std::u32string& text);
    // Sets the whole text without marking it modified (caret at the end
    // unless keepCaret); raises Change when it differs.
    void SetBuffer(const std::u32string& text, bool keepCaret = false);
    // The visible text (password characters replace the text).
    std::u32string DisplayBuffer() const;
    void InvalidateText();

    void WMKeyDown(TMessage& message);
    void WMChar(TMessage& message);
    void WMSetFocus(TMessage& message);
    void WMKillFocus(TMessage& message);
    void WMSetCursor(TMessage& message);
    void WMSize(TMessage& message);
    void WMGetDlgCode(TMessage& message);
    void CMFontChanged(TMessage& message);
    void EMGetSel(TMessage& message);
    void EMSetSel(TMessage& message);
    void EMSetRect(TMessage& message);
    void EMGetRect(TMessage& message);
    void EMScrollCaret(TMessage& message);
    void EMLineFromChar(TMessage& message);
    void EMGetLineCount(TMessage& message);
    void EMLineIndex(TMessage& message);
    void EMLineLength(TMessage& message);
    void EMSetReadOnly(TMessage& message);
    void EMLimitText(TMessage& message);
    void EMGetModify(TMessage& message);
    void EMSetModify(TMessage& message);
    void EMCharFromPos(TMessage& message);
    void EMPosFromChar(TMessage& message);
    void EMGetFirstVisibleLine(TMessage& message);

    VX_MESSAGE_MAP(TWinControl)
        VX_MESSAGE(WM_KEYDOWN, WMKeyDown)
        VX_MESSAGE(WM_CHAR, WMChar)
        VX_MESSAGE(WM_SETFOCUS, WMSetFocus)
        VX_MESSAGE(WM_KILLFOCUS, WMKillFocus)
        VX_MESSAGE(WM_SETCURSOR, WMSetCursor)
        VX_MESSAGE(WM_SIZE, WMSize)
        VX_MESSAGE(WM_GETDLGCODE, WMGetDlgCode)
        VX_MESSAGE(CM_FONTCHANGED, CMFontChanged)
        VX_MESSAGE(EM_GETSEL, EMGetSel)
        VX_MESSAGE(EM_SETSEL, EMSetSel)
        VX_MESSAGE(EM_SETRECT, EMSetRect)
        VX_MESSAGE(EM_SETRECTNP, EMSetRect)
        VX_MESSAGE(EM_GETRECT, EMGetRect)
        VX_MESSAGE(EM_SCROLLCARET, EMScrollCaret)
        VX_MESSAGE(EM_LINEFROMCHAR, EMLineFromChar)
        VX_MESSAGE(EM_GETLINECOUNT, EMGetLineCount)
        VX_MESSAGE(EM_LINEINDEX, EMLineIndex)
        VX_MESSAGE(EM_LINELENGTH, EMLineLength)
        VX_MESSAGE(EM_SETREADONLY, EMSetReadOnly)
        VX_MESSAGE(EM_LIMITTEXT, EMLimitText)
        VX_MESSAGE(EM_GETMODIFY, EMGetModify)
        VX_MESSAGE(EM_SETMODIFY, EMSetModify)
        VX_MESSAGE(EM_CHARFROMPOS, EMCharFromPos)
        VX_MESSAGE(EM_POSFROMCHAR, EMPosFromChar)
        VX_MESSAGE(EM_GETFIRSTVISIBLELINE, EMGetFirstVisibleLine)
    VX_END_MESSAGE_MAP

private:
    // One visual line: characters [Start, Start + Length) and the
    // characters that end it (CR LF or none).
    struct TLine {
        int Start = 0;
        int Length = 0;
        int BreakLength = 0;
    };

    void Relayout() const;
    void EnsureLayout() const { if (FLayoutDirty) Relayout(); }
    int TextWidth(const std::u32string& s, int start, int count) const;
    int LineHeight() const;
    int XOfChar(int line, int index) const;
    int CharAtX(int line, int x) const;
    int LineOf(int index) const;
    void MoveCaret(int caret, bool extend);
    int WordStart(int index) const;
    int WordEnd(int index) const;
    int NextWordStop(int index) const;
    int PriorWordStop(int index) const;
    void DeleteSelection();
    void InsertText(const std::u32string& text);
    bool MayModify();
    void UpdateAutoSize();
    std::u32string ApplyCharCase(std::u32string text) const;
    void ResetFormatRect();

    std::u32string FBuffer;
    int FAnchor = 0;
    int FCaret = 0;
    int FMaxLength = 0;
    bool FReadOnly = false;
    bool FModified = false;
    TBorderStyle FBorderStyle = bsSingle;
    bool FAutoSelect = true;
    bool FHideSelection = true;
    TEditCharCase FCharCase = ecNormal;
    char32_t FPasswordChar = 0;
    bool FAutoSize = true;
    bool FMultiLine = false;
    bool FWordWrap = false;
    bool FWantReturn = false;
    bool FFormatRectSet = false;
    TRect FFormatRect;
    int FScrollX = 0;     // horizontal scroll of single-line text, pixels
    int FTopLine = 0;     // first visible line of multi-line text
    bool FSelecting = false;
    // Undo: the text and selection before the last change.
    std::u32string FUndoBuffer;
    int FUndoCaret = 0;
    mutable bool FLayoutDirty = true;
    mutable std::vector<TLine> FLines;
    mutable int FLineHeight = 0;
};

class TEdit : public TCustomEdit {
public:
    explicit TEdit(TComponent* owner) : TCustomEdit(owner) {}
};

}  // namespace vx
