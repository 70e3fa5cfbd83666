# Shared helpers for the per-area CMake files.

set(VESK_PCH_HEADERS
  <QtCore/QObject> <QtCore/QString> <QtCore/QList> <QtCore/QHash> <QtCore/QPointer>
  <QtCore/QTimer> <QtCore/QDebug> <QtGui/QColor> <QtGui/QFont>
  <memory> <optional> <vector> <functional> <nlohmann/json.hpp>)

# vesk_add_library(<name> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A static library whose headers are included from the src/ root
# ("platform/secure_store.h").
function(vesk_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  target_compile_definitions(${name} PUBLIC QT_USE_QSTRINGBUILDER
    QT_NO_CAST_FROM_BYTEARRAY QT_NO_URL_CAST_FROM_STRING)
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(VESK_PCH)
    target_precompile_headers(${name} PRIVATE ${VESK_PCH_HEADERS})
  endif()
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
