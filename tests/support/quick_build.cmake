# The test programs are compiled to build quickly rather than to run fast: what they run is
# mostly the product's libraries, which are compiled as the product is. Line tables stay, for
# the backtraces and the sanitizers' reports.
add_compile_options(-Og $<$<CONFIG:RelWithDebInfo,Debug>:-g1>)
