// libFuzzer target for CQRcodeEncoder::Encode.
//
// Input: three parameter bytes, then the text.
//   byte 0: bits 0-1 level, bits 2-3 length form (0, 1 explicit length,
//           2 zero-terminated with length 0, 3 zero-terminated with -1),
//           bit 4 allowLarger, bits 5-6 the charset (3: one outside the
//           contract), bit 7 raw arguments (bytes 1-3 taken as signed
//           values, possibly outside the contract);
//   byte 1: requested version (0..40, or raw);
//   byte 2: mask (-1..7, or raw);
//   byte 3: raw level, only with bit 7 of byte 0 (then the text starts at 4).
// The text lives in a heap buffer of exactly its size (plus the terminator in
// the zero-terminated forms), so any read past it is caught by ASan.
//
// Every finished symbol is checked against the rules with a small reader of
// its own: size, 0/1 modules, format information (level and mask) in both
// copies, version information, the dark module, and a re-encode at the
// version and mask found that must give the identical matrix.
#include "encoder/QRcodeEncoder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

[[noreturn]] void Fail(const char* what, int a = 0, int b = 0) {
    std::fprintf(stderr, "encode_fuzzer: %s (%d, %d)\n", what, a, b);
    std::abort();
}

uint32_t BchRemainder(uint32_t data, uint32_t generator, int degree, int dataBits) {
    uint32_t r = data << degree;
    for (int bit = dataBits + degree - 1; bit >= degree; --bit)
        if (r & (1u << bit)) r ^= generator << (bit - degree);
    return r;
}

uint32_t FormatWord(int level, int mask) {
    static constexpr uint32_t LEVEL_BITS[4] = {1, 0, 3, 2}; // L, M, Q, H
    const uint32_t data = LEVEL_BITS[level] << 3 | static_cast<uint32_t>(mask);
    return (data << 10 | BchRemainder(data, 0x537, 10, 5)) ^ 0x5412;
}

uint32_t VersionWord(int version) {
    const uint32_t v = static_cast<uint32_t>(version);
    return v << 12 | BchRemainder(v, 0x1F25, 12, 6);
}

void CheckSymbol(const CQRcodeEncoder& e, int level, int requested, int allowLarger, int mask) {
    const int v = e.m_version;
    if (v < 1 || v > 40) Fail("version out of range", v);
    const int s = e.m_size;
    if (s != 4 * v + 17) Fail("size does not match version", s, v);
    for (int x = 0; x < s; ++x)
        for (int y = 0; y < s; ++y)
            if (e.Module(x, y) != 0 && e.Module(x, y) != 1) Fail("module not 0/1", x, y);
    if (requested > 0 && v < requested) Fail("version below the requested one", v, requested);
    if (requested > 0 && !allowLarger && v != requested)
        Fail("version differs from the request", v, requested);
    if (mask >= 0 && e.m_mask != mask) Fail("forced mask not used", e.m_mask, mask);
    if (e.m_mask < 0 || e.m_mask > 7) Fail("mask out of range", e.m_mask);

    uint32_t first = 0, second = 0;
    for (int k = 0; k <= 5; ++k) first |= static_cast<uint32_t>(e.Module(8, k)) << k;
    first |= static_cast<uint32_t>(e.Module(8, 7)) << 6;
    first |= static_cast<uint32_t>(e.Module(8, 8)) << 7;
    first |= static_cast<uint32_t>(e.Module(7, 8)) << 8;
    for (int k = 9; k <= 14; ++k) first |= static_cast<uint32_t>(e.Module(14 - k, 8)) << k;
    for (int k = 0; k <= 7; ++k) second |= static_cast<uint32_t>(e.Module(s - 1 - k, 8)) << k;
    for (int k = 8; k <= 14; ++k) second |= static_cast<uint32_t>(e.Module(8, s - 15 + k)) << k;
    const uint32_t expected = FormatWord(level, e.m_mask);
    if (first != expected) Fail("first format copy", static_cast<int>(first), static_cast<int>(expected));
    if (second != expected) Fail("second format copy", static_cast<int>(second), static_cast<int>(expected));
    if (e.Module(8, s - 8) != 1) Fail("dark module missing");

    if (v >= 7) {
        uint32_t bottomLeft = 0, topRight = 0;
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 3; ++j) {
                bottomLeft |= static_cast<uint32_t>(e.Module(i, s - 11 + j)) << (3 * i + j);
                topRight |= static_cast<uint32_t>(e.Module(s - 11 + j, i)) << (3 * i + j);
            }
        if (bottomLeft != VersionWord(v) || topRight != VersionWord(v))
            Fail("version information", static_cast<int>(bottomLeft), static_cast<int>(topRight));
    }
}

bool InContract(int level, int requested, int mask) {
    return level >= 0 && level <= 3 && requested >= 0 && requested <= 40 && mask >= -1 && mask <= 7;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // ~40 KB each: kept off the stack, reused across runs so that state left
    // by one Encode cannot leak into the next unnoticed.
    static CQRcodeEncoder* const encoder = new CQRcodeEncoder;
    static CQRcodeEncoder* const again = new CQRcodeEncoder;

    if (size < 3) return 0;
    const bool raw = (data[0] & 0x80) != 0;
    if (raw && size < 4) return 0;
    const int form = (data[0] >> 2) & 3;
    const int allowLarger = (data[0] >> 4) & 1;
    int level = data[0] & 3;
    int requested = data[1] % 41;
    int mask = data[2] % 9 - 1;
    const auto charset = static_cast<CQRcodeEncoder::Charset>((data[0] >> 5) & 3);
    if (raw) {
        requested = static_cast<int8_t>(data[1]);
        mask = static_cast<int8_t>(data[2]);
        level = static_cast<int8_t>(data[3]);
    }
    const size_t header = raw ? 4 : 3;
    const uint8_t* text = data + header;
    const size_t n = size - header;

    // Explicit length 0 also means "up to the zero byte", so it gets one.
    const bool terminated = form >= 2 || n == 0;
    const size_t bufferSize = terminated ? n + 1 : n;
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[bufferSize]);
    if (n) std::memcpy(buffer.get(), text, n);
    if (terminated) buffer[n] = 0;
    const int length = terminated ? (form == 3 ? -1 : 0) : static_cast<int>(n);
    const size_t effective = terminated ? std::strlen(reinterpret_cast<const char*>(buffer.get())) : n;

    const int result = encoder->Encode(level, requested, allowLarger, mask, buffer.get(), length, charset);
    if (result != 0 && result != 1) Fail("return value", result);
    if (!InContract(level, requested, mask) || charset > CQRcodeEncoder::CHARSET_UTF8) {
        if (result != 0) Fail("out-of-range arguments accepted", level, requested);
        return 0;
    }
    if (effective == 0) {
        if (result != 0) Fail("empty text accepted");
        return 0;
    }
    if (result == 0) {
        // However the segments fall, a text this short costs under 20 bits a
        // byte and fits version 40 at every level.
        if (effective <= 400 && (requested == 0 || allowLarger))
            Fail("short text rejected", static_cast<int>(effective));
        return 0;
    }
    CheckSymbol(*encoder, level, requested, allowLarger, mask);

    // The version and mask found, asked for explicitly, give the same symbol.
    const int version = encoder->m_version;
    const int chosen = encoder->m_mask;
    if (again->Encode(level, version, 0, chosen, buffer.get(), length, charset) != 1)
        Fail("re-encode failed", version, chosen);
    if (again->m_version != version || again->m_mask != chosen)
        Fail("re-encode differs", again->m_version, again->m_mask);
    for (int x = 0; x < encoder->m_size; ++x)
        for (int y = 0; y < encoder->m_size; ++y)
            if (again->Module(x, y) != encoder->Module(x, y)) Fail("re-encode matrix differs", x, y);
    return 0;
}
