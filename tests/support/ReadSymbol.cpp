// Reads the QR Code symbol in a PNG picture with both independent readers and
// prints what each read, as hex of the content bytes, one line per reader:
//   mosaikon-read-symbol PICTURE.png
//   zxing-cpp 48656c6c6f
//   zbar 48656c6c6f
// A reader that finds no symbol prints "none". Exit status 0 when both read
// a symbol, 1 when one found none, 2 when the picture cannot be read. The
// end-to-end tests of the Windows program read their screenshots with it.
#include "tests/support/PictureFiles.h"
#include "tests/support/QrReaders.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

void Print(const char* reader, const std::optional<qroracle::DecodedSymbol>& symbol) {
    std::printf("%s ", reader);
    if (!symbol) {
        std::printf("none\n");
        return;
    }
    for (const char c : symbol->bytes) std::printf("%02x", static_cast<unsigned char>(c));
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PICTURE.png\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto image = qroracle::ReadPng(bytes);
    if (!image) {
        std::fprintf(stderr, "%s: not a PNG picture\n", argv[1]);
        return 2;
    }
    const auto zxing = qroracle::DecodeWithZxing(*image);
    const auto zbar = qroracle::DecodeWithZbar(*image);
    Print("zxing-cpp", zxing);
    Print("zbar", zbar);
    return zxing && zbar ? 0 : 1;
}
