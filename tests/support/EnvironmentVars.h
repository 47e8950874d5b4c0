#pragma once
// A process environment made up for a test, in place of getenv; and a
// variable of the process itself set for a while, for what reads the
// process's own (libpaper, the commands run through RunInvocation).

#include <stdlib.h>

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/printer/PrinterPort.h"

namespace vocatrek::testing {

// Looks names up in vars only; a name not in vars is unset (null).
inline EnvironmentLookup EnvironmentFrom(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const char* name) -> const char* {
        const auto it = vars.find(name);
        return it == vars.end() ? nullptr : it->second.c_str();
    };
}

// A variable of this process set (or unset) for as long as this lives,
// put back as it was after.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = ::getenv(name)) old_ = old;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace vocatrek::testing
