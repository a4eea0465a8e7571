#pragma once
// The encoding of the x87 extended real and the two steps every operation of SoftExtended
// shares: taking an operand apart into sign, exponent and a normalised significand, and
// rounding an exact result (significand plus the bits below it) back into the encoding.
#include <bit>
#include <cstdint>

namespace soft_extended {

// The encoding as the x87 unit stores it: the significand with its integer bit, then the sign
// and the biased exponent in 16 bits. Only the encodings the unit itself produces are used:
// a nonzero exponent always comes with the integer bit set.
struct Bits {
    uint64_t significand = 0;
    uint16_t signExponent = 0;
};

inline constexpr int32_t kBias = 16383;
inline constexpr uint16_t kExponentMask = 0x7FFF;
inline constexpr uint16_t kSignBit = 0x8000;
inline constexpr uint64_t kIntegerBit = uint64_t{1} << 63;
inline constexpr uint64_t kQuietBit = uint64_t{1} << 62;
// What an invalid operation (0 x inf, inf - inf, 0 / 0, inf / inf) gives on the x87 unit.
inline constexpr Bits kIndefinite{kIntegerBit | kQuietBit, 0xFFFF};

constexpr uint16_t Sign(bool negative) { return negative ? kSignBit : 0; }
constexpr bool IsNegative(Bits a) { return (a.signExponent & kSignBit) != 0; }
constexpr uint16_t ExponentField(Bits a) { return a.signExponent & kExponentMask; }
constexpr bool IsNaN(Bits a) { return ExponentField(a) == kExponentMask && a.significand != kIntegerBit; }
constexpr bool IsInfinite(Bits a) { return ExponentField(a) == kExponentMask && a.significand == kIntegerBit; }
constexpr bool IsZero(Bits a) { return ExponentField(a) == 0 && a.significand == 0; }
constexpr bool IsFinite(Bits a) { return ExponentField(a) != kExponentMask; }

constexpr Bits Zero(bool negative) { return {0, Sign(negative)}; }
constexpr Bits Infinity(bool negative) { return {kIntegerBit, uint16_t(Sign(negative) | kExponentMask)}; }

// A finite nonzero value as significand x 2^(exponent - 63), the significand's top bit set.
// The exponent may lie far outside the encoding's range while a result is being formed.
struct Unpacked {
    bool negative;
    int32_t exponent;
    uint64_t significand;
};

constexpr Unpacked Unpack(Bits a) {
    const int32_t field = ExponentField(a);
    // A denormal has the scale of the smallest normal exponent, without the integer bit.
    const int shift = std::countl_zero(a.significand);
    return {IsNegative(a), (field == 0 ? 1 : field) - kBias - shift, a.significand << shift};
}

// A 128-bit unsigned value in two halves.
struct Wide {
    uint64_t high;
    uint64_t low;
};

// Shifts right by n bits; any 1 shifted out is kept in the lowest bit (the sticky bit), which
// is enough to round correctly while 62 or more bits lie between it and the rounding position.
constexpr Wide ShiftRightSticky(Wide v, int n) {
    if (n == 0) return v;
    if (n < 64) return {v.high >> n, (v.high << (64 - n)) | (v.low >> n) | uint64_t((v.low << (64 - n)) != 0)};
    if (n == 64) return {0, v.high | uint64_t(v.low != 0)};
    if (n < 128)
        return {0, (v.high >> (n - 64)) | uint64_t((v.high << (128 - n)) != 0 || v.low != 0)};
    return {0, uint64_t((v.high | v.low) != 0)};
}

constexpr Wide ShiftLeft(Wide v, int n) {
    if (n == 0) return v;
    if (n < 64) return {(v.high << n) | (v.low >> (64 - n)), v.low << n};
    return {v.low << (n - 64), 0};
}

// The exact value sig.high x 2^(exponent - 63), with sig.low the bits below the significand
// (sig.high's top bit set), rounded to the nearest encoding, ties to even. A value below the
// normal range loses bits to become a denormal before it is rounded, as on the x87 unit;
// one that rounds past the largest finite value becomes infinity.
constexpr Bits RoundToEncoding(bool negative, int32_t exponent, Wide sig) {
    int32_t field = exponent + kBias;
    if (field < 1) {
        sig = ShiftRightSticky(sig, 1 - field);
        field = 0;
    }
    const bool up = sig.low > kIntegerBit || (sig.low == kIntegerBit && (sig.high & 1) != 0);
    uint64_t significand = sig.high;
    if (up) {
        ++significand;
        if (significand == 0) {  // 0xFF..FF rounded up: the next binade
            significand = kIntegerBit;
            ++field;
        } else if (field == 0 && (significand & kIntegerBit) != 0) {
            field = 1;  // the largest denormal rounded up to the smallest normal
        }
    }
    if (field >= kExponentMask) return Infinity(negative);
    return {significand, uint16_t(Sign(negative) | field)};
}

}  // namespace soft_extended
