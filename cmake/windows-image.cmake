# The Windows image: the loader enters a start routine of its own, which calls
# play_game and ends the process with exit. No C runtime start-up is linked,
# and the image imports from three sets of the universal C runtime only.
# Included from the top directory when building for Windows.

enable_language(RC)
add_executable(guess src/game/start-win32.cpp src/console/console-win32.cpp
                     src/console/read_guess.cpp src/game/guess.rc)
set(manifest ${CMAKE_CURRENT_SOURCE_DIR}/src/game/guess.manifest)
set_source_files_properties(src/game/guess.rc PROPERTIES OBJECT_DEPENDS ${manifest})

# The image's compile options are in guess_options, which the top directory
# sets for Windows.

# Only the runtime's import library is linked, never the Windows libraries
# that CMake would add for any program.
set(CMAKE_CXX_STANDARD_LIBRARIES "")

# A console program that the loader enters at its own routine start, with no C
# runtime start-up, linked to the universal C runtime's import library alone
# (ucrt, which each such program names itself, ahead of its own libraries):
# the image, and the test program that draws secrets as the image does.
add_library(guess_bare_start INTERFACE)
target_link_options(guess_bare_start INTERFACE -nostartfiles -nostdlib -Wl,--entry=start
                    -Wl,--subsystem,console)

target_link_options(
  guess
  PRIVATE
  -s
  -Wl,--dynamicbase
  -Wl,--high-entropy-va
  -Wl,--nxcompat
  # Base relocations, so that the loader may move the image: for the
  # addresses in the input window, and for any absolute address to come.
  -Wl,--enable-reloc-section
  # Puts the unwind data with the read-only data; an addition to ld's own
  # script, not a replacement.
  -Wl,-T,${CMAKE_CURRENT_SOURCE_DIR}/cmake/windows-image.ld
  # No time stamp, so that every build of the same sources is the same bytes.
  -Wl,--no-insert-timestamp
  # Drops the import library's jump stubs for the functions that the console
  # calls through the import table itself.
  -Wl,--gc-sections
  # Stripped, the image keeps no symbols; the map beside it still shows where
  # play_game lies.
  -Wl,-Map,$<TARGET_FILE_DIR:guess>/guess.map)
set(linker_script ${CMAKE_CURRENT_SOURCE_DIR}/cmake/windows-image.ld)
set_target_properties(guess PROPERTIES LINK_DEPENDS ${linker_script})
target_link_libraries(guess PRIVATE ucrt guess_bare_start)
