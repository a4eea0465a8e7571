#pragma once
// The 80-bit extended real of the x87 unit, computed with integer operations, for targets
// whose long double is another format (quad on wasm and aarch64, double on macOS on ARM).
// The plate's pixel positions depend on the last bit of its products (190 x 0.15 lies just
// above 28.5 in this format and exactly on it in quad), so the results must equal the x87
// unit's bit for bit: a 64-bit significand with an explicit integer bit, the 15-bit exponent
// with bias 16383, every result rounded to nearest with ties to even, gradual underflow to
// denormals, overflow to infinity, and NaNs chosen and quieted as the x87 unit does.
#include <concepts>
#include <cstdint>

#include "soft_extended_core.h"

class SoftExtended {
public:
    constexpr SoftExtended() = default;  // +0

    // Every integer up to 64 bits is exact.
    template <std::integral I>
    constexpr SoftExtended(I value) : SoftExtended(soft_extended::FromInteger(value)) {}
    // Every double is exact, as when the x87 unit loads one; a signalling NaN comes back quiet.
    constexpr SoftExtended(double value) : SoftExtended(soft_extended::FromDouble(value)) {}
    // A long double is another format on the targets this type is for: converting it would
    // round the value once more, which is what this type exists to avoid.
    SoftExtended(long double) = delete;

    constexpr explicit SoftExtended(soft_extended::Bits bits) : bits_(bits) {}
    static constexpr SoftExtended FromBits(uint16_t signExponent, uint64_t significand) {
        return SoftExtended(soft_extended::Bits{significand, signExponent});
    }
    constexpr uint16_t signExponent() const { return bits_.signExponent; }
    constexpr uint64_t significand() const { return bits_.significand; }

    friend constexpr SoftExtended operator+(SoftExtended a, SoftExtended b) {
        return SoftExtended(soft_extended::Add(a.bits_, b.bits_, false));
    }
    friend constexpr SoftExtended operator-(SoftExtended a, SoftExtended b) {
        return SoftExtended(soft_extended::Add(a.bits_, b.bits_, true));
    }
    friend constexpr SoftExtended operator*(SoftExtended a, SoftExtended b) {
        return SoftExtended(soft_extended::Multiply(a.bits_, b.bits_));
    }
    friend constexpr SoftExtended operator/(SoftExtended a, SoftExtended b) {
        return SoftExtended(soft_extended::Divide(a.bits_, b.bits_));
    }
    friend constexpr SoftExtended operator-(SoftExtended a) {
        return SoftExtended(soft_extended::Negate(a.bits_));
    }

    friend constexpr bool operator==(SoftExtended a, SoftExtended b) {
        return soft_extended::Compare(a.bits_, b.bits_) == soft_extended::Order::kEqual;
    }
    friend constexpr bool operator<(SoftExtended a, SoftExtended b) {
        return soft_extended::Compare(a.bits_, b.bits_) == soft_extended::Order::kLess;
    }
    friend constexpr bool operator>(SoftExtended a, SoftExtended b) { return b < a; }
    friend constexpr bool operator<=(SoftExtended a, SoftExtended b) { return a < b || a == b; }
    friend constexpr bool operator>=(SoftExtended a, SoftExtended b) { return b <= a; }

    // The nearest integer, an exact half to the even neighbour; false when the value is not
    // finite or the integer does not fit 64 bits.
    friend constexpr bool RoundHalfEven(SoftExtended a, int64_t& result) {
        return soft_extended::RoundHalfEven(a.bits_, result);
    }

private:
    soft_extended::Bits bits_{};
};
