# Build rules shared by every folder of the project.

# Options for our own code only; GoogleTest and Qt keep their own.
function(hlv_target_options target)
  # -Werror in every Debug build, not only in CI: the demo and the tests then
  # compile with the same flags and share one compiler cache. Not in optimised
  # builds, where GCC 12 warns falsely (restrict in char_traits, destroying
  # delete). Debug information stays in a .dwo file beside each object: the
  # linker need not copy it into each program that links the object. A
  # section per function lets the linker leave out what a program never calls.
  target_compile_options(${target} PRIVATE -Wall -Wextra $<$<CONFIG:Debug>:-Werror>
    $<$<CONFIG:Debug>:-gsplit-dwarf> -ffunction-sections -fdata-sections -fexec-charset=CP1250)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE
    HLV_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
    HLV_VERSION_MINOR=${PROJECT_VERSION_MINOR}
    HLV_VERSION_PATCH=${PROJECT_VERSION_PATCH}
    HLV_VERSION_TWEAK=${PROJECT_VERSION_TWEAK})
endfunction()

# Keeps only the dependencies that exist: a folder may name a lower folder
# before that folder has code.
function(hlv_existing_targets out)
  set(found)
  foreach(dep IN LISTS ARGN)
    if(TARGET ${dep})
      list(APPEND found ${dep})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# hlv_library(<name> [DEPS <targets>...]): a static library of every .cpp in
# the calling folder.
function(hlv_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  hlv_existing_targets(deps ${ARG_DEPS})
  if(sources)
    add_library(${name} STATIC ${sources})
    hlv_target_options(${name})
    # Compiled in batches: a batch parses the headers its units share once
    # (the exceptions: hlv_unity_alone).
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    target_link_libraries(${name} PUBLIC ${deps} Threads::Threads)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${deps})
  endif()
endfunction()

# hlv_unity_alone_units(<out>): the units listed in cmake/unity-alone.txt, by
# absolute path, which compile alone, outside the batches.
function(hlv_unity_alone_units out)
  set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/cmake/unity-alone.txt")
  file(STRINGS "${PROJECT_SOURCE_DIR}/cmake/unity-alone.txt" alone REGEX "^[^#]")
  list(TRANSFORM alone PREPEND "${PROJECT_SOURCE_DIR}/")
  set(${out} ${alone} PARENT_SCOPE)
endfunction()

# hlv_unity_alone(<libraries>...): the listed units of these libraries compile
# alone.
function(hlv_unity_alone)
  hlv_unity_alone_units(alone)
  if(alone)
    set_source_files_properties(${alone} TARGET_DIRECTORY ${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()
