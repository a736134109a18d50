// SPDX-License-Identifier: MIT
#include "app/dialogue.h"

int main() { run_draw_dialogue(); }
