# The test programs are compiled to build quickly rather than to run fast: what they run is
# mostly the product's libraries, which are compiled as the product is. Line tables stay, for
# the backtraces and the sanitizers' reports. Clang's -Og is its -O1, which under the sanitizers
# takes more than twice as long as -O0.
add_compile_options($<IF:$<CXX_COMPILER_ID:Clang>,-O0,-Og> $<$<CONFIG:RelWithDebInfo,Debug>:-g1>)
