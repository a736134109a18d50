// SPDX-License-Identifier: MIT
// What the tool needs of the platform's console, behind a few small helpers
// so that the rest of the code stays the same on every platform.
//
// The texts are code page 932 bytes. To a file or a pipe they go as they
// are, through the text stream, everywhere. A Windows console shows
// characters, drawn from bytes in its own code page, which need not be 932:
// there the texts are written as the characters that their bytes are in
// code page 932, so that they read the same at any console.
#pragma once

#include <cstdio>
#include <string_view>

// Whether standard input is an interactive console rather than a file, a
// pipe or a device.
bool input_is_console();

// Writes `text` to `out`, whole and unchanged but for the platform's line
// ends: "\n" is CR LF on Windows, in a text stream and at a console alike.
void write_text(std::FILE* out, std::string_view text);

// Whether everything written to standard output so far has reached it:
// flushes the stream, then gives false if any write failed.
bool output_reached();
