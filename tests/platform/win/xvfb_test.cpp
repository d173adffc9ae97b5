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
#include <string>
#include <thread>

#include "tests/support/windows.h"

extern char** environ;

// X and D-Bus keep a few allocations of their own for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libX11.so\nleak:libexpat.so\nleak:libSDL2\n";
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

TEST(Xvfb, SdlWindowShowsTheHeadlessPixels) {
    TXvfb server;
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
    // Let the X server map the window, then paint and present.
    for (int i = 0; i < 20; ++i) {
        WindowManager().ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::unique_ptr<TSurface> shown;
    ASSERT_TRUE(WindowManager().Backend().ReadBack(h, shown));
    ASSERT_EQ(shown->Width(), headless->Width());
    ASSERT_EQ(shown->Height(), headless->Height());
    int differ = 0;
    for (int y = 0; y < shown->Height(); ++y)
        for (int x = 0; x < shown->Width(); ++x)
            if (shown->PixelColor(x, y) != headless->PixelColor(x, y)) ++differ;
    EXPECT_EQ(differ, 0);
    // Something was drawn: the child's colour and the text's black.
    EXPECT_EQ(shown->PixelColor(112, 17), RGB(0xFF, 0xF0, 0xC0));
    EXPECT_EQ(shown->PixelColor(12, 12), clBlack);  // the line from the child's corner
    DestroyWindow(h);
}

}  // namespace
}  // namespace vx::test
