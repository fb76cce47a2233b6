// Test-only simulated crashes of the file layer. While the simulation runs,
// the file layer reports every call that changes a file or makes a change
// durable: writes, truncations, syncs, creations, renames, deletions and
// folder syncs. The simulation keeps what a disk would have to show after a
// power cut: the bytes of each file as of its last successful sync, and the
// names of each folder as of its last folder sync. Everything on the disk
// when the simulation starts counts as durable.
//
//   StartCrashSimulation(k);      // the crash comes before the k-th call
//   RunTheCommand();              // runs to its end; the files change as usual
//   StopCrashSimulation();
//   for (auto& [path, bytes] : CrashImage(CrashMode::DropUnsynced)) ...  // what the disk holds
//
// A sync that fails loses the data written since the last sync that
// succeeded, for good: a later sync of the file that succeeds does not bring
// it back (so a failure that is ignored shows as lost data). A sync of the
// background thread (BackgroundSync) counts once it has run, but is not a
// crash point of its own, since its moment is not fixed.
//
// While the simulation is off, the file layer's hooks cost one test of a flag.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace remnexa::platform {

// What of the changes not yet synced reaches the disk at the crash.
enum class CrashMode : uint8_t {
    DropUnsynced,   // nothing: names as of the last folder sync, bytes as of the last sync
    KeepNames,      // every rename, creation and deletion; no unsynced bytes
    KeepLastWrite,  // every name; of each file's unsynced changes only the last one
    TearLastWrite,  // every name and unsynced change, but of each file's last write only the
                    // 512-byte sectors before the last sector boundary it crosses
    KeepAll,        // everything (a killed process)
    Count
};

const char* CrashModeName(CrashMode mode);

// Starts a simulation: everything on the disk counts as durable, the calls are
// counted from 1, and the crash comes before call `crashBefore` (0: no crash
// during the run; the image is then taken when CrashImage is asked for).
void StartCrashSimulation(uint64_t crashBefore);
// Ends the simulation (the model is kept for CrashImage).
void StopCrashSimulation();
// The calls counted since StartCrashSimulation.
uint64_t CrashCallCount();
// For each path the run touched, what it holds after the crash (nullopt: the
// path does not exist).
std::map<std::string, std::optional<std::string>> CrashImage(CrashMode mode);
// Puts the image on the disk (plain system calls, not seen by the simulation).
bool WriteCrashImage(const std::map<std::string, std::optional<std::string>>& image);

namespace detail {
extern bool CrashHookActive;
}  // namespace detail

// The hooks of the file layer; call them only while CrashSimulationActive().
// Each write, truncation, sync, rename, deletion, folder sync and failed call
// is one call, counted and possibly the crash point; so are the creation and
// the emptying of a file by an open. Touches, closes, plain opens and the
// syncs of a background thread are not. A hook sits in the same function as
// the system call it reports, so that deleting the call deletes the report.
inline bool CrashSimulationActive() { return detail::CrashHookActive; }
// Before a path is opened for writing, renamed or deleted: its state on the
// disk is taken as it stands, if the simulation has not seen it yet.
void SimulatedTouch(const std::string& path);
// After an open for writing (`created`: the open made the file; `truncated`:
// it emptied it; each is one call).
void SimulatedOpen(int fd, const std::string& path, bool created, bool truncated);
void SimulatedClose(int fd);
// `size` bytes written at `offset` (only what reached the file).
void SimulatedWrite(int fd, uint64_t offset, const void* data, uint64_t size);
void SimulatedTruncate(int fd, uint64_t size);
// A sync of the file's data; `ok` false: it failed and the unsynced data is lost.
void SimulatedSync(int fd, bool ok);
// A background sync that has run: it covers the changes up to `upTo`, a
// SimulatedChangeMark taken when it was asked for. Not a crash point.
void SimulatedSync(int fd, bool ok, uint64_t upTo);
// The number of the last change made so far (of any file).
uint64_t SimulatedChangeMark();
void SimulatedRename(const std::string& from, const std::string& to);
void SimulatedDelete(const std::string& path);
void SimulatedFolderSync(const std::string& folder);
// A call that failed before it changed anything.
void SimulatedCall();

}  // namespace remnexa::platform
