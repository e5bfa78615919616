# CPack's Debian generator, without the maintainer scripts it writes to run
# ldconfig: it writes them whenever a shared library lies in a subfolder of
# /usr/lib, but the suite's libraries in /usr/lib/brel are private, found by the
# programs through their RUNPATH, and ldconfig's cache has no business with them
# (lintian: postinst-has-useless-call-to-ldconfig). The package has no other
# use for a postinst or postrm: the desktop's caches are refreshed by the
# triggers of the packages that own them. CPack has no variable for this:
# the generator decides inside itself, after the project's CPack settings
# (CPACK_PROJECT_CONFIG_FILE included) are read, and
# CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA only puts scripts of our own in place of
# its own. Only a library deeper than a direct subfolder of /lib or /usr/lib
# (as in /usr/lib/<triplet>/brel) goes without, which would move every library
# of the package. CPack finds this file first on its module path and runs its own
# through it; dist/tests/package_test.sh checks that the package holds no
# maintainer script, should a later CMake stop reading this file.
include(${CMAKE_ROOT}/Modules/Internal/CPack/CPackDeb.cmake)
set(GEN_CPACK_DEBIAN_GENERATE_POSTINST 0)
set(GEN_CPACK_DEBIAN_GENERATE_POSTRM 0)
