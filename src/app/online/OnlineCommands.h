#pragma once

// The explicit advertisement update: a handshake of kind 3 (which brings the
// items when the server has some) and the server's words shown.
void RunAdvertisementUpdate();
