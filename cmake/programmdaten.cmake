# Was das Programm neben sich erwartet: OCR-Modelle mit ihren Einstellungen, Tesseracts deutsches
# Modell, die deutsche Wortliste, die Bilder der Anleitung, ONNX Runtime und Qts deutsche
# Übersetzung. Das Ziel programmordner baut das Programm und kopiert bei jedem Bau die Daten
# daneben, also auch nach bin/Release eines Generators mit mehreren Konfigurationen; die
# Installation legt sie in dieselben Unterordner.

set(_daten_befehle "")

# neben_das_programm(<Unterordner> <Datei>...): "." ist der Ordner des Programms selbst.
function(neben_das_programm ordner)
  set(ziel "$<TARGET_FILE_DIR:tessavon>/${ordner}")
  list(APPEND _daten_befehle
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${ziel}"
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different ${ARGN} "${ziel}")
  set(_daten_befehle "${_daten_befehle}" PARENT_SCOPE)
  install(FILES ${ARGN} DESTINATION "${ordner}")
endfunction()

file(GLOB HILFE_BILDER CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tessavon/hilfe/*.png")
neben_das_programm(tessavon/hilfe ${HILFE_BILDER})
neben_das_programm(ocr ${OCR_MODELLE} ${WORTLISTE_DATEI})
neben_das_programm(ocr/tessdata ${TESSERACT_DATEN})
neben_das_programm(. ${ONNXRUNTIME_BIBLIOTHEKEN})

# Qts eigene Texte (Knöpfe der Meldungen, Dateidialog) auf Deutsch.
set(QT_UEBERSETZUNG "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}/qtbase_de.qm")
if(NOT EXISTS "${QT_UEBERSETZUNG}")
  message(FATAL_ERROR "Qts deutsche Übersetzung fehlt: ${QT_UEBERSETZUNG} "
                      "(Debian: qt6-translations-l10n; Qt-Installer: die Qt-Version mit ihren Übersetzungen)")
endif()
neben_das_programm(translations "${QT_UEBERSETZUNG}")

# Unter Windows auch die DLLs der eingebundenen Bibliotheken (Qt, qpdf, OpenCV …), damit das
# Programm im Build-Ordner startet; die Installation sammelt sie eigens ein.
if(WIN32)
  list(APPEND _daten_befehle
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different $<TARGET_RUNTIME_DLLS:tessavon> $<TARGET_FILE_DIR:tessavon>)
endif()

# Dieses Ziel baut beides, das Programm und seine Daten daneben.
add_custom_target(programmordner ALL ${_daten_befehle} COMMAND_EXPAND_LISTS VERBATIM
  DEPENDS "${DETEKTIONSMODELL}" COMMENT "Daten neben das Programm")
add_dependencies(programmordner tessavon)

# Für Programme, die wie das Programm aus seinem Ordner laufen (Tests, Benchmarks, Werkzeuge):
# die Daten sind vor dem ersten Start da, unter Windows auch ihre eigenen DLLs (Qt Test,
# GoogleTest). Vor gtest_discover_tests aufrufen, das den Test schon beim Bauen startet.
function(startet_neben_dem_programm ziel)
  add_dependencies(${ziel} programmordner)
  if(WIN32)
    add_custom_command(TARGET ${ziel} POST_BUILD
      COMMAND "${CMAKE_COMMAND}" -E copy_if_different $<TARGET_RUNTIME_DLLS:${ziel}> $<TARGET_FILE_DIR:${ziel}>
      COMMAND_EXPAND_LISTS)
  endif()
endfunction()
