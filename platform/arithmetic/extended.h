#pragma once
// The real type of the plate's arithmetic: the x87 80-bit extended real. Where long double is
// that format, it is long double itself; elsewhere (and in a build configured with
// DRELMIKS_SOFT_EXTENDED, to run the tests on the software type) it is SoftExtended, which
// gives the same bits.
#include <cfloat>

#include "soft_extended.h"

#if !DRELMIKS_SOFT_EXTENDED && LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
#define DRELMIKS_NATIVE_EXTENDED 1
using Extended = long double;
#else
using Extended = SoftExtended;
#endif
