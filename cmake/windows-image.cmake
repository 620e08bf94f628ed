# The Windows image: play_game is the loader's entry point, with no C runtime
# start-up or shutdown, and the image imports from two DLLs of the universal C
# runtime only. Included from the top directory when building for Windows.

enable_language(RC)
add_executable(guess src/console/console-win32.cpp src/game/guess.rc)
set_source_files_properties(src/game/guess.rc PROPERTIES OBJECT_DEPENDS
                                                         ${CMAKE_CURRENT_SOURCE_DIR}/src/game/guess.manifest)

# Size over speed, and nothing in the image that no one reads: no unwind
# tables (nothing throws or unwinds), no compiler signature, no padding
# between functions. The small code model reaches the game's data directly,
# where MinGW's default goes through a cell of its address in case the data
# came from a DLL.
set(windows_image_compile_options -Os -fno-asynchronous-unwind-tables -fno-unwind-tables
                                  -fno-ident -falign-functions=1 -mcmodel=small)
foreach(part IN ITEMS guess_game guess_reader guess)
  target_compile_options(${part} PRIVATE ${windows_image_compile_options})
endforeach()

# Only the runtime's import library is linked, never the Windows libraries
# that CMake would add for any program.
set(CMAKE_CXX_STANDARD_LIBRARIES "")

target_link_options(
  guess PRIVATE
  -nostartfiles
  -nostdlib
  -s
  -Wl,--entry=play_game
  -Wl,--subsystem,console
  -Wl,--dynamicbase
  -Wl,--high-entropy-va
  -Wl,--nxcompat
  # Base relocations for any absolute address the image may come to hold.
  # Today every address in it is relative to the instruction, so there are
  # none to write and ld leaves out the .reloc section; the image is not
  # marked as stripped of relocations, and needs none to be moved.
  -Wl,--enable-reloc-section
  # No time stamp, so that every build of the same sources is the same bytes.
  -Wl,--no-insert-timestamp
  # Drops the import library's jump stubs for the functions that the console
  # calls through the import table itself.
  -Wl,--gc-sections
  # Stripped, the image keeps no symbols; the map beside it still shows where
  # play_game lies.
  -Wl,-Map,$<TARGET_FILE_DIR:guess>/guess.map)
target_link_libraries(guess PRIVATE ucrt)
