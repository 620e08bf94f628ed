# The release's date and time, which every build of a release shares: the
# time in SOURCE_DATE_EPOCH, which packagers set for a reproducible build, or
# else the start (UTC) of the day of the changelog's newest entry, which comes
# with the sources. Sets GUESS_MANPAGE_DATE, the date the manual page carries,
# taken in UTC whatever the builder's time zone, and GUESS_RELEASE_EPOCH, the
# time the packages' files carry, in seconds since 1970.
if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  string(TIMESTAMP GUESS_MANPAGE_DATE "%Y-%m-%d" UTC)
  set(GUESS_RELEASE_EPOCH $ENV{SOURCE_DATE_EPOCH})
  return()
endif()
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog.Debian.in newest REGEX "^ -- " LIMIT_COUNT 1)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(JOIN months "|" month_names)
if(NOT newest MATCHES ", ([0-9]?[0-9]) (${month_names}) ([0-9]+) ")
  message(FATAL_ERROR "no date in the changelog's newest entry: '${newest}'")
endif()
set(year ${CMAKE_MATCH_3})
set(day ${CMAKE_MATCH_1})
list(FIND months ${CMAKE_MATCH_2} month)
# Two digits each: the leading 1 of 101 to 112 and 100 to 131 is cut off.
math(EXPR month_digits "101 + ${month}")
math(EXPR day_digits "100 + ${day}")
string(SUBSTRING ${month_digits} 1 2 month_digits)
string(SUBSTRING ${day_digits} 1 2 day_digits)
set(GUESS_MANPAGE_DATE ${year}-${month_digits}-${day_digits})

# The days since 1970 of the Gregorian date, counted in years that start in
# March, so that the leap day ends a year: March is month 0 of 12.
math(EXPR month "(${month} + 10) % 12")
if(month GREATER_EQUAL 10)
  math(EXPR year "${year} - 1")
endif()
math(EXPR year_of_era "${year} % 400")
math(EXPR day_of_year "(153 * ${month} + 2) / 5 + ${day} - 1")
math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 + ${day_of_year}")
math(EXPR day_of_era "${day_of_era} - ${year_of_era} / 100")
math(EXPR GUESS_RELEASE_EPOCH "((${year} / 400) * 146097 + ${day_of_era} - 719468) * 86400")
