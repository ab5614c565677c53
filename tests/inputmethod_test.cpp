/*
 * Runs ChooseInputMethodModule over a table of sessions, each giving the QT_IM_MODULE value, the
 * XMODIFIERS text and the input methods the display offers. The rows fix an order of precedence: a
 * module already set is kept unless it is empty, wayland or xim; then a usable name in XMODIFIERS
 * wins; then what the display offers, fcitx before ibus. When none of these gives an answer, the
 * result is nullopt and the variable stays as it is.
 */
#include "common/inputmethod.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/named_rows.h"

namespace qv {
namespace {

using test::PrintTo;

struct ChoiceCase {
  const char* name;
  std::optional<std::string> qtImModule;  // nullopt: unset
  std::string xmodifiers;
  OfferedInputMethods offered;
  std::optional<std::string> chosen;      // nullopt: QT_IM_MODULE left as it is
};

class InputMethodChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(InputMethodChoice, PicksWhatTheSessionOffers) {
  const ChoiceCase& c = GetParam();
  // Converted by hand so that unset stays nullopt while an empty value stays an empty view. The
  // view points into the test parameter, which outlives the call.
  const std::optional<std::string_view> asked =
      c.qtImModule ? std::optional<std::string_view>(*c.qtImModule) : std::nullopt;
  EXPECT_EQ(ChooseInputMethodModule(asked, c.xmodifiers, c.offered), c.chosen);
}

// The first flag is fcitx, the second ibus.
constexpr OfferedInputMethods None{}, FcitxOnly{true, false}, IbusOnly{false, true}, Both{true, true};
// Both are nullopt; two names let a row show whether it means an absent input or an unchanged
// result.
const std::nullopt_t Unset = std::nullopt, Kept = std::nullopt;

// Rows with a rejected name show the fall-through: "@im=uim" with ibus offered gives ibus, not
// uim. The name ends at the next @, so "@foo=bar@im=fcitx@x=y" gives fcitx. fcitx5 from XMODIFIERS
// becomes fcitx, but is kept unchanged when QT_IM_MODULE already holds it.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputMethodChoice,
    testing::Values(
        // No module that serves X11: XMODIFIERS names the input method.
        ChoiceCase{"UnsetFromXmodifiersFcitx", Unset, "@im=fcitx", None, "fcitx"},
        ChoiceCase{"UnsetFromXmodifiersFcitx5", Unset, "@im=fcitx5", None, "fcitx"},
        ChoiceCase{"UnsetFromXmodifiersIbus", Unset, "@im=ibus", None, "ibus"},
        ChoiceCase{"EmptyIsLikeUnset", "", "@im=ibus", None, "ibus"},
        ChoiceCase{"WaylandReplaced", "wayland", "@im=fcitx", None, "fcitx"},
        ChoiceCase{"WaylandInAnyCase", "Wayland", "@im=ibus", None, "ibus"},
        ChoiceCase{"XimIsOnlyComposeInQt6", "xim", "@im=ibus", None, "ibus"},
        ChoiceCase{"XmodifiersInAnyCase", Unset, "@im=IBus", None, "ibus"},
        ChoiceCase{"XmodifiersAmongOtherModifiers", Unset, "@foo=bar@im=fcitx@x=y", None, "fcitx"},
        ChoiceCase{"XmodifiersBeforeTheDisplay", Unset, "@im=ibus", FcitxOnly, "ibus"},
        // Else what the display offers.
        ChoiceCase{"NoXmodifiersFcitxOffered", Unset, "", FcitxOnly, "fcitx"},
        ChoiceCase{"NoXmodifiersIbusOffered", "wayland", "", IbusOnly, "ibus"},
        ChoiceCase{"BothOfferedFcitxFirst", Unset, "", Both, "fcitx"},
        ChoiceCase{"XmodifiersNamesAnotherOne", Unset, "@im=uim", IbusOnly, "ibus"},
        ChoiceCase{"XmodifiersNone", Unset, "@im=none", FcitxOnly, "fcitx"},
        ChoiceCase{"XmodifiersWithoutAt", Unset, "im=ibus", None, Kept},
        ChoiceCase{"XmodifiersEmptyName", Unset, "@im=", None, Kept},
        ChoiceCase{"NothingFound", Unset, "", None, Kept},
        ChoiceCase{"WaylandAndNothingFound", "wayland", "", None, Kept},
        // A module that serves X11, or one the user named: left alone.
        ChoiceCase{"IbusKept", "ibus", "@im=fcitx", FcitxOnly, Kept},
        ChoiceCase{"FcitxKept", "fcitx", "@im=ibus", IbusOnly, Kept},
        ChoiceCase{"Fcitx5Kept", "fcitx5", "@im=ibus", IbusOnly, Kept},
        ChoiceCase{"ComposeKept", "compose", "@im=ibus", IbusOnly, Kept},
        ChoiceCase{"NoneKept", "none", "@im=ibus", IbusOnly, Kept},
        ChoiceCase{"OtherModuleKept", "uim", "@im=ibus", IbusOnly, Kept}),
    test::RowName);

}  // namespace
}  // namespace qv
