// POSIX ACL entries as the kernel keeps them (the extended attribute
// system.posix_acl_access), set and read without the acl tools: to give a
// file an entry for another user as `setfacl -m u:UID:rw` does, and to read
// its entries back as `getfacl` lists them.
#pragma once

#include <sys/types.h>

#include <string>

namespace testing_support {

// Gives the file (a native path) an entry for the user, with the
// permissions (4 read, 2 write, 1 execute): the owner's, the group's and the
// others' entries from its mode, the mask the group's and the user's
// together. False where the file system keeps no ACLs.
bool addUserAcl(const std::string& native, uid_t user, unsigned permissions);
// Gives the folder a default entry for the user: files made in it take it.
bool addDefaultUserAcl(const std::string& native, uid_t user, unsigned permissions);
// The file's entries as getfacl lists them, in one line:
// "user::rw-,user:65534:rw-,group::r--,mask::rw-,other::r--"; "" for none.
std::string aclOf(const std::string& native);

}  // namespace testing_support
