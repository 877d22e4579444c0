# SPDX-License-Identifier: MIT
# fuzz_update: release archives through the unpacker and the signature check (fuzz/run SECONDS update);
# fuzz_manifest: the update server's release manifest (fuzz/run SECONDS manifest).
pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET libarchive)
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
add_executable(fuzz_update fuzz_update.cpp
  ${PIPPET_ROOT}/app/platform/linux/ZipUnpacker.cpp
  ${PIPPET_ROOT}/app/platform/linux/TreeSignature.cpp
  ${PIPPET_ROOT}/app/platform/linux/SignedTreeVerifier.cpp)
target_include_directories(fuzz_update PRIVATE ${PIPPET_ROOT}/app ${PIPPET_ROOT}/app/core)
target_link_libraries(fuzz_update PRIVATE pippet_shared nlohmann_json::nlohmann_json PkgConfig::LIBARCHIVE
  OpenSSL::Crypto)
target_link_options(fuzz_update PRIVATE -fsanitize=fuzzer)

add_executable(fuzz_manifest fuzz_manifest.cpp ${PIPPET_ROOT}/app/core/setup/Release.cpp)
target_include_directories(fuzz_manifest PRIVATE ${PIPPET_ROOT}/app/core)
target_link_libraries(fuzz_manifest PRIVATE Qt6::Core)
target_link_options(fuzz_manifest PRIVATE -fsanitize=fuzzer)
