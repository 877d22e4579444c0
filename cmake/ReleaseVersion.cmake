# SPDX-License-Identifier: MIT
# This build packaged as a release of another version (scripts/release --from BUILD VERSION ...): the
# script writes VERSION to <build>/release-version/version and builds pippet_release_version, which
# writes Info.json and the plugin's manifests for it into release-version/share/pippet and links
# pipctl again with its pippet_version, as release-version/pipctl_release_version (a program named
# pipctl would take the name `ninja pipctl` builds). Nothing else is compiled again: the application
# reads its version from Info.json.
set(dir ${PROJECT_BINARY_DIR}/release-version)
set(resources ${PROJECT_SOURCE_DIR}/resources)
pippet_versioned_manifests(manifests ${resources})
set(outputs ${dir}/Version.c ${dir}/share/pippet/Info.json)
set(templates)
foreach(manifest ${manifests})
  list(APPEND outputs ${dir}/share/pippet/${manifest})
  list(APPEND templates ${resources}/${manifest})
endforeach()
add_custom_command(
  OUTPUT ${outputs}
  COMMAND ${CMAKE_COMMAND} -DVERSION_FILE=${dir}/version -DRESOURCES=${resources} -DOUT=${dir}
    -P ${PROJECT_SOURCE_DIR}/cmake/PippetVersion.cmake
  DEPENDS ${dir}/version ${PROJECT_SOURCE_DIR}/cmake/PippetVersion.cmake ${templates}
  COMMENT "Writing the version files of release-version/"
  VERBATIM)
pippet_add_pipctl(pipctl_release_version ${dir}/Version.c)
set_target_properties(pipctl_release_version PROPERTIES EXCLUDE_FROM_ALL ON RUNTIME_OUTPUT_DIRECTORY ${dir})
add_custom_target(pippet_release_version DEPENDS pipctl_release_version ${outputs})
