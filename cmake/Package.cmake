# The installed layout, under the prefix: bin/pelqa, lib/vst/pelqa.so (where
# Linux hosts look for VST plug-ins), share/pelqa/demo.mid and the manual
# page share/man/man1/pelqa.1.gz. `cpack -G DEB` packs the same files for
# /usr into pelqa_VERSION_ARCH.deb.
install(TARGETS pelqa LIBRARY DESTINATION lib/vst)
install(TARGETS pelqa_cli RUNTIME DESTINATION bin)
install(FILES ${PROJECT_SOURCE_DIR}/tools/demo/demo.mid DESTINATION share/pelqa)

# Debian wants manual pages compressed, without a time stamp (-n).
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/pelqa.1.gz
  COMMAND ${GZIP} -9nc ${PROJECT_SOURCE_DIR}/docs/pelqa.1 > ${CMAKE_BINARY_DIR}/pelqa.1.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/pelqa.1)
add_custom_target(pelqa_man ALL DEPENDS ${CMAKE_BINARY_DIR}/pelqa.1.gz)
install(FILES ${CMAKE_BINARY_DIR}/pelqa.1.gz DESTINATION share/man/man1)

execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE PELQA_DEB_ARCH
  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT PELQA_DEB_ARCH)
  set(PELQA_DEB_ARCH amd64)
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelqa)
set(CPACK_PACKAGE_VENDOR "Tenvik Software")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "32-voice subtractive synthesizer (VST 2.4 plug-in and JACK program)")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tenvik Software <pelqa@tenvik.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${PELQA_DEB_ARCH})
set(CPACK_DEBIAN_FILE_NAME pelqa_${PROJECT_VERSION}_${PELQA_DEB_ARCH}.deb)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # Depends: from dpkg-shlibdeps
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "PELQA is a 32-voice subtractive synthesizer with 99 programs. The package\n holds the VST 2.4 plug-in (/usr/lib/vst/pelqa.so) and the pelqa program,\n which renders MIDI files through it and plays it live as a JACK client.")
set(CPACK_STRIP_FILES ON)
include(CPack)
