# cmake -DOBJDUMP=<objdump> -DBINARY=<dll> -P CheckSystemImports.cmake
# Fails when the binary imports a DLL that a Windows machine does not have by itself: the MinGW
# runtime (libstdc++, libgcc, libwinpthread) or a third-party library (zlib, libpng, libjpeg).
execute_process(COMMAND "${OBJDUMP}" -p "${BINARY}" OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${OBJDUMP} cannot read ${BINARY}")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
if(NOT imports)
    message(FATAL_ERROR "no imports found in ${BINARY}")
endif()

set(foreign "")
foreach(import IN LISTS imports)
    string(REPLACE "DLL Name: " "" name "${import}")
    string(STRIP "${name}" name)
    string(TOLOWER "${name}" lower)
    if(lower MATCHES "^lib.*\\.dll$" OR lower MATCHES "^(zlib|png|jpeg)")
        list(APPEND foreign "${name}")
    endif()
endforeach()

list(REMOVE_DUPLICATES imports)
string(REPLACE "DLL Name: " "" names "${imports}")
message(STATUS "imports: ${names}")
if(foreign)
    message(FATAL_ERROR "imports DLLs that are not part of Windows: ${foreign}")
endif()
