#include "MainProgram.h"

#include <gtest/gtest.h>

namespace vocatrek::e2e {

Launch MainProgramLaunch(std::map<std::string, std::string> files) {
    Launch launch;
    launch.program = std::string(VOCATREK_BIN_DIR) + "/VOCATREK.OVL";
    launch.files = std::move(files);
    return launch;
}

void OpenTheViewerOnAlabama(PtyTerminal& t) {
    ASSERT_TRUE(t.WaitForText("Massachusetts")) << t.ScreenText();
    t.Key(VTERM_KEY_HOME);
    t.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(t.WaitForText("View/Edit/Add Shops")) << t.ScreenText();
    t.Key(VTERM_KEY_UP);
    t.Key(VTERM_KEY_UP);
    t.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(t.WaitForText("Viewing Job Shops")) << t.ScreenText();
}

}  // namespace vocatrek::e2e
