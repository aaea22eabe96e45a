#pragma once

// The forms of the program, created (after the program-wide objects, see
// ProgramObjects) in the start-up order, each running its
// creation handler at once; the main window comes first and is the one shown.
void CreateProgramForms();
// Frees them in the reverse order and forgets what the run set.
void FreeProgramForms();
