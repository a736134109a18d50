// SPDX-License-Identifier: MIT
// A whole text compared with the one expected, for GoogleTest: a failure
// names the first line that differs, both its versions made readable, and
// both lengths (text_difference()), not two long strings of bytes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "expected_text.h"

inline testing::AssertionResult same_text(std::string_view written, std::string_view expected) {
    const std::string difference = text_difference(written, expected);
    if (difference.empty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << difference;
}
