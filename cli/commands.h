// The commands of remnexa-cli. Each takes the arguments after its name and
// returns the exit code: 0 success, 1 failure, 2 usage error.
#pragma once

namespace remnexa::cli {

// One line per command; cli/main.cpp lists them in its table.
int RunNew(int argc, char** argv);
int RunAdd(int argc, char** argv);
int RunInfo(int argc, char** argv);
int RunList(int argc, char** argv);
int RunCheck(int argc, char** argv);
int RunLearn(int argc, char** argv);
int RunCalendar(int argc, char** argv);
int RunStats(int argc, char** argv);
int RunFind(int argc, char** argv);
int RunDelete(int argc, char** argv);
int RunForget(int argc, char** argv);
int RunRemember(int argc, char** argv);
int RunDismiss(int argc, char** argv);
int RunReset(int argc, char** argv);
int RunSwapAll(int argc, char** argv);
int RunImportQa(int argc, char** argv);
int RunImportXml(int argc, char** argv);
int RunImportCards(int argc, char** argv);
int RunExportQa(int argc, char** argv);
int RunExportXml(int argc, char** argv);
int RunBackup(int argc, char** argv);
int RunBackups(int argc, char** argv);
int RunRestore(int argc, char** argv);
int RunImportTsv(int argc, char** argv);
int RunExportTsv(int argc, char** argv);

}  // namespace remnexa::cli
