// A small program on the terminal machine for the end-to-end tests: it
// shows every key and mouse event it receives, and does one machine
// operation per command key, so a test can watch each from outside.
//
// Screen: row 1 "PROBE READY"; row 2 "EVENTS n"; rows 3-22 the event log
// ("k4800" a key code, "m1:12,40" buttons:row,col, "w-1:12,40" a wheel
// notch up at row,col); row 23 command
// results; row 24 the sixteen colours; row 25 data bytes that must show
// as glyphs. Commands: Ctrl+R clears the log, Ctrl+U / Ctrl+B show the
// cursor as underline / block at row 10 column 20, Ctrl+N hides it,
// Ctrl+P prints a line to LPT1, Ctrl+F fails fatally, Ctrl+X throws a
// std::exception, Ctrl+T throws something that is not one (so the run
// ends in std::terminate), Ctrl+W pauses 5 seconds (a key ends it),
// Ctrl+Q quits.

#include <cstdio>
#include <stdexcept>
#include <string>

#include "text/Cp437.h"
#include "platform/terminal/RunOnTerminal.h"
#include "tui/drawing/ScreenWriting.h"
#include "tui/Toolkit.h"

namespace {

using namespace vocatrek;

constexpr KeyCode kClear = 0x1312, kUnderline = 0x1615, kBlock = 0x3002, kNoCursor = 0x310E,
                  kPrint = 0x1910, kFail = 0x2106, kThrow = 0x2D18, kThrowOther = 0x1414,
                  kPause = 0x1117, kQuit = 0x1011;

std::string Hex(int v, int digits) {
    char b[16];
    std::snprintf(b, sizeof b, "%0*X", digits, v);
    return b;
}

void Show(Toolkit& tk, int events, const std::string& log) {
    FastPrint(tk, 2, 1, "EVENTS " + std::to_string(events) + "   ", 0x07);
    std::string area = log;
    area.resize(20 * 80, ' ');
    FastPrint(tk, 3, 1, area, 0x07);
}

int Run(TerminalMachine& m) {
    Toolkit tk(m);
    PaintRect(tk, 1, 1, 25, 80, 0x07);
    FastPrint(tk, 1, 1, "PROBE READY", 0x1F);
    for (int i = 0; i < 16; ++i) FastPrint(tk, 24, 1 + i, "X", i == 0 ? 0x70 : i);
    for (int i = 0; i < 8; ++i) FastPrint(tk, 24, 17 + i, "Y", (i << 4) | 0x0F);
    FastPrint(tk, 24, 25, "B", 0x8E);
    // Data bytes: ESC [ 3 1 m, BEL, CR, LF, DEL, NUL.
    FastPrint(tk, 25, 1, std::string_view("\x1b[31mZ\x07\x0d\x0a\x7f\x00!", 12), 0x07);

    int events = 0;
    std::string log;
    MouseState last{};
    Show(tk, events, log);
    for (;;) {
        if (m.KeyWaiting()) {
            const KeyCode key = m.ReadKey();
            switch (key) {
                case kQuit: return 0;
                case kClear: events = 0; log.clear(); Show(tk, events, log); continue;
                case kUnderline: m.Screen().cursor = {9, 19, true, 6, 7}; break;
                case kBlock: m.Screen().cursor = {9, 19, true, 1, 7}; break;
                case kNoCursor: m.Screen().cursor.visible = false; break;
                case kPrint: {
                    const std::string line = std::string("Printed ┼ line"_cp) + "\r\n";
                    const bool ok = m.PrinterWrite({reinterpret_cast<const std::uint8_t*>(line.data()), line.size()});
                    FastPrint(tk, 23, 1, "PRINTED " + Hex(m.PrinterStatus(1), 2) + (ok ? " OK" : " FAILED"), 0x07);
                    break;
                }
                case kFail: throw FatalError{"write", "PROBE.DAT", 28, ""};
                case kThrow: throw std::runtime_error("probe gave up");
                case kThrowOther: throw 7;
                case kPause:
                    m.Pause(5000);
                    FastPrint(tk, 23, 1, "PAUSE ENDED", 0x07);
                    break;
                default: break;
            }
            ++events;
            log += "k" + Hex(key, 4) + " ";
            Show(tk, events, log);
        } else if (m.MouseButtons() > 0) {
            const MouseState s = m.ReadMouse();
            if (s.wheel != 0) {
                ++events;
                log += "w" + std::to_string(s.wheel) + ":" + std::to_string(s.row) + "," +
                       std::to_string(s.col) + " ";
                Show(tk, events, log);
            } else if (s.buttons != last.buttons || s.row != last.row || s.col != last.col) {
                last = s;
                ++events;
                log += "m" + std::to_string(s.buttons) + ":" + std::to_string(s.row) + "," +
                       std::to_string(s.col) + " ";
                Show(tk, events, log);
            }
        } else {
            (void)m.KeyWaiting();  // a second empty poll waits
        }
    }
}

}  // namespace

int main() { return vocatrek::RunOnTerminal(Run); }
