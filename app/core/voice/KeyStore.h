// SPDX-License-Identifier: MIT
#pragma once

#include "voice/KeyProvider.h"

#include <QString>

#include <optional>

namespace pippet {

// The user's API keys for the cloud speech services, in "keys.json" of the data directory: one
// compact JSON object from provider raw value to key, private to the user (0600 from its first
// byte). Read at every call, so a key changed in the settings applies to the next request.
// No key is ever logged.
class KeyStore {
public:
    // The stored key, "" when there is none (always "" without a provider).
    static QString get(std::optional<KeyProvider> provider);
    // Stores the key trimmed; a blank key removes the provider's entry. Failures go unreported.
    static void set(KeyProvider provider, const QString& key);
};

}  // namespace pippet
