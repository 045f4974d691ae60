# Die deutsche Wortliste (ein Wort je Zeile, UTF-8), aus der die OCR Akzente und Umlautpunkte
# ergänzt, die das Modell nicht liest: WORTLISTE_DATEI, beim Programm unter ocr/wortliste.txt.
set(WORTLISTE "" CACHE FILEPATH "Deutsche Wortliste, ein Wort je Zeile; leer: suchen")
if(WORTLISTE)
  set(WORTLISTE_QUELLE "${WORTLISTE}")
else()
  find_file(WORTLISTE_QUELLE ngerman PATHS /usr/share/dict NO_DEFAULT_PATH)
endif()
if(NOT EXISTS "${WORTLISTE_QUELLE}")
  message(FATAL_ERROR "Deutsche Wortliste nicht gefunden (Debian: wngerman; sonst WORTLISTE auf "
                      "die Datei setzen)")
endif()
# Unter festem Namen, wie immer die Quelle heißt.
set(WORTLISTE_DATEI "${CMAKE_BINARY_DIR}/daten/wortliste.txt")
configure_file("${WORTLISTE_QUELLE}" "${WORTLISTE_DATEI}" COPYONLY)
