#pragma once

// Connects the main window's online commands (share, registration or login)
// and the online forms' view of the program to the forms and objects of the
// running program. Called once the program's forms exist.
void WireOnlineCommands();

// The explicit advertisement update: a handshake of kind 3 (which brings the
// items when the server has some) and the server's words shown.
void RunAdvertisementUpdate();
