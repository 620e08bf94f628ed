# Run by cpack in a release build, after it makes the Debian package: the
# package goes to the release's folder, beside the tarballs and the zip, and
# SHA256SUMS there covers every file of it, in the form that sha256sum -c
# reads, so that a user checks every download with one command.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  file(COPY ${package} DESTINATION ${CPACK_GUESS_RELEASE_DIR})
endforeach()
file(GLOB artifacts RELATIVE ${CPACK_GUESS_RELEASE_DIR} ${CPACK_GUESS_RELEASE_DIR}/*)
list(REMOVE_ITEM artifacts SHA256SUMS)
list(SORT artifacts)
set(sums "")
foreach(artifact IN LISTS artifacts)
  file(SHA256 ${CPACK_GUESS_RELEASE_DIR}/${artifact} sum)
  string(APPEND sums "${sum}  ${artifact}\n")
endforeach()
file(WRITE ${CPACK_GUESS_RELEASE_DIR}/SHA256SUMS "${sums}")
message(STATUS "Release artifacts and SHA256SUMS in ${CPACK_GUESS_RELEASE_DIR}")
