# Installs the build into a fresh prefix and checks that the program, its resources, the launcher and the
# icon arrive where the desktop looks for them. Run as: cmake -DBUILD_DIR=... -DPREFIX=... -P check-install.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}" RESULT_VARIABLE result
                OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(expected bin/sorvel share/sorvel/resources/language.json share/sorvel/resources/images/icon_status.png
                 share/sorvel/resources/strings/en/shell.json share/applications/sorvel.desktop
                 share/icons/hicolor/256x256/apps/sorvel.png)
  if(NOT EXISTS "${PREFIX}/${expected}")
    message(FATAL_ERROR "not installed: ${expected}")
  endif()
endforeach()
file(STRINGS "${PREFIX}/share/applications/sorvel.desktop" exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=sorvel")
  message(FATAL_ERROR "the launcher starts ${exec}")
endif()
find_program(VALIDATE desktop-file-validate)
if(VALIDATE)
  execute_process(COMMAND "${VALIDATE}" "${PREFIX}/share/applications/sorvel.desktop" RESULT_VARIABLE valid)
  if(NOT valid EQUAL 0)
    message(FATAL_ERROR "desktop-file-validate rejects the launcher")
  endif()
endif()
message(STATUS "installed: program, resources, launcher and icon")
