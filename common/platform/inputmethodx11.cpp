#include "common/platform/inputmethodx11.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string_view>

#include "common/inputmethod.h"
#include "common/platform/x11.h"
#include "common/platform/xreply.h"

namespace qv::platform {
namespace {

// Each X input method server lists itself in the root window's XIM_SERVERS: two round trips
// on a connection that is open anyway. (The session bus would need QtDBus, which cannot
// start before the QApplication, and the QApplication picks its input method as it starts.)
OfferedInputMethods XimServers(xcb_connection_t* c) {
  constexpr std::string_view Names[] = {"XIM_SERVERS", "@server=fcitx", "@server=ibus"};
  xcb_intern_atom_cookie_t cookies[std::size(Names)];
  for (std::size_t i = 0; i < std::size(Names); ++i)
    cookies[i] = xcb_intern_atom(c, 1, static_cast<std::uint16_t>(Names[i].size()), Names[i].data());
  xcb_atom_t atoms[std::size(Names)]{};
  for (std::size_t i = 0; i < std::size(Names); ++i)
    if (const XReply<xcb_intern_atom_reply_t> reply{xcb_intern_atom_reply(c, cookies[i], nullptr)})
      atoms[i] = reply->atom;
  OfferedInputMethods offered;
  if (atoms[0] == XCB_ATOM_NONE) return offered;
  const XReply<xcb_get_property_reply_t> reply{
      xcb_get_property_reply(c, xcb_get_property(c, 0, RootOf(c), atoms[0], XCB_ATOM_ATOM, 0, 256), nullptr)};
  if (!reply) return offered;
  const auto* listed = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  const int count = xcb_get_property_value_length(reply.get()) / static_cast<int>(sizeof(xcb_atom_t));
  for (int i = 0; i < count; ++i) {
    offered.fcitx = offered.fcitx || (atoms[1] != XCB_ATOM_NONE && listed[i] == atoms[1]);
    offered.ibus = offered.ibus || (atoms[2] != XCB_ATOM_NONE && listed[i] == atoms[2]);
  }
  return offered;
}

}  // namespace

void ChooseInputMethod(xcb_connection_t* c) {
  const char* asked = std::getenv("QT_IM_MODULE");
  const char* modifiers = std::getenv("XMODIFIERS");
  const std::optional<std::string> module = ChooseInputMethodModule(
      asked ? std::optional<std::string_view>(asked) : std::nullopt, modifiers ? modifiers : "", XimServers(c));
  if (module) qputenv("QT_IM_MODULE", QByteArray::fromStdString(*module));
}

}  // namespace qv::platform
