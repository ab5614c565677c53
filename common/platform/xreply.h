#pragma once
// Ownership of what the X server hands back through xcb (replies, errors and events, all
// malloc'ed): freed when the owner goes. Plain C++, so that the window tests share it.
#include <cstdlib>
#include <memory>

namespace qv::platform {

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
// Null when the request failed.
template <typename Reply>
using XReply = std::unique_ptr<Reply, FreeReply>;

}  // namespace qv::platform
