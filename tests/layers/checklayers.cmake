# Checks that the source folders include only the layers below them:
#
# - core/ includes only core/ (and its generated headers), Qt Core, the C++ standard
#   library and the few system headers listed below; inside core/, each folder includes
#   only itself and the folders listed for it below;
# - resources/ includes nothing from gui/;
# - app/ includes from gui/ only the headers listed below, which start the windows.
#
#   cmake -DSOURCE_DIR=<tree> -DQT_CORE_INCLUDES=<Qt Core's include folders, separated by |>
#         -P checklayers.cmake
#
# Prints every include that crosses a layer and fails if there is one.
cmake_minimum_required(VERSION 3.21)

# Headers core/ makes at build time, included by their bare names.
set(core_generated_headers "version.h")
# System headers the core may use beside the C++ standard library: the POSIX calls of the
# files it keeps (syncing, flock on the high score file, link owners), which Qt does not offer.
set(core_system_headers "sys/stat.h" "sys/types.h" "sys/file.h" "fcntl.h" "unistd.h" "pwd.h")
# The folders of core/ by concern, and the folders each may include beside itself. The rules
# and a game's state are at the bottom, with the checked writes of io/ beside them; the
# high score store and the kept game follow the rules; the computer players and the review
# stand on best play. A file loose in core/ may include any of them.
set(core_folders rules io store bestplay players review keep)
set(core_uses_rules "")
set(core_uses_io "")
set(core_uses_store rules io)
set(core_uses_bestplay rules io)
set(core_uses_players rules bestplay)
set(core_uses_review rules bestplay)
set(core_uses_keep rules io)
# Single headers a folder includes from one it otherwise stays below, each for a reason:
# a game's state holds the high score table with the folder of its file, as the game's
# design names it.
set(core_exceptions "rules:core/store/highscores.h")

# The windows library's headers the program may include: the main window, the program's
# appearance, how a game is played as the command line asks, and the program's end.
set(app_gui_headers "gui/common/appearance.h" "gui/shell/mainwindow.h" "gui/game/playoptions.h"
    "gui/common/programend.h")

if(NOT SOURCE_DIR OR NOT QT_CORE_INCLUDES)
    message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<tree> -DQT_CORE_INCLUDES=<folders> -P checklayers.cmake")
endif()
string(REPLACE "|" ";" qt_core_includes "${QT_CORE_INCLUDES}")
set(qt_core_folder "")
foreach(folder IN LISTS qt_core_includes)
    if(folder MATCHES "/QtCore/?$")
        set(qt_core_folder "${folder}")
    endif()
endforeach()
if(NOT qt_core_folder OR NOT EXISTS "${qt_core_folder}/QString")
    message(FATAL_ERROR "Qt Core's headers are not in ${QT_CORE_INCLUDES}")
endif()

# The includes of a file, each as "<name>" or "\"name\"".
function(includes_of file result)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
    set(found "")
    foreach(line IN LISTS lines)
        if(line MATCHES "#[ \t]*include[ \t]*(<[^>]+>|\"[^\"]+\")")
            list(APPEND found "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    set(${result} "${found}" PARENT_SCOPE)
endfunction()

function(qt_core_header name result)
    set(${result} FALSE PARENT_SCOPE)
    if(name MATCHES "^QtCore/(.+)$")
        set(name "${CMAKE_MATCH_1}")
    elseif(name MATCHES "/")
        return()
    endif()
    if(EXISTS "${qt_core_folder}/${name}" AND NOT IS_DIRECTORY "${qt_core_folder}/${name}")
        set(${result} TRUE PARENT_SCOPE)
    endif()
endfunction()

# Whether a file of core/ in the folder (empty for a loose file) may include a header of
# core/.
function(allowed_core_folder folder name result)
    set(allowed FALSE)
    if(name MATCHES "^core/([^/]+)/" AND NOT folder STREQUAL "")
        set(target "${CMAKE_MATCH_1}")
        if(target STREQUAL folder OR target IN_LIST core_uses_${folder} OR "${folder}:${name}" IN_LIST core_exceptions)
            set(allowed TRUE)
        endif()
    elseif(folder STREQUAL "" OR NOT name MATCHES "^core/[^/]+$")
        set(allowed TRUE)
    endif()
    set(${result} ${allowed} PARENT_SCOPE)
endfunction()

# Whether a file of core/ may include the header.
function(allowed_in_core folder include result)
    set(allowed FALSE)
    if(include MATCHES "^\"(.+)\"$")
        set(name "${CMAKE_MATCH_1}")
        if(name MATCHES "^core/" AND NOT name MATCHES "\\.\\.")
            allowed_core_folder("${folder}" "${name}" allowed)
        elseif(name IN_LIST core_generated_headers)
            set(allowed TRUE)
        endif()
    elseif(include MATCHES "^<(.+)>$")
        set(name "${CMAKE_MATCH_1}")
        if(name MATCHES "^Q")
            qt_core_header("${name}" allowed)
        elseif(name MATCHES "^[a-z_0-9]+$" OR name IN_LIST core_system_headers)
            # The C++ standard library's headers have plain names without an extension.
            set(allowed TRUE)
        endif()
    endif()
    set(${result} ${allowed} PARENT_SCOPE)
endfunction()

function(header_name include result)
    string(REGEX REPLACE "^[<\"](.*)[>\"]$" "\\1" name "${include}")
    set(${result} "${name}" PARENT_SCOPE)
endfunction()

set(crossings "")
file(GLOB_RECURSE core_files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/core/*.h" "${SOURCE_DIR}/core/*.cpp"
    "${SOURCE_DIR}/core/*.in")
foreach(file IN LISTS core_files)
    set(folder "")
    if(file MATCHES "^core/([^/]+)/")
        set(folder "${CMAKE_MATCH_1}")
        if(NOT folder IN_LIST core_folders)
            list(APPEND crossings "${file} is in core/${folder}/, which is no concern of core/: ${core_folders}")
        endif()
    endif()
    includes_of("${SOURCE_DIR}/${file}" includes)
    foreach(include IN LISTS includes)
        allowed_in_core("${folder}" "${include}" allowed)
        if(NOT allowed)
            if(include MATCHES "^\"core/")
                set(uses "${core_uses_${folder}}")
                list(JOIN uses ", " uses)
                if(uses STREQUAL "")
                    set(uses "nothing else of core/")
                endif()
                list(APPEND crossings "${file} includes ${include}: core/${folder}/ takes only itself and ${uses}")
            else()
                list(APPEND crossings "${file} includes ${include}: core/ takes only core/, Qt Core and the standard library")
            endif()
        endif()
    endforeach()
endforeach()

file(GLOB_RECURSE resource_files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/resources/*.h"
    "${SOURCE_DIR}/resources/*.cpp")
foreach(file IN LISTS resource_files)
    includes_of("${SOURCE_DIR}/${file}" includes)
    foreach(include IN LISTS includes)
        header_name("${include}" name)
        if(name MATCHES "^gui/|^ui_")
            list(APPEND crossings "${file} includes ${include}: resources/ is below the windows")
        endif()
    endforeach()
endforeach()

list(JOIN app_gui_headers ", " app_gui_list)
file(GLOB_RECURSE app_files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/app/*.h" "${SOURCE_DIR}/app/*.cpp"
    "${SOURCE_DIR}/app/*.in")
foreach(file IN LISTS app_files)
    includes_of("${SOURCE_DIR}/${file}" includes)
    foreach(include IN LISTS includes)
        header_name("${include}" name)
        if(name MATCHES "^gui/|^ui_" AND NOT name IN_LIST app_gui_headers)
            list(APPEND crossings "${file} includes ${include}: app/ starts the windows through ${app_gui_list} only")
        endif()
    endforeach()
endforeach()

if(crossings)
    list(LENGTH crossings count)
    foreach(crossing IN LISTS crossings)
        message("${crossing}")
    endforeach()
    message(FATAL_ERROR "${count} include(s) cross the layers")
endif()
message("The layers hold: ${SOURCE_DIR}")
