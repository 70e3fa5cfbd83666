# Shared helpers for the per-area CMake files.

# --- Flags every target compiles with ----------------------------------------
# One interface target carries the definitions and warnings, so that the
# libraries, the tests and the owner of the precompiled header compile alike:
# a precompiled header is only used by compilations with its own flags.
add_library(vesk_build_flags INTERFACE)
target_compile_definitions(vesk_build_flags INTERFACE QT_USE_QSTRINGBUILDER
  QT_NO_CAST_FROM_BYTEARRAY QT_NO_URL_CAST_FROM_STRING)
target_compile_options(vesk_build_flags INTERFACE -Wall -Wextra -Wno-unused-parameter)
# In a unity batch each source is a file the batch includes, so GCC takes the
# file-local types and lambdas a coroutine keeps across a co_await for ones a
# header defines and warns that the coroutine's frame uses them; each is seen
# by one translation unit only. Compiled one by one (VESK_UNITY_BUILD=OFF) the
# same sources keep the warning and do not raise it.
if(VESK_UNITY_BUILD)
  target_compile_options(vesk_build_flags INTERFACE -Wno-subobject-linkage)
endif()
# A new warning fails the build; the sanitizers' instrumentation makes GCC
# report false uninitialised reads, so their build only shows them. GCC 12
# also reports false uninitialised reads of std::optional<QString> moved by
# the standard algorithms, depending on what it inlines, which changes with
# the batches of the unity build: those are shown and mended where they
# appear (base/stable_order.h), but do not fail a build.
#
# The switch reaches the compiler through a response file that every command
# names whether it is on or not: `make test` turns it on and `make run` off, and
# neither changes a command line, so neither rebuilds what the other built.
set(vesk_warning_switch "")
if(VESK_WERROR AND NOT VESK_SANITIZE)
  set(vesk_warning_switch "-Werror -Wno-error=maybe-uninitialized")
endif()
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/warnings-as-errors.rsp CONTENT "${vesk_warning_switch}\n")
target_compile_options(vesk_build_flags INTERFACE @${PROJECT_BINARY_DIR}/warnings-as-errors.rsp)
# GCC 12's optimiser, from -O3 on (Release), reports bounds, overlap and
# overflow faults in code it has inlined and folded that the source does not
# have: a table of three names at a call with a table of two, the overlapping
# copy of libstdc++'s char_traits inside std::string's own appends. Before
# GCC 13 those three warnings are off above -O2.
string(TOUPPER "${CMAKE_BUILD_TYPE}" vesk_build_type)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13
   AND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${vesk_build_type}}" MATCHES "-O(3|fast)")
  target_compile_options(vesk_build_flags INTERFACE -Wno-array-bounds -Wno-restrict -Wno-stringop-overflow)
endif()

# --- The precompiled header ----------------------------------------------------
# One header list, compiled once per set of flags: vesk_pch serves every
# library, program and benchmark; vesk_test_pch (tests/CMakeLists.txt) the
# tests, which compile without optimisation. A target reuses its folder's one
# instead of compiling a copy of its own.
set(VESK_PCH_HEADERS
  <QtCore/QObject> <QtCore/QString> <QtCore/QList> <QtCore/QHash> <QtCore/QPointer>
  <QtCore/QTimer> <QtCore/QDebug> <QtGui/QColor> <QtGui/QFont>
  <memory> <optional> <vector> <functional> <nlohmann/json.hpp>)

# vesk_add_pch(<name>): the owner of a precompiled header, compiled with the
# flags of the folder it is made in.
function(vesk_add_pch name)
  if(VESK_PCH)
    # Written only when missing or changed, so that a new configure (make run
    # and make test each run one) leaves it, and what it compiled, alone.
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/${name}.cpp CONTENT "// Compiles a shared precompiled header.\n")
    add_library(${name} OBJECT ${PROJECT_BINARY_DIR}/${name}.cpp)
    # A compilation may define more macros than the header was built with (if
    # the header never reads them), never fewer: so the owner links QtCore
    # alone, which every target links, and takes QtGui's folders without its
    # QT_GUI_LIB definition.
    target_link_libraries(${name} PRIVATE vesk_build_flags Qt6::Core nlohmann_json::nlohmann_json)
    target_include_directories(${name} SYSTEM PRIVATE $<TARGET_PROPERTY:Qt6::Gui,INTERFACE_INCLUDE_DIRECTORIES>)
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
    target_precompile_headers(${name} PRIVATE ${VESK_PCH_HEADERS})
  endif()
endfunction()
vesk_add_pch(vesk_pch)

# With VESK_SANITIZE, the tests of the folders VESK_SANITIZE_TESTS names
# (vesk_add_test adds them) go round into VESK_SANITIZE_BATCHES batches: a
# batch's programs are built (vesk_sanitize_tests_<n>), run (label
# sanitize_<n>) and removed (vesk_sanitize_remove_<n>) before the next is
# built, since every instrumented program carries its own copy of most of the
# client (about 70 MB each; all of them together would take over 30 GB).
# vesk_sanitize_tests builds them all.
if(VESK_SANITIZE)
  add_custom_target(vesk_sanitize_tests)
  foreach(batch RANGE 1 ${VESK_SANITIZE_BATCHES})
    add_custom_target(vesk_sanitize_tests_${batch})
  endforeach()
  set_property(GLOBAL PROPERTY VESK_SANITIZE_COUNT 0)
endif()

# vesk_add_sanitize_removals(): the targets that remove each batch's
# programs, once every test is known.
function(vesk_add_sanitize_removals)
  if(VESK_SANITIZE)
    foreach(batch RANGE 1 ${VESK_SANITIZE_BATCHES})
      get_property(programs GLOBAL PROPERTY VESK_SANITIZE_PROGRAMS_${batch})
      set(files)
      foreach(program IN LISTS programs)
        list(APPEND files $<TARGET_FILE:${program}>)
      endforeach()
      add_custom_target(vesk_sanitize_remove_${batch} COMMAND ${CMAKE_COMMAND} -E rm -f ${files} VERBATIM)
    endforeach()
  endif()
endfunction()

# vesk_use_pch(<target>): compile <target> with the shared precompiled header
# made for its flags: the tests' one for a target under tests/.
function(vesk_use_pch name)
  if(VESK_PCH)
    if(CMAKE_CURRENT_SOURCE_DIR MATCHES "^${PROJECT_SOURCE_DIR}/tests(/|$)")
      target_precompile_headers(${name} REUSE_FROM vesk_test_pch)
    else()
      target_precompile_headers(${name} REUSE_FROM vesk_pch)
    endif()
  endif()
endfunction()

# vesk_add_library(<name> [SOURCES ...] [EXCLUDE ...] [EXTRA_DIRS ...] [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# One area's static library. Without SOURCES it is made of every .h, .cpp and
# .qrc file of the calling folder (and of EXTRA_DIRS below it), less EXCLUDE,
# so a new file needs no edit here. Headers are included from the src/ root
# ("platform/secure_store.h"). With VESK_UNITY_BUILD its sources compile in
# batches, so file-local names must differ between the files of one library.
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
  vesk_use_pch(${name})
  if(VESK_UNITY_BUILD)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VESK_UNITY_BATCH_SIZE})
  endif()
endfunction()

# vesk_common_options(<target>): the warnings and Qt string rules every target
# of the project compiles with.
function(vesk_common_options name)
  target_link_libraries(${name} PUBLIC vesk_build_flags)
endfunction()

# vesk_add_loadable_module(<name> OWNER <library> DEFINE <macro> SOURCES ... LIBS ...)
# A loadable module that alone links <LIBS> (a heavy library the start-up
# does not need); <library> learns its path through <macro> and loads it on
# first use, so that start-up never maps those libraries.
function(vesk_add_loadable_module name)
  cmake_parse_arguments(ARG "" "OWNER;DEFINE" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  vesk_common_options(${name})
  add_dependencies(${ARG_OWNER} ${name})
  target_compile_definitions(${ARG_OWNER} PRIVATE ${ARG_DEFINE}="$<TARGET_FILE:${name}>")
endfunction()

# vesk_add_web_view_module(<name> OWNER <library> DEFINE <macro> SOURCES ...)
# The loadable module of a web view: the only code that links the web engine.
function(vesk_add_web_view_module name)
  cmake_parse_arguments(ARG "" "OWNER;DEFINE" "SOURCES" ${ARGN})
  find_package(Qt6 6.4 REQUIRED COMPONENTS Quick WebEngineWidgets)
  vesk_add_loadable_module(${name} OWNER ${ARG_OWNER} DEFINE ${ARG_DEFINE} SOURCES ${ARG_SOURCES}
    LIBS Qt6::Widgets Qt6::Quick Qt6::WebEngineWidgets)
endfunction()

# vesk_add_test(<name> SOURCES ... LIBS ... [ENVIRONMENT ...] [TIMEOUT s])
# A QtTest executable run by CTest offscreen, with the shared precompiled
# header (tests/CMakeLists.txt sets their debug information); the test's main
# (VESK_TEST_MAIN) points HOME and the XDG folders at a fresh temporary folder.
function(vesk_add_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT;SHARDS" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vesk_test_support Qt6::Test vesk_build_flags)
  vesk_use_pch(${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  # A slow test split into SHARDS runs, side by side: the k-th runs every
  # SHARDS-th test function from the k-th on (VESK_TEST_MAIN reads
  # VESK_TEST_SHARD), each under the whole test's time limit.
  set(tests ${name})
  set(shard_of_${name} "")
  if(ARG_SHARDS)
    set(tests "")
    foreach(k RANGE 1 ${ARG_SHARDS})
      list(APPEND tests ${name}_${k})
      set(shard_of_${name}_${k} "VESK_TEST_SHARD=${k}/${ARG_SHARDS}")
    endforeach()
  endif()
  foreach(test IN LISTS tests)
    add_test(NAME ${test} COMMAND ${name})
    set(environment QT_QPA_PLATFORM=offscreen ${shard_of_${test}} ${ARG_ENVIRONMENT})
    set_tests_properties(${test} PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${environment}")
  endforeach()
  if(VESK_SANITIZE)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    if(folder MATCHES "^(${VESK_SANITIZE_TESTS})$" AND NOT name IN_LIST VESK_SANITIZE_SKIP)
      get_property(count GLOBAL PROPERTY VESK_SANITIZE_COUNT)
      math(EXPR batch "${count} % ${VESK_SANITIZE_BATCHES} + 1")
      math(EXPR count "${count} + 1")
      set_property(GLOBAL PROPERTY VESK_SANITIZE_COUNT ${count})
      set_property(GLOBAL APPEND PROPERTY VESK_SANITIZE_PROGRAMS_${batch} ${name})
      add_dependencies(vesk_sanitize_tests ${name})
      add_dependencies(vesk_sanitize_tests_${batch} ${name})
      set_tests_properties(${tests} PROPERTIES LABELS "sanitize;sanitize_${batch}")
    endif()
  endif()
endfunction()

# vesk_write_target_graph(<file>): writes every target the project defines
# (name, type, folder, sources, include folders, direct links and usage
# links) as JSON, for the layering check. Called once, at the end of the
# top-level CMakeLists.txt.
function(vesk_write_target_graph file)
  set(dirs ${PROJECT_SOURCE_DIR})
  set(targets)
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(here DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND targets ${here})
  endwhile()
  set(json "{}")
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(entry "{}")
    string(JSON entry SET "${entry}" type "\"${type}\"")
    string(JSON entry SET "${entry}" folder "\"${source_dir}\"")
    foreach(property SOURCES INCLUDE_DIRECTORIES LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(values ${target} ${property})
      set(array "[]")
      if(values)
        foreach(value ${values})
          if(property STREQUAL "SOURCES" AND NOT IS_ABSOLUTE "${value}")
            set(value "${source_dir}/${value}")
          endif()
          string(REPLACE "\\" "\\\\" value "${value}")
          string(REPLACE "\"" "\\\"" value "${value}")
          string(JSON length LENGTH "${array}")
          string(JSON array SET "${array}" ${length} "\"${value}\"")
        endforeach()
      endif()
      string(JSON entry SET "${entry}" ${property} "${array}")
    endforeach()
    string(JSON json SET "${json}" ${target} "${entry}")
  endforeach()
  file(WRITE ${file} "${json}\n")
endfunction()

# vesk_list_qt_first(<executable>): the dynamic loader looks each symbol up
# in the libraries in the order the executable lists them, and nearly every
# lookup at start (the program's, and those of Qt's own libraries) ends in
# Qt's core, GUI or widgets library. The linker lists libraries in the order
# they are first needed, which puts those three after the network, keychain
# and other libraries the first static library brings; named before the
# objects, they come first. The GNU linker's options; elsewhere nothing changes.
function(vesk_list_qt_first target)
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    target_link_options(${target} PRIVATE "LINKER:--push-state,--no-as-needed" $<TARGET_FILE:Qt6::Core>
      $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets> "LINKER:--pop-state")
  endif()
endfunction()
