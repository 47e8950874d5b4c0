#pragma once
// A process environment made up for a test, in place of getenv.

#include <map>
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

}  // namespace vocatrek::testing
