# SPDX-License-Identifier: MIT
# The one time that every artefact carries, so that two builds of a release
# give the same bytes wherever and whenever they run: SOURCE_DATE_EPOCH, as
# the reproducible-builds convention has it, when the environment gives it,
# else the time of the newest CHANGELOG entry. Sets it in the environment
# for the rest of configuring (string(TIMESTAMP) follows it), and as
# BURGER_DRAW_SOURCE_DATE_EPOCH for CPack, which reads it when it packs.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(BURGER_DRAW_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  # " -- Name <address>  Fri, 18 Dec 2026 12:00:00 +0000"
  file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG trailer REGEX "^ -- " LIMIT_COUNT 1)
  if(NOT trailer MATCHES
     "  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ([0-9]+):([0-9]+):([0-9]+) ([+-])([0-9][0-9])([0-9][0-9])$")
    message(FATAL_ERROR "The newest CHANGELOG entry has no date in Debian's form: ${trailer}")
  endif()
  set(day ${CMAKE_MATCH_1})
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(FIND months ${CMAKE_MATCH_2} month)
  set(year ${CMAKE_MATCH_3})
  math(EXPR seconds_of_day "${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6}")
  math(EXPR zone "${CMAKE_MATCH_7}(${CMAKE_MATCH_8} * 3600 + ${CMAKE_MATCH_9} * 60)")
  # Days since 1970-01-01 of a civil date, counted in years that begin in
  # March, so that the leap day comes last (H. Hinnant's days_from_civil).
  set(march_year ${year})
  if(month LESS 2)
    math(EXPR march_year "${year} - 1")
  endif()
  math(EXPR era "${march_year} / 400")
  math(EXPR year_of_era "${march_year} - ${era} * 400")
  math(EXPR day_of_year "(153 * ((${month} + 10) % 12) + 2) / 5 + ${day} - 1")
  math(EXPR day_of_era
       "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
  math(EXPR BURGER_DRAW_SOURCE_DATE_EPOCH
       "(${era} * 146097 + ${day_of_era} - 719468) * 86400 + ${seconds_of_day} - ${zone}")
  set(ENV{SOURCE_DATE_EPOCH} ${BURGER_DRAW_SOURCE_DATE_EPOCH})
endif()
