// The SDL backend on a virtual X display: the pixels the SDL window shows
// are the pixels the headless window system renders for the same windows.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/windows.h"

extern char** environ;

// X, D-Bus and fontconfig (the SDL backend starts the Pango engine when the
// environment does not choose the fixed one) keep a few allocations of their
// own for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libX11.so\nleak:libexpat.so\nleak:libSDL2\nleak:libfontconfig.so\n";
}

namespace vx::test {
namespace {

// Runs Xvfb on a free display for the lifetime of the object.
class TXvfb {
public:
    TXvfb() {
        for (int d = 90; d < 140 && Pid <= 0; ++d) {
            std::string lock = "/tmp/.X" + std::to_string(d) + "-lock";
            std::string socket = "/tmp/.X11-unix/X" + std::to_string(d);
            struct stat st;
            if (stat(lock.c_str(), &st) == 0 || stat(socket.c_str(), &st) == 0) continue;
            std::string display = ":" + std::to_string(d);
            const char* argv[] = {"Xvfb", display.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", nullptr};
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
            pid_t pid = 0;
            int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
            posix_spawn_file_actions_destroy(&actions);
            if (rc != 0) return;  // no Xvfb on this machine
            // Wait for the server's socket, or for it to give up on this display.
            for (int i = 0; i < 100; ++i) {
                int status = 0;
                if (waitpid(pid, &status, WNOHANG) == pid) {
                    pid = -1;  // another server took the display first
                    break;
                }
                if (stat(socket.c_str(), &st) == 0) {
                    // Still ours a moment later: it listens on the socket.
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    if (waitpid(pid, &status, WNOHANG) == pid) {
                        pid = -1;
                        break;
                    }
                    Pid = pid;
                    Display = display;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (Pid <= 0 && pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
            }
        }
    }
    ~TXvfb() {
        if (Pid > 0) {
            kill(Pid, SIGTERM);
            waitpid(Pid, nullptr, 0);
        }
    }
    bool Running() const { return Pid > 0; }
    std::string Display;

private:
    pid_t Pid = -1;
};

// One server for every test of the process: SDL's video, once started,
// stays connected to its display until the process ends.
TXvfb& Server() {
    static TXvfb server;
    return server;
}

// A window with painted children, text, a border and a scroll bar.
HWND BuildScene() {
    auto painter = [](TColor color, bool text) {
        return [color, text](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m != WM_PAINT) return DefWindowProc(w, m, wp, lp);
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(w, ps);
            TRect r;
            GetClientRect(w, r);
            FillRect(dc, r, CreateSolidBrush(color));
            if (text) {
                SetBkMode(dc, TRANSPARENT);
                SetTextColor(dc, clBlack);
                DrawText(dc, "Same pixels", r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
                MoveTo(dc, 0, 0);
                LineTo(dc, r.Right, r.Bottom);
            }
            EndPaint(w, ps);
            return 0;
        };
    };
    TCreateWindow top;
    top.Style = WS_POPUP | WS_BORDER;
    top.X = 40;
    top.Y = 30;
    top.Width = 240;
    top.Height = 160;
    top.WndProc = painter(RGB(0xE0, 0xE8, 0xF0), false);
    HWND h = CreateWindowEx(top);
    TCreateWindow child;
    child.Parent = h;
    child.Style = WS_CHILD | WS_VISIBLE | WS_BORDER;
    child.X = 10;
    child.Y = 10;
    child.Width = 150;
    child.Height = 60;
    child.WndProc = painter(RGB(0xFF, 0xF0, 0xC0), true);
    CreateWindowEx(child);
    TCreateWindow list = child;
    list.Y = 80;
    list.Height = 70;
    list.ExStyle = WS_EX_CLIENTEDGE;
    list.WndProc = painter(clWhite, false);
    HWND l = CreateWindowEx(list);
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    si.nMax = 99;
    si.nPage = 20;
    si.nPos = 30;
    SetScrollInfo(l, SB_VERT, si);
    ShowWindow(h, SW_SHOW);
    return h;
}

// Lets the X server map the windows while they paint and present.
void Settle(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        WindowManager().ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The number of pixels in which a and b differ; -1 when their sizes differ.
int DifferingPixels(const TSurface& a, const TSurface& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
    int differ = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.PixelColor(x, y) != b.PixelColor(x, y)) ++differ;
    return differ;
}

// How many pixels of what the server shows for h differ from expected (the
// window system's own surface of h when null), read back until they agree
// or two seconds have passed: a loaded machine's server may take a while to
// carry out what it was sent. -1: not read back, or not of that size.
int ShownDiffering(HWND h, const TSurface* expected = nullptr) {
    int differ = -1;
    for (int i = 0; i < 200; ++i) {
        std::unique_ptr<TSurface> shown;
        if (WindowManager().Backend().ReadBack(h, shown))
            differ = DifferingPixels(*shown, expected ? *expected : *WindowManager().Snapshot(h));
        if (differ == 0) return 0;
        WindowManager().ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return differ;
}

TEST(Xvfb, SdlWindowShowsTheHeadlessPixels) {
    TXvfb& server = Server();
    if (!server.Running()) GTEST_SKIP() << "Xvfb cannot start here";

    std::unique_ptr<TSurface> headless;
    {
        TManualClock clock;
        TClockScope clockScope(clock);
        TWindowSystemScope system(std::make_unique<THeadlessBackend>(1024, 768));
        HWND h = BuildScene();
        WindowManager().ProcessMessages();
        headless = WindowManager().Snapshot(h);
    }

    setenv("DISPLAY", server.Display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    TManualClock clock;
    TClockScope clockScope(clock);
    TWindowSystemScope system(CreateSdlBackend());
    ASSERT_EQ(WindowManager().Backend().Name(), "sdl");
    EXPECT_EQ(WindowManager().DesktopRect(), Rect(0, 0, 1024, 768));
    HWND h = BuildScene();
    Settle(20);
    EXPECT_EQ(ShownDiffering(h, headless.get()), 0);
    std::unique_ptr<TSurface> shown;
    ASSERT_TRUE(WindowManager().Backend().ReadBack(h, shown));
    // Something was drawn: the child's colour and the text's black.
    EXPECT_EQ(shown->PixelColor(112, 17), RGB(0xFF, 0xF0, 0xC0));
    EXPECT_EQ(shown->PixelColor(12, 12), clBlack);  // the line from the child's corner
    DestroyWindow(h);
}

// Scrolls that the X server carries out inside the window, mixed with
// paints and a change of size: the window shows exactly the window system's
// pixels, and the moved pixels were not handed over again. Once with the
// surface in memory shared with the server, once through SDL's framebuffer
// as where the server cannot share memory.
TEST(Xvfb, ScrolledPixelsMovedByTheServerMatchTheSurface) {
    TXvfb& server = Server();
    if (!server.Running()) GTEST_SKIP() << "Xvfb cannot start here";
    setenv("DISPLAY", server.Display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    for (bool sharedMemory : {true, false}) {
        SCOPED_TRACE(sharedMemory ? "shared memory" : "SDL's framebuffer");
        TManualClock clock;
        TClockScope clockScope(clock);
        TWindowSystemScope system(CreateSdlBackend(sharedMemory));
        IBackend& backend = WindowManager().Backend();
        ASSERT_TRUE(backend.MovesPixels());
        HWND h = BuildScene();
        Settle(20);
        EXPECT_EQ(backend.SharesPixels(h), sharedMemory);
        HWND child = GetWindow(h, GW_CHILD);
        ASSERT_TRUE(child);
        backend.ResetPresentStats();
        for (int step = 0; step < 6; ++step) {
            ScrollWindowEx(child, step % 2 ? 3 : 0, step % 3 ? -7 : 5, nullptr, nullptr, nullptr, nullptr,
                           SW_INVALIDATE);
            if (step == 2) {
                TRect r = Rect(0, 0, 40, 20);
                InvalidateRect(child, &r, true);
            }
            WindowManager().ProcessMessages();
        }
        const TPresentStats& stats = backend.PresentStats();
        EXPECT_GT(stats.MovedBytes, 0u);
        EXPECT_LT(stats.Bytes, stats.MovedBytes);
        EXPECT_EQ(ShownDiffering(h), 0);

        // A new size takes a new surface; what shows still follows it.
        SetWindowPos(h, nullptr, 0, 0, 300, 190, SWP_NOMOVE | SWP_NOZORDER);
        Settle(20);
        ScrollWindowEx(child, 0, -9, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
        Settle(5);
        EXPECT_EQ(backend.SharesPixels(h), sharedMemory);
        EXPECT_EQ(ShownDiffering(h), 0);
        std::unique_ptr<TSurface> shown;
        ASSERT_TRUE(backend.ReadBack(h, shown));
        EXPECT_EQ(shown->Width(), 300);
        DestroyWindow(h);
    }
}

// The first window's image comes from memory made ready at start, the size
// of the screen: a first window larger than that gets memory of its own,
// and so does a window shown after it; both share their pixels with the
// server, and what the second shows is its surface.
TEST(Xvfb, AFirstWindowLargerThanTheScreenAndTheNextOneShareTheirPixels) {
    TXvfb& server = Server();
    if (!server.Running()) GTEST_SKIP() << "Xvfb cannot start here";
    setenv("DISPLAY", server.Display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    TManualClock clock;
    TClockScope clockScope(clock);
    TWindowSystemScope system(CreateSdlBackend(true));
    IBackend& backend = WindowManager().Backend();
    TCreateWindow big;
    big.Style = WS_POPUP;
    big.Width = 1200;
    big.Height = 760;
    big.WndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m != WM_PAINT) return DefWindowProc(w, m, wp, lp);
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, ps);
        TRect r;
        GetClientRect(w, r);
        FillRect(dc, r, CreateSolidBrush(RGB(0x30, 0x60, 0x90)));
        EndPaint(w, ps);
        return 0;
    };
    HWND large = CreateWindowEx(big);
    ShowWindow(large, SW_SHOW);
    Settle(10);
    EXPECT_EQ(backend.SharesPixels(large), true);
    EXPECT_EQ(WindowManager().Snapshot(large)->PixelColor(1150, 700), RGB(0x30, 0x60, 0x90));

    HWND h = BuildScene();
    Settle(20);
    EXPECT_EQ(backend.SharesPixels(h), true);
    EXPECT_EQ(ShownDiffering(h), 0);
    DestroyWindow(h);
    DestroyWindow(large);
}

// The libraries of a GL driver this process has loaded, one per line.
std::string GlLibraries() {
    std::ifstream maps("/proc/self/maps");
    std::string found;
    for (std::string line; std::getline(maps, line);) {
        for (const char* name : {"libGL", "libEGL", "libOpenGL", "libgallium", "_dri.so", "libvulkan"})
            if (line.find(name) != std::string::npos && found.find(line.substr(line.rfind(' ') + 1)) == std::string::npos)
                found += line.substr(line.rfind(' ') + 1) + "\n";
    }
    return found;
}

// Runs in a process of its own (the test starts this program again for
// it), so that no other test's windows loaded anything first.
TEST(Xvfb, ASoftwareWindowLoadsNoGlDriver) {
    if (const char* display = std::getenv("VX_TEST_GL_CHILD")) {
        setenv("DISPLAY", display, 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
        TManualClock clock;
        TClockScope clockScope(clock);
        TWindowSystemScope system(CreateSdlBackend());
        HWND h = BuildScene();
        Settle(10);
        std::unique_ptr<TSurface> shown;
        ASSERT_TRUE(WindowManager().Backend().ReadBack(h, shown));
        EXPECT_EQ(shown->PixelColor(112, 17), RGB(0xFF, 0xF0, 0xC0));  // it did show the window
        EXPECT_EQ(GlLibraries(), "");
        DestroyWindow(h);
        return;
    }
    TXvfb& server = Server();
    if (!server.Running()) GTEST_SKIP() << "Xvfb cannot start here";
    std::string filter = "--gtest_filter=Xvfb.ASoftwareWindowLoadsNoGlDriver";
    std::string child = "VX_TEST_GL_CHILD=" + server.Display;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("VX_TEST_GL_CHILD=", 0) != 0) env.push_back(*e);
    env.push_back(child);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char* argv[] = {self, filter.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the window process failed or loaded a GL driver (see its output)";
}

}  // namespace
}  // namespace vx::test
