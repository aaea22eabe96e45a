#pragma once

#include <QString>

// What persists between runs outside the settings files: the community
// account's e-mail and password ("account.dat", readable by the user only) and
// the switch of the global hot keys ("hotkeys.dat"), both in the working folder.

// Missing: both empty. EFileUnusable, both empty, when the file is there and
// cannot be read.
void LoadAccount(QString& email, QString& password);
// Raises EInOutError when the file cannot be written.
void SaveAccount(const QString& email, const QString& password);

// On unless the user switched the keys off. EFileUnusable when the file is
// there and cannot be read.
bool LoadGlobalHotKeysSwitch();
void SaveGlobalHotKeysSwitch(bool on);

// Both as this run uses them: the account the online forms log in with, and
// the switch of the global hot keys (Ctrl+Q new card, Ctrl+D dictionary).
struct TAccountStore {
    QString AccountEmail;
    QString AccountPassword;
    bool UseGlobalHotKeys = true;
};
extern TAccountStore AccountStore;
