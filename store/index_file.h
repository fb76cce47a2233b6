// The index file (".rbi"): the IndexHeader and the ItemTable on disk, and the
// rebuild of a lost or damaged index from the element file.
#pragma once

namespace remnexa {

bool LoadIndex();
// Writes the table and then the valid header, each synced; an index file that
// holds exactly these bytes already is left alone (true). Refuses (false,
// nothing written) after a RebuildIndex that failed part-way, so that the next
// open rebuilds again rather than load a table that misses records.
bool SaveIndex();
bool RebuildIndex();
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
