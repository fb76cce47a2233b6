// remnexa-cli backup, backups and restore: the snapshots of a database.
#include <cstdio>
#include <string>

#include "app/backup_commands.h"
#include "app/backups.h"
#include "cli/cli_args.h"
#include "cli/cli_open.h"
#include "cli/cli_screen.h"
#include "cli/commands.h"
#include "cli/database_command.h"
#include "store/database.h"
#include "store/element_file.h"

namespace remnexa::cli {

namespace {

// Implements the three snapshot commands as thin bodies over the backup functions of the app
// layer. RunBackup, RunBackups and RunRestore each pair a syntax with a body and pass both through
// Run to RunDatabaseCommand. The bodies read their positional arguments without checking the
// count, so they depend on the minimum counts set in the syntaxes. Each first makes sure the
// element file exists, then does its work and returns 0, or 1 when refused or failed.
const CommandSyntax BackupSyntax = {
    "backup BASE",
    "Makes a snapshot of the database's files in its backups folder now, then\n"
    "prunes the old snapshots. Prints the snapshot's name.",
    {},
    1,
    1,
};

const CommandSyntax BackupsSyntax = {
    "backups BASE [--json]",
    "Lists the snapshots of the database, oldest first: name, date and the\n"
    "number of items their index holds (\"?\" when it cannot be read). Changes\n"
    "no file.",
    {{"--json", nullptr, "print one JSON array"}},
    1,
    1,
};

const CommandSyntax RestoreSyntax = {
    "restore BASE SNAPSHOT --yes",
    "Replaces the database's files by those of the snapshot SNAPSHOT (a name that\n"
    "'backups' lists), whole or not at all. The current files are kept as one\n"
    "more snapshot first. Refused without --yes.",
    {{"--yes", nullptr, "replace the database's files"}},
    2,
    2,
};

// The database must exist: a backup or a restore never makes one.
bool Exists(const std::string& base) {
    if (DatabaseExists(BasePathOf(base))) return true;
    PrintMessage("No database: " + BasePathOf(base) + ".rdb does not exist.");
    return false;
}

int Backup(const Args& args) {
    const std::string base = BasePathOf(args.positional[0]);
    // Exists cuts ".rdb" itself, so it gets the argument as typed. For "x.rdb.rdb" the base is
    // "x.rdb"; passing that instead would test for "x".
    if (!Exists(args.positional[0])) return 1;
    std::string made;
    if (!BackUpNowCommand(base, made)) return 1;
    std::printf("%s\n", made.c_str());
    return 0;
}

int Backups(const Args& args) {
    const std::string base = BasePathOf(args.positional[0]);
    if (!Exists(args.positional[0])) return 1;
    const auto snapshots = ListBackups(base);
    const bool json = args.Has("--json");
    // The brackets stand outside the loop, so a database without snapshots still gives a valid
    // "[]", while the plain listing prints nothing.
    if (json) std::printf("[");
    for (size_t i = 0; i < snapshots.size(); ++i) {
        const BackupSnapshot& snapshot = snapshots[i];
        // A negative count stands for an index that could not be read. It becomes an unquoted null
        // in JSON, so that "items" holds either a number or null, never a string.
        const std::string count = snapshot.itemCount < 0 ? (json ? "null" : "?") : std::to_string(snapshot.itemCount);
        if (json)
            std::printf("%s{\"name\":\"%s\",\"date\":\"%s\",\"items\":%s}", i > 0 ? "," : "", snapshot.name.c_str(),
                        snapshot.date.c_str(), count.c_str());
        else
            std::printf("%s\t%s\t%s\n", snapshot.name.c_str(), snapshot.date.c_str(), count.c_str());
    }
    if (json) std::printf("]\n");
    return 0;
}

int Restore(const Args& args) {
    // Tested before the paths are looked at, so a call without the flag ends here whether or not
    // the database exists.
    if (!args.Has("--yes")) {
        PrintMessage("restore replaces the database's files: give --yes to restore.");
        return 1;
    }
    const std::string base = BasePathOf(args.positional[0]);
    if (!Exists(args.positional[0])) return 1;
    if (!RestoreBackupCommand(base, args.positional[1])) return 1;
    std::printf("Restored %s into %s.rdb\n", args.positional[1].c_str(), base.c_str());
    return 0;
}

int Run(int argc, char** argv, const CommandSyntax& syntax, int (*body)(const Args&)) {
    return RunDatabaseCommand(argc, argv, {.syntax = syntax, .access = DatabaseAccess::Own, .body = body});
}

}  // namespace

int RunBackup(int argc, char** argv) { return Run(argc, argv, BackupSyntax, Backup); }
int RunBackups(int argc, char** argv) { return Run(argc, argv, BackupsSyntax, Backups); }
int RunRestore(int argc, char** argv) { return Run(argc, argv, RestoreSyntax, Restore); }

}  // namespace remnexa::cli
