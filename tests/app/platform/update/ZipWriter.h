// SPDX-License-Identifier: MIT
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pippet::test {

// Writes zip archives entry by entry, stored without compression, with Unix modes: enough to make
// every shape of hostile archive (odd names, links, device entries) that a packer would refuse.
class ZipWriter {
public:
    void file(const std::string& name, const std::string& data, unsigned mode = S_IFREG | 0644) {
        add(name, data, mode);
    }
    // The slash at the end of the name marks a folder in a zip, and it is added only when absent.
    // The name must not be empty, since back() needs a character.
    void folder(const std::string& name) { add(name.back() == '/' ? name : name + "/", "", S_IFDIR | 0755); }
    // A link is stored as an entry whose data is the target path.
    void link(const std::string& name, const std::string& target) { add(name, target, S_IFLNK | 0777); }
    void special(const std::string& name, unsigned mode) { add(name, "", mode); }

    std::string bytes() const {
        std::string out = m_local;
        // The directory follows the local entries directly, so their total length is the
        // directory's offset, which the end record needs.
        const std::size_t central = out.size();
        out += m_central;
        out += u32(0x06054b50) + u16(0) + u16(0) + u16(m_count) + u16(m_count) + u32(m_central.size()) +
               u32(central) + u16(0);
        return out;
    }

private:
    // Low byte first, as zip wants: 0x0102 becomes 02 01. Higher bits are dropped, so counts and
    // name lengths must stay below 65536.
    static std::string u16(std::uint32_t v) { return {char(v & 255), char((v >> 8) & 255)}; }
    static std::string u32(std::uint32_t v) { return u16(v & 0xffff) + u16(v >> 16); }
    static std::uint32_t crc32(const std::string& data) {
        std::uint32_t crc = 0xffffffffu;
        for (const unsigned char byte : data) {
            crc ^= byte;
            // The subtraction gives all ones when the low bit is set and zero otherwise, so the
            // polynomial is applied without a branch.
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    }
    void add(const std::string& name, const std::string& data, unsigned mode) {
        const std::uint32_t crc = crc32(data), size = std::uint32_t(data.size());
        // These fields are the same in the local and the central header. The size appears twice
        // because stored data is as long packed as unpacked.
        const std::string common = u16(10) + u16(0) + u16(0) + u16(0) + u16(0x21) + u32(crc) + u32(size) +
                                   u32(size) + u16(name.size()) + u16(0);
        // Taken before the entry is appended, so that it points at the start of this entry's local
        // header.
        const std::size_t offset = m_local.size();
        m_local += u32(0x04034b50) + common + name + data;
        m_central += u32(0x02014b50) + u16((3 << 8) | 20) + common + u16(0) + u16(0) + u16(0) +
                     u32(std::uint32_t(mode) << 16) + u32(offset) + name;
        ++m_count;
    }

    std::string m_local, m_central;
    std::uint32_t m_count = 0;
};

}  // namespace pippet::test
