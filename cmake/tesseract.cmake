# Tesseract 5 (LSTM-Zeilenerkenner) mit dem deutschen Modell. Ergibt das Ziel tessavon_tesseract
# und die Liste TESSERACT_DATEN der Dateien, die unter ocr/tessdata beim Programm liegen.
# vcpkg und eigene Builds bringen eine CMake-Konfiguration mit, Debian nur pkg-config.
add_library(tessavon_tesseract INTERFACE)
find_package(Tesseract CONFIG QUIET)
if(TARGET Tesseract::libtesseract)
  target_link_libraries(tessavon_tesseract INTERFACE Tesseract::libtesseract)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(TESSERACT IMPORTED_TARGET tesseract)
  if(TESSERACT_FOUND)
    target_link_libraries(tessavon_tesseract INTERFACE PkgConfig::TESSERACT)
  else()
    find_path(TESSERACT_INCLUDE_DIR tesseract/baseapi.h REQUIRED)
    find_library(TESSERACT_LIBRARY NAMES tesseract tesseract53 tesseract54 REQUIRED)
    target_include_directories(tessavon_tesseract INTERFACE ${TESSERACT_INCLUDE_DIR})
    target_link_libraries(tessavon_tesseract INTERFACE ${TESSERACT_LIBRARY})
  endif()
endif()

# Tesseract startet in jedem Schritt seiner LSTM ein OpenMP-Team; die Engine schaltet das ab.
find_package(OpenMP COMPONENTS CXX QUIET)
if(OpenMP_CXX_FOUND)
  target_link_libraries(tessavon_tesseract INTERFACE OpenMP::OpenMP_CXX)
  target_compile_definitions(tessavon_tesseract INTERFACE TESSAVON_OPENMP)
endif()

set(TESSDATA_DIR "" CACHE PATH "Ordner mit deu.traineddata; leer: suchen")
find_file(TESSERACT_DEU deu.traineddata
  HINTS ${TESSDATA_DIR} $ENV{TESSDATA_PREFIX}
  PATHS /usr/share/tesseract-ocr/5/tessdata /usr/share/tesseract-ocr/4.00/tessdata /usr/share/tessdata
  NO_DEFAULT_PATH)
if(NOT TESSERACT_DEU)
  message(FATAL_ERROR "deu.traineddata nicht gefunden: tools/setup.sh ausführen oder TESSDATA_DIR setzen")
endif()
set(TESSERACT_DATEN "${TESSERACT_DEU}")
foreach(datei ${TESSERACT_DATEN})
  get_filename_component(name ${datei} NAME)
  configure_file(${datei} "${TESSAVON_DATEN}/ocr/tessdata/${name}" COPYONLY)
endforeach()
install(FILES ${TESSERACT_DATEN} DESTINATION ocr/tessdata)
