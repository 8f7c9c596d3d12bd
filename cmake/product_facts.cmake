# The product's facts for C++ and for the Windows resources: product_facts.h (from
# product_facts.h.in) in the build folder, reached through the interface library
# quarn_product_facts. The version is the project's (project() in CMakeLists.txt).
if(PROJECT_VERSION_MINOR STREQUAL "")
  set(QUARN_VERSION_MINOR 0)
else()
  set(QUARN_VERSION_MINOR ${PROJECT_VERSION_MINOR})
endif()
if(PROJECT_VERSION_PATCH STREQUAL "")
  set(QUARN_VERSION_PATCH 0)
else()
  set(QUARN_VERSION_PATCH ${PROJECT_VERSION_PATCH})
endif()
set(QUARN_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/product_facts.h.in ${QUARN_GENERATED_DIR}/product_facts.h
               @ONLY)
add_library(quarn_product_facts INTERFACE)
target_include_directories(quarn_product_facts INTERFACE ${QUARN_GENERATED_DIR})

# A Windows program's resources beyond its own .rc: the manifest (common controls 6, the
# invoking user's rights, Windows 10 and 11, per-monitor DPI awareness) and the version
# resource, its description and file name given here.
function(quarn_add_windows_resources target description)
  set(QUARN_FILE_DESCRIPTION "${description}")
  set(QUARN_FILE_NAME "${target}.exe")
  set(QUARN_MANIFEST ${PROJECT_SOURCE_DIR}/cmake/quarn.manifest)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows_version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${QUARN_MANIFEST}
                                                           ${QUARN_GENERATED_DIR}/product_facts.h)
  target_include_directories(${target} PRIVATE ${QUARN_GENERATED_DIR})
endfunction()
