# assimp (mesh files) and meshoptimizer (-r), built into facetor as static
# libraries from Debian's source packages by scripts/third-party, which
# installs them into one folder: FACETOR_THIRD_PARTY. Without it facetor
# reads drawings and PLG files only.
set(FACETOR_THIRD_PARTY "" CACHE PATH "The folder scripts/third-party installed assimp and meshoptimizer into")
set(FACETOR_HAVE_MESH OFF)
if(FACETOR_THIRD_PARTY)
  set(dir ${FACETOR_THIRD_PARTY})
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
  set(FACETOR_HAVE_MESH ON)
endif()
