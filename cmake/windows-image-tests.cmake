# The Windows image, cross-built once beside the native game into windows/ of
# the build tree, and tested from the native suite: read by one checker, built
# again to see that it is reproducible, and played under Wine, with one
# wineserver for the whole run. Included from tests/; without MinGW-w64, pefile
# or Wine the tests that need them say so and are skipped.

find_program(GUESS_MINGW_CXX x86_64-w64-mingw32-g++)
# Debian keeps the 64-bit loader off the PATH.
find_program(GUESS_WINE_LOADER NAMES wine64 PATHS /usr/lib/wine /usr/lib64/wine)
find_program(GUESS_WINESERVER NAMES wineserver PATHS /usr/lib/wine /usr/lib64/wine)
# Debian's python3 has pefile where one found first on the PATH may not.
find_program(GUESS_PYTHON3 python3)
set(GUESS_PEFILE_PYTHON "")
foreach(python IN ITEMS ${GUESS_PYTHON3} /usr/bin/python3)
  execute_process(COMMAND ${python} -c "import pefile" RESULT_VARIABLE status OUTPUT_QUIET
                  ERROR_QUIET)
  if(status EQUAL 0)
    set(GUESS_PEFILE_PYTHON ${python})
    break()
  endif()
endforeach()

function(guess_skipped_test name why)
  message(STATUS "${why}")
  add_test(NAME ${name} COMMAND sh -c "echo 'skipped: ${why}'; exit 77")
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 10)
endfunction()

if(NOT GUESS_MINGW_CXX)
  guess_skipped_test(windows_image
                     "MinGW-w64 not found (Debian: g++-mingw-w64-x86-64): no Windows image to test")
  return()
endif()

# The top directory names what the Windows build makes: GUESS_WINDOWS_IMAGE
# and the rest.
include(ExternalProject)
ExternalProject_Add(
  windows_image
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${GUESS_WINDOWS_DIR}
  PREFIX ${PROJECT_BINARY_DIR}/windows-project
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
             -DCMAKE_BUILD_TYPE=Release -DGUESS_WINDOWS_TEST_PROGRAMS=ON
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${GUESS_WINDOWS_IMAGE} ${GUESS_WINDOWS_MAP} ${GUESS_WINDOWS_ADDED_THREAD}
                   ${GUESS_WINDOWS_SECRET_DRAWS} ${GUESS_WINDOWS_INPUT_COUNT})

add_test(NAME windows_image_reproducible
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/image_reproducible.sh ${CMAKE_COMMAND} ${PROJECT_SOURCE_DIR}
                 ${PROJECT_BINARY_DIR}/windows-again ${CMAKE_GENERATOR} ${GUESS_WINDOWS_IMAGE})
set_tests_properties(windows_image_reproducible PROPERTIES TIMEOUT 300 LABELS slow)

# The checker reads the image, and moves a copy of it, with pefile.
if(GUESS_PEFILE_PYTHON)
  add_test(NAME windows_image_checks
           COMMAND ${GUESS_PEFILE_PYTHON} -B ${CMAKE_CURRENT_SOURCE_DIR}/image_check.py
                   ${GUESS_WINDOWS_IMAGE} ${GUESS_WINDOWS_MAP})
  set_tests_properties(windows_image_checks PROPERTIES TIMEOUT 60)

  # A copy of the image moved to another base by its own relocation table:
  # above 4 GiB, and no round number, so that no address lines up by chance.
  set(moved_image ${GUESS_WINDOWS_DIR}/guess-moved.exe)
  add_custom_command(
    OUTPUT ${moved_image}
    COMMAND ${GUESS_PEFILE_PYTHON} -B ${CMAKE_CURRENT_SOURCE_DIR}/move_image.py ${GUESS_WINDOWS_IMAGE}
            35a6b0000 ${moved_image}
    DEPENDS ${GUESS_WINDOWS_IMAGE} ${CMAKE_CURRENT_SOURCE_DIR}/move_image.py
            ${CMAKE_CURRENT_SOURCE_DIR}/image_check.py
    COMMENT "Moving the Windows image to another base"
    VERBATIM)
  add_custom_target(moved_image ALL DEPENDS ${moved_image})
  add_dependencies(moved_image windows_image)
else()
  guess_skipped_test(windows_image_checks
                     "no python3 with pefile (Debian: python3-pefile): the Windows image is not read")
endif()

if(NOT GUESS_WINE_LOADER OR NOT GUESS_WINESERVER)
  guess_skipped_test(wine_game "Wine not found (Debian: wine64): the Windows image is not played")
  return()
endif()

# One prefix for every build directory of a user, set up once and kept: the
# user's own WINEPREFIX, else one in the user's cache, never ~/.wine. Mono and
# Gecko are neither wanted nor to be fetched, and the prefix adds nothing to
# the desktop's menus: the semicolon between the two overrides is escaped, or
# CMake would split the value into two entries of the environment. Wine's
# error messages are kept, so that a game that cannot start says why; a game
# that starts writes none.
if(DEFINED ENV{WINEPREFIX})
  set(wine_prefix $ENV{WINEPREFIX})
elseif(DEFINED ENV{XDG_CACHE_HOME})
  set(wine_prefix $ENV{XDG_CACHE_HOME}/guess/wine-prefix)
elseif(DEFINED ENV{HOME})
  set(wine_prefix $ENV{HOME}/.cache/guess/wine-prefix)
else()
  set(wine_prefix ${PROJECT_BINARY_DIR}/wine-prefix)
endif()
set(GUESS_WINE_PREFIX ${wine_prefix} CACHE PATH "The Wine prefix that the tests play in")
set(wine_environment WINEPREFIX=${GUESS_WINE_PREFIX} WINEDEBUG=-all,err+all
                     "WINEDLLOVERRIDES=mscoree,mshtml=\;winemenubuilder.exe=d")

add_test(NAME wine_start COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/wine_session.sh ${GUESS_WINESERVER}
                                 ${GUESS_WINE_LOADER})
set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)

add_executable(wine_test wine_test.cpp wine_secret_test.cpp)
target_link_libraries(wine_test PRIVATE guess_process guess_documents GTest::gtest_main)
target_compile_definitions(
  wine_test PRIVATE WINE_LOADER="${GUESS_WINE_LOADER}" WINDOWS_GUESS_PATH="${GUESS_WINDOWS_IMAGE}"
                    ADDED_THREAD_PATH="${GUESS_WINDOWS_ADDED_THREAD}"
                    SECRET_DRAWS_PATH="${GUESS_WINDOWS_SECRET_DRAWS}"
                    INPUT_COUNT_PATH="${GUESS_WINDOWS_INPUT_COUNT}"
                    WINDOWS_NOTES="${PROJECT_SOURCE_DIR}/packaging/windows-notes.txt")
add_dependencies(wine_test windows_image)
if(TARGET moved_image)
  target_compile_definitions(wine_test PRIVATE MOVED_GUESS_PATH="${moved_image}")
  add_dependencies(wine_test moved_image)
else()
  guess_skipped_test(wine_moved_image
                     "no python3 with pefile (Debian: python3-pefile): no moved image is played")
endif()
# One process for all games, so that the secret is learnt once a run; each
# game has a deadline of its own.
add_test(NAME wine_game COMMAND wine_test)
set_tests_properties(wine_game PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 300)
set_tests_properties(wine_start wine_game PROPERTIES ENVIRONMENT "${wine_environment}" LABELS slow)
