# Bibliotheken auf dem portablen Weg: zuerst das CMake-Paket der Bibliothek (vcpkg, der
# offizielle OpenCV-Build für Windows und die meisten Debian-Pakete bringen eins mit), dann
# pkg-config, zuletzt find_path und find_library. Jede steht danach als tessavon::<name> bereit.

find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Pdf)
find_package(nlohmann_json 3 CONFIG REQUIRED)
find_package(PkgConfig QUIET)

# Setzt <variable>_BINDEN auf die Bibliothek mit einem der Namen. Mit MSVC darf eine Debug-Fassung
# nicht gegen eine Release-Bibliothek binden: deren Name trägt dort ein "d" am Ende.
function(_finde_bibliothek variable)
  find_library(${variable} NAMES ${ARGN} NAMES_PER_DIR)
  set(binden ${${variable}})
  if(MSVC AND ${variable})
    list(TRANSFORM ARGN APPEND d OUTPUT_VARIABLE debug_namen)
    find_library(${variable}_DEBUG NAMES ${debug_namen} NAMES_PER_DIR)
    if(${variable}_DEBUG)
      set(binden optimized ${${variable}} debug ${${variable}_DEBUG})
    endif()
  endif()
  set(${variable}_BINDEN ${binden} PARENT_SCOPE)
endfunction()

# Der Ordner einer Kopfdatei als System-Suchpfad, außer er wird ohnehin durchsucht.
function(_kopfordner ziel ordner)
  if(ordner AND NOT ordner IN_LIST CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    target_include_directories(${ziel} SYSTEM INTERFACE ${ordner})
  endif()
endfunction()

# tessavon_abhaengigkeit(<name> PAKET <CMake-Paket> ZIELE <Ziel>... PKGCONFIG <Modul>
#                        KOPF <Datei> [KOPFORDNER <Unterordner>] BIBLIOTHEK <Name>... HINWEIS <Text>)
# KOPF wird immer gesucht: nicht jedes CMake-Paket nennt einen Unterordner wie polyclipping/.
function(tessavon_abhaengigkeit name)
  cmake_parse_arguments(PARSE_ARGV 1 a "" "PAKET;PKGCONFIG;KOPF;KOPFORDNER;HINWEIS" "ZIELE;BIBLIOTHEK")
  string(TOUPPER "${name}" NAME)
  add_library(tessavon_${name} INTERFACE)
  add_library(tessavon::${name} ALIAS tessavon_${name})

  set(gefunden "")
  find_package(${a_PAKET} CONFIG QUIET)
  foreach(ziel IN LISTS a_ZIELE)
    if(TARGET ${ziel})
      set(gefunden ${ziel})
      break()
    endif()
  endforeach()
  if(NOT gefunden AND PKG_CONFIG_FOUND)
    pkg_check_modules(${NAME} QUIET IMPORTED_TARGET ${a_PKGCONFIG})
    if(${NAME}_FOUND)
      set(gefunden PkgConfig::${NAME})
    endif()
  endif()
  find_path(${NAME}_KOPF ${a_KOPF} PATH_SUFFIXES ${a_KOPFORDNER})
  if(gefunden)
    target_link_libraries(tessavon_${name} INTERFACE ${gefunden})
  else()
    _finde_bibliothek(${NAME}_BIBLIOTHEK ${a_BIBLIOTHEK})
    if(NOT ${NAME}_KOPF OR NOT ${NAME}_BIBLIOTHEK)
      message(FATAL_ERROR "${name} nicht gefunden (${a_HINWEIS}); sonst CMAKE_PREFIX_PATH auf die Installation setzen")
    endif()
    target_link_libraries(tessavon_${name} INTERFACE ${${NAME}_BIBLIOTHEK_BINDEN})
    set(gefunden ${${NAME}_BIBLIOTHEK})
  endif()
  _kopfordner(tessavon_${name} "${${NAME}_KOPF}")
  message(STATUS "${name}: ${gefunden}")
endfunction()

tessavon_abhaengigkeit(qpdf PAKET qpdf ZIELE qpdf::libqpdf PKGCONFIG libqpdf
  KOPF qpdf/QPDF.hh BIBLIOTHEK qpdf HINWEIS "Debian: libqpdf-dev, vcpkg: qpdf")
# qpdf 11 warnt ohne diese Festlegung bei jeder Datei, die seine Köpfe einbindet.
target_compile_definitions(tessavon_qpdf INTERFACE POINTERHOLDER_TRANSITION=4)
tessavon_abhaengigkeit(zip PAKET libzip ZIELE libzip::zip PKGCONFIG libzip
  KOPF zip.h BIBLIOTHEK zip HINWEIS "Debian: libzip-dev, vcpkg: libzip")
tessavon_abhaengigkeit(pugixml PAKET pugixml ZIELE pugixml::pugixml pugixml PKGCONFIG pugixml
  KOPF pugixml.hpp BIBLIOTHEK pugixml HINWEIS "Debian: libpugixml-dev, vcpkg: pugixml")
tessavon_abhaengigkeit(clipper PAKET polyclipping ZIELE polyclipping::polyclipping PKGCONFIG polyclipping
  KOPF clipper.hpp KOPFORDNER polyclipping BIBLIOTHEK polyclipping
  HINWEIS "Debian: libpolyclipping-dev, vcpkg: polyclipping")

# OpenCV: Debians Modulpakete (libopencv-core-dev usw.) bringen kein CMake-Paket mit, nur das
# schwere libopencv-dev. Unter Windows tragen die Bibliotheken die Version im Namen:
# opencv_world460 im offiziellen Build, opencv_core4 bei vcpkg, opencv_core460 im eigenen Build.
set(OPENCV_MODULE core imgproc imgcodecs)
add_library(tessavon_opencv INTERFACE)
add_library(tessavon::opencv ALIAS tessavon_opencv)
find_package(OpenCV CONFIG QUIET COMPONENTS ${OPENCV_MODULE})
if(OpenCV_FOUND)
  target_link_libraries(tessavon_opencv INTERFACE ${OpenCV_LIBS})
  target_include_directories(tessavon_opencv SYSTEM INTERFACE ${OpenCV_INCLUDE_DIRS})
  message(STATUS "opencv: ${OpenCV_DIR}")
else()
  find_path(OPENCV_KOPF opencv2/core.hpp PATH_SUFFIXES opencv4)
  if(NOT OPENCV_KOPF)
    message(FATAL_ERROR "OpenCV nicht gefunden (Debian: libopencv-core-dev libopencv-imgproc-dev "
                        "libopencv-imgcodecs-dev, vcpkg: opencv4); sonst OpenCV_DIR setzen")
  endif()
  file(STRINGS "${OPENCV_KOPF}/opencv2/core/version.hpp" _zeilen REGEX "^#define CV_VERSION_(MAJOR|MINOR|REVISION) ")
  foreach(teil MAJOR MINOR REVISION)
    string(REGEX MATCH "CV_VERSION_${teil} +([0-9]+)" _ "${_zeilen}")
    set(_${teil} "${CMAKE_MATCH_1}")
  endforeach()
  set(_version "${_MAJOR}${_MINOR}${_REVISION}")
  _finde_bibliothek(OPENCV_WORLD opencv_world${_version})
  if(OPENCV_WORLD)
    target_link_libraries(tessavon_opencv INTERFACE ${OPENCV_WORLD_BINDEN})
  else()
    foreach(modul IN LISTS OPENCV_MODULE)
      _finde_bibliothek(OPENCV_${modul} opencv_${modul} opencv_${modul}${_MAJOR} opencv_${modul}${_version})
      if(NOT OPENCV_${modul})
        message(FATAL_ERROR "OpenCV-Modul ${modul} nicht gefunden (Debian: libopencv-${modul}-dev)")
      endif()
      target_link_libraries(tessavon_opencv INTERFACE ${OPENCV_${modul}_BINDEN})
    endforeach()
  endif()
  _kopfordner(tessavon_opencv "${OPENCV_KOPF}")
  message(STATUS "opencv: ${OPENCV_KOPF} (${_version})")
endif()
