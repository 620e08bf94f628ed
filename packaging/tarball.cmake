# Usage: cmake -DGAME=... -DMANPAGE=... -DLICENSE=... -DREADME=... -DNAME=...
#              -DSTAGE=... -DOUT=... -DEPOCH=... -DPROJECT_VERSION=...
#              -DGUESS_RANGE_TOP=... -P tarball.cmake
# The tarball OUT of one folder, NAME, holding the game, its manual page, the
# licence and the README for its platform, with the version and the range put
# in. Its bytes
# depend on those files alone: the names are sorted, every file carries the
# release's time EPOCH and root as its owner, the modes ignore the umask, and
# gzip keeps no name or time.
set(folder ${STAGE}/${NAME})
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${folder})
file(COPY ${GAME} ${MANPAGE} ${LICENSE} DESTINATION ${folder})
configure_file(${README} ${folder}/README @ONLY)
execute_process(COMMAND tar --create --format=gnu --sort=name --mtime=@${EPOCH} --owner=0 --group=0
                        --numeric-owner --mode=u=rwX,go=rX --directory=${STAGE} ${NAME} COMMAND gzip
                                                                                                -9n
                OUTPUT_FILE ${OUT} RESULTS_VARIABLE statuses)
if(NOT statuses STREQUAL "0;0")
  file(REMOVE ${OUT})
  message(FATAL_ERROR "tar and gzip ended with ${statuses} making ${OUT}")
endif()
