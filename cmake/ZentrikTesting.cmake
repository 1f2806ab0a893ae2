# zentrik_add_test(<name> SOURCES <files...> LIBS <targets...> [ENVIRONMENT <k=v...>] [TIMEOUT <s>]
#                  [QUICK])
# One QtTest executable registered with CTest. Every test runs on the
# offscreen platform with its own config folder, never the user's.
# The tests run in Portuguese, the texts as written, whatever the machine's
# locale (ZENTRIK_LANG=pt); a test that wants English asks for it.
# QUICK: the test (or the program it starts) shows Qt Quick windows with
# pictures. Under AddressSanitizer such a test gets fast_unwind_on_malloc=0:
# LeakSanitizer's suppressions of Qt Quick's image cache
# (tests/sanitizers/lsan.supp) name frames deep inside Qt, which only the
# slow unwinder finds. Only these tests get it: the slow unwinder runs on
# every allocation, in Mesa's llvmpipe threads too, and under Xvfb it
# deadlocked the window (seen in gdb); offscreen, Qt draws without Mesa.
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=[a-z,]*address")
  set(ZENTRIK_ASAN_BUILD ON)
endif()

function(zentrik_add_test name)
  cmake_parse_arguments(ZT "QUICK" "TIMEOUT" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  if(ZT_QUICK AND ZENTRIK_ASAN_BUILD)
    list(APPEND ZT_ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0")
  endif()
  add_executable(${name} ${ZT_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ZT_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ZT_TIMEOUT)
    set(ZT_TIMEOUT 300)
  endif()
  set(cfg "${CMAKE_CURRENT_BINARY_DIR}/${name}.home")
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${ZT_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZENTRIK_LANG=pt;XDG_CONFIG_HOME=${cfg}/config;XDG_DATA_HOME=${cfg}/data;XDG_CACHE_HOME=${cfg}/cache;${ZT_ENVIRONMENT}")
endfunction()
