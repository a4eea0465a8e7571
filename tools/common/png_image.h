#pragma once
// The window's picture as a PNG file: an indexed image with the exact palette RGB.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image.h"

// Writes pictures as PNG files. A writer keeps its compressor and buffers from one picture to
// the next, which is most of the cost of a small picture: a run that writes many keeps one.
class PngWriter {
public:
    PngWriter();
    ~PngWriter();
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    // Writes `image` to `path` (UTF-8); false with the reason (errno-style detail) in `why`.
    bool write(const std::string& path, const PaletteImage& image, std::string& why);
    // The same for a picture of any size: width x height palette entries, row by row.
    bool write(const std::string& path, int width, int height, const uint8_t* entries, std::string& why);

private:
    struct Compressor;
    std::unique_ptr<Compressor> compressor_;
    std::vector<uint8_t> rows_;        // the rows as the file stores them: a filter byte, then the row
    std::vector<uint8_t> compressed_;  // the rows compressed
    std::vector<uint8_t> head_, tail_;  // the chunks before and after the compressed rows
};

// One picture with a writer of its own.
bool WritePng(const std::string& path, const PaletteImage& image, std::string& why);
bool WritePng(const std::string& path, int width, int height, const uint8_t* entries, std::string& why);
