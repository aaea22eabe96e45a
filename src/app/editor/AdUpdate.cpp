/*
 * Asks the server, with the stored account's e-mail and password, for an advertisement update
 * while a wait window shows. When the handshake returns status 0, the result is read and a notice
 * is shown only if it reports success. A handshake with any other status can still carry a notice
 * of its own. Any std::exception disconnects the client, closes the wait window and reports a
 * failed connection.
 */
#include "app/dialogs/UMessageForms.h"
#include "app/editor/UEditor.h"
#include "app/online/AccountStore.h"
#include "app/online/OnlineCommands.h"
#include "app/online/OnlineHooks.h"
#include "online/Communicate.h"
#include "store/uloc.h"

#include <exception>

// The editor's command only hands over to the free function.
void TFEditor::AktualizaceReklamy() { RunAdvertisementUpdate(); }

void RunAdvertisementUpdate()
{
    TWaitWindow wait;
    TCommunication& client = OnlineClient();
    QString error, message, link;
    bool show = false;
    try {
        TZPRAVALOGIN notice;
        std::uint8_t status = 1;
        // The advertisement exchange runs inside when the server asks for it.
        client.Handshake(AccountStore.AccountEmail, AccountStore.AccountPassword, rkAdvertUpdate, notice, status, 0);
        // Status 0 means the handshake was accepted and a result follows on the connection.
        if (status == 0) {
            std::uint8_t success = 0;
            std::uint8_t still = 0;
            client.ReadResult(success, still, error, message, link);
            show = success == 1;
        } else if (notice.Present == 1) {
            // A refusal's words come with the handshake; the connection is closed already.
            message = notice.zprava;
            link = notice.odkaz;
            show = true;
        }
        client.Disconnect();
    } catch (const std::exception&) {
        // The client is disconnected on the failure path as well, before the user is told.
        client.Disconnect();
        wait.Close();
        ShowConnectionFailed();
        return;
    }
    // The wait window goes before any notice, so the notice is not shown behind it.
    wait.Close();
    if (show)
        ShowServerNotice(error, message, link);
}
