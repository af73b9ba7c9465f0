#pragma once

#include <QString>

// The names the platform derives per-user folders and the preferences store from. The window
// program and the command-line tool both apply them so they find the same files.
void applyAppIdentity();

// This release's version, as the project declares it ("1.0.0").
[[nodiscard]] QString appVersion();
