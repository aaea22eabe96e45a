#pragma once

// The program-wide objects (Reklama, Loc, HardDiskSync, DMan, Zkouseni and
// those that join them) have one owner: this unit. It creates them in the
// start-up order before any form, and frees them in the reverse order after
// the last form is gone; their globals only point at them.
void CreateProgramObjects();
void FreeProgramObjects();
