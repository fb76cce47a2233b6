// The globals of the open database.
#include "store/database.h"

namespace remnexa {

DatabaseState Db;
std::string DatabasePath;
std::string DatabaseName;
uint32_t DatabaseSession = 0;

void ResetDatabaseState() {
    // A copy of a state kept for the purpose: the struct is too large for a
    // temporary on the stack.
    static const DatabaseState start;
    Db = start;
    ++DatabaseSession;
}

}  // namespace remnexa
