// Opening a user's file for reading, regular files only.
#pragma once

#include <string>

// A descriptor (close-on-exec, blocking reads) of the named file opened for
// reading, or -1 when it cannot be opened or is not a regular file. A FIFO
// would block the open (and then every read) until some writer comes, and a
// device such as /dev/zero never ends: both are refused as unreadable. The
// open itself does not wait (O_NONBLOCK until the type is known).
int OpenRegularFileForRead(const std::string& name) noexcept;
