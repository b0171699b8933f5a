/*
 * Reads whole files and replaces them atomically: the new contents go to a uniquely named
 * temporary file next to the target (the link's target when the path is a symbolic link), are
 * written fully, flushed, closed, then renamed over the target and the folder is synced. Each
 * failure before the rename removes the temporary file. An optional hook is consulted after each
 * step and can stop the replace without cleanup.
 */
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

// Owns one descriptor; Close reports close's result once and then marks the descriptor gone, so
// the destructor's call is harmless.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }
    bool Close() {
        if (m_fd < 0)
            return true;
        const int result = ::close(m_fd);
        m_fd = -1;
        return result == 0;
    }

  private:
    int m_fd;
};

// Examples: "a/b/c" gives "a/b", "/a" gives "/", and "a" gives ".".
std::string ParentFolder(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// Creates missing parents first by recursion; an existing non-folder fails, and EEXIST is accepted
// in case the folder appeared between stat and mkdir.
bool MakeFolders(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    if (errno != ENOENT)
        return false;
    const std::string parent = ParentFolder(folder);
    if (parent != folder && !MakeFolders(parent))
        return false;
    // A configuration folder of our making is private to the user.
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

// write may take fewer bytes than offered, so the rest is retried; an interrupted call is
// repeated.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// The file a write lands in: the target of a symbolic link, so that a linked profile stays linked.
std::string ResolveTarget(const std::string& path) {
    struct stat info {};
    // realpath follows the whole chain of links; if that fails the link path itself is used.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr)
        return path;
    return resolved;
}

void SyncFolder(const std::string& folder) {
    // Failing to open or sync the folder is ignored; the rename has already happened.
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() >= 0)
        ::fsync(fd.Get());
}

}  // namespace

FileReadResult ReadWholeFile(const std::string& path, std::string& contents) {
    contents.clear();
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    // A missing file or a path component that is not a folder counts as Missing; any other open
    // error is Failed.
    if (fd.Get() < 0)
        return errno == ENOENT || errno == ENOTDIR ? FileReadResult::Missing : FileReadResult::Failed;
    // Reads in 64 KiB blocks until read returns 0; a read error partway leaves partial contents
    // but returns Failed.
    std::vector<char> block(65536);
    for (;;) {
        const ssize_t count = ::read(fd.Get(), block.data(), block.size());
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return FileReadResult::Failed;
        }
        if (count == 0)
            break;
        contents.append(block.data(), static_cast<size_t>(count));
    }
    return FileReadResult::Read;
}

bool ReplaceFileAtomically(const std::string& path, std::string_view contents, const ReplaceStepHook& hook) {
    const std::string target = ResolveTarget(path);
    const std::string folder = ParentFolder(target);
    if (!MakeFolders(folder))
        return false;

    // The temporary sits in the target's folder so the rename stays within one file system;
    // mkostemp replaces the six X characters.
    std::string temporaryName = target + ".tmp-XXXXXX";
    FileDescriptor fd(::mkostemp(temporaryName.data(), O_CLOEXEC));
    if (fd.Get() < 0)
        return false;
    auto abandon = [&] {
        fd.Close();
        ::unlink(temporaryName.c_str());
        return false;
    };

    struct stat old {};
    // The temporary is created with owner-only permissions; an existing target's permission bits,
    // including the set-id and sticky bits, are copied over. A new file keeps the owner-only mode.
    if (::stat(target.c_str(), &old) == 0)
        ::fchmod(fd.Get(), old.st_mode & 07777);

    if (!WriteAll(fd.Get(), contents))
        return abandon();
    // A hook returning false leaves the temporary file on disk, as the header describes.
    if (hook && !hook(ReplaceStep::WriteTemporary))
        return false;
    if (::fsync(fd.Get()) != 0)
        return abandon();
    // A failing close is treated like a failed write, since the data may not have been stored.
    if (!fd.Close()) {
        ::unlink(temporaryName.c_str());
        return false;
    }
    if (hook && !hook(ReplaceStep::FlushTemporary))
        return false;
    // rename replaces the target in one step, so readers see either the old or the new file.
    if (::rename(temporaryName.c_str(), target.c_str()) != 0) {
        ::unlink(temporaryName.c_str());
        return false;
    }
    // The rename itself reaches the disk only with its folder.
    SyncFolder(folder);
    if (hook && !hook(ReplaceStep::Rename))
        return false;
    return true;
}

}  // namespace platform
