// The program folder, looked at before anything in it is read or written.
#pragma once

// True when the program folder has a name in the ANSI code page (see
// ProgramFolder); otherwise shows why in the error box, and the program ends.
bool ProgramFolderUsable();
