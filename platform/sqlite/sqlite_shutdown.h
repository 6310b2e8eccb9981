#pragma once

// Closes every database this process still has open, whoever holds it: at
// the end of the program, a task that start-up left waiting keeps its
// database open to the last, and an open database leaves its write-ahead
// log beside the file instead of folding it in. Later use of one of them
// throws SqliteError as for any closed database.
void closeEveryOpenDatabase();
