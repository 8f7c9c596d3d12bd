# Checks that the core includes only the standard library and the core itself: a file of
# src/search includes <standard headers> and "search/..." alone, a file of src/results also
# "results/...". No system header (<unistd.h>, <windows.h>), no Qt, no shell/ or app/ header.
# Run by ctest: cmake -DSOURCE_DIR=<the checkout> -P tests/core_includes.cmake
cmake_minimum_required(VERSION 3.22)
set(standard_headers
  algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv
  chrono cinttypes climits clocale cmath codecvt compare complex concepts condition_variable
  coroutine csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar
  cwctype deque exception execution filesystem format forward_list fstream functional future
  initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale map
  memory memory_resource mutex new numbers numeric optional ostream queue random ranges ratio
  regex scoped_allocator semaphore set shared_mutex source_location span sstream stack
  stdexcept stop_token streambuf string string_view syncstream system_error thread tuple
  type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector
  version)

set(core_folders search results)
set(allowed_search "search/")
set(allowed_results "search/;results/")
set(problems "")
foreach(folder IN LISTS core_folders)
  file(GLOB_RECURSE files "${SOURCE_DIR}/src/${folder}/*.h" "${SOURCE_DIR}/src/${folder}/*.cpp")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
      if(line MATCHES "<([^>]+)>")
        if(NOT CMAKE_MATCH_1 IN_LIST standard_headers)
          string(APPEND problems "${file}: <${CMAKE_MATCH_1}> is no standard C++ header\n")
        endif()
      elseif(line MATCHES "\"([^\"]+)\"")
        set(header "${CMAKE_MATCH_1}")
        set(allowed FALSE)
        foreach(prefix IN LISTS allowed_${folder})
          string(FIND "${header}" "${prefix}" at)
          if(at EQUAL 0)
            set(allowed TRUE)
          endif()
        endforeach()
        if(NOT allowed)
          string(APPEND problems "${file}: \"${header}\" is outside ${allowed_${folder}}\n")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()
if(problems)
  message(FATAL_ERROR "The core includes more than the standard library and itself:\n${problems}")
endif()
