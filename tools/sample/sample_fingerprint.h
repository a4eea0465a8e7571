#pragma once
// The sample data set known by the size and a hash of each of its two files, so that a program
// can recognise the set without making it: drelmiks-table calls an export of these bytes
// synthetic. Header only, so that knowing the set links nothing of the generator. Any change to
// the generator's output changes these numbers; the sample tests hold the two together.
#include <cstdint>
#include <string_view>

namespace sample {

// 64-bit FNV-1a, continued over pieces: Fnv1a(b, Fnv1a(a)) is the hash of a followed by b, so a
// file can be hashed a block at a time.
inline constexpr uint64_t kFnv1aStart = 0xCBF29CE484222325ull;
constexpr uint64_t Fnv1a(std::string_view bytes, uint64_t hash = kFnv1aStart) {
    for (const char c : bytes) hash = (hash ^ uint64_t(static_cast<unsigned char>(c))) * 0x100000001B3ull;
    return hash;
}

struct FileFingerprint {
    int64_t bytes = 0;
    uint64_t hash = kFnv1aStart;
    bool operator==(const FileFingerprint&) const = default;
};

// DRELMIKS.WN1: 3287 records of 81 bytes; DRELMIKS.WN2: 2160 records of 91 bytes.
inline constexpr FileFingerprint kDailyFingerprint{266247, 0x8766416C0E27A1EAull};
inline constexpr FileFingerprint kProfileFingerprint{196560, 0x76CEC5A9A3CA7310ull};

}  // namespace sample
