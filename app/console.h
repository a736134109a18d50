// What the tool needs to know of the platform's console, behind one small
// helper so that the rest of the code stays the same on every platform.
#pragma once

// Whether standard input is an interactive console rather than a file or a
// pipe.
bool input_is_console();
