# Shared helpers for the per-area CMake files.

set(VESK_PCH_HEADERS
  <QtCore/QObject> <QtCore/QString> <QtCore/QList> <QtCore/QHash> <QtCore/QPointer>
  <QtCore/QTimer> <QtCore/QDebug> <QtGui/QColor> <QtGui/QFont>
  <memory> <optional> <vector> <functional> <nlohmann/json.hpp>)

# vesk_add_library(<name> [SOURCES ...] [EXCLUDE ...] [EXTRA_DIRS ...] [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# One area's static library. Without SOURCES it is made of every .h, .cpp and
# .qrc file of the calling folder (and of EXTRA_DIRS below it), less EXCLUDE,
# so a new file needs no edit here. Headers are included from the src/ root
# ("platform/secure_store.h").
function(vesk_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;EXCLUDE;EXTRA_DIRS;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  if(NOT ARG_SOURCES)
    set(patterns *.h *.cpp *.qrc)
    foreach(dir ${ARG_EXTRA_DIRS})
      list(APPEND patterns ${dir}/*.h ${dir}/*.cpp ${dir}/*.qrc)
    endforeach()
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${patterns})
    if(ARG_EXCLUDE)
      list(REMOVE_ITEM ARG_SOURCES ${ARG_EXCLUDE})
    endif()
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  vesk_common_options(${name})
  if(VESK_PCH)
    target_precompile_headers(${name} PRIVATE ${VESK_PCH_HEADERS})
  endif()
endfunction()

# vesk_common_options(<target>): the warnings and Qt string rules every target
# of the project compiles with.
function(vesk_common_options name)
  target_compile_definitions(${name} PUBLIC QT_USE_QSTRINGBUILDER
    QT_NO_CAST_FROM_BYTEARRAY QT_NO_URL_CAST_FROM_STRING)
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# vesk_add_web_view_module(<name> OWNER <library> DEFINE <macro> SOURCES ...)
# A loadable module that alone links the web engine; <library> learns its
# path through <macro> and loads it on first use, so that start-up never
# loads the web engine.
function(vesk_add_web_view_module name)
  cmake_parse_arguments(ARG "" "OWNER;DEFINE" "SOURCES" ${ARGN})
  find_package(Qt6 6.4 REQUIRED COMPONENTS WebEngineWidgets)
  add_library(${name} MODULE ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE Qt6::Widgets Qt6::WebEngineWidgets)
  vesk_common_options(${name})
  add_dependencies(${ARG_OWNER} ${name})
  target_compile_definitions(${ARG_OWNER} PRIVATE ${ARG_DEFINE}="$<TARGET_FILE:${name}>")
endfunction()

# vesk_add_test(<name> SOURCES ... LIBS ... [ENVIRONMENT ...] [TIMEOUT s])
# A QtTest executable run by CTest offscreen (no precompiled header: a test has
# one or two sources, where one costs more than it saves); the test's main (VESK_TEST_MAIN)
# points HOME and the XDG folders at a fresh temporary folder.
function(vesk_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vesk_test_support Qt6::Test)
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${ARG_ENVIRONMENT}")
endfunction()
