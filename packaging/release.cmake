# Every release artifact, in one folder, release/ of this build: beside this
# build's Debian package, the game built again in folders of its own, static
# for x86-64 Linux and for arm64 Linux, each packed as a tarball, and for
# Windows, zipped; cpack's Debian package joins them, and SHA256SUMS covers
# them all (release-sums.cmake). Included from packaging/ for a native build.
include(ExternalProject)
set(GUESS_RELEASE_DIR ${PROJECT_BINARY_DIR}/release)
file(MAKE_DIRECTORY ${GUESS_RELEASE_DIR})

# The game built in release-NAME with the options given, with the little
# else that a build without tests makes.
function(release_build name)
  ExternalProject_Add(
    release_${name}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${PROJECT_BINARY_DIR}/release-${name}
    PREFIX ${PROJECT_BINARY_DIR}/release-${name}/external
    CMAKE_ARGS -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release ${ARGN}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
endfunction()

# A tarball of the game built in release-NAME, for the Linux of the machine
# MACHINE, with its README from README-MACHINE-linux.txt.
function(release_tarball name machine)
  set(package guess-${PROJECT_VERSION}-${machine}-linux)
  add_custom_target(
    release_${name}_tarball ALL
    COMMAND
      ${CMAKE_COMMAND} -DGAME=${PROJECT_BINARY_DIR}/release-${name}/guess
      -DMANPAGE=${CMAKE_CURRENT_BINARY_DIR}/guess.6 -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE
      -DREADME=${CMAKE_CURRENT_SOURCE_DIR}/README-${machine}-linux.txt -DNAME=${package}
      -DSTAGE=${PROJECT_BINARY_DIR}/release-${name}/tarball
      -DOUT=${GUESS_RELEASE_DIR}/${package}.tar.gz -DEPOCH=${GUESS_RELEASE_EPOCH}
      -DPROJECT_VERSION=${PROJECT_VERSION} -DGUESS_RANGE_TOP=${GUESS_RANGE_TOP} -P
      ${CMAKE_CURRENT_SOURCE_DIR}/tarball.cmake
    COMMENT "Packing ${package}.tar.gz"
    VERBATIM)
  add_dependencies(release_${name}_tarball release_${name})
endfunction()

# Stripped, as the Debian package's game is.
release_build(x86_64 -DGUESS_STATIC=ON -DCMAKE_EXE_LINKER_FLAGS=-s)
release_tarball(x86_64 x86_64)
release_build(aarch64 -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/aarch64-linux-gnu.cmake
              -DCMAKE_EXE_LINKER_FLAGS=-s)
release_tarball(aarch64 aarch64)

# The Windows zip, as the README makes it, and moved here.
set(windows_zip guess-${PROJECT_VERSION}-win64.zip)
release_build(windows -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake)
ExternalProject_Add_Step(
  release_windows zip
  COMMAND ${CMAKE_CPACK_COMMAND} -G ZIP
  COMMAND ${CMAKE_COMMAND} -E rename ${windows_zip} ${GUESS_RELEASE_DIR}/${windows_zip}
  WORKING_DIRECTORY <BINARY_DIR>
  DEPENDEES build
  ALWAYS ON)

# cpack, after it makes the Debian package, moves it beside the others and
# writes SHA256SUMS.
set(CPACK_GUESS_RELEASE_DIR ${GUESS_RELEASE_DIR})
list(APPEND CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/release-sums.cmake)
