/*
 * Decides from its arguments alone whether to replace the requested input method module. A request
 * that can work on X11 ends the decision at once; otherwise the server named in the modifiers is
 * tried, then what the display offers.
 */
#include "common/inputmethod.h"

#include <algorithm>

namespace qv {
namespace {

constexpr std::string_view Fcitx = "fcitx", Ibus = "ibus";

// Module names that reach no input method on X11.
constexpr std::string_view NoInputMethodOnX11[] = {"", "wayland", "xim"};

// The modules that each X input method server name stands for.
struct ServerModule {
  std::string_view server, module;
};
constexpr ServerModule ServerModules[] = {{"fcitx", Fcitx}, {"fcitx5", Fcitx}, {"ibus", Ibus}};

// Folds only ASCII letters, so the result does not depend on the locale.
bool SameName(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}

// The server name of "@im=NAME" among the modifiers, or "".
std::string_view ImModifier(std::string_view xmodifiers) {
  constexpr std::string_view Key = "@im=";
  const auto at = xmodifiers.find(Key);
  if (at == std::string_view::npos) return {};
  const std::string_view rest = xmodifiers.substr(at + Key.size());
  // The name ends at the next modifier or at the end of the text: "@im=ibus@x=y" gives "ibus".
  return rest.substr(0, rest.find('@'));
}

}  // namespace

std::optional<std::string> ChooseInputMethodModule(std::optional<std::string_view> qtImModule,
                                                   std::string_view xmodifiers,
                                                   OfferedInputMethods offered) {
  // An unset variable becomes the empty name, which the list above holds, so both are replaced.
  const std::string_view asked = qtImModule.value_or("");
  if (std::ranges::none_of(NoInputMethodOnX11, [&](std::string_view n) { return SameName(asked, n); }))
    return std::nullopt;

  const std::string_view named = ImModifier(xmodifiers);
  // A missing or unknown server name matches no entry and falls through to the offered methods.
  for (const ServerModule& m : ServerModules)
    if (SameName(named, m.server)) return std::string(m.module);
  if (offered.fcitx) return std::string(Fcitx);
  if (offered.ibus) return std::string(Ibus);
  return std::nullopt;
}

}  // namespace qv
