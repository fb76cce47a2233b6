// Reset: every item of the open database becomes a new item again.
#pragma once

namespace remnexa {

// Sets every item that is not deleted to Pending with no interval, no last
// repetition, no repetitions or lapses and the AFactor of a new item, in both
// of its records; then recounts and clears FirstLearningDay. An item whose
// element cannot be loaded, or whose store fails, keeps what it had (both
// records) and ShowStoreError is shown; FirstLearningDay then stays.
void ResetDatabase();

}  // namespace remnexa
