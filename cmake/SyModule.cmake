# Helpers that keep each module's, test's, benchmark's and fuzz target's
# CMake file to a line or two.
#
#   sy_add_module(Geometry2D DEPS Utils Persistence)       core module, no Qt
#   sy_add_module(Platform DEPS Utils QT Widgets Network)  may link Qt 6
#   sy_add_test(Geometry2D [DEPS ...] [LIBS ...])           tests/<Module>/*.cpp
#   sy_add_bench(name SOURCES ... DEPS ...)
#   sy_add_fuzz(name SOURCE f.cpp DEPS ... CORPUS dir)
#   sy_add_tool(name SOURCES ... DEPS ...)
#
# A module's sources are the .cpp files of its own folder (not of sub-folders,
# which are modules of their own). Headers are included from src/ as
# "Module/unit.h"; the layering check below fails the build when a module
# includes a header of a module it does not depend on, or when a core module
# reaches Qt.

set(SY_SRC_ROOT ${PROJECT_SOURCE_DIR}/src)

function(_sy_common_flags target)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual>)
  if(SY_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC holds a class whose member has a file-local type to be in a header
    # when its file is not the unit's main file, which every source of a
    # unity batch is not
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # the sources silence a few GCC-only warnings by name
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-unknown-warning-option>)
  endif()
  if(SY_WERROR)
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Werror>)
  endif()
  # GCC 12's optimiser reports overlaps inside std::string's own copies (a
  # short literal assigned, "L" + std::to_string(i)) that cannot happen (GCC
  # bugs 105329 and 105651, mended in GCC 13). Only the optimised builds see
  # them, so only they leave the check out.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<NOT:$<CONFIG:Debug>>>:-Wno-restrict>)
  endif()
endfunction()

if(SY_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # The sanitizer programs are some 200 MB each; as position-independent
  # executables every start applies some three million relocations, a third
  # of a short run's time, and the tests start the tools hundreds of times.
  add_link_options(-no-pie)
  # Every test program links the whole static core with its debug information; compressed,
  # a sanitizer build folder takes a good third less disk.
  add_link_options(-Wl,--compress-debug-sections=zlib)
  # The runtime's interceptor of __tls_get_addr (clang 14) takes a dynamic
  # TLS block that happens to lie at a certain offset in its page for one of
  # an old glibc and reads a range from the words before it; the leak check
  # at the end of the process then scans that range and its tracer dies on
  # it, failing a run that leaked nothing. Which run meets it depends on
  # nothing but the heap's layout, so the tests' programs run without it.
  set(SY_SANITIZER_TEST_ENV "ASAN_OPTIONS=intercept_tls_get_addr=0")
else()
  set(SY_SANITIZER_TEST_ENV)
endif()

# lld links the hundred programs that each take in the whole static core in a
# fraction of the time GNU ld needs; both GCC and clang drive it.
if(SY_FAST_LINKER)
  find_program(SY_LLD ld.lld)
  if(SY_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Unity builds: each target's sources compile in batches of SY_UNITY_BATCH, so
# the headers they share (the standard library, GoogleTest, Qt, the module's
# own) are parsed once a batch. The batch files are our own: CMake's (before
# 3.31) name their sources by absolute paths, so a second checkout (CI's clean
# clone) would miss the shared compiler cache for every batch. Ours include
# their sources by a path relative to the batch, which is the same in every
# checkout. Sources listed in cmake/UnityAlone.cmake compile on their own.
include(UnityAlone)
function(_sy_unity_register target)
  set_property(GLOBAL APPEND PROPERTY SY_UNITY_TARGETS ${target})
endfunction()

function(sy_finish_unity)
  if(NOT SY_UNITY)
    return()
  endif()
  get_property(targets GLOBAL PROPERTY SY_UNITY_TARGETS)
  # a source that two targets compile stays a source of its own in both
  foreach(t IN LISTS targets)
    get_target_property(srcs ${t} SOURCES)
    get_target_property(sdir ${t} SOURCE_DIR)
    set(list "")
    foreach(s IN LISTS srcs)
      if(s MATCHES "^\\$<" OR NOT s MATCHES "\\.cpp$")
        continue()
      endif()
      get_filename_component(abs ${s} ABSOLUTE BASE_DIR ${sdir})
      get_property(users GLOBAL PROPERTY "SY_UNITY_USERS_${abs}")
      set_property(GLOBAL PROPERTY "SY_UNITY_USERS_${abs}" "${users}x")
      list(APPEND list ${abs})
    endforeach()
    set(_sy_unity_srcs_${t} "${list}")
  endforeach()
  foreach(t IN LISTS targets)
    set(batchable "")
    foreach(abs IN LISTS _sy_unity_srcs_${t})
      get_property(users GLOBAL PROPERTY "SY_UNITY_USERS_${abs}")
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${abs})
      # generated sources (in the build folder) name the checkout: they stay
      # out of the batches, which would miss the cache in another checkout
      string(FIND "${abs}/" "${CMAKE_BINARY_DIR}/" in_build)
      if(users STREQUAL "x" AND in_build LESS 0 AND NOT rel MATCHES "^\\.\\." AND NOT rel IN_LIST SY_UNITY_ALONE)
        list(APPEND batchable ${abs})
      endif()
    endforeach()
    list(LENGTH batchable count)
    if(count LESS 2)
      continue()
    endif()
    set(dir ${CMAKE_BINARY_DIR}/unity/${t})
    set(index 0)
    set(batches "")
    # split into batches of at most SY_UNITY_BATCH sources
    set(i 0)
    set(batch "")
    foreach(abs IN LISTS batchable)
      list(APPEND batch ${abs})
      math(EXPR i "${i} + 1")
      list(LENGTH batch n)
      if(n EQUAL SY_UNITY_BATCH OR i EQUAL count)
        set(text "/* generated: these sources compile as one unit */\n")
        foreach(b IN LISTS batch)
          file(RELATIVE_PATH inc ${dir} ${b})
          string(APPEND text "#include \"${inc}\"\n")
        endforeach()
        file(CONFIGURE OUTPUT ${dir}/unity_${index}.cpp CONTENT "${text}" @ONLY)
        set_source_files_properties(${batch} TARGET_DIRECTORY ${t} PROPERTIES HEADER_FILE_ONLY ON)
        list(APPEND batches ${dir}/unity_${index}.cpp)
        math(EXPR index "${index} + 1")
        set(batch "")
      endif()
    endforeach()
    target_sources(${t} PRIVATE ${batches})
  endforeach()
endfunction()

function(sy_add_module name)
  cmake_parse_arguments(M "" "" "DEPS;QT;LIBS" ${ARGN})
  string(REPLACE "/" "_" tname "${name}")
  file(GLOB srcs CONFIGURE_DEPENDS ${SY_SRC_ROOT}/${name}/*.cpp)
  file(GLOB hdrs CONFIGURE_DEPENDS ${SY_SRC_ROOT}/${name}/*.h)
  if(NOT srcs)
    # header-only for now: keep a library target so dependants can link it
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(sy_${tname} STATIC ${srcs} ${hdrs})
  _sy_unity_register(sy_${tname})
  add_library(sy::${tname} ALIAS sy_${tname})
  target_include_directories(sy_${tname} PUBLIC ${SY_SRC_ROOT})
  _sy_common_flags(sy_${tname})
  if(SY_BUILD_FUZZ)
    # coverage feedback from every library under test, not only the fuzz
    # program; the tests' own code goes without it
    target_compile_options(sy_${tname} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  foreach(d IN LISTS M_DEPS)
    string(REPLACE "/" "_" dt "${d}")
    target_link_libraries(sy_${tname} PUBLIC sy_${dt})
  endforeach()
  if(M_LIBS)
    target_link_libraries(sy_${tname} PUBLIC ${M_LIBS})
  endif()
  set(core TRUE)
  if(M_QT)
    find_package(Qt6 REQUIRED COMPONENTS ${M_QT})
    foreach(q IN LISTS M_QT)
      target_link_libraries(sy_${tname} PUBLIC Qt6::${q})
    endforeach()
    set(core FALSE)
  endif()
  set_property(GLOBAL APPEND PROPERTY SY_MODULES "${name}")
  set_property(GLOBAL PROPERTY SY_MODULE_DEPS_${tname} "${M_DEPS}")
  set_property(GLOBAL PROPERTY SY_MODULE_CORE_${tname} ${core})
endfunction()

# Builds tests/<Module>/*.cpp into one GoogleTest program registered with CTest.
function(sy_add_test module)
  cmake_parse_arguments(T "DISPLAY" "" "DEPS;LIBS" ${ARGN})
  string(REPLACE "/" "_" tname "${module}")
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    message(FATAL_ERROR "tests/${module} has no test sources")
  endif()
  add_executable(test_${tname} ${srcs})
  _sy_unity_register(test_${tname})
  _sy_common_flags(test_${tname})
  target_link_libraries(test_${tname} PRIVATE sy_${tname} GTest::gtest GTest::gmock GTest::gtest_main)
  foreach(d IN LISTS T_DEPS)
    string(REPLACE "/" "_" dt "${d}")
    target_link_libraries(test_${tname} PRIVATE sy_${dt})
  endforeach()
  if(T_LIBS)
    target_link_libraries(test_${tname} PRIVATE ${T_LIBS})
  endif()
  # byte builders and recorders shared by the tests of several modules
  target_include_directories(test_${tname} PRIVATE ${PROJECT_SOURCE_DIR}/tests/Support)
  # the paths of tests/Support/syTestPaths.h, in a source of their own
  set(SY_PATHS_DATA ${CMAKE_CURRENT_SOURCE_DIR}/data)
  set(SY_PATHS_BIN ${CMAKE_BINARY_DIR}/bin)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/TestPaths.cpp.in
                 ${CMAKE_CURRENT_BINARY_DIR}/test_${tname}_paths.cpp @ONLY)
  target_sources(test_${tname} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/test_${tname}_paths.cpp)
  if(SY_SANITIZE)
    # The tests' own code is mostly GoogleTest's macros: optimising it under
    # the sanitizers doubles its compile time and speeds up little, since the
    # code under test lies in the libraries, which keep their optimisation.
    target_compile_options(test_${tname} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-O0>)
  endif()
  # DISPLAY: the tests need a window system with OpenGL; they run under a
  # virtual X server with Mesa's software renderer, and fail (not skip)
  # there when no GL context can be made.
  find_program(SY_XVFB_RUN xvfb-run)
  if(T_DISPLAY AND SY_XVFB_RUN)
    add_test(NAME ${module} COMMAND ${SY_XVFB_RUN} -a -s "-screen 0 1600x1200x24"
      $<TARGET_FILE:test_${tname}> --gtest_brief=1)
    set(env "QT_QPA_PLATFORM=xcb;LIBGL_ALWAYS_SOFTWARE=1;SY_GL_REQUIRED=1;LC_ALL=C.UTF-8" ${SY_SANITIZER_TEST_ENV})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/lsan.supp)
      # what the window system's libraries keep to the end of the process
      list(APPEND env "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/lsan.supp")
    endif()
    set_tests_properties(${module} PROPERTIES TIMEOUT 900 ENVIRONMENT "${env}"
      ENVIRONMENT_MODIFICATION "WAYLAND_DISPLAY=unset:")
  else()
    add_test(NAME ${module} COMMAND test_${tname} --gtest_brief=1)
    set(env "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8" ${SY_SANITIZER_TEST_ENV})
    # the caller's window system stays out: a test run from a desktop would
    # otherwise hand the offscreen platform an X or Wayland display to make
    # GL contexts on, and the programs the tests start would take it too
    set_tests_properties(${module} PROPERTIES TIMEOUT 900 ENVIRONMENT "${env}"
      ENVIRONMENT_MODIFICATION "DISPLAY=unset:;WAYLAND_DISPLAY=unset:")
  endif()
endfunction()

function(sy_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;DEPS;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  _sy_unity_register(${name})
  _sy_common_flags(${name})
  foreach(d IN LISTS B_DEPS)
    string(REPLACE "/" "_" dt "${d}")
    target_link_libraries(${name} PRIVATE sy_${dt})
  endforeach()
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${B_LIBS})
endfunction()

function(sy_add_tool name)
  cmake_parse_arguments(B "" "" "SOURCES;DEPS;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  _sy_unity_register(${name})
  _sy_common_flags(${name})
  foreach(d IN LISTS B_DEPS)
    string(REPLACE "/" "_" dt "${d}")
    target_link_libraries(${name} PRIVATE sy_${dt})
  endforeach()
  if(B_LIBS)
    target_link_libraries(${name} PRIVATE ${B_LIBS})
  endif()
endfunction()

# A fuzz target defines LLVMFuzzerTestOneInput. With SY_BUILD_FUZZ (clang) it
# becomes a libFuzzer program fuzz_<name>; in the test build it becomes a
# replay program that feeds every file of its corpus (seeds and former
# crashers) once, registered with CTest as fuzz-replay-<name>.
function(sy_add_fuzz name)
  cmake_parse_arguments(F "" "SOURCE;CORPUS" "DEPS;LIBS" ${ARGN})
  if(NOT F_CORPUS)
    set(F_CORPUS ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
  endif()
  if(SY_BUILD_FUZZ)
    # FuzzAssertions.cpp makes a failed assertion a finding (an abort)
    add_executable(fuzz_${name} ${F_SOURCE} ${PROJECT_SOURCE_DIR}/fuzz/FuzzAssertions.cpp)
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    set(target fuzz_${name})
    if(SY_BUILD_TESTS)
      # One configuration serves fuzzing and the tests: the libFuzzer program
      # itself replays its corpus (seeds and former crashers) once and stops.
      add_test(NAME fuzz-replay-${name} COMMAND fuzz_${name} -runs=0 ${F_CORPUS})
      set_tests_properties(fuzz-replay-${name} PROPERTIES TIMEOUT 900)
    endif()
  else()
    if(NOT TARGET sy_fuzz_replay_main)
      # the replay's main, compiled once for every replay program
      add_library(sy_fuzz_replay_main OBJECT ${PROJECT_SOURCE_DIR}/fuzz/ReplayMain.cpp)
      _sy_common_flags(sy_fuzz_replay_main)
    endif()
    add_executable(fuzzreplay_${name} ${F_SOURCE} ${PROJECT_SOURCE_DIR}/fuzz/FuzzAssertions.cpp
                   $<TARGET_OBJECTS:sy_fuzz_replay_main>)
    add_test(NAME fuzz-replay-${name} COMMAND fuzzreplay_${name} ${F_CORPUS})
    set(target fuzzreplay_${name})
  endif()
  _sy_common_flags(${target})
  foreach(d IN LISTS F_DEPS)
    string(REPLACE "/" "_" dt "${d}")
    target_link_libraries(${target} PRIVATE sy_${dt})
  endforeach()
  if(F_LIBS)
    target_link_libraries(${target} PRIVATE ${F_LIBS})
  endif()
  set_property(GLOBAL APPEND PROPERTY SY_FUZZ_TARGETS "${name}|${F_CORPUS}")
endfunction()

# Writes the module graph for the layering check and registers the check as a
# test: core modules must not reach Qt, and no module may include a header of
# a module outside its (transitive) dependencies.
function(sy_finish_layering)
  get_property(mods GLOBAL PROPERTY SY_MODULES)
  set(out "")
  foreach(m IN LISTS mods)
    string(REPLACE "/" "_" t "${m}")
    get_property(core GLOBAL PROPERTY SY_MODULE_CORE_${t})
    # transitive closure of the dependencies
    get_property(todo GLOBAL PROPERTY SY_MODULE_DEPS_${t})
    set(all "")
    while(todo)
      list(POP_FRONT todo d)
      if(NOT d IN_LIST all)
        list(APPEND all ${d})
        string(REPLACE "/" "_" dt "${d}")
        get_property(more GLOBAL PROPERTY SY_MODULE_DEPS_${dt})
        list(APPEND todo ${more})
        get_property(dcore GLOBAL PROPERTY SY_MODULE_CORE_${dt})
        if(core AND NOT dcore)
          message(FATAL_ERROR "core module ${m} depends on Qt module ${d}")
        endif()
      endif()
    endwhile()
    list(JOIN all " " alls)
    string(APPEND out "${m}|${core}|${alls}\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/layering.txt "${out}")
  if(SY_BUILD_TESTS)
    add_test(NAME layering COMMAND ${CMAKE_COMMAND}
      -DSRC=${SY_SRC_ROOT} -DGRAPH=${CMAKE_BINARY_DIR}/layering.txt
      -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayering.cmake)
  endif()
endfunction()
