// The independent readers' verdict as a test expectation: both zxing-cpp and
// zbar must find a symbol in the image and read exactly the encoded bytes.
#pragma once

#include "tests/support/CallerTrace.h"
#include "tests/support/QrReaders.h"

#include <gtest/gtest.h>

#include <optional>
#include <source_location>
#include <string>

namespace qroracle {

inline void ExpectBothReaders(const std::optional<GrayImage>& image, const std::string& bytes,
                              SourceLocation caller = SourceLocation::current()) {
    const CallerTrace trace(caller);
    ASSERT_TRUE(image.has_value()) << "no picture to read";
    const auto zx = DecodeWithZxing(*image);
    ASSERT_TRUE(zx.has_value()) << "zxing-cpp found no symbol";
    EXPECT_EQ(zx->bytes, bytes);
    const auto zb = DecodeWithZbar(*image);
    ASSERT_TRUE(zb.has_value()) << "zbar found no symbol";
    EXPECT_EQ(zb->bytes, bytes);
}

} // namespace qroracle
