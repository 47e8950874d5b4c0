/*
 * Builds the launch settings for end-to-end runs of the main program, including its starting data
 * files.
 */
#include "MainProgram.h"

namespace vocatrek::e2e {

std::string MainProgramPath() { return std::string(VOCATREK_BIN_DIR) + "/VOCATREK.OVL"; }

Launch MainProgramLaunch(std::map<std::string, std::string> files) {
    Launch launch;
    launch.program = MainProgramPath();
    launch.files = std::move(files);
    return launch;
}

}  // namespace vocatrek::e2e
