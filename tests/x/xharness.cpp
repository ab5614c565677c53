/*
 * Runs X servers, window managers and programs as child processes, and reads or drives their
 * windows over xcb connections and command-line tools. All children are started through Process,
 * which kills what is still running when it is destroyed. Changes sent to the server are followed
 * by a round trip, so that they are in place before another client acts. Whatever happens at
 * another process's pace is polled against a deadline. Window shapes and picture files both become
 * masks of one byte per pixel, so a test can compare them directly.
 */
#include "x/xharness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/shape.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "balloon/layout.h"
#include "character/frameset.h"
#include "common/platform/xreply.h"
#include "common/region.h"
#include "support/source_root.h"

namespace qv::xtest {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

using platform::XReply;

// Takes ownership of a reply; its type comes from the call.
template <class Reply>
XReply<Reply> Own(Reply* reply) {
  return XReply<Reply>(reply);
}

// A round trip: once it is back, the server has handled every request before it.
void Sync(xcb_connection_t* c) { Own(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

}  // namespace

// The condition is tried at least once, even with a zero timeout, and once more after the last
// sleep. With 50 ms and a quick condition the tries come at about 0, 20, 40 and 60 ms. A slow
// condition can overrun the deadline, as it is not interrupted.
bool WaitUntil(const std::function<bool()>& done, Millis timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
}

// Samples the condition every 50 ms and once more at the end, so a change that comes and goes
// between two samples is not noticed. Even a zero span gives two samples.
bool HoldsFor(const std::function<bool()>& holds, Millis span) {
  const auto end = Clock::now() + span;
  do {
    if (!holds()) return false;
    std::this_thread::sleep_for(50ms);
  } while (Clock::now() < end);
  return holds();
}

// A file that cannot be opened reads as an empty string, not as an error. Binary mode keeps
// picture bytes as they are.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// ---------------------------------------------------------------------------------------

Process::Process(const SpawnOptions& o) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, o.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, o.stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // dup2 from a different number clears close-on-exec on the copy.
  if (o.passFd >= 0) posix_spawn_file_actions_adddup2(&fa, o.passFd, 3);
  // The actions run in the child in the order they were added, so relative output paths are opened
  // before the directory changes.
  if (!o.cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, o.cwd.c_str());

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  // Blocked and ignored signals would otherwise pass through exec to the child. An empty mask and
  // default actions make it start the same way whatever the test runner has set.
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setpgroup(&attr, 0);  // its own group, so that kill takes its children too
  // Each attribute set above takes effect only if its flag is given here.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  // Where it can, the child dies with this process, so that a test killed by its timeout
  // leaves no X server or program behind.
  std::vector<std::string> args = o.argv;
  // Looked up once per test process. setpriv replaces itself with the program, so pid_ is still
  // the program's. With this prefix a missing program shows as an early exit, not as a failed
  // spawn.
  static const bool pdeathsig = access("/usr/bin/setpriv", X_OK) == 0;
  if (pdeathsig) args.insert(args.begin(), {"/usr/bin/setpriv", "--pdeathsig", "KILL", "--"});
  std::vector<char*> argv, envp;
  // The pointers are taken after the insert above, which moves the strings. Both args and o.env
  // must stay untouched until the spawn call is back.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : o.env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  // The error number is the return value, and errno is not the place to look for it.
  const int rc = posix_spawnp(&pid_, argv[0], &fa, &attr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) throw std::runtime_error("cannot start " + o.argv[0] + ": " + std::strerror(rc));
}

Process::~Process() { kill(); }

// The first call that finds the child ended also reaps it, after which waitpid no longer knows the
// pid. That is why the status is kept and later calls answer from it.
bool Process::exited() {
  if (status_) return true;
  int st = 0;
  if (waitpid(pid_, &st, WNOHANG) == pid_) status_ = st;
  return status_.has_value();
}

bool Process::waitExit(Millis timeout) {
  return WaitUntil([this] { return exited(); }, timeout);
}

// Does nothing for a child already reaped, whose pid may belong to another process by now. That
// also lets the destructor follow an explicit call.
void Process::kill() {
  if (exited()) return;
  ::kill(-pid_, SIGKILL);
  ::kill(pid_, SIGKILL);
  int st = 0;
  // This wait blocks, but SIGKILL cannot be caught or ignored, and reaping here leaves no zombie.
  if (waitpid(pid_, &st, 0) == pid_) status_ = st;
}

// Returns the tool's exit code, or -1 when it ran out of time or died from a signal. After a
// timeout the destructor of p kills it. A tool that cannot be spawned throws.
int RunTool(std::vector<std::string> argv, const std::vector<std::string>& env, Millis timeout) {
  SpawnOptions o;
  o.argv = std::move(argv);
  o.env = env;
  Process p(o);
  if (!p.waitExit(timeout)) return -1;
  const int st = *p.status();
  // The wait status is not the exit code itself: exit code 3 arrives as 768 (0x300), and
  // WEXITSTATUS gives the 3 back.
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// Built from nothing, so no variable of the test runner's own environment reaches a child. An
// empty display leaves DISPLAY out instead of setting it to an empty value.
std::vector<std::string> BaseEnv(const std::string& display, const fs::path& home) {
  std::vector<std::string> env{
      "PATH=/usr/local/bin:/usr/bin:/bin", "HOME=" + home.string(), "LANG=C.UTF-8", "TZ=UTC", "NO_AT_BRIDGE=1",
  };
  if (!display.empty()) env.push_back("DISPLAY=" + display);
  return env;
}

// ---------------------------------------------------------------------------------------

XServer::XServer(const fs::path& logDir, const ScreenOptions& screen) {
  int fds[2];
  // Close-on-exec keeps other children from inheriting the write end, which would hold the pipe
  // open after Xvfb has gone.
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // Well away from 3, so that the child's copy at 3 loses close-on-exec.
  const int writeEnd = fcntl(fds[1], F_DUPFD_CLOEXEC, 10);
  close(fds[1]);

  SpawnOptions o;
  // The 3 is the number under which passFd arrives in the child. Without -noreset the server would
  // reset when its last client leaves, and the short connections below would take the Xft.dpi
  // property with them.
  o.argv = {"Xvfb", "-displayfd", "3", "-screen", "0",
            std::to_string(screen.width) + "x" + std::to_string(screen.height) + "x24", "-nolisten", "tcp", "-noreset"};
  o.env = BaseEnv("", logDir);
  o.stderrPath = logDir / "xvfb.log";
  o.passFd = writeEnd;
  proc_ = std::make_unique<Process>(o);
  // With the parent's copy closed, an Xvfb that dies early ends the pipe, and the read below
  // returns 0 at once instead of the loop running its full 10 s.
  close(writeEnd);

  // Xvfb writes its display number once it accepts connections; it picks a free one
  // itself, so parallel tests never meet.
  std::string number;
  const auto deadline = Clock::now() + 10s;
  // The number may come in pieces: "1" and then "07\n" are joined before it is used, and the
  // newline marks it complete. The display is then ":107".
  while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
    pollfd p{fds[0], POLLIN, 0};
    // A quiet 100 ms or an interrupted poll only leads back to the deadline check.
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[32];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos)
    throw std::runtime_error("Xvfb did not start: " + ReadFile(logDir / "xvfb.log"));
  display_ = ":" + number.substr(0, number.find('\n'));

  const bool up = WaitUntil([this] {
    // xcb_connect returns an object even when it fails, so the error has to be asked for, and the
    // object must be released in both cases.
    xcb_connection_t* c = xcb_connect(display_.c_str(), nullptr);
    const bool ok = !xcb_connection_has_error(c);
    xcb_disconnect(c);
    return ok;
  });
  if (!up) throw std::runtime_error("Xvfb " + display_ + " takes no connections");
  if (screen.dpi > 0) {
    // Where a desktop keeps the density it wants programs to draw at, as xrdb would.
    xcb_connection_t* c = xcb_connect(display_.c_str(), nullptr);
    // For 144 dpi the text is 13 bytes long, with the tab and the newline. It is stored before the
    // constructor returns, so clients started later find it.
    const std::string resources = "Xft.dpi:\t" + std::to_string(screen.dpi) + "\n";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root,
                        XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(resources.size()),
                        resources.data());
    Sync(c);  // it is set once the server has handled it
    xcb_disconnect(c);
  }
}

WindowManager::WindowManager(const XServer& x, const fs::path& home) {
  // A private configuration: no edge resistance, so that a drag ends where the pointer does.
  fs::create_directories(home / "config/openbox");
  // The temporary stream closes at the end of this statement, so the file is complete before
  // openbox is started.
  std::ofstream(home / "config/openbox/rc.xml")
      << "<?xml version=\"1.0\"?>\n<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
         "  <resistance><strength>0</strength><screen_edge_strength>0</screen_edge_strength></resistance>\n"
         "</openbox_config>\n";
  SpawnOptions o;
  o.argv = {"openbox", "--sm-disable"};
  o.env = BaseEnv(x.display(), home);
  o.env.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
  o.stderrPath = home / "openbox.log";
  o.stdoutPath = home / "openbox.out";
  proc_ = std::make_unique<Process>(o);

  // A connection of its own, for this check only. The window manager counts as ready when both
  // root properties are set, since a running process alone does not show that it manages windows
  // yet.
  XDisplay d(x.display());
  const bool ready = WaitUntil([&] {
    if (proc_->exited()) return false;
    const auto check = d.atoms(d.root(), "_NET_SUPPORTING_WM_CHECK");  // a WINDOW, read as a number
    return !check.empty() && !d.atoms(d.root(), "_NET_SUPPORTED").empty();
  });
  if (!ready) throw std::runtime_error("openbox did not start: " + ReadFile(home / "openbox.log"));
}

// ---------------------------------------------------------------------------------------

long Mask::count() const {
  // Entries are 0 or 1, so their sum is the number of pixels inside the shape.
  long n = 0;
  for (auto v : on) n += v;
  return n;
}

// Finds the set pixel with the most complete square rings of set pixels around it. In a 5x5 block
// the centre has two full rings and scores 2, while a pixel on the block's edge scores 0. An empty
// mask gives 0,0.
std::pair<int, int> InnerPixel(const Mask& m) {
  int best = -1;
  std::pair<int, int> at{0, 0};
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) {
      if (!m.at(x, y)) continue;
      int d = 0;
      // The limit ends the search even in a fully set mask. Rings reach beyond the mask's edges,
      // so at() is asked about coordinates outside it.
      while (d < std::max(m.w, m.h)) {
        bool all = true;
        const int r = d + 1;
        for (int i = -r; i <= r && all; ++i)
          all = m.at(x + i, y - r) && m.at(x + i, y + r) && m.at(x - r, y + i) && m.at(x + r, y + i);
        if (!all) break;
        ++d;
      }
      // Starting from -1 lets a lone pixel with score 0 win, and the strict comparison keeps the
      // topmost, then leftmost, of equals.
      if (d > best) best = d, at = {x, y};
    }
  return at;
}

XDisplay::XDisplay(const std::string& display) {
  c_ = xcb_connect(display.c_str(), nullptr);
  if (xcb_connection_has_error(c_)) throw std::runtime_error("cannot connect to " + display);
  root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
}

XDisplay::~XDisplay() { xcb_disconnect(c_); }

// The 0 asks the server to create an unknown atom. A property nobody has set therefore reads as
// absent, not as an error.
xcb_atom_t XDisplay::atom(const char* name) {
  auto r = Own(
      xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
  return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Walks the tree from the root with a stack and lists every descendant but not the root itself.
// The whole depth is needed because a window manager puts program windows inside its frames.
std::vector<xcb_window_t> XDisplay::allWindows() {
  std::vector<xcb_window_t> out, todo{root_};
  while (!todo.empty()) {
    const xcb_window_t w = todo.back();
    todo.pop_back();
    auto r = Own(xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr));
    if (!r) continue;  // gone meanwhile
    const xcb_window_t* kids = xcb_query_tree_children(r.get());
    for (int i = 0; i < xcb_query_tree_children_length(r.get()); ++i) {
      out.push_back(kids[i]);
      todo.push_back(kids[i]);
    }
  }
  return out;
}

namespace {

std::string PropertyText(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop) {
  // The length is counted in units of four bytes, so at most 16384 bytes of text come back.
  auto r = Own(xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr));
  // An absent property has format 0 and ends here too, as empty text.
  if (!r || r->format != 8) return {};
  return std::string(static_cast<const char*>(xcb_get_property_value(r.get())),
                     static_cast<std::size_t>(xcb_get_property_value_length(r.get())));
}

}  // namespace

// The UTF-8 name comes first, and the older WM_NAME is used only when that is absent or empty.
std::string XDisplay::name(xcb_window_t w) {
  std::string n = PropertyText(c_, w, atom("_NET_WM_NAME"));
  return n.empty() ? PropertyText(c_, w, XCB_ATOM_WM_NAME) : n;
}

// The client sets this property itself, so a window without it has no known owner.
std::optional<std::uint32_t> XDisplay::pid(xcb_window_t w) {
  const auto v = atoms(w, "_NET_WM_PID");
  if (v.empty()) return std::nullopt;
  return v[0];
}

// Reads any 32-bit property, so process numbers and window ids come through here as well as atoms.
// Absent properties and other formats give an empty list.
std::vector<xcb_atom_t> XDisplay::atoms(xcb_window_t w, const char* property) {
  auto r = Own(xcb_get_property_reply(
      c_, xcb_get_property(c_, 0, w, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
  if (!r || r->format != 32) return {};
  const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
  // The value length is in bytes: 12 bytes are three entries.
  return std::vector<xcb_atom_t>(v, v + xcb_get_property_value_length(r.get()) / 4);
}

bool XDisplay::hasNetWmState(xcb_window_t w, const char* state) {
  const xcb_atom_t a = atom(state);
  for (xcb_atom_t s : atoms(w, "_NET_WM_STATE"))
    if (s == a) return true;
  return false;
}

// Viewable is stricter than mapped: a mapped window inside an unmapped parent does not count.
bool XDisplay::viewable(xcb_window_t w) {
  auto r = Own(xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr));
  return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool XDisplay::overrideRedirect(xcb_window_t w) {
  auto r = Own(xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr));
  return r && r->override_redirect;
}

// The server's own x and y are relative to the parent, which may be a window manager's frame, so
// the window's corner is translated to the root. A borderless window at 1,20 in a borderless frame
// at 100,50 gives 101,70.
std::optional<Box> XDisplay::geometry(xcb_window_t w) {
  auto g = Own(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr));
  auto t = Own(xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, w, root_, 0, 0), nullptr));
  if (!g || !t) return std::nullopt;
  return Box{t->dst_x, t->dst_y, g->width, g->height};
}

// Rectangles are relative to the window's corner and may reach outside it, so they are clipped: x
// -1 with width 5 fills columns 0 to 3. A window with no shape set reports one rectangle and gives
// a full mask.
std::optional<Mask> XDisplay::boundingShape(xcb_window_t w) {
  const auto g = geometry(w);
  auto r = Own(xcb_shape_get_rectangles_reply(c_, xcb_shape_get_rectangles(c_, w, XCB_SHAPE_SK_BOUNDING), nullptr));
  if (!g || !r) return std::nullopt;
  Mask m{g->w, g->h, std::vector<std::uint8_t>(static_cast<std::size_t>(g->w * g->h), 0)};
  const xcb_rectangle_t* rects = xcb_shape_get_rectangles_rectangles(r.get());
  for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(r.get()); ++i)
    for (int y = std::max(0, int{rects[i].y}); y < std::min(m.h, rects[i].y + rects[i].height); ++y)
      for (int x = std::max(0, int{rects[i].x}); x < std::min(m.w, rects[i].x + rects[i].width); ++x)
        m.on[static_cast<std::size_t>(y * m.w + x)] = 1;
  return m;
}

std::pair<int, int> XDisplay::pointer() {
  auto r = Own(xcb_query_pointer_reply(c_, xcb_query_pointer(c_, root_), nullptr));
  // -1,-1 is never a place on the screen, so a failed query cannot pass for a real position.
  return r ? std::pair<int, int>{r->root_x, r->root_y} : std::pair<int, int>{-1, -1};
}

// The server may also answer with the special values 0 (none) or 1 (pointer root), which are not
// windows.
xcb_window_t XDisplay::inputFocus() {
  auto r = Own(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
  return r ? r->focus : xcb_window_t{XCB_WINDOW_NONE};
}

xcb_window_t XDisplay::parent(xcb_window_t w) {
  auto r = Own(xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr));
  return r && w != root_ ? r->parent : xcb_window_t{0};
}

// Climbs until the parent is the root, so a framed window gives its frame. A window that has gone
// gives itself.
xcb_window_t XDisplay::topLevelOf(xcb_window_t w) {
  for (xcb_window_t up = parent(w); up != 0 && up != root_; up = parent(w)) w = up;
  return w;
}

// Stacking order exists only among siblings, so both windows are first raised to their top-level
// ancestors. Two windows in the same frame, or one that has gone, give false.
bool XDisplay::stackedAbove(xcb_window_t upper, xcb_window_t lower) {
  upper = topLevelOf(upper);
  lower = topLevelOf(lower);
  auto r = Own(xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr));
  if (!r) return false;
  const xcb_window_t* kids = xcb_query_tree_children(r.get());  // bottom to top
  const xcb_window_t* end = kids + xcb_query_tree_children_length(r.get());
  const auto* u = std::find(kids, end, upper);
  const auto* l = std::find(kids, end, lower);
  return u != end && l != end && u > l;
}

void XDisplay::requestClose(xcb_window_t w) {
  xcb_client_message_event_t ev{};
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = w;
  ev.type = atom("WM_PROTOCOLS");
  ev.data.data32[0] = atom("WM_DELETE_WINDOW");
  ev.data.data32[1] = XCB_CURRENT_TIME;
  // With an empty event mask the message goes to the client that created the window. It is only a
  // request, and the window may still be open when this returns.
  xcb_send_event(c_, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
  Sync(c_);
}

void XDisplay::paintRoot(std::uint32_t rgb) {
  xcb_change_window_attributes(c_, root_, XCB_CW_BACK_PIXEL, &rgb);  // a 24-bit TrueColor screen
  // A new background pixel alone does not repaint what is shown. Zero width and height stretch the
  // cleared area to the window's far edges.
  xcb_clear_area(c_, 0, root_, 0, 0, 0, 0);
  Sync(c_);
}

// Gives each character a keycode that has no meaning yet, so the existing keys keep theirs. Throws
// when the free keycodes run out.
void XDisplay::addKeys(const std::u32string& characters) {
  const xcb_setup_t* setup = xcb_get_setup(c_);
  // For the usual range 8 to 255 the count is 248, which fits the request's single byte.
  const int first = setup->min_keycode, count = setup->max_keycode - setup->min_keycode + 1;
  auto map = Own(xcb_get_keyboard_mapping_reply(
      c_, xcb_get_keyboard_mapping(c_, static_cast<xcb_keycode_t>(first), static_cast<std::uint8_t>(count)), nullptr));
  if (!map) throw std::runtime_error("cannot read the keyboard mapping");
  const int perKey = map->keysyms_per_keycode;
  const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(map.get());
  std::size_t next = 0;
  for (int k = 0; k < count && next < characters.size(); ++k) {
    const xcb_keysym_t* own = keysyms + k * perKey;
    if (std::any_of(own, own + perKey, [](xcb_keysym_t s) { return s != XCB_NO_SYMBOL; })) continue;
    std::vector<xcb_keysym_t> meaning(static_cast<std::size_t>(perKey), XCB_NO_SYMBOL);
    // For U+FF43 this is 0x100FF43. It goes in the first column, so the key needs no modifier.
    meaning[0] = 0x1000000 + characters[next++];  // the keysym of a Unicode character
    xcb_change_keyboard_mapping(c_, 1, static_cast<xcb_keycode_t>(first + k), static_cast<std::uint8_t>(perKey),
                                meaning.data());
  }
  if (next < characters.size()) throw std::runtime_error("no free keycode for every character");
  Sync(c_);
}

std::vector<xcb_window_t> XDisplay::findViewable(const std::string& wanted, std::optional<pid_t> owner) {
  std::vector<xcb_window_t> out;
  for (xcb_window_t w : allWindows()) {
    if (name(w) != wanted || !viewable(w)) continue;
    // With an owner given, a window that names no process never matches.
    if (owner && pid(w) != std::optional<std::uint32_t>(static_cast<std::uint32_t>(*owner))) continue;
    out.push_back(w);
  }
  return out;
}

// A viewable override-redirect window of this process counts as a menu, which leaves out windows
// the window manager handles. "Form2" is excluded by name.
std::vector<xcb_window_t> XDisplay::popupMenus(pid_t owner) {
  std::vector<xcb_window_t> out;
  for (xcb_window_t w : allWindows())
    if (viewable(w) && overrideRedirect(w) && name(w) != "Form2" &&
        pid(w) == std::optional<std::uint32_t>(static_cast<std::uint32_t>(owner)))
      out.push_back(w);
  return out;
}

// ---------------------------------------------------------------------------------------

FirstMaps::FirstMaps(const std::string& display, std::vector<std::string> properties) {
  // The watching thread needs its own connection, so that its events do not pile up on one used
  // for queries.
  c_ = xcb_connect(display.c_str(), nullptr);
  if (xcb_connection_has_error(c_)) throw std::runtime_error("cannot connect to " + display);
  for (std::string& name : properties) {
    auto r = Own(xcb_intern_atom_reply(
        c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr));
    properties_.emplace_back(std::move(name), r ? r->atom : xcb_atom_t{XCB_ATOM_NONE});
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
  // This reports only direct children of the root. A window mapped inside another one is not seen.
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  // Checked, so that the watch is in place once the constructor returns.
  if (Own(xcb_request_check(c_, xcb_change_window_attributes_checked(c_, root, XCB_CW_EVENT_MASK, &mask))))
    throw std::runtime_error("cannot watch the root of " + display);
  // Started last, because watch() uses the connection and the atoms at once.
  thread_ = std::thread([this] { watch(); });
}

FirstMaps::~FirstMaps() {
  // The order matters: the thread must have ended before the connection it uses is closed. The
  // flag is seen after the current poll of at most 50 ms.
  stop_ = true;
  thread_.join();
  xcb_disconnect(c_);
}

void FirstMaps::watch() {
  pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
  while (!stop_ && !xcb_connection_has_error(c_)) {
    // The queue is emptied before each poll. Waiting for a property reply can pull events into
    // xcb's queue, where polling the descriptor would not show them.
    while (const auto ev = Own(xcb_poll_for_event(c_))) {
      // The top bit marks an event sent by a client: 0x93 becomes 0x13, the map event.
      if ((ev->response_type & 0x7f) != XCB_MAP_NOTIFY) continue;
      const xcb_window_t w = reinterpret_cast<const xcb_map_notify_event_t*>(ev.get())->window;
      {
        std::lock_guard lock(mutex_);
        // Only the first map counts, so a window shown again keeps its first values. The lock is
        // dropped before the round trips below, so at() does not wait for the server.
        if (seen_.count(w)) continue;
      }
      std::map<std::string, std::vector<std::uint32_t>> values;
      for (const auto& [name, atom] : properties_) {
        auto r = Own(xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, w, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
        if (r && r->format == 32) {
          const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
          values[name].assign(v, v + xcb_get_property_value_length(r.get()) / 4);
        } else {
          // Naming the key stores an empty list, which records that the window was seen without
          // this property.
          values[name];
        }
      }
      std::lock_guard lock(mutex_);
      seen_.emplace(w, std::move(values));
    }
    poll(&p, 1, 50);
  }
}

// No value means the window has not been recorded, while an empty list means the property was
// missing or not watched. The result is copied under the lock.
std::optional<std::vector<std::uint32_t>> FirstMaps::at(xcb_window_t w, const std::string& property) const {
  std::lock_guard lock(mutex_);
  const auto found = seen_.find(w);
  if (found == seen_.end()) return std::nullopt;
  const auto value = found->second.find(property);
  return value == found->second.end() ? std::vector<std::uint32_t>{} : value->second;
}

// ---------------------------------------------------------------------------------------

void Xdo::run(std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  // Kept for the error text, since args is moved away in the next step. The caller's first
  // argument has to be the xdotool command.
  const std::string what = args[1];
  if (RunTool(std::move(args), env_) != 0) throw std::runtime_error("xdotool " + what + " failed");
}

// Returns only once the server reports the pointer at the target, so that a following press lands
// there. A point off the screen is never reached and throws after 5 s.
void Xdo::move(int x, int y) {
  run({"mousemove", std::to_string(x), std::to_string(y)});
  if (!WaitUntil([&] { return display_.pointer() == std::pair{x, y}; }, 5s))
    throw std::runtime_error("the pointer did not get to " + std::to_string(x) + "," + std::to_string(y));
}
void Xdo::down(int button) { run({"mousedown", std::to_string(button)}); }
void Xdo::up(int button) { run({"mouseup", std::to_string(button)}); }
void Xdo::click(int x, int y, int button) {
  move(x, y);
  down(button);
  up(button);
}
void Xdo::key(const std::string& name) { run({"key", name}); }
// The "--" ends the options, so a text that starts with a dash is typed and not parsed.
void Xdo::type(const std::string& text) { run({"type", "--", text}); }

namespace {

// Binary PPM (P6, maxval 255) as ImageMagick writes it.
std::optional<Image24> DecodePpm(const std::string& bytes) {
  std::istringstream in(bytes);
  std::string magic;
  int w = 0, h = 0, maxval = 0;
  in >> magic >> w >> h >> maxval;
  if (magic != "P6" || w <= 0 || h <= 0 || maxval != 255) return std::nullopt;
  // Exactly one byte separates the header from the pixels; skipping more could eat pixel bytes
  // that look like spaces. In "P6\n2 1\n255\n" the pixels start at byte 11, and two of them need
  // 17 bytes in total.
  in.get();
  const auto start = static_cast<std::size_t>(in.tellg());
  if (bytes.size() < start + static_cast<std::size_t>(w) * h * 3) return std::nullopt;
  Image24 img{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h)};
  for (std::size_t i = 0; i < img.rgb.size(); ++i) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + start + i * 3);
    // The bytes 3a 6e a5 become 0x3a6ea5, the same layout paintRoot takes.
    img.rgb[i] = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
  }
  return img;
}

}  // namespace

std::optional<Image24> Screenshot(const XServer& x, const fs::path& png, std::optional<Box> crop) {
  const auto env = BaseEnv(x.display(), "/tmp");
  std::vector<std::string> args{"import", "-window", "root"};
  // A box at 10,20 of 300 by 200 becomes "300x200+10+20". The root is what is captured, so windows
  // lying over the box are in the picture, and +repage drops the old offset.
  if (crop)
    args.insert(args.end(), {"-crop",
                             std::to_string(crop->w) + "x" + std::to_string(crop->h) + "+" + std::to_string(crop->x) +
                                 "+" + std::to_string(crop->y),
                             "+repage"});
  args.push_back(png.string());
  if (RunTool(args, env, 20s) != 0) return std::nullopt;
  // The saved file itself is what is looked at.
  const fs::path ppm = fs::path(png).replace_extension(".ppm");
  // The PPM is written beside the PNG under the same stem and removed after reading. A failed
  // removal is ignored, as the picture is already in memory.
  if (RunTool({"convert", png.string(), ppm.string()}, env, 20s) != 0) return std::nullopt;
  auto img = DecodePpm(ReadFile(ppm));
  std::error_code ec;
  fs::remove(ppm, ec);
  return img;
}

// ---------------------------------------------------------------------------------------

fs::path BinaryDir() {
  // The environment variable wins over the directory built in at compile time.
  const char* d = std::getenv("QV_BINARY_DIR");
  return d ? fs::path(d) : fs::path(QV_DEFAULT_BINARY_DIR);
}

// Turns a picture file into the same kind of mask boundingShape returns, so the two can be
// compared. There is no clipping here, so the region's rectangles must lie within w by h.
std::optional<Mask> PictureOutline(const fs::path& bmp, int w, int h) {
  const auto img = DecodeBmp24(ReadFile(bmp));
  if (!img) return std::nullopt;
  const Region region = ShapeFromPicture(PixelView{img->rgb.data(), img->width, img->height, img->width}, w, h);
  Mask m{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h), 0)};
  for (const Rect& r : region.rects)
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) m.on[static_cast<std::size_t>(y * w + x)] = 1;
  return m;
}

namespace {
fs::path FrameFile(int slot) {
  char name[32];
  // Single digits are padded, so source number 7 gives frame07.bmp.
  std::snprintf(name, sizeof name, "frame%02d.bmp", PictureSourceOf(slot));
  return test::SourceRoot() / "assets/frames" / name;
}
}  // namespace

std::optional<Mask> FrameOutline(int slot) { return PictureOutline(FrameFile(slot), FrameSize, FrameSize); }

std::optional<Image24> FramePicture(int slot) { return DecodeBmp24(ReadFile(FrameFile(slot))); }

// Lists every matching slot in rising order, since frames with equal outlines cannot be told apart
// by shape. A frame whose picture cannot be read is passed over.
std::vector<int> FramesWithOutline(const Mask& shape) {
  std::vector<int> out;
  for (int slot = 0; slot < FrameCount; ++slot)
    if (const auto m = FrameOutline(slot); m && *m == shape) out.push_back(slot);
  return out;
}

Mask BalloonOutline(Balloon balloon) {
  const char* picture = balloon == Balloon::Big ? "assets/balloon_big.bmp" : "assets/balloon_small.bmp";
  // An unreadable picture gives an empty mask instead of an error.
  return PictureOutline(test::SourceRoot() / picture, BalloonWidth, BalloonHeight).value_or(Mask{});
}

// ---------------------------------------------------------------------------------------

ProgramFolder::ProgramFolder() { fs::copy_file(BinaryDir() / "quovask-test", exe()); }

Program::Program(const ProgramFolder& folder, const fs::path& runtimeDir, const fs::path& logDir,
                 const std::string& display, const RunOptions& o) {
  // Counts across the whole test process, so two runs logging to the same folder write to
  // different files.
  static int serial = 0;
  const std::string tag = "run" + std::to_string(++serial);
  stdout_ = logDir / (tag + ".out");
  stderr_ = logDir / (tag + ".err");
  SpawnOptions s;
  s.argv = {folder.exe().string()};
  // A given display wins even when it is empty, which leaves DISPLAY unset; only a missing one
  // falls back to the test's server.
  s.env = BaseEnv(o.display.value_or(display), logDir);
  s.env.push_back("XDG_RUNTIME_DIR=" + runtimeDir.string());
  s.env.push_back("XDG_CONFIG_HOME=" + (logDir / "config").string());
  if (!o.draws.empty()) s.env.push_back("QV_TEST_DRAWS=" + o.draws);
  if (!o.seed.empty()) s.env.push_back("QV_TEST_SEED=" + o.seed);
  s.env.insert(s.env.end(), o.env.begin(), o.env.end());
  s.cwd = folder.path();
  s.stdoutPath = stdout_;
  s.stderrPath = stderr_;
  proc_ = std::make_unique<Process>(s);
}

// Keeps the lines that begin with the prefix, in the order they were printed; a match further in
// does not count. An empty prefix keeps all lines, and a last line without its newline is
// included.
std::vector<std::string> Program::outLines(const std::string& prefix) const {
  std::vector<std::string> out;
  std::istringstream in(this->out());
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  return out;
}

}  // namespace qv::xtest
