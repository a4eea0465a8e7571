# The platform tests also cover the SDL key mapping and the real window on SDL's offscreen driver.
target_link_libraries(test_platform PRIVATE platform_sdl platform_web_keymap)
# The font the build rasterised, so the generator test can run fontgen on it again.
target_compile_definitions(test_platform PRIVATE DRELMIKS_FONT_FILE="${DRELMIKS_FONT}")
