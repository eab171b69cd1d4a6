// Where a run of symbols goes when it is laid out as one document (a label
// sheet) rather than written one file per line.
#pragma once

#include "image/SymbolImage.h"

#include <cstdint>
#include <string>

namespace image {

class SymbolSink {
public:
    virtual ~SymbolSink() = default;
    // Whether a symbol of this image side (modules, quiet zone included) can be
    // placed readably; the lines it refuses are logged. Called on the workers.
    virtual bool Accepts(int imageSide) const = 0;
    // On the thread that called Run, in input order: the line's symbol and its
    // text as the user wrote it (UTF-8).
    virtual void Add(uint64_t number, const MonoImage& symbolImage, const std::string& text) = 0;
    // After the last line; false when the output could not be written.
    virtual bool Finish() = 0;
};

} // namespace image
