// Encode() must not allocate: every global allocation is counted while armed.
#include "encoder/QRcodeEncoder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {
// Replaces the global new and delete of the whole test program and counts allocations while
// g_armed is set. The test builds its encoder and strings first, then arms, encodes and disarms
// before any EXPECT, whose own allocations would otherwise count.
std::atomic<bool> g_armed{false};
std::atomic<long> g_allocations{0};
} // namespace

// The replacements pair malloc with free themselves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    if (g_armed) ++g_allocations;
    // malloc(0) may return null, which would look like exhausted memory.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Forwarding means an array allocation is counted once, in the operator above.
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

TEST(Encode, AllocatesNothingAtAnyVersion) {
    static CQRcodeEncoder encoder; // the object itself is made before counting
    const std::string text(2953, 'a');
    const std::string kanji = "\x8A\xBF\x8E\x9A"
                              "ABC123"
                              "\x82\xA0";
    g_allocations = 0;
    g_armed = true;
    int ok = 0;
    for (int version = 1; version <= 40; ++version)
        for (int level = 0; level < 4; ++level) {
            ok += encoder.Encode(level, version, 1, -1, text.data(), 10 + version);
            ok +=
                encoder.Encode(level, version, 1, version % 8, kanji.data(), static_cast<int>(kanji.size()));
        }
    // 2953 bytes is the most a version 40 symbol holds at level L, so the largest size is covered
    // too.
    ok += encoder.Encode(0, 0, 1, -1, text.data(), static_cast<int>(text.size()));
    g_armed = false;
    EXPECT_EQ(ok, 40 * 4 * 2 + 1);
    EXPECT_EQ(encoder.m_version, 40);
    EXPECT_EQ(g_allocations.load(), 0);
}
