#include "MainProgram.h"

namespace vocatrek::e2e {

Launch MainProgramLaunch(std::map<std::string, std::string> files) {
    Launch launch;
    launch.program = std::string(VOCATREK_BIN_DIR) + "/VOCATREK.OVL";
    launch.files = std::move(files);
    return launch;
}

}  // namespace vocatrek::e2e
