// mosaikon-format-table: the output formats as the command line offers them,
// for the install test to hold the completion and the manual pages against.
//   encode  png svg eps bmp      the file types of -t, in their order
//   batch   bmp png svg pdf      the values of --format, the default first
//   format  png .png image/png colours dpi batch export windows
#include "image/PictureFormat.h"

#include <cstdio>

int main() {
    const auto symbolFile = [](const image::OutputFormat& f) { return f.file.has_value(); };
    const auto inBatch = [](const image::OutputFormat& f) { return f.batch; };
    std::printf("encode\t%s\n", image::OutputFormatNames(symbolFile, " ", " ").c_str());
    std::printf("batch\t%s\n", image::OutputFormatNames(inBatch, " ", " ", "bmp").c_str());
    for (const image::OutputFormat& f : image::OutputFormats())
        std::printf("format\t%s\t%s\t%s\t%s%s%s%s%s%s\n", f.name, f.extension, f.mimeType,
                    f.colours ? " colours" : "", f.dpi ? " dpi" : "", f.batch ? " batch" : "",
                    f.exportable ? " export" : "", f.windows ? " windows" : "", f.labelSheet ? " sheet" : "");
    return 0;
}
