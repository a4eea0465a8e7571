#pragma once
// The window's picture as a PNG file: an indexed image with the exact palette RGB.
#include <cstdint>
#include <string>

#include "image.h"

// Writes `image` to `path`; returns false (with errno-style detail in `why`) on failure.
bool WritePng(const std::string& path, const PaletteImage& image, std::string& why);
// The same for a picture of any size: width x height palette entries, row by row.
bool WritePng(const std::string& path, int width, int height, const uint8_t* entries, std::string& why);
