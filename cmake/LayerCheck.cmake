# Links every object of each layer's library into a program of its own, with
# nothing but the layers below it: a layer that uses anything of a layer above
# it fails to link here.
foreach(layer tessarune_engine tessarune_catalogue tessarune_report tessarune_copy tessarune_window)
    add_executable(${layer}_layer_check ${PROJECT_SOURCE_DIR}/cmake/layer_check.cpp)
    target_link_libraries(${layer}_layer_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${layer}>")
endforeach()
