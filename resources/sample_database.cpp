// The sample database's items, in the Q&A format of the import.
#include "resources/sample_database.h"

namespace remnexa {

// The extern declaration in the header gives this const external linkage; without that include it
// would be private to this source.
const char* const SampleDatabaseName = "Capitals of Europe";

// Raw literal: line breaks and blank lines are part of the data, so indentation or a comment added
// inside would become text too. A blank line also follows the last item.
const char* const SampleDatabaseText = R"(Q: France
A: Paris

Q: Germany
A: Berlin

Q: Italy
A: Rome

Q: Spain
A: Madrid

Q: Portugal
A: Lisbon

Q: United Kingdom
A: London

Q: Ireland
A: Dublin

Q: Netherlands
A: Amsterdam

Q: Belgium
A: Brussels

Q: Luxembourg
A: Luxembourg

Q: Switzerland
A: Bern

Q: Austria
A: Vienna

Q: Poland
A: Warsaw

Q: Czechia
A: Prague

Q: Slovakia
A: Bratislava

Q: Hungary
A: Budapest

Q: Romania
A: Bucharest

Q: Bulgaria
A: Sofia

Q: Greece
A: Athens

Q: Croatia
A: Zagreb

Q: Slovenia
A: Ljubljana

Q: Serbia
A: Belgrade

Q: Denmark
A: Copenhagen

Q: Norway
A: Oslo

Q: Sweden
A: Stockholm

Q: Finland
A: Helsinki

Q: Iceland
A: Reykjavík

Q: Estonia
A: Tallinn

Q: Latvia
A: Riga

Q: Lithuania
A: Vilnius

)";

}  // namespace remnexa
