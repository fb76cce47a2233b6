// The index file (".rbi"): the IndexHeader and the ItemTable on disk, and the
// rebuild of a lost or damaged index from the element file.
#pragma once

#include <cstdint>
#include <string>

namespace remnexa {

// What LoadIndexTable made of the index file.
enum class IndexLoad {
    Loaded,         // the table is in memory and recounted
    HeaderRefused,  // no table was read (missing, short, invalid or stale header)
    TableRefused,   // the table was read into the ItemTable, but names damage
};
// How much of the element file a load reads to check the table's records.
enum class RecordCheck {
    // That no record lies inside another or runs past the end of the file, so
    // that no store in place can write over another item: one read of the
    // whole element file.
    StandApart,
    // Only that no record runs past the end of the file, inside which an
    // append would land: for a session that does nothing but append (an add
    // from the command line), which reads only the last records' headers. A
    // table whose records overlap cannot harm an append; the next open of
    // another kind finds it and rebuilds the index.
    EndInside,
    // None at the load: the check of StandApart waits for
    // LoadedRecordsStandApart, which every write of the element file calls
    // first. The window opens a database this way and runs the check once
    // the open database is on the screen.
    Deferred,
};
// Reads the IndexHeader and the ItemTable. Index starts from its defaults, so
// that nothing of a database open before passes for this one's; a header that
// reads is kept even when the table is refused. Every refusal is named through
// Damaged (store/damage.h).
IndexLoad LoadIndexTable(RecordCheck check = RecordCheck::StandApart);
// LoadIndexTable(check) == Loaded.
bool LoadIndex(RecordCheck check = RecordCheck::StandApart);
// Whether the records of the table in memory stand apart (StandApart): for a
// table that a load with RecordCheck::Deferred left unchecked, the check runs
// now, once, on the table as it stands. True for any other table. False from
// a failed check on, until the next load or rebuild, which the caller makes:
// no store may land on a table that names overlapping records.
bool LoadedRecordsStandApart();
// True when that check ran and failed (it does not run it).
bool LoadedRecordsRefused();
// Writes the table and then the valid header, each synced; an index file that
// holds exactly these bytes already is left alone (true). Of a table loaded
// or saved in this session only the records that changed since are written.
// Refuses (false, nothing written) after a RebuildIndex that failed part-way,
// so that the next open rebuilds again rather than load a table that misses
// records.
bool SaveIndex();
bool RebuildIndex();
// The bytes SaveIndex would make the index file hold for the table in
// memory (a valid header, then the records); false after a RebuildIndex that
// failed part-way, as SaveIndex refuses then.
bool IndexFileBytes(std::string& bytes);
// What the last RebuildIndex met besides records.
struct RebuildReport {
    uint64_t zeroBytes = 0;     // zero-filled bytes stepped over
    int anchorsRefused = 0;     // offsets of the index table that start no record
    int damagedStates = 0;      // records kept whose State byte was damaged (read as Pending)
};
extern RebuildReport LastRebuild;
void CompactItemTable();
// Called before every change of the ItemTable reaches the element file: marks
// the index file on disk so that the next open rebuilds it unless the database
// is closed properly (SaveIndex makes it valid again). Cheap after the first call.
bool MarkIndexStale();
// Forgets that the index file of this session was marked, so that the next
// MarkIndexStale writes the mark again, and that its rebuild failed. For whoever opens or drops database
// files without LoadIndex, RebuildIndex or SaveIndex (which do it themselves).
void ForgetIndexMark();

}  // namespace remnexa
