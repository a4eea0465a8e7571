# Debian's build flags, all hardening on: sourced by scripts/build.sh and scripts/package.sh, so
# that the native build is compiled as the package is and the package can be made from it.
# Sets CXXFLAGS and LDFLAGS for the next configure of a new tree.
DEB_BUILD_MAINT_OPTIONS=hardening=+all
export DEB_BUILD_MAINT_OPTIONS
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS
