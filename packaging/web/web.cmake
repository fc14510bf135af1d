# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT
#
# The program for the browser (tools/web-build.sh builds it with emscripten):
# the story's folder is packed into mokemoke.data and lies at /app before
# main starts, and the reader's data folder is kept in the browser's storage
# (storage.js). Everything else is the desktop's code.
set(MOKEMOKE_WEB_FONT "" CACHE FILEPATH "The font the page draws with (IPAPGothic, subset to the program's texts)")

target_link_options(mokemoke PRIVATE
  "SHELL:--preload-file ${MOKEMOKE_STAGE_DIR}/cg@/app/cg"
  "SHELL:--preload-file ${MOKEMOKE_STAGE_DIR}/dat@/app/dat"
  "SHELL:--pre-js ${CMAKE_CURRENT_LIST_DIR}/storage.js"
  -lidbfs.js)
set_property(TARGET mokemoke APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/storage.js ${MOKEMOKE_ASSETS})

# A browser has no fonts of its own to offer Qt: the program brings its one.
if(MOKEMOKE_WEB_FONT)
  set_source_files_properties(${MOKEMOKE_WEB_FONT} PROPERTIES QT_RESOURCE_ALIAS IPAPGothic.ttf)
  qt_add_resources(mokemoke webfont PREFIX /fonts FILES ${MOKEMOKE_WEB_FONT})
endif()

# Qt's own steps for a browser program: its module factory (mokemoke_entry),
# the runtime methods its platform plugin calls, and its JavaScript bindings.
qt_finalize_target(mokemoke)

# The player data in and out of the page (the browser's file choosers).
target_sources(mokemoke_app PRIVATE ${PROJECT_SOURCE_DIR}/app/webfiles.cpp ${PROJECT_SOURCE_DIR}/app/webfiles.h)
