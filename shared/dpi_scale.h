#pragma once
// Windows designed in pixels at 96 dots per inch, laid out at the system's DPI.
namespace qb {

constexpr int kDesignDpi = 96;

// Design pixels at the given DPI, to the nearest pixel (halves away from zero). A DPI of 0 or
// less counts as the design DPI.
int ScaleToDpi(int designPixels, int dpi);

struct DesignBox {
  int left, top, width, height;
};
// The box at the DPI: both corners scaled, so neighbouring boxes stay neighbours.
DesignBox ScaleBoxToDpi(const DesignBox& box, int dpi);

// The artwork set made for the DPI, in percent of the design size (100, 125, 150 or 200): the
// smallest set at least as large as the DPI needs (pictures are only ever made smaller), or
// the largest.
int ArtworkScalePercent(int dpi);

// The resource identifier of a picture's set: the 100 % picture's identifier, plus 10 for the
// 125 % set, 20 for 150 % and 30 for 200 %.
int ArtworkResourceId(int designId, int percent);

}  // namespace qb
