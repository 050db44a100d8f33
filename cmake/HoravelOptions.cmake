# Compiler settings shared by every target of the project.
add_library(horavel_options INTERFACE)
target_include_directories(horavel_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(horavel_options INTERFACE -Wall -Wextra)
if(HORAVEL_SANITIZE)
  target_compile_options(horavel_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                   -fno-sanitize-recover=undefined)
  target_link_options(horavel_options INTERFACE -fsanitize=address,undefined)
endif()
if(HORAVEL_FUZZ)
  # Coverage for libFuzzer in every library the fuzz targets reach; the
  # targets themselves add the fuzzer's main (fuzz/CMakeLists.txt).
  target_compile_options(horavel_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                   -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(horavel_options INTERFACE -fsanitize=address,undefined)
endif()

# horavel_glob_sources(<var> <dir>...): the .cpp files of the given folders.
# Folders are the unit of organisation, so a new file needs no list edit.
function(horavel_glob_sources var)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${var} ${files} PARENT_SCOPE)
endfunction()
