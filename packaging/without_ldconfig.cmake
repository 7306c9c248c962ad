# Run by cpack once the package is made. CPack's DEB generator gives a
# package postinst and postrm scripts that run ldconfig whenever an ELF
# shared object lies below /usr/lib, the views' module in /usr/lib/noeda
# too, which the program opens by its path and no linker searches. Nothing
# else needs a maintainer script (dpkg's triggers refresh the icon, menu and
# manual caches), so the package is packed again without those two.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  set(tree ${CPACK_TOPLEVEL_DIRECTORY}/without-ldconfig)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb --raw-extract ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  set(removed FALSE)
  foreach(script postinst postrm)
    set(path ${tree}/DEBIAN/${script})
    if(EXISTS ${path})
      file(READ ${path} text)
      # Only CPack's own script, never one the project ships.
      if(text MATCHES "^#!/bin/sh\n\nset -e\n\nif \\[ \"\\$1\" = \"[a-z]+\" \\]; then\n\tldconfig\nfi\n$")
        file(REMOVE ${path})
        set(removed TRUE)
      endif()
    endif()
  endforeach()
  if(removed)
    execute_process(COMMAND dpkg-deb --root-owner-group -Z${CPACK_DEBIAN_COMPRESSION_TYPE}
      --build ${tree} ${package} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  endif()
  file(REMOVE_RECURSE ${tree})
endforeach()
