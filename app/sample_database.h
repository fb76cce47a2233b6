// The sample database that the window offers on its first start.
#pragma once

#include <string>

namespace remnexa {

// Imports the Q&A file `qaPath` into a new database `name` in the documents
// folder and opens it as a recent file opens (first item, Idle). A database
// of that name is never replaced: the sample then takes the first free name
// of "NAME 2", "NAME 3" and so on. A failure shows "The sample database could
// not be created:" with the reason and leaves no database open. True when the
// sample is open.
bool OpenSampleDatabase(const std::string& name, const std::string& qaPath);

}  // namespace remnexa
