#pragma once
// The operations of SoftExtended on the raw encoding: the four basic operations, negation,
// comparison and the conversions. Each forms the exact result (or enough of it to round
// correctly) in integers and rounds once, as the x87 unit does with its precision set to 64
// bits and rounding to nearest, the state every program starts in.
#include <bit>
#include <concepts>
#include <cstdint>

#include "soft_extended_bits.h"

namespace soft_extended {

constexpr bool IsSignalling(Bits a) { return IsNaN(a) && (a.significand & kQuietBit) == 0; }

// An operation with a NaN operand gives that NaN, quieted. Of two, the quiet one wins over a
// signalling one, then the larger significand, then the positive sign: the x87 unit's choice.
constexpr Bits PropagateNaN(Bits a, Bits b) {
    Bits chosen = a;
    if (!IsNaN(a)) {
        chosen = b;
    } else if (IsNaN(b)) {
        if (IsSignalling(a) != IsSignalling(b)) {
            chosen = IsSignalling(a) ? b : a;
        } else if (a.significand != b.significand) {
            chosen = a.significand > b.significand ? a : b;
        } else {
            chosen = IsNegative(a) ? b : a;
        }
    }
    chosen.significand |= kQuietBit;
    return chosen;
}

// The full 128-bit product of two 64-bit numbers, from 32-bit halves so that no target needs
// a 128-bit integer type.
constexpr Wide MultiplyWide(uint64_t a, uint64_t b) {
    const uint64_t mask = 0xFFFFFFFF;
    const uint64_t low = (a & mask) * (b & mask);
    const uint64_t cross1 = (a & mask) * (b >> 32);
    const uint64_t cross2 = (a >> 32) * (b & mask);
    const uint64_t high = (a >> 32) * (b >> 32);
    const uint64_t middle = (low >> 32) + (cross1 & mask) + (cross2 & mask);
    return {high + (cross1 >> 32) + (cross2 >> 32) + (middle >> 32), (low & mask) | (middle << 32)};
}

// n / divisor for a 128-bit n whose high half is below the divisor, the divisor's top bit
// set: the 64-bit quotient and the remainder. Long division in 32-bit digits, each digit
// estimated from the divisor's top half and corrected at most twice, so that no target needs
// a 128-bit integer type.
constexpr uint64_t DivideWide(Wide n, uint64_t divisor, uint64_t& remainder) {
    const uint64_t digit = uint64_t{1} << 32;
    const uint64_t divisorHigh = divisor >> 32, divisorLow = divisor & (digit - 1);
    const uint64_t nextDigits[2] = {n.low >> 32, n.low & (digit - 1)};
    uint64_t partial = n.high;  // below the divisor before each step
    uint64_t quotient = 0;
    for (const uint64_t next : nextDigits) {
        uint64_t q = partial / divisorHigh;
        uint64_t r = partial - q * divisorHigh;
        while (q >= digit || q * divisorLow > ((r << 32) | next)) {
            --q;
            r += divisorHigh;
            if (r >= digit) break;
        }
        partial = (partial << 32) + next - q * divisor;  // exact modulo 2^64, and below divisor
        quotient = (quotient << 32) | q;
    }
    remainder = partial;
    return quotient;
}

constexpr Bits Negate(Bits a) { return {a.significand, uint16_t(a.signExponent ^ kSignBit)}; }

// a + b, or a - b when subtract is set.
constexpr Bits Add(Bits a, Bits b, bool subtract) {
    if (IsNaN(a) || IsNaN(b)) return PropagateNaN(a, b);  // the NaN keeps its own sign
    if (subtract) b = Negate(b);
    if (IsInfinite(a) || IsInfinite(b)) {
        if (IsInfinite(a) && IsInfinite(b) && IsNegative(a) != IsNegative(b)) return kIndefinite;
        return IsInfinite(a) ? a : b;
    }
    if (IsZero(b)) return IsZero(a) ? Zero(IsNegative(a) && IsNegative(b)) : a;
    if (IsZero(a)) return b;

    Unpacked x = Unpack(a), y = Unpack(b);
    if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand)) {
        const Unpacked t = x;
        x = y;
        y = t;
    }
    // |x| >= |y|: y is aligned to x, the bits it loses below 128 kept as the sticky bit.
    const Wide smaller = ShiftRightSticky({y.significand, 0}, x.exponent - y.exponent);
    if (x.negative == y.negative) {
        Wide sum{x.significand + smaller.high, smaller.low};
        if (sum.high < x.significand) {  // carried into a 65th bit
            sum = ShiftRightSticky(sum, 1);
            sum.high |= kIntegerBit;
            ++x.exponent;
        }
        return RoundToEncoding(x.negative, x.exponent, sum);
    }
    Wide difference{x.significand - smaller.high - (smaller.low != 0), uint64_t(0) - smaller.low};
    if (difference.high == 0 && difference.low == 0) return Zero(false);  // x - x is +0
    // When more than one bit cancels, y was shifted by at most one bit and nothing was lost.
    const int shift = difference.high != 0 ? std::countl_zero(difference.high)
                                           : 64 + std::countl_zero(difference.low);
    return RoundToEncoding(x.negative, x.exponent - shift, ShiftLeft(difference, shift));
}

constexpr Bits Multiply(Bits a, Bits b) {
    if (IsNaN(a) || IsNaN(b)) return PropagateNaN(a, b);
    const bool negative = IsNegative(a) != IsNegative(b);
    if (IsInfinite(a) || IsInfinite(b)) return IsZero(a) || IsZero(b) ? kIndefinite : Infinity(negative);
    if (IsZero(a) || IsZero(b)) return Zero(negative);

    const Unpacked x = Unpack(a), y = Unpack(b);
    Wide product = MultiplyWide(x.significand, y.significand);  // in [2^126, 2^128)
    int32_t exponent = x.exponent + y.exponent;
    if ((product.high & kIntegerBit) != 0) {
        ++exponent;
    } else {
        product = ShiftLeft(product, 1);
    }
    return RoundToEncoding(negative, exponent, product);
}

constexpr Bits Divide(Bits a, Bits b) {
    if (IsNaN(a) || IsNaN(b)) return PropagateNaN(a, b);
    const bool negative = IsNegative(a) != IsNegative(b);
    if (IsInfinite(a)) return IsInfinite(b) ? kIndefinite : Infinity(negative);
    if (IsInfinite(b)) return Zero(negative);
    if (IsZero(b)) return IsZero(a) ? kIndefinite : Infinity(negative);
    if (IsZero(a)) return Zero(negative);

    const Unpacked x = Unpack(a), y = Unpack(b);
    // The significands' quotient lies in [1/2, 2). From 1 on it has a leading 1 and 64 bits
    // below it, the last of which becomes the rounding bit.
    const bool leading = x.significand >= y.significand;
    uint64_t remainder = 0;
    const uint64_t quotient =
        DivideWide({leading ? x.significand - y.significand : x.significand, 0}, y.significand, remainder);
    if (leading) {
        const Wide sig{kIntegerBit | (quotient >> 1),
                       ((quotient & 1) != 0 ? kIntegerBit : 0) | uint64_t(remainder != 0)};
        return RoundToEncoding(negative, x.exponent - y.exponent, sig);
    }
    // The remainder against half the divisor gives the bits below the quotient.
    uint64_t below = 0;
    if (remainder != 0) {
        const uint64_t rest = y.significand - remainder;
        below = remainder > rest ? kIntegerBit | 1 : remainder == rest ? kIntegerBit : 1;
    }
    return RoundToEncoding(negative, x.exponent - y.exponent - 1, {quotient, below});
}

enum class Order { kLess, kEqual, kGreater, kUnordered };

constexpr Order Compare(Bits a, Bits b) {
    if (IsNaN(a) || IsNaN(b)) return Order::kUnordered;
    if (IsZero(a) && IsZero(b)) return Order::kEqual;  // +0 == -0
    if (IsNegative(a) != IsNegative(b)) return IsNegative(a) ? Order::kLess : Order::kGreater;
    // Same sign: the magnitudes order as (exponent field, significand), infinity included.
    const uint16_t ea = ExponentField(a), eb = ExponentField(b);
    if (ea == eb && a.significand == b.significand) return Order::kEqual;
    const bool magnitudeLess = ea < eb || (ea == eb && a.significand < b.significand);
    return magnitudeLess != IsNegative(a) ? Order::kLess : Order::kGreater;
}

template <std::integral I>
constexpr Bits FromInteger(I value) {
    if (value == 0) return Zero(false);
    const bool negative = value < 0;
    // uint64_t(value) wraps a negative value modulo 2^64, so its negation is the magnitude.
    const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    const int shift = std::countl_zero(magnitude);
    return {magnitude << shift, uint16_t(Sign(negative) | (63 - shift + kBias))};
}

constexpr Bits FromDouble(double value) {
    const uint64_t bits = __builtin_bit_cast(uint64_t, value);
    const bool negative = (bits >> 63) != 0;
    const int32_t field = int32_t((bits >> 52) & 0x7FF);
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    if (field == 0x7FF) {
        if (fraction == 0) return Infinity(negative);
        return {kIntegerBit | kQuietBit | (fraction << 11), uint16_t(Sign(negative) | kExponentMask)};
    }
    if (field == 0 && fraction == 0) return Zero(negative);
    // A double denormal is a normal number here.
    const int shift = field == 0 ? std::countl_zero(fraction) : 11;
    const int32_t exponent = field == 0 ? -1011 - shift : field - 1023;  // of the top bit
    const uint64_t significand = field == 0 ? fraction << shift : kIntegerBit | (fraction << 11);
    return {significand, uint16_t(Sign(negative) | (exponent + kBias))};
}

// The nearest integer, an exact half to the even one; false when not finite or outside int64.
constexpr bool RoundHalfEven(Bits a, int64_t& result) {
    if (!IsFinite(a)) return false;
    if (IsZero(a)) {
        result = 0;
        return true;
    }
    const Unpacked x = Unpack(a);
    if (x.exponent >= 63) {  // 2^63 or more in magnitude: only -2^63 itself fits
        if (x.exponent > 63 || !x.negative || x.significand != kIntegerBit) return false;
        result = INT64_MIN;
        return true;
    }
    uint64_t magnitude = 0;
    if (x.exponent >= -1) {  // 0.5 or more
        const int fractionBits = 63 - x.exponent;  // 1 to 64
        const uint64_t whole = fractionBits == 64 ? 0 : x.significand >> fractionBits;
        const uint64_t fraction = x.significand << (64 - fractionBits);  // top bit: the half
        const bool up = fraction > kIntegerBit || (fraction == kIntegerBit && (whole & 1) != 0);
        magnitude = whole + uint64_t(up);
    }
    if (magnitude > uint64_t(INT64_MAX) + uint64_t(x.negative)) return false;
    result = x.negative ? int64_t(uint64_t(0) - magnitude) : int64_t(magnitude);
    return true;
}

}  // namespace soft_extended
