# Installs the build into STAGE and checks what the desktop relies on.
# -DBUILD_DIR, -DSTAGE, -DVERSION, -DVALIDATE (desktop-file-validate, may be empty)
file(REMOVE_RECURSE "${STAGE}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${STAGE}"
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

set(program "${STAGE}/bin/zentrik")
set(entry "${STAGE}/share/applications/zentrik.desktop")
foreach(f "${program}" "${entry}")
  if(NOT EXISTS "${f}")
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

# The entry names the installed program and an installed icon.
file(STRINGS "${entry}" exec_line REGEX "^Exec=")
file(STRINGS "${entry}" icon_line REGEX "^Icon=")
string(REGEX REPLACE "^Exec=([^ ]+).*" "\\1" exec_program "${exec_line}")
string(REGEX REPLACE "^Icon=" "" icon_name "${icon_line}")
if(NOT exec_program STREQUAL "zentrik")
  message(FATAL_ERROR "Exec runs '${exec_program}', installed is 'zentrik'")
endif()
file(GLOB icons "${STAGE}/share/icons/hicolor/*/apps/${icon_name}.*")
if(NOT icons)
  message(FATAL_ERROR "no icon '${icon_name}' under share/icons/hicolor")
endif()

if(VALIDATE)
  execute_process(COMMAND "${VALIDATE}" "${entry}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0 OR out MATCHES "error|warning")
    message(FATAL_ERROR "desktop-file-validate: ${out}")
  endif()
endif()

# The installed program starts and tells its version (no window needed).
execute_process(COMMAND "${program}" --version RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "${VERSION}")
  message(FATAL_ERROR "zentrik --version: rc=${rc} out='${out}' err='${err}'")
endif()
message(STATUS "installed layout ok: ${program}, ${entry}, ${icons}")
