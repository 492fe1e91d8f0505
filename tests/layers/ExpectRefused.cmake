# Runs the layer check on a fixture tree and passes only when it fails naming every line of
# EXPECT (a list):  cmake -DKA_SOURCE_DIR=FIXTURE -DKA_CHECK=CheckLayers.cmake -DEXPECT=... -P
execute_process(COMMAND ${CMAKE_COMMAND} -DKA_SOURCE_DIR=${KA_SOURCE_DIR} -P ${KA_CHECK}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(out "${out}${err}")
if(rc EQUAL 0)
    message(FATAL_ERROR "the check passed a tree with wrong includes:\n${out}")
endif()
foreach(expected ${EXPECT})
    string(FIND "${out}" "${expected}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the check did not report \"${expected}\":\n${out}")
    endif()
endforeach()
foreach(unexpected SDL.h vector)
    if(out MATCHES "not ${unexpected}")
        message(FATAL_ERROR "the check reported a library header (${unexpected}):\n${out}")
    endif()
endforeach()
