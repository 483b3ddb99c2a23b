# Links every object of each layer's library into a program of its own, with
# nothing but the layers below it: a layer that uses anything of a layer above
# it fails to link here.
foreach(layer tessarune_engine tessarune_catalogue tessarune_report tessarune_copy tessarune_window)
    add_executable(${layer}_layer_check ${PROJECT_SOURCE_DIR}/cmake/layer_check.cpp)
    target_link_libraries(${layer}_layer_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${layer}>")
endforeach()

# The layers above the engine see its public headers only (engine/*.h), never
# a header of its rooms (engine/format/, engine/folder/, engine/settings/).
add_custom_target(engine_surface_check ALL
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/engine_surface_check.cmake
    COMMENT "Checking that the layers above the engine include its public headers only"
    VERBATIM)
