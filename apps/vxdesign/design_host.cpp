/*
 * Runs the designer's window around one live form. A TFormDesigner holds the selection and the
 * modified flag, and its two events keep the component list, the inspector and the handles in step
 * with it. Input meant for the designed form is caught through Application->OnMessage and turned
 * into selecting, dragging, placing, menu commands or saving. Attach wires a form in, and
 * CloseDesignedForm takes it out in a fixed order, because the handles, the inspector and the
 * designer all refer to the form or its controls. FFilling marks list updates made by code, so
 * they are not taken for the user's clicks.
 */
#include "apps/vxdesign/design_host.h"

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

#include "design/design.h"
#include "grid/db_grid_vx.h"
#include "platform/controls/dialogs.h"
#include "platform/db/db.h"
#include "platform/designer/registries.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/sysutils.h"
#include "platform/stdctrls/stdctrls.h"
#include "platform/win/keys.h"
#include "sumlist/db_sum_list.h"

namespace vx {

// A small black square at an edge or corner of the selected control.
class TGrabHandle : public TCustomControl {
public:
    // Starts hidden and without a parent; UpdateHandles gives it the selected control's parent and
    // shows it.
    explicit TGrabHandle(TComponent* owner) : TCustomControl(owner) {
        SetColor(clBlack);
        SetVisible(false);
    }

protected:
    void Paint() override {
        GetCanvas()->GetBrush()->SetColor(clBlack);
        GetCanvas()->FillRect({0, 0, GetWidth(), GetHeight()});
    }
};

// Must run before the palette is built and before a form file is read, since both work from
// registered classes; the TDesignHost constructor calls it first.
void RegisterDesignableClasses() {
    RegisterVxLibDesign();
    ComponentClass<TForm>();
    ComponentClass<TDBGridVX>();
    ComponentClass<TDBSumList>();
    ComponentClass<TDataSource>();
    ComponentClass<TMemDataSet>();
    ComponentClass<TSQLiteConnection>();
    ComponentClass<TSQLiteTable>();
    ComponentClass<TSQLiteQuery>();
    ComponentClass<TListBox>();
    ComponentClass<TToolBar>();
    ComponentClass<TToolButton>();
    ComponentClass<TImageList>();
    ComponentClass<TPopupMenu>();
    ComponentClass<TMenuItem>();
}

namespace {

constexpr int HandleSize = 6;

// True for whatever stat can reach, a directory included. OpenForm starts a new form when this is
// false.
bool FileExists(const std::string& name) {
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0;
}

}  // namespace

TDesignHost::TDesignHost(TComponent* owner) : TForm(owner) {
    RegisterDesignableClasses();
    SetName("DesignHost");
    SetCaption("vxdesign");
    SetBounds(0, 0, 300, 640);
    SetKeyPreview(true);

    // Has to exist before BuildPalette, which adds a picture to it for the buttons that have one.
    FPaletteImages = new TImageList(24, 24, this);
    FPalette = new TToolBar(this);
    FPalette->SetParent(this);
    FPalette->SetFlat(true);
    FPalette->SetShowHint(true);
    FPalette->SetIndent(4);
    FPalette->SetButtonWidth(31);
    FPalette->SetButtonHeight(30);
    FPalette->SetHeight(34);
    FPalette->SetImages(FPaletteImages);
    BuildPalette();

    FComponentList = new TListBox(this);
    FComponentList->SetParent(this);
    FComponentList->SetAlign(alTop);
    FComponentList->SetHeight(110);
    // Filling the list and setting its index from code may raise this event too. FFilling stops
    // such a change from being sent back to the designer as a new selection.
    FComponentList->OnClick = TNotifyEvent::Function([this](TObject*) {
        if (FFilling) return;
        const int i = FComponentList->GetItemIndex();
        if (i >= 0) Select(dynamic_cast<TPersistent*>(FComponentList->GetItems()->GetObject(i)));
    });

    FInspector = new TPropertyPane(this);
    FInspector->SetParent(this);
    FInspector->SetAlign(alClient);

    FContextMenu = new TPopupMenu(this);
    // The host owns the handles and uses them again for one form after another. Their position in
    // FHandles picks their place around the control in UpdateHandles.
    for (int i = 0; i < 8; ++i) FHandles.push_back(new TGrabHandle(this));

    // A message that an earlier handler has taken is left alone. The function holds this, so the
    // destructor has to remove it.
    Application->OnMessage = TMessageEvent::Function([this](MSG& msg, bool& handled) {
        if (!handled) handled = HandleDesignMessage(msg);
    });
}

// The message handler goes first, so no input reaches a host that is being taken down. The
// designed form has no owner, so it must be deleted here.
TDesignHost::~TDesignHost() {
    Application->OnMessage = {};
    CloseDesignedForm();
}

void TDesignHost::BuildPalette() {
    // The "Data Controls" page first, then the others in their order.
    std::vector<std::string> pages = PalettePages();
    // The stable form keeps the other pages in order: Standard, Data Controls, Samples becomes
    // Data Controls, Standard, Samples.
    std::stable_partition(pages.begin(), pages.end(), [](const std::string& p) { return SameText(p, "Data Controls"); });
    for (const std::string& page : pages)
        for (const TPaletteEntry& entry : PaletteEntries(page)) {
            auto* button = new TToolButton(this);
            button->SetParent(FPalette);
            button->SetStyle(tbsCheck);
            button->SetHint(page + ": " + entry.Class->ClassName());
            TBitmap picture;
            // Fuchsia is the see-through colour of the pictures. A class without a picture still
            // gets its button, with no image index set.
            if (LoadPaletteBitmap(entry, picture)) button->SetImageIndex(FPaletteImages->AddMasked(&picture, clFuchsia));
            const TClassInfo* cls = entry.Class;
            // Grows by one with every button made, so a button's position finds its class in
            // PaletteClass.
            FPaletteClasses.push_back(cls);
            // The style makes the button stay down when clicked. Releasing the others leaves at
            // most one down, and clicking that one again lifts it and sets FPlacing back to
            // nullptr, which cancels placing.
            button->OnClick = TNotifyEvent::Function([this, button, cls](TObject*) {
                for (int i = 0; i < FPalette->GetButtonCount(); ++i)
                    if (FPalette->GetButton(i) != button) FPalette->GetButton(i)->SetDown(false);
                FPlacing = button->GetDown() ? cls : nullptr;
            });
        }
}

const TClassInfo* TDesignHost::PaletteClass(int button) const {
    return button >= 0 && button < int(FPaletteClasses.size()) ? FPaletteClasses[std::size_t(button)] : nullptr;
}

// --- the form

void TDesignHost::CloseDesignedForm() {
    if (!FForm) return;
    // The handles sit inside the designed form but belong to the host, so they are taken out
    // before the form and its children are deleted.
    for (TGrabHandle* h : FHandles) {
        h->SetVisible(false);
        h->SetParent(nullptr);
    }
    FDragging = nullptr;
    if (FDesigner) FDesigner->CloseForm();
    // The inspector keeps a plain pointer to the designer and editors made for it. It must let go
    // of both before reset destroys the designer.
    FInspector->SetDesigner(nullptr);
    FDesigner.reset();
    TCustomForm* form = FForm;
    // Cleared before the delete, so that code which runs during it finds no form:
    // HandleDesignMessage, FillComponentList and Save all return early on nullptr.
    FForm = nullptr;
    delete form;
}

// Takes over form, which CloseDesignedForm later deletes. Any earlier form must be closed before
// this call, as FForm is simply overwritten.
void TDesignHost::Attach(TCustomForm* form) {
    FForm = form;
    FDesigner = std::make_unique<TFormDesigner>(FForm);
    FDesigner->OnSelectionChanged = TNotifyEvent::Function([this](TObject*) { SelectionChanged(); });
    FDesigner->OnModified = TNotifyEvent::Function([this](TObject*) {
        FillComponentList();
        FInspector->Refresh();
        UpdateHandles();
    });
    // Closing the form's window closes the designer's editors with it.
    FForm->OnCloseQuery = TCloseQueryEvent::Function([this](TObject*, bool& canClose) {
        // The form's window is not closed by itself. The request goes to the host, whose
        // CloseQuery asks about unsaved changes, and the form lives until CloseDesignedForm.
        canClose = false;
        Close();
    });
    FInspector->SetDesigner(FDesigner.get());
    FForm->Show();
    Select(FForm);
    // Comes after Select because it ends in SelectionChanged, which can find the selected form's
    // row once the list is filled.
    FillComponentList();
}

void TDesignHost::NewForm(const std::string& fileName) {
    CloseDesignedForm();
    auto* form = new TForm(nullptr);
    form->SetDesigning(true);
    form->SetName("Form1");
    form->SetCaption("Form1");
    // The host is 300 wide at the left edge, so a left of 320 puts the form beside it with a gap
    // of 20.
    form->SetBounds(320, 40, 640, 420);
    // Just remembers the name; nothing is written to disk until Save.
    FFile = {fileName, ffText};
    Attach(form);
}

void TDesignHost::OpenForm(const std::string& fileName) {
    if (!FileExists(fileName)) {
        NewForm(fileName);
        return;
    }
    TFormFileFormat format = ffText;
    // Loaded before the current form is closed: if reading raises an error, the current form and
    // FFile stay as they were.
    TCustomForm* form = LoadFormFile(fileName, nullptr, format);
    CloseDesignedForm();
    FFile = {fileName, format};
    Attach(form);
}

bool TDesignHost::Save() {
    if (!FForm) return false;
    try {
        SaveFormFile(FForm, FFile.FileName, FFile.Format);
    } catch (const std::exception& e) {
        MessageDlg(e.what(), mtError, {mbOK});
        return false;
    }
    // Reached after a successful write alone. A failed save leaves the form modified, so
    // CloseQuery will ask again.
    FDesigner->SetModified(false);
    return true;
}

bool TDesignHost::CloseQuery() {
    if (!TForm::CloseQuery()) return false;
    if (!FForm || !FDesigner || !FDesigner->IsModified()) return true;
    switch (MessageDlg(Format("Save changes to %s?", {FFile.FileName}), mtConfirmation, {mbYes, mbNo, mbCancel})) {
        case mrYes: return Save();
        case mrNo: return true;
        default: return false;
    }
}

// Serves Ctrl+S while the host's own window has the focus; HandleDesignMessage does the same for
// the designed form. The shift state must match exactly, so Ctrl+Shift+S falls through to TForm.
// The key counts as used even if the save fails, as Save has shown the error.
bool TDesignHost::IsShortCut(int key, TShiftState shift) {
    if (key == 'S' && shift == TShiftState{ssCtrl}) {
        Save();
        return true;
    }
    return TForm::IsShortCut(key, shift);
}

// --- selection

void TDesignHost::Select(TPersistent* object) {
    // A null object is ignored, so callers can pass the result of a failed cast.
    if (!FDesigner || !object) return;
    FDesigner->SetSelection({object});
}

void TDesignHost::SelectionChanged() {
    FInspector->Refresh();
    UpdateHandles();
    const TDesignerSelectionList& selection = FDesigner->Selection();
    FFilling = true;
    // Stays -1, no row marked, when nothing or more than one object is selected, or when the
    // object has no row.
    int index = -1;
    if (selection.GetCount() == 1)
        for (int i = 0; i < FComponentList->GetItems()->GetCount(); ++i)
            if (FComponentList->GetItems()->GetObject(i) == selection[0]) index = i;
    FComponentList->SetItemIndex(index);
    FFilling = false;
}

// Row 0 is the form and row i + 1 its component i. The rows hold plain pointers, so the list must
// be filled again after a component is deleted; the OnModified handler does that. Clearing loses
// the marked row, hence the call to SelectionChanged at the end.
void TDesignHost::FillComponentList() {
    if (!FForm) return;
    FFilling = true;
    TStrings* items = FComponentList->GetItems();
    items->BeginUpdate();
    items->Clear();
    items->AddObject(FForm->GetName() + ": " + FForm->ClassName(), FForm);
    for (int i = 0; i < FForm->GetComponentCount(); ++i) {
        TComponent* c = FForm->GetComponent(i);
        items->AddObject(c->GetName() + ": " + c->ClassName(), c);
    }
    items->EndUpdate();
    FFilling = false;
    if (FDesigner) SelectionChanged();
}

void TDesignHost::UpdateHandles() {
    TControl* control = nullptr;
    if (FDesigner && FDesigner->Selection().GetCount() == 1)
        control = dynamic_cast<TControl*>(FDesigner->Selection()[0]);
    // The form gets no handles, and neither does a control without a parent, since there is
    // nothing to put them in.
    if (control == FForm || (control && !control->GetParent())) control = nullptr;
    for (std::size_t i = 0; i < FHandles.size(); ++i) {
        TGrabHandle* h = FHandles[i];
        if (!control) {
            h->SetVisible(false);
            continue;
        }
        const TRect r = control->GetBoundsRect();
        // Half a handle is taken off to centre it on the edge. For a control from 100 to 180
        // across and 40 to 60 down, xs is 97, 137, 177 and ys is 37, 47, 57.
        const int xs[3] = {r.Left - HandleSize / 2, (r.Left + r.Right) / 2 - HandleSize / 2, r.Right - HandleSize / 2};
        const int ys[3] = {r.Top - HandleSize / 2, (r.Top + r.Bottom) / 2 - HandleSize / 2, r.Bottom - HandleSize / 2};
        // Column and row for each handle, clockwise from the top left. Handle 3 is {2, 1}, the
        // middle of the right edge, at 177, 47 in the example above.
        static const int at[8][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
        // The control's bounds are in its parent's coordinates, so the handles must be its
        // siblings for the same numbers to fit.
        if (h->GetParent() != control->GetParent()) h->SetParent(control->GetParent());
        h->SetBounds(xs[at[i][0]], ys[at[i][1]], HandleSize, HandleSize);
        h->SetVisible(true);
        h->BringToFront();
    }
}

// The rectangles are in the coordinates of the selected control's parent, not of the form or the
// screen.
std::vector<TRect> TDesignHost::HandleRects() const {
    std::vector<TRect> rects;
    for (TGrabHandle* h : FHandles)
        if (h->GetVisible() && h->GetParent()) rects.push_back(h->GetBoundsRect());
    return rects;
}

// --- placing and the context menu

TComponent* TDesignHost::PlaceComponent(const TClassInfo& cls, TWinControl* parent, TPoint point) {
    if (!FForm || !cls.IsComponentClass()) return nullptr;
    // The form becomes the owner, which puts the component in the form's component list and ties
    // its life to the form's.
    TComponent* made = cls.CreateComponent(FForm);
    if (auto* control = dynamic_cast<TControl*>(made)) {
        control->SetParent(parent ? parent : FForm);
        // The class's own size is raised to at least 320 by 120: 75 by 25 becomes 320 by 120, and
        // 400 by 100 becomes 400 by 120.
        control->SetBounds(point.X, point.Y, std::max(control->GetWidth(), 320), std::max(control->GetHeight(), 120));
    }
    FDesigner->ComponentAdded(made);
    Select(made);
    return made;
}

// The order is shared with RunContextCommand, which takes an index into this list; change both
// together.
std::vector<std::string> TDesignHost::ContextCommands(TComponent* component) {
    std::vector<std::string> commands;
    if (!component || !FDesigner) return commands;
    if (auto editor = GetComponentEditor(component, FDesigner.get()))
        for (int i = 0; i < editor->GetVerbCount(); ++i) commands.push_back(editor->GetVerb(i));
    if (component != FForm) commands.push_back("Delete");
    return commands;
}

void TDesignHost::RunContextCommand(TComponent* component, int index) {
    if (!component || !FDesigner) return;
    // The editor is fetched anew, so its verbs must still match the list the index came from. With
    // two verbs, 0 and 1 run them, 2 deletes, and 3 does nothing; for the form itself 2 does
    // nothing either.
    auto editor = GetComponentEditor(component, FDesigner.get());
    const int verbs = editor ? editor->GetVerbCount() : 0;
    if (index < verbs) {
        editor->ExecuteVerb(index);
    } else if (index == verbs && component != FForm) {
        FDesigner->DeleteComponent(component);
    }
}

void TDesignHost::ShowContextMenu(TComponent* component, TPoint screen) {
    TMenuItem* items = FContextMenu->GetItems();
    while (items->GetCount() > 0) {
        TMenuItem* item = items->GetItem(0);
        // Takes the item out of the menu without freeing it, so it is deleted by hand.
        items->Delete(0);
        delete item;
    }
    const auto commands = ContextCommands(component);
    for (std::size_t i = 0; i < commands.size(); ++i) {
        auto* item = new TMenuItem(FContextMenu);
        item->SetCaption(commands[i]);
        const int index = int(i);
        item->OnClick = TNotifyEvent::Function([this, component, index](TObject*) { RunContextCommand(component, index); });
        items->Add(item);
    }
    if (items->GetCount() > 0) FContextMenu->Popup(screen.X, screen.Y);
}

// --- input on the designed form

TControl* TDesignHost::HitControl(TWinControl* target, TPoint client) const {
    TControl* hit = target;
    // A control without a window of its own under the point.
    if (TControl* inner = target->ControlAtPos(client, true)) {
        if (!dynamic_cast<TGrabHandle*>(inner) && !dynamic_cast<TWinControl*>(inner)) hit = inner;
    }
    return hit;
}

// True keeps the message from the control it was meant for, so a button on the designed form is
// selected instead of pressed.
bool TDesignHost::HandleDesignMessage(MSG& msg) {
    if (!FForm || !FDesigner) return false;
    // Only input: painting, timers and the rest go their way.
    const bool mouse = msg.message >= WM_MOUSEMOVE && msg.message <= WM_MBUTTONDBLCLK;
    const bool keys = msg.message >= WM_KEYDOWN && msg.message <= WM_SYSCHAR;
    // The wheel message lies just past the mouse range tested above and needs its own check.
    if (!mouse && !keys && msg.message != WM_MOUSEWHEEL) return false;
    TWinControl* target = FindControl(msg.hwnd);
    if (!target) return false;
    // Windows of the host and of other forms, such as a component's editor, keep their normal
    // input.
    if (target != FForm && GetParentForm(target) != FForm) return false;
    // Input on a handle is swallowed: it neither changes the selection nor starts a drag.
    if (dynamic_cast<TGrabHandle*>(target)) return true;
    // A child window of a control (a grid's editor) stands for the control.
    while (target != FForm && target->GetOwner() != FForm && target->GetParent()) target = target->GetParent();
    // The coordinates are signed, as they turn negative when a captured mouse goes left of or
    // above the window. For keys and the wheel lParam is not a client point, and those cases do
    // not use the result.
    const TPoint client{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    // The point is relative to the window that got the message, not to the control the loop above
    // climbed to, so that window must do the conversion.
    TWinControl* origin = FindControl(msg.hwnd);
    const TPoint screen = origin->ClientToScreen(client);
    switch (msg.message) {
        case WM_LBUTTONDOWN: {
            TControl* hit = HitControl(target, target->ScreenToClient(screen));
            if (FPlacing) {
                // The new component goes into the control under the mouse if that accepts
                // children, otherwise into its parent. A click on a grid in a panel thus places it
                // in the panel.
                TWinControl* parent = dynamic_cast<TWinControl*>(hit);
                if (!parent || !parent->GetControlStyle().Contains(csAcceptsControls)) parent = hit->GetParent();
                if (!parent) parent = FForm;
                const TClassInfo* cls = FPlacing;
                // Cleared before placing, with the palette buttons released, so one click on the
                // palette places one component.
                FPlacing = nullptr;
                for (int i = 0; i < FPalette->GetButtonCount(); ++i) FPalette->GetButton(i)->SetDown(false);
                PlaceComponent(*cls, parent, parent->ScreenToClient(screen));
                return true;
            }
            Select(hit);
            if (hit != FForm) {
                FDragging = hit;
                // Kept in screen coordinates because the control moves during the drag, and points
                // relative to it would shift along.
                FDragStart = screen;
                FDragOrigin = hit->GetBoundsRect();
                FMoved = false;
                // The capture brings further moves and the release to this same window even when
                // the mouse leaves it.
                SetCapture(msg.hwnd);
            }
            return true;
        }
        case WM_MOUSEMOVE:
            if (FDragging) {
                const int dx = screen.X - FDragStart.X;
                const int dy = screen.Y - FDragStart.Y;
                // A press without movement changes nothing. Once the control has moved, FMoved
                // lets a return to the starting point through, so that the first position is
                // restored.
                if (dx != 0 || dy != 0 || FMoved) {
                    // Worked out from the start of the drag, not from the last step: with a left
                    // of 40, a press at 500 and the mouse now at 512, the left becomes 52. The
                    // size stays.
                    FDragging->SetBounds(FDragOrigin.Left + dx, FDragOrigin.Top + dy, FDragOrigin.Right - FDragOrigin.Left,
                                         FDragOrigin.Bottom - FDragOrigin.Top);
                    FMoved = true;
                    UpdateHandles();
                }
            }
            return true;
        case WM_LBUTTONUP:
            if (FDragging) {
                FDragging = nullptr;
                ReleaseCapture();
                // The change is reported once, when the drag ends; until then the handles alone
                // follow each step.
                if (FMoved) FDesigner->Modified();
            }
            return true;
        case WM_LBUTTONDBLCLK: {
            TControl* hit = HitControl(target, target->ScreenToClient(screen));
            if (auto editor = GetComponentEditor(hit, FDesigner.get())) editor->Edit();
            return true;
        }
        case WM_RBUTTONDOWN: {
            TControl* hit = HitControl(target, target->ScreenToClient(screen));
            // Selected first, so that the handles and the inspector show what the menu's commands
            // will act on.
            Select(hit);
            ShowContextMenu(hit, screen);
            return true;
        }
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MOUSEWHEEL:
        case WM_CHAR:
        case WM_KEYUP:
            // Consumed without effect, so the form's controls do not scroll, take typed text or
            // open menus of their own.
            return true;
        case WM_KEYDOWN:
            if (msg.wParam == VK_DELETE) FDesigner->EditAction(eaDelete);
            // Needed here because keys sent to the designed form are consumed and do not reach the
            // host's IsShortCut. A negative key state means the key is down.
            if (msg.wParam == 'S' && GetKeyState(VK_CONTROL) < 0) Save();
            return true;
        // Alt key combinations, among others, end here and go on to the window as usual.
        default:
            return false;
    }
}

}  // namespace vx
