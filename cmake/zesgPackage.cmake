# The installed package: libraries, headers, the zesg command, a CMake package with one component
# per library and a pkg-config file per library.
#
#   component  imported target           pkg-config   what it holds
#   zesg       zesg::zesg (shared),      zesg         the scene graph with the object system, math,
#              zesg::zesg_static                      utilities, graphics layer and attributes
#   gl         zesg::gl                  zesg-gl      the OpenGL backend, picture files, and seeing a
#                                                     scene (bounds, views, the off-screen renderer)
#   import     zesg::import              zesg-import  model files through assimp, loading any file
#   command    zesg::command                          the zesg program
#
# zesg::gl and zesg::import are shared libraries on top of the shared zesg::zesg, so a program
# that draws has one object system; they link OpenGL, libpng, libjpeg and assimp privately, and no
# installed header includes theirs. Each installed library finds the others beside it ($ORIGIN), so
# an installed tree can be moved.

include(CMakePackageConfigHelpers)

find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(ASSIMP REQUIRED IMPORTED_TARGET assimp)

# ---- the component libraries ---------------------------------------------------------------------

add_library(zesg_gl_library SHARED $<TARGET_OBJECTS:ze_gl> $<TARGET_OBJECTS:zesg_view>)
target_link_libraries(zesg_gl_library PUBLIC zesg PRIVATE OpenGL::OpenGL OpenGL::EGL PNG::PNG JPEG::JPEG)

add_library(zesg_import_library SHARED $<TARGET_OBJECTS:zesg_import>)
target_link_libraries(zesg_import_library PUBLIC zesg_gl_library PRIVATE PkgConfig::ASSIMP)

foreach(component gl import)
  set_target_properties(zesg_${component}_library PROPERTIES
    OUTPUT_NAME zesg_${component} EXPORT_NAME ${component}
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
    INSTALL_RPATH "$ORIGIN")
endforeach()
set_target_properties(zesg_command PROPERTIES EXPORT_NAME command)

# ---- headers ---------------------------------------------------------------------------------------

# The public headers of each component, relative to the top folder. The headers of the OpenGL
# calls and of the importer's converters are the libraries' own (they name OpenGL and assimp).
file(GLOB_RECURSE ZE_HEADERS_zesg RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/zesg/sg/*.h)
foreach(platform core math utils gfx attrs)
  file(GLOB platform_headers RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/zesg/platform/${platform}/*.h)
  list(APPEND ZE_HEADERS_zesg ${platform_headers})
endforeach()
file(GLOB ZE_HEADERS_gl RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/zesg/platform/gl/*.h ${PROJECT_SOURCE_DIR}/zesg/view/*.h)
list(REMOVE_ITEM ZE_HEADERS_gl zesg/platform/gl/zeGLApi.h)
set(ZE_HEADERS_import zesg/import/zeModelImporter.h zesg/import/zeSceneFile.h)
# Every installed header, for the test that compiles each one alone.
set(ZE_INSTALLED_HEADERS ${ZE_HEADERS_zesg} ${ZE_HEADERS_gl} ${ZE_HEADERS_import})

foreach(component zesg gl import)
  foreach(header ${ZE_HEADERS_${component}})
    get_filename_component(folder ${header} DIRECTORY)
    install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${folder} COMPONENT ${component})
  endforeach()
endforeach()

# ---- libraries, the command and the CMake package --------------------------------------------------

set(ZE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/zesg)

install(TARGETS zesg zesg_static EXPORT zesgTargets COMPONENT zesg
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(EXPORT zesgTargets NAMESPACE zesg:: DESTINATION ${ZE_PACKAGE_DIR} COMPONENT zesg)
foreach(component gl import)
  install(TARGETS zesg_${component}_library EXPORT zesg-${component}-targets COMPONENT ${component}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(EXPORT zesg-${component}-targets NAMESPACE zesg:: DESTINATION ${ZE_PACKAGE_DIR} COMPONENT ${component})
endforeach()
install(TARGETS zesg_command EXPORT zesg-command-targets COMPONENT command
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(EXPORT zesg-command-targets NAMESPACE zesg:: DESTINATION ${ZE_PACKAGE_DIR} COMPONENT command)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/zesgConfig.cmake.in ${PROJECT_BINARY_DIR}/zesgConfig.cmake
  INSTALL_DESTINATION ${ZE_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zesgConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/zesgConfig.cmake ${PROJECT_BINARY_DIR}/zesgConfigVersion.cmake
  DESTINATION ${ZE_PACKAGE_DIR} COMPONENT zesg)

# ---- pkg-config files ------------------------------------------------------------------------------

# Each file finds the prefix from its own place, so an installed tree can be moved.
file(RELATIVE_PATH ZE_PKGCONFIG_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
if(ZE_SANITIZE OR ZE_FUZZ)
  set(ZE_PKGCONFIG_LINK_FLAGS " -fsanitize=address,undefined")
endif()
foreach(file zesg zesg-gl zesg-import)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${file}.pc.in ${PROJECT_BINARY_DIR}/${file}.pc @ONLY)
endforeach()
install(FILES ${PROJECT_BINARY_DIR}/zesg.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT zesg)
install(FILES ${PROJECT_BINARY_DIR}/zesg-gl.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT gl)
install(FILES ${PROJECT_BINARY_DIR}/zesg-import.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT import)
