# SPDX-License-Identifier: MIT
# What carries the application's version: share/pippet/Info.json, the plugin's manifests and
# pippet_version, the text pipctl's MCP server reports, defined alone in a one-line C source. A build
# writes them for its own version. scripts/release --from writes them for another version into
# <build>/release-version/ (cmake/ReleaseVersion.cmake), where pipctl is linked again with that source:
# a release of an existing build compiles one line, not the application.
#
# Script mode, for <build>/release-version/:
#   cmake -DVERSION_FILE=<file holding the version> -DRESOURCES=<source>/resources -DOUT=<folder> \
#     -P cmake/PippetVersion.cmake

# The manifests under RESOURCES that carry @PIPPET_VERSION@, relative to it.
function(pippet_versioned_manifests out resources)
  file(GLOB_RECURSE manifests LIST_DIRECTORIES false RELATIVE ${resources} ${resources}/marketplace/*.json)
  list(FILTER manifests INCLUDE REGEX "^marketplace/(.*/)?\\.claude-plugin/(plugin|marketplace)\\.json$")
  set(${out} ${manifests} PARENT_SCOPE)
endfunction()

# Info.json and the manifests for VERSION, in SHARE laid out as share/pippet.
function(pippet_write_versioned_share version resources share)
  file(CONFIGURE OUTPUT ${share}/Info.json
    CONTENT "{\"identifier\":\"dev.hollin.pippet\",\"shortVersion\":\"${version}\"}\n" @ONLY)
  pippet_versioned_manifests(manifests ${resources})
  set(PIPPET_VERSION ${version})
  foreach(manifest ${manifests})
    configure_file(${resources}/${manifest} ${share}/${manifest} @ONLY)
  endforeach()
endfunction()

# The C source that defines pippet_version.
function(pippet_write_version_source version source)
  file(CONFIGURE OUTPUT ${source} CONTENT "const char *const pippet_version = \"${version}\";\n" @ONLY)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  file(STRINGS ${VERSION_FILE} version LIMIT_COUNT 1)
  if(NOT version MATCHES "^[0-9]+(\\.[0-9]+)+$")
    message(FATAL_ERROR "${VERSION_FILE}: not a version: '${version}'")
  endif()
  pippet_write_versioned_share(${version} ${RESOURCES} ${OUT}/share/pippet)
  pippet_write_version_source(${version} ${OUT}/Version.c)
endif()
