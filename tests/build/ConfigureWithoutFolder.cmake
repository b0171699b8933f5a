# Configures a copy of the top-level build, every listed folder's CMakeLists.txt but MISSING's, without Qt
# (tests/app is then one of the folders the build leaves out, and must still be there). The configure has to
# fail, and name the folder that lost its file.
# -DSOURCE_DIR, -DWORK_DIR, -DFOLDERS (the folder list), -DMISSING (one of them), -DGENERATOR, -DCXX.
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" FOLDERS "${FOLDERS}")
if(NOT MISSING IN_LIST FOLDERS)
    message(FATAL_ERROR "${MISSING} is not among the build's folders: ${FOLDERS}")
endif()

file(REMOVE_RECURSE ${WORK_DIR})
file(COPY ${SOURCE_DIR}/CMakeLists.txt DESTINATION ${WORK_DIR}/source)
foreach(folder IN LISTS FOLDERS)
    if(NOT folder STREQUAL MISSING)
        file(COPY ${SOURCE_DIR}/${folder}/CMakeLists.txt DESTINATION ${WORK_DIR}/source/${folder})
    endif()
endforeach()

execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${WORK_DIR}/source -B ${WORK_DIR}/build -G ${GENERATOR}
            -DCMAKE_CXX_COMPILER=${CXX} -DORVAN_BUILD_QT=OFF
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE errors)
file(REMOVE_RECURSE ${WORK_DIR})

if(result EQUAL 0)
    message(FATAL_ERROR "the configure went on without ${MISSING}/CMakeLists.txt:\n${output}")
endif()
string(FIND "${errors}" "${MISSING}/CMakeLists.txt is missing" at)
if(at EQUAL -1)
    message(FATAL_ERROR "the configure failed, but not for ${MISSING}/CMakeLists.txt:\n${errors}")
endif()
message(STATUS "the configure stopped without ${MISSING}/CMakeLists.txt, as it should")
