#include <gtest/gtest.h>

#include <vector>

#include "app/widgets/EditLine.h"
#include "app/widgets/RecordForm.h"
#include "text/Cp437.h"
#include "platform/HeadlessMachine.h"
#include "platform/KeyCodes.h"
#include "tests/support/ScreenText.h"

namespace vocatrek {
namespace {

using testing::AttrAt;
using testing::RowText;

// A key of the script: a BIOS key code, or a run of typed characters
// (code page 437 bytes, or UTF-8 as a terminal sends it).
struct Stroke {
    KeyCode key = 0;
    std::string_view text{};
    bool utf8 = false;
};
Stroke K(KeyCode key) {
    return {key, {}};
}
Stroke T(std::string_view text) {
    return {0, text};
}
Stroke U(std::string_view utf8) {
    return {0, utf8, true};
}

constexpr int kRow = 10, kCol = 20;  // where the field under test starts

// Queues the strokes on the machine: keys as key codes, texts typed.
void QueueStrokes(HeadlessMachine& machine, const std::vector<Stroke>& strokes) {
    for (const Stroke& s : strokes) {
        if (s.key != 0)
            machine.Key(s.key);
        else if (s.utf8)
            machine.TypeUtf8(s.text);
        else
            machine.Type(s.text);
    }
}

struct LineEditor : ::testing::Test {
    HeadlessMachine machine;
    Toolkit tk{machine};
    std::int16_t fieldIndex = 5;

    void Script(const std::vector<Stroke>& strokes) { QueueStrokes(machine, strokes); }
    std::string Edit(int width, std::string_view text, const std::vector<Stroke>& strokes) {
        Script(strokes);
        machine.Screen().cursor.row = kRow - 1;
        machine.Screen().cursor.col = kCol - 1;
        return EditLine(tk, static_cast<std::int16_t>(width), text, fieldIndex);
    }
    // Runs until the script runs out inside the field, for a look at it
    // while it is being edited.
    void EditUntilScriptEnds(int width, std::string_view text, const std::vector<Stroke>& strokes) {
        EXPECT_THROW(Edit(width, text, strokes), ScriptExhausted);
    }
    const TextScreen& Screen() { return machine.Screen(); }
};

TEST_F(LineEditor, KeysChangeTheBufferAsTheFieldEditorDefines) {
    struct Case {
        const char* what;
        int width;
        std::string_view text;
        std::vector<Stroke> keys;
        std::string_view result;
        int bells;
    };
    const Case cases[] = {
        {"overwrite from the first cell", 5, "abcde", {T("XY\r")}, "XYcde", 0},
        {"a character the code page lacks beeps and is not inserted", 5, "", {U("A€B\r")},
         "AB   ", 1},
        {"pasted text the code page lacks beeps for each character", 4, "", {U("日本x\r")},
         "x   ", 2},
        {"accented letters the code page has are typed", 3, "", {U("éü\r")}, "\x82\x81 ", 0},
        {"typing past the last cell keeps replacing it", 3, "", {T("abcdef\r")}, "abf", 0},
        {"insert pushes the rest right, the last falls off",
         5,
         "abcde",
         {K(kKeyRight), K(kKeyIns), T("XY\r")},
         "aXYbc",
         0},
        {"insert at the last cell beeps and inserts nothing",
         3,
         "abc",
         {K(kKeyRight), K(kKeyRight), K(kKeyIns), T("X\r")},
         "abc",
         1},
        {"insert up to the last cell, then beeps", 3, "abc", {K(kKeyIns), T("XYZ\r")}, "XYa", 1},
        {"Ins twice is overwrite again", 4, "abcd", {K(kKeyIns), K(kKeyIns), T("X\r")}, "Xbcd", 0},
        {"Del shifts the rest left and adds a blank",
         5,
         "abcde",
         {K(kKeyRight), K(kKeyDel), K(kKeyReturn)},
         "acde ",
         0},
        {"Del at the last cell blanks it",
         3,
         "abc",
         {K(kKeyRight), K(kKeyRight), K(kKeyDel), K(kKeyReturn)},
         "ab ",
         0},
        {"Ctrl+End blanks from the cursor to the end",
         5,
         "abcde",
         {K(kKeyRight), K(kKeyRight), K(kKeyCtrlEnd), K(kKeyReturn)},
         "ab   ",
         0},
        {"Backspace blanks the character left of the cursor, no shift",
         5,
         "abcde",
         {K(kKeyRight), K(kKeyRight), K(kKeyBackspace), K(kKeyReturn)},
         "a cde",
         0},
        {"typing after Backspace lands on the blanked cell",
         5,
         "abcde",
         {K(kKeyRight), K(kKeyRight), K(kKeyBackspace), T("X\r")},
         "aXcde",
         0},
        {"Backspace at the first position beeps",
         5,
         "abcde",
         {K(kKeyBackspace), K(kKeyReturn)},
         "abcde",
         1},
        {"Left at the first position stays", 5, "abcde", {K(kKeyLeft), T("X\r")}, "Xbcde", 0},
        {"Right at the last position stays",
         3,
         "abc",
         {K(kKeyRight), K(kKeyRight), K(kKeyRight), K(kKeyRight), T("X\r")},
         "abX",
         0},
        {"Home, End, Tab, PgUp, PgDn, F1, F10 and Ctrl+A do nothing",
         5,
         "abcde",
         {K(kKeyRight), K(kKeyHome), K(kKeyEnd), K(kKeyTab), K(kKeyPgUp), K(kKeyPgDn), K(kKeyF1),
          K(kKeyF10), K(KeyForCharacter(1)), T("X\r")},
         "aXcde",
         0},
        {"Esc blanks the field", 6, "abcdef", {T("XY"), K(kKeyEsc)}, "      ", 0},
        {"a longer text is cut", 3, "abcdef", {K(kKeyReturn)}, "abc", 0},
        {"a shorter text is padded", 5, "ab", {K(kKeyReturn)}, "ab   ", 0},
        {"an empty text is all blanks", 4, "", {K(kKeyReturn)}, "    ", 0},
        {"code page 437 letters are stored as their bytes",
         4,
         "",
         {T("Z"), T("é"_cp), T("ñ"_cp), T("\r")},
         "Zéñ "_cp,
         0},
    };
    for (const Case& c : cases) {
        HeadlessMachine fresh;
        Toolkit freshTk(fresh);
        QueueStrokes(fresh, c.keys);
        fresh.Screen().cursor.row = kRow - 1;
        fresh.Screen().cursor.col = kCol - 1;
        std::int16_t index = 1;
        const std::string result =
            EditLine(freshTk, static_cast<std::int16_t>(c.width), c.text, index);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(fresh.bells, c.bells) << c.what;
        EXPECT_EQ(index, 2) << c.what;
        EXPECT_EQ(fresh.PendingEvents(), 0u) << c.what;
    }
}

TEST_F(LineEditor, UpGoesBackAndReturnDownEscGoForwards) {
    const struct {
        KeyCode key;
        int delta;
    } cases[] = {{kKeyUp, -1}, {kKeyReturn, +1}, {kKeyDown, +1}, {kKeyEsc, +1}};
    for (const auto& c : cases) {
        fieldIndex = 5;
        Edit(4, "abcd", {K(c.key)});
        EXPECT_EQ(fieldIndex, 5 + c.delta) << "key " << std::hex << c.key;
    }
}

TEST_F(LineEditor, FieldIsAYellowBarWithTheCursorOnItWhileEdited) {
    EditUntilScriptEnds(6, "abc", {T("x"), K(kKeyRight)});
    EXPECT_EQ(RowText(Screen(), kRow, kCol, kCol + 5), "xbc   ");
    for (int c = kCol; c < kCol + 6; ++c) EXPECT_EQ(AttrAt(Screen(), kRow, c), 0x0E) << c;
    // The cells either side are not part of the field.
    EXPECT_EQ(AttrAt(Screen(), kRow, kCol - 1), 0x07);
    EXPECT_EQ(AttrAt(Screen(), kRow, kCol + 6), 0x07);
    EXPECT_TRUE(Screen().cursor.visible);
    EXPECT_EQ(Screen().cursor.row, kRow - 1);
    EXPECT_EQ(Screen().cursor.col, kCol - 1 + 2);
    EXPECT_EQ(Screen().cursor.start, 6);
    EXPECT_EQ(Screen().cursor.end, 7);
}

TEST_F(LineEditor, OnAMonochromeScreenTheFieldIsReverseVideoWhileEdited) {
    machine.Screen().mode = TextScreen::kMonochromeMode;
    EditUntilScriptEnds(6, "abc", {T("x"), K(kKeyBackspace), K(kKeyIns), T("y")});
    for (int c = kCol; c < kCol + 6; ++c) EXPECT_EQ(AttrAt(Screen(), kRow, c), 0x70) << c;
    EXPECT_EQ(AttrAt(Screen(), kRow, kCol + 6), 0x07);
}

TEST_F(LineEditor, CursorFollowsEditsAndStaysOnTheLastCell) {
    struct Case {
        const char* what;
        int width;
        std::vector<Stroke> keys;
        int cursorOffset;  // from the field's first cell
    };
    const Case cases[] = {
        {"overwrite past the end", 3, {T("abcd")}, 2},
        {"insert moves past the new character", 5, {K(kKeyIns), T("ab")}, 2},
        {"backspace moves onto the blanked cell", 5, {T("abc"), K(kKeyBackspace)}, 2},
        {"Del keeps the position", 5, {K(kKeyRight), K(kKeyDel)}, 1},
        {"Ctrl+End keeps the position", 5, {K(kKeyRight), K(kKeyRight), K(kKeyCtrlEnd)}, 2},
        {"Left after Right", 5, {K(kKeyRight), K(kKeyRight), K(kKeyLeft)}, 1},
    };
    for (const Case& c : cases) {
        HeadlessMachine fresh;
        Toolkit freshTk(fresh);
        QueueStrokes(fresh, c.keys);
        fresh.Screen().cursor = {kRow - 1, kCol - 1, false, 6, 7};
        std::int16_t index = 1;
        EXPECT_THROW(EditLine(freshTk, static_cast<std::int16_t>(c.width), "", index),
                     ScriptExhausted)
            << c.what;
        EXPECT_EQ(fresh.Screen().cursor.col, kCol - 1 + c.cursorOffset) << c.what;
    }
}

TEST_F(LineEditor, InsertModeShowsATallBlockCursor) {
    EditUntilScriptEnds(5, "abcde", {K(kKeyIns)});
    EXPECT_EQ(Screen().cursor.start, 1);
    EXPECT_EQ(Screen().cursor.end, 7);
    EXPECT_TRUE(Screen().cursor.visible);
}

TEST_F(LineEditor, DelAndInsertRedrawTheWholeField) {
    EditUntilScriptEnds(5, "abcde", {K(kKeyDel), K(kKeyIns), T("X")});
    EXPECT_EQ(RowText(Screen(), kRow, kCol, kCol + 4), "Xbcde");
    EditUntilScriptEnds(5, "abcde", {K(kKeyRight), K(kKeyDel)});
    EXPECT_EQ(RowText(Screen(), kRow, kCol, kCol + 4), "acde ");
}

TEST_F(LineEditor, LeavingHidesTheUnderlineCursorAndWritesTheTextInGrey) {
    // Leave in insert mode: the next field must start in overwrite mode
    // with the underline again.
    EXPECT_EQ(Edit(4, "abcd", {K(kKeyIns), T("X\r")}), "Xabc");
    EXPECT_FALSE(Screen().cursor.visible);
    EXPECT_EQ(Screen().cursor.start, 6);
    EXPECT_EQ(Screen().cursor.end, 7);
    EXPECT_EQ(RowText(Screen(), kRow, kCol, kCol + 3), "Xabc");
    for (int c = kCol; c < kCol + 4; ++c) EXPECT_EQ(AttrAt(Screen(), kRow, c), 0x07) << c;

    EXPECT_EQ(Edit(4, "abcd", {T("Y\r")}), "Ybcd");
}

TEST_F(LineEditor, EscShowsTheBlankedField) {
    Edit(4, "abcd", {K(kKeyEsc)});
    EXPECT_EQ(RowText(Screen(), kRow, kCol, kCol + 3), "    ");
}

// --- EditFields over the record form ---

struct FieldsEditor : ::testing::Test {
    HeadlessMachine machine;
    Toolkit tk{machine};
    PosixFileIo io;
    ProgramState ps{tk, io};

    void SetUp() override {
        const char* values[] = {
            "Acme Design", "1 Main St", "Springfield", "IL", "62701",    "Ms Smith", "555-1234",
            "555-9876",    "03",        "04",          "95", "good pay", "N"};
        for (int i = 0; i < kFieldCount; ++i)
            ps.record.fields[i] = FitToWidth(values[i], kFieldSpecs[i].width);
    }
    void Returns(int n) {
        for (int i = 0; i < n; ++i) machine.Key(kKeyReturn);
    }
    std::string Field(Field f) { return ps.record[f]; }
};

TEST_F(FieldsEditor, VisitsTheTwelveFieldsInScreenOrder) {
    // One typed letter per field, Return to the next.
    const std::string_view letters = "abcdefghijkl";
    for (char ch : letters) {
        machine.Type(std::string(1, ch));
        machine.Key(kKeyReturn);
    }
    EditFields(ps);
    const struct {
        vocatrek::Field field;
        char first;
    } order[] = {{Field::Name, 'A'},      {Field::Address, 'b'},   {Field::City, 'c'},
                 {Field::State, 'D'},     {Field::Zip, 'e'},       {Field::Attention, 'f'},
                 {Field::Phone, 'g'},     {Field::Fax, 'h'},       {Field::Misc, 'i'},
                 {Field::LastSent1, 'j'}, {Field::LastSent2, 'k'}, {Field::LastSent3, 'l'}};
    for (const auto& o : order) {
        const FieldSpec& spec = Spec(o.field);
        EXPECT_EQ(Field(o.field).size(), static_cast<std::size_t>(spec.width)) << spec.name;
        EXPECT_EQ(Field(o.field)[0], o.first) << spec.name;
    }
    EXPECT_EQ(Field(Field::Address), FitToWidth("b Main St", 32));
    EXPECT_EQ(Field(Field::Status), "N");
    EXPECT_EQ(machine.PendingEvents(), 0u);
}

TEST_F(FieldsEditor, EachFieldIsWrittenBackInItsFormColour) {
    Returns(12);
    EditFields(ps);
    for (const FormField& f : kFormFields) {
        const int width = Spec(f.field).width;
        std::string expected;
        for (char ch : Field(f.field))
            AppendUtf8(expected, Cp437ToUnicode(static_cast<std::uint8_t>(ch)));
        EXPECT_EQ(RowText(machine.Screen(), f.row, f.col, f.col + width - 1), expected)
            << Spec(f.field).name;
        for (int c = f.col; c < f.col + width; ++c)
            EXPECT_EQ(AttrAt(machine.Screen(), f.row, c), f.attr) << Spec(f.field).name << " " << c;
    }
}

TEST_F(FieldsEditor, NameIsLowerCaseWhileEditedAndCapitalsOnceLeft) {
    machine.Key(kKeyCtrlEnd);
    machine.Type("acme éb"_cp);
    EXPECT_THROW(EditFields(ps), ScriptExhausted);
    EXPECT_EQ(RowText(machine.Screen(), 8, 19, 25), "acme éb");
    EXPECT_EQ(AttrAt(machine.Screen(), 8, 19), 0x0E);
}

TEST_F(FieldsEditor, NameTurnsToCapitalsWhenLeftAccentsKeptAsTyped) {
    machine.Key(kKeyCtrlEnd);
    machine.Type("acme éb"_cp);
    machine.Key(kKeyReturn);
    EXPECT_THROW(EditFields(ps), ScriptExhausted);
    EXPECT_EQ(RowText(machine.Screen(), 8, 19, 25), "ACME éB");
    EXPECT_EQ(AttrAt(machine.Screen(), 8, 19), 0x1C);
    EXPECT_EQ(Field(Field::Name), FitToWidth("ACME éB"_cp, 32));
}

TEST_F(FieldsEditor, StateIsStoredInCapitals) {
    Returns(3);
    machine.Type("ny\r");
    Returns(8);
    EditFields(ps);
    EXPECT_EQ(Field(Field::State), "NY");
}

TEST_F(FieldsEditor, BlankAttentionPhoneAndFaxGetTheirDefaults) {
    // Esc on each of them; every other field is only passed through.
    Returns(5);
    machine.Key(kKeyEsc);
    machine.Key(kKeyEsc);
    machine.Key(kKeyEsc);
    Returns(4);
    EditFields(ps);
    EXPECT_EQ(Field(Field::Attention), "Engineering Placement Mgr ");
    EXPECT_EQ(Field(Field::Phone), "None          ");
    EXPECT_EQ(Field(Field::Fax), "None          ");
    EXPECT_EQ(Field(Field::Zip), "62701");
    EXPECT_EQ(Field(Field::Misc), FitToWidth("good pay", 32));
}

TEST_F(FieldsEditor, EscOnOtherFieldsJustBlanksThem) {
    machine.Key(kKeyEsc);  // Name
    Returns(7);
    machine.Key(kKeyEsc);  // Misc
    machine.Key(kKeyEsc);  // LastSent1
    Returns(1);
    machine.Key(kKeyEsc);  // LastSent3: leaves the form
    EditFields(ps);
    EXPECT_EQ(Field(Field::Name), std::string(32, ' '));
    EXPECT_EQ(Field(Field::Misc), std::string(32, ' '));
    EXPECT_EQ(Field(Field::LastSent1), "  ");
    EXPECT_EQ(Field(Field::LastSent2), "04");
    EXPECT_EQ(Field(Field::LastSent3), "  ");
    EXPECT_EQ(machine.PendingEvents(), 0u);
}

TEST_F(FieldsEditor, UpGoesBackAFieldAndUpOnNameStaysOnName) {
    machine.Key(kKeyUp);  // Name again
    machine.Type("Q");
    machine.Key(kKeyDown);  // to Address
    machine.Key(kKeyUp);    // back to Name
    machine.Key(kKeyRight);
    machine.Type("r");
    Returns(12);  // Name .. LastSent3, out
    EditFields(ps);
    EXPECT_EQ(Field(Field::Name), FitToWidth("QRME DESIGN", 32));
    EXPECT_EQ(machine.PendingEvents(), 0u);
}

TEST_F(FieldsEditor, DownOnTheLastFieldLeavesTheForm) {
    for (int i = 0; i < 12; ++i) machine.Key(kKeyDown);
    machine.Type("z");  // must stay unread
    EditFields(ps);
    EXPECT_EQ(machine.PendingEvents(), 1u);
    EXPECT_FALSE(machine.Screen().cursor.visible);
}

TEST_F(FieldsEditor, ShortValuesBecomeFullWidth) {
    for (std::string& f : ps.record.fields) f.clear();
    ps.record[Field::Status] = "N";
    Returns(12);
    EditFields(ps);
    for (const FormField& f : kFormFields)
        EXPECT_EQ(Field(f.field).size(), static_cast<std::size_t>(Spec(f.field).width))
            << Spec(f.field).name;
    EXPECT_EQ(Field(Field::Name), std::string(32, ' '));
    EXPECT_EQ(Field(Field::Phone), "None          ");
}

}  // namespace
}  // namespace vocatrek
