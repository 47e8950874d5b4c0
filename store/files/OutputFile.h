#pragma once
// A file written whole and never seen half written (`export -o FILE`, the
// PDF of `print -o FILE` and of the program's print runs): the output goes to a
// work file beside FILE (".FILE.XXXXXX", WorkFile.h), which is made
// durable and renamed over FILE only when it is complete, and the rename
// made durable in FILE's folder. Until then FILE is as it was; on any
// failure the work file is removed, and the work files a stopped writer
// of FILE left behind are removed by the next one. The new file takes
// FILE's permission bits (and, where the system allows, its owner); a new
// FILE gets 0666 less the umask. When FILE is a symbolic link, the file
// it names is replaced and the link stays. When FILE exists and is not a
// regular file (a device such as /dev/null, a FIFO) it is written in
// place: nothing could be renamed over it. Every call goes through the
// I/O seam.

#include <memory>
#include <optional>
#include <string>

#include "store/files/WorkFile.h"
#include "store/files/FileIo.h"
#include "store/files/OpenFile.h"

namespace vocatrek {

class OutputFile {
public:
    // Makes the new file; FatalError("write", file) when it cannot.
    OutputFile(FileIo& io, const std::string& file);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Removes the new file unless Commit succeeded.
    ~OutputFile();

    // The descriptor to write to.
    int fd() const { return work_ ? work_->fd() : inPlace_; }
    // The name the bytes are written under (for a writer that opens the
    // file itself), and the name to use in messages.
    const std::string& workName() const { return workName_; }
    const std::string& name() const { return name_; }

    // Syncs the new file and renames it over FILE, then syncs FILE's
    // folder; FatalError naming FILE when the file's steps fail (FILE as
    // it was unless the rename was done), naming the folder when its sync
    // fails.
    void Commit();

private:
    FileIo& io_;
    std::string name_;      // as given, for messages
    std::string workName_;  // the new file, or FILE when written in place
    std::optional<OpenFile> folder_;  // FILE's folder (the link target's for a link)
    std::unique_ptr<WorkFile> work_;  // none when FILE is written in place
    int inPlace_ = -1;                // FILE itself, opened to be written in place
};

}  // namespace vocatrek
