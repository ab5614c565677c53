#pragma once
// Which Qt input method module the program asks for. It forces Qt's X11 platform, and Qt 6
// speaks no X input method protocol: without a module that serves X11, only ASCII can be
// typed into the speech dialog.
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// The input methods that serve this X display (each names its X input method server).
struct OfferedInputMethods {
  bool fcitx = false;
  bool ibus = false;
};

// The value for QT_IM_MODULE, or nothing to leave it as it is. `qtImModule` is nothing when
// the variable is unset.
//
// | QT_IM_MODULE                      | under Qt 6 on X11                              | here     |
// |-----------------------------------|------------------------------------------------|----------|
// | unset or empty                    | the compose module: dead keys, no input method | replaced |
// | "wayland"                         | a Wayland protocol; nothing on X11             | replaced |
// | "xim"                             | another name of the compose module             | replaced |
// | "ibus"                            | ibus's module                                  | kept     |
// | "fcitx", "fcitx5"                 | fcitx5's module (fcitx 4 has none for Qt 6)    | kept     |
// | "compose", "none", any other name | what the user asked for                        | kept     |
//
// A replacement is the input method that XMODIFIERS names ("@im=fcitx", "@im=fcitx5" or
// "@im=ibus"), else the one the display offers, fcitx before ibus (a desktop may start ibus
// on its own; fcitx beside it was the user's choice). Names match without regard to case,
// as Qt matches them.
std::optional<std::string> ChooseInputMethodModule(std::optional<std::string_view> qtImModule,
                                                   std::string_view xmodifiers,
                                                   OfferedInputMethods offered);

}  // namespace qv
