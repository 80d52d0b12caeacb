# m2_library(NAME folder DEPS a b ...): one static library per folder of src/,
# made of every .cpp file in that folder (and its subfolders when RECURSE is given).
# A folder without sources yet becomes an interface library so dependants still link.
function(m2_library folder)
  cmake_parse_arguments(ARG "RECURSE" "NAME" "DEPS" ${ARGN})
  set(name "m2_${folder}")
  if(ARG_NAME)
    set(name ${ARG_NAME})
  endif()
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  else()
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# m2_test(folder LIBS a b ...): one GoogleTest executable per folder of tests/.
function(m2_test folder)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
  if(NOT sources)
    return()
  endif()
  set(name "test_${folder}")
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE m2_test_support ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY "${CMAKE_BINARY_DIR}"
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "MATCH2_CONTENT=${MATCH2_GENERATED_CONTENT_DIR}:${MATCH2_CONTENT_DIR};SDL_AUDIODRIVER=dummy")
endfunction()
