// The sample database that the first start offers, as a Q&A text built into
// the program: imported through the program's own import when it is chosen.
#pragma once

namespace remnexa {

// The name of the database made from it in the documents folder.
extern const char* const SampleDatabaseName;
// The items: 30 countries of Europe as questions, their capitals as answers.
extern const char* const SampleDatabaseText;

}  // namespace remnexa
