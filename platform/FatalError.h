#pragma once
// A failing file or device operation stops the program: the terminal is
// restored and one line names the operation, the file and the system's
// error. Thrown where the failure happens, caught only by main().

#include <cstring>
#include <string>

namespace vocatrek {

struct FatalError {
    std::string operation;  // "write", "rename", ...
    std::string file;
    int error = 0;          // errno; 0 when the text says it all
    std::string detail;     // used when error is 0

    std::string Message() const {
        std::string m = "vocatrek: cannot " + operation + " " + file + ": ";
        m += error != 0 ? std::strerror(error) : detail;
        return m;
    }
};

}  // namespace vocatrek
