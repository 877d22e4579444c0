// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace pippet {

// The voice features' one error: a message ready to show as it is.
struct VoiceError {
    QString message;
};

// What an asynchronous voice operation hands back: a value or a VoiceError, never both.
template <typename T>
class VoiceResult {
public:
    VoiceResult(T value) : m_value(std::move(value)) {}
    VoiceResult(VoiceError error) : m_error(std::move(error)) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return *m_value; }
    T&& value() && { return std::move(*m_value); }
    const T* operator->() const { return &*m_value; }
    const VoiceError& error() const { return m_error; }

private:
    std::optional<T> m_value;
    VoiceError m_error;
};

}  // namespace pippet
