#!/bin/sh
# SPDX-License-Identifier: MIT
# The debug object is served only by builds with the test switch: the probe compiled as users get it
# registers nothing on the bus and holds no object path, while the test build's does both (so the
# check would see a probe that came back).
#   no-probe.sh SHIPPED_OBJECT TEST_OBJECT
set -eu
shipped=$1
test_build=$2
serves() {
  nm -C --undefined-only "$1" | grep -q 'QDBusConnection::registerObject' ||
    grep -q -a '/dev/hollin/pippet/debug' "$1"
}
if ! serves "$test_build"; then
  echo "the test build's probe no longer registers its object: this check sees nothing" >&2
  exit 1
fi
if serves "$shipped"; then
  echo "a build without PIPPET_TEST_PROBE serves the debug object" >&2
  exit 1
fi
echo "no debug object without PIPPET_TEST_PROBE"
