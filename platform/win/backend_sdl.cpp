// The SDL2 backend: an SDL window per visible top-level window. Pixels go
// to the X server straight from the window's surface, which lives in memory
// shared with the server; where it cannot be shared (a remote display, no
// MIT-SHM) they are copied into SDL's window framebuffer. Never through a
// renderer: a software window needs no GL driver, and only the rectangles a
// paint cycle changed are handed over. On X11 the server moves scrolled
// pixels inside the window itself.

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <map>
#include <memory>
#include <string>

#include "platform/graphics/font_engine.h"
#include "platform/rtl/exceptions.h"
#include "platform/win/backend.h"
#include "platform/win/window_manager.h"

// Last: the X headers define short macros (None, Bool, KeyPress, ...).
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#endif

namespace vx {

namespace {

int VirtualKey(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return VK_A + (sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return VK_0 + 1 + (sc - SDL_SCANCODE_1);
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return VK_F1 + (sc - SDL_SCANCODE_F1);
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return VK_NUMPAD0 + 1 + (sc - SDL_SCANCODE_KP_1);
    switch (sc) {
        case SDL_SCANCODE_0: return VK_0;
        case SDL_SCANCODE_KP_0: return VK_NUMPAD0;
        case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
        case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
        case SDL_SCANCODE_BACKSPACE: return VK_BACK;
        case SDL_SCANCODE_TAB: return VK_TAB;
        case SDL_SCANCODE_SPACE: return VK_SPACE;
        case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
        case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
        case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
        case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
        case SDL_SCANCODE_BACKSLASH: return VK_OEM_5;
        case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
        case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
        case SDL_SCANCODE_GRAVE: return VK_OEM_3;
        case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
        case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
        case SDL_SCANCODE_SLASH: return VK_OEM_2;
        case SDL_SCANCODE_CAPSLOCK: return VK_CAPITAL;
        case SDL_SCANCODE_INSERT: return VK_INSERT;
        case SDL_SCANCODE_HOME: return VK_HOME;
        case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
        case SDL_SCANCODE_DELETE: return VK_DELETE;
        case SDL_SCANCODE_END: return VK_END;
        case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
        case SDL_SCANCODE_RIGHT: return VK_RIGHT;
        case SDL_SCANCODE_LEFT: return VK_LEFT;
        case SDL_SCANCODE_DOWN: return VK_DOWN;
        case SDL_SCANCODE_UP: return VK_UP;
        case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
        case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
        case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
        case SDL_SCANCODE_KP_PLUS: return VK_ADD;
        case SDL_SCANCODE_KP_PERIOD: return VK_DECIMAL;
        case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return VK_CONTROL;
        case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: return VK_SHIFT;
        case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: return VK_MENU;
        case SDL_SCANCODE_APPLICATION: return VK_APPS;
        default: return 0;
    }
}

SDL_SystemCursor SdlCursor(int id) {
    switch (id) {
        case IDC_IBEAM: return SDL_SYSTEM_CURSOR_IBEAM;
        case IDC_WAIT: case IDC_SQLWAIT: return SDL_SYSTEM_CURSOR_WAIT;
        case IDC_APPSTARTING: return SDL_SYSTEM_CURSOR_WAITARROW;
        case IDC_CROSS: return SDL_SYSTEM_CURSOR_CROSSHAIR;
        case IDC_SIZENWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
        case IDC_SIZENESW: return SDL_SYSTEM_CURSOR_SIZENESW;
        case IDC_SIZEWE: case IDC_HSPLIT: return SDL_SYSTEM_CURSOR_SIZEWE;
        case IDC_SIZENS: case IDC_VSPLIT: return SDL_SYSTEM_CURSOR_SIZENS;
        case IDC_SIZEALL: case IDC_DRAG: case IDC_MULTIDRAG: return SDL_SYSTEM_CURSOR_SIZEALL;
        case IDC_NO: case IDC_NODROP: return SDL_SYSTEM_CURSOR_NO;
        case IDC_HAND: return SDL_SYSTEM_CURSOR_HAND;
        default: return SDL_SYSTEM_CURSOR_ARROW;
    }
}

std::u32string Utf8ToU32(const char* s) {
    std::u32string out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
        char32_t cp = *p;
        int extra = cp < 0x80 ? 0 : (cp >> 5) == 6 ? 1 : (cp >> 4) == 14 ? 2 : (cp >> 3) == 30 ? 3 : -1;
        if (extra < 0) {
            ++p;
            out.push_back(0xFFFD);
            continue;
        }
        if (extra) cp &= 0x3F >> extra;
        ++p;
        for (int i = 0; i < extra && *p; ++i, ++p) cp = (cp << 6) | (*p & 0x3F);
        out.push_back(cp);
    }
    return out;
}

#if defined(SDL_VIDEO_DRIVER_X11)
// An image whose pixels the X server reads from memory we share with it.
struct TShmImage {
    ::Display* XDisplay = nullptr;
    XShmSegmentInfo Info{};
    XImage* Image = nullptr;

    TShmImage() = default;
    TShmImage(const TShmImage&) = delete;
    TShmImage& operator=(const TShmImage&) = delete;
    ~TShmImage() {
        if (!Image) return;
        // The server detaches after the requests sent before, so nothing it
        // still has to read goes away under it.
        XShmDetach(XDisplay, &Info);
        XFlush(XDisplay);
        Image->data = nullptr;
        XDestroyImage(Image);
        shmdt(Info.shmaddr);
    }
};

bool GAttachFailed = false;
int NoteAttachError(::Display*, XErrorEvent*) {
    GAttachFailed = true;
    return 0;
}

// A segment of shared memory, attached here, its pages present.
struct TShmSegment {
    int Id = -1;
    void* Address = nullptr;
    std::size_t Size = 0;

    // Drops the segment (nobody else has attached it).
    void Release() {
        if (!Address) return;
        shmdt(Address);
        shmctl(Id, IPC_RMID, nullptr);
        Address = nullptr;
    }
};

// A segment of size bytes, its pages made present when populate is set;
// none (no address) when the system refuses one.
TShmSegment MakeSegment(std::size_t size, bool populate) {
    TShmSegment segment;
    segment.Id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (segment.Id < 0) return segment;
    void* address = shmat(segment.Id, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(segment.Id, IPC_RMID, nullptr);
        return segment;
    }
    segment.Address = address;
    segment.Size = size;
    if (populate) madvise(address, size, MADV_POPULATE_WRITE);
    return segment;
}

// Only a server on this machine can read our memory.
bool LocalDisplay(::Display* d) {
    const char* name = DisplayString(d);
    return name && (name[0] == ':' || std::strncmp(name, "unix:", 5) == 0);
}
#endif

class TSdlBackend : public IBackend {
public:
    explicit TSdlBackend(bool sharedMemory) {
        // The first text need not wait for the font configuration: it
        // loads while SDL connects to the display.
        PrepareFontEngine();
        // The window framebuffer stays in memory: SDL would otherwise put a
        // GL renderer behind it and load the GL driver for every window.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throw EOutOfResources(std::string("SDL video could not start: ") + SDL_GetError());
        SDL_StopTextInput();
#if defined(SDL_VIDEO_DRIVER_X11)
        const char* driver = SDL_GetCurrentVideoDriver();
        FX11 = driver && std::strcmp(driver, "x11") == 0;
        // Pixels a scroll could not move (the source was hidden) come back
        // as graphics exposures.
        if (FX11) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        FShm = FX11 && sharedMemory;
        // The first window's shared image is made ready, the size of the
        // screen, while the program makes its form: writing fresh pages
        // would otherwise cost its first paint a fault per page.
        if (FShm) {
            TRect desktop = DesktopRect();
            std::size_t size = std::size_t(std::max(1, desktop.Width())) * std::size_t(std::max(1, desktop.Height())) * 4;
            FSpare = std::async(std::launch::async, [size] { return MakeSegment(size, true); });
        }
#else
        (void)sharedMemory;
#endif
    }
    ~TSdlBackend() override {
        for (auto& [h, w] : FWindows) Destroy(w);
        FWindows.clear();
#if defined(SDL_VIDEO_DRIVER_X11)
        if (FSpare.valid()) FSpare.get().Release();
#endif
        for (auto& [id, c] : FCursors) SDL_FreeCursor(c);
        // SDL's video stays up until the process ends: the X libraries it
        // loads keep state of their own, and a later backend reuses it.
    }

    std::string Name() const override { return "sdl"; }

    TRect DesktopRect() const override {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(0, &r) != 0) return Rect(0, 0, 1024, 768);
        return Bounds(r.x, r.y, r.w, r.h);
    }
    TRect WorkArea() const override {
        SDL_Rect r;
        if (SDL_GetDisplayUsableBounds(0, &r) != 0) return DesktopRect();
        return Bounds(r.x, r.y, r.w, r.h);
    }

    void ShowTopLevel(const TTopLevelInfo& info) override {
        auto it = FWindows.find(info.Handle);
        if (it != FWindows.end()) {
            SDL_ShowWindow(it->second.Window);
            UpdateTopLevel(info);
            return;
        }
        Uint32 flags = SDL_WINDOW_HIDDEN;
        if (info.Popup) flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR;
        else if (info.Style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
        SDL_Window* window = SDL_CreateWindow(info.Caption.c_str(), info.Bounds.Left, info.Bounds.Top,
                                              std::max(1, info.Bounds.Width()), std::max(1, info.Bounds.Height()),
                                              flags);
        if (!window) return;
        TOsWindow& w = FWindows[info.Handle];
        w.Window = window;
        w.Width = std::max(1, info.Bounds.Width());
        w.Height = std::max(1, info.Bounds.Height());
        AttachX11(w);
        FIds[SDL_GetWindowID(w.Window)] = info.Handle;
        // The shared image is made (and its pages touched) while the server
        // maps the window.
        const bool shared = MakeSharedImage(w, w.Width, w.Height);
        SDL_ShowWindow(w.Window);
        if (!info.Popup) SDL_RaiseWindow(w.Window);
        if (!shared) Prefault(w);
    }

    std::shared_ptr<TSurface> CreateSurface(HWND wnd, int width, int height) override {
#if defined(SDL_VIDEO_DRIVER_X11)
        auto it = FWindows.find(wnd);
        if (it == FWindows.end()) return nullptr;
        TOsWindow& w = it->second;
        if (!w.Shm || w.Shm->Image->width != width || w.Shm->Image->height != height) {
            if (!MakeSharedImage(w, width, height)) return nullptr;
        }
        std::shared_ptr<TShmImage> image = w.Shm;
        w.SurfaceShared = true;
        return std::shared_ptr<TSurface>(
            new TSurface(image->Image->data, width, height, image->Image->bytes_per_line),
            [image](TSurface* s) { delete s; });
#else
        (void)wnd;
        (void)width;
        (void)height;
        return nullptr;
#endif
    }

    bool SharesPixels(HWND wnd) const override {
#if defined(SDL_VIDEO_DRIVER_X11)
        auto it = FWindows.find(wnd);
        return it != FWindows.end() && it->second.Shm && it->second.SurfaceShared;
#else
        (void)wnd;
        return false;
#endif
    }

    void BeforeDrawing(HWND wnd) override {
        auto it = FWindows.find(wnd);
        if (it != FWindows.end()) WaitForServer(it->second);
    }

    void Finish() override {
        for (auto& [h, w] : FWindows) WaitForServer(w);
    }

    void UpdateTopLevel(const TTopLevelInfo& info) override {
        auto it = FWindows.find(info.Handle);
        if (it == FWindows.end()) return;
        TOsWindow& w = it->second;
        Settle(w);
        int x = 0, y = 0;
        SDL_GetWindowPosition(w.Window, &x, &y);
        if (x != info.Bounds.Left || y != info.Bounds.Top)
            SDL_SetWindowPosition(w.Window, info.Bounds.Left, info.Bounds.Top);
        int width = std::max(1, info.Bounds.Width());
        int height = std::max(1, info.Bounds.Height());
        if (width != w.Width || height != w.Height) {
            SDL_SetWindowSize(w.Window, width, height);
            w.Width = width;
            w.Height = height;
        }
        SDL_SetWindowTitle(w.Window, info.Caption.c_str());
    }

    void HideTopLevel(HWND wnd) override {
        auto it = FWindows.find(wnd);
        if (it != FWindows.end()) SDL_HideWindow(it->second.Window);
    }

    void DestroyTopLevel(HWND wnd) override {
        auto it = FWindows.find(wnd);
        if (it == FWindows.end()) return;
        FIds.erase(SDL_GetWindowID(it->second.Window));
        Destroy(it->second);
        FWindows.erase(it);
    }

    bool MovesPixels() const override { return FX11; }

    bool ReadBack(HWND wnd, std::unique_ptr<TSurface>& out) override {
        auto it = FWindows.find(wnd);
        if (it == FWindows.end()) return false;
        TOsWindow& w = it->second;
#if defined(SDL_VIDEO_DRIVER_X11)
        if (w.XDisplay) {
            // What the server shows, moved pixels included.
            XSync(w.XDisplay, False);
            XImage* image = XGetImage(w.XDisplay, w.XWindow, 0, 0, unsigned(w.Width), unsigned(w.Height), AllPlanes,
                                      ZPixmap);
            if (!image) return false;
            out = std::make_unique<TSurface>(w.Width, w.Height);
            out->Flush();
            for (int y = 0; y < w.Height; ++y)
                for (int x = 0; x < w.Width; ++x)
                    out->Row(y)[x] = 0xFF000000u | std::uint32_t(XGetPixel(image, x, y) & 0xFFFFFF);
            XDestroyImage(image);
            out->MarkDirty();
            return true;
        }
#endif
        Settle(w);
        SDL_Surface* shown = SDL_GetWindowSurface(w.Window);
        if (!shown) return false;
        out = std::make_unique<TSurface>(shown->w, shown->h);
        out->Flush();
        bool ok = SDL_ConvertPixels(shown->w, shown->h, shown->format->format, shown->pixels, shown->pitch,
                                    SDL_PIXELFORMAT_ARGB8888, out->Row(0), out->Stride()) == 0;
        for (int y = 0; y < out->Height(); ++y)
            for (int x = 0; x < out->Width(); ++x) out->Row(y)[x] |= 0xFF000000u;
        out->MarkDirty();
        return ok;
    }

    void Wake() override {
        // SDL's queue takes events from any thread; the event itself means
        // nothing: the loop looks at its inbox after every wait.
        SDL_Event e{};
        e.type = SDL_USEREVENT;
        SDL_PushEvent(&e);
    }

    bool PumpEvents(int timeoutMs) override {
        SDL_Event e;
        if (timeoutMs > 0) {
            if (SDL_WaitEventTimeout(&e, timeoutMs)) Handle(e);
        }
        while (SDL_PollEvent(&e)) Handle(e);
        return true;
    }

    void SetCursorShape(int id) override {
        SDL_SystemCursor shape = SdlCursor(id);
        auto it = FCursors.find(shape);
        if (it == FCursors.end()) it = FCursors.emplace(shape, SDL_CreateSystemCursor(shape)).first;
        if (it->second) SDL_SetCursor(it->second);
    }

    void SetCursorPos(TPoint p) override { SDL_WarpMouseGlobal(p.X, p.Y); }

    void SetClipboardText(const std::string& text) override { SDL_SetClipboardText(text.c_str()); }
    std::string GetClipboardText() const override {
        char* t = SDL_GetClipboardText();
        std::string s = t ? t : "";
        SDL_free(t);
        return s;
    }
    bool HasClipboardText() const override { return SDL_HasClipboardText() == SDL_TRUE; }

    void StartTextInput(const TRect& r) override {
        SDL_Rect sr{r.Left, r.Top, std::max(1, r.Width()), std::max(1, r.Height())};
        SDL_SetTextInputRect(&sr);
        if (!SDL_IsTextInputActive()) SDL_StartTextInput();
    }
    void StopTextInput() override {
        if (SDL_IsTextInputActive()) SDL_StopTextInput();
    }

protected:
    void DoPresent(HWND wnd, const TFrameUpdate& frame) override {
        auto it = FWindows.find(wnd);
        if (it == FWindows.end() || !frame.Surface) return;
        TOsWindow& w = it->second;
        if (PresentShared(w, frame)) return;
        Settle(w);
        // Valid until the window's size changes; SDL then makes a new one.
        SDL_Surface* target = SDL_GetWindowSurface(w.Window);
        if (!target) return;
        MovePixels(w, frame.Moves);
        const TSurface& surface = *frame.Surface;
        TRect bounds = Rect(0, 0, std::min(surface.Width(), target->w), std::min(surface.Height(), target->h));
        bool same = target->format->format == SDL_PIXELFORMAT_ARGB8888 ||
                    target->format->format == SDL_PIXELFORMAT_RGB888;
        FRects.clear();
        for (const TRect& dirty : frame.Dirty) {
            TRect r;
            if (!IntersectRect(r, dirty, bounds)) continue;
            auto* base = static_cast<std::uint8_t*>(target->pixels);
            if (same) {
                for (int y = r.Top; y < r.Bottom; ++y)
                    std::memcpy(base + std::ptrdiff_t(y) * target->pitch + std::ptrdiff_t(r.Left) * 4,
                                surface.Row(y) + r.Left, std::size_t(r.Width()) * 4);
            } else {
                SDL_ConvertPixels(r.Width(), r.Height(), SDL_PIXELFORMAT_ARGB8888, surface.Row(r.Top) + r.Left,
                                  surface.Stride(), target->format->format,
                                  base + std::ptrdiff_t(r.Top) * target->pitch +
                                      std::ptrdiff_t(r.Left) * target->format->BytesPerPixel,
                                  target->pitch);
            }
            FRects.push_back({r.Left, r.Top, r.Width(), r.Height()});
        }
        if (!FRects.empty()) SDL_UpdateWindowSurfaceRects(w.Window, FRects.data(), int(FRects.size()));
#if defined(SDL_VIDEO_DRIVER_X11)
        else if (w.XDisplay && !frame.Moves.empty()) XFlush(w.XDisplay);
#endif
    }

private:
    struct TOsWindow {
        SDL_Window* Window = nullptr;
        int Width = 0;
        int Height = 0;
        std::future<void> Touching;    // the framebuffer's pages, being touched
        std::future<void> Populating;  // the shared image's pages, being made present
#if defined(SDL_VIDEO_DRIVER_X11)
        ::Display* XDisplay = nullptr;  // SDL's connection: requests keep their order with SDL's own
        ::Window XWindow = 0;
        GC XGc = nullptr;     // moves: clipped to the moved rectangles
        GC XPutGc = nullptr;  // shared-image hand-overs
        Visual* XVisual = nullptr;
        int XDepth = 0;
        std::shared_ptr<TShmImage> Shm;  // also held by the surface over it
        unsigned long PutSerial = 0;     // the last hand-over from it; 0: none unread
        bool SurfaceShared = false;      // the window manager's surface is over Shm
#endif
    };

    // Connects the window to the X server's copy of it, for moves and reading back.
    void AttachX11(TOsWindow& w) {
#if defined(SDL_VIDEO_DRIVER_X11)
        if (!FX11) return;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(w.Window, &info) || info.subsystem != SDL_SYSWM_X11) return;
        w.XDisplay = info.info.x11.display;
        w.XWindow = info.info.x11.window;
        XGCValues values;
        values.graphics_exposures = True;
        w.XGc = XCreateGC(w.XDisplay, w.XWindow, GCGraphicsExposures, &values);
        XWindowAttributes attributes;
        if (XGetWindowAttributes(w.XDisplay, w.XWindow, &attributes)) {
            w.XVisual = attributes.visual;
            w.XDepth = attributes.depth;
        }
#else
        (void)w;
#endif
    }

    void MovePixels(TOsWindow& w, const std::vector<TPixelMove>& moves) {
#if defined(SDL_VIDEO_DRIVER_X11)
        for (const TPixelMove& m : moves) {
            if (!w.XDisplay || !w.XGc || m.To.IsEmpty()) continue;
            // One copy clipped to the moved rectangles: the server copies
            // overlapping areas as a whole.
            std::vector<XRectangle> clip;
            for (const TRect& r : m.To.Rects())
                clip.push_back({short(r.Left), short(r.Top), static_cast<unsigned short>(r.Width()),
                                static_cast<unsigned short>(r.Height())});
            XSetClipRectangles(w.XDisplay, w.XGc, 0, 0, clip.data(), int(clip.size()), YXBanded);
            TRect to = m.To.Bounds();
            XCopyArea(w.XDisplay, w.XWindow, w.XWindow, w.XGc, to.Left - m.DX, to.Top - m.DY, unsigned(to.Width()),
                      unsigned(to.Height()), to.Left, to.Top);
        }
#else
        (void)w;
        (void)moves;
#endif
    }

    // A shared image of width x height for the window, its pages made
    // present by a thread; false (and no more tries) where the
    // server cannot share memory or its pixels are not ARGB32's.
    bool MakeSharedImage(TOsWindow& w, int width, int height) {
#if defined(SDL_VIDEO_DRIVER_X11)
        if (!FShm || !w.XDisplay || !w.XVisual) return false;
        ::Display* d = w.XDisplay;
        if (!LocalDisplay(d) || !XShmQueryExtension(d) || (w.XDepth != 24 && w.XDepth != 32) ||
            w.XVisual->red_mask != 0xFF0000 || w.XVisual->green_mask != 0xFF00 || w.XVisual->blue_mask != 0xFF) {
            FShm = false;
            if (FSpare.valid()) FSpare.get().Release();
            return false;
        }
        if (w.Populating.valid()) w.Populating.get();
        auto shm = std::make_shared<TShmImage>();
        shm->XDisplay = d;
        shm->Image = XShmCreateImage(d, w.XVisual, unsigned(w.XDepth), ZPixmap, nullptr, &shm->Info, unsigned(width),
                                     unsigned(height));
        if (!shm->Image) return FShm = false;
        XImage* image = shm->Image;
        if (image->bits_per_pixel != 32 || image->byte_order != LSBFirst || image->bytes_per_line % 4 != 0) {
            XDestroyImage(image);
            shm->Image = nullptr;
            return FShm = false;
        }
        const std::size_t size = std::size_t(image->bytes_per_line) * std::size_t(height);
        // The segment made at start, if it is large enough; else a new one
        // (and the spare goes).
        TShmSegment segment;
        if (FSpare.valid()) segment = FSpare.get();
        const bool ready = segment.Address && segment.Size >= size;
        if (!ready) {
            segment.Release();
            segment = MakeSegment(size, false);
            if (!segment.Address) {
                XDestroyImage(image);
                shm->Image = nullptr;
                return FShm = false;
            }
        }
        shm->Info.shmid = segment.Id;
        void* address = segment.Address;
        shm->Info.shmaddr = image->data = static_cast<char*>(address);
        shm->Info.readOnly = False;
        // A server elsewhere refuses the attach, asynchronously.
        GAttachFailed = false;
        XSync(d, False);
        int (*previous)(::Display*, XErrorEvent*) = XSetErrorHandler(NoteAttachError);
        const bool attached = XShmAttach(d, &shm->Info) && (XSync(d, False), !GAttachFailed);
        XSetErrorHandler(previous);
        // Freed once both sides have let go of it.
        shmctl(shm->Info.shmid, IPC_RMID, nullptr);
        if (!attached) {
            image->data = nullptr;
            XDestroyImage(image);
            shm->Image = nullptr;
            shmdt(address);
            return FShm = false;
        }
        WaitForServer(w);
        w.Shm = std::move(shm);
        if (!w.XPutGc) w.XPutGc = XCreateGC(d, w.XWindow, 0, nullptr);
        // The pages are made present without writing to them, so drawing
        // need not wait for the thread.
        if (!ready)
            w.Populating = std::async(std::launch::async, [address, size] { madvise(address, size, MADV_POPULATE_WRITE); });
        return true;
#else
        (void)w;
        (void)width;
        (void)height;
        return false;
#endif
    }

    // Hands the dirty rectangles of a surface over the window's shared
    // image to the server; false when the surface is not over it.
    bool PresentShared(TOsWindow& w, const TFrameUpdate& frame) {
#if defined(SDL_VIDEO_DRIVER_X11)
        if (!w.Shm || !frame.Surface || frame.Surface->Height() == 0 ||
            reinterpret_cast<const char*>(frame.Surface->Row(0)) != w.Shm->Image->data)
            return false;
        MovePixels(w, frame.Moves);
        const TRect bounds = Rect(0, 0, w.Shm->Image->width, w.Shm->Image->height);
        std::vector<TRect> rects;
        for (const TRect& dirty : frame.Dirty) {
            TRect r;
            if (IntersectRect(r, dirty, bounds)) rects.push_back(r);
        }
        for (std::size_t i = 0; i < rects.size(); ++i) {
            const TRect& r = rects[i];
            // The server tells when it has read the last one; the memory is
            // not written again before that.
            const bool last = i + 1 == rects.size();
            if (last) w.PutSerial = NextRequest(w.XDisplay);
            XShmPutImage(w.XDisplay, w.XWindow, w.XPutGc, w.Shm->Image, r.Left, r.Top, r.Left, r.Top,
                         unsigned(r.Width()), unsigned(r.Height()), last ? True : False);
        }
        XFlush(w.XDisplay);
        return true;
#else
        (void)w;
        (void)frame;
        return false;
#endif
    }

    // Returns once the server has read the window's last hand-over: at once
    // when its completion (or anything after it) has arrived, else after
    // waiting for the completion event.
    static void WaitForServer(TOsWindow& w) {
#if defined(SDL_VIDEO_DRIVER_X11)
        if (!w.PutSerial) return;
        ::Display* d = w.XDisplay;
        const unsigned long serial = w.PutSerial;
        auto done = [&] { return long(LastKnownRequestProcessed(d) - serial) >= 0; };
        XEventsQueued(d, QueuedAfterReading);
        for (int waits = 0; !done(); ++waits) {
            // Our completion events are taken out of the queue; SDL keeps every other event.
            XEvent e;
            auto isOurs = [](::Display*, XEvent* ev, XPointer arg) -> Bool {
                auto* self = reinterpret_cast<TOsWindow*>(arg);
                return ev->type == XShmGetEventBase(self->XDisplay) + ShmCompletion &&
                       reinterpret_cast<XShmCompletionEvent*>(ev)->drawable == self->XWindow;
            };
            if (XCheckIfEvent(d, &e, isOurs, reinterpret_cast<XPointer>(&w))) continue;
            if (waits >= 20) {
                XSync(d, False);  // the server said nothing for a second: ask it
                break;
            }
            pollfd p{ConnectionNumber(d), POLLIN, 0};
            poll(&p, 1, 50);
            XEventsQueued(d, QueuedAfterReading);
        }
        w.PutSerial = 0;
#else
        (void)w;
#endif
    }

    // Makes the window's framebuffer now, at its final size, and has a
    // thread touch its fresh pages while the first frame is painted: the
    // first hand-over then copies into memory that is there already.
    static void Prefault(TOsWindow& w) {
        SDL_Surface* s = SDL_GetWindowSurface(w.Window);
        if (!s || !s->pixels) return;
        auto* bytes = static_cast<volatile std::uint8_t*>(s->pixels);
        std::size_t size = std::size_t(s->pitch) * std::size_t(s->h);
        w.Touching = std::async(std::launch::async, [bytes, size] {
            for (std::size_t i = 0; i < size; i += 4096) bytes[i] = 0;
        });
    }

    // Waits for the touching thread before SDL may replace the framebuffer.
    static void Settle(TOsWindow& w) {
        if (w.Touching.valid()) w.Touching.get();
    }

    static void Destroy(TOsWindow& w) {
        Settle(w);
        if (w.Populating.valid()) w.Populating.get();
#if defined(SDL_VIDEO_DRIVER_X11)
        WaitForServer(w);
        if (w.XGc) XFreeGC(w.XDisplay, w.XGc);
        if (w.XPutGc) XFreeGC(w.XDisplay, w.XPutGc);
#endif
        if (w.Window) SDL_DestroyWindow(w.Window);
        w = TOsWindow{};
    }

    HWND WindowOf(Uint32 id) const {
        auto it = FIds.find(id);
        return it == FIds.end() ? nullptr : it->second;
    }

    TPoint ScreenPoint(Uint32 windowId, int x, int y) const {
        for (const auto& [h, w] : FWindows) {
            if (SDL_GetWindowID(w.Window) != windowId) continue;
            int wx = 0, wy = 0;
            SDL_GetWindowPosition(w.Window, &wx, &wy);
            return {wx + x, wy + y};
        }
        return {x, y};
    }

    static TShiftState Modifiers() {
        SDL_Keymod m = SDL_GetModState();
        TShiftState s;
        if (m & KMOD_SHIFT) s += ssShift;
        if (m & KMOD_CTRL) s += ssCtrl;
        if (m & KMOD_ALT) s += ssAlt;
        Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
        if (buttons & SDL_BUTTON_LMASK) s += ssLeft;
        if (buttons & SDL_BUTTON_RMASK) s += ssRight;
        if (buttons & SDL_BUTTON_MMASK) s += ssMiddle;
        return s;
    }

    void Handle(const SDL_Event& e) {
        if (!FManager) return;
        switch (e.type) {
            case SDL_MOUSEMOTION:
                FManager->InputMouse(WM_MOUSEMOVE, ScreenPoint(e.motion.windowID, e.motion.x, e.motion.y),
                                     Modifiers());
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                bool down = e.type == SDL_MOUSEBUTTONDOWN;
                UINT kind = 0;
                if (e.button.button == SDL_BUTTON_LEFT) kind = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
                else if (e.button.button == SDL_BUTTON_RIGHT) kind = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
                else if (e.button.button == SDL_BUTTON_MIDDLE) kind = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
                if (kind)
                    FManager->InputMouse(kind, ScreenPoint(e.button.windowID, e.button.x, e.button.y),
                                         Modifiers());
                break;
            }
            case SDL_MOUSEWHEEL: {
                int x = 0, y = 0;
                SDL_GetGlobalMouseState(&x, &y);
                FManager->InputWheel({x, y}, e.wheel.y * 120, Modifiers());
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                int vk = VirtualKey(e.key.keysym.scancode);
                if (!vk) break;
                TShiftState mods = Modifiers() * TShiftState{ssShift, ssCtrl, ssAlt};
                char32_t ch = 0;
                std::u32string rest;
                if (e.type == SDL_KEYDOWN) {
                    // The text the key types follows it as a separate event.
                    SDL_PumpEvents();
                    SDL_Event next;
                    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
                        next.type == SDL_TEXTINPUT) {
                        SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
                        std::u32string text = Utf8ToU32(next.text.text);
                        if (!text.empty()) {
                            ch = text[0];
                            rest = text.substr(1);
                        }
                    }
                }
                FManager->InputKey(e.type == SDL_KEYDOWN, vk, mods, ch);
                if (!rest.empty()) FManager->InputText(rest);
                break;
            }
            case SDL_TEXTINPUT:
                FManager->InputText(Utf8ToU32(e.text.text));
                break;
            case SDL_TEXTEDITING:
                if (e.edit.text[0] && !FComposing) {
                    FComposing = true;
                    FManager->InputCompositionStart();
                } else if (!e.edit.text[0]) {
                    FComposing = false;
                }
                break;
            case SDL_WINDOWEVENT: {
                HWND wnd = WindowOf(e.window.windowID);
                if (!wnd) break;
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MOVED: FManager->InputWindowMoved(wnd, {e.window.data1, e.window.data2}); break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        Settle(FWindows[wnd]);
                        FWindows[wnd].Width = e.window.data1;
                        FWindows[wnd].Height = e.window.data2;
                        FManager->InputWindowResized(wnd, e.window.data1, e.window.data2);
                        break;
                    case SDL_WINDOWEVENT_CLOSE: FManager->InputCloseRequest(wnd); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: FManager->InputActivate(wnd, true); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: FManager->InputActivate(wnd, false); break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        // The OS lost the pixels: the surface still has them.
                        FManager->InputExposed(wnd);
                        break;
                    default: break;
                }
                break;
            }
#if defined(SDL_VIDEO_DRIVER_X11)
            case SDL_SYSWMEVENT: {
                const XEvent& x = e.syswm.msg->msg.x11.event;
                if (e.syswm.msg->subsystem != SDL_SYSWM_X11 || x.type != GraphicsExpose) break;
                for (const auto& [h, w] : FWindows)
                    if (w.XWindow == x.xgraphicsexpose.drawable) FManager->InputExposed(h);
                break;
            }
#endif
            default: break;
        }
    }

    std::map<HWND, TOsWindow> FWindows;
    std::vector<SDL_Rect> FRects;
    bool FX11 = false;
    bool FShm = false;  // hand-overs through shared images, while the server takes them
#if defined(SDL_VIDEO_DRIVER_X11)
    std::future<TShmSegment> FSpare;  // for the first shared image, being made
#endif
    std::map<Uint32, HWND> FIds;
    std::map<SDL_SystemCursor, SDL_Cursor*> FCursors;
    bool FComposing = false;
};

}  // namespace

std::unique_ptr<IBackend> CreateSdlBackend(bool sharedMemory) { return std::make_unique<TSdlBackend>(sharedMemory); }

}  // namespace vx
