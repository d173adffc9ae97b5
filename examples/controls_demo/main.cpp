// A form with a few custom-painted controls, a popup menu and a message
// dialog, to try the window system by hand.
//
//   controls_demo                      opens the window (SDL when a display is there)
//   controls_demo --screenshot F.png   renders once, saves the window's pixels, exits
//       --menu     with the sketch pad's popup menu open (the desktop is saved)
//       --dialog   with the About dialog up (the desktop is saved)

#include <cstdio>
#include <string>
#include <vector>

#include "examples/common/run_example.h"
#include "platform/controls/controls.h"

using namespace vx;

namespace {

// A colour swatch: click or Space steps through its colours.
class TSwatch : public TCustomControl {
public:
    TSwatch(TComponent* owner, std::string caption) : TCustomControl(owner) {
        SetText(caption);
        SetTabStop(true);
        FControlStyle += csOpaque;
    }
    void NextColor() {
        FIndex = (FIndex + 1) % int(Colors.size());
        Invalidate();
    }

protected:
    const std::vector<TColor> Colors{RGB(0x4E, 0x79, 0xA7), RGB(0xF2, 0x8E, 0x2B), RGB(0x59, 0xA1, 0x4F),
                                     RGB(0xE1, 0x57, 0x59)};
    void Paint() override {
        TCanvas* c = GetCanvas();
        HDC dc = c->GetHandle();
        TRect r = GetClientRect();
        FillRect(dc, r, CreateSolidBrush(clBtnFace));
        TRect box = r;
        InflateRect(box, -4, -4);
        FillRect(dc, box, CreateSolidBrush(Colors[std::size_t(FIndex)]));
        DrawEdge(dc, box, EDGE_SUNKEN, BF_RECT);
        SelectObject(dc, GetFont()->GetHandle());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, clWhite);
        TRect text = r;
        DrawText(dc, GetText(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (Focused()) {
            TRect f = r;
            InflateRect(f, -7, -7);
            DrawFocusRect(dc, f);
        }
    }
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
        if (button == mbLeft) SetFocus();
        TCustomControl::MouseDown(button, shift, x, y);
    }
    void Click() override {
        NextColor();
        TCustomControl::Click();
    }
    void KeyPress(char32_t& key) override {
        if (key == U' ') NextColor();
        TCustomControl::KeyPress(key);
    }
    void WMFocus(TMessage& m) {
        DefaultHandler(m);
        if (m.Msg == WM_SETFOCUS) TCustomControl::WMSetFocus(m);
        Invalidate();
    }
    VX_MESSAGE_MAP(TCustomControl)
        VX_MESSAGE(WM_SETFOCUS, WMFocus)
        VX_MESSAGE(WM_KILLFOCUS, WMFocus)
    VX_END_MESSAGE_MAP

    int FIndex = 0;
};

// A list of numbered lines with a vertical scroll bar that scrolls its pixels.
class TLineList : public TCustomControl {
public:
    explicit TLineList(TComponent* owner) : TCustomControl(owner) {
        SetTabStop(true);
        FColor = clWindow;
        FParentColor = false;
        FControlStyle += csOpaque;
    }

protected:
    static constexpr int Lines = 200;
    int LineHeight() {
        TEXTMETRIC tm;
        HDC dc = GetDC(nullptr);
        SelectObject(dc, GetFont()->GetHandle());
        GetTextMetrics(dc, tm);
        ReleaseDC(nullptr, dc);
        return tm.tmHeight + 2;
    }
    int Visible() { return std::max(1, GetClientHeight() / LineHeight()); }
    void CreateParams(TCreateParams& p) override {
        TCustomControl::CreateParams(p);
        p.ExStyle |= WS_EX_CLIENTEDGE;
    }
    void CreateWnd() override {
        TCustomControl::CreateWnd();
        UpdateBar();
    }
    void UpdateBar() {
        SCROLLINFO si;
        si.fMask = SIF_ALL;
        si.nMin = 0;
        si.nMax = Lines - 1;
        si.nPage = UINT(Visible());
        si.nPos = FTop;
        FTop = SetScrollInfo(GetHandle(), SB_VERT, si, true);
    }
    void ScrollTo(int top) {
        top = std::clamp(top, 0, std::max(0, Lines - Visible()));
        if (top == FTop) return;
        int dy = (FTop - top) * LineHeight();
        FTop = top;
        ScrollWindowEx(GetHandle(), 0, dy, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
        UpdateBar();
    }
    void WMVScroll(TMessage& m) {
        switch (m.ScrollCode()) {
            case SB_LINEUP: ScrollTo(FTop - 1); break;
            case SB_LINEDOWN: ScrollTo(FTop + 1); break;
            case SB_PAGEUP: ScrollTo(FTop - Visible()); break;
            case SB_PAGEDOWN: ScrollTo(FTop + Visible()); break;
            case SB_THUMBTRACK: case SB_THUMBPOSITION: ScrollTo(m.ScrollPos()); break;
            case SB_TOP: ScrollTo(0); break;
            case SB_BOTTOM: ScrollTo(Lines); break;
            default: break;
        }
    }
    void WMMouseWheel(TMessage& m) { ScrollTo(FTop - std::int16_t(HIWORD(m.WParam)) / 40); }
    void WMSize(TMessage& m) {
        TCustomControl::WMSize(m);
        if (HandleAllocated()) UpdateBar();
    }
    void KeyDown(int& key, TShiftState shift) override {
        if (key == VK_DOWN) ScrollTo(FTop + 1);
        if (key == VK_UP) ScrollTo(FTop - 1);
        if (key == VK_NEXT) ScrollTo(FTop + Visible());
        if (key == VK_PRIOR) ScrollTo(FTop - Visible());
        TCustomControl::KeyDown(key, shift);
    }
    void Paint() override {
        HDC dc = GetCanvas()->GetHandle();
        TRect client = GetClientRect();
        FillRect(dc, client, CreateSolidBrush(clWindow));
        SelectObject(dc, GetFont()->GetHandle());
        SetBkMode(dc, TRANSPARENT);
        int h = LineHeight();
        for (int i = 0; i * h < client.Height() && FTop + i < Lines; ++i) {
            int line = FTop + i;
            TRect r = Rect(0, i * h, client.Right, (i + 1) * h);
            if (line % 2) FillRect(dc, r, CreateSolidBrush(RGB(0xF0, 0xF4, 0xFA)));
            SetTextColor(dc, clWindowText);
            TRect t = r;
            t.Left += 6;
            DrawText(dc, "Line " + std::to_string(line + 1), t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        }
    }
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
        SetFocus();
        TCustomControl::MouseDown(button, shift, x, y);
    }
    VX_MESSAGE_MAP(TCustomControl)
        VX_MESSAGE(WM_VSCROLL, WMVScroll)
        VX_MESSAGE(WM_MOUSEWHEEL, WMMouseWheel)
        VX_MESSAGE(WM_SIZE, WMSize)
    VX_END_MESSAGE_MAP

    int FTop = 0;
};

// A sketch pad: drag with the left button to draw; the right button opens its menu.
class TSketch : public TCustomControl {
public:
    explicit TSketch(TComponent* owner) : TCustomControl(owner) {
        FColor = clWhite;
        FParentColor = false;
        FControlStyle += csOpaque;
        // A little drawing to start with.
        FStrokes.push_back({clBlue, {{20, 80}, {60, 30}, {100, 80}, {140, 30}, {180, 80}}});
    }
    void Clear() {
        FStrokes.clear();
        Invalidate();
    }
    TColor PenColor = clRed;

protected:
    struct TStroke {
        TColor Color;
        std::vector<TPoint> Points;
    };
    void Paint() override {
        HDC dc = GetCanvas()->GetHandle();
        TRect r = GetClientRect();
        FillRect(dc, r, CreateSolidBrush(clWhite));
        FrameRect(dc, r, CreateSolidBrush(clBtnShadow));
        for (const TStroke& s : FStrokes) {
            HPEN old = SelectObject(dc, CreatePen(psSolid, 2, s.Color));
            if (!s.Points.empty()) MoveTo(dc, s.Points[0].X, s.Points[0].Y);
            for (std::size_t i = 1; i < s.Points.size(); ++i) LineTo(dc, s.Points[i].X, s.Points[i].Y);
            SelectObject(dc, old);
        }
        SelectObject(dc, GetFont()->GetHandle());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, clGrayText);
        TRect hint = r;
        InflateRect(hint, -6, -4);
        DrawText(dc, "Drag to draw, right-click for the menu", hint, DT_LEFT | DT_BOTTOM | DT_SINGLELINE);
    }
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
        if (button == mbLeft) {
            FStrokes.push_back({PenColor, {{x, y}}});
            FDrawing = true;
        }
        TCustomControl::MouseDown(button, shift, x, y);
    }
    void MouseMove(TShiftState shift, int x, int y) override {
        if (FDrawing && shift.Contains(ssLeft)) {
            FStrokes.back().Points.push_back({x, y});
            Invalidate();
        }
        TCustomControl::MouseMove(shift, x, y);
    }
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override {
        if (button == mbLeft) FDrawing = false;
        TCustomControl::MouseUp(button, shift, x, y);
    }
    std::vector<TStroke> FStrokes;
    bool FDrawing = false;
};

class TDemoForm : public TForm {
public:
    explicit TDemoForm(TComponent* owner) : TForm(owner) {
        SetText("VxLib controls demo");
        SetBounds(120, 80, 560, 360);
        SetColor(clBtnFace);
        int x = 16;
        for (const char* name : {"One", "Two", "Three"}) {
            auto* s = new TSwatch(this, name);
            s->SetBounds(x, 16, 110, 56);
            s->SetParent(this);
            x += 122;
        }
        auto* list = new TLineList(this);
        list->SetBounds(16, 88, 170, 252);
        list->SetParent(this);
        Sketch = new TSketch(this);
        Sketch->SetBounds(200, 88, 344, 252);
        Sketch->SetParent(this);

        auto* menu = new TPopupMenu(this);
        auto add = [&](const char* caption, std::function<void()> action, TShortCut shortCut = scNone) {
            auto* item = new TMenuItem(this);
            item->SetCaption(caption);
            item->SetShortCut(shortCut);
            if (action) item->OnClick = [action](TObject*) { action(); };
            menu->GetItems()->Add(item);
        };
        add("&Red pen", [this] { Sketch->PenColor = clRed; });
        add("&Blue pen", [this] { Sketch->PenColor = clBlue; });
        add("&Clear", [this] { Sketch->Clear(); }, ShortCut(VK_DELETE, {ssCtrl}));
        add("-", nullptr);
        add("&About...", [] {
            MessageDlg("A form with custom-painted controls, a popup menu and this dialog.", mtInformation,
                       {mbOK});
        });
        add("&Quit", [this] {
            if (MessageDlg("Quit the demo?", mtConfirmation, {mbYes, mbNo}) == mrYes) Close();
        }, ShortCut('Q', {ssCtrl}));
        Sketch->SetPopupMenu(menu);
        SetActiveControl(list);
    }
    TSketch* Sketch;
    TPopupMenu* Menu() const { return Sketch->GetPopupMenu(); }
};

}  // namespace

int main(int argc, char** argv) {
    const examples::TExample example{"controls_demo", "Controls demo", {"--menu", "--dialog"},
                                     "[--screenshot FILE.png [--menu | --dialog]]"};
    return examples::RunExample<TDemoForm>(example, argc, argv, [](TDemoForm& form, const examples::TExampleArgs& args) {
        if (args.Has("--menu")) {
            TPoint p = form.Sketch->ClientToScreen({120, 60});
            form.Menu()->Popup(p.X, p.Y);
            Application->ProcessMessages();
            return examples::SaveDesktopShot(args.Screenshot);
        }
        if (args.Has("--dialog")) {
            bool ok = false;
            SetMessageDlgHook([&](TMessageForm&) {
                ok = examples::SaveDesktopShot(args.Screenshot);
                return mrOk;
            });
            MessageDlg("A form with custom-painted controls, a popup menu and this dialog.", mtInformation, {mbOK});
            SetMessageDlgHook(nullptr);
            return ok;
        }
        return examples::SaveWindowShot(form.GetHandle(), args.Screenshot);
    });
}
