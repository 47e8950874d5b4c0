// The screens are one flat loop: going round them any number of times
// must build no nesting and leave no window behind.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "app/Program.h"
#include "app/StartUp.h"
#include "platform/KeyCodes.h"
#include "tests/support/ProgramSession.h"
#include "tests/support/ScreenText.h"

namespace vocatrek {
namespace {

// Notes the stack position of every key read, and the window count at it.
class DepthRecordingMachine : public HeadlessMachine {
public:
    KeyCode ReadKey() override {
        deepest = std::min(deepest, reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)));
        ++reads;
        return HeadlessMachine::ReadKey();
    }
    std::uintptr_t deepest = UINTPTR_MAX;
    int reads = 0;
};

void ScriptRounds(HeadlessMachine& m, int rounds) {
    for (int i = 0; i < rounds; ++i) {
        m.Key(kKeyReturn);  // "  Massachusetts "
        m.Key(kKeyHome);
        m.Key(kKeyDown);    // "  View/Edit/Add Shops"
        m.Key(kKeyReturn);
        m.Key(kKeyPgUp);
        m.Key(kKeyF1);      // help over the viewer
        m.Key(kKeyEsc);
        m.Key(kKeyUp);      // " State Menu": back to the state list
    }
}

std::uintptr_t DeepestAfter(int rounds, int& windows, std::string& screen) {
    testing::TempDirectory dir;
    DepthRecordingMachine machine;
    Toolkit tk(machine);
    PosixFileIo io;
    ProgramState ps(tk, io);
    ps.programDirectory = dir.path();
    ScriptRounds(machine, rounds);
    StartUp(ps);
    EXPECT_THROW(RunEntryPoints(ps, EntryPoint::OpenStateList), ScriptExhausted);
    windows = tk.windows.count;
    screen = testing::ScreenDump(machine.Screen());
    return machine.deepest;
}

TEST(ProgramFlow, AThousandRoundsBuildNoNestingAndLeaveNoWindow) {
    int windowsAfterOne = 0, windowsAfterMany = 0;
    std::string screenAfterOne, screenAfterMany;
    const std::uintptr_t one = DeepestAfter(1, windowsAfterOne, screenAfterOne);
    const std::uintptr_t many = DeepestAfter(1000, windowsAfterMany, screenAfterMany);
    EXPECT_EQ(many, one) << "the stack grew by " << (one - many) << " bytes";
    EXPECT_EQ(windowsAfterOne, 1);
    EXPECT_EQ(windowsAfterMany, 1);
    EXPECT_EQ(screenAfterMany, screenAfterOne);
}

}  // namespace
}  // namespace vocatrek
