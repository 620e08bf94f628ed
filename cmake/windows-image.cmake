# The Windows image: the loader enters a start routine of its own, which calls
# play_game and ends the process with exit. No C runtime start-up is linked,
# and the image imports from three sets of the universal C runtime only.
# Included from the top directory when building for Windows.

enable_language(RC)
add_executable(guess src/game/start-win32.cpp src/console/console-win32.cpp src/console/read_guess.cpp
                     src/game/guess.rc)
set_source_files_properties(src/game/guess.rc PROPERTIES OBJECT_DEPENDS
                                                         ${CMAKE_CURRENT_SOURCE_DIR}/src/game/guess.manifest)

# Size over speed, and nothing in the image that no one reads: no compiler
# signature, no padding between functions. The unwind tables stay, since the
# x64 convention wants them for every function with a frame: debuggers, crash
# dumps and stack walks go through them. The small code model reaches the
# game's data directly, where MinGW's default goes through a cell of its
# address in case the data came from a DLL.
target_compile_options(guess_options INTERFACE -Os -fno-ident -falign-functions=1 -mcmodel=small)

# Only the runtime's import library is linked, never the Windows libraries
# that CMake would add for any program.
set(CMAKE_CXX_STANDARD_LIBRARIES "")

target_link_options(
  guess PRIVATE
  -nostartfiles
  -nostdlib
  -s
  -Wl,--entry=start
  -Wl,--subsystem,console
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
set_target_properties(guess PROPERTIES LINK_DEPENDS
                                       ${CMAKE_CURRENT_SOURCE_DIR}/cmake/windows-image.ld)
target_link_libraries(guess PRIVATE ucrt)
