// SVG and EPS files of a symbol: one shape per horizontal run of dark
// modules, so that the files stay small and edges stay sharp.
#pragma once

#include "image/PictureStyle.h"

#include <string>

namespace image {

// An SVG document of side moduleSize x side user units (pixels): a
// background rectangle unless transparent, then one path of the dark runs,
// drawn with crisp edges.
std::string BuildSvg(const MonoImage& picture, const PictureStyle& style);

// An encapsulated PostScript (level 2) file, moduleSize points per module:
// the background unless transparent, one rectangle per dark run. PostScript
// knows no transparency; a translucent colour is drawn opaque.
std::string BuildEps(const MonoImage& picture, const PictureStyle& style);

} // namespace image
