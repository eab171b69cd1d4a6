// encoder_bench: time to turn one text into a finished module matrix, for our
// encoder and, as peers measured in the same run, libqrencode and qrcodegen.
//
// Every case asks for level L, the smallest fitting version and the mask of
// lowest penalty (all eight masks tried). Benchmarks are named
// "<library>/<input>"; each reports the version it produced as a counter, and
// "kanji" (1/0) says whether our first segment is a kanji segment.
// run_encoder_bench.sh builds this, runs it and prints the comparison table.
#include "encoder/QRcodeEncoder.h"
#include "tests/encoder/EncoderSteps.h"

#include <benchmark/benchmark.h>
#include <qrcodegen/qrcodegen.hpp>
#include <qrencode.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

enum class Kind { Text, Kanji, Binary };

struct Input {
    const char* name;
    Kind kind;
    std::string bytes; // std::string keeps a terminating zero for the C APIs
};

std::string Repeat(const char* alphabet, int count) {
    std::string s;
    const std::string a(alphabet);
    for (int i = 0; i < count; ++i) s += a[static_cast<size_t>(i) % a.size()];
    return s;
}

// Shift_JIS level-1 kanji from 0x889F on, skipping the invalid trail bytes
// 0x7F and 0xFD..0xFF.
std::string Kanji(int count) {
    std::string s;
    unsigned lead = 0x88, trail = 0x9F;
    for (int i = 0; i < count; ++i) {
        s += static_cast<char>(lead);
        s += static_cast<char>(trail);
        if (++trail == 0x7F) ++trail;
        if (trail > 0xFC) {
            trail = 0x40;
            ++lead;
        }
    }
    return s;
}

// Fixed xorshift sequence, so every run sees the same bytes.
std::string MixedBytes(int count) {
    std::string s;
    uint32_t x = 0x9E3779B9u;
    for (int i = 0; i < count; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        s += static_cast<char>(x >> 24);
    }
    return s;
}

const std::vector<Input>& Inputs() {
    static const std::vector<Input> inputs = {
        {"A", Kind::Text, "A"},
        {"url41", Kind::Text, "https://www.example.com/mosaikon/demo.htm"},
        {"digits652", Kind::Text, Repeat("3141592653589793238462643383279", 652)},
        {"upper395", Kind::Text, Repeat("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 395)},
        {"lower2953", Kind::Text, Repeat("abcdefghijklmnopqrstuvwxyz", 2953)},
        {"kanji300", Kind::Kanji, Kanji(300)},
        {"mixed1000", Kind::Binary, MixedBytes(1000)},
    };
    return inputs;
}

// --- ours ---

void BM_Ours(benchmark::State& state, const Input* in) {
    auto enc = std::make_unique<CQRcodeEncoderSteps>();
    const auto* text = reinterpret_cast<const uint8_t*>(in->bytes.data());
    const int length = static_cast<int>(in->bytes.size());
    if (!enc->Encode(CQRcodeEncoder::LEVEL_L, 0, 1, -1, text, length)) {
        state.SkipWithError("Encode failed");
        return;
    }
    state.counters["version"] = enc->m_version;
    const bool kanji = (enc->m_data[0] >> 4) == 0x8;
    state.counters["kanji"] = kanji ? 1 : 0;
    if (in->kind == Kind::Kanji && !kanji)
        std::fprintf(stderr, "warning: ours/%s did not start with a kanji segment\n", in->name);

    for (auto _ : state) {
        benchmark::DoNotOptimize(enc->Encode(CQRcodeEncoder::LEVEL_L, 0, 1, -1, text, length));
        benchmark::ClobberMemory();
    }
}

// --- libqrencode ---

QRcode* QrencodeOnce(const Input& in) {
    switch (in.kind) {
    case Kind::Text: return QRcode_encodeString(in.bytes.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1);
    case Kind::Kanji: // libqrencode reads kanji as Shift_JIS
        return QRcode_encodeString(in.bytes.c_str(), 0, QR_ECLEVEL_L, QR_MODE_KANJI, 1);
    case Kind::Binary: // may hold zero bytes, so no string API
        return QRcode_encodeData(static_cast<int>(in.bytes.size()),
                                 reinterpret_cast<const unsigned char*>(in.bytes.data()), 0, QR_ECLEVEL_L);
    }
    return nullptr;
}

void BM_Qrencode(benchmark::State& state, const Input* in) {
    QRcode* qr = QrencodeOnce(*in);
    if (!qr) {
        state.SkipWithError("QRcode_encode failed");
        return;
    }
    state.counters["version"] = qr->version;
    QRcode_free(qr);

    for (auto _ : state) {
        qr = QrencodeOnce(*in);
        benchmark::DoNotOptimize(qr);
        QRcode_free(qr);
    }
}

// --- qrcodegen ---

using qrcodegen::QrCode;
using qrcodegen::QrSegment;

// qrcodegen has no kanji factory; the segment is built from 13-bit values
// with its public low-level constructor, the same packing a kanji segment
// needs in any encoder, and is timed with the rest.
QrSegment KanjiSegment(const std::string& sjis) {
    qrcodegen::BitBuffer bits;
    const auto* p = reinterpret_cast<const unsigned char*>(sjis.data());
    const size_t n = sjis.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        unsigned v = (p[2 * i] << 8) | p[2 * i + 1];
        v -= (v <= 0x9FFC) ? 0x8140 : 0xC140;
        bits.appendBits((v >> 8) * 0xC0 + (v & 0xFF), 13);
    }
    return QrSegment(QrSegment::Mode::KANJI, static_cast<int>(n), std::move(bits));
}

QrCode QrcodegenOnce(const Input& in, const std::vector<uint8_t>& binary) {
    std::vector<QrSegment> segs;
    switch (in.kind) {
    case Kind::Text: segs = QrSegment::makeSegments(in.bytes.c_str()); break;
    case Kind::Kanji: segs.push_back(KanjiSegment(in.bytes)); break;
    case Kind::Binary: segs.push_back(QrSegment::makeBytes(binary)); break;
    }
    return QrCode::encodeSegments(segs, QrCode::Ecc::LOW, 1, 40, -1, false);
}

void BM_Qrcodegen(benchmark::State& state, const Input* in) {
    const std::vector<uint8_t> binary(in->bytes.begin(), in->bytes.end());
    try {
        const QrCode qr = QrcodegenOnce(*in, binary);
        state.counters["version"] = qr.getVersion();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }

    for (auto _ : state) {
        QrCode qr = QrcodegenOnce(*in, binary);
        benchmark::DoNotOptimize(qr);
    }
}

void RegisterAll() {
    // The three libraries of one input run next to each other, so that they
    // see the same machine load.
    for (const Input& in : Inputs()) {
        const std::string n = in.name;
        benchmark::RegisterBenchmark(("ours/" + n).c_str(), BM_Ours, &in)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("qrencode/" + n).c_str(), BM_Qrencode, &in)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("qrcodegen/" + n).c_str(), BM_Qrcodegen, &in)
            ->Unit(benchmark::kMicrosecond);
    }
}

} // namespace

int main(int argc, char** argv) {
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
