# One interface target carries the language level, warnings and sanitizer flags,
# so every library, program, test and benchmark is built the same way.
add_library(vrk_build_options INTERFACE)
target_compile_features(vrk_build_options INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)

target_compile_options(vrk_build_options INTERFACE
  -Wall -Wextra -Wpedantic
  -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
  -Wconversion -Wimplicit-fallthrough
  $<$<BOOL:${VRK_WERROR}>:-Werror>)

# Checked standard containers in debug and sanitizer builds: an index outside a
# store aborts at once instead of silently reading a neighbour.
target_compile_definitions(vrk_build_options INTERFACE
  $<$<OR:$<CONFIG:Debug>,$<BOOL:${VRK_SANITIZE}>>:_GLIBCXX_ASSERTIONS>)

if(VRK_SANITIZE)
  target_compile_options(vrk_build_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(vrk_build_options INTERFACE -fsanitize=address,undefined)
endif()
