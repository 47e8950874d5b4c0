#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>

#include <array>
#include <ostream>

#include "store/StateTable.h"

#ifndef VOCATREK_VERSION
#error "the build defines VOCATREK_VERSION"
#endif

namespace vocatrek::cli {

namespace {

struct Usage {
    std::string_view command;  // "" for the program itself
    std::string_view line;
};

constexpr std::array<Usage, 7> kUsages = {{
    {"", "usage: vocatrek [-d DIR] | vocatrek COMMAND [OPTIONS] (export, import, find, due, check, where; --help)"},
    {"export",
     "usage: vocatrek export [-d DIR] [--format csv|vcard] [--state XX]... [--include-deleted] [--bom] [-o FILE]"},
    {"import", "usage: vocatrek import [-d DIR] [--state XX] [--dry-run] [--no-wait] FILE.csv"},
    {"find", "usage: vocatrek find [-d DIR] [--state XX]... TEXT"},
    {"due", "usage: vocatrek due [-d DIR] [--days N] [--state XX]..."},
    {"check", "usage: vocatrek check [-d DIR]"},
    {"where", "usage: vocatrek where [-d DIR]"},
}};

std::string_view UsageOf(std::string_view command) {
    for (const Usage& usage : kUsages)
        if (usage.command == command) return usage.line;
    return kUsages.front().line;
}

const CLI::Validator kStateCode(
    [](std::string& code) {
        return FindStateByCode(code) ? std::string() : "\"" + code + "\" is not the code of a state file";
    },
    "", "state code");

void AddDataOption(CLI::App& app, std::string& dataDir) {
    app.add_option("-d,--data", dataDir, "the data directory (default: see below)")->type_name("DIR");
}

void AddStatesOption(CLI::App& app, std::vector<std::string>& states, const char* help) {
    app.add_option("--state", states, help)->type_name("XX")->check(kStateCode)->allow_extra_args(false);
}

Invocation Finished(int status) {
    Invocation inv;
    inv.kind = Invocation::Kind::Finished;
    inv.status = status;
    return inv;
}

Invocation WrongUsage(std::string_view message, std::string_view command, std::ostream& err) {
    err << "vocatrek: " << message << "\n" << UsageOf(command) << "\n";
    return Finished(kWrongUsage);
}

}  // namespace

Invocation ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    Invocation inv;
    CLI::App app{"Vocatrek: the directory of engineering and CAD job shops. With no command, the "
                 "full-screen program runs in the data directory.",
                 "vocatrek"};
    app.set_version_flag("-V,--version", "vocatrek " VOCATREK_VERSION);
    app.require_subcommand(0, 1);
    app.footer("The data directory: DIR (-d), else $VOCATREK_DATA, else the current directory\n"
               "if it holds a state file, else ${XDG_DATA_HOME:-~/.local/share}/vocatrek\n"
               "(made on first use). `vocatrek where` prints it.\n"
               "Exit status: 0 done, 1 failed or nothing found, 2 wrong usage. See vocatrek(1).");
    AddDataOption(app, inv.dataDir);

    std::string format = "csv";
    CLI::App* exportCommand = app.add_subcommand("export", "write the shops as CSV or vCard");
    AddDataOption(*exportCommand, inv.dataDir);
    exportCommand->add_option("--format", format, "csv (the default) or vcard")
        ->type_name("csv|vcard")
        ->check(CLI::IsMember({"csv", "vcard"}));
    AddStatesOption(*exportCommand, inv.exportOptions.states, "only this state file (repeatable)");
    exportCommand->add_flag("--include-deleted", inv.exportOptions.includeDeleted,
                            "also the shops marked deleted");
    exportCommand->add_flag("--bom", inv.exportOptions.byteOrderMark,
                            "begin the CSV with a UTF-8 byte-order mark");
    exportCommand->add_option("-o,--output", inv.exportOptions.outputFile, "write to FILE, not standard output")
        ->type_name("FILE");

    std::string importState;
    CLI::App* importCommand = app.add_subcommand("import", "add the shops of a CSV file");
    AddDataOption(*importCommand, inv.dataDir);
    importCommand->add_option("--state", importState, "put every shop in this state file")
        ->type_name("XX")
        ->check(kStateCode);
    importCommand->add_flag("--dry-run", inv.importOptions.dryRun, "check and report, write nothing");
    importCommand->add_flag("--no-wait", inv.importOptions.noWait,
                            "fail at once when another copy of vocatrek is writing");
    importCommand->add_option("FILE.csv", inv.importOptions.file, "the CSV file")->type_name("")->required();

    CLI::App* findCommand = app.add_subcommand("find", "list the shops that hold a text");
    AddDataOption(*findCommand, inv.dataDir);
    AddStatesOption(*findCommand, inv.findOptions.states, "only this state file (repeatable)");
    findCommand->add_option("TEXT", inv.findOptions.text, "the text, in any case, accents optional")
        ->type_name("")
        ->required();

    CLI::App* dueCommand = app.add_subcommand("due", "list the shops to follow up");
    AddDataOption(*dueCommand, inv.dataDir);
    dueCommand->add_option("--days", inv.dueOptions.days, "more than N days since the last résumé (14)")
        ->type_name("N")
        ->check(CLI::NonNegativeNumber);
    AddStatesOption(*dueCommand, inv.dueOptions.states, "only this state file (repeatable)");

    CLI::App* checkCommand = app.add_subcommand("check", "look for damage in the data directory");
    AddDataOption(*checkCommand, inv.dataDir);

    CLI::App* whereCommand = app.add_subcommand("where", "print the data directory in use");
    AddDataOption(*whereCommand, inv.dataDir);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return Finished(app.exit(e, out, err));
    } catch (const CLI::CallForAllHelp& e) {
        return Finished(app.exit(e, out, err));
    } catch (const CLI::CallForVersion& e) {
        return Finished(app.exit(e, out, err));
    } catch (const CLI::ParseError& e) {
        const auto chosen = app.get_subcommands();
        return WrongUsage(e.what(), chosen.empty() ? "" : chosen.front()->get_name(), err);
    }

    if (exportCommand->parsed()) {
        inv.kind = Invocation::Kind::Export;
        inv.exportOptions.format = format == "vcard" ? ExportFormat::Vcard : ExportFormat::Csv;
        if (inv.exportOptions.byteOrderMark && inv.exportOptions.format != ExportFormat::Csv)
            return WrongUsage("--bom is for --format csv only", "export", err);
    } else if (importCommand->parsed()) {
        inv.kind = Invocation::Kind::Import;
        if (!importState.empty()) inv.importOptions.state = importState;
    } else if (findCommand->parsed()) {
        inv.kind = Invocation::Kind::Find;
        if (inv.findOptions.text.empty()) return WrongUsage("TEXT is empty", "find", err);
    } else if (dueCommand->parsed()) {
        inv.kind = Invocation::Kind::Due;
    } else if (checkCommand->parsed()) {
        inv.kind = Invocation::Kind::Check;
    } else if (whereCommand->parsed()) {
        inv.kind = Invocation::Kind::Where;
    }
    return inv;
}

}  // namespace vocatrek::cli
