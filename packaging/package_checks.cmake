# Read by cpack before it packs: a Debian package lives in /usr, and the
# paths written into its files (the desktop entry's Exec, the host
# manifests) are the configured prefix's.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_PACKAGING_INSTALL_PREFIX STREQUAL "/usr")
  message(FATAL_ERROR "The Debian package needs a build configured with "
    "-DCMAKE_INSTALL_PREFIX=/usr; this one has ${CPACK_PACKAGING_INSTALL_PREFIX}")
endif()
