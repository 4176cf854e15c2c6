# What the Debian package installs, and the package CPack makes of it
# (scripts/package.sh runs CPack; the release archive is laid out from the
# same build). Paths are under the install prefix, /usr in the package.

set(TORVANE_PACKAGE_MAINTAINER "Kelmor Audio <packages@kelmor-audio.example>")
set(torvane_package_docs "${CMAKE_BINARY_DIR}/packaging")

get_target_property(torvane_vst3_bundle Torvane_VST3 JUCE_PLUGIN_ARTEFACT_FILE)
get_target_property(torvane_lv2_bundle Torvane_LV2 JUCE_PLUGIN_ARTEFACT_FILE)

# The plug-in folders that VST3 and LV2 hosts on Linux search.
install(DIRECTORY "${torvane_vst3_bundle}" DESTINATION lib/vst3)
install(DIRECTORY "${torvane_lv2_bundle}" DESTINATION lib/lv2)
# The VST3 factory presets, in the shared folder VST3 hosts look in.
install(DIRECTORY "${TORVANE_VST3_PRESETS_DIR}/" DESTINATION share/vst3/presets)
install(TARGETS torvane-render RUNTIME DESTINATION bin)
install(FILES "${torvane_package_docs}/torvane-render.1.gz" DESTINATION share/man/man1)
install(FILES README.md LICENSE THIRD_PARTY.md "${torvane_package_docs}/copyright"
              "${torvane_package_docs}/changelog.gz"
        DESTINATION share/doc/torvane)

# The plug-in modules are installed as files, which CPack's stripping leaves
# alone, and as the linker made them, executable. They are stripped here as
# Debian strips libraries (the tool too: CPack's stripping keeps sections that
# only the build needs), and made non-executable, as shared objects are installed.
install(CODE [[
    set(modules lib/vst3/Torvane.vst3/Contents/x86_64-linux/Torvane.so lib/lv2/Torvane.lv2/libTorvane.so)
    foreach(binary ${modules} bin/torvane-render)
        set(binary "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${binary}")
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND strip --remove-section=.comment --remove-section=.note --strip-unneeded "${binary}"
                            COMMAND_ERROR_IS_FATAL ANY)
        endif()
        if(NOT binary MATCHES "/bin/")
            file(CHMOD "${binary}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
        endif()
    endforeach()
]])

# The release archive's installer, which names the version it installs.
configure_file(packaging/install.sh.in "${torvane_package_docs}/install.sh" @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

add_custom_target(torvane-package-docs
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUTPUT_DIR=${torvane_package_docs}
        -DMANUAL_PAGE=${TORVANE_RENDER_MANUAL_PAGE} -DPROJECT_VERSION=${PROJECT_VERSION}
        -DTORVANE_PACKAGE_MAINTAINER=${TORVANE_PACKAGE_MAINTAINER}
        -P ${PROJECT_SOURCE_DIR}/packaging/PackageDocs.cmake
    DEPENDS torvane-render
    VERBATIM)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME torvane)
set(CPACK_PACKAGE_VENDOR "Kelmor Audio")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TORVANE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kelmor-audio.example/plugins/torvane")
# The dependencies are what dpkg-shlibdeps finds the binaries need.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "peak shaper and loudness clipper (VST3 and LV2 plug-ins)")
# CPack puts the summary above it and indents it as a Debian field.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Torvane raises the signal by an input gain, removes subsonic content,
pushes it into one of three clip curves (Soft, Hard, Punch), drives the
result into a hard ceiling and blends it with the dry signal, optionally at
2x, 4x or 8x oversampling. The package installs a VST3 and an LV2 plug-in
for Linux audio hosts, and torvane-render, a command-line tool that renders
audio files through either and measures their loudness and true peak
(EBU R 128).")
include(CPack)
