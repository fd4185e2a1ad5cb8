# Install step: writes the desktop entry with the installed program's path in
# Exec, then refreshes the MIME and desktop caches of the prefix.  Run by
# `cmake --install` with UTILITY_DESKTOP_TEMPLATE, UTILITY_DESKTOP_ID and
# UTILITY_STAGE_DIR set.

set(program "${CMAKE_INSTALL_PREFIX}/bin/5293Utility")

# Inside the double quotes ", `, $ and \ take a backslash, and the key file's
# string rule then doubles every backslash; % is doubled so that no part of
# the path can act as a field code.
string(REPLACE "\\" "\\\\\\\\" quoted "${program}")
foreach(special "\"" "`" "$")
  string(REPLACE "${special}" "\\\\${special}" quoted "${quoted}")
endforeach()
string(REPLACE "%" "%%" quoted "${quoted}")

file(READ "${UTILITY_DESKTOP_TEMPLATE}" entry)
string(REPLACE "@EXEC@" "\"${quoted}\"" entry "${entry}")
file(WRITE "${UTILITY_STAGE_DIR}/${UTILITY_DESKTOP_ID}.desktop" "${entry}")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE
     FILES "${UTILITY_STAGE_DIR}/${UTILITY_DESKTOP_ID}.desktop")

# A staged install (DESTDIR, as a package build does) leaves the caches to
# the package manager; a direct install makes the new type usable at once.
if("$ENV{DESTDIR}" STREQUAL "")
  find_program(update_mime update-mime-database)
  find_program(update_desktop update-desktop-database)
  if(update_mime)
    execute_process(COMMAND "${update_mime}" "${CMAKE_INSTALL_PREFIX}/share/mime"
                    OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(update_desktop)
    execute_process(COMMAND "${update_desktop}" "${CMAKE_INSTALL_PREFIX}/share/applications"
                    OUTPUT_QUIET ERROR_QUIET)
  endif()
endif()
