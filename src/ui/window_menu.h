#pragma once

#include <string>

class QMenu;
class QPoint;
class QWidget;

// The window menu with the About entry.
//
// X11 and Wayland have no window menu that a program can extend (the title bar belongs to the
// window manager), so the window carries a menu of its own, opened by the right mouse button
// over its control panel (panel of the main window; the whole window for any other) or by the
// context-menu key while the focus is on the panel. The right button over the window's own
// background keeps its file information, and controls with a menu of their own (a text box, a
// scroll bar) keep theirs. The main window's menu begins with Open..., the open dialog of its
// Ctrl+O, Export PDF..., its Ctrl+Shift+E, Print..., its Ctrl+Shift+P, File Information, its
// Ctrl+I (the file's path and length, as the right button over its background shows them), each
// with its key beside it, and a separator. Then come the usual window commands: Restore, Minimize,
// Maximize and Close, which goes through the window's close handling like any other close, then a
// separator and the About entry.

// Gives the window its menu and adds the About entry below a separator: "About..." for an empty
// Text, else "About " followed by Text. Nothing happens for a null window.
void HookWindowMenu(QWidget* window, const std::string& Text);

// Adds an optional separator and a text item with the command ItemId at the end of the window's
// menu, which is made when the window has none yet.
void InsertWindowMenuItem(QWidget* window, int ItemId, const std::string& Text, bool WithSeparator);

// The window's menu, or nullptr while it has none.
QMenu* SystemMenu(QWidget* window);

// Opens the window's menu at a point of the screen, as the right button does.
void ShowSystemMenu(QWidget* window, const QPoint& global_position);
