# SPDX-License-Identifier: BSD-3-Clause
# The date of this version's release, the one place for it: the Debian
# changelog and the AppStream metadata say it, and unless the environment sets
# SOURCE_DATE_EPOCH it is that of the manual pages and the packages' files.
set(GPSDO_RELEASE_DATE 2026-12-20)

# Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
function(gpsdo_days_from_civil out year month day)
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR month "${month} + 9")
  else()
    math(EXPR month "${month} - 3")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR year_of_era "${year} - ${era} * 400")
  math(EXPR day_of_year "(153 * ${month} + 2) / 5 + ${day} - 1")
  math(EXPR day_of_era
       "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
  math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
  set(${out} ${days} PARENT_SCOPE)
endfunction()

string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" _ "${GPSDO_RELEASE_DATE}")
math(EXPR gpsdo_month "${CMAKE_MATCH_2}")  # no leading zero
math(EXPR gpsdo_day "${CMAKE_MATCH_3}")
gpsdo_days_from_civil(gpsdo_days ${CMAKE_MATCH_1} ${gpsdo_month} ${gpsdo_day})

# The changelog's RFC 5322 form, e.g. "Sun, 20 Dec 2026 00:00:00 +0000".
set(gpsdo_weekdays Thu Fri Sat Sun Mon Tue Wed)  # 1970-01-01 was a Thursday
set(gpsdo_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
math(EXPR gpsdo_weekday "${gpsdo_days} % 7")
math(EXPR gpsdo_month_index "${gpsdo_month} - 1")
list(GET gpsdo_weekdays ${gpsdo_weekday} gpsdo_weekday)
list(GET gpsdo_months ${gpsdo_month_index} gpsdo_month_name)
set(GPSDO_RELEASE_DATE_RFC5322
    "${gpsdo_weekday}, ${gpsdo_day} ${gpsdo_month_name} ${CMAKE_MATCH_1} 00:00:00 +0000")

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(GPSDO_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  math(EXPR GPSDO_SOURCE_DATE_EPOCH "${gpsdo_days} * 86400")
endif()
