// SPDX-License-Identifier: MIT
// Runs a test once on each of the draw's code paths (draw/processor.h),
// pinned for the test's length, so that every path this host can run is
// tested on it, the plain one always. A path the host cannot run is
// skipped, saying so.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "draw/processor.h"

class EachPath : public testing::TestWithParam<NamedPath> {
  protected:
    void SetUp() override {
        if (!processor_runs(GetParam().path)) {
            GTEST_SKIP() << "this processor cannot run the " << GetParam().name
                         << " path; a host that can runs it";
        }
        pin_path_for_test(GetParam().path);
    }
    void TearDown() override { pin_path_for_test(std::nullopt); }
};

inline void PrintTo(const NamedPath& named, std::ostream* out) { *out << named.name; }

inline std::string name_of_path(const testing::TestParamInfo<NamedPath>& info) {
    return info.param.name;
}

// Instantiates `suite`, derived from EachPath, on every path.
#define INSTANTIATE_ON_EACH_PATH(suite) \
    INSTANTIATE_TEST_SUITE_P(Path, suite, testing::ValuesIn(named_paths), name_of_path)
