# Python für Werkzeuge beim Bauen und für die Tests. Unter Debian sieht nur das System-Python die
# Pakete python3-<modul>, ein pyenv-Python davor auf dem Suchpfad nicht: gesucht wird daher das
# erste Python, das das Modul laden kann.

# python_hat_modul(<Ergebnis> <Python> <Modul>)
function(python_hat_modul ergebnis programm modul)
  execute_process(COMMAND "${programm}" -c "import ${modul}" RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(status EQUAL 0)
    set(${ergebnis} TRUE PARENT_SCOPE)
  else()
    set(${ergebnis} FALSE PARENT_SCOPE)
  endif()
endfunction()

function(_python_pruefer ergebnis programm)
  python_hat_modul(hat "${programm}" "${_python_gesuchtes_modul}")
  if(NOT hat)
    set(${ergebnis} FALSE PARENT_SCOPE)
  endif()
endfunction()

# finde_python_mit(<Cache-Variable> <Modul>): leer ("<Variable>-NOTFOUND"), wenn keines es hat.
function(finde_python_mit variable modul)
  set(_python_gesuchtes_modul "${modul}")
  find_program(${variable} NAMES python3 python NAMES_PER_DIR VALIDATOR _python_pruefer
               DOC "Python 3 mit ${modul}")
endfunction()
