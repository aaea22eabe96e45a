#pragma once

#include <QStringList>

// Hands the forms the main window's parts they use (its menu items, overlay,
// labels): right after the main window is made, before the other forms.
void WireMainWindow();
// Forgets them again, once the main window is freed.
void UnwireMainWindow();
// The one place where the forms are joined: every hook a form offers is set
// here to the real method of the form that answers it, right after the forms
// exist (CreateProgramForms).
void WireProgramForms();
// Forgets every hook again, before the forms are freed (tests start the
// program more than once).
void UnwireProgramForms();
// The names of the hooks still unset: a programming error, which the debug
// build asserts against at start and a test of the running program checks.
// Every hook joins the list where it is declared (common/Hooks.h).
QStringList UnsetHooks();
