#pragma once
// The file of `export -o FILE`, never half written: the output goes to a
// new file beside FILE (".FILE.XXXXXX", made exclusively), which is made
// durable and renamed over FILE only when it is complete. Until then FILE
// is as it was; on any failure the new file is removed. The new file
// takes FILE's permission bits (and, where the system allows, its
// owner); a new FILE gets 0666 less the umask. When FILE is a symbolic
// link, the file it names is replaced and the link stays. When FILE
// exists and is not a regular file (a device such as /dev/null, a FIFO)
// it is written in place: nothing could be renamed over it.

#include <string>

namespace vocatrek::cli {

class OutputFile {
public:
    // Makes the new file; FatalError("write", file) when it cannot.
    explicit OutputFile(const std::string& file);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // Removes the new file unless Commit succeeded.
    ~OutputFile();

    // The descriptor to write to.
    int fd() const { return fd_; }
    // The name the bytes are written under (for a writer that opens the
    // file itself), and the name to use in messages.
    const std::string& workName() const { return workName_; }
    const std::string& name() const { return name_; }

    // Syncs, closes and renames the new file over FILE; FatalError naming
    // FILE when any step fails, FILE then as it was.
    void Commit();

private:
    std::string name_;      // as given, for messages
    std::string target_;    // the file replaced (the link's target for a link)
    std::string workName_;  // the new file, or target_ when written in place
    int fd_ = -1;
    bool inPlace_ = false;
    bool committed_ = false;
};

}  // namespace vocatrek::cli
