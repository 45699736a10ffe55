# SPDX-License-Identifier: MIT
# The release as CHANGELOG.md records it. Its latest entry must be the
# project version; its date dates the manual page (VELMOR_RELEASE_DATE) and
# is the time stamp of last resort of the packaged files
# (VELMOR_RELEASE_EPOCH). Every entry goes into the Debian-format changelog
# of the package, signed by the maintainer that the packager names; the
# section `## [Unreleased]` above them is no release, and stays out.
set(velmor_changelog ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${velmor_changelog})
file(READ ${velmor_changelog} velmor_changelog_text)

set(velmor_entry_heading
    "## \\[([0-9][^ \n]*)\\] - ([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\n")
string(REGEX MATCHALL "${velmor_entry_heading}" velmor_headings
       "${velmor_changelog_text}")
if(NOT velmor_headings)
    message(FATAL_ERROR "CHANGELOG.md has no entry `## [VERSION] - YYYY-MM-DD`")
endif()

# Days since 1970-01-01 of a date of the Gregorian calendar, and its weekday
# (0 Sunday), for the dates of the Debian changelog.
function(velmor_days_since_epoch year month day out_days out_weekday)
    math(EXPR month "${month}")
    math(EXPR day "${day}")
    if(month LESS_EQUAL 2)
        math(EXPR year "${year} - 1")
        math(EXPR shifted_month "${month} + 9")
    else()
        math(EXPR shifted_month "${month} - 3")
    endif()
    math(EXPR era "${year} / 400")
    math(EXPR year_of_era "${year} - ${era} * 400")
    math(EXPR day_of_year "(153 * ${shifted_month} + 2) / 5 + ${day} - 1")
    math(EXPR days "${era} * 146097 + ${year_of_era} * 365 + ${year_of_era} / 4
                    - ${year_of_era} / 100 + ${day_of_year} - 719468")
    math(EXPR weekday "(${days} + 4) % 7")
    set(${out_days} ${days} PARENT_SCOPE)
    set(${out_weekday} ${weekday} PARENT_SCOPE)
endfunction()

# One entry of the Debian changelog from the heading and the lists below it:
# a heading such as `### Added` becomes the line `  Added:`, the list items
# become `  * ` items, every other line is indented by two.
function(velmor_debian_entry heading body out_entry)
    string(REGEX MATCH "${velmor_entry_heading}" _ "${heading}")
    set(version ${CMAKE_MATCH_1})
    set(year ${CMAKE_MATCH_2})
    set(month ${CMAKE_MATCH_3})
    set(day ${CMAKE_MATCH_4})
    velmor_days_since_epoch(${year} ${month} ${day} days weekday)
    set(weekdays Sun Mon Tue Wed Thu Fri Sat)
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(GET weekdays ${weekday} weekday_name)
    math(EXPR day "${day}")
    math(EXPR month_index "${month} - 1")
    list(GET months ${month_index} month_name)

    string(STRIP "${body}" body)
    string(PREPEND body "\n")
    string(REGEX REPLACE "\n### ([^\n]*)" "\n\\1:" body "${body}")
    string(REGEX REPLACE "\n\n+" "\n" body "${body}")
    string(REGEX REPLACE "\n- " "\n* " body "${body}")
    string(REGEX REPLACE "\n([^\n])" "\n  \\1" body "${body}")
    string(CONCAT entry
        "${PROJECT_NAME} (${version}) unstable; urgency=medium\n${body}\n\n"
        " -- ${VELMOR_MAINTAINER}  ${weekday_name}, ${day} ${month_name} "
        "${year} 00:00:00 +0000\n")
    set(${out_entry} "${entry}" PARENT_SCOPE)
endfunction()

# The entries in turn: velmor_rest begins at the heading of the next one,
# whose body runs to the heading after it, or to the end.
set(velmor_debian_changelog "")
string(REGEX MATCH "${velmor_entry_heading}.*" velmor_rest "${velmor_changelog_text}")
foreach(velmor_heading IN LISTS velmor_headings)
    string(LENGTH "${velmor_heading}" velmor_heading_length)
    string(SUBSTRING "${velmor_rest}" ${velmor_heading_length} -1 velmor_rest)
    string(FIND "${velmor_rest}" "\n## " velmor_body_end)
    string(SUBSTRING "${velmor_rest}" 0 ${velmor_body_end} velmor_body)
    if(velmor_body_end GREATER_EQUAL 0)
        math(EXPR velmor_body_end "${velmor_body_end} + 1")
        string(SUBSTRING "${velmor_rest}" ${velmor_body_end} -1 velmor_rest)
    endif()
    velmor_debian_entry("${velmor_heading}" "${velmor_body}" velmor_entry)
    if(velmor_debian_changelog)
        string(APPEND velmor_debian_changelog "\n")
    endif()
    string(APPEND velmor_debian_changelog "${velmor_entry}")
endforeach()

list(GET velmor_headings 0 velmor_latest)
string(REGEX MATCH "${velmor_entry_heading}" _ "${velmor_latest}")
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "the latest entry of CHANGELOG.md is ${CMAKE_MATCH_1}, "
                        "the project version ${PROJECT_VERSION}")
endif()
set(VELMOR_RELEASE_DATE "${CMAKE_MATCH_2}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4}")
velmor_days_since_epoch(${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4}
                        velmor_release_days _)
math(EXPR VELMOR_RELEASE_EPOCH "${velmor_release_days} * 86400")

set(VELMOR_DEBIAN_CHANGELOG ${PROJECT_BINARY_DIR}/changelog)
file(WRITE ${VELMOR_DEBIAN_CHANGELOG} "${velmor_debian_changelog}")
