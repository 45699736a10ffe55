// SPDX-License-Identifier: MIT
// The guide program's check of its working against the engine: a figure
// one unit in the last place off is a difference, however small; the
// guide's own run (docs.guide) shows that equal figures pass.
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "tools/guide/figures.hpp"

namespace
{

// Figures of the sizes that the guide works out: an output, a delta, a
// weight change and a small error.
constexpr double sizes[] = {0.5377, -0.1021, 3.7e-4, 1.25e-7};

TEST(GuideCheck, OneUlpEitherWayDiffers)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    for (const double value : sizes) {
        EXPECT_FALSE(
            velmor_tools::same_bits(std::nextafter(value, infinity), value))
            << value;
        EXPECT_FALSE(
            velmor_tools::same_bits(std::nextafter(value, -infinity), value))
            << value;
    }
}

} // namespace
