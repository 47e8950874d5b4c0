#pragma once
// The screens of the main program are one flat control flow: every entry
// point does its work and names the entry point to run next; one loop
// (RunMainProgram) runs them, so going round the screens builds no
// nesting.

namespace vocatrek {

enum class EntryPoint {
    OpenStateList,
    ChooseState,
    StateMenu,
    FindInAllStates,
    ShopsDue,
    OpenViewer,
    ShowRecord,
    ViewerCommand,
    EditEntry,
    AddEntry,
    DeleteEntry,
    PrintEntireState,
    PrintEntry,
    QuitProgram,
    End,  // the program has finished (after the quit path)
};

}  // namespace vocatrek
