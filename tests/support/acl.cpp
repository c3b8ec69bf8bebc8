/*
 * Builds and decodes the binary value of the kernel's ACL attributes directly. Both setters go
 * through one helper that derives five entries from the file's mode and stores them as a block,
 * differing only in the attribute they name. Reading walks the same layout back into text, so the
 * entry struct must match the stored bytes exactly.
 */
#include "support/acl.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace testing_support {

namespace {

// The layout of the attribute: a version, then entries sorted by tag and id.
constexpr std::uint32_t kVersion = 2;
enum Tag : std::uint16_t { kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kGroup = 0x08, kMask = 0x10, kOther = 0x20 };
constexpr std::uint32_t kNoId = 0xFFFFFFFF;

// Two 16-bit fields and a 32-bit one make 8 bytes without padding, which lets entries be copied as
// raw memory. Five of them after the version give 4 + 40 = 44 bytes.
struct Entry {
    std::uint16_t tag;
    std::uint16_t permissions;
    std::uint32_t id;
};

std::string bytesOf(const std::vector<Entry>& entries) {
    std::string bytes(reinterpret_cast<const char*>(&kVersion), 4);
    for (const Entry& e : entries) bytes.append(reinterpret_cast<const char*>(&e), sizeof e);
    return bytes;
}

bool setEntries(const std::string& native, const char* attribute, uid_t user, unsigned permissions) {
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0) return false;
    // Picks one octal digit of the mode: for 0640, shift 6 gives 6, shift 3 gives 4 and shift 0
    // gives 0.
    const auto bits = [&](int shift) { return static_cast<std::uint16_t>((st.st_mode >> shift) & 7); };
    // The order must stay ascending by tag, or the kernel refuses the value. The mask limits the
    // named user, so it includes the requested bits: group 4 with user 6 gives mask 6.
    const std::vector<Entry> entries = {
        {kUserObj, bits(6), kNoId},
        {kUser, static_cast<std::uint16_t>(permissions), static_cast<std::uint32_t>(user)},
        {kGroupObj, bits(3), kNoId},
        {kMask, static_cast<std::uint16_t>(bits(3) | permissions), kNoId},
        {kOther, bits(0), kNoId},
    };
    const std::string bytes = bytesOf(entries);
    // Flag 0 creates the attribute or replaces it whole; entries it held before are not merged.
    return ::setxattr(native.c_str(), attribute, bytes.data(), bytes.size(), 0) == 0;
}

}  // namespace

bool addUserAcl(const std::string& native, uid_t user, unsigned permissions) {
    return setEntries(native, "system.posix_acl_access", user, permissions);
}

bool addDefaultUserAcl(const std::string& native, uid_t user, unsigned permissions) {
    return setEntries(native, "system.posix_acl_default", user, permissions);
}

std::string aclOf(const std::string& native) {
    char bytes[4096];
    const ssize_t size = ::getxattr(native.c_str(), "system.posix_acl_access", bytes, sizeof bytes);
    // A failed call returns -1 and ends here too, so a missing file and one without the attribute
    // both give "".
    if (size < 4) return {};
    std::string text;
    for (std::size_t at = 4; at + sizeof(Entry) <= static_cast<std::size_t>(size); at += sizeof(Entry)) {
        Entry e {};
        // Copied out because the char buffer promises no alignment for an Entry.
        std::memcpy(&e, bytes + at, sizeof e);
        const char* kind = e.tag == kUserObj || e.tag == kUser     ? "user"
                           : e.tag == kGroupObj || e.tag == kGroup ? "group"
                           : e.tag == kMask                        ? "mask"
                                                                   : "other";
        if (!text.empty()) text += ",";
        // Only named users and groups carry an id; the others hold kNoId, which is left out as
        // "user::".
        text += std::string(kind) + ":" + (e.tag == kUser || e.tag == kGroup ? std::to_string(e.id) : "") + ":";
        text += (e.permissions & 4) ? 'r' : '-';
        text += (e.permissions & 2) ? 'w' : '-';
        text += (e.permissions & 1) ? 'x' : '-';
    }
    return text;
}

}  // namespace testing_support
