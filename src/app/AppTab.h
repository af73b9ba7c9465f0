#pragma once

#include <QtGlobal>

// The main views; the value is the view's index in the shell's stack.
enum class AppTab : quint8 { library, folders, search };
