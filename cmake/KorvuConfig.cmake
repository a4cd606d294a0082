# find_package(Korvu) gives the target Korvu::zylcore and the function korvu_embed.

include(CMakeFindDependencyMacro)
find_dependency(OpenGL)

include(${CMAKE_CURRENT_LIST_DIR}/KorvuTargets.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/KorvuEmbed.cmake)
