# The Debian package: `cpack -G DEB` in a configured build folder, or
# scripts/package.sh, which makes a hardened, stripped Release build for it.

include(GNUInstallDirs)

# A stripped install (CPack's) also drops the compilers' .comment notes, as
# Debian's own packages do; strip alone keeps them.
foreach(program stickweave pulsecaster pulsecatcher)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${program}>\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endforeach()

# Debian's documentation folder is named after the package, not the project.
set(STICKWEAVE_PACKAGE_DOC_DIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/stickweave")
install(FILES "${CMAKE_SOURCE_DIR}/packaging/debian/copyright" DESTINATION "${STICKWEAVE_PACKAGE_DOC_DIR}")
# The lintian tags left on purpose, each with its reason.
install(FILES "${CMAKE_SOURCE_DIR}/packaging/debian/lintian-overrides"
  DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides" RENAME stickweave)

# A Debian changelog is compressed with gzip -9n: no name or time stamp in the
# header, so the same source gives the same bytes.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(STICKWEAVE_CHANGELOG_GZ "${CMAKE_BINARY_DIR}/packaging/changelog.gz")
add_custom_command(OUTPUT "${STICKWEAVE_CHANGELOG_GZ}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/packaging"
  COMMAND sh -c "\"$0\" -9nc \"$1\" > \"$2\"" "${GZIP_PROGRAM}"
    "${CMAKE_SOURCE_DIR}/packaging/debian/changelog" "${STICKWEAVE_CHANGELOG_GZ}"
  DEPENDS "${CMAKE_SOURCE_DIR}/packaging/debian/changelog"
  COMMENT "Compressing the Debian changelog"
  VERBATIM)
add_custom_target(stickweave_changelog ALL DEPENDS "${STICKWEAVE_CHANGELOG_GZ}")
# The version has no Debian revision, so dpkg takes the package as native,
# and lintian expects a native package's changelog as changelog.gz.
install(FILES "${STICKWEAVE_CHANGELOG_GZ}" DESTINATION "${STICKWEAVE_PACKAGE_DOC_DIR}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME stickweave)
# Set in full: CPack's default keeps three numbers and drops the build number.
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_DEBIAN_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_VENDOR "The Stickweave developers")
set(CPACK_PACKAGE_CONTACT "The Stickweave developers <support@stickweave.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://stickweave.org")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turns joysticks, voice and network triggers into virtual input devices")
# The long description; CPack puts the summary above it and indents each line.
# "." makes an empty line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Stickweave turns physical input (joysticks, throttles, pedals, gamepads, a 3D
mouse, spoken phrases, UDP and TCP trigger messages) into the output of a
virtual joystick, virtual mice and a virtual keyboard, driven by macros and
response curves kept in profiles.
.
Two companion tools come with it: pulsecaster sends test datagrams to its UDP
trigger server, and pulsecatcher shows the datagrams its scripts send.")

# dpkg-shlibdeps finds the linked libraries; what is opened at run time or
# called as a program it cannot see: xdg-open, Qt's SVG plugins (the window
# icons), libspnav (the 3D mouse) and the speech model.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6svg6, libspnav0, pocketsphinx-en-us")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "spacenavd")

set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Maintainer scripts, where the source tree has them.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "")
foreach(script preinst postinst prerm postrm)
  if(EXISTS "${CMAKE_SOURCE_DIR}/packaging/debian/${script}")
    list(APPEND CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${CMAKE_SOURCE_DIR}/packaging/debian/${script}")
  endif()
endforeach()

set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/package")
include(CPack)
