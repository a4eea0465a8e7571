#include "png_image.h"

#include <zlib.h>

#include <bit>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "file_closer.h"
#include "native_path.h"
#include "palette.h"

namespace {

// The window's 16 colours fit in four bits: half the bytes to compress, and the palette stays
// the viewer's own, entry for entry. A picture with an entry past them keeps a byte a pixel.
constexpr int kPackedDepth = 4;
constexpr uint8_t kPastPackedEntries = 0xF0;

// The plates are flat areas, thin lines and text in few colours. Filtering gains nothing on
// palette entries (their numbers are no intensities), so rows go unfiltered, and zlib's fast
// match search (level 3) finds the long runs and repeated rows. Its search is tuned for them:
// fewer candidates a position (12 rather than 32) but a match of up to 128 bytes taken as good
// enough (rather than 32). On the 35 plates of the sample data that is faster than plain
// level 3 and the files come out a little smaller than zlib's default level 6 made them at a
// byte a pixel. A larger hash table (memory level 9) only slows it here.
constexpr int kZlibLevel = 3;
constexpr int kZlibMemoryLevel = 8;
constexpr int kZlibWindowBits = 15;
constexpr int kGoodMatch = 4, kLongestInserted = 6, kNiceMatch = 128, kCandidates = 12;
constexpr uint8_t kFilterNone = 0;

constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t kColourTypePalette = 3;

void PutBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

void SetBigEndian(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(value >> (24 - 8 * i));
}

// Ends the chunk that begins at `start` (its length and type already in place, its data after
// them): fills in the length and appends the CRC of type and data.
void EndChunk(std::vector<uint8_t>& out, std::size_t start) {
    const std::size_t typeAt = start + 4;
    SetBigEndian(out.data() + start, uint32_t(out.size() - typeAt - 4));
    const uLong crc = crc32(0L, out.data() + typeAt, uInt(out.size() - typeAt));
    PutBigEndian(out, uint32_t(crc));
}

std::size_t BeginChunk(std::vector<uint8_t>& out, const char (&type)[5]) {
    const std::size_t start = out.size();
    PutBigEndian(out, 0);
    out.insert(out.end(), type, type + 4);
    return start;
}

// Eight entries at a time: the plates are large and every one of them is scanned and packed.
uint64_t LoadEight(const uint8_t* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

bool FitsInFourBits(const uint8_t* entries, std::size_t count) {
    uint64_t all = 0;
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) all |= LoadEight(entries + i);
    for (; i < count; ++i) all |= entries[i];
    return (all & 0xF0F0F0F0F0F0F0F0u) == 0;
}

// One row as PNG packs bit depth 4: two pixels a byte, the first in the high half. On a
// little-endian machine eight entries e0..e7 (each below 16) in one word become four bytes at
// once: shifting the word up by four bits puts e0 << 4 in byte 0, shifting it down by a byte
// puts e1 there, and the even bytes of the two together are then gathered.
void PackRow(const uint8_t* entries, int width, uint8_t* packed) {
    int x = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; x + 8 <= width; x += 8, packed += 4) {
            const uint64_t eight = LoadEight(entries + x);
            uint64_t pairs = ((eight << 4) | (eight >> 8)) & 0x00FF00FF00FF00FFu;
            pairs = (pairs | (pairs >> 8)) & 0x0000FFFF0000FFFFu;
            const uint32_t four = uint32_t(pairs | (pairs >> 16));
            std::memcpy(packed, &four, sizeof four);
        }
    }
    for (; x + 1 < width; x += 2) *packed++ = uint8_t(entries[x] << 4 | entries[x + 1]);
    if (x < width) *packed = uint8_t(entries[x] << 4);
}

}  // namespace

struct PngWriter::Compressor {
    z_stream stream{};
    bool ready = false;
    Compressor() {
        ready = deflateInit2(&stream, kZlibLevel, Z_DEFLATED, kZlibWindowBits, kZlibMemoryLevel,
                             Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~Compressor() {
        if (ready) deflateEnd(&stream);
    }
};

PngWriter::PngWriter() : compressor_(std::make_unique<Compressor>()) {}
PngWriter::~PngWriter() = default;

bool PngWriter::write(const std::string& path, const PaletteImage& image, std::string& why) {
    return write(path, PaletteImage::kWidth, PaletteImage::kHeight, image.data(), why);
}

bool PngWriter::write(const std::string& path, int width, int height, const uint8_t* entries, std::string& why) {
    // zlib takes its input's size as an unsigned int; no picture of this program comes near it.
    const std::size_t count = std::size_t(width > 0 ? width : 0) * std::size_t(height > 0 ? height : 0);
    if (count == 0 || count > INT_MAX / 2) {
        why = path + ": a picture of " + std::to_string(width) + " x " + std::to_string(height) +
              " pixels cannot be written";
        return false;
    }
    z_stream& z = compressor_->stream;
    // A reset takes the level's search settings back, so the tuning follows each one.
    if (!compressor_->ready || deflateReset(&z) != Z_OK ||
        deflateTune(&z, kGoodMatch, kLongestInserted, kNiceMatch, kCandidates) != Z_OK) {
        why = "out of memory";
        return false;
    }

    const bool packed = FitsInFourBits(entries, count);
    const std::size_t rowBytes = packed ? (std::size_t(width) + 1) / 2 : std::size_t(width);
    rows_.resize((rowBytes + 1) * std::size_t(height));
    uint8_t* row = rows_.data();
    for (int y = 0; y < height; ++y, row += rowBytes + 1) {
        const uint8_t* entryRow = entries + std::size_t(y) * std::size_t(width);
        row[0] = kFilterNone;
        if (packed)
            PackRow(entryRow, width, row + 1);
        else
            std::memcpy(row + 1, entryRow, rowBytes);
    }

    // The signature and the chunks before the data, then the compressed rows, then their CRC
    // and the end: three writes, with the compressed rows where zlib put them.
    head_.clear();
    head_.insert(head_.end(), std::begin(kSignature), std::end(kSignature));
    std::size_t chunk = BeginChunk(head_, "IHDR");
    PutBigEndian(head_, uint32_t(width));
    PutBigEndian(head_, uint32_t(height));
    // Bit depth, colour type, then deflate, adaptive filtering and no interlace (all 0).
    head_.insert(head_.end(), {uint8_t(packed ? kPackedDepth : 8), kColourTypePalette, 0, 0, 0});
    EndChunk(head_, chunk);
    chunk = BeginChunk(head_, "PLTE");
    for (const Rgb& colour : kPalette) head_.insert(head_.end(), {colour.r, colour.g, colour.b});
    EndChunk(head_, chunk);

    // Grown, never shrunk: the next picture of a series reuses it as it stands.
    const std::size_t bound = deflateBound(&z, uLong(rows_.size()));
    if (compressed_.size() < bound) compressed_.resize(bound);
    z.next_in = rows_.data();
    z.avail_in = uInt(rows_.size());
    z.next_out = compressed_.data();
    z.avail_out = uInt(compressed_.size());
    // The bound holds the whole stream, so one call finishes it.
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) {
        why = path + ": compression failed";
        return false;
    }
    const std::size_t compressedSize = z.total_out;
    const std::size_t idat = BeginChunk(head_, "IDAT");
    SetBigEndian(head_.data() + idat, uint32_t(compressedSize));
    const uLong typeCrc = crc32(0L, head_.data() + idat + 4, 4);
    const uLong crc = crc32(typeCrc, compressed_.data(), uInt(compressedSize));
    tail_.clear();
    PutBigEndian(tail_, uint32_t(crc));
    EndChunk(tail_, BeginChunk(tail_, "IEND"));

    std::unique_ptr<std::FILE, FileCloser> file(OpenFile(PathFromUtf8(path), "wb"));
    if (!file || std::fwrite(head_.data(), 1, head_.size(), file.get()) != head_.size() ||
        std::fwrite(compressed_.data(), 1, compressedSize, file.get()) != compressedSize ||
        std::fwrite(tail_.data(), 1, tail_.size(), file.get()) != tail_.size() || std::fflush(file.get()) != 0) {
        why = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool WritePng(const std::string& path, const PaletteImage& image, std::string& why) {
    return PngWriter().write(path, image, why);
}

bool WritePng(const std::string& path, int width, int height, const uint8_t* entries, std::string& why) {
    return PngWriter().write(path, width, height, entries, why);
}
