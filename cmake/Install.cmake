include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

set(package_folder ${CMAKE_INSTALL_LIBDIR}/cmake/Korvu)
set(header_folder ${CMAKE_INSTALL_INCLUDEDIR}/korvu)

target_include_directories(zylcore INTERFACE $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}> $<INSTALL_INTERFACE:${header_folder}>)
target_compile_features(zylcore INTERFACE cxx_std_20)
target_link_libraries(zylcore INTERFACE OpenGL::GL OpenGL::GLU)
add_library(Korvu::zylcore ALIAS zylcore)

install(TARGETS zylcore EXPORT KorvuTargets)
install(EXPORT KorvuTargets NAMESPACE Korvu:: DESTINATION ${package_folder})

# A header that only the library's own sources include says so in its first comment.
foreach(folder host core objects exchange)
    file(GLOB headers CONFIGURE_DEPENDS ${folder}/*.h)
    foreach(header IN LISTS headers)
        file(STRINGS ${header} private REGEX "^// Private to ")
        if(NOT private)
            install(FILES ${header} DESTINATION ${header_folder}/${folder})
        endif()
    endforeach()
endforeach()

write_basic_package_version_file(KorvuConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES cmake/KorvuConfig.cmake ${PROJECT_BINARY_DIR}/KorvuConfigVersion.cmake
              cmake/KorvuEmbed.cmake cmake/Resource.cpp.in
        DESTINATION ${package_folder})
