# Writes the Debian package's copyright file and changelog, and the gzipped
# manual page; the build runs it before CPack packs them:
#   cmake -DSOURCE_DIR=<repository> -DOUTPUT_DIR=<folder> -DMANUAL_PAGE=<torvane-render.1>
#         -DPROJECT_VERSION=<version> -DTORVANE_PACKAGE_MAINTAINER=<name <address>> -P PackageDocs.cmake

cmake_minimum_required(VERSION 3.22)

foreach(variable SOURCE_DIR OUTPUT_DIR MANUAL_PAGE PROJECT_VERSION TORVANE_PACKAGE_MAINTAINER)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "PackageDocs.cmake needs -D${variable}=...")
    endif()
endforeach()

file(MAKE_DIRECTORY "${OUTPUT_DIR}")

# The machine-readable copyright file carries the licence's text from LICENSE,
# the one copy in the repository, as a Debian field: each line indented by a
# space, and empty lines as " .".
file(READ "${SOURCE_DIR}/LICENSE" licence)
string(FIND "${licence}" "                   GNU AFFERO GENERAL PUBLIC LICENSE" licence_start)
if(licence_start EQUAL -1)
    message(FATAL_ERROR "LICENSE: the GNU AGPL's title is not where it was")
endif()
string(SUBSTRING "${licence}" ${licence_start} -1 licence)
string(REGEX REPLACE "[ \n]+$" "" licence "${licence}")
string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REGEX REPLACE "\n" "\n " AGPL_TEXT " ${licence}")
configure_file("${SOURCE_DIR}/packaging/copyright.in" "${OUTPUT_DIR}/copyright" @ONLY)

# Debian's changelog names the release; the date is the build's, or the one
# SOURCE_DATE_EPOCH gives for a reproducible build.
string(TIMESTAMP TORVANE_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file("${SOURCE_DIR}/packaging/changelog.in" "${OUTPUT_DIR}/changelog" @ONLY)

# Debian compresses both with gzip's highest level and without a time stamp,
# so that the same text makes the same file.
foreach(file "${OUTPUT_DIR}/changelog" "${MANUAL_PAGE}")
    get_filename_component(name "${file}" NAME)
    execute_process(COMMAND gzip -9 -n -c "${file}" OUTPUT_FILE "${OUTPUT_DIR}/${name}.gz" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
