// The table of picture sizes that decides whether a written symbol can be
// read: for every version, one pixel short of one pixel per module (W - 1),
// exactly one (W), two (2W), and the fixed sizes 150 and 300. The tests of
// the save command, the batch run and the command line run each cell and
// record which of the independent readers decodes the file.
#pragma once

#include "tests/support/QrReaders.h"

#include <optional>
#include <string>
#include <vector>

namespace qroracle {

// A monochrome BMP file's picture: 1 bit per pixel, rows bottom-up, bit 0 is
// colour 0 (black). Nothing when the bytes are not such a file.
std::optional<GrayImage> MonochromeBmpImage(const std::string& bytes);

// A text whose symbol at level L is exactly this version: digits filling the
// version's numeric capacity.
std::string TextOfVersion(int version);
// Picture side of a version's symbol with its 4-module quiet zone.
int SideOfVersion(int version);

struct SizeCell {
    int version;
    const char* column; // "W-1", "W", "2W", "150", "300"
    int size;
};
// Every cell, version by version; sizes above the 0-300 pixel range are left
// out (2W of versions 37 and up).
std::vector<SizeCell> SizeTable();

struct CellReading {
    SizeCell cell;
    bool written = false;
    bool zxing = false; // decoded the exact bytes
    bool zbar = false;
};

// Decodes a written file with both readers against the expected bytes.
CellReading ReadCell(const SizeCell& cell, const std::string& fileBytes, const std::string& expected);

// The table as text: one row per version, one column per size; in each cell
// "-" not written, "Z" zxing-cpp only, "B" zbar only, "ZB" both, "!" written
// but read by neither. Followed by the totals per reader.
std::string FormatReadings(const std::string& title, const std::vector<CellReading>& readings);

} // namespace qroracle
