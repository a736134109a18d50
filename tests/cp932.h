// SPDX-License-Identifier: MIT
// Test oracle for the tool's texts: the platform's own encoder (iconv on
// Linux, Windows' code page tables under wine) turns UTF-8 wording into
// code page 932 bytes, independently of the tool's table.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Gives the CP932 bytes of `utf8`. A wording the encoder cannot take is a
// broken test: the process is ended with a message saying which.
std::string cp932(std::string_view utf8);

// Whether `bytes` is well-formed code page 932 text.
bool is_cp932(std::string_view bytes);

// `bytes` for a failure message: code page 932 shown as UTF-8, anything
// else escaped, and no more than the first `shown` bytes.
std::string readable(std::string_view bytes, std::size_t shown = 400);
