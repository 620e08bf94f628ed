# The Windows image, cross-built beside the native game into windows/ of the
# build tree, and tested from the native suite: MinGW's objdump reads the
# image, and Wine plays it, with one wineserver for the whole run. Included
# from tests/; without MinGW-w64 or Wine the tests that need them say so and
# are skipped.

find_program(GUESS_MINGW_CXX x86_64-w64-mingw32-g++)
find_program(GUESS_MINGW_OBJDUMP x86_64-w64-mingw32-objdump)
# Debian keeps the 64-bit loader off the PATH.
find_program(GUESS_WINE_LOADER NAMES wine64 PATHS /usr/lib/wine /usr/lib64/wine)
find_program(GUESS_WINESERVER NAMES wineserver PATHS /usr/lib/wine /usr/lib64/wine)

function(guess_skipped_test name why)
  message(STATUS "${why}")
  add_test(NAME ${name} COMMAND sh -c "echo 'skipped: ${why}'; exit 77")
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 10)
endfunction()

if(NOT GUESS_MINGW_CXX OR NOT GUESS_MINGW_OBJDUMP)
  guess_skipped_test(windows_image
                     "MinGW-w64 not found (Debian: g++-mingw-w64-x86-64): no Windows image to test")
  return()
endif()

include(ExternalProject)
set(windows_dir ${PROJECT_BINARY_DIR}/windows)
ExternalProject_Add(
  windows_image
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${windows_dir}
  PREFIX ${PROJECT_BINARY_DIR}/windows-project
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
             -DCMAKE_BUILD_TYPE=Release
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${windows_dir}/guess.exe ${windows_dir}/guess.map)

add_test(NAME windows_image_checks
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/image_checks.sh ${GUESS_MINGW_OBJDUMP}
                 ${windows_dir}/guess.exe ${windows_dir}/guess.map)
# The relocations, function table and section rights, read with pefile.
# Debian's python3 has it where one found first on the PATH may not.
find_program(GUESS_PYTHON3 python3)
set(pefile_python "")
foreach(python IN ITEMS ${GUESS_PYTHON3} /usr/bin/python3)
  execute_process(COMMAND ${python} -c "import pefile" RESULT_VARIABLE status OUTPUT_QUIET
                  ERROR_QUIET)
  if(status EQUAL 0)
    set(pefile_python ${python})
    break()
  endif()
endforeach()
if(pefile_python)
  add_test(NAME windows_image_tables
           COMMAND ${pefile_python} ${CMAKE_CURRENT_SOURCE_DIR}/image_tables.py
                   ${windows_dir}/guess.exe ${windows_dir}/guess.map)
  set_tests_properties(windows_image_tables PROPERTIES TIMEOUT 60 LABELS quick)
else()
  guess_skipped_test(windows_image_tables
                     "no python3 with pefile (Debian: python3-pefile): the image's tables are not read")
endif()
add_test(NAME windows_image_reproducible
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/image_reproducible.sh ${CMAKE_COMMAND}
                 ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/windows-again ${CMAKE_GENERATOR})
set_tests_properties(windows_image_checks PROPERTIES TIMEOUT 120 LABELS quick)
set_tests_properties(windows_image_reproducible PROPERTIES TIMEOUT 300)

if(NOT GUESS_WINE_LOADER OR NOT GUESS_WINESERVER)
  guess_skipped_test(wine_game "Wine not found (Debian: wine64): the Windows image is not played")
  return()
endif()

# A prefix of the build's own, set up once (about 20 s) and kept. Mono and
# Gecko are neither wanted nor to be fetched, and the prefix adds nothing to
# the desktop's menus.
set(wine_environment WINEPREFIX=${PROJECT_BINARY_DIR}/wine-prefix WINEDEBUG=-all
                     "WINEDLLOVERRIDES=mscoree,mshtml=;winemenubuilder.exe=d")

foreach(action IN ITEMS start stop)
  add_test(NAME wine_${action}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wine_session.sh ${action} ${GUESS_WINESERVER}
                   ${GUESS_WINE_LOADER})
endforeach()
set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)

add_executable(wine_test wine_test.cpp)
target_link_libraries(wine_test PRIVATE guess_process GTest::gtest_main)
target_compile_definitions(wine_test PRIVATE WINE_LOADER="${GUESS_WINE_LOADER}"
                                             WINDOWS_GUESS_PATH="${windows_dir}/guess.exe")
add_dependencies(wine_test windows_image)
# One process for all games, so that the secret is learnt once a run.
add_test(NAME wine_game COMMAND wine_test)
# All the Wine games run in one test process; each has a deadline of its own.
set_tests_properties(wine_game PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 300)
set_tests_properties(wine_start wine_stop wine_game PROPERTIES ENVIRONMENT "${wine_environment}")
