# Installing and packaging: the program, its menu entry, icon and the .zlab
# file type
# (`cmake --install`), a Debian package (`make package`, CPack), and the
# Windows version resource generated from the project's version.

include(GNUInstallDirs)

# FILEVERSION wants four comma-separated numbers.
set(ZENTRIK_RC_VERSION
  "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},${PROJECT_VERSION_TWEAK}")
if(ZENTRIK_RC_VERSION MATCHES ",$")
  string(APPEND ZENTRIK_RC_VERSION "0")
endif()
# Generated on every platform, so the tests can check it agrees with the
# version the program reports elsewhere; compiled into the program on Windows.
set(ZENTRIK_VERSION_RC "${PROJECT_BINARY_DIR}/zentrik.rc")
configure_file("${PROJECT_SOURCE_DIR}/packaging/zentrik.rc.in" "${ZENTRIK_VERSION_RC}" @ONLY)

install(TARGETS zentrik RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES "${PROJECT_SOURCE_DIR}/packaging/zentrik.desktop"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${PROJECT_SOURCE_DIR}/resources/images/zentrik.svg"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The .zlab lab file's type; the menu entry opens it (MimeType=).
install(FILES "${PROJECT_SOURCE_DIR}/packaging/zentrik-lab.xml"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME zentrik.xml)

set(CPACK_PACKAGE_NAME "zentrik")
set(CPACK_PACKAGE_VENDOR "Zentrik")
set(CPACK_PACKAGE_CONTACT "Zentrik <suporte@zentrik.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Companion application of the Zentrik educational robotics kits")
set(CPACK_PACKAGE_DESCRIPTION
  "Drives a Zentrik kit over its Wi-Fi, writes and plays LED, buzzer and\nprogrammed-car labs, and keeps the kit module's firmware current.")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR "DEB")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "education")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the libraries do not tell dpkg-shlibdeps: the QML modules, the image,
# platform and SQLite plugins the window loads at run time, and Qt's own
# catalogues that put its buttons and dialogs in Portuguese.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-layouts, qml6-module-qtquick-window, qml6-module-qtquick-templates, qml6-module-qtquick-dialogs, qml6-module-qt-labs-folderlistmodel, qml6-module-qtqml-workerscript, qml6-module-qtquick-shapes, qt6-qpa-plugins, libqt6svg6, libqt6sql6-sqlite, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "esptool")
include(CPack)
