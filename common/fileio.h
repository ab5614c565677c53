#pragma once
// Plain descriptor writes for the two files the program keeps.
#include <string_view>

namespace qv {

// Every byte, through short and interrupted writes. False with errno set by the write that
// failed; a short write is followed by one more, which gives the reason.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace qv
