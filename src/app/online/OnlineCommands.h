#pragma once

#include <QString>

// The explicit advertisement update: a handshake of kind 3 (which brings the
// items when the server has some) and the server's words shown.
void RunAdvertisementUpdate();

// The link to a voice for a language, asked of the server under the wait
// window; empty, after the connection-failed box, when the exchange fails.
QString RequestVoiceLink(int language);

// The account command: the login form for a stored account, else the sign-up form.
void OpenAccountForm();
