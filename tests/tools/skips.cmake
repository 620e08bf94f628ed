# How a CMake project of the tests skips: the suite's (tests/) and the skip
# report's scratch project (builds/skip_report/), which checks this very file.

# A test that this machine lacks a tool for, found so when configuring: it
# says why and is skipped, by lib.sh's skip, as a shell test's lack is.
function(guess_skipped_test name why)
  message(STATUS "${why}")
  add_test(NAME ${name} COMMAND sh -c ". \"$0\"; skip \"$1\""
                                ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../harness/lib.sh "${why}")
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 10)
endfunction()

# ctest names the skipped tests at the end of a run but not why: this has it
# print each one's reason after the run, where the user reads the summary,
# from the log of that run (LastTest.log is the run before's until ctest
# ends).
function(guess_skip_report)
  set(report ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/skip_reasons.sh)
  set(log ${PROJECT_BINARY_DIR}/Testing/Temporary/LastTest.log.tmp)
  file(WRITE ${PROJECT_BINARY_DIR}/CTestCustom.cmake
       "set(CTEST_CUSTOM_POST_TEST [==[\"${report}\" \"${log}\"]==])\n")
endfunction()
