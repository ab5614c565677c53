#pragma once
// A private X server per test: Xvfb (and openbox where a window manager is wanted), the
// program started from a fresh folder of its own, driven with xdotool like a user would,
// and what the X server reports about its windows. Every process started here is killed
// and reaped when its owner goes, also when a test fails half-way.
#include <sys/types.h>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/bmp.h"
#include "support/temp_dir.h"

namespace qv::xtest {

using namespace std::chrono_literals;
using Millis = std::chrono::milliseconds;

// Polls `done` until it holds or `timeout` has passed; true when it held.
bool WaitUntil(const std::function<bool()>& done, Millis timeout = 10s);

// Calls `holds` repeatedly over the whole `span`; false at the first sample where it fails.
// Only for deliberate observations that something does not happen.
bool HoldsFor(const std::function<bool()>& holds, Millis span);

std::string ReadFile(const std::filesystem::path& path);

// ---------------------------------------------------------------------------------------
// Processes

struct SpawnOptions {
  std::vector<std::string> argv;
  std::vector<std::string> env;  // "NAME=value"; the child gets exactly these
  std::filesystem::path cwd;
  std::filesystem::path stdoutPath = "/dev/null", stderrPath = "/dev/null";
  int passFd = -1;  // handed to the child as fd 3 when set
};

class Process {
 public:
  explicit Process(const SpawnOptions& options);  // throws when the spawn fails
  ~Process();                                     // SIGKILL to the child's process group, then reaped
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t pid() const { return pid_; }
  bool exited();  // reaps without waiting
  bool waitExit(Millis timeout = 10s);
  // The wait status once exited.
  std::optional<int> status() const { return status_; }
  void kill();  // SIGKILL and reap

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// Runs a short helper command to its end; its exit status (-1 on timeout or signal).
int RunTool(std::vector<std::string> argv, const std::vector<std::string>& env, Millis timeout = 10s);

// The environment every child gets: no inherited session, locale and time zone pinned.
std::vector<std::string> BaseEnv(const std::string& display, const std::filesystem::path& home);

// ---------------------------------------------------------------------------------------
// X server and window manager

struct ScreenOptions {
  int width = 1024, height = 768;
  int dpi = 0;  // Xft.dpi in the server's resources; 0 leaves the resource out (96)
};

class XServer {
 public:
  explicit XServer(const std::filesystem::path& logDir, const ScreenOptions& screen = {});
  const std::string& display() const { return display_; }

 private:
  std::string display_;
  std::unique_ptr<Process> proc_;
};

class WindowManager {
 public:
  WindowManager(const XServer& x, const std::filesystem::path& home);

 private:
  std::unique_ptr<Process> proc_;
};

// ---------------------------------------------------------------------------------------
// What X reports

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Box&) const = default;
};

// A set of pixels of a w x h area, as a window's outline or a picture's figure.
struct Mask {
  int w = 0, h = 0;
  std::vector<std::uint8_t> on;
  bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && on[y * w + x]; }
  long count() const;
  bool operator==(const Mask&) const = default;
};

// The figure's pixel farthest from every cut-away pixel: a safe place to press.
std::pair<int, int> InnerPixel(const Mask& mask);

class XDisplay {
 public:
  explicit XDisplay(const std::string& display);
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  xcb_window_t root() const { return root_; }
  xcb_atom_t atom(const char* name);

  std::vector<xcb_window_t> allWindows();  // the whole tree below the root
  std::string name(xcb_window_t w);        // _NET_WM_NAME, else WM_NAME
  std::optional<std::uint32_t> pid(xcb_window_t w);
  bool viewable(xcb_window_t w);
  bool overrideRedirect(xcb_window_t w);
  std::vector<xcb_atom_t> atoms(xcb_window_t w, const char* property);
  bool hasNetWmState(xcb_window_t w, const char* state);
  std::optional<Box> geometry(xcb_window_t w);  // position on the screen
  std::optional<Mask> boundingShape(xcb_window_t w);
  std::pair<int, int> pointer();
  // What a window manager's close box sends: WM_DELETE_WINDOW.
  void requestClose(xcb_window_t w);
  xcb_window_t inputFocus();
  xcb_window_t parent(xcb_window_t w);  // 0 for the root or a window that is gone
  // The window manager's frame around a client: its ancestor just below the root.
  xcb_window_t topLevelOf(xcb_window_t w);
  // Whether `upper` (its frame) stands above `lower` (its frame) in the server's stacking.
  bool stackedAbove(xcb_window_t upper, xcb_window_t lower);
  void paintRoot(std::uint32_t rgb);  // a plain desktop for the screenshots
  // Keys of their own for characters the keyboard lacks, on keycodes that have none. Else
  // xdotool gives each such character a key just for its keystroke, and the program, which
  // asks the server for the new key's meaning only when told of the change, may ask after
  // xdotool has taken it back: the character is lost.
  void addKeys(const std::u32string& characters);

  // Viewable windows with this name (and this owner, when given).
  std::vector<xcb_window_t> findViewable(const std::string& name, std::optional<pid_t> owner = {});
  // The process's viewable windows that bypass the window manager, but for its balloon: its
  // open menus (Qt marks an ownerless menu as a normal window, so the type does not tell).
  std::vector<xcb_window_t> popupMenus(pid_t owner);

 private:
  xcb_connection_t* c_ = nullptr;
  xcb_window_t root_ = 0;
};

// What each top-level window carried when it was first mapped: the properties asked for,
// read as 32-bit values the moment the server reports the map, before the program can
// have gone on much further. Only where no window manager runs: one maps the frames it
// puts around the windows, and the windows inside them.
class FirstMaps {
 public:
  FirstMaps(const std::string& display, std::vector<std::string> properties);  // before the program starts
  ~FirstMaps();
  FirstMaps(const FirstMaps&) = delete;
  FirstMaps& operator=(const FirstMaps&) = delete;

  // The values at the first map of `w`; nullopt while it has not been mapped.
  std::optional<std::vector<std::uint32_t>> at(xcb_window_t w, const std::string& property) const;

 private:
  void watch();

  xcb_connection_t* c_ = nullptr;
  std::vector<std::pair<std::string, xcb_atom_t>> properties_;
  mutable std::mutex mutex_;
  std::map<xcb_window_t, std::map<std::string, std::vector<std::uint32_t>>> seen_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// ---------------------------------------------------------------------------------------
// The user's hands

class Xdo {
 public:
  Xdo(const XServer& x, XDisplay& display) : env_(BaseEnv(x.display(), "/tmp")), display_(display) {}
  void move(int x, int y);  // also waits until X reports the pointer there
  void down(int button);
  void up(int button);
  void click(int x, int y, int button = 1);  // move, press and release
  void key(const std::string& name);
  void type(const std::string& text);  // as typed on the keyboard, into the focused window

 private:
  void run(std::vector<std::string> args);
  std::vector<std::string> env_;
  XDisplay& display_;
};

// The screen (or the part `crop` names): saved as PNG at `png` and handed back as pixels
// read from that file.
std::optional<Image24> Screenshot(const XServer& x, const std::filesystem::path& png, std::optional<Box> crop = {});

// ---------------------------------------------------------------------------------------
// The pictures the outlines must match

// The build tree, which holds the test build.
std::filesystem::path BinaryDir();

// The figure of a picture file; nullopt when it cannot be decoded.
std::optional<Mask> PictureOutline(const std::filesystem::path& bmp, int w, int h);
// Frame slot 0 to 67 after the start-up fills.
std::optional<Mask> FrameOutline(int slot);
// Frame slot 0 to 67's picture after the start-up fills.
std::optional<Image24> FramePicture(int slot);
// The slots whose outline equals `shape`.
std::vector<int> FramesWithOutline(const Mask& shape);

enum class Balloon { Small, Big };
// The outline the balloon window takes with that picture; an empty mask, which no window's
// shape equals, when the picture cannot be decoded.
Mask BalloonOutline(Balloon balloon);

// ---------------------------------------------------------------------------------------
// The program

// A fresh program folder holding its own copy of the test build; the program finds its
// folder from its own file, so a link would point it at the build folder.
class ProgramFolder : public test::TempDir {
 public:
  ProgramFolder();
  std::filesystem::path exe() const { return path() / "quovask-test"; }
};

struct RunOptions {
  std::string draws;                   // QV_TEST_DRAWS
  std::string seed = "1";              // QV_TEST_SEED
  std::optional<std::string> display;  // default: the test's X server; "" unsets DISPLAY
  std::vector<std::string> env;        // "NAME=value", added to the usual ones
};

class Program {
 public:
  Program(const ProgramFolder& folder, const std::filesystem::path& runtimeDir, const std::filesystem::path& logDir,
          const std::string& display, const RunOptions& options);
  Process& process() { return *proc_; }
  pid_t pid() const { return proc_->pid(); }
  std::string out() const { return ReadFile(stdout_); }
  std::string err() const { return ReadFile(stderr_); }
  std::vector<std::string> outLines(const std::string& prefix) const;  // the lines so far that start so
  std::vector<std::string> menuLines() const { return outLines("menu-shown"); }

 private:
  std::filesystem::path stdout_, stderr_;
  std::unique_ptr<Process> proc_;
};

}  // namespace qv::xtest
