#pragma once
// A failing file or device operation stops the program: the terminal is
// restored and one line names the operation, the file and the system's
// error. Thrown where the failure happens, caught only by main() (and by
// the few callers that give a failure a meaning of their own).

#include <cstring>
#include <exception>
#include <string>
#include <utility>

namespace vocatrek {

struct FatalError : std::exception {
    FatalError() = default;
    FatalError(std::string operation_, std::string file_, int error_, std::string detail_)
        : operation(std::move(operation_)), file(std::move(file_)), error(error_),
          detail(std::move(detail_)) {}

    std::string operation;  // "write", "rename", ...
    std::string file;
    int error = 0;          // errno; 0 when the text says it all
    std::string detail;     // used when error is 0

    std::string Message() const {
        std::string m = "vocatrek: cannot " + operation + " " + file + ": ";
        m += error != 0 ? std::strerror(error) : detail;
        return m;
    }

    // The same line, for whoever catches it as any exception.
    const char* what() const noexcept override {
        try {
            what_ = Message();
            return what_.c_str();
        } catch (...) {
            return "vocatrek: a file or device operation failed";
        }
    }

private:
    mutable std::string what_;
};

}  // namespace vocatrek
