// SPDX-License-Identifier: MIT
// Test oracle for the tool's texts: the system's own iconv encoder turns
// UTF-8 wording into code page 932 bytes, independently of the tool's table.
#pragma once

#include <string>
#include <string_view>

// Gives the CP932 bytes of `utf8`; fails the calling test when iconv cannot
// encode it.
std::string cp932(std::string_view utf8);

// Whether `bytes` is well-formed code page 932 text.
bool is_cp932(std::string_view bytes);

// `bytes` for a failure message: code page 932 shown as UTF-8, anything
// else escaped, and no more than the first `shown` bytes.
std::string readable(std::string_view bytes, std::size_t shown = 400);
