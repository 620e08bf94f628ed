# Loaded before a row's configure (cmake -C): the configure's own clock, in
# its cache, read as local time and as seconds since the epoch, so that the
# row's check sees the time zone and SOURCE_DATE_EPOCH that the configure ran
# with, not only those that its own environment has. With SOURCE_DATE_EPOCH
# set, CMake's clock reads that time.
string(TIMESTAMP local "%Y-%m-%dT%H:%M:%S")
string(TIMESTAMP epoch "%s" UTC)
set(_ROW_CLOCK_LOCAL "${local}" CACHE INTERNAL "the configure's clock in local time")
set(_ROW_CLOCK_EPOCH "${epoch}" CACHE INTERNAL "the configure's clock in seconds since 1970")
