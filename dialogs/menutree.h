#pragma once
// The context menu's tree, in display order. The menu host builds it from this table once.
#include <array>

namespace qv {

enum class MenuId { File, Set, Set01, SI, Ver, Separate, End };

enum class MenuKind { TopItem, Submenu, CheckCommand, Command, Separator };

struct MenuItemDef {
  MenuId id;
  MenuId parent;
  const char* name;
  const char* caption;  // UTF-8; "&" marks the access key
  MenuKind kind;
};

inline constexpr std::array<MenuItemDef, 7> MenuTree{{
    {MenuId::File, MenuId::File, "mnuFile", "ファイル(&F)", MenuKind::TopItem},
    {MenuId::Set, MenuId::File, "mnuSet", "設定(&S)", MenuKind::Submenu},
    {MenuId::Set01, MenuId::Set, "mnuSet01", "常に前面で表示", MenuKind::CheckCommand},
    {MenuId::SI, MenuId::File, "mnuSI", "セリフ入力(&I)", MenuKind::Command},
    {MenuId::Ver, MenuId::File, "mnuVer", "バージョン(&V)", MenuKind::Command},
    {MenuId::Separate, MenuId::File, "separate", "-", MenuKind::Separator},
    {MenuId::End, MenuId::File, "mnuEnd", "終了(&X)", MenuKind::Command},
}};

}  // namespace qv
