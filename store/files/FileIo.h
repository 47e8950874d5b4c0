#pragma once
// The I/O seam of the data files: every system call the record files,
// the sort and compaction make, and every one the command line makes on
// the files it reads and writes (its input, `-o FILE`, the folder of
// cards, its temporary files), goes through one FileIo, so tests can fail,
// shorten or stop any single call. Calls return what the system call
// returns (-1 with errno set on failure); ReadAt, WriteAt, Read and Write
// are one call each and may move fewer bytes than asked (FullIo.h holds
// the loops that finish them). A descriptor may be a directory's: Fsync
// makes the names in it durable, Flock locks it, ListDirectory lists it,
// and the *At calls name files inside it, never resolving a path above.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vocatrek {

// What fstat or lstat tells of a file.
struct FileStatus {
    mode_t mode = 0;  // type and permission bits, as st_mode
    uid_t uid = 0;
    gid_t gid = 0;
    off_t size = 0;
    dev_t device = 0;  // with inode: which file it is, whatever the name
    ino_t inode = 0;
    // The last change of its bytes (st_mtim) and of the file itself
    // (st_ctim), in nanoseconds since the epoch.
    std::int64_t modifiedNs = 0, changedNs = 0;
};

class FileIo {
public:
    virtual ~FileIo() = default;
    virtual int Open(const std::string& path, int flags, mode_t mode) = 0;
    virtual ssize_t ReadAt(int fd, void* buf, std::size_t n, off_t offset) = 0;
    virtual ssize_t WriteAt(int fd, const void* buf, std::size_t n, off_t offset) = 0;
    // At the descriptor's own position, for what has no offsets (standard
    // input, a pipe, a device written in place): one read or write.
    virtual ssize_t Read(int fd, void* buf, std::size_t n) = 0;
    virtual ssize_t Write(int fd, const void* buf, std::size_t n) = 0;
    virtual off_t Size(int fd) = 0;  // -1 on failure
    virtual int Status(int fd, FileStatus& status) = 0;
    // The name itself, a symbolic link not followed (lstat).
    virtual int LinkStatus(const std::string& path, FileStatus& status) = 0;
    // The file the name leads to, every symbolic link followed (stat).
    virtual int PathStatus(const std::string& path, FileStatus& status) = 0;
    // The absolute name with every symbolic link resolved (realpath).
    virtual int RealPath(const std::string& path, std::string& resolved) = 0;
    // Whether this user may use path as mode asks (W_OK, R_OK ...), by the
    // effective ids and the mount (faccessat with AT_EACCESS).
    virtual int Access(const std::string& path, int mode) = 0;
    virtual int ChangeMode(int fd, mode_t mode) = 0;
    virtual int ChangeOwner(int fd, uid_t uid, gid_t gid) = 0;
    // The first length bytes of the file, shared with it (mmap
    // MAP_SHARED, read and write); Unmap writes nothing by itself, the
    // page cache holds the changes like any write.
    virtual int Map(int fd, std::size_t length, void*& address) = 0;
    virtual int Unmap(void* address, std::size_t length) = 0;
    virtual int Fsync(int fd) = 0;
    // The file cut to its first length bytes (ftruncate): what undoes a
    // write that failed part-way at the end of a file.
    virtual int Truncate(int fd, off_t length) = 0;
    virtual int Close(int fd) = 0;
    virtual int Rename(const std::string& from, const std::string& to) = 0;
    virtual int Unlink(const std::string& path) = 0;
    // flock; with LOCK_NB a lock held elsewhere fails at once with
    // EWOULDBLOCK instead of waiting.
    virtual int Flock(int fd, int operation) = 0;

    // mkdir: a new directory, the umask applied to mode.
    virtual int MakeDirectory(const std::string& path, mode_t mode) = 0;
    // The names in the open directory fd (not "." and ".."), in no order,
    // from its start; fd stays open and where it was.
    virtual int ListDirectory(int fd, std::vector<std::string>& names) = 0;
    // The next names of the open directory fd (not "." and ".."), from
    // the descriptor's own position, which moves on: as many as one read
    // of the system gives (getdents64), so a folder of any size is listed
    // in bounded memory. The bytes the system gave (0 at the end: names
    // is then empty; a read of only "." and ".." gives no names but is not
    // the end), -1 on failure.
    virtual ssize_t ReadDirectory(int fd, std::vector<std::string>& names) = 0;
    // A new file of no name in the directory, open for reading and
    // writing, mode 0600: it is gone once closed, on every way out, crash
    // included (O_TMPFILE; where the file system has none, a new name made
    // and removed at once within the call).
    virtual int OpenUnnamed(const std::string& directory) = 0;

    // Within the directory open at dirFd, name a plain name in it (openat,
    // fstatat without following a link, renameat, unlinkat).
    virtual int OpenAt(int dirFd, const std::string& name, int flags, mode_t mode) = 0;
    virtual int LinkStatusAt(int dirFd, const std::string& name, FileStatus& status) = 0;
    virtual int RenameAt(int dirFd, const std::string& from, const std::string& to) = 0;
    virtual int UnlinkAt(int dirFd, const std::string& name) = 0;
};

// The real file system.
class PosixFileIo : public FileIo {
public:
    int Open(const std::string& path, int flags, mode_t mode) override;
    ssize_t ReadAt(int fd, void* buf, std::size_t n, off_t offset) override;
    ssize_t WriteAt(int fd, const void* buf, std::size_t n, off_t offset) override;
    ssize_t Read(int fd, void* buf, std::size_t n) override;
    ssize_t Write(int fd, const void* buf, std::size_t n) override;
    off_t Size(int fd) override;
    int Status(int fd, FileStatus& status) override;
    int LinkStatus(const std::string& path, FileStatus& status) override;
    int PathStatus(const std::string& path, FileStatus& status) override;
    int RealPath(const std::string& path, std::string& resolved) override;
    int Access(const std::string& path, int mode) override;
    int ChangeMode(int fd, mode_t mode) override;
    int ChangeOwner(int fd, uid_t uid, gid_t gid) override;
    int Map(int fd, std::size_t length, void*& address) override;
    int Unmap(void* address, std::size_t length) override;
    int Fsync(int fd) override;
    int Truncate(int fd, off_t length) override;
    int Close(int fd) override;
    int Rename(const std::string& from, const std::string& to) override;
    int Unlink(const std::string& path) override;
    int Flock(int fd, int operation) override;
    int MakeDirectory(const std::string& path, mode_t mode) override;
    int ListDirectory(int fd, std::vector<std::string>& names) override;
    ssize_t ReadDirectory(int fd, std::vector<std::string>& names) override;
    int OpenUnnamed(const std::string& directory) override;
    int OpenAt(int dirFd, const std::string& name, int flags, mode_t mode) override;
    int LinkStatusAt(int dirFd, const std::string& name, FileStatus& status) override;
    int RenameAt(int dirFd, const std::string& from, const std::string& to) override;
    int UnlinkAt(int dirFd, const std::string& name) override;
};

}  // namespace vocatrek
