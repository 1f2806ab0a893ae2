# zentrik_add_test(<name> SOURCES <files...> LIBS <targets...> [ENVIRONMENT <k=v...>] [TIMEOUT <s>])
# One QtTest executable registered with CTest. Every test runs on the
# offscreen platform with its own config folder, never the user's.
function(zentrik_add_test name)
  cmake_parse_arguments(ZT "" "TIMEOUT" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ZT_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ZT_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ZT_TIMEOUT)
    set(ZT_TIMEOUT 300)
  endif()
  set(cfg "${CMAKE_CURRENT_BINARY_DIR}/${name}.home")
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${ZT_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${cfg}/config;XDG_DATA_HOME=${cfg}/data;XDG_CACHE_HOME=${cfg}/cache;${ZT_ENVIRONMENT}")
endfunction()
