#pragma once

// The names the platform derives per-user folders and the preferences store from. The window
// program and the command-line tool both apply them so they find the same files.
void applyAppIdentity();
