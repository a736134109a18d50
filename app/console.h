// SPDX-License-Identifier: MIT
// What the tool needs of the platform's console, behind a few small helpers
// so that the rest of the code stays the same on every platform.
//
// The texts are code page 932 bytes and must reach a Japanese console
// exactly as they are. A C runtime may re-encode what its text streams
// write to a Windows console, so there standard output bypasses the stream
// when it is a console; to a file or a pipe it is the stream everywhere.
#pragma once

#include <cstdio>
#include <string_view>

// Whether standard input is an interactive console rather than a file or a
// pipe.
bool input_is_console();

// Writes `text` to `out`, whole and unchanged but for the platform's line
// ends: "\n" is CR LF on Windows, in a text stream and at a console alike.
void write_text(std::FILE* out, std::string_view text);

// Whether everything written to standard output so far has reached it:
// flushes the stream, then gives false if any write failed.
bool output_reached();
