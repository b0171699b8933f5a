# Run by CPack on the staged files, before it packs them: takes out the notes the compiler leaves in each
# program (.comment names the compiler), which Debian's own stripping removes as well. Nothing reads them.
file(GLOB programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/bin/*")
foreach(program IN LISTS programs)
    execute_process(COMMAND ${CPACK_OBJCOPY_EXECUTABLE} --remove-section=.comment --remove-section=.note
                            ${program}
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "could not take the notes out of ${program}")
    endif()
endforeach()
