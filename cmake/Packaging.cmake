# Install rules and the Debian package (cpack -G DEB). Included from the top CMakeLists after
# every program target exists; a program is named here once and brings its manual page along.

include(GNUInstallDirs)

set(ZORV_PACKAGE_CONTACT "ZORV project <zorv@example.org>" CACHE STRING "Maintainer of the Debian package")
set(ZORV_HOMEPAGE "https://zorv.example.org" CACHE STRING "The project's web site, where the screenshots lie")
set(ZORV_PACKAGING_SOURCE ${CMAKE_SOURCE_DIR}/packaging)
set(ZORV_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${ZORV_PACKAGING_OUT})

# Debian wants manual pages and changelogs compressed with gzip -9 and without a time stamp, so
# that the same sources always give the same bytes. zorv_gzip(NAME OUT): the file NAME of the
# packaging folder, compressed.
function(zorv_gzip name out)
  add_custom_command(OUTPUT ${ZORV_PACKAGING_OUT}/${name}.gz
                     COMMAND gzip -9nkf ${name}
                     WORKING_DIRECTORY ${ZORV_PACKAGING_OUT}
                     DEPENDS ${ZORV_PACKAGING_OUT}/${name})
  set(${out} ${ZORV_PACKAGING_OUT}/${name}.gz PARENT_SCOPE)
endfunction()

function(zorv_gzipped template name out)
  configure_file(${template} ${ZORV_PACKAGING_OUT}/${name} @ONLY)
  zorv_gzip(${name} page)
  set(${out} ${page} PARENT_SCOPE)
endfunction()

# zorv_install_program(TARGET [MANUAL PAGE]): the program into bin/ and its manual page,
# packaging/TARGET.1.in, into section 1. With MANUAL the program shares PAGE's manual page
# (installed as a link to it). Targets this build leaves out are skipped.
function(zorv_install_program target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "MANUAL" "")
  if(NOT TARGET ${target})
    return()
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The compilers' names and versions (.comment) are of no use in an installed program, and
  # strip keeps them: taken out as Debian's own packages do.
  if(CMAKE_OBJCOPY)
    add_custom_command(TARGET ${target} POST_BUILD COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment
                                                           $<TARGET_FILE:${target}>)
  endif()
  set(man_dir ${CMAKE_INSTALL_MANDIR}/man1)
  if(arg_MANUAL)
    file(CREATE_LINK ${arg_MANUAL}.1.gz ${ZORV_PACKAGING_OUT}/${target}.1.gz SYMBOLIC)
    install(FILES ${ZORV_PACKAGING_OUT}/${target}.1.gz DESTINATION ${man_dir})
  else()
    zorv_gzipped(${ZORV_PACKAGING_SOURCE}/${target}.1.in ${target}.1 page)
    add_custom_target(${target}_manual ALL DEPENDS ${page})
    install(FILES ${page} DESTINATION ${man_dir})
  endif()
endfunction()

zorv_install_program(zorv-replay)
zorv_install_program(zorv-shape)
zorv_install_program(ZORV)
zorv_install_program(ZORVH MANUAL ZORV)

# The window programs appear in the desktop's menu, with an icon drawn here in the colours of the
# colour build. The PNG sizes are rendered from the SVG at build time.
if(TARGET ZORV)
  install(FILES ${ZORV_PACKAGING_SOURCE}/zorv.desktop ${ZORV_PACKAGING_SOURCE}/zorvh.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # Shape files as a type of their own, so that a file manager offers both programs for them.
  install(FILES ${ZORV_PACKAGING_SOURCE}/zorv-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
          RENAME zorv.xml)
  # The software centre's entry, its releases those of CHANGELOG.md.
  include(${CMAKE_SOURCE_DIR}/cmake/metainfo_releases.cmake)
  zorv_metainfo_releases(${CMAKE_SOURCE_DIR}/CHANGELOG.md ZORV_METAINFO_RELEASES)
  string(REGEX REPLACE "^.*<([^>]+)>.*$" "\\1" ZORV_UPDATE_CONTACT "${ZORV_PACKAGE_CONTACT}")
  configure_file(${ZORV_PACKAGING_SOURCE}/zorv.metainfo.xml.in ${ZORV_PACKAGING_OUT}/org.example.zorv.metainfo.xml
                 @ONLY)
  install(FILES ${ZORV_PACKAGING_OUT}/org.example.zorv.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  set(icon_root ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  install(FILES ${ZORV_PACKAGING_SOURCE}/zorv.svg DESTINATION ${icon_root}/scalable/apps)
  find_program(ZORV_RSVG_CONVERT rsvg-convert)
  if(ZORV_RSVG_CONVERT)
    set(icons)
    foreach(size 48 128 256)
      set(png ${ZORV_PACKAGING_OUT}/icon-${size}/zorv.png)
      add_custom_command(OUTPUT ${png}
                         COMMAND ${CMAKE_COMMAND} -E make_directory ${ZORV_PACKAGING_OUT}/icon-${size}
                         COMMAND ${ZORV_RSVG_CONVERT} -w ${size} -h ${size} -o ${png}
                                 ${ZORV_PACKAGING_SOURCE}/zorv.svg
                         DEPENDS ${ZORV_PACKAGING_SOURCE}/zorv.svg
                         COMMENT "Rendering the ${size}x${size} icon")
      list(APPEND icons ${png})
      install(FILES ${png} DESTINATION ${icon_root}/${size}x${size}/apps)
    endforeach()
    add_custom_target(zorv_icons ALL DEPENDS ${icons})
  else()
    message(STATUS "Icon PNGs left out (the SVG is installed): rsvg-convert (librsvg2-bin) is needed")
  endif()
endif()

# The package's changelog is CHANGELOG.md's releases.
include(${CMAKE_SOURCE_DIR}/cmake/debian_changelog.cmake)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG.md)
zorv_debian_changelog(${CMAKE_SOURCE_DIR}/CHANGELOG.md ${PROJECT_VERSION} "${ZORV_PACKAGE_CONTACT}"
                      ${ZORV_PACKAGING_OUT}/changelog)
zorv_gzip(changelog page)
add_custom_target(zorv_changelog ALL DEPENDS ${page})
install(FILES ${ZORV_PACKAGING_SOURCE}/copyright ${page} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The ZORV project")
set(CPACK_PACKAGE_CONTACT ${ZORV_PACKAGE_CONTACT})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "three-dimensional wireframe sketch pad")
# Lines of the long description stay within 80 columns, as Debian asks.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "A re-creation of a 1980s PC program for drawing wireframe figures in three\n"
       "dimensions with the keyboard: set points, draw lines, see the figure in\n"
       "perspective, turn it and save it to plain-text shape files. ZORV is the\n"
       "colour build (320x200, four colours), ZORVH the high-resolution build\n"
       "(640x200, two colours); zorv-replay runs either build headless from a key\n"
       "script and writes a picture of the screen; zorv-shape turns a shape file\n"
       "into a picture, SVG or a Wavefront OBJ model, and a model into a shape file.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
