# korvu_add_layer(<folder> [ABOVE <folder>])
# Makes the object library korvu_<folder> of all the sources in that folder. Layers are added from the bottom up.
function(korvu_add_layer folder)
    cmake_parse_arguments(ARG "" ABOVE "" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    add_library(korvu_${folder} OBJECT ${sources})
    target_include_directories(korvu_${folder} PUBLIC ${PROJECT_SOURCE_DIR})
    if(ARG_ABOVE)
        target_link_libraries(korvu_${folder} PUBLIC korvu_${ARG_ABOVE})
        set_target_properties(korvu_${folder} PROPERTIES KORVU_ABOVE ${ARG_ABOVE})
    endif()
endfunction()

# korvu_link_layers(<target> <folder>)
# Links the object code of a layer and of those below it. Unlike an archive, object code keeps the
# units that nothing calls but that register their classes at start-up.
function(korvu_link_layers target folder)
    while(folder)
        target_link_libraries(${target} PRIVATE korvu_${folder})
        get_target_property(folder korvu_${folder} KORVU_ABOVE)
    endwhile()
endfunction()

# korvu_link_tutorials(<target>)
# Links the forms of all tutorials, so that the target can run them in its own process.
function(korvu_link_tutorials target)
    get_property(tutorials GLOBAL PROPERTY KORVU_TUTORIALS)
    list(TRANSFORM tutorials APPEND _forms)
    target_link_libraries(${target} PRIVATE ${tutorials})
endfunction()
