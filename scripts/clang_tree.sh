# Configures build-clang/, the one clang tree of scripts/sanitize.sh and scripts/fuzz.sh: every
# target with AddressSanitizer and UndefinedBehaviorSanitizer and the fuzzers' coverage
# instrumentation. A Debug build, so the code's assertions hold under the suite and the fuzzers
# alike, optimised at -O1 so that the fuzzers do not crawl as at -O0. With line tables only: the
# sanitizers' reports need no more, and full debugging information slows the build a lot. Without
# the benchmarks: they run no test, and timings under the sanitizers would measure the sanitizers.
CC=clang CXX=clang++ cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-gline-tables-only -O1" -DDRELMIKS_SANITIZE=ON -DDRELMIKS_FUZZ=ON \
  -DDRELMIKS_BENCH=OFF >/dev/null
