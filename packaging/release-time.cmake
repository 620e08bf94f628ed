# Run by cpack before it packs: the files of every package carry the release's
# time, unless SOURCE_DATE_EPOCH gives another.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_GUESS_RELEASE_EPOCH})
endif()
