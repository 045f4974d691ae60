# Warnungen und Sanitizer je Compiler. GCC und Clang verstehen dieselben Schalter, MSVC eigene.

if(MSVC)
  # /utf-8: Quelltexte und Zeichenkettenkonstanten sind UTF-8 (Umlaute in QStringLiteral).
  # /bigobj: große Testdateien mit GoogleTest-Makros sprengen sonst die Abschnittsgrenze.
  add_compile_options(/W4 /permissive- /utf-8 /bigobj)
  if(TESSAVON_WERROR)
    add_compile_options(/WX)
  endif()
else()
  add_compile_options(-Wall -Wextra)
  if(TESSAVON_WERROR)
    add_compile_options(-Werror)
  endif()
endif()

if(TESSAVON_SANITIZE)
  if(MSVC)
    # MSVC kennt nur den AddressSanitizer.
    set(_sanitizer_kompilieren /fsanitize=address)
    set(_sanitizer_binden "")
  else()
    set(_sanitizer_kompilieren -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    set(_sanitizer_binden -fsanitize=address,undefined)
  endif()
  # Nur einschalten, was der Compiler auch binden kann; sonst lieber gleich abbrechen.
  include(CheckCXXSourceCompiles)
  string(JOIN " " CMAKE_REQUIRED_FLAGS ${_sanitizer_kompilieren})
  set(CMAKE_REQUIRED_LINK_OPTIONS ${_sanitizer_binden})
  check_cxx_source_compiles("int main() { return 0; }" TESSAVON_SANITIZER_VORHANDEN)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(NOT TESSAVON_SANITIZER_VORHANDEN)
    message(FATAL_ERROR "TESSAVON_SANITIZE: ${CMAKE_CXX_COMPILER_ID} kann mit ${_sanitizer_kompilieren} nicht bauen")
  endif()
  add_compile_options(${_sanitizer_kompilieren})
  add_link_options(${_sanitizer_binden})
endif()
