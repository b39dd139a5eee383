# The release history, RELEASE-NOTES, read once and given to everything that tells of
# releases: the program's version, the metadata's release list, the Debian changelog and the
# manual page's date. The file's format is described at its top.

# kobrisk_read_release_notes(<file>) sets, in the caller's scope:
#   KOBRISK_RELEASE_VERSION, KOBRISK_RELEASE_DATE  version and date of the newest release
#   KOBRISK_RELEASES                               every version, newest first
#   KOBRISK_RELEASE_<version>_DATE                 a release's date, YYYY-MM-DD
#   KOBRISK_RELEASE_<version>_NOTES                how many notes it has
#   KOBRISK_RELEASE_<version>_NOTE_<n>             note n (from 1), its lines joined by "\n"
# The text is never split as a CMake list, so notes may hold ";" and brackets.
function(kobrisk_read_release_notes file)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    file(READ ${file} text)
    set(releases)
    set(version)
    set(number 0)
    set(at 0)
    while(NOT text STREQUAL "")
        math(EXPR at "${at} + 1")
        string(FIND "${text}" "\n" end)
        if(end EQUAL -1)
            set(line "${text}")
            set(text "")
        else()
            string(SUBSTRING "${text}" 0 ${end} line)
            math(EXPR end "${end} + 1")
            string(SUBSTRING "${text}" ${end} -1 text)
        endif()

        if(line STREQUAL "" OR line MATCHES "^#")
            continue()
        elseif(line MATCHES "^([0-9]+(\\.[0-9]+)*) ([0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9])$")
            set(version ${CMAKE_MATCH_1})
            list(APPEND releases ${version})
            set(date_${version} ${CMAKE_MATCH_3})
            set(notes_${version} 0)
        elseif(line MATCHES "^\\* (.+)$" AND NOT version STREQUAL "")
            math(EXPR notes_${version} "${notes_${version}} + 1")
            set(note_${version}_${notes_${version}} "${CMAKE_MATCH_1}")
        elseif(line MATCHES "^  ([^ ].*)$" AND NOT version STREQUAL "" AND notes_${version} GREATER 0)
            string(APPEND note_${version}_${notes_${version}} "\n${CMAKE_MATCH_1}")
        else()
            message(FATAL_ERROR "${file}:${at}: neither a release \"<version> <YYYY-MM-DD>\", a note "
                "\"* ...\" after one, nor a note's next line indented by two blanks: ${line}")
        endif()
    endwhile()

    if(NOT releases)
        message(FATAL_ERROR "${file} holds no release")
    endif()
    foreach(release IN LISTS releases)
        if(notes_${release} EQUAL 0)
            message(FATAL_ERROR "${file}: release ${release} has no note")
        endif()
        set(KOBRISK_RELEASE_${release}_DATE ${date_${release}} PARENT_SCOPE)
        set(KOBRISK_RELEASE_${release}_NOTES ${notes_${release}} PARENT_SCOPE)
        foreach(number RANGE 1 ${notes_${release}})
            set(KOBRISK_RELEASE_${release}_NOTE_${number} "${note_${release}_${number}}" PARENT_SCOPE)
        endforeach()
    endforeach()
    list(GET releases 0 newest)
    set(KOBRISK_RELEASES ${releases} PARENT_SCOPE)
    set(KOBRISK_RELEASE_VERSION ${newest} PARENT_SCOPE)
    set(KOBRISK_RELEASE_DATE ${date_${newest}} PARENT_SCOPE)
endfunction()

# kobrisk_appstream_releases(<variable>): the metadata's <release> elements, newest first,
# each note an item of the release's description.
function(kobrisk_appstream_releases variable)
    set(xml)
    foreach(release IN LISTS KOBRISK_RELEASES)
        string(APPEND xml "    <release version=\"${release}\" date=\"${KOBRISK_RELEASE_${release}_DATE}\">\n"
            "      <description>\n        <ul>\n")
        foreach(number RANGE 1 ${KOBRISK_RELEASE_${release}_NOTES})
            set(note "${KOBRISK_RELEASE_${release}_NOTE_${number}}")
            string(REPLACE "&" "&amp;" note "${note}")
            string(REPLACE "<" "&lt;" note "${note}")
            string(REPLACE ">" "&gt;" note "${note}")
            string(REPLACE "\n" " " note "${note}")
            string(APPEND xml "          <li>${note}</li>\n")
        endforeach()
        string(APPEND xml "        </ul>\n      </description>\n    </release>\n")
    endforeach()
    string(REGEX REPLACE "\n$" "" xml "${xml}")
    set(${variable} "${xml}" PARENT_SCOPE)
endfunction()

# kobrisk_debian_changelog(<file> <package> <maintainer>): writes the releases as a Debian
# changelog, each signed by the maintainer at midnight (UTC) of its date.
function(kobrisk_debian_changelog file package maintainer)
    set(weekdays Sun Mon Tue Wed Thu Fri Sat)
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    # Added to the day for each month, in Sakamoto's day-of-the-week formula.
    set(month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
    set(changelog)
    foreach(release IN LISTS KOBRISK_RELEASES)
        string(REGEX MATCH "^([0-9]+)-0?([0-9]+)-0?([0-9]+)$" date "${KOBRISK_RELEASE_${release}_DATE}")
        set(year ${CMAKE_MATCH_1})
        set(month ${CMAKE_MATCH_2})
        set(day ${CMAKE_MATCH_3})
        math(EXPR month_index "${month} - 1")
        list(GET months ${month_index} month_name)
        list(GET month_offsets ${month_index} offset)
        set(y ${year})
        if(month LESS 3)
            math(EXPR y "${y} - 1")
        endif()
        math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day}) % 7")
        list(GET weekdays ${weekday} weekday_name)
        if(day LESS 10)
            set(day "0${day}")
        endif()

        string(APPEND changelog "${package} (${release}) unstable; urgency=medium\n\n")
        foreach(number RANGE 1 ${KOBRISK_RELEASE_${release}_NOTES})
            string(REPLACE "\n" "\n    " note "${KOBRISK_RELEASE_${release}_NOTE_${number}}")
            string(APPEND changelog "  * ${note}\n")
        endforeach()
        string(APPEND changelog
            "\n -- ${maintainer}  ${weekday_name}, ${day} ${month_name} ${year} 00:00:00 +0000\n\n")
    endforeach()
    string(REGEX REPLACE "\n\n$" "\n" changelog "${changelog}")
    # Rewritten only when it changes, so that what is made from it is not made again.
    file(WRITE ${file}.new "${changelog}")
    configure_file(${file}.new ${file} COPYONLY)
endfunction()
