# Tesseract 5 (LSTM-Zeilenerkenner) mit dem deutschen Modell: das Ziel tessavon::tesseract und
# die Liste TESSERACT_DATEN der Dateien, die unter ocr/tessdata beim Programm liegen.
tessavon_abhaengigkeit(tesseract PAKET Tesseract ZIELE Tesseract::libtesseract PKGCONFIG tesseract
  KOPF tesseract/baseapi.h BIBLIOTHEK tesseract tesseract55 tesseract54 tesseract53
  HINWEIS "Debian: libtesseract-dev, vcpkg: tesseract")

# Tesseract startet in jedem Schritt seiner LSTM ein OpenMP-Team; die Engine schaltet das ab.
find_package(OpenMP COMPONENTS CXX QUIET)
if(OpenMP_CXX_FOUND)
  target_link_libraries(tessavon_tesseract INTERFACE OpenMP::OpenMP_CXX)
  target_compile_definitions(tessavon_tesseract INTERFACE TESSAVON_OPENMP)
endif()

# Das Modell liegt beim Programm; gesucht wird es nur beim Bauen.
set(TESSDATA_DIR "" CACHE PATH "Ordner mit deu.traineddata; leer: suchen")
find_file(TESSERACT_DEU deu.traineddata
  HINTS ${TESSDATA_DIR} $ENV{TESSDATA_PREFIX}
  PATHS /usr/share/tesseract-ocr/5/tessdata /usr/share/tesseract-ocr/4.00/tessdata /usr/share/tessdata
  NO_DEFAULT_PATH)
if(NOT TESSERACT_DEU)
  message(FATAL_ERROR "deu.traineddata nicht gefunden (Debian: tesseract-ocr-deu; sonst aus "
                      "github.com/tesseract-ocr/tessdata_fast laden und TESSDATA_DIR auf den Ordner setzen)")
endif()
set(TESSERACT_DATEN "${TESSERACT_DEU}")
