/*
 * Two menu commands. One asks the server for a language's voice link under a wait window and
 * returns empty after disconnecting and showing the failure box. The other opens login for a
 * stored account e-mail, else sign-up.
 */
#include "app/online/OnlineCommands.h"

#include "app/online/AccountStore.h"
#include "app/online/OnlineHooks.h"
#include "app/online/RegistraceNoveho.h"
#include "online/Communicate.h"

QString RequestVoiceLink(int language)
{
    QString link;
    TWaitWindow wait;
    try {
        OnlineClient().RequestVoiceLink(language, link);
    } catch (const std::exception&) {
        if (Communication)
            Communication->Disconnect();
        wait.Close();
        ShowConnectionFailed();
        return QString();
    }
    return link;
}

void OpenAccountForm()
{
    if (!AccountStore.AccountEmail.isEmpty())
        OpenLoginForm(0, 0);
    else
        OpenSignUpForm(0, 0);
}
