# assimp (mesh files) and meshoptimizer (-r), built into facetor. A build
# takes them, in this order:
#  - from FACETOR_THIRD_PARTY, the folder scripts/third-party installed them
#    into (static libraries built from Debian's source packages: what the
#    packages, Windows and the page use);
#  - from the system, where find_package finds versions new enough (assimp
#    5.4 and meshoptimizer 0.22: Debian's libassimp-dev and
#    libmeshoptimizer-dev from trixie on, vcpkg, Homebrew);
#  - else by running scripts/third-party at configure time, as scripts/dev
#    does (it needs Debian's apt sources, and root to add deb-src entries).
# -DFACETOR_MESH=OFF builds facetor without them: it then reads drawings
# and PLG files only.
option(FACETOR_MESH "Read mesh files with assimp and reduce models (-r) with meshoptimizer" ON)
set(FACETOR_THIRD_PARTY "" CACHE PATH "The folder scripts/third-party installed assimp and meshoptimizer into")
set(FACETOR_HAVE_MESH OFF)

# The static libraries of a scripts/third-party folder as targets.
function(facetor_static_third_party dir)
  foreach(library z minizip assimp meshoptimizer)
    if(NOT EXISTS ${dir}/lib/lib${library}.a)
      message(FATAL_ERROR "FACETOR_THIRD_PARTY: ${dir}/lib/lib${library}.a is missing (run scripts/third-party)")
    endif()
    add_library(third_party_${library} STATIC IMPORTED GLOBAL)
    set_target_properties(third_party_${library} PROPERTIES IMPORTED_LOCATION ${dir}/lib/lib${library}.a
                          INTERFACE_INCLUDE_DIRECTORIES ${dir}/include)
  endforeach()
  set_target_properties(third_party_minizip PROPERTIES INTERFACE_LINK_LIBRARIES third_party_z)
  set_target_properties(third_party_assimp PROPERTIES INTERFACE_LINK_LIBRARIES third_party_minizip)
  # assimp of 5.4 and later reads XML through a pugixml of its own build.
  if(EXISTS ${dir}/lib/libpugixml.a)
    add_library(third_party_pugixml STATIC IMPORTED GLOBAL)
    set_target_properties(third_party_pugixml PROPERTIES IMPORTED_LOCATION ${dir}/lib/libpugixml.a)
    set_target_properties(third_party_assimp PROPERTIES INTERFACE_LINK_LIBRARIES "third_party_minizip;third_party_pugixml")
  endif()
endfunction()

if(NOT FACETOR_MESH)
  message(STATUS "facetor: built without mesh files and -r (FACETOR_MESH is OFF)")
  return()
endif()

if(NOT FACETOR_THIRD_PARTY)
  find_package(assimp 5.4 CONFIG QUIET)
  find_package(meshoptimizer 0.22 CONFIG QUIET)
  find_package(ZLIB QUIET)
  if(assimp_FOUND AND meshoptimizer_FOUND AND ZLIB_FOUND)
    foreach(library assimp meshoptimizer z)
      add_library(third_party_${library} INTERFACE IMPORTED GLOBAL)
    endforeach()
    set_target_properties(third_party_assimp PROPERTIES INTERFACE_LINK_LIBRARIES "assimp::assimp;ZLIB::ZLIB")
    set_target_properties(third_party_meshoptimizer PROPERTIES INTERFACE_LINK_LIBRARIES meshoptimizer::meshoptimizer)
    set_target_properties(third_party_z PROPERTIES INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
    set(FACETOR_HAVE_MESH ON)
    message(STATUS "facetor: mesh files and -r through the system's assimp ${assimp_VERSION} and meshoptimizer "
                   "${meshoptimizer_VERSION}")
    return()
  endif()
  if(CMAKE_CROSSCOMPILING)
    message(FATAL_ERROR "facetor: a cross build takes assimp and meshoptimizer from -DFACETOR_THIRD_PARTY=... "
                        "(scripts/third-party windows|web), or is made without them with -DFACETOR_MESH=OFF")
  endif()
  message(STATUS "facetor: no assimp 5.4 and meshoptimizer 0.22 on the system: building them from Debian's source "
                 "packages (scripts/third-party linux; a minute or two, once)")
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/third-party linux
                  OUTPUT_VARIABLE built RESULT_VARIABLE status OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "facetor: scripts/third-party could not build assimp and meshoptimizer (above: why); "
                        "-DFACETOR_MESH=OFF builds facetor without mesh files and -r")
  endif()
  string(REGEX REPLACE ".*\n" "" built "${built}")
  set(FACETOR_THIRD_PARTY "${built}" CACHE PATH "The folder scripts/third-party installed assimp and meshoptimizer into" FORCE)
endif()

facetor_static_third_party(${FACETOR_THIRD_PARTY})
set(FACETOR_HAVE_MESH ON)
message(STATUS "facetor: mesh files and -r through assimp and meshoptimizer built from Debian's source packages "
               "(${FACETOR_THIRD_PARTY})")
