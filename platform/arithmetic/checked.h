#pragma once
// Checked integer arithmetic: an operation whose result overflows its computation type is
// error 215; a value assigned to a variable whose range it does not fit is error 201.
// Operations are carried out in 32 bits (64 when an operand is 64-bit), as the integer types
// of the data model are 16- and 32-bit.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <utility>

#include "runerror.h"
#include "soft_extended.h"

// The value converted to T, or error 201 when it lies outside T's range.
template <std::integral T, std::integral V>
T Checked(V value) {
    if (!std::in_range<T>(value)) RunError(kErrorRange);
    return static_cast<T>(value);
}

namespace checked_detail {
template <class A, class B>
using Wide = std::conditional_t<(sizeof(A) > 4 || sizeof(B) > 4), int64_t, int32_t>;
}

template <std::integral A, std::integral B>
auto Add(A a, B b) {
    checked_detail::Wide<A, B> r;
    if (__builtin_add_overflow(a, b, &r)) RunError(kErrorOverflow);
    return r;
}
template <std::integral A, std::integral B>
auto Sub(A a, B b) {
    checked_detail::Wide<A, B> r;
    if (__builtin_sub_overflow(a, b, &r)) RunError(kErrorOverflow);
    return r;
}
template <std::integral A, std::integral B>
auto Mul(A a, B b) {
    checked_detail::Wide<A, B> r;
    if (__builtin_mul_overflow(a, b, &r)) RunError(kErrorOverflow);
    return r;
}

// Real to integer: the nearest integer, an exact half to the even neighbour. A value that is
// not finite or does not fit 64 bits is error 201 (it fits no variable of the system).
inline int64_t RoundEven(long double value) {
    if (!std::isfinite(value)) RunError(kErrorRange);
    // Well inside int64 the rounded value fits whatever it is, and llrintl is the fast way
    // (nearbyintl saves and restores the floating-point environment on every call).
    if (value > -0x1p62L && value < 0x1p62L) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
        // What llrintl does on the x87 unit, without the call into the maths library: store
        // the value rounded by the control word, which stays at nearest, ties to even.
        long long rounded;
        asm("fistpll %0" : "=m"(rounded) : "t"(value) : "st");
        return rounded;
#else
        return std::llrintl(value);  // nearest, ties to even
#endif
    }
    // Near the ends, rounded first, so the range is checked on the integer itself; 2^63 is
    // exact in any format.
    const long double rounded = std::nearbyintl(value);
    if (rounded >= 0x1p63L || rounded < -0x1p63L) RunError(kErrorRange);
    return static_cast<int64_t>(rounded);
}
// The same rule for the software extended real, the plate's real type on most targets.
inline int64_t RoundEven(SoftExtended value) {
    int64_t result = 0;
    if (!RoundHalfEven(value, result)) RunError(kErrorRange);
    return result;
}
