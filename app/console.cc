#include "app/console.h"

#if defined(_WIN32)
#include <io.h>
#include <stdio.h>

bool input_is_console() { return _isatty(_fileno(stdin)) != 0; }
#else
#include <unistd.h>

bool input_is_console() { return isatty(STDIN_FILENO) == 1; }
#endif
