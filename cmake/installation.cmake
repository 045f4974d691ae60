# cmake --install ergibt einen Ordner, der für sich läuft: das Programm, daneben seine Daten
# (programmdaten.cmake) und unter Windows alle DLLs, die es zum Starten braucht. Unter Linux
# kommen Qt und die übrigen Bibliotheken aus den Paketen des Systems.

if(NOT WIN32)
  install(TARGETS tessavon RUNTIME DESTINATION .)
  return()
endif()

install(TARGETS tessavon RUNTIME DESTINATION . RUNTIME_DEPENDENCY_SET tessavon_dlls)
# Die übrigen Bibliotheken samt ihren eigenen (qpdf, libzip, OpenCV mit libpng, libjpeg, zlib …):
# neben dem gebauten Programm, wohin programmordner und vcpkg sie legen, sonst in vcpkgs
# bin-Ordner. Qt übernimmt Qts Werkzeug, Windows' eigene DLLs bleiben draußen.
set(_dll_ordner "")
if(DEFINED VCPKG_INSTALLED_DIR AND DEFINED VCPKG_TARGET_TRIPLET)
  set(_dll_ordner DIRECTORIES "${VCPKG_INSTALLED_DIR}/${VCPKG_TARGET_TRIPLET}$<$<CONFIG:Debug>:/debug>/bin")
endif()
install(RUNTIME_DEPENDENCY_SET tessavon_dlls DESTINATION .
  PRE_EXCLUDE_REGEXES "^api-ms-" "^ext-ms-" "^qt6"
  POST_EXCLUDE_REGEXES "[Ss]ystem32/"
  ${_dll_ordner})

# Qt mit seinen Plugins (Plattform, Stil, Bildformate) durch windeployqt. Es sucht das Programm
# unter QT_DEPLOY_BIN_DIR, sonst in bin/; das Programm liegt hier in der Wurzel.
if(Qt6_VERSION VERSION_LESS 6.5)
  qt_generate_deploy_app_script(TARGET tessavon FILENAME_VARIABLE _qt_einsatz NO_UNSUPPORTED_PLATFORM_ERROR)
else()
  qt_generate_deploy_app_script(TARGET tessavon OUTPUT_SCRIPT _qt_einsatz NO_UNSUPPORTED_PLATFORM_ERROR)
endif()
install(CODE "set(QT_DEPLOY_BIN_DIR .)")
install(SCRIPT "${_qt_einsatz}")

# Die Laufzeit des Compilers (MSVC: vcruntime140.dll, msvcp140.dll …).
set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION .)
include(InstallRequiredSystemLibraries)
