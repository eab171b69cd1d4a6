// The PNG writer of builds without libpng (the Windows cross build: Debian
// packages no libpng for MinGW-w64). Asking for a PNG fails with a reason.
#include "image/PngWriter.h"

namespace image {

std::vector<uint8_t> BuildPng(const MonoImage&, const PictureStyle&, std::string* errorText) {
    if (errorText) *errorText = "this build has no PNG support";
    return {};
}

} // namespace image
