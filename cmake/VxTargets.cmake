# Helpers shared by every folder's CMakeLists.txt.

# g++ 12 reports -Wrestrict falsely on ordinary std::string code at -O2.
set(VX_WARNING_FLAGS -Wall -Wextra $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
# Warnings fail the Debug build (the one the tests use); optimised builds,
# where g++ adds flow-analysis warnings of its own, only show them.
if(VX_WERROR AND CMAKE_BUILD_TYPE STREQUAL "Debug")
  list(APPEND VX_WARNING_FLAGS -Werror)
endif()

# vx_install_headers(<folder>)
# Installs the public headers of a folder and its subfolders under
# include/vxlib/<path from the repository root>. A header named *_private.h
# belongs to the folder's sources and stays behind; a folder without a
# public header makes no folder in the install.
function(vx_install_headers folder)
  file(GLOB_RECURSE headers RELATIVE ${folder} CONFIGURE_DEPENDS ${folder}/*.h)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${folder})
  foreach(header IN LISTS headers)
    if(header MATCHES "_private\\.h$")
      continue()
    endif()
    get_filename_component(subfolder ${header} DIRECTORY)
    install(FILES ${folder}/${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vxlib/${rel}/${subfolder})
  endforeach()
endfunction()

# vx_add_library(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# Creates the library vx_<name> with the alias vx::<name>, includes by path
# from the repository root and installs the folder's public headers.
function(vx_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  set(target vx_${name})
  # A folder that holds only headers so far is an interface library.
  if(ARG_SOURCES)
    set(scope PUBLIC)
    add_library(${target} ${ARG_SOURCES})
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_compile_options(${target} PRIVATE ${VX_WARNING_FLAGS})
  else()
    set(scope INTERFACE)
    add_library(${target} INTERFACE)
  endif()
  add_library(vx::${name} ALIAS ${target})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${name})
  target_include_directories(${target} ${scope}
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/vxlib>)
  target_compile_features(${target} ${scope} cxx_std_20)
  if(ARG_DEPS)
    target_link_libraries(${target} ${scope} ${ARG_DEPS})
  endif()
  if(ARG_PRIVATE_DEPS AND ARG_SOURCES)
    target_link_libraries(${target} PRIVATE ${ARG_PRIVATE_DEPS})
  endif()
  vx_install_headers(${CMAKE_CURRENT_SOURCE_DIR})
  install(TARGETS ${target} EXPORT VxLibTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  set_property(GLOBAL APPEND PROPERTY VX_LIBRARIES ${target})
endfunction()

# vx::vxlib links every run-time library.
function(vx_add_umbrella_target)
  get_property(libs GLOBAL PROPERTY VX_LIBRARIES)
  add_library(vx_vxlib INTERFACE)
  add_library(vx::vxlib ALIAS vx_vxlib)
  set_target_properties(vx_vxlib PROPERTIES EXPORT_NAME vxlib)
  target_link_libraries(vx_vxlib INTERFACE ${libs})
  install(TARGETS vx_vxlib EXPORT VxLibTargets)
endfunction()

function(vx_install_package)
  include(CMakePackageConfigHelpers)
  set(cmakedir ${CMAKE_INSTALL_LIBDIR}/cmake/VxLib)
  # The exported targets name the pkg-config imported targets; the config
  # file finds them again on the consumer's machine.
  get_property(modules GLOBAL PROPERTY VX_PKG_MODULES)
  set(VX_CONFIG_DEPS "")
  if(modules)
    list(REMOVE_DUPLICATES modules)
  endif()
  foreach(entry IN LISTS modules)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 module)
    list(REMOVE_AT parts 0)
    list(JOIN parts " " names)
    string(APPEND VX_CONFIG_DEPS "pkg_check_modules(${module} REQUIRED IMPORTED_TARGET ${names})\n")
  endforeach()
  install(EXPORT VxLibTargets NAMESPACE vx:: DESTINATION ${cmakedir})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/VxLibConfig.cmake.in
    ${PROJECT_BINARY_DIR}/VxLibConfig.cmake INSTALL_DESTINATION ${cmakedir})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/VxLibConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/VxLibConfig.cmake ${PROJECT_BINARY_DIR}/VxLibConfigVersion.cmake
    DESTINATION ${cmakedir})

  # pkg-config: libraries in link order, highest layer first.
  get_property(libs GLOBAL PROPERTY VX_LIBRARIES)
  get_property(pc_requires GLOBAL PROPERTY VX_PC_REQUIRES)
  list(REVERSE libs)
  set(VX_PC_LIBS "")
  foreach(lib IN LISTS libs)
    get_target_property(type ${lib} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      string(APPEND VX_PC_LIBS " -l${lib}")
    endif()
  endforeach()
  if(pc_requires)
    list(REMOVE_DUPLICATES pc_requires)
    list(JOIN pc_requires " " VX_PC_REQUIRES)
  else()
    set(VX_PC_REQUIRES "")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/cmake/vxlib.pc.in ${PROJECT_BINARY_DIR}/vxlib.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/vxlib.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()

# vx_pkg_config(<target> <MODULE> <pkg-config names...>)
# Links a system library found through pkg-config and records it for the
# installed package's config file and vxlib.pc.
function(vx_pkg_config target module)
  find_package(PkgConfig REQUIRED)
  if(NOT TARGET PkgConfig::${module})
    pkg_check_modules(${module} REQUIRED IMPORTED_TARGET GLOBAL ${ARGN})
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${target} INTERFACE PkgConfig::${module})
  else()
    target_link_libraries(${target} PUBLIC PkgConfig::${module})
  endif()
  set_property(GLOBAL APPEND PROPERTY VX_PC_REQUIRES ${ARGN})
  list(JOIN ARGN "|" names)
  set_property(GLOBAL APPEND PROPERTY VX_PKG_MODULES "${module}|${names}")
endfunction()
