# Run as a script (cmake -P) with SOURCE_DIR set: fails when a layer above the
# engine includes one of the engine's rooms instead of its public headers at
# engine/.
foreach(layer catalogue report copy ui app)
    file(GLOB_RECURSE sources ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
    foreach(source IN LISTS sources)
        file(STRINGS ${source} inside REGEX "^[ \t]*#[ \t]*include[ \t]+\"engine/[^\"/]+/")
        if(inside)
            file(RELATIVE_PATH shown ${SOURCE_DIR} ${source})
            string(REGEX MATCHALL "engine/[^\"]+" headers "${inside}")
            message(SEND_ERROR "${shown} includes ${headers}, inside the engine: use its public headers")
        endif()
    endforeach()
endforeach()
