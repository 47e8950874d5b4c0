#pragma once
// STAND-IN, until the settings file (store/settings/: ReadSettings and
// TypedSettings of the keys claimant, claim-id, week-ends and minimum,
// set with `vocatrek set`) reaches this branch: those four keys read
// from ${XDG_CONFIG_HOME:-~/.config}/vocatrek/settings, one "key = value"
// a line, as that file holds them. When the settings land this becomes
// ClaimSettings of TypedSettings(ReadSettings(...).values) and goes.

#include <functional>

#include "store/files/FileIo.h"
#include "store/history/ClaimWeeks.h"

namespace vocatrek {

// What a variable of the environment holds; null when it is not set.
using VariableOf = std::function<const char*(const char* name)>;

// The claim's settings; a file missing, or a key missing or not readable,
// leaves its default (no claimant, no id, weeks ending on Saturday, no
// minimum). A link or anything but a regular file is not read; a
// failing call is FatalError.
ClaimSettings ReadClaimSettings(FileIo& io, const VariableOf& getenv);

}  // namespace vocatrek
